#include "controls/WholeWindow.h"

#include "platform/ScreenFit.h"

#include <QApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace placement {

namespace {

// The border Qt knows round a top-level widget: none before it is framed;
// a hidden one keeps the border it had.
QMargins knownFrame(const QWidget& w)
{
    const QRect inner = w.geometry();
    const QRect whole = w.frameGeometry();
    return {inner.left() - whole.left(), inner.top() - whole.top(), whole.right() - inner.right(),
            whole.bottom() - inner.bottom()};
}

bool normal(const QWidget& w)
{
    return w.isVisible() && !(w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

QRect workAreaAt(QPoint point) { return platform::workAreaOf(QRect(point, QSize(1, 1))); }

} // namespace

QMargins expectedFrameMargins(const QWidget& window)
{
    if (const QMargins own = knownFrame(window); !own.isNull())
        return own;
    // A maximized window may lose its side borders: a normal one tells the border.
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (owner && normal(*owner))
        if (const QMargins m = knownFrame(*owner); !m.isNull())
            return m;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && normal(*w))
            if (const QMargins m = knownFrame(*w); !m.isNull())
                return m;
    return owner && owner->isVisible() ? knownFrame(*owner) : QMargins();
}

QPoint ownerCentre(const QWidget* owner)
{
    if (owner)
        return owner->window()->frameGeometry().center();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().center() : QPoint();
}

QSize clientRoom(QPoint centre, const QMargins& frame)
{
    const QRect area = workAreaAt(centre);
    if (area.isEmpty())
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}; // no screen to fit
    return area.size().shrunkBy(frame).expandedTo(QSize(1, 1));
}

void centreWhole(QWidget& window, QPoint centre)
{
    const QMargins frame = expectedFrameMargins(window);
    const QSize whole = window.size().grownBy(frame);
    const QRect wanted(centre - QPoint(whole.width() / 2, whole.height() / 2), whole);
    const QRect area = workAreaAt(centre);
    const QRect placed = area.isEmpty() ? wanted : platform::fitOnScreens(wanted, {area});
    // A window not made yet is placed by its frame; one made but not framed
    // yet by its client, inside the border it will get; a framed one (shown
    // before) by its frame again.
    const bool framed = !knownFrame(window).isNull();
    if (window.testAttribute(Qt::WA_WState_Created) && !framed)
        window.move(placed.topLeft() + QPoint(frame.left(), frame.top()));
    else
        window.move(placed.topLeft());
}

void centreOverOwner(QWidget& window) { centreWhole(window, ownerCentre(window.parentWidget())); }

} // namespace placement
