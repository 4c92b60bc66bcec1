#include "app/FramePlacement.h"

#include "platform/ScreenFit.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <utility>

FramePlacement::FramePlacement(QMainWindow& window) : m_window(window) {}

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
    m_wanted = {normal, true};
    apply();
}

void FramePlacement::PlaceCreated()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kInitialSize);
    PlaceWhole(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, kInitialSize.boundedTo(area.size()), area));
}

void FramePlacement::PlaceWhole(const QRect& whole)
{
    m_wanted = {whole, false};
    apply();
}

void FramePlacement::PlaceDefault(QSize size)
{
    const QRect area = platform::workAreaOf(m_window.frameGeometry());
    PlaceWhole(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size.boundedTo(area.size()), area));
}

void FramePlacement::apply()
{
    m_placedMargins = NormalFrameMargins();
    const QRect wanted = m_wanted.client ? m_wanted.rect.marginsAdded(m_placedMargins) : m_wanted.rect;
    const QRect whole = platform::fitOnScreen(wanted);
    const QSize client = whole.size().shrunkBy(m_placedMargins);
    // Until the border is known the minimum track size is the client's: a
    // size the user left at the whole window's minimum must not grow by it.
    if (m_placedMargins.isNull())
        m_window.setMinimumSize(kMinimumTrackSize.boundedTo(client));
    m_pending = true;
    m_settling = false;
    ++m_placements;
    // The client area inside the border: a window manager reads the gravity
    // of the first placement only, so every one is the client's.
    m_window.setGeometry(QRect(whole.topLeft() + QPoint(m_placedMargins.left(), m_placedMargins.top()), client));
}

void FramePlacement::Framed()
{
    const QMargins margins = FrameMargins();
    if (!m_window.isVisible() || margins.isNull())
        return;
    const bool normal = !(m_window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    if (normal)
        m_normalMargins = margins;
    // A maximized window keeps its normal size, held to no minimum yet, for its restore.
    if (m_normalMargins.isNull() || (m_pending && !normal))
        return;
    const QSize minimum = kMinimumTrackSize.shrunkBy(m_normalMargins);
    if (minimum != m_window.minimumSize())
        m_window.setMinimumSize(minimum);
    if (!m_pending)
        return;
    // Made again from the poll below: a window manager that has just framed
    // the window may not take a move yet.
    if (m_settling && m_placedMargins != m_normalMargins)
        apply();
    // The window manager may frame it again a moment later (leaving the
    // maximized state it tells the new border after the state), and Qt sends
    // no event for a new border alone: the placement follows the border for a
    // while, then the window is the user's.
    if (!std::exchange(m_settling, true))
        followBorder(kSettleMs / kBorderPollMs);
}

void FramePlacement::followBorder(int checksLeft)
{
    QTimer::singleShot(kBorderPollMs, &m_window, [this, placement = m_placements, checksLeft] {
        if (placement != m_placements)
            return; // a later placement follows its own
        if (checksLeft <= 1) {
            m_pending = false;
            return;
        }
        Framed();
        if (placement == m_placements)
            followBorder(checksLeft - 1);
    });
}
