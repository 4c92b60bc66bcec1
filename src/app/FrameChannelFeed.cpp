/*
 * Passes news of channels and selections between the main frame's panes, so a pane need not know
 * the others. News is announced on m_feed or m_selection; the connections made in the constructor
 * bring it to the handlers here, which hand it to the panes it concerns. ReceiverRenamed and
 * ChannelRenamed are entries from outside: they label the device list themselves, then announce,
 * and the handlers serve the other panes.
 */
#include "app/FrameChannelFeed.h"

#include "app/MainFrame.h"
#include "app/PaneCast.h"
#include "controls/XListMessages.h"
#include "model/DataManager.h"
#include "rfchart/RecorderMessages.h"
#include "status/StatusMessages.h"
#include "status/StatusViewForm.h"

// The frame must outlive this object, which keeps a reference to it. The simple viewer's handle
// comes through a function, so it can be asked for anew rather than fixed here.
FrameChannelFeed::FrameChannelFeed(CMainFrame& frame)
    : m_frame(frame), m_propertyList(frame), m_deviceList(frame), m_analyzer(frame), m_recorder(frame), m_alertViewer(frame),
      m_simpleView(frame.statusShell(), [&frame] { return frame.statusShell().SimpleStatusViewerHandle(); })
{
    subscribe();
}

// Every subscriber of the feed.
void FrameChannelFeed::subscribe()
{
    QObject::connect(&m_feed, &ChannelFeed::channelBound, [this](const ChannelStatusNotice& notice) {
        m_simpleView.bound(notice);
        m_propertyListFeed.bound(notice.channel.id);
    });
    QObject::connect(&m_feed, &ChannelFeed::statusChanged, [this](const ChannelStatusNotice& notice) { status(notice); });
    QObject::connect(&m_feed, &ChannelFeed::labelChanged, [this](std::int32_t channelId) { relabel(channelId); });
    QObject::connect(&m_feed, &ChannelFeed::baseUnitLabelChanged, [this](std::uint32_t address) {
        m_propertyListFeed.baseUnitRenamed(address);
        m_alertViewer.RelabelBaseUnitRows(address);
    });
    subscribeRows();
}

// What became of the status rows: the rows tell the feed, never a pane.
void FrameChannelFeed::subscribeRows()
{
    QObject::connect(&m_feed, &ChannelFeed::stateTextChanged, [this](std::int32_t channelId, const QString& text) {
        m_deviceList.SetChannelStateText(channelId, text);
    });
    QObject::connect(&m_feed, &ChannelFeed::visibleRowBound,
                     [this](const VisibleRowNotice& notice) { m_propertyListFeed.rowBound(notice); });
    QObject::connect(&m_feed, &ChannelFeed::visibleRowFreed, [this](int row) { m_propertyListFeed.rowFreed(row); });
    QObject::connect(&m_feed, &ChannelFeed::visibleRowsRemoved, [this](int page, int row) {
        m_simpleView.relayout(page, row);
        m_propertyListFeed.rowsRemoved();
    });
    QObject::connect(&m_feed, &ChannelFeed::afOutputToggled,
                     [this](const AfOutputNotice& notice) { m_propertyListFeed.afOutput(notice); });
    QObject::connect(&m_feed, &ChannelFeed::connectionChanged,
                     [this](int state, std::uint32_t address) { m_simpleView.connection(state, address); });
    QObject::connect(&m_feed, &ChannelFeed::subMonitorAsked,
                     [this](const SubMonitorRequest& request) { subMonitor(request); });
    QObject::connect(&m_selection, &SelectionFeed::selectionChanged,
                     [this](const SelectionNotice& notice) { select(notice); });
    // The live chart counts its sub monitors; the menus that offer one more ask the feed.
    m_feed.CountSubMonitorsWith([this] { return m_recorder.SubMonitorCount(); });
}

// The request goes as a copy owned by the message, so nothing in it refers to the signal's
// argument.
void FrameChannelFeed::subMonitor(const SubMonitorRequest& request)
{
    platform::Message m(WM_SR_SYNC, SyncAddToSubMonitor, 0);
    m.payload = std::make_unique<SubMonitorRequest>(request);
    platform::sendMessage(m_recorder.ViewHandle(), m);
}

// A selection made in one pane: every other pane that lists channels
// follows it. The property list's rows are the status viewer's visible page,
// so it is told the row that shows the channel.
void FrameChannelFeed::select(const SelectionNotice& notice)
{
    using From = SelectionNotice::From;
    // Leaves out the pane the selection came from, which would get its own news back, and a pane
    // without a window.
    const auto tell = [&notice](From pane, platform::Handle to, int code, std::int64_t value, bool queued) {
        if (pane == notice.from || to == platform::kNoHandle)
            return;
        if (queued)
            platform::postMessage(to, xlist::WM_SELECTION_SYNC, platform::WParam(code), value);
        else
            platform::sendMessage(to, xlist::WM_SELECTION_SYNC, platform::WParam(code), value);
    };
    const platform::Handle recorder = m_recorder.FormHandle();
    // Only the recorder hears of a press beginning or ending; no channel goes with it, so the
    // value is 0.
    if (notice.code == kSelPressBegin || notice.code == kSelPressEnd) {
        tell(From::Recorder, recorder, notice.code, 0, false);
        return;
    }
    // The lists keep a selection of many rows: a lone channel replaces theirs.
    const auto list = [&](From pane, platform::Handle to, std::int64_t value, bool queued) {
        // For a lone channel 5 a list gets kSelClear with 0, then notice.code with 5. Both go the
        // same way, sent or queued, so the clear arrives first.
        if (notice.single)
            tell(pane, to, kSelClear, 0, queued);
        tell(pane, to, notice.code, value, queued);
    };
    const int viewerCode = notice.single ? kSelSingle : notice.code;
    // Only the device list and the property list follow notice.queued; the other panes are told at
    // once.
    list(From::DeviceList, m_deviceList.Handle(), notice.channelId, notice.queued);
    list(From::StatusViewer, m_frame.devices().GetStatusViewerWnd(), notice.channelId, false);
    tell(From::SimpleViewer, m_frame.statusShell().SimpleStatusViewerHandle(), viewerCode, notice.channelId, false);
    tell(From::Recorder, recorder, viewerCode, notice.channelId, false);
    if (notice.code == kSelClear) {
        list(From::PropertyList, m_propertyList.Handle(), 0, notice.queued);
        return;
    }
    // A row the pane gave is passed on as it is; one looked up, only when found.
    const int row = notice.row ? *notice.row : m_frame.paneServices().PropertyListRowOf(notice.channelId);
    // When the lookup finds no row, the property list hears nothing, not even the clear, and keeps
    // what it had selected.
    if (notice.row || row >= 0)
        list(From::PropertyList, m_propertyList.Handle(), row, notice.queued);
}

void FrameChannelFeed::status(const ChannelStatusNotice& notice)
{
    m_simpleView.status(notice);
    // The recorder takes status reports only while capturing; the true tells them from the rename
    // in relabel, which passes false and goes out regardless.
    if (m_recorder.IsCapturing())
        m_recorder.OnChannelStatus(notice.receiver, notice.channel, true);
    const auto* viewer = paneAs<const CStatusViewForm>(m_frame.GetStatusViewer());
    m_propertyListFeed.status(notice, viewer ? viewer->GetVisiblePageIndex() : 0, m_frame.devices().IsOnline());
}

void FrameChannelFeed::relabel(std::int32_t channelId)
{
    m_propertyListFeed.renamed(channelId);
    if (auto* viewer = dynamic_cast<CStatusViewForm*>(m_frame.GetStatusViewer()))
        viewer->RelabelChannel(channelId);
    if (SimpleStatusViewPane* simple = m_frame.paneServices().SimpleStatusView())
        simple->RelabelChannel(channelId);
    // The alert viewer and the recorder work from the record, so an unknown channel ends here. A
    // record found also proves that the data manager dereferenced below exists.
    if (const ChannelRecord* ch = channel(channelId)) {
        m_alertViewer.RelabelChannelRows(*ch);
        const DeviceLists& devices = m_frame.devices().GetDataManager()->Devices();
        if (const ReceiverRecord* rx = devices.FindReceiver(devices.FindReceiverIpByChannel(channelId)))
            m_recorder.OnChannelStatus(*rx, *ch, false);
    }
}

const ChannelRecord* FrameChannelFeed::channel(std::int32_t channelId) const
{
    const CDataManager* data = m_frame.devices().GetDataManager();
    return data ? data->Devices().FindChannel(channelId) : nullptr;
}

void FrameChannelFeed::ReceiverRenamed(std::uint32_t address, const QString& name)
{
    if (DeviceListPane* list = m_frame.paneServices().DeviceList())
        list->SetReceiverLabel(address, name);
    const auto known = m_receiverNames.find(address);
    if (known != m_receiverNames.end() && known->second == name)
        return;
    // Kept before announcing, so a handler that reports the same name again stops at the test
    // above.
    m_receiverNames[address] = name;
    const CDataManager* data = m_frame.devices().GetDataManager();
    // A negative id names no channel: with ids 7 and -1 only channel 7 is announced.
    const ReceiverRecord* rx = data ? data->Devices().FindReceiver(address) : nullptr;
    // The record is packed: each id is copied out.
    for (int i = 0; rx && i < 2; ++i)
        if (const std::int32_t id = rx->channelIds[i]; id >= 0)
            m_feed.AnnounceLabel(id);
    // Only an address that belongs to no receiver is tried as a base unit, and the record must
    // carry that very address.
    if (const BaseUnitRecord* bu = !rx && data ? data->Devices().FindBaseUnit(address) : nullptr;
        bu && bu->address == address)
        m_feed.AnnounceBaseUnitLabel(address);
}

void FrameChannelFeed::ChannelRenamed(std::int32_t channelId, const QString& label)
{
    if (DeviceListPane* list = m_frame.paneServices().DeviceList())
        list->SetChannelLabel(channelId, label);
    // The signal carries the id alone; relabel hands on the channel's record, which must already
    // hold the new label.
    m_feed.AnnounceLabel(channelId);
}
