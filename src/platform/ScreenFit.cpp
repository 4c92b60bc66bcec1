#include "platform/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace platform {

QRect fitOnScreens(const QRect& rect, const QList<QRect>& screens)
{
    if (screens.isEmpty() || !rect.isValid())
        return rect;
    QRect target = screens.front();
    qint64 best = 0;
    for (const QRect& s : screens) {
        const QRect common = s.intersected(rect);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > best) {
            best = area;
            target = s;
        }
    }
    // Right or bottom edge first, then the left or top edge wins.
    const int x = std::max(target.left(), std::min(rect.left(), target.left() + target.width() - rect.width()));
    const int y = std::max(target.top(), std::min(rect.top(), target.top() + target.height() - rect.height()));
    return QRect(QPoint(x, y), rect.size());
}

QRect fitOnScreen(const QRect& rect)
{
    QList<QRect> areas;
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* s : gui->screens())
            areas << s->availableGeometry();
    return fitOnScreens(rect, areas);
}

} // namespace platform
