#pragma once
// Where the status viewer puts its group-control buttons, its tab strip and
// its page area for a client size and a group-control word. Pure.
#include <QRect>

#include <array>
#include <cstdint>

// Group-control word bits 0..8: the setting buttons, in this order.
inline constexpr std::array<int, 9> kGroupSettingButtonIds{1889, 1890, 1891, 1892, 1893, 1894, 1622, 1895, 1897};
inline constexpr int kIdAllMuting = 1875;
inline constexpr int kIdAllUnmuting = 1876;
inline constexpr int kIdClearAfPeakHold = 1620;
inline constexpr std::uint16_t kGroupAllMuteBit = 1u << 9;
inline constexpr std::uint16_t kGroupClearPeakBit = 1u << 10;

struct StatusViewLayout {
    int buttonsPerRow = 1;
    int settingButtons = 0;   // shown (bits 0..8)
    int rows = 0;
    int tabTop = 4;
    // Setting buttons by bit; an empty rectangle for a hidden one.
    std::array<QRect, 9> settingButtonRects{};
    QRect allMuting, allUnmuting, clearPeak;   // empty when hidden
    QRect tabStrip;
    QRect pageArea;
    QRect visiblePage;
};
StatusViewLayout ComputeStatusViewLayout(int width, int height, std::uint16_t groupControlWord);
