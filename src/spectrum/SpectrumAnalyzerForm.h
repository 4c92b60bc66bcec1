#pragma once
// The "Spectrum Analyzer" pane: the spectrum graph on its canvas, the Scan and
// File lists of traces, the Data1/Data2/top-layer choice, the frequency scale
// and scroll, and the scan controls that run SpectrumScanSequence.
#include "model/ParameterTableReaders.h"
#include "platform/MessageTarget.h"
#include "spectrum/AnalyzerAdviserData.h"
#include "spectrum/AnalyzerControls.h"
#include "spectrum/ScanDataFile.h"
#include "spectrum/ScanFileBatch.h"
#include "spectrum/SpectrumGraphOwner.h"
#include "spectrum/SpectrumParameterDatabase.h"
#include "spectrum/SpectrumScanSequence.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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


class CSpectrumAnalyzerForm : public QWidget,
                              public platform::MessageTarget,
                              public SpectrumGraphOwner,
                              public SpectrumScanDisplay {
    Q_OBJECT
public:
    static constexpr int kMinWidth = AnalyzerControls::kMinWidth;
    static constexpr int kMinHeight = AnalyzerControls::kMinHeight;
    static constexpr int kMaxScanTraces = 50;
    static constexpr int kIdleTimer = 100;
    static constexpr int kIdleMs = 300;
    static inline const QString kCpaRowText = QStringLiteral("CPA spectrum data");
    static inline const QString kDoNotDisplay = QStringLiteral("Do not display");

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
    // The traces of the Scan list (row order) and of the File list.
    using TraceRow = NamedScanTrace;
    const std::vector<TraceRow>& scanTraces() const { return m_scanRows; }
    // A row at the end of the Scan list; the source combos follow.
    void AppendScanTrace(TraceRow row);
    static constexpr int kMaxFileTraces = 50;
    // Commands 32822 and 32824: the selected Scan list traces saved, files opened.
    void OnSave();
    void OnOpen();
    // One trace of the Scan list written atomically; false when it could not be.
    bool WriteScanFile(int row, const QString& path) const;
    // A file added to the File list; false (with its message) when refused.
    bool ReadScanFile(const QString& path, const QString& name);
    static QString GetDefaultScanFolder();
    const std::vector<TraceRow>& fileTraces() const { return m_fileRows; }
    // The canvas tooltip of the last read-out.
    const QString& readoutText() const { return m_tipText; }
    // Rebuilds the receiver list, the band filter and the choices.
    void ReloadReceivers();

    // The adviser's stored configuration taken over (restoreState: a
    // settings file was read, so the analyzer's own saved state comes back).
    void ApplyAdviserData(bool restoreState);
    // The analyzer's state into g_cpaConfig before a settings file is written.
    void StoreSavedState();

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // SpectrumScanDisplay
    void ScanStatus(const QString& text) override;
    void ScanProgress(int position, int maximum, bool marquee) override;
    void ScanButtonEnabled(bool enabled) override;
    void ScanWindowWritten(std::uint32_t address, std::uint8_t band, std::uint8_t group, int count) override;
    void ScanWindowsCleared() override { m_windows.clear(); }
    void ScanFinished() override;

    void connectControls();
    void layoutControls();
    void setIdleLook();
    void setScanningLook();
    void applyStartRule();
    void runBandFilter();
    void startScan();
    void makeScanTrace();
    SpectrumTraceMap* newSpectrumMap() const;
    void refillSourceCombos();
    // After rows left a list: the combos refilled and a layer whose source went shown anew.
    void sourcesAfterRowsRemoved();
    void sourceChanged(int which);
    void loadSourceMap(SpectrumTraceMap& map, const QString& source);
    const ScanTrace* traceNamed(const QString& name) const;
    void updateListButtons();
    void deleteRows(bool fileList);
    void scaleChanged(int position);
    void scrollChanged(int position);
    void redraw();
    // The cursor read-out at the hover point: the tooltip text and the highlight.
    void readout();
    ScanFileBatch::Hooks fileBatchHooks();
    void applyAdviserChoices();
    void applyAdviserPeaks();
    void removeCpaRow();
    void restoreSavedState();
    int cpaRow() const;
    void stepMarquee();

    SpectrumAnalyzerContext m_context;
    SpectrumParameterDatabase m_parameters;
    AnalyzerAdviserData m_adviser{m_parameters};
    std::unique_ptr<CSA_Graph> m_graph;
    std::unique_ptr<SpectrumScanSequence> m_sequence;
    std::unique_ptr<CSAScanParameter> m_dialog;
    struct ScanWindow {
        std::uint32_t address;
        std::uint8_t band;
        std::uint8_t group;
        int count;
    };
    std::vector<ScanWindow> m_windows;
    std::vector<TraceRow> m_scanRows;
    // The last trace deleted from the Scan list, until the next scan ends:
    // "new spectrum" shows it while the Scan list is empty.
    std::optional<ScanTrace> m_keptTrace;
    std::vector<TraceRow> m_fileRows;
    bool m_dataReceived = false;
    QPoint m_hover;
    QPoint m_lastReadout{-1, -1};
    bool m_readoutReady = true;
    bool m_redrawWhenShown = false;
    QString m_tipText;
    bool m_layingOut = false;

    AnalyzerControls m_controls;
    ScanFileBatch m_fileBatch;
};
