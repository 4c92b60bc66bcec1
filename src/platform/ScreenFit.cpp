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

} // namespace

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

QRect fitOnScreens(const QRect& rect, const QList<QRect>& areas)
{
    if (areas.isEmpty() || !rect.isValid())
        return rect;
    const QRect target = areaOf(rect, areas);
    const QSize size = rect.size().boundedTo(target.size());
    const int x = std::clamp(rect.left(), target.left(), target.left() + target.width() - size.width());
    const int y = std::clamp(rect.top(), target.top(), target.top() + target.height() - size.height());
    return QRect(QPoint(x, y), size);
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
