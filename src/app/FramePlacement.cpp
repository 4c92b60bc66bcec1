#include "app/FramePlacement.h"

#include "platform/ScreenFit.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace {

// The whole window's smallest size in `area`.
QSize minimumIn(const QRect& area)
{
    return area.isValid() ? FramePlacement::kMinimumTrackSize.boundedTo(area.size())
                          : FramePlacement::kMinimumTrackSize;
}

} // namespace

FramePlacement::FramePlacement(QMainWindow& window) : m_window(window)
{
    m_look.setInterval(kLookMs);
    QObject::connect(&m_look, &QTimer::timeout, &m_window, [this] { look(); });
}

bool FramePlacement::isNormal() const
{
    return !(m_window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

QMargins FramePlacement::FrameMargins() const
{
    const QWindow* handle = m_window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QMargins FramePlacement::NormalFrameMargins() const
{
    return m_normalMargins.isNull() && !m_window.isMaximized() ? FrameMargins() : m_normalMargins;
}

void FramePlacement::PlaceAt(const QRect& normal)
{
    if (!platform::screenCanHold(normal)) {
        PlaceCreated();
        return;
    }
    m_wanted = {normal, true};
    apply();
}

void FramePlacement::PlaceCreated()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kInitialSize);
    m_wanted = {QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, kInitialSize.boundedTo(area.size()), area),
                false};
    apply();
}

void FramePlacement::PlaceDefault(QSize size)
{
    const QRect area = platform::workAreaOf(m_window.frameGeometry());
    m_wanted = {QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size.boundedTo(area.size()), area), false};
    apply();
}

void FramePlacement::holdMinimum(const QMargins& border)
{
    const QSize minimum = minimumIn(platform::workAreaOf(m_window.frameGeometry())).shrunkBy(border);
    if (minimum != m_window.minimumSize())
        m_window.setMinimumSize(minimum);
}

void FramePlacement::apply(bool again)
{
    const QMargins m = NormalFrameMargins();
    // The rectangle is within the screen coordinate limit: a border's few
    // pixels round it cannot overflow.
    const QRect wanted = m_wanted.client ? m_wanted.rect.marginsAdded(m) : m_wanted.rect;
    const QRect area = platform::workAreaOf(wanted);
    // The minimum first, then the fit: the window never grows out of the area.
    const QSize minimum = minimumIn(area);
    QRect whole(wanted.topLeft(), wanted.size().expandedTo(minimum));
    if (area.isValid())
        whole = platform::fitInto(whole, area);
    m_window.setMinimumSize(minimum.shrunkBy(m));
    if (!again)
        m_made.clear();
    else if (m_made.size() >= kMadeKept)
        m_made.erase(m_made.begin());
    m_made.push_back({QRect(whole.topLeft() + QPoint(m.left(), m.top()), whole.size().shrunkBy(m)), m});
    m_pending = true;
    m_seen = false;
    m_looks = 0;
    m_window.setGeometry(m_made.back().client);
    watch();
}

void FramePlacement::watch()
{
    if (!m_window.isVisible() || m_look.isActive())
        return;
    // The first look only notes the border: it is taken once a second one agrees.
    m_lastNormal = false;
    m_look.start();
}

void FramePlacement::Shown()
{
    // Offscreen, or a window manager quick to frame: the border is there now.
    const QMargins margins = FrameMargins();
    if (isNormal() && !margins.isNull()) {
        m_normalMargins = margins;
        holdMinimum(margins);
        if (m_pending && margins != m_made.back().border && m_window.geometry() == m_made.back().client) {
            apply(true);
            return;
        }
    }
    Framed();
}

void FramePlacement::Framed()
{
    m_looks = 0;
    watch();
}

void FramePlacement::look()
{
    if (!m_window.isVisible()) {
        m_look.stop();
        return;
    }
    const bool normal = isNormal();
    const QMargins margins = FrameMargins();
    const bool steady = normal && m_lastNormal && margins == m_lastMargins && !margins.isNull();
    m_lastMargins = margins;
    m_lastNormal = normal;
    ++m_looks;
    // A maximized window keeps its normal size, held to no minimum, for its restore.
    if (steady) {
        m_normalMargins = margins;
        holdMinimum(margins);
    }
    if (!m_pending) {
        if (m_looks >= kIdleLooks)
            m_look.stop();
        return;
    }
    if (!normal) {
        // Made at the restore, whose state event looks again, once the
        // window stands at a placement again.
        m_seen = false;
        m_look.stop();
        return;
    }
    const QRect now = m_window.geometry();
    const auto at = std::find_if(m_made.rbegin(), m_made.rend(), [&](const Made& made) { return made.client == now; });
    if (at != m_made.rend()) {
        m_seen = true;
    } else if (m_seen) {
        // Moved or sized since it stood there: the user's or the window manager's.
        m_pending = false;
        return;
    }
    if (m_seen && steady && margins != at->border) {
        m_look.stop();
        apply(true);
        return;
    }
    const bool settled = m_seen && steady && m_looks >= kSettleLooks;
    if (settled || m_looks >= kFrameWaitLooks)
        m_pending = false;
}
