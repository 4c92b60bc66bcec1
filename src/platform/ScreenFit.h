#pragma once
// Windows placed from saved values must land where the user can reach them:
// a rectangle saved on a monitor that is gone, or with a position off every
// screen, is moved onto the screen it overlaps most (the first one when it
// overlaps none). Its size is kept; one larger than the screen keeps its
// top-left corner on it.
#include <QList>
#include <QRect>

namespace platform {

QRect fitOnScreens(const QRect& rect, const QList<QRect>& screens);
// The same against the screens' available areas now.
QRect fitOnScreen(const QRect& rect);

} // namespace platform
