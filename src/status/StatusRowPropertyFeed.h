#pragma once
// What a status row tells the property list of a status: only what changed
// in the channel's records since the last status, or the whole row when the
// list asks for it. Only rows shown on a page compare; the others keep no
// copies.
#include "platform/MessageTarget.h"
#include "status/StatusSnapshots.h"

#include <cstdint>
#include <memory>

struct ChannelRecord;
struct ReceiverRecord;
struct StatusContext;

class StatusRowPropertyFeed {
public:
    explicit StatusRowPropertyFeed(const StatusContext& context);

    // `listRow` is the channel's row in the list, `address` its receiver's.
    void notify(const ReceiverRecord& rx, const ChannelRecord& ch, int listRow, std::uint32_t address);
    // A new binding compares afresh.
    void clear();

private:
    const StatusContext& m_context;
    std::unique_ptr<StatusSnapshots> m_snapshots;
    bool m_scanning = false;
    // Sent again for every status: nothing is allocated per status.
    platform::Message m_maskMessage;
};
