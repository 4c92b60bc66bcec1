/*
 * Hosts the RF recorder chart as a pane and supplies it with a data manager and frame services,
 * either the main frame's or private ones. The services holder is the first base class, so both
 * exist before the chart frame takes references to them; the live status object is a member
 * because it needs the finished chart.
 */
#include "app/RecorderPaneFrame.h"

#include "app/MainFrame.h"
#include "model/DataManager.h"
#include "rfchart/RecorderChart.h"
#include "rfchart/StandaloneRecorderFrame.h"
#include "rfchart/StatusRecoderView.h"

namespace detail {

// A frame without a data manager is treated like no frame at all: the holder then owns both
// objects.
RecorderServicesHolder::RecorderServicesHolder(CMainFrame* frame)
{
    if (frame && frame->devices().GetDataManager()) {
        services = std::make_unique<MainFrameRecorder>(*frame);
        manager = frame->devices().GetDataManager();
    } else {
        ownManager = std::make_unique<CDataManager>();
        services = std::make_unique<StandaloneRecorderFrame>();
        manager = ownManager.get();
    }
}

// Defined where CDataManager is a complete type, as deleting through unique_ptr requires.
RecorderServicesHolder::~RecorderServicesHolder() = default;

} // namespace detail

RecorderPaneFrame::RecorderPaneFrame(CMainFrame* frame, int mode, QWidget* parent)
    : RecorderServicesHolder(frame), CStatusRecoderFrame(*manager, *services, mode, parent),
      m_live(mainChart()->surfaceHandle(), mainChart()->model(), mainChart()->intake(), *services)
{}

bool RecorderPaneFrame::QueryClose()
{
    return mainChart()->QueryClose(m_closeMode);
}

void RecorderPaneFrame::ArrangeControls() { mainChart()->RunCommand(RecorderChart::Command::ArrangeControls); }

void RecorderPaneFrame::RedrawCharts()
{
    if (CStatusRecoderView* v = view())
        v->RedrawCharts();
}

int RecorderPaneFrame::SubMonitorCount() const { return view() ? view()->SubMonitorCount() : 0; }

platform::Handle RecorderPaneFrame::ChartHandle() const { return mainChart()->surfaceHandle(); }
