#pragma once
// The adviser's ten pages under the graph, one per step (the heading step
// has none): made, placed, and shown one at a time.
#include "platform/MessageTarget.h"

#include <array>

class CChannelPlanAdvisor;
class CCPA_Step1;
class CCPA_Step2;
class CCPA_Step3;
class CCPA_Step4;
class CCPA_Step5;
class CCPA_Step6;
class CCPA_Step7;
class CCPA_Step8;
class CCPA_Step9;
class DeviceFrame;
class QWidget;

class CpaPages {
public:
    static constexpr int kCount = 10;

    // Step 5 scans and step 8 sends through `frame`; step 8 tells
    // `propertyList` of the channels it writes offline.
    CpaPages(CChannelPlanAdvisor& advisor, DeviceFrame* frame, platform::Handle propertyList);

    void Show(int step, bool show);

    CCPA_Step1& step1() { return *m_step1; }
    CCPA_Step2& step2() { return *m_step2; }
    CCPA_Step3& step3() { return *m_step3; }
    CCPA_Step4& step4() { return *m_step4; }
    CCPA_Step5& step5() { return *m_step5; }
    CCPA_Step6& step6() { return *m_step6; }
    CCPA_Step7& step7() { return *m_step7; }
    CCPA_Step8& step8() { return *m_step8; }
    const CCPA_Step9& step9() const { return *m_step9; }

private:
    CCPA_Step1* m_step1;
    CCPA_Step2* m_step2;
    CCPA_Step3* m_step3;
    CCPA_Step4* m_step4;
    CCPA_Step5* m_step5;
    CCPA_Step6* m_step6;
    CCPA_Step7* m_step7;
    CCPA_Step8* m_step8;
    CCPA_Step9* m_step9;
    std::array<QWidget*, kCount> m_pages{};
};
