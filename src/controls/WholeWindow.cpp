#include "controls/WholeWindow.h"

#include "platform/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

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

constexpr int kBorderPollMs = 50;
constexpr int kBorderChecks = 20;
const QString kFollowerName = QStringLiteral("borderFollower");

// The border was a guess: once the window manager has framed the shown
// window (Qt tells no event for a border alone), a border that leaves it no
// longer whole in the work area places it again, sized first for the room
// that border leaves; unless it was moved meanwhile. Deletes itself when
// done, or with the window.
class BorderFollower : public QObject {
public:
    BorderFollower(QWidget& window, QMargins guess, QPoint placed, QPoint centre, std::function<void()> refit)
        : QObject(&window), m_window(window), m_guess(guess), m_placed(placed), m_centre(centre),
          m_refit(std::move(refit))
    {
        setObjectName(kFollowerName);
        if (window.isVisible())
            check(kBorderChecks);
        else
            window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            m_window.removeEventFilter(this);
            check(kBorderChecks);
        }
        return false;
    }

private:
    void check(int checksLeft)
    {
        QTimer::singleShot(kBorderPollMs, this, [this, checksLeft] {
            const QMargins border = knownFrame(m_window);
            if (!m_window.isVisible() || border.isNull()) {
                if (checksLeft > 1)
                    check(checksLeft - 1);
                else
                    deleteLater();
                return;
            }
            deleteLater();
            setObjectName(QString()); // done: no longer the one followed
            // Still whole in the work area (its border no larger than the guess): it stays.
            const QRect whole = m_window.frameGeometry();
            if (border == m_guess || workAreaAt(m_centre).contains(whole))
                return;
            // Where it stands, the other border taken into account (a window
            // manager may have pushed it inside the work area by as much);
            // farther, it was moved.
            const QPoint off = whole.topLeft() - m_placed;
            const QMargins d = border - m_guess;
            if (std::abs(off.x()) > std::abs(d.left()) + std::abs(d.right())
                || std::abs(off.y()) > std::abs(d.top()) + std::abs(d.bottom()))
                return;
            if (m_refit)
                m_refit();
            centreWhole(m_window, m_centre);
        });
    }

    QWidget& m_window;
    QMargins m_guess;
    QPoint m_placed, m_centre;
    std::function<void()> m_refit;
};

} // namespace

QMargins expectedFrameMargins(const QWidget& window)
{
    if (const QMargins own = knownFrame(window); !own.isNull())
        return own;
    // The window it is opened over first, then any other; a maximized window
    // may have lost its side borders, so a normal one is asked first.
    QList<const QWidget*> framed;
    if (window.parentWidget())
        framed << window.parentWidget()->window();
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != &window)
            framed << w;
    for (const bool normalOnly : {true, false})
        for (const QWidget* w : framed)
            if (w->isVisible() && (!normalOnly || normal(*w)))
                if (const QMargins m = knownFrame(*w); !m.isNull())
                    return m;
    return {};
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

void centreWhole(QWidget& window, QPoint centre, const std::function<void()>& refit)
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
    // The latest placement is the one followed.
    delete window.findChild<QObject*>(kFollowerName, Qt::FindDirectChildrenOnly);
    if (!framed)
        new BorderFollower(window, frame, placed.topLeft(), centre, refit);
}

void centreOverOwner(QWidget& window) { centreWhole(window, ownerCentre(window.parentWidget())); }

} // namespace placement
