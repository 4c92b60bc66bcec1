#pragma once
// Writes an accepted reply into the device records, updates the link's
// check flags and announces changes (labels, presence, group/channel,
// transmitter types, spectrum data, alerts) to the link host.
#include "link/DevicePacket.h"
#include "link/LinkHost.h"
#include "link/LinkState.h"
#include "model/DataManager.h"

#include <array>
#include <span>

enum class ReplyOutcome {
    Parsed,    // written into the records (or nothing to write for the command)
    Ignored,   // refusal, set reply, unknown kind or missing records: nothing changed
    Rejected,  // a check of the payload failed: the link's internal result 6
    Malformed, // not a valid frame: nothing changed
    OtherRequest, // names another device kind, channel or command than the request: nothing changed
};

// Transmitter information as a transmitter reports it (command 50).
struct TransmitterInfo {
    std::vector<std::uint16_t> rfPower;
    std::uint8_t inputLevel = 0, attStep = 0, attMax = 0, attMin = 0;
    std::vector<std::uint8_t> lcf;
    std::uint8_t phantom = 0; // as sent; compared as 2 for 2 or 3, else 0
};
// Whether a type block describes the transmitter; never changes the block.
bool TransmitterInfoMatches(const TransmitterInfo& info, const TransmitterTypeBlock& block);
void StoreTransmitterInfo(const TransmitterInfo& info, TransmitterTypeBlock& block);

class ReplyParser {
public:
    ReplyParser(CDataManager& data, LinkState& state, LinkHost& host)
        : m_data(data), m_state(state), m_host(host) {}

    // `request` is the request the reply answers.
    ReplyOutcome parse(const DeviceRequest& request, const DevicePacket& reply);
    // Checks the frame first; never reads past `frame`.
    ReplyOutcome parseFrame(const DeviceRequest& request, std::span<const std::uint8_t> frame);

private:
    using Buffer = std::array<std::uint8_t, kPacketBufferSize>;

    ReplyOutcome parseReceiver(const DeviceRequest& request, const DevicePacket& reply, const Buffer& p, std::size_t n);
    ReplyOutcome parseBaseUnit(const DevicePacket& reply, const Buffer& p, std::size_t n);
    ReplyOutcome parseRemoteUnit(const DevicePacket& reply, const Buffer& p);
    void connectCheck(const DeviceRequest& request, const DevicePacket& reply, const Buffer& p);
    void versionCheck(const ReceiverRecord& rx, const Buffer& p);
    void receiverStatus(ReceiverRecord& rx, ChannelRecord* channels[2], const Buffer& p);
    void slotUpdate(BaseUnitRecord& zq, const Buffer& p, std::size_t n);
    bool customListHeader(const Buffer& p, std::size_t n);
    void scanResult(const DevicePacket& reply, const Buffer& p, std::size_t n);
    void pairingList(int index, const Buffer& p);
    void pairingResult(int index, const Buffer& p);
    void transmitterInformation(ReceiverRecord& rx, ChannelRecord& ch, int index, const Buffer& p, std::size_t received);

    CDataManager& m_data;
    LinkState& m_state;
    LinkHost& m_host;
};
