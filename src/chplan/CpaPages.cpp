/*
 * Builds the step pages and switches their visibility by step index; the page at index 0 is the
 * one visible at first.
 */
#include "chplan/CpaPages.h"

#include "chplan/CPA_Step1.h"
#include "chplan/CPA_Step2.h"
#include "chplan/CPA_Step3.h"
#include "chplan/CPA_Step4.h"
#include "chplan/CPA_Step5.h"
#include "chplan/CPA_Step6.h"
#include "chplan/CPA_Step7.h"
#include "chplan/CPA_Step8.h"
#include "chplan/CPA_Step9.h"
#include "chplan/ChannelPlanAdvisor.h"

CpaPages::CpaPages(CChannelPlanAdvisor& advisor, DeviceFrame* frame, platform::Handle propertyList)
    : m_step1(new CCPA_Step1(advisor, &advisor)), m_step2(new CCPA_Step2(advisor, &advisor)),
      m_step3(new CCPA_Step3(advisor, &advisor)), m_step4(new CCPA_Step4(advisor, &advisor)),
      m_step5(new CCPA_Step5(advisor, frame, &advisor)), m_step6(new CCPA_Step6(advisor, &advisor)),
      m_step7(new CCPA_Step7(advisor, &advisor)), m_step8(new CCPA_Step8(advisor, frame, &advisor)),
      m_step9(new CCPA_Step9(advisor, &advisor))
{
    m_step8->sender().SetNotify({platform::kNoHandle, propertyList});
    // The empty entry at index 2 shifts the numbering: index 1 holds m_step2, but index 3 holds
    // m_step3. Callers of Show pass the index, not the number in the class name.
    m_pages = {m_step1, m_step2, nullptr, m_step3, m_step4, m_step5, m_step6, m_step7, m_step8, m_step9};
    for (int i = 0; i < kCount; ++i)
        if (QWidget* page = m_pages[static_cast<size_t>(i)]) {
            page->setObjectName(QStringLiteral("page%1").arg(i));
            page->setGeometry(197, 245, 807, 296);
            page->setVisible(i == 0);
        }
}

// The step must lie in 0 to 9. Other pages are left as they are, so the caller hides the previous
// one itself.
void CpaPages::Show(int step, bool show)
{
    if (QWidget* page = m_pages[static_cast<size_t>(step)])
        page->setVisible(show);
}
