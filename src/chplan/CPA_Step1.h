/*
 * Holds the mode choice as a number, starting at 0, with one setter that informs the advisor and
 * one that doesn't.
 */
#pragma once
// Step 0: Basic or Advanced mode.
#include "chplan/CPA_Page.h"

class QRadioButton;

class CCPA_Step1 final : public CCPA_Page {
    Q_OBJECT
public:
    CCPA_Step1(CChannelPlanAdvisor& advisor, QWidget* parent);
    int mode() const { return m_mode; }
    void SetModeSilently(int mode);
    void OnModeChange();

private:
    int m_mode = 0;
    QRadioButton* m_basic = nullptr;
    QRadioButton* m_advanced = nullptr;
};
