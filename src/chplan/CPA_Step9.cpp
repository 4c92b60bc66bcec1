/*
 * Builds the closing page from fixed texts and one check box, and keeps certain keys from
 * travelling on to the window around it. The box is the state that counts: the constructor ticks
 * it, and reflectRecommended reads it at the moment of the call.
 */
#include "chplan/CPA_Step9.h"

#include <QCheckBox>
#include <QKeyEvent>

namespace {

// Keys the page's controls leave unhandled come here before the wizard:
// Enter and Escape would finish or abort it, Alt+F4 close it.
bool isSwallowedKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    // F4 counts only together with Alt; testFlag looks at that one bit, so Alt+Shift+F4 is
    // swallowed as well, while a plain F4 goes on.
    case Qt::Key_F4:
        return key.modifiers().testFlag(Qt::AltModifier);
    default:
        return false;
    }
}

} // namespace

CCPA_Step9::CCPA_Step9(CChannelPlanAdvisor& advisor, QWidget* parent)
    : CCPA_Page(advisor, QStringLiteral("Complete"), parent)
{
    // This page has no "Next" to click.
    delete findChild<QLabel*>(QStringLiteral("1801"));
    // The label is looked up by object name and may be absent; a missing title just leaves the
    // weight unset.
    if (auto* title = findChild<QLabel*>(QStringLiteral("1715"))) {
        QFont f = title->font();
        f.setWeight(QFont::DemiBold);
        title->setFont(f);
    }
    addText(1980, QStringLiteral("The procedure of Channel Plan Adviser is complete."), QRect(0, 40, 807, 18));
    QLabel* reflected = addText(
        1978,
        QStringLiteral("\"recommended GP/CH\" is reflected to Spectrum Analyzer. Additionally, it is also reflected to "
                       "Dezodazizevedar. By doing this, you can display only\n\"recommended GP/CH\".\nIf you want to "
                       "reflect the setting, check \"Reflect recommended GP/CH\", click \"Finish\"."),
        QRect(0, 72, 807, 70));
    reflected->setWordWrap(true);
    // The page is the parent and so deletes the box; the pointer kept here does not own it.
    m_reflect = new QCheckBox(QStringLiteral("Reflect recommended GP/CH  "), this);
    m_reflect->setObjectName(QStringLiteral("1976"));
    m_reflect->setGeometry(0, 150, 320, 22);
    m_reflect->setStyleSheet(QStringLiteral("color: rgb(220,220,220); background: transparent;"));
    m_reflect->setChecked(true);
    addText(1979, QStringLiteral("Click \"Finish\" to close this procedure."), QRect(0, 190, 807, 18));
    QLabel* later = addText(1981,
                            QStringLiteral("You can always change the setting from Option(Menu)->Other settings->GP/CH "
                                           "display setting, when you want to change."),
                            QRect(0, 222, 807, 40));
    later->setWordWrap(true);
}

bool CCPA_Step9::reflectRecommended() const
{
    return m_reflect->isChecked();
}

void CCPA_Step9::keyPressEvent(QKeyEvent* event)
{
    if (isSwallowedKey(*event)) {
        // An accepted key event is not passed on to the parent widget, which is what keeps the
        // wizard from acting on it.
        event->accept();
        return;
    }
    CCPA_Page::keyPressEvent(event);
}
