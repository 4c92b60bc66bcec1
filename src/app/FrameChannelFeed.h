#pragma once
// The channel feed and its subscribers, in one place: every pane that shows
// a channel hears of its statuses and renames, and of what became of the
// status rows, from here and from nowhere else. The panes are reached through the frame when an event comes, as
// each may be made, closed or made again while the program runs.
#include "app/StatusViewerWindow.h"
#include "controls/SelectionFeed.h"
#include "status/ChannelFeed.h"
#include "status/PropertyListChannelFeed.h"
#include "status/SimpleViewChannelFeed.h"

#include <QString>

#include <cstdint>
#include <unordered_map>

class CMainFrame;

class FrameChannelFeed {
public:
    explicit FrameChannelFeed(CMainFrame& frame);

    ChannelFeed& feed() { return m_feed; }
    // Where a pane announces what the operator selected in it.
    SelectionFeed& selection() { return m_selection; }
    // A receiver's or a base unit's name changed, wherever it came from (the
    // device, an edit, a load): the device list shows it, and both the
    // receiver's channels' labels or the base unit's name everywhere follow.
    void ReceiverRenamed(std::uint32_t address, const QString& name);
    // A channel's label changed: the device list shows it, every other view follows.
    void ChannelRenamed(std::int32_t channelId, const QString& label);
    // The simple status viewer is shown again: what it was not sent meanwhile.
    void ResendHeld() { m_simpleView.resendHeld(); }

private:
    void subscribe();
    void subscribeRows();
    void status(const ChannelStatusNotice& notice);
    void subMonitor(const SubMonitorRequest& request);
    // Tells every pane that follows a selection but the one it came from.
    void select(const SelectionNotice& notice);
    void relabel(std::int32_t channelId);
    const ChannelRecord* channel(std::int32_t channelId) const;

    CMainFrame& m_frame;
    ChannelFeed m_feed;
    SelectionFeed m_selection;
    FramePropertyList m_propertyList;
    FrameDeviceList m_deviceList;
    FrameAnalyzer m_analyzer;
    FrameRecorder m_recorder;
    FrameAlertViewer m_alertViewer;
    PropertyListChannelFeed m_propertyListFeed{m_propertyList, &m_analyzer};
    SimpleViewChannelFeed m_simpleView;
    // The names the device list was last given: a reply repeats the name it
    // had, and only a change is announced.
    std::unordered_map<std::uint32_t, QString> m_receiverNames;
};
