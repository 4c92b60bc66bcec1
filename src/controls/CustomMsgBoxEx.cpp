/*
 * Asks a save question with up to three buttons and answers 1 for the first, 0 for the second and
 * 2 for Cancel. Clicks and the Enter key both go through finish(), which records the code that
 * reject() later reuses.
 */
#include "controls/CustomMsgBoxEx.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

// The numbers given to makeButton() are not the answers: the second button has 5 but ends the box
// with 0.
CCustomMsgBoxEx::CCustomMsgBoxEx(QWidget* owner)
    : MsgBoxBase(owner, 1563, true)
    , m_save(makeButton(1564, QStringLiteral("Save")))
    , m_dontSave(makeButton(5, QStringLiteral("Don't save")))
    , m_cancel(makeButton(2, QStringLiteral("Cancel")))
{
    connect(m_save, &QPushButton::clicked, this, [this] { finish(1); });
    connect(m_dontSave, &QPushButton::clicked, this, [this] { finish(0); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(2); });
}

void CCustomMsgBoxEx::setup(const QString& text, const QString& caption, int buttonSet)
{
    // A popup menu left open by a pane would otherwise sit above the box.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        // A popup that refuses to close would stay active and keep this loop running forever.
        if (!popup->close())
            break;
    }
    std::vector<QPushButton*> visible;
    switch (buttonSet & 0x0F) {
    case 1:
        visible = {m_save, m_dontSave, m_cancel};
        break;
    case 3:
        m_save->setText(QStringLiteral("Yes"));
        m_dontSave->setText(QStringLiteral("No"));
        m_cancel->setText(QStringLiteral("Cancel"));
        visible = {m_save, m_dontSave, m_cancel};
        break;
    case 4:
        m_save->setText(QStringLiteral("Save"));
        m_dontSave->setText(QStringLiteral("Don't save"));
        visible = {m_save, m_dontSave};
        break;
    default:
        visible = {m_save};
        break;
    }
    for (QPushButton* b : {m_save, m_dontSave, m_cancel}) {
        if (std::find(visible.begin(), visible.end(), b) == visible.end())
            b->hide();
    }
    layoutBox(text, caption, 32, visible);
}

// Cancel's 2 is nonzero like Save's 1, so a caller has to compare the code, not test it as true or
// false.
void CCustomMsgBoxEx::finish(int code)
{
    m_resultCode = code;
    done(code);
}

// Ends with the code held in m_resultCode, not with a fixed Cancel code.
void CCustomMsgBoxEx::reject()
{
    done(m_resultCode);
}

void CCustomMsgBoxEx::keyPressEvent(QKeyEvent* event)
{
    // Enter follows the focus; with no button focused it is swallowed and the box stays open.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focus = focusWidget();
        if (focus == m_save)
            finish(1);
        else if (focus == m_dontSave)
            finish(0);
        else if (focus == m_cancel)
            finish(2);
        event->accept();
        return;
    }
    MsgBoxBase::keyPressEvent(event);
}
