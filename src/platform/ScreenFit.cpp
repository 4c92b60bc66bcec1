#include "platform/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace platform {

namespace {

QList<QRect> workAreas()
{
    QList<QRect> areas;
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* s : gui->screens())
            areas << s->availableGeometry();
    return areas;
}

bool withinLimit(qint64 v)
{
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
        if (area > best) {
            best = area;
            target = s;
        }
    }
    return target;
}

QRect fitInto(const QRect& rect, const QRect& area)
{
    if (!screenCanHold(rect))
        return area;
    const QSize size = rect.size().boundedTo(area.size());
    const int x = std::clamp(rect.left(), area.left(), area.left() + area.width() - size.width());
    const int y = std::clamp(rect.top(), area.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(x, y), size);
}

QRect fitOnScreens(const QRect& rect, const QList<QRect>& areas)
{
    if (areas.isEmpty())
        return rect;
    return fitInto(rect, screenCanHold(rect) ? areaOf(rect, areas) : areas.front());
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
