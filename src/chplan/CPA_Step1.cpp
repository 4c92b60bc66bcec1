/*
 * Lets the user choose between two modes and reports each click to the advisor as a message
 * carrying the mode, 0 or 1. A mode set from code moves the buttons without a message.
 */
#include "chplan/CPA_Step1.h"

#include "chplan/ChannelPlanAdvisor.h"

#include <QRadioButton>

CCPA_Step1::CCPA_Step1(CChannelPlanAdvisor& advisor, QWidget* parent)
    : CCPA_Page(advisor, QStringLiteral("Introduction"), parent)
{
    addText(0, QStringLiteral("Channel Plan Adviser assists selecting channel plan based on the RF environment, and "
                              "assigns the selected channel plan to receivers."),
            QRect(0, 40, 800, 16));
    addText(0, QStringLiteral("Please select one of following two modes."), QRect(0, 70, 800, 16));
    // Radio buttons with the same parent exclude each other, so checking one is enough to clear
    // the other.
    m_basic = new QRadioButton(QStringLiteral("Basic mode"), this);
    m_basic->setObjectName(QStringLiteral("1726"));
    m_basic->setGeometry(20, 100, 300, 20);
    m_basic->setChecked(true);
    addText(0, QStringLiteral("Determines channel plan with channel scan."), QRect(40, 122, 700, 16));
    m_advanced = new QRadioButton(QStringLiteral("Advanced mode"), this);
    m_advanced->setObjectName(QStringLiteral("1727"));
    m_advanced->setGeometry(20, 150, 300, 20);
    addText(0, QStringLiteral("Determines channel plan with channel scan, active TV channels and active other "
                              "wireless devices."),
            QRect(40, 172, 760, 16));
    connect(m_basic, &QRadioButton::clicked, this, &CCPA_Step1::OnModeChange);
    connect(m_advanced, &QRadioButton::clicked, this, &CCPA_Step1::OnModeChange);
}

void CCPA_Step1::SetModeSilently(int mode)
{
    // Only the clicked signal is connected, and setChecked does not emit it, so OnModeChange does
    // not run from here.
    m_mode = mode;
    (mode ? m_advanced : m_basic)->setChecked(true);
}

void CCPA_Step1::OnModeChange()
{
    // Both buttons lead here, and clicking the one already chosen posts the same mode again.
    m_mode = m_advanced->isChecked() ? 1 : 0;
    platform::postMessage(m_advisor.handle(), WM_CPA_TYPE_CHANGE, platform::WParam(m_mode), 0);
}
