/*
 * Shrinks and moves window rectangles so that they land inside a work area. The geometry runs on a
 * list of areas handed in, while workAreaOf() and fitOnScreen() supply those of the current
 * screens. fitOnScreens() chooses an area with areaOf(), then fitInto() limits the size before the
 * position.
 */
#include "platform/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace platform {

namespace {

QList<QRect> workAreas()
{
    QList<QRect> areas;
    // Without a QGuiApplication the list stays empty, and fitOnScreens() then returns its
    // rectangle unchanged.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* s : gui->screens())
            areas << s->availableGeometry();
    return areas;
}

bool withinLimit(qint64 v)
{
    // The lower bound is one further out, as in signed 16-bit values: -32768 to 32767.
    return v >= -kScreenCoordinateLimit - 1 && v <= kScreenCoordinateLimit;
}

} // namespace

bool screenCanHold(const QRect& rect)
{
    // Edges are read wide: width() of a corrupt rectangle overflows.
    const qint64 left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
    return right >= left && bottom >= top && withinLimit(left) && withinLimit(top) && withinLimit(right)
           && withinLimit(bottom);
}

QRect areaOf(const QRect& rect, const QList<QRect>& areas)
{
    if (areas.isEmpty())
        return QRect();
    QRect target = areas.front();
    qint64 best = 0;
    for (const QRect& s : areas) {
        const QRect common = s.intersected(rect);
        const qint64 area = qint64(common.width()) * common.height();
        // Strictly greater, so the earlier area wins a tie.
        if (area > best) {
            best = area;
            target = s;
        }
    }
    return target;
}

QRect fitInto(const QRect& rect, const QRect& area)
{
    // Read wide: width() of a rectangle across the integer range overflows.
    const qint64 width = qint64(rect.right()) - rect.left() + 1;
    const qint64 height = qint64(rect.bottom()) - rect.top() + 1;
    if (width <= 0 || height <= 0)
        return area;
    const int w = int(std::min<qint64>(width, area.width()));
    const int h = int(std::min<qint64>(height, area.height()));
    // With w already limited, the upper bound cannot fall below the lower, as std::clamp requires.
    // Left 1500 and width 800 in an area from 0, 1920 wide, give x = 1120.
    const int x = std::clamp(rect.left(), area.left(), area.left() + area.width() - w);
    const int y = std::clamp(rect.top(), area.top(), area.top() + area.height() - h);
    return QRect(x, y, w, h);
}

QRect fitOnScreens(const QRect& rect, const QList<QRect>& areas)
{
    if (areas.isEmpty())
        return rect;
    return fitInto(rect, areaOf(rect, areas));
}

QRect workAreaOf(const QRect& rect)
{
    return areaOf(rect, workAreas());
}

QRect fitOnScreen(const QRect& rect)
{
    return fitOnScreens(rect, workAreas());
}

} // namespace platform
