/*
 * Runs the one text editor the grids share, from creation to a delayed close. Creating a box
 * destroys the previous one. Return, Escape, the wheel and a focus loss lead to postClose(), which
 * queues handleClose(). killFocus() sends the grid the change when commit is set, and
 * handleClose() makes sure it has run before the box is let go. Deletion goes through life, which
 * holds it back while a report to the grid is running.
 */
#include "controls/XListEditBox.h"
#include "controls/XListCtrl.h"
#include "controls/XListFrameServices.h"
#include "controls/XListHelpers.h"
#include "controls/XListSpinBox.h"
#include <QKeyEvent>
#include <QTimer>

namespace {
QPointer<CXEditBox> g_editBox;

bool isAllowedChar(QChar c)
{
    if (c == u'\b' || c == u' ')
        return true;
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    return QStringView(u"@!#$&()+-=[]_").contains(c);
}
} // namespace

CXEditBox* GetInPlaceEditBox() { return g_editBox; }

void DestroyInPlaceEditBox()
{
    // The shared pointer and the grid are dropped before destroy(), which may move the focus and
    // so run killFocus(): with no grid left, a pending commit isn't sent.
    if (CXEditBox* box = g_editBox) {
        g_editBox = nullptr;
        box->detachGrid();
        box->life.destroy();
    }
}

CXEditBox* CreateInPlaceEditBox(CXListCtrl* grid, QWidget* parent, bool upperCase)
{
    DestroyInPlaceEditBox();
    g_editBox = new CXEditBox(grid, parent, upperCase);
    return g_editBox;
}

CXEditBox::CXEditBox(CXListCtrl* grid, QWidget* parent, bool upperCase)
    : QLineEdit(parent), m_grid(grid), m_upperCase(upperCase)
{
    setObjectName(QStringLiteral("XEditBox"));
    setFrame(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

CXEditBox::~CXEditBox()
{
    DestroyInPlaceSpinBox();
}

void CXEditBox::CreateSpin()
{
    if (!hasRange())
        return;
    DestroyInPlaceSpinBox();
    m_spin = new CXSpinBox(this);
    m_spin->SetRange(spinMin, spinMax);
    m_spin->SetStep(spinStep);
    m_spin->SetPos(spinValue);
    m_spin->setGeometry(width() - CXSpinBox::kWidth, 0, CXSpinBox::kWidth, height());
    m_spin->setEnabled(isEnabled());
    m_spin->show();
    setTextMargins(0, 0, CXSpinBox::kWidth, 0);
}

void CXEditBox::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    if (m_spin)
        m_spin->setGeometry(width() - CXSpinBox::kWidth, 0, CXSpinBox::kWidth, height());
}

void CXEditBox::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_spin)
        m_spin->setEnabled(isEnabled());
}

void CXEditBox::OnSpinDelta(int /*direction*/, int value)
{
    spinValue = value;
    // The box shows the number without its unit.
    const QString shown = lcfTable.empty() ? QString::number(value) : LcfText(LcfEntry(lcfTable, value), QString());
    setText(shown);
    // Kept beside the visible text because killFocus() passes on spinText, not text().
    spinText = shown;
}

// Queued so that the event handler asking for the close can finish first. Repeated requests queue
// one close, and having the box as context cancels it if the box is deleted earlier.
void CXEditBox::postClose()
{
    if (m_closePosted)
        return;
    m_closePosted = true;
    QTimer::singleShot(0, this, [this] { handleClose(); });
}

void CXEditBox::handleClose()
{
    if (m_closed)
        return;
    // Set before release() hides the box, so the focus loss this causes doesn't run killFocus()
    // again.
    m_closed = true;
    // A close destroys the window; the focus loss that goes with it still runs.
    if (!m_killFocusDone)
        killFocus();
    // The report in killFocus() may have opened another box, whose pointer must stay.
    if (g_editBox == this)
        g_editBox = nullptr;
    life.release();
}

void CXEditBox::killFocus()
{
    m_killFocusDone = true;
    XListFrameServices::setPropertyListEditText(spinText);
    if (commit == 1) {
        // Cleared before sending, because the grid's handler may run its own event loop and a
        // second focus loss there would send the change twice. After Return the message carries
        // 13; Escape leaves commit at 0 and sends nothing.
        commit = 0;
        if (m_grid)
            life.report([&] {
                platform::sendMessage(m_grid->handle(), xlist::message(xlist::WM_XEDITBOX_CHANGE),
                                      platform::WParam(lastKey));
            });
    }
    if (!keepOpen)
        postClose();
}

void CXEditBox::focusInEvent(QFocusEvent* event)
{
    // A box kept open can gain the focus again, and its next close must then run killFocus() anew.
    m_killFocusDone = false;
    QLineEdit::focusInEvent(event);
}

void CXEditBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!m_closed)
        killFocus();
}

void CXEditBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        lastKey = 13;
        commit = 1;
        postClose();
        event->accept();
        return;
    case Qt::Key_Escape:
        lastKey = 27;
        commit = 0;
        postClose();
        event->accept();
        return;
    case Qt::Key_Shift:
    case Qt::Key_Control:
        event->accept();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // Filters just single printable characters typed without Ctrl, so Backspace and shortcuts
    // reach QLineEdit. In an upper-case box, "a" is inserted as "A".
    if (typed.size() == 1 && typed[0].isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        if (!isAllowedChar(typed[0])) {
            event->accept();
            return;
        }
        if (m_upperCase && typed[0].isLower()) {
            insert(typed.toUpper());
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CXEditBox::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control) {
        event->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void CXEditBox::wheelEvent(QWheelEvent* event)
{
    postClose();
    QLineEdit::wheelEvent(event);
}

void CXEditBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CXEditBox::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}
