#pragma once
// Where a status row draws each of its columns, from the status-viewer
// display word. Pure, so the positions are checked as numbers.
#include <cstdint>

// Display word bits, one column each.
enum StatusColumnBit : std::uint16_t {
    kColRowNumber = 1u << 0,
    kColChannelLabel = 1u << 1,
    kColLabel = 1u << 2,
    kColGpCh = 1u << 3,
    kColFrequency = 1u << 4,
    kColRfIndicator = 1u << 5,
    kColRfMeter = 1u << 6,
    kColQl = 1u << 7,
    kColTrend = 1u << 8,
    kColMuteButton = 1u << 9,
    kColAfMeter = 1u << 10,
    kColAfPeakLamp = 1u << 11,
    kColBattery = 1u << 12,
    kColRfPower = 1u << 13,
    kColLink = 1u << 14,
    kColSync = 1u << 15,
};

inline constexpr int kRowNumberWidth = 25;
inline constexpr int kMinNameColumnWidth = 30;
inline constexpr int kMaxNameColumnWidth = 150;

// The name column's width from the widest rendered "  " + device label.
int NameColumnWidth(int widestText);
// The row's left offset X of the columns after the row number and the channel label.
int StatusRowLeft(std::uint16_t word, int nameColumnWidth);

// Every element's x (y is fixed per element); `left` is X.
struct StatusRowLayout {
    int gpCh = 0, frequency = 0;
    int rfIndicator = 0;
    int rfMeter = 0, rfLetter = 0, rfBars = 0;   // bars A at y 5, B at y 13
    int ql = 0;
    int trend = 0, trendNewest = 0;
    int separator = 0;
    int label = 0;
    int muteButton = 0;
    int afColumn = 0, afBars = 0;
    int peakLamp = 0;
    int battery = 0, batteryBarsRight = 0;
    int rfPower = 0;
    int link = 0, sync = 0;
};
StatusRowLayout ComputeStatusRowLayout(std::uint16_t word, int left);

// The AF indication while a channel is muted (bit 0), has a codec mismatch
// (bit 1) or an encryption alert (bit 2): what to draw at phase `counter`
// of the frame's blink counter number (count of conditions).
enum AfIndicationAction : int {
    kAfActionNone = 1,      // nothing more
    kAfActionBlank = 2,
    kAfActionEncryption = 3,
    kAfActionCodec = 4,
    kAfActionMuting = 5,
};
int AfConditionCount(int state);
// 0 for state 0 or a counter outside the cycle.
int AfIndicationActionOf(int state, int counter);
