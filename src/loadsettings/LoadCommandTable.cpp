/*
 * Holds the load engine's commands as packed words and unpacks one by its index. The
 * LoadCommandIndex values are positions in this table, so an entry inserted or moved changes the
 * command behind every index it shifts. Packing and unpacking must agree on the byte layout.
 */
#include "loadsettings/LoadCommandTable.h"

namespace {

constexpr std::uint32_t entry(std::uint8_t code, std::uint8_t kind, bool isSet)
{
    // entry(11, R, S) gives 0x0100010B: code 0x0B lowest, kind 1 above it, the set flag in the top
    // byte.
    return std::uint32_t(code) | (std::uint32_t(kind) << 8) | (std::uint32_t(isSet ? 1 : 0) << 24);
}
constexpr std::uint8_t R = 1; // receiver
constexpr std::uint8_t Z = 6; // base unit
constexpr bool S = true;
constexpr bool G = false;

} // namespace

// A code alone doesn't identify a command: 81 is a get at index 26 and a set at 41, and 11 serves
// both device kinds.
const std::uint32_t kLoadCommandTable[kLoadCommandCount] = {
    entry(11, R, S), entry(12, R, S), entry(1, R, G),  entry(2, R, G),  entry(7, R, G),  // 0-4
    entry(26, R, G), entry(50, R, G), entry(19, R, S), entry(20, R, S), entry(21, R, S), // 5-9
    entry(22, R, S), entry(23, R, S), entry(27, R, S), entry(18, R, S), entry(25, R, S), // 10-14
    entry(30, R, S), entry(32, R, S), entry(90, R, S), entry(42, R, S), entry(36, R, S), // 15-19
    entry(40, R, S), entry(41, R, S), entry(48, R, S), entry(33, R, S), entry(34, R, S), // 20-24
    entry(16, R, G), entry(81, R, G),
    // The GP/CH transfer to the transmitter is a set (payload 0xFF) on the wire.
    entry(88, R, S), entry(89, R, G), entry(96, R, S),                                    // 25-29
    entry(97, R, G), entry(43, R, S), entry(84, R, S), entry(92, R, S), entry(87, R, S), // 30-34
    entry(85, R, S), entry(91, R, S), entry(94, R, S), entry(95, R, S), entry(82, R, S), // 35-39
    entry(35, R, S), entry(81, R, S), entry(1, Z, G),  entry(2, Z, G),  entry(3, Z, G),  // 40-44
    entry(4, Z, G),  entry(10, Z, S), entry(11, Z, S), entry(16, Z, G), entry(17, Z, S), // 45-49
    entry(18, Z, S), entry(19, Z, S), entry(20, Z, S), entry(21, Z, S), entry(22, Z, S), // 50-54
    entry(23, Z, S), entry(24, Z, S), entry(26, Z, S), entry(25, Z, S),                  // 55-58
};

LoadCommand loadCommand(int index)
{
    // The index is used as it comes, so callers must keep it within 0 to 58.
    const std::uint32_t w = kLoadCommandTable[index];
    return {std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(w >> 16), ((w >> 24) & 0xFF) == 1};
}
