/*
 * Turns mouse events on a widget into posted hover, leave and click messages that carry its
 * number. The first move after entry arms a single-shot timer whose timeout posts one hover;
 * leaving stops the timer, posts the leave and makes the next entry count anew.
 */
#include "spectrum/CPAStatic.h"

#include <QMouseEvent>

const platform::MessageId WM_CPA_MOUSEHOVER = platform::registerMessage("WM_CPA_MOUSEHOVER");
const platform::MessageId WM_CPA_MOUSELEAVE = platform::registerMessage("WM_CPA_MOUSELEAVE");
const platform::MessageId WM_CPA_MOUSECLICK = platform::registerMessage("WM_CPA_MOUSECLICK");

CCPAStatic::CCPAStatic(int number, QWidget* parent) : QWidget(parent), m_number(number)
{
    // Without tracking Qt sends moves only while a button is held, and no hover would start.
    setMouseTracking(true);
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverTimeMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] { OnMouseHover(); });
}

void CCPAStatic::post(platform::MessageId id) const
{
    // An explicit target wins; otherwise the parent is looked up at each post.
    platform::Handle target = m_notifyTarget;
    if (target == platform::kNoHandle)
        if (auto* parent = dynamic_cast<platform::MessageTarget*>(parentWidget()))
            target = parent->handle();
    platform::postMessage(target, id, static_cast<platform::WParam>(m_number), 0);
}

void CCPAStatic::mouseMoveEvent(QMouseEvent* event)
{
    // One hover request per entry: it stays armed until the mouse leaves.
    if (!m_tracking) {
        m_tracking = 1;
        m_hoverPending = true;
        m_hoverTimer.start();
    }
    QWidget::mouseMoveEvent(event);
}

void CCPAStatic::OnMouseHover()
{
    if (!m_tracking || !m_hoverPending)
        return;
    m_hoverPending = false;
    post(WM_CPA_MOUSEHOVER);
}

void CCPAStatic::leaveEvent(QEvent* event)
{
    m_hoverTimer.stop();
    m_hoverPending = false;
    // Posted even when the timer had not fired, so a leave can arrive without a hover.
    if (m_tracking)
        post(WM_CPA_MOUSELEAVE);
    m_tracking = 0;
    QWidget::leaveEvent(event);
}

void CCPAStatic::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        post(WM_CPA_MOUSECLICK);
    QWidget::mouseReleaseEvent(event);
}
