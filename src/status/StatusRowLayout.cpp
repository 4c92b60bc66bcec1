/*
 * Turns the display word into pixel positions by walking the columns from left to right: each
 * position is noted first, then the column's width is added if its bit is set, so that a hidden
 * column takes no room. The AF indication is a table lookup by state and blink phase.
 */
#include "status/StatusRowLayout.h"

#include <algorithm>
#include <array>

int NameColumnWidth(int widestText)
{
    // The two branches meet without a jump: 17 gives 17 + 13 = 30, the minimum, and from 137 on
    // the result stays at 150.
    return widestText >= 17 ? std::min(widestText + 13, kMaxNameColumnWidth) : kMinNameColumnWidth;
}

int StatusRowLeft(std::uint16_t word, int nameColumnWidth)
{
    return ((word & kColChannelLabel) ? nameColumnWidth : 0) + ((word & kColRowNumber) ? kRowNumberWidth : 0);
}

StatusRowLayout ComputeStatusRowLayout(std::uint16_t word, int x)
{
    const auto has = [word](std::uint16_t bits) { return (word & bits) != 0; };
    StatusRowLayout l;
    l.gpCh = x + 12;
    const int b = has(kColGpCh) ? 107 : 12;
    l.frequency = x + b;
    int c = has(kColFrequency) ? b + 81 : b;
    l.rfIndicator = x + c;
    if (has(kColRfIndicator))
        c += 20;
    l.rfMeter = x + c;
    l.rfLetter = x + c + 3;
    l.rfBars = x + c + 11;
    if (has(kColRfMeter))
        c += 51;
    // One gap closes the whole group, however many of its columns are shown.
    if (has(kColRfIndicator | kColRfMeter))
        c += 8;
    l.ql = x + c;
    if (has(kColQl))
        c += 20;
    l.trend = x + c;
    l.trendNewest = x + c + 30;
    int e = has(kColTrend) ? c + 32 : c;
    if (has(kColQl | kColTrend))
        e += 8;
    l.separator = x + e;
    // The sums below count the label's room in any case, and f takes it back: with e = 100 the
    // mute button stands at 220, or at 106 without the label.
    const int f = has(kColLabel) ? 0 : 114;
    l.label = x + e + 6 - f;
    int g = e + 120;
    l.muteButton = x + g - f;
    if (has(kColMuteButton))
        g = e + 143;
    l.afColumn = x + g - f;
    l.afBars = x + g - f + 2;
    if (has(kColAfMeter))
        g += 163;
    l.peakLamp = x + g - f;
    if (has(kColAfPeakLamp))
        g += 43;
    if (has(kColMuteButton | kColAfMeter | kColAfPeakLamp))
        g += 8;
    l.battery = x + g - f;
    l.batteryBarsRight = x + g - f + 26;
    int h = has(kColBattery) ? g + 35 : g;
    l.rfPower = x + h - f;
    if (has(kColRfPower))
        h += 29;
    l.link = x + h - f;
    l.sync = x + h - f + (has(kColLink) ? 36 : 0);
    return l;
}

namespace {
// Per state (1..7) the actions of counter 0..m.
constexpr std::array<std::array<int, 4>, 8> kActions{{
    {0, 0, 0, 0},
    {kAfActionMuting, kAfActionNone, 0, 0},
    {kAfActionCodec, kAfActionBlank, 0, 0},
    {kAfActionMuting, kAfActionCodec, kAfActionBlank, 0},
    {kAfActionEncryption, kAfActionBlank, 0, 0},
    {kAfActionMuting, kAfActionEncryption, kAfActionBlank, 0},
    {kAfActionCodec, kAfActionEncryption, kAfActionBlank, 0},
    {kAfActionMuting, kAfActionCodec, kAfActionEncryption, kAfActionBlank},
}};
} // namespace

int AfConditionCount(int state)
{
    return (state & 1) + ((state >> 1) & 1) + ((state >> 2) & 1);
}

int AfIndicationActionOf(int state, int counter)
{
    // A state with n conditions has n + 1 phases: state 5 runs Muting, Encryption, Blank for
    // counters 0 to 2.
    if (state < 1 || state > 7 || counter < 0 || counter > AfConditionCount(state))
        return 0;
    return kActions[std::size_t(state)][std::size_t(counter)];
}
