#pragma once
// The analyzer and the adviser's stored configuration: what the adviser
// committed (conditions, bands, TV channels, other devices, peaks, channels)
// taken into the pane, and the pane's own state (conditions, display
// choices, traces) stored with it before a settings file is written.
#include "spectrum/AnalyzerAdviserData.h"

class AnalyzerControls;
class AnalyzerTraceLists;
class CSpectrumAnalyzerForm;
struct SpectrumAnalyzerContext;

class AnalyzerAdviserSync {
public:
    AnalyzerAdviserSync(CSpectrumAnalyzerForm& form, const SpectrumAnalyzerContext& context,
                        AnalyzerControls& controls, AnalyzerTraceLists& traces);

    // The adviser's stored configuration taken over (restoreState: a
    // settings file was read, so the analyzer's own saved state comes back).
    void ApplyAdviserData(bool restoreState);
    // The analyzer's state into g_cpaConfig before a settings file is written.
    void StoreSavedState();

private:
    void applyChoices();
    void applyPeaks();
    void restoreSavedState();

    CSpectrumAnalyzerForm& m_form;
    const SpectrumAnalyzerContext& m_context;
    AnalyzerControls& m_controls;
    AnalyzerTraceLists& m_traces;
    AnalyzerAdviserData m_data;
};
