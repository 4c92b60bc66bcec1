#pragma once
// The channel plan adviser: a modal wizard of ten steps around the working
// configuration, with the frequency graph above its pages.
#include "chplan/ChannelPlanAdviserModel.h"
#include "chplan/SpectrumReply.h"
#include "platform/MessageTarget.h"

#include <QDialog>
#include <array>
#include <functional>
#include <map>
#include <memory>

class CCPAStatic;
class CCPA_Graph;
class CStaticGraph;
class CCPA_Step1;
class CCPA_Step2;
class CCPA_Step3;
class CCPA_Step4;
class CCPA_Step5;
class DeviceFrame;
class CCPA_Step6;
class CCPA_Step7;
class CCPA_Step8;
class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;

extern const platform::MessageId WM_CPA_SPECTRUM_CHANGED;
extern const platform::MessageId WM_CPA_TYPE_CHANGE;

class CChannelPlanAdvisor : public QDialog, public platform::MessageTarget {
    Q_OBJECT
public:
    struct Services {
        ChannelPlanAdviserModel::Services model;
        platform::Handle analyzer = platform::kNoHandle; // told of every commit
        std::function<void(bool)> setRecommendedGpChDisplay;
        SpectrumPointSource spectrumPoints; // the plan's scan frequencies
        DeviceFrame* deviceFrame = nullptr; // step 5's receivers and their socket windows
        platform::Handle propertyList = platform::kNoHandle; // told of channels step 8 writes offline
    };
    static constexpr int kStepCount = 10;
    static constexpr int kWidth = 1022;
    static constexpr int kHeight = 627;

    // The parameter database comes loaded for the region.
    CChannelPlanAdvisor(CpaParameterDatabase& params, CpaPresetDatabase* presets, Services services,
                        QWidget* parent = nullptr);
    ~CChannelPlanAdvisor() override;

    ChannelPlanAdviserModel& model() { return m_model; }
    CCPA_Graph& graph() { return *m_graph; }
    CpaPresetDatabase* presets() const { return m_presets; }
    int currentStep() const { return m_currentStep; }
    int stepState(int step) const { return m_stepState[static_cast<size_t>(step)]; }
    int zoom() const { return m_zoom; }
    int firstColumn() const { return m_firstColumn; }
    int mode() const { return m_mode; }

    void SetMode(int advanced);
    void SetStepState(int step, int state);
    void GoToStep(int step);
    void ShowStepPage(int step, bool show);
    void OnPrevious();
    void OnNext();
    void OnStepClick(int step);
    void OnAbort();
    void OnFinish();
    void OnClear();
    void OnLoad();
    void SetZoom(int zoom);
    void ScrollTo(int first);
    void ShowChannelInGraph(int index);
    bool HaveBandsChanged();
    // The scan window written into a receiver (by the adviser's scan).
    void SetReceiverScan(quint32 address, SpectrumScanWindow window) { m_receiverScan[address] = window; }
    void ClearReceiverScans() { m_receiverScan.clear(); }
    void OnSpectrumData(std::span<const std::uint8_t> reply, quint32 address);
    int scanInterval() const { return m_model.pages.intervalIndex >= 0 && static_cast<size_t>(m_model.pages.intervalIndex) < m_model.pages.intervalItems.size() ? m_model.pages.intervalItems[static_cast<size_t>(m_model.pages.intervalIndex)] : 125; }

    // For the pages.
    void RedrawGraph();
    void RebuildStep7();
    void MapChanged(); // after an input: map and step 7, or the graph
    void InvalidateStep8();
    void SetMark(int step, bool shown);
    bool MarkShown(int step) const;
    int VisibleColumns(int zoom) const;
    int MaxColumn() const;

    CCPA_Step2& step2() { return *m_step2; }
    CCPA_Step4& step4() { return *m_step4; }
    CCPA_Step5& step5() { return *m_step5; }
    CCPA_Step6& step6() { return *m_step6; }
    CCPA_Step7& step7() { return *m_step7; }
    CCPA_Step8& step8() { return *m_step8; }
    QPushButton& nextButton() { return *m_next; }

    bool bandListDirty = true;
    bool tvListDirty = true;
    bool otherListDirty = true;
    bool step6Reload = true;
    bool scanRunning = false; // step 5's scan dialog is open

protected:
    platform::Result onMessage(platform::Message& message) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override { OnAbort(); }

private:
    void layoutControls();
    void showConfiguration(); // the pages show the working configuration
    void commit(bool snapshot);
    void notifyAnalyzer();
    QFont stepFont(int state) const;
    int nextStep(int from) const;
    int previousStep(int from) const;
    // A first column kept to the last page of the graph.
    int firstColumnInRange(int first) const;
    // The graph from column `first`, the scroll bar following quietly.
    void showFromColumn(int first);

    CpaParameterDatabase& m_params;
    CpaPresetDatabase* m_presets;
    Services m_services;
    ChannelPlanAdviserModel m_model;
    std::array<int, kStepCount> m_modeMark{};
    std::array<int, kStepCount> m_stepState{};
    std::array<CCPAStatic*, kStepCount> m_labels{};
    std::array<QLabel*, kStepCount> m_labelTexts{};
    std::array<QLabel*, kStepCount> m_marks{};
    std::array<QWidget*, kStepCount> m_pages{};
    int m_currentStep = 0;
    int m_mode = 0;
    int m_zoom = 0;
    int m_firstColumn = 0;
    CStaticGraph* m_canvas = nullptr;
    std::unique_ptr<CCPA_Graph> m_graph;
    QSlider* m_slider = nullptr;
    QScrollBar* m_scroll = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_saveAs = nullptr;
    QPushButton* m_load = nullptr;
    CCPA_Step1* m_step1 = nullptr;
    CCPA_Step2* m_step2 = nullptr;
    CCPA_Step3* m_step3 = nullptr;
    CCPA_Step4* m_step4 = nullptr;
    CCPA_Step5* m_step5 = nullptr;
    CCPA_Step6* m_step6 = nullptr;
    CCPA_Step7* m_step7 = nullptr;
    CCPA_Step8* m_step8 = nullptr;
    std::map<quint32, SpectrumScanWindow> m_receiverScan;
};
