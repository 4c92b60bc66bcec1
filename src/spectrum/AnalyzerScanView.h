#pragma once
// The analyzer's running scan as the pane shows it: the controls' looks
// while it runs and between runs, the status line and progress bars, the
// scan windows written into the receivers, and the points of their replies
// gathered into the map that takes the new spectrum.
#include "spectrum/SpectrumScanSequence.h"

#include <cstdint>
#include <span>
#include <vector>

class AnalyzerControls;
class AnalyzerTraceLists;
class CSpectrumAnalyzerForm;
struct SpectrumAnalyzerContext;

class AnalyzerScanView : public SpectrumScanDisplay {
public:
    AnalyzerScanView(CSpectrumAnalyzerForm& form, const SpectrumAnalyzerContext& context,
                     AnalyzerControls& controls, AnalyzerTraceLists& traces);

    // A scan begins: nothing received yet, no windows.
    void Reset();
    // A spectrum reply of a receiver the scan has a window on.
    void TakeSpectrum(std::span<const std::uint8_t> packet, std::uint32_t address);

    void SetIdleLook();
    void SetScanningLook();
    // Start follows the start rule between scans.
    void ApplyStartRule();

    // SpectrumScanDisplay
    void ScanStatus(const QString& text) override;
    void ScanProgress(int position, int maximum, bool marquee) override;
    void ScanButtonEnabled(bool enabled) override;
    void ScanWindowWritten(std::uint32_t address, std::uint8_t band, std::uint8_t group, int count) override;
    void ScanWindowsCleared() override { m_windows.clear(); }
    void ScanFinished() override;

private:
    void stepMarquee();

    struct ScanWindow {
        std::uint32_t address;
        std::uint8_t band;
        std::uint8_t group;
        int count;
    };
    CSpectrumAnalyzerForm& m_form;
    const SpectrumAnalyzerContext& m_context;
    AnalyzerControls& m_controls;
    AnalyzerTraceLists& m_traces;
    std::vector<ScanWindow> m_windows;
    bool m_dataReceived = false;
};
