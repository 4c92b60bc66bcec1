/*
 * Shows a message with one or two buttons and ends with code 1 or 2. The constructor makes both
 * buttons, and setup() chooses captions and visibility before layoutBox() gets the visible ones.
 */
#include "controls/CustomMsgBox.h"

#include <QKeyEvent>
#include <QPushButton>

CCustomMsgBox::CCustomMsgBox(QWidget* owner)
    : MsgBoxBase(owner, 1409, false)
    , m_button1(makeButton(1, QStringLiteral("OK")))
    , m_button2(makeButton(2, QStringLiteral("Cancel")))
{
    connect(m_button1, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_button2, &QPushButton::clicked, this, [this] { done(2); });
}

void CCustomMsgBox::setup(const QString& text, const QString& caption, int iconStyle, int buttonSet)
{
    std::vector<QPushButton*> visible{m_button1};
    // Only the low four bits choose the buttons: 0x24 gives 4, Yes and No.
    switch (buttonSet & 0x0F) {
    case 1:
        visible.push_back(m_button2);
        break;
    case 4:
        m_button1->setText(QStringLiteral("Yes"));
        m_button2->setText(QStringLiteral("No"));
        visible.push_back(m_button2);
        break;
    default:
        m_button2->hide();
        break;
    }
    if (visible.size() == 1)
        m_button2->hide();
    layoutBox(text, caption, iconStyle, visible);
}

// Dismissing the box counts as the second button, even when only OK is visible.
void CCustomMsgBox::reject()
{
    done(2);
}

void CCustomMsgBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter answers the focused button only.
        QWidget* focus = focusWidget();
        if (focus == m_button1)
            done(1);
        else if (focus == m_button2)
            done(2);
        // Accepted even when neither button has the focus, so the box then stays open.
        event->accept();
        return;
    }
    MsgBoxBase::keyPressEvent(event);
}
