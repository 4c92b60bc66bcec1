#include "app/RecorderPaneFrame.h"

#include "app/MainFrame.h"
#include "model/DataManager.h"
#include "rfchart/RecorderChart.h"
#include "rfchart/StatusRecoderView.h"

namespace detail {

RecorderServicesHolder::RecorderServicesHolder(CMainFrame* frame)
{
    if (frame && frame->devices().GetDataManager()) {
        services = std::make_unique<MainFrameRecorder>(*frame);
        manager = frame->devices().GetDataManager();
    } else {
        ownManager = std::make_unique<CDataManager>();
        services = std::make_unique<RecorderFrame>();
        manager = ownManager.get();
    }
}

RecorderServicesHolder::~RecorderServicesHolder() = default;

} // namespace detail

RecorderPaneFrame::RecorderPaneFrame(CMainFrame* frame, int mode, QWidget* parent)
    : RecorderServicesHolder(frame), CStatusRecoderFrame(*manager, *services, mode, parent),
      m_live(mainChart()->surfaceHandle(), mainChart()->model(), mainChart()->intake(), *services)
{
    // The live chart keeps the feed's count of its sub monitors, which the
    // status menus ask before they offer one more.
    if (frame && mode == 1) {
        ChannelFeed& feed = frame->panes().channelFeed().feed();
        connect(view(), &CStatusRecoderView::subMonitorCountChanged, &feed, &ChannelFeed::SetSubMonitorCount);
        connect(view(), &QObject::destroyed, &feed, [&feed] { feed.SetSubMonitorCount(0); });
    }
}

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

platform::Handle RecorderPaneFrame::ChartHandle() const { return mainChart()->surfaceHandle(); }
