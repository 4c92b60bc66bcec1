#pragma once
// The simple status viewer's arithmetic: the meter scale of its graphs, the
// vertical stack of a panel's elements per scale, the AF bar and the battery
// icon. Pure functions, checked without any window.
#include <cstdint>
#include <deque>

inline constexpr int kSimpleScaleCount = 3; // 0 Small, 1 Medium, 2 Large
inline constexpr int kSimpleHistoryMax = 11;

// The level histories of one channel, one per scale.
struct SimpleHistories {
    std::deque<int> scale[kSimpleScaleCount];
    // Appends one value per scale; the oldest of all three goes first when full.
    void push(const int values[kSimpleScaleCount]);
    void clear();
};

// Meter word to the graph's offset below its top edge (0 = no signal) for a
// scale; 5040 gives 0 and results below 0 are drawn as 0.
int SimpleMeterScale(int word, int scale);

// Simple-status-viewer display word bits.
enum SimpleStatusBit : std::uint16_t {
    kSsvNumber = 1u << 0,
    kSsvDeviceLabel = 1u << 1,
    kSsvRowLabel = 1u << 2,
    kSsvQl = 1u << 3,
    kSsvGraph = 1u << 4,
    kSsvMeters = 1u << 5,
    kSsvRf = 1u << 6,
    kSsvMuteButton = 1u << 7,
    kSsvAfBar = 1u << 8,
    kSsvAfPeak = 1u << 9,
    kSsvBattery = 1u << 10,
};

// Where each element of a panel sits (y, -1 when not shown) and the heights
// they take, for one scale and display word.
struct SimpleStack {
    int numberBox = 0;      // height of the number box, 0 without it
    int numberFont = 0;
    int deviceLabel = -1, rowLabel = -1, ql = -1, graph = -1, meters = -1, rf = -1, afPeak = -1;
    int block = -1, barFirst = -1, barStep = 0;
    int battery = -1;
    int height = 0;
};
SimpleStack ComputeSimpleStack(std::uint16_t word, int scale);
// Height of each element's own row (the table the stack advances by).
struct SimpleElementHeights {
    int label, ql, graph, meters, rf, afPeak, block, battery;
};
const SimpleElementHeights& SimpleHeightsOf(int scale);
int SimplePanelWidth(int scale);
// The widest a label may be drawn (95 px, 200 in Large).
int SimpleLabelWidth(int scale);

// Lit AF bar segments (0..3) from the channel's AF level and audio type.
int SimpleAfBarSegments(std::uint8_t afLevel, int audioType);

// The battery image (0..8) for the update's segments, or -1 for none.
// `phase` is the battery blink phase: the alarm icon 1 shows in one phase only.
int SimpleBatteryImage(int segments, std::uint8_t dataValid, std::uint8_t batteryByte, bool phase);
