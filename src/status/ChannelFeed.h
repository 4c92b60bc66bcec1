#pragma once
// The one feed of channel events. A channel's status is announced once, by
// the all-tuners row that turns it into display values; a channel's label
// change is announced by whatever renamed it (the device, the property list,
// the property window, a load). The status rows announce here, too, what
// became of their rows (bound, freed, removed, muted) and what their socket
// said of the connection. The panes that show channels subscribe where the
// program is wired; none forwards to another or reads another's text.
#include "status/StatusRecords.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

struct ChannelRecord;
struct ReceiverRecord;

// One status of a channel as the status viewer shows it. Valid only while
// it is announced: subscribers copy what they keep.
struct ChannelStatusNotice {
    const ReceiverRecord& receiver;
    const ChannelRecord& channel;
    std::uint32_t address = 0;
    // The channel's row on the all-tuners page.
    int page0Row = -1;
    // The receiver's or the transmitter's name differs from the last status.
    bool namesChanged = false;
    // The converted values; meterWord -1 unless this status steps the meter bars.
    const SimpleStatusUpdate& values;
};

// A row of the status viewer's visible page took a channel: the property
// list shows that page's rows.
struct VisibleRowNotice {
    int row = -1;
    std::int32_t channelId = -1;
    std::uint32_t address = 0;
    // The row was bound already: only a list row that does not show the
    // channel yet takes it.
    bool onlyWhenUnlisted = false;
};

// A mute button flipped a channel's AF output ("MUTING", "UNMUTING").
struct AfOutputNotice {
    std::int32_t channelId = -1;
    // The button's row on the visible page; -1 when the button was not on a
    // status row, and the property list's row that shows the channel takes it.
    int row = -1;
    QString text;
};

class ChannelFeed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A channel's row was bound: its values as the row starts showing them.
    void AnnounceBound(const ChannelStatusNotice& notice) { emit channelBound(notice); }
    // A new status; a change of names is a label change too.
    void AnnounceStatus(const ChannelStatusNotice& notice);
    void AnnounceLabel(std::int32_t channelId) { emit labelChanged(channelId); }
    // A base unit's name changed; its address.
    void AnnounceBaseUnitLabel(std::uint32_t address) { emit baseUnitLabelChanged(address); }
    // The text the device list shows after a channel's label (it blinks "SLEEP").
    void AnnounceStateText(std::int32_t channelId, const QString& text) { emit stateTextChanged(channelId, text); }

    // What became of the rows of the visible page.
    void AnnounceRowBound(const VisibleRowNotice& notice) { emit visibleRowBound(notice); }
    void AnnounceRowFreed(int row) { emit visibleRowFreed(row); }
    // The operator deleted rows of `page`; `row` is the one the command was given on.
    void AnnounceRowsRemoved(int page, int row) { emit visibleRowsRemoved(page, row); }
    // A status row's or a simple-viewer panel's mute button flipped the AF output.
    void AnnounceAfOutput(const AfOutputNotice& notice) { emit afOutputToggled(notice); }
    // A row's socket told it the receiver's connection (wParam and lParam of WM_RECEIVER_CONNECTION).
    void AnnounceConnection(int state, std::uint32_t address) { emit connectionChanged(state, address); }
    // The operator asked for a row's or a panel's channel in a sub monitor of the RF chart.
    void AnnounceSubMonitor(const SubMonitorRequest& request) { emit subMonitorAsked(request); }

    // How many sub monitors the RF chart shows, which the menus that offer
    // one more ask here: where the program is wired it says how to count them.
    void CountSubMonitorsWith(std::function<int()> count) { m_subMonitors = std::move(count); }
    int SubMonitorCount() const { return m_subMonitors ? m_subMonitors() : 0; }
    bool SubMonitorsFull() const;

signals:
    void channelBound(const ChannelStatusNotice& notice);
    void statusChanged(const ChannelStatusNotice& notice);
    void labelChanged(std::int32_t channelId);
    void baseUnitLabelChanged(std::uint32_t address);
    void stateTextChanged(std::int32_t channelId, const QString& text);
    void visibleRowBound(const VisibleRowNotice& notice);
    void visibleRowFreed(int row);
    void visibleRowsRemoved(int page, int row);
    void afOutputToggled(const AfOutputNotice& notice);
    void connectionChanged(int state, std::uint32_t address);
    void subMonitorAsked(const SubMonitorRequest& request);

private:
    std::function<int()> m_subMonitors;
};
