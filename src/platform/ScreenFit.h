#pragma once
// Windows placed from saved values, or at a default size, must land where
// the user can reach them: a rectangle saved on a monitor that is gone, with
// a position off every screen, or larger than the screen, is made no larger
// than the work area (the part of the screen a window may use, panels left
// out) of the screen it overlaps most (the first one when it overlaps none)
// and moved inside it.
#include <QList>
#include <QRect>

namespace platform {

// Window-system coordinates are 16-bit: a rectangle reaching past them was
// never a window's, and arithmetic on it could overflow an int.
inline constexpr int kScreenCoordinateLimit = 32767;
// True when `rect` is valid and every edge lies within the coordinate limit.
bool screenCanHold(const QRect& rect);

// The area, of `areas`, that `rect` overlaps most; the first when it overlaps none.
QRect areaOf(const QRect& rect, const QList<QRect>& areas);
// `rect` no larger than `area` and moved inside it; an empty or inverted one becomes the area.
QRect fitInto(const QRect& rect, const QRect& area);
// Fitted into the area it overlaps most; unchanged when there are no areas.
QRect fitOnScreens(const QRect& rect, const QList<QRect>& areas);

// The same against the screens' work areas now.
QRect workAreaOf(const QRect& rect);
QRect fitOnScreen(const QRect& rect);

} // namespace platform
