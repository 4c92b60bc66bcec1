/*
 * Builds a complete wizard for a test and records what it sends out. The constructor resets the
 * global configuration before the wizard reads it, and the destructor destroys the wizard before
 * resetting it again, so no test inherits another's data. Services carry the wizard's calls back
 * into the counters here.
 */
#pragma once
// The wizard on the small adviser region, with a recording analyzer and GP/CH
// display switch, and every message box answered by `answer`.
#include "AdviserFixture.h"
#include "chplan/ChannelPlanAdvisor.h"
#include "model/CpaConfig.h"
#include "platform/ModalSeam.h"

#include <QObject>
#include <memory>

namespace adviserfixture {

struct RecordingAnalyzer : QObject, platform::MessageTarget {
    int spectrumChanged = 0;
    platform::Result onMessage(platform::Message& m) override
    {
        if (m.id == WM_CPA_SPECTRUM_CHANGED)
            ++spectrumChanged;
        return 0;
    }
};

struct Wizard {
    Adviser adviser;
    RecordingAnalyzer analyzer;
    std::vector<int> displaySwitches;
    std::function<int(const QString& text)> answer = [](const QString&) { return 1; };
    // Looks up `answer` anew for each dialog, so a test can replace it between two steps. The
    // captured this ties the fixture to its address: don't copy or move it.
    platform::ModalSeam::Script seam{[this](QDialog& d) { return answer(d.property("dezText").toString()); }};
    std::unique_ptr<CChannelPlanAdvisor> wizard;

    explicit Wizard(const std::vector<PlanRow>& plan = Adviser::defaultPlan()) : adviser(40, plan)
    {
        ResetCpaConfiguration(1);
        wizard = std::make_unique<CChannelPlanAdvisor>(*adviser.params, &adviser.presets, services());
    }
    ~Wizard()
    {
        wizard.reset();
        ResetCpaConfiguration(1);
    }

    CChannelPlanAdvisor::Services services()
    {
        CChannelPlanAdvisor::Services s;
        s.analyzer = analyzer.handle();
        s.setRecommendedGpChDisplay = [this](bool on) { displaySwitches.push_back(on ? 1 : 0); };
        return s;
    }

    std::vector<QString> texts() const
    {
        std::vector<QString> t;
        for (const auto& m : seam.messages())
            t.push_back(m.text);
        return t;
    }
};

} // namespace adviserfixture
