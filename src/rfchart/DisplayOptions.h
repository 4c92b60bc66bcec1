#pragma once
// The twelve display options of an RF chart and their packed forms: the
// option word kept in the configuration file, and the three little-endian
// 32-bit words the chart hands to its display settings dialog.
#include <array>
#include <cstdint>

struct DisplayOptions {
    enum Byte : int {
        View = 0,            // 0 Overview, 1 Detail
        DiversityChoice = 1, // hidden; the dialog sets 1
        OverviewCurves = 2,  // bit 0 ave, bit 1 max, bit 2 min
        DetailCurveSet = 3,  // 0 Individual max, 1 Individual min
        MaxBranches = 4,     // bit 0 a-branch, bit 1 b-branch, bit 2 diversity
        MinBranches = 5,
        Ql = 6,
        TimeLabels = 7,      // 0 "Absolute", 1 "Relative"
        AlertList = 8,
        MarkList = 9,
        MarkHoldRow = 10,
        GraphLegends = 11,
    };
    static constexpr int kDefaultWord = 33489132;
    // The alert and mark lists' width, which the plot takes when both are hidden.
    static constexpr int kListsWidth = 318;

    std::array<std::uint8_t, 12> bytes{};

    std::uint8_t operator[](int i) const { return bytes[std::size_t(i)]; }
    std::uint8_t& operator[](int i) { return bytes[std::size_t(i)]; }

    // Bits 8-15 and 25-31 are ignored; byte 1 comes back as bit 0.
    static DisplayOptions fromWord(std::int32_t word);
    std::int32_t toWord() const;

    static DisplayOptions fromWords(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2);
    std::array<std::uint32_t, 3> toWords() const;

    bool detail() const { return bytes[View] != 0; }
    bool individualMin() const { return bytes[DetailCurveSet] != 0; }
    // The enabling bits of the three curves in the current view.
    std::uint8_t curveBits() const;
    // What the plot gains when the lists, or the legend and mark rows, are hidden.
    int hiddenListsWidth() const { return !bytes[AlertList] && !bytes[MarkList] ? kListsWidth : 0; }
    int hiddenRowsHeight() const { return (bytes[GraphLegends] ? 0 : 16) + (bytes[MarkHoldRow] ? 0 : 34); }

    friend bool operator==(const DisplayOptions&, const DisplayOptions&) = default;
};
