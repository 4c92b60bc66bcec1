/*
 * Counts the shown setting buttons and the width left beside the mute and clear-peak buttons,
 * settles from these how many button rows are needed, then places everything. The row count has to
 * be final first, because the tab strip, the pages and the right-hand buttons take their y from
 * it.
 */
#include "status/StatusViewLayout.h"

#include <algorithm>

StatusViewLayout ComputeStatusViewLayout(int w, int h, std::uint16_t word)
{
    StatusViewLayout l;
    l.buttonsPerRow = std::max(1, (w - 134) / 105);
    for (int bit = 0; bit < 9; ++bit)
        if (word & (1u << bit))
            ++l.settingButtons;
    const int c = l.settingButtons;
    const bool allMute = (word & kGroupAllMuteBit) != 0;
    const bool clearPeak = (word & kGroupClearPeakBit) != 0;
    int freeWidth = w + 17;
    if (allMute)
        freeWidth -= 210;
    if (clearPeak)
        freeWidth -= 128;

    if (c > 0)
        l.rows = (c + 1 + l.buttonsPerRow - 1) / l.buttonsPerRow;
    else
        l.rows = (allMute || clearPeak) ? 1 : 0;
    if (l.rows == 1) {
        if (c * 105 + 151 > freeWidth)
            l.rows = 2;
    } else {
        int lastRow = (c + 1) % l.buttonsPerRow;
        if (lastRow == 0)
            lastRow = l.buttonsPerRow;
        // lastRow includes one slot beyond the setting buttons, so this is the one-row test again:
        // 2 * 105 + 46 equals 1 * 105 + 151.
        if (lastRow * 105 + 46 > freeWidth)
            ++l.rows;
    }
    l.tabTop = l.rows * 30 + 4;

    int k = 0;
    for (int bit = 0; bit < 9; ++bit) {
        if (!(word & (1u << bit)))
            continue;
        const int column = k % l.buttonsPerRow;
        const int row = k / l.buttonsPerRow;
        l.settingButtonRects[std::size_t(bit)] = QRect(134 + 105 * column, 4 + 30 * row, 100, 26);
        ++k;
    }
    // Top of the last row: with two rows 34, as 4 + 30 * 1 gives above.
    const int buttonY = l.rows * 30 - 26;
    const int a = clearPeak ? 128 : 0;
    if (allMute) {
        l.allMuting = QRect(w - a - 210, buttonY, 100, 26);
        l.allUnmuting = QRect(w - a - 105, buttonY, 100, 26);
    }
    if (clearPeak)
        l.clearPeak = QRect(w - 128, buttonY, 123, 26);
    l.tabStrip = QRect(10, l.tabTop, w - 16, 22);
    l.pageArea = QRect(7, l.tabTop + 39, w - 14, h - l.tabTop - 49);
    l.visiblePage = QRect(7, l.tabTop + 33, w - 14, h - l.tabTop - 43);
    return l;
}
