#pragma once
// Tables of other subsystems that the link reads and writes in place: the
// pairing wizards' entries and the channel-scan dialogs' result.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One receiver channel's place in a pairing (199 bytes). Text fields are
// fixed-width ANSI, not necessarily NUL-terminated.
struct PairingEntry {
    std::int32_t address = 0;        // receiver, network order
    std::int32_t state = 0;          // pairing state (the pairing dialogs' values)
    std::int32_t chosen = 0;         // 1: the channel the operator chose
    std::uint8_t channelIndex = 0;   // 0 CH1, 1 CH2
    char receiverName[16] = {};
    char chosenName[16] = {};        // the chosen transmitter; the select (51) sends it
    char detectedNames[8][16] = {};  // reply to 49
    std::uint8_t detectedCount = 0;  // reply to 49, 0..8
    std::uint8_t chosenNumber = 0;   // 1-based in the detected list, 0 none; the select sends it
    std::uint8_t selectReply[24] = {}; // reply to 51
};
static_assert(sizeof(PairingEntry) == 199);
static_assert(offsetof(PairingEntry, channelIndex) == 12 && offsetof(PairingEntry, detectedCount) == 173
              && offsetof(PairingEntry, chosenNumber) == 174 && offsetof(PairingEntry, selectReply) == 175);

// Result of a clear- or active-channel scan (150 bytes); 16-bit values in host order.
struct ScanResult {
    static constexpr std::uint16_t kNoTransmitter = 0xFFFF;
    static constexpr std::uint16_t kCancelledChannel = 0xFFFE;
    static constexpr std::uint8_t kCancelledCount = 254;
    static constexpr int kMaxEntries = 48;

    std::uint8_t kind = 0;           // 2 active result, 1 clear-channel list
    std::uint8_t band = 0;
    std::uint8_t group = 0;
    std::uint16_t channel = 0;       // active: the channel found, or one of the marks above
    std::uint8_t count = 0;          // clear: entries, 0 none, 254 cancelled
    struct Entry {
        std::uint16_t channel = 0;
        std::uint8_t level = 0;      // dBuV EMF
    } entries[kMaxEntries];          // clear: the first `count`, lowest level first
};
static_assert(sizeof(ScanResult) == 150 && offsetof(ScanResult, channel) == 3 && offsetof(ScanResult, count) == 5);
#pragma pack(pop)
