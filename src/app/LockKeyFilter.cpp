/*
 * Restricts the input of a dialog by an event filter on it and its children: Ctrl combinations,
 * Shift with anything but letters, and modified mouse actions are dropped, and the given boxes
 * take only plain letters and digits. Returning true from eventFilter is what drops an event.
 */
#include "app/LockKeyFilter.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace {

// Qt reports the same key code for a letter with or without Shift, so this covers both cases.
bool isCapital(int key) { return key >= Qt::Key_A && key <= Qt::Key_Z; }

bool isKeyEvent(QEvent::Type t) { return t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride; }

bool isMouseEvent(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick
           || t == QEvent::Wheel || t == QEvent::ContextMenu;
}

} // namespace

LockKeyFilter::LockKeyFilter(QDialog& dialog, std::vector<QLineEdit*> passwordBoxes)
    : QObject(&dialog), m_boxes(std::move(passwordBoxes))
{
    dialog.installEventFilter(this);
    // Reaches only the children that exist now, so the filter has to be made after the dialog's
    // controls.
    for (QWidget* w : dialog.findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool LockKeyFilter::isPasswordBox(QObject* watched) const
{
    return std::find(m_boxes.begin(), m_boxes.end(), watched) != m_boxes.end();
}

bool LockKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (isKeyEvent(type)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if (mods & Qt::ControlModifier)
            return true;
        // Shift+A passes for capitals and Shift alone passes too, but Shift+1 is dropped.
        if ((mods & Qt::ShiftModifier) && key->key() != Qt::Key_Shift && !isCapital(key->key()))
            return true;
        // Letters and digits only; keys that type nothing (Backspace, Tab, arrows) pass.
        if (type == QEvent::KeyPress && isPasswordBox(watched)) {
            const QString text = key->text();
            if (key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Return
                && key->key() != Qt::Key_Enter && !text.isEmpty() && text.at(0).isPrint()) {
                // Compared by range because QChar's own letter test would also accept letters
                // outside ASCII, such as é.
                const QChar c = text.at(0);
                const bool plain = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                   || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                                   || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
                if (!plain)
                    return true;
            }
        }
        return false;
    }
    if (isMouseEvent(type)) {
        const auto* input = static_cast<QInputEvent*>(event);
        // Plain clicks and wheel turns pass; with Ctrl or Shift held they are dropped.
        if (input->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
            return true;
    }
    return false;
}
