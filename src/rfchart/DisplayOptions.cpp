/*
 * Converts the display options between their byte array and two packed forms. The single option
 * word goes through two tables that pair an option byte with its bit position, so both directions
 * stay in step. The three-word form copies the twelve bytes unchanged.
 */
#include "rfchart/DisplayOptions.h"

namespace {
// Option word bit of each single-bit option byte.
constexpr struct {
    int byte;
    int bit;
} kFlagBits[] = {
    {DisplayOptions::View, 0},       {DisplayOptions::DetailCurveSet, 1}, {DisplayOptions::Ql, 2},
    {DisplayOptions::AlertList, 3},  {DisplayOptions::TimeLabels, 4},     {DisplayOptions::MarkList, 5},
    {DisplayOptions::MarkHoldRow, 6}, {DisplayOptions::GraphLegends, 7},
};
// Each of these takes three adjacent bits, one per curve.
constexpr struct {
    int byte;
    int shift;
} kCurveBits[] = {{DisplayOptions::OverviewCurves, 16}, {DisplayOptions::MaxBranches, 19}, {DisplayOptions::MinBranches, 22}};
} // namespace

DisplayOptions DisplayOptions::fromWord(std::int32_t word)
{
    const auto w = std::uint32_t(word);
    DisplayOptions o;
    for (const auto& f : kFlagBits)
        o[f.byte] = std::uint8_t((w >> f.bit) & 1u);
    for (const auto& c : kCurveBits)
        o[c.byte] = std::uint8_t((w >> c.shift) & 7u);
    // Shares bit 0 with View; toWord does not write it, so its own value is lost on a round trip.
    o[DiversityChoice] = std::uint8_t(w & 1u);
    return o;
}

// Masks keep an oversized byte out of neighbouring fields.
std::int32_t DisplayOptions::toWord() const
{
    std::uint32_t w = 0;
    for (const auto& f : kFlagBits)
        w |= std::uint32_t((*this)[f.byte] & 1u) << f.bit;
    for (const auto& c : kCurveBits)
        w |= std::uint32_t((*this)[c.byte] & 7u) << c.shift;
    return std::int32_t(w);
}

// Byte 6, for example, is bits 16 to 23 of w1.
DisplayOptions DisplayOptions::fromWords(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2)
{
    DisplayOptions o;
    const std::uint32_t words[3] = {w0, w1, w2};
    for (int i = 0; i < 12; ++i)
        o[i] = std::uint8_t(words[i / 4] >> (8 * (i % 4)));
    return o;
}

std::array<std::uint32_t, 3> DisplayOptions::toWords() const
{
    std::array<std::uint32_t, 3> w{};
    for (int i = 0; i < 12; ++i)
        w[std::size_t(i / 4)] |= std::uint32_t((*this)[i]) << (8 * (i % 4));
    return w;
}

std::uint8_t DisplayOptions::curveBits() const
{
    if (!detail())
        return bytes[OverviewCurves];
    return individualMin() ? bytes[MinBranches] : bytes[MaxBranches];
}
