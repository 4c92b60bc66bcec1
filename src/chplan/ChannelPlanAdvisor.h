#pragma once
// The channel plan adviser: a modal wizard of ten steps around the working
// configuration, with the frequency graph above its pages.
#include "chplan/ChannelPlanAdviserModel.h"
#include "chplan/CpaGraphView.h"
#include "chplan/CpaPages.h"
#include "chplan/CpaStepList.h"
#include "chplan/SpectrumReply.h"
#include "platform/MessageTarget.h"

#include <QDialog>
#include <array>
#include <functional>
#include <map>
#include <memory>

class DeviceFrame;
class QPushButton;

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
    CCPA_Graph& graph() { return m_graphView->graph(); }
    CpaGraphView& graphView() { return *m_graphView; }
    CpaStepList& steps() { return m_steps; }
    CpaPages& pages() { return *m_pages; }
    CpaPresetDatabase* presets() const { return m_presets; }
    int currentStep() const { return m_currentStep; }
    int mode() const { return m_mode; }

    void SetMode(int advanced);
    void GoToStep(int step);
    void OnPrevious();
    void OnNext();
    void OnStepClick(int step);
    void OnAbort();
    void OnFinish();
    void OnClear();
    void OnLoad();
    bool HaveBandsChanged();
    // The scan window written into a receiver (by the adviser's scan).
    void SetReceiverScan(quint32 address, SpectrumScanWindow window) { m_receiverScan[address] = window; }
    void ClearReceiverScans() { m_receiverScan.clear(); }
    void OnSpectrumData(std::span<const std::uint8_t> reply, quint32 address);
    int scanInterval() const { return m_model.pages.intervalIndex >= 0 && static_cast<size_t>(m_model.pages.intervalIndex) < m_model.pages.intervalItems.size() ? m_model.pages.intervalItems[static_cast<size_t>(m_model.pages.intervalIndex)] : 125; }

    // For the pages.
    void RedrawGraph() { m_graphView->Redraw(); }
    void MapChanged(); // after an input: map and step 7, or the graph
    void InvalidateStep8();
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
    void layoutButtons();
    void showConfiguration(); // the pages show the working configuration
    void commit(bool snapshot);
    void notifyAnalyzer();

    CpaParameterDatabase& m_params;
    CpaPresetDatabase* m_presets;
    Services m_services;
    ChannelPlanAdviserModel m_model;
    CpaStepList m_steps{*this, handle(), m_model.marks};
    int m_currentStep = 0;
    int m_mode = 0;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_saveAs = nullptr;
    QPushButton* m_load = nullptr;
    std::unique_ptr<CpaGraphView> m_graphView;
    std::unique_ptr<CpaPages> m_pages;
    std::map<quint32, SpectrumScanWindow> m_receiverScan;
};
