#include "proplist/PropertyListLayout.h"

namespace {

struct NarrowRows {
    int buttonX[5]; // ZQ from the left edge, the others after the ZQ button's room
    int buttonsY, lockY, gridTop;
};
constexpr NarrowRows kTwoLines{{216, 216, 284, 374, 476}, 12, 40, 72};

constexpr int kEdge = 7;
constexpr int kLineStep = 24;   // from a line of group buttons to the next
constexpr int kButtonStep = 32; // from the Lock line to the next
constexpr int kLockX = 37, kClearX = 155, kLockWidth = 110;

void placeNarrow(PropertyListLayout& l, const QRect& c, int zqRoom, const NarrowRows& rows)
{
    const int L = c.left(), T = c.top();
    for (std::size_t i = 0; i < 5; ++i)
        l.groupButtons[i] = {L + (i ? zqRoom : 0) + rows.buttonX[i], T + rows.buttonsY};
    l.lock = {L + 37, T + rows.lockY};
    l.clear = {L + 155, T + rows.lockY};
    l.lockIcon = {L + 14, T + rows.lockY + 4};
    l.grid = {L + 7, T + rows.gridTop, c.width() - 14, c.height() - rows.gridTop - 7};
}

// Three lines: the group buttons side by side on the second, Lock and Clear
// Indication on the third. A pane narrower than those lines (docked beside
// the simple main display) takes a button that would pass its edge to the
// next line, and Clear Indication below Lock, so every control stays in it.
void placeNarrowest(PropertyListLayout& l, const QRect& c, bool regionOne)
{
    const int L = c.left(), T = c.top();
    const int right = c.width() - kEdge;
    int x = kEdge, y = 40;
    for (std::size_t i = 0; i < 5; ++i) {
        // Outside region 1 the ZQ button is hidden and takes no room.
        const int width = i == 0 && !regionOne ? 0 : kGroupButtonWidths[i];
        if (x > kEdge && x + width > right) {
            x = kEdge;
            y += kLineStep;
        }
        l.groupButtons[i] = {L + x, T + y};
        x += width;
    }
    const int lockY = y + kLineStep;
    l.lock = {L + kLockX, T + lockY};
    l.lockIcon = {L + 14, T + lockY + 4};
    int gridTop = lockY + kButtonStep;
    if (kClearX + kLockWidth > right) {
        l.clear = {L + kLockX, T + gridTop};
        gridTop += kButtonStep;
    } else {
        l.clear = {L + kClearX, T + lockY};
    }
    l.grid = {L + kEdge, T + gridTop, c.width() - 2 * kEdge, c.height() - gridTop - kEdge};
}

} // namespace

PropertyListLayout ComputePropertyListLayout(const QRect& client, bool regionOne)
{
    const int L = client.left(), T = client.top(), R = client.left() + client.width();
    const int zqRoom = regionOne ? 56 : 0;
    const int upper = regionOne ? 878 : 862;
    const int lower = regionOne ? 607 : 551;
    PropertyListLayout l;
    if (client.width() >= upper) {
        l.kind = 0;
        const int xs[] = {R - 651, R - 595, R - 527, R - 441, R - 339};
        for (std::size_t i = 0; i < 5; ++i)
            l.groupButtons[i] = {xs[i], T + 12};
        l.lock = {R - 235, T + 8};
        l.clear = {R - 117, T + 8};
        l.lockIcon = {R - 258, T + 12};
        l.grid = {L + 7, T + 41, client.width() - 14, client.height() - 48};
    } else if (client.width() >= lower) {
        l.kind = 1;
        placeNarrow(l, client, zqRoom, kTwoLines);
    } else {
        l.kind = 2;
        placeNarrowest(l, client, regionOne);
    }
    l.pageLabel = {L + 56, T + 10};
    l.grid = l.grid.normalized();
    return l;
}
