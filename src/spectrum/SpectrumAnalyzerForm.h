#pragma once
// The "Spectrum Analyzer" pane: the spectrum graph on its canvas, the Scan and
// File lists of traces, the Data1/Data2/top-layer choice, the frequency scale
// and scroll, and the scan controls that run SpectrumScanSequence.
#include "model/ParameterTableReaders.h"
#include "platform/MessageTarget.h"
#include "spectrum/AnalyzerAdviserSync.h"
#include "spectrum/AnalyzerControls.h"
#include "spectrum/AnalyzerFileCommands.h"
#include "spectrum/AnalyzerReadout.h"
#include "spectrum/AnalyzerScanView.h"
#include "spectrum/AnalyzerTraceLists.h"
#include "spectrum/SpectrumGraphOwner.h"
#include "spectrum/SpectrumParameterDatabase.h"
#include "spectrum/SpectrumScanSequence.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// To the analyzer: take the registered receivers again (a new or read settings file).
inline constexpr platform::MessageId WM_SA_RELOAD_RECEIVERS = platform::WM_USER + 7020;
// To the analyzer: store its scan conditions, display choices and traces in
// g_cpaConfig now (a settings file is about to be written).
inline constexpr platform::MessageId WM_SA_SETTINGS_SNAPSHOT = platform::WM_USER + 7010;
namespace analyzermsg {
// The adviser's stored configuration changed (lParam 0) or came with a
// settings file (lParam 1). Registered by name: the adviser sends it too.
inline const platform::MessageId WM_CPA_SPECTRUM_CHANGED = platform::registerMessage("WM_CPA_SPECTRUM_CHANGED");
} // namespace analyzermsg

class CSA_Graph;
class CSetTblSettingChange;
class CSAScanParameter;
class ChannelPlanTree;
class CpaPresetDatabase;
class DeviceFrame;
class ModelHost;

// What the pane needs of the program around it.
struct SpectrumAnalyzerContext {
    DeviceFrame* frame = nullptr;
    const CpaPresetDatabase* presets = nullptr;
    const ChannelPlanTree* tree = nullptr;
    const ModelHost* host = nullptr;
    CpaParameterDbSettings settings;
    // The points of a spectrum reply of `address` for the scan window it
    // answers (band, group, points asked for); kHz and level.
    std::function<std::vector<ScanTracePoint>(std::span<const std::uint8_t> packet, std::uint32_t address,
                                               std::uint8_t band, std::uint8_t group, int requested, int interval)>
        spectrumPoints;
    // The last folder of scan data files (the frame remembers it).
    std::function<QString()> scanFolder;
    std::function<void(const QString&)> setScanFolder;
    // Told after the adviser's channels were taken again (the GP/CH display
    // rebuilds its recommended sets from `adviserChannels`).
    std::function<void()> recommendedChanged;
};


class CSpectrumAnalyzerForm : public QWidget, public platform::MessageTarget, public SpectrumGraphOwner {
    Q_OBJECT
public:
    static constexpr int kMinWidth = AnalyzerControls::kMinWidth;
    static constexpr int kMinHeight = AnalyzerControls::kMinHeight;
    static constexpr int kIdleTimer = 100;
    static constexpr int kIdleMs = 300;

    explicit CSpectrumAnalyzerForm(SpectrumAnalyzerContext context, QWidget* parent = nullptr);
    ~CSpectrumAnalyzerForm() override;

    // The frame's pause around its modal operations, and the resume.
    bool IsScanParameterVisible() const;
    void PauseScan(bool pause);
    void ResumeScan();

    // SpectrumGraphOwner
    int ExtraWidth() const override;
    QString Data1SourceText() const override;
    QString Data2SourceText() const override;
    bool IsScanning() const override { return scanning(); }
    int ScalePosition() const override;
    CDataManager* DataManager() const override;

    bool scanning() const { return m_sequence && m_sequence->scanning; }
    // The map a running scan fills: 1 Data1, 2 Data2 (the top layer first
    // when both show "new spectrum"), 0 the live map.
    int GetNewSpectrumTarget() const;
    SpectrumTraceMap* NewSpectrumMap() const;
    bool IsReceiverScanning(std::uint32_t address) const;
    // The Start enabling rule.
    bool CanStartScan() const;
    // Command 1806: Start scan (after the confirmation) or Stop scan.
    void OnStartStop();
    // A spectrum reply from a receiver's link.
    void OnSpectrumData(std::span<const std::uint8_t> packet, std::uint32_t address);

    std::vector<AnalyzerChoice> choices;
    SpectrumParameterDatabase& parameters() { return m_parameters; }
    CSA_Graph& graph() { return *m_graph; }
    CSAScanParameter& scanParameterDialog() { return *m_dialog; }
    // Command 1852: the dialog refilled and shown.
    void OnScanParameter();
    AnalyzerTraceLists& traces() { return m_traces; }
    AnalyzerFileCommands& files() { return m_files; }
    const AnalyzerReadout& readout() const { return *m_readout; }
    // Rebuilds the receiver list, the band filter and the choices.
    void ReloadReceivers();
    // The graph drawn anew on its canvas.
    void Redraw();
    // False while the pane's tab is behind another: shown to Qt, seen by no one.
    void SetOnScreen(bool onScreen);

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The 300 ms refresh while no scan runs and the pane is seen.
    void idleTick();
    // The refresh missed while the pane was not seen, run at once.
    void catchUp();
    void connectControls();
    void layoutControls();
    int axisLengthMHz() const;
    void runBandFilter();
    void startScan();
    void scaleChanged(int position);
    void scrollChanged(int position);
    // The scan parameters' window closed: its button is on again.
    void scanParameterClosed();

    SpectrumAnalyzerContext m_context;
    SpectrumParameterDatabase m_parameters;
    AnalyzerControls m_controls;
    AnalyzerTraceLists m_traces{*this, m_controls};
    AnalyzerScanView m_scanView{*this, m_context, m_controls, m_traces};
    AnalyzerFileCommands m_files{*this, m_context, m_traces, m_controls};
    AnalyzerAdviserSync m_adviser{*this, m_context, m_controls, m_traces};
    std::unique_ptr<CSA_Graph> m_graph;
    std::unique_ptr<SpectrumScanSequence> m_sequence;
    std::unique_ptr<CSAScanParameter> m_dialog;
    std::unique_ptr<AnalyzerReadout> m_readout;
    bool m_redrawWhenShown = false;
    bool m_onScreen = true;
    bool m_layingOut = false;
    // While the scan parameters' window is open: whether its button had the
    // focus, and where the focus went when the button went off.
    bool m_parametersHadFocus = false;
    QPointer<QWidget> m_focusAfterParameters;
};
