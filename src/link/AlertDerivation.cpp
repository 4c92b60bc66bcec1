/*
 * Turns raw device status into alert bits and sends an event for each bit that changed. Each
 * derivation rebuilds the set in LinkState, compares it with previousAlerts and then stores it
 * there for the next call. The communication-lost bit does not come from the status bytes:
 * ReportConnectionAlert sets or clears it and then runs the same derivation. Remote units have no
 * bit set here, so their events go straight to the host.
 */
#include "link/AlertDerivation.h"

#include "link/DevicePacket.h"
#include "model/DataManager.h"

#include <cstring>

namespace {

bool bit(std::uint32_t v, int i) { return (v >> i) & 1u; }

// Raises the bit, or ends it with the bit still set in the previous set so
// that the derivation reports its end.
void setCommLost(LinkState& s, std::uint32_t bit, bool lost)
{
    if (lost) {
        s.alerts |= bit;
    } else {
        s.previousAlerts |= bit;
        s.alerts &= ~bit;
    }
}

// The array reference fixes the name at 16 bytes at compile time, which the copy relies on.
AlertEvent makeEvent(const char (&name)[16], std::uint32_t address, std::int32_t channelId, std::uint8_t channel, int code)
{
    AlertEvent e;
    std::memcpy(e.deviceName, name, 16);
    e.address = address;
    e.channelId = channelId;
    e.channel = channel;
    e.eventCode = code;
    return e;
}

} // namespace

void DeriveReceiverAlerts(LinkState& state, const ReceiverRecord& rx, const ChannelRecord& ch1,
                          const ChannelRecord& ch2, LinkHost& host)
{
    const std::uint8_t hw = rx.receiverBlock.hardwareAlerts;
    // Only the link's bit survives from the old set; the others are rebuilt, so a condition
    // missing from the status ends by itself.
    std::uint32_t now = state.alerts & kAlertCommLost;
    if (rx.receiverBlock.wordSyncStatus & 1)
        now |= 1u << 0;
    for (int i = 0; i < 6; ++i) // bits 2..7 <- hardware bits 6..1
        if (bit(hw, 6 - i))
            now |= 1u << (2 + i);
    // Both headphone outputs overloaded: raised with both bits, and ended as
    // soon as either drops, so its end is reported too.
    if (bit(hw, 4) && bit(hw, 3))
        now |= 1u << 8;
    const ChannelRecord* channels[2] = {&ch1, &ch2};
    for (int c = 0; c < 2; ++c) {
        // Channel 1 fills bits 9 to 16 and channel 2 bits 17 to 24. In each group the status bits
        // come in reverse order, so alert bit 6 lands on the base, and the PLL bit takes the last
        // place.
        const int base = 9 + 8 * c;
        const std::uint8_t alerts = channels[c]->channelStatus.channelAlerts;
        for (int i = 0; i < 7; ++i) // bits 6..0
            if (bit(alerts, 6 - i))
                now |= 1u << (base + i);
        if (channels[c]->channelStatus.pllStatus & 0x80)
            now |= 1u << (base + 7);
    }
    state.alerts = now;

    // While settings load, changes are still stored as previous, so they are not reported later
    // either.
    const bool report = !host.flags().loadingSettings;
    for (int b = 0; b < kReceiverAlertBits; ++b) {
        if (bit(now, b) == bit(state.previousAlerts, b))
            continue;
        std::uint8_t channel = 0;
        std::int32_t id = 0;
        int code = b;
        if (b >= 17) {
            channel = 2;
            id = ch2.id;
            // Both channels share the codes 9 to 16 and are told apart by the channel number: bit
            // 20 becomes code 12 on channel 2, and its end is 12 + 17 = 29.
            code = b - 8;
        } else if (b >= 9) {
            channel = 1;
            id = ch1.id;
        }
        if (!bit(now, b))
            code += kAlertEndOffset;
        if (report)
            host.alertEvent(kKindReceiver, makeEvent(rx.receiverBlock.name, rx.address, id, channel, code));
    }
    state.previousAlerts = now;
}

void DeriveBaseUnitAlerts(LinkState& state, const BaseUnitRecord& zq, LinkHost& host)
{
    const std::uint8_t hw = zq.baseUnitBlock.hardwareAlerts;
    std::uint32_t now = state.alerts & kZqAlertCommLost;
    if (bit(hw, 1))
        now |= 1u << 1;
    if (bit(hw, 2))
        now |= 1u << 2;
    // Hardware bit 0 moves to bit 3 because bit 0 of the set belongs to the link.
    if (bit(hw, 0))
        now |= 1u << 3;
    state.alerts = now;
    const bool report = !host.flags().loadingSettings;
    for (int b = 0; b < 4; ++b) {
        if (bit(now, b) == bit(state.previousAlerts, b))
            continue;
        // Codes 0 to 3 report a start and 4 to 7 the matching end, so bit 2 ends as code 6.
        const int code = bit(now, b) ? b : b + kZqAlertEndOffset;
        if (report)
            host.alertEvent(kKindBaseUnit, makeEvent(zq.baseUnitBlock.name, zq.address, 0, 0, code));
    }
    state.previousAlerts = now;
}

void ReportZavEvent(const RemoteUnitRecord& u, int code, LinkHost& host)
{
    host.alertEvent(kKindRemoteUnit, makeEvent(u.name, u.address, 0, 0, code));
}

void ReportConnectionAlert(LinkState& state, std::uint8_t kind, bool lost, CDataManager& data, LinkHost& host)
{
    switch (kind) {
    case kKindBaseUnit:
        if (const BaseUnitRecord* b = data.Devices().FindBaseUnit(state.address)) {
            setCommLost(state, kZqAlertCommLost, lost);
            DeriveBaseUnitAlerts(state, *b, host);
        }
        return;
    case kKindRemoteUnit:
        // No earlier state is compared here, so each call for a known unit sends an event, even a
        // repeated one.
        if (const RemoteUnitRecord* r = data.Devices().FindRemoteUnit(state.address))
            ReportZavEvent(*r, lost ? kZavEventLost : kZavEventBack, host);
        return;
    default:
        // Every other kind is handled as a receiver. Without a record the alert state stays
        // untouched.
        if (const ReceiverRecord* r = data.Devices().FindReceiver(state.address)) {
            const ChannelRecord* ch1 = data.Devices().FindChannel(r->channelIds[0]);
            const ChannelRecord* ch2 = data.Devices().FindChannel(r->channelIds[1]);
            setCommLost(state, kAlertCommLost, lost);
            // Stands in for a channel that is not found, since the derivation takes references and
            // cannot accept null.
            static const ChannelRecord none;
            DeriveReceiverAlerts(state, *r, ch1 ? *ch1 : none, ch2 ? *ch2 : none, host);
        }
        return;
    }
}
