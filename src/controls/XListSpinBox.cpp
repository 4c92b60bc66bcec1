/*
 * Turns clicks on the two arrows into steps of the value in the in-place edit box. A click in
 * mousePressEvent becomes a delta for OnDeltaPos, which works out the new value, tells the edit
 * box and then the grid, and stores the position last. One box at a time is reachable through
 * g_spinBox.
 */
#include "controls/XListSpinBox.h"
#include "controls/XListCtrl.h"
#include "controls/XListEditBox.h"
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace {
// Becomes null by itself when the edit box deletes the spin box as its child.
QPointer<CXSpinBox> g_spinBox;

int to16(int v)
{
    // Values are held to the signed 16-bit range: 40000 becomes 32767.
    return std::clamp(v, -32768, 32767);
}
} // namespace

CXSpinBox* GetInPlaceSpinBox() { return g_spinBox; }

void DestroyInPlaceSpinBox()
{
    if (CXSpinBox* spin = g_spinBox) {
        // Cleared before the delete, so GetInPlaceSpinBox cannot return a box that is being
        // destroyed.
        g_spinBox = nullptr;
        delete spin;
    }
}

CXSpinBox::CXSpinBox(CXEditBox* box) : QWidget(box), m_box(box)
{
    setObjectName(QStringLiteral("XSpinBox"));
    // The edit box keeps the focus while the arrows are used.
    setFocusPolicy(Qt::NoFocus);
    g_spinBox = this;
}

void CXSpinBox::SetRange(int minimum, int maximum)
{
    m_min = to16(minimum);
    m_max = to16(maximum);
}

void CXSpinBox::SetPos(int pos)
{
    m_pos = to16(pos);
}

void CXSpinBox::OnDeltaPos(int delta)
{
    int value = 0;
    int direction = 0;
    if (delta < 0) {
        // The step stops at the limit: from 2 with step 5 and minimum 0 the value is 0, not -3.
        value = std::max(m_min, m_pos - m_step);
        direction = 0;
    } else if (delta > 0) {
        value = std::min(m_max, m_pos + m_step);
        direction = 1;
    } else {
        return;
    }
    // Either widget may be gone after the calls below, so both are watched and tested again before
    // use.
    QPointer<CXSpinBox> self(this);
    QPointer<CXEditBox> box(m_box);
    box->OnSpinDelta(direction, value);
    if (box && box->grid())
        box->life.report([&] {
            platform::sendMessage(box->grid()->handle(), xlist::message(xlist::WM_XSPINBOX_CHANGING),
                                  platform::WParam(value), platform::LParam(delta));
        });
    if (self)
        SetPos(value);
}

void CXSpinBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    OnDeltaPos(event->position().y() < height() / 2.0 ? 1 : -1);
}

void CXSpinBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = isEnabled() ? QColor(80, 80, 80) : QColor(51, 51, 51);
    const QColor arrow = isEnabled() ? QColor(215, 215, 215) : QColor(142, 142, 142);
    p.fillRect(rect(), face);
    p.setPen(QColor(37, 37, 37));
    p.drawLine(0, height() / 2, width(), height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    const int cx = width() / 2;
    const int qh = height() / 4;
    const QPolygon up{QPoint(cx - 3, qh + 2), QPoint(cx + 3, qh + 2), QPoint(cx, qh - 1)};
    const QPolygon down{QPoint(cx - 3, 3 * qh - 2), QPoint(cx + 3, 3 * qh - 2), QPoint(cx, 3 * qh + 1)};
    p.drawPolygon(up);
    p.drawPolygon(down);
}
