#pragma once
// What a simple-viewer panel shows: a receiver's channel by id, with the
// update and level histories the grid keeps for the channel's row. The
// records are looked up each time they are asked for, so a channel that has
// gone shows nothing rather than freed memory.
#include "status/SimplePanelGeometry.h"
#include "status/SimplePanelView.h"
#include "status/StatusPartners.h"
#include "status/StatusRecords.h"

#include <array>
#include <cstdint>

class CDataManager;
struct ChannelRecord;
struct ReceiverRecord;

class SimplePanelBinding {
public:
    explicit SimplePanelBinding(const StatusContext& context) : m_context(context) {}

    const StatusContext& context() const { return m_context; }
    void bind(std::uint32_t address, std::int32_t channelId, const SimpleStatusUpdate* update,
              const SimpleHistories* histories);
    void unbind();
    bool isBound() const { return m_bound; }
    std::int32_t channelId() const { return m_channelId; }
    std::uint32_t address() const { return m_address; }
    // False when the connection state was already this one.
    bool setDisconnected(int disconnected);

    ChannelRecord* channel() const;
    ReceiverRecord* receiver() const;
    bool online() const;
    // The live parts are drawn: online, no switch running, channel connected and present.
    bool isLive() const;
    // The state display's action now (AfIndicationAction, 0 none).
    int stateAction() const;
    // The channel's row on the "All tuners" page, -1 none.
    int allTunersRow() const;
    // A key of everything the blink phases change on screen.
    int phaseKey(const SimplePanelGeometry& g, bool batteryPhase, bool sleepPhase) const;
    SimplePanelView view(const SimplePanelGeometry& g, bool batteryPhase, bool sleepPhase) const;
    // Announces the channel's new AF output on the feed.
    void announceAfOutput(const QString& afOutput) const;

private:
    CDataManager* data() const;

    StatusContext m_context;
    bool m_bound = false;
    std::uint32_t m_address = 0;
    std::int32_t m_channelId = -1;
    const SimpleStatusUpdate* m_update = nullptr;
    const SimpleHistories* m_histories = nullptr;
    int m_disconnected = 1;
    // The transmitter's name as last converted: a view is made 10 times a
    // second, the name changes seldom.
    struct DeviceLabel {
        std::array<char, 16> field{};
        QString text;
    };
    mutable DeviceLabel m_deviceLabel;
};
