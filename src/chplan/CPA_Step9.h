#pragma once
// Step 9: the end of the procedure and whether Finish turns on the display
// of the recommended GP/CH.
#include "chplan/CPA_Page.h"

class QCheckBox;

class CCPA_Step9 final : public CCPA_Page {
    Q_OBJECT
public:
    CCPA_Step9(CChannelPlanAdvisor& advisor, QWidget* parent);
    // "Reflect recommended GP/CH", read by Finish.
    bool reflectRecommended() const;
    QCheckBox& reflectBox() { return *m_reflect; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCheckBox* m_reflect = nullptr;
};
