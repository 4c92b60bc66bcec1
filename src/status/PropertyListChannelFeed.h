#pragma once
// The property list's subscription to the channel feed: of a channel on the
// visible page, only what changed in its records since its last status, or
// the whole row when the list asks for it. Channels off the visible page
// keep no copies.
#include "platform/MessageTarget.h"
#include "status/StatusSnapshots.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class StatusAnalyzer;
class StatusPropertyList;
struct ChannelStatusNotice;

class PropertyListChannelFeed {
public:
    PropertyListChannelFeed(StatusPropertyList& list, StatusAnalyzer* analyzer);

    // The list shows the channels of the status viewer's visible page, and hears of statuses only online.
    void status(const ChannelStatusNotice& notice, int visiblePage, bool online);
    // A newly bound channel compares afresh.
    void bound(std::int32_t channelId);

private:
    StatusPropertyList& m_list;
    StatusAnalyzer* m_analyzer;
    struct Compared {
        std::unique_ptr<StatusSnapshots> snapshots;
        bool scanning = false;
    };
    std::unordered_map<std::int32_t, Compared> m_compared;
    // Sent again for every status: nothing is allocated per status.
    platform::Message m_maskMessage;
};
