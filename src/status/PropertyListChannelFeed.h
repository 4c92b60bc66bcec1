#pragma once
// The property list's subscription to the channel feed: of a channel on the
// visible page, only what changed in its records since its last status, or
// the whole row when the list asks for it. Channels off the visible page
// keep no copies. The list's rows follow the visible page's rows: bound,
// freed, removed and muted.
#include "platform/MessageTarget.h"
#include "status/StatusSnapshots.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>

class StatusAnalyzer;
class StatusPropertyList;
struct AfOutputNotice;
struct ChannelStatusNotice;
struct VisibleRowNotice;

class PropertyListChannelFeed {
public:
    PropertyListChannelFeed(StatusPropertyList& list, StatusAnalyzer* analyzer);

    // The list shows the channels of the status viewer's visible page, and hears of statuses only online.
    void status(const ChannelStatusNotice& notice, int visiblePage, bool online);
    // A newly bound channel compares afresh.
    void bound(std::int32_t channelId);
    // A channel's receiver or transmitter was renamed: its row shows the name.
    void renamed(std::int32_t channelId);
    // A base unit was renamed: the rows of the receivers in its slots show the name.
    void baseUnitRenamed(std::uint32_t address);

    // A row of the visible page took a channel, was freed, or rows were deleted.
    void rowBound(const VisibleRowNotice& notice);
    void rowFreed(int row);
    void rowsRemoved();
    // The row's AF output cell takes the mute button's text.
    void afOutput(const AfOutputNotice& notice);

private:
    StatusPropertyList& m_list;
    StatusAnalyzer* m_analyzer;
    // In the map's node itself: each status reads it, one pointer fewer to follow.
    struct Compared {
        StatusSnapshots snapshots;
        bool scanning = false;
    };
    std::unordered_map<std::int32_t, Compared> m_compared;
    // Sent again for every status: nothing is allocated per status.
    platform::Message m_maskMessage;
};
