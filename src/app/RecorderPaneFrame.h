#pragma once
// The RF chart frame as the main frame sees it in panes 1521 and 1523.
#include "app/MainFrameRecorder.h"
#include "app/PaneInterfaces.h"
#include "rfchart/LiveRecorderStatus.h"
#include "rfchart/StatusRecoderFrame.h"

#include <memory>

class CMainFrame;

namespace detail {
// Built before the chart frame, which keeps a reference to it.
struct RecorderServicesHolder {
    explicit RecorderServicesHolder(CMainFrame* frame);
    ~RecorderServicesHolder();
    std::unique_ptr<CDataManager> ownManager; // only without a main frame
    std::unique_ptr<RecorderFrame> services;
    const CDataManager* manager = nullptr;
};
} // namespace detail

class RecorderPaneFrame final : private detail::RecorderServicesHolder,
                                public CStatusRecoderFrame,
                                public RecorderPane {
public:
    // `frame` may be null (a pane made on its own): the charts then see no devices.
    RecorderPaneFrame(CMainFrame* frame, int mode, QWidget* parent);

    void SetMode(int mode) override { CStatusRecoderFrame::SetMode(mode); }
    void SetCloseMode(int mode) override { m_closeMode = mode; }
    bool QueryClose() override;
    void ArrangeControls() override;
    void RedrawCharts() override;
    platform::Handle ChartHandle() const override;
    int SubMonitorCount() const override;
    StatusRecorder& LiveStatus() override { return m_live; }

    int closeMode() const { return m_closeMode; }

private:
    int m_closeMode = 0;
    LiveRecorderStatus m_live;
};
