#include "link/SocketProtocol.h"

#include "link/DevicePacket.h"
#include "link/LinkEnvironment.h"
#include "link/MMSocket.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"

#include <cstring>

SocketProtocol::SocketProtocol()
    : buildPacket(defaultBuildPacket),
      parseReply([](CMMSocket&, std::span<const std::uint8_t>) { return 0; }),
      reportConnectionAlert(defaultReportConnectionAlert)
{
}

SocketProtocol& socketProtocol()
{
    static SocketProtocol protocol;
    return protocol;
}

void defaultBuildPacket(CMMSocket&, const PendingRequest& p, std::vector<std::uint8_t>& frame)
{
    const DeviceRequest& r = p.request;
    frame = {r.kind, 0, r.channel, r.isSet, r.command, 0, 1, r.value};
}

namespace {

void sendAlert(std::uint8_t kind, const char* name, std::uint32_t address, std::int32_t code)
{
    const LinkEnvironment& env = linkEnvironment();
    AlertEvent event;
    if (name)
        std::memcpy(event.deviceName, name, sizeof event.deviceName);
    event.address = address;
    event.eventCode = code;
    for (platform::Handle to : {env.messageLog(), env.alertViewer()})
        if (to != platform::kNoHandle)
            platform::sendMessage(to, platform::Message(linkmsg::WM_ALERT_EVENT, kind, 0,
                                                        platform::makePayload<AlertEvent>(event)));
}

} // namespace

// The communication alert alone: a receiver's bit 1 (codes 1 and 18), a base
// unit's bit 0 (codes 0 and 4), a remote unit's events 1 and 18. Receivers
// and base units report nothing while settings load.
void defaultReportConnectionAlert(CMMSocket& socket, bool lost)
{
    CDataManager& dm = socket.dataManager();
    const bool quiet = linkEnvironment().loadingSettings();
    switch (socket.kind) {
    case kKindBaseUnit: {
        const bool was = socket.zqAlertsCurrent[0] != 0;
        socket.zqAlertsPrevious[0] = lost ? std::uint8_t(was) : 1;
        socket.zqAlertsCurrent[0] = lost ? 1 : 0;
        const BaseUnitRecord* b = dm.FindBaseUnit(socket.address);
        if (!quiet && (lost ? !was : true))
            sendAlert(kKindBaseUnit, b ? b->baseUnitBlock.name : nullptr, socket.address, lost ? 0 : 4);
        break;
    }
    case kKindRemoteUnit: {
        const RemoteUnitRecord* r = dm.FindRemoteUnit(socket.address);
        sendAlert(kKindRemoteUnit, r ? r->name : nullptr, socket.address, lost ? 1 : 18);
        break;
    }
    default: {
        const bool was = socket.receiverAlertsCurrent[1] != 0;
        socket.receiverAlertsPrevious[1] = lost ? std::uint8_t(was) : 1;
        socket.receiverAlertsCurrent[1] = lost ? 1 : 0;
        const ReceiverRecord* r = dm.FindReceiver(socket.address);
        if (!quiet && (lost ? !was : true))
            sendAlert(kKindReceiver, r ? r->receiverBlock.name : nullptr, socket.address, lost ? 1 : 18);
        break;
    }
    }
}
