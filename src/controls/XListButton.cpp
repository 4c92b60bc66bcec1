/*
 * Keeps track of one push button opened over a grid, in g_button. A click sends WM_XBUTTON_CLICKED
 * to the grid and closes the button, while losing the focus or turning the wheel closes it through
 * the event loop. Creating a button destroys the previous one first.
 */
#include "controls/XListButton.h"
#include "controls/XListComboBox.h"
#include "controls/XListCtrl.h"
#include "controls/XListEditBox.h"
#include "controls/XListSpinBox.h"
#include <QKeyEvent>
#include <QTimer>

namespace {
QPointer<CXButton> g_button;
} // namespace

CXButton* GetInPlaceButton() { return g_button; }

void DestroyInPlaceButton()
{
    if (CXButton* button = g_button) {
        g_button = nullptr;
        // A click handled during the teardown finds no grid and sends nothing.
        button->detachGrid();
        button->life.destroy();
    }
}

CXButton* CreateInPlaceButton(CXListCtrl* grid, const QString& caption, QWidget* parent)
{
    DestroyInPlaceButton();
    g_button = new CXButton(grid, caption, parent);
    return g_button;
}

void DestroyAllInPlaceEditors()
{
    DestroyInPlaceComboBox();
    DestroyInPlaceEditBox();
    DestroyInPlaceSpinBox();
    DestroyInPlaceButton();
}

CXButton::CXButton(CXListCtrl* grid, const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), m_grid(grid)
{
    setObjectName(QStringLiteral("XButton"));
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_grid)
            life.report([&] { platform::sendMessage(m_grid->handle(), xlist::message(xlist::WM_XBUTTON_CLICKED)); });
        handleClose();
    });
}

// The zero timer runs handleClose after the current event handler has returned; the flag drops
// further requests, so a wheel turn followed by a focus loss closes once.
void CXButton::postClose()
{
    if (m_closePosted)
        return;
    m_closePosted = true;
    QTimer::singleShot(0, this, [this] { handleClose(); });
}

void CXButton::handleClose()
{
    m_closePosted = true;
    // A newer button may already stand in g_button and must stay there.
    if (g_button == this)
        g_button = nullptr;
    life.release();
}

void CXButton::keyPressEvent(QKeyEvent* event)
{
    // Accepted here so that a bare modifier key does not travel on to the parent widget.
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control) {
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CXButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control) {
        event->accept();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

void CXButton::wheelEvent(QWheelEvent* event)
{
    postClose();
    event->accept();
}

void CXButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    postClose();
}
