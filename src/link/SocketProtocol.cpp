/*
 * Supplies the default hooks between a socket's raw bytes and the device records: one builds a
 * request's bytes, one parses a reply frame, and one turns a lost or restored connection into
 * alerts. The constructor installs all three in an object shared by the whole process. Builder and
 * parser are made afresh for each call, so whatever must last from one exchange to the next lives
 * in the socket's own state, which both receive.
 */
#include "link/SocketProtocol.h"

#include "link/AlertDerivation.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/PacketBuilder.h"
#include "link/ReplyParser.h"
#include "model/DataManager.h"

SocketProtocol::SocketProtocol()
    : buildPacket(defaultBuildPacket), parseReply(defaultParseReply), reportConnectionAlert(defaultReportConnectionAlert)
{
}

SocketProtocol& socketProtocol()
{
    // Built on the first call. Callers get a reference, so a hook replaced through it applies to
    // every socket from then on.
    static SocketProtocol protocol;
    return protocol;
}

void defaultBuildPacket(CMMSocket& socket, const PendingRequest& p, std::vector<std::uint8_t>& frame)
{
    PacketBuilder builder(socket.dataManager(), socket.state, socket.services());
    frame = builder.build(p.request).body();
}

int defaultParseReply(CMMSocket& socket, std::span<const std::uint8_t> reply)
{
    ReplyParser parser(socket.dataManager(), socket.state, socket.services());
    // Ignored, Malformed and OtherRequest also come back as kLinkDone, so the caller cannot tell
    // them from Parsed.
    return parser.parseFrame(socket.exchangeRequest(), reply) == ReplyOutcome::Rejected ? kLinkPayloadRejected
                                                                                                : kLinkDone;
}

namespace {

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

} // namespace

// The communication alert: a receiver's bit 1 and a base unit's bit 0 go
// through the alert derivation (codes 1/18 and 0/4); a remote unit reports
// events 1 and 18.
void defaultReportConnectionAlert(CMMSocket& socket, bool lost)
{
    CDataManager& dm = socket.dataManager();
    LinkState& s = socket.state;
    switch (socket.kind) {
    case kKindBaseUnit: {
        const BaseUnitRecord* b = dm.FindBaseUnit(socket.address);
        if (!b)
            return;
        setCommLost(s, kZqAlertCommLost, lost);
        DeriveBaseUnitAlerts(s, *b, socket.services());
        break;
    }
    case kKindRemoteUnit:
        // No link state is passed on here, so nothing in this branch filters out a repeated call.
        if (const RemoteUnitRecord* r = dm.FindRemoteUnit(socket.address))
            ReportZavEvent(*r, lost ? kZavEventLost : kZavEventBack, socket.services());
        break;
    default: {
        const ReceiverRecord* r = dm.FindReceiver(socket.address);
        // Leaving before setCommLost keeps the alert bits unchanged for an address without a
        // record.
        if (!r)
            return;
        const ChannelRecord* ch1 = dm.FindChannel(r->channelIds[0]);
        const ChannelRecord* ch2 = dm.FindChannel(r->channelIds[1]);
        setCommLost(s, kAlertCommLost, lost);
        // The derivation takes references, so a channel that was not found is passed as this
        // default-constructed record.
        static const ChannelRecord none;
        DeriveReceiverAlerts(s, *r, ch1 ? *ch1 : none, ch2 ? *ch2 : none, socket.services());
        break;
    }
    }
}
