#pragma once
// What a status row is bound to: the receiver's address and the channel's id,
// and how the row stands with them (selected, disconnected, active). Records
// are looked up at use, never kept.
#include "platform/MessageTarget.h"

#include <cstdint>

class CDataManager;
struct ChannelRecord;
struct ReceiverRecord;
struct StatusContext;

class StatusRowBinding {
public:
    explicit StatusRowBinding(const StatusContext& context) : m_context(context) {}

    std::uint32_t address() const { return m_address; }
    std::int32_t channelId() const { return m_channelId; }
    // A bound row is what other code knew by the window text "Active".
    bool isBound() const { return m_bound; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isDisconnected() const { return m_disconnected; }
    void setDisconnected(bool disconnected) { m_disconnected = disconnected; }
    // The receiver's socket took the custom settings.
    bool isActive() const { return m_active; }
    void setActive() { m_active = true; }

    // Binds the channel and reads how its receiver stands.
    void bind(std::uint32_t address, std::int32_t channelId);
    // A free row again: not bound, selected or disconnected. The ids go
    // with clearChannel() and clearAddress(), once nothing needs them.
    void release() { m_bound = m_selected = m_disconnected = false; }
    void clearChannel() { m_channelId = -1; }
    void clearAddress() { m_address = 0; }

    CDataManager& data() const;
    bool online() const;
    // The bound channel's record; null when gone.
    ChannelRecord* channel() const;
    // Follows an address change of the receiver; null when it is gone.
    ReceiverRecord* receiver();
    platform::Handle socketWindow() const;
    // Takes the active state from the receiver's socket, when there is one.
    void readActive();
    // The AF meter shows live values.
    bool afLive(const ReceiverRecord& rx) const;
    // The row shows its live columns: online, connected, the channel there.
    bool showsLive(const ReceiverRecord& rx) const;

private:
    // The bound channel's records as last looked up, while the device lists
    // have neither gained nor lost one since: a status and a paint of the row
    // each looked them up in lists of 82 channels and 41 receivers.
    struct Found {
        const void* lists = nullptr;
        std::uint64_t generation = 0;
        std::int32_t channelId = -1;
        ChannelRecord* channel = nullptr;
        ReceiverRecord* receiver = nullptr; // the channel's, null when none has it
        bool receiverLooked = false;
    };
    // m_found for the lists as they are now.
    Found& found() const;

    const StatusContext& m_context;
    std::uint32_t m_address = 0;
    std::int32_t m_channelId = -1;
    bool m_bound = false;
    bool m_selected = false;
    bool m_disconnected = false;
    bool m_active = false;
    mutable Found m_found;
};
