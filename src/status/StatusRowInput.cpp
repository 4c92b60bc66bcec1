/*
 * Sorts a row's Qt events by type and tells the caller whether the row is done with each. Mouse
 * and wheel events are handed to the page and count as taken even when no branch acted on them,
 * while key presses pass through keyPress, which may turn a key down.
 */
#include "status/StatusRowInput.h"

#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

StatusRowInput::StatusRowInput(CQKBForm& row, CQKBBaseForm& page, StatusRowCommands& commands)
    : m_row(row), m_page(page), m_commands(commands)
{
}

bool StatusRowInput::handle(QEvent* event)
{
    switch (event->type()) {
    // A double click presses again, as a press does.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The page hears of the press before the menu command goes out.
        m_page.mouse().onRowPress(m_row, mouse->button(), mouse->modifiers());
        if (mouse->button() == Qt::RightButton)
            m_commands.ShowContextMenu();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A move carries no button of its own, so the set of held buttons is tested.
        if (mouse->buttons() & Qt::LeftButton)
            m_page.mouse().onRowDragMove(m_row, mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            m_page.mouse().onRowRelease(m_row, mouse->globalPosition().toPoint(), mouse->modifiers());
        return true;
    }
    case QEvent::Wheel:
        m_page.onWheel(static_cast<QWheelEvent*>(event));
        return true;
    case QEvent::KeyPress:
        return keyPress(*static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

// True when the key was taken; other keys go on to the row's own handling.
bool StatusRowInput::keyPress(QKeyEvent& event)
{
    // System keys (Alt and a key) belong to the main window's menus.
    if (event.modifiers() & Qt::AltModifier) {
        // Focus goes to the top-level window, and the key stops here.
        m_row.window()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    switch (event.key()) {
    // Taken without any action, so the row's own handling does not see them.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Delete:
        // On page 0 Delete is taken too, but sends no command.
        if (m_row.pageIndex() != 0)
            m_commands.OnCommand(kCmdRowDelete);
        return true;
    default:
        return false;
    }
}
