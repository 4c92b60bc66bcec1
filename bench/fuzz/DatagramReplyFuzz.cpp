// libFuzzer target over the datagram replies: a search reply as received
// (checked, then registering the device it names), and the connect and
// pre-connect replies (checked, then parsed into the receiver's records).
// Input: byte 0 bits 0-1 the reply (0-1 search, 2 connect, 3 pre-connect),
// bit 2 "devices connected", bit 3 devices already registered, bit 4 the
// receiver's model; the rest is the datagram.
#include "FuzzSupport.h"

#include "link/CommandTable.h"
#include "link/DatagramExchange.h"
#include "../QuietLinkHost.h"
#include "link/LinkState.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/ReplyParser.h"
#include "link/UDPSocket.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace {

class Host : public QuietLinkHost {
public:
    LinkFlags f;
    LinkFlags flags() const override { return f; }
    SystemTime now() const override { return {}; }
    // Every second receiver reads as disconnected by the operator.
    bool isDisconnected(std::uint8_t, std::uint32_t address) const override { return ntohl(address) & 1; }
};

std::uint32_t net(std::uint8_t last) { return htonl(0x7F000000u | last); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    std::span<const std::uint8_t> datagram(data + 1, size - 1);

    Host host;
    host.f.online = true;
    host.f.devicesConnected = mode & 0x04;
    CDataManager dm;
    CMSocketManager sockets(host);
    g_nextChannelId = 0;
    if (mode & 0x08) {
        for (std::uint8_t last : {2, 3}) {
            ReceiverRecord* rx = dm.RegisterReceiver(net(last), g_nextChannelId);
            rx->modelCode = (mode & 0x10) ? kModelDezM08CK : kModelDezM08C;
            sockets.AddReceiverSocket(std::make_unique<CMMSocket>(dm, host, net(last)));
        }
        dm.Devices().RegisterBaseUnit(net(9));
        sockets.AddZqSocket(std::make_unique<CMMSocket>(dm, host, net(9)));
        dm.Devices().RegisterRemoteUnit(net(11));
    }

    if ((mode & 3) < 2) {
        // What the search's receive buffer holds.
        datagram = datagram.first(std::min<std::size_t>(datagram.size(), CUDPSocket::kReceiveBytes));
        if (!CUDPSocket::IsSearchReply(datagram))
            return 0;
        CUDPSocket search(sockets, dm);
        search.SetAdapter(0x7F000001, 0xFF000000);
        search.OnSearchReply(datagram);
        return 0;
    }

    const bool connect = (mode & 3) == 2;
    datagram = datagram.first(std::min<std::size_t>(datagram.size(), connect ? 13 : 10));
    if (!devlink::DatagramExchange::isAccepted(datagram))
        return 0;
    const std::uint32_t address = net(2);
    ReceiverRecord* rx = dm.Devices().FindReceiver(address);
    if (!rx) {
        rx = dm.RegisterReceiver(address, g_nextChannelId);
        rx->modelCode = (mode & 0x10) ? kModelDezM08CK : kModelDezM08C;
    }
    LinkState state;
    state.address = address;
    DeviceRequest r;
    InitDeviceRequest(r, 500);
    r.address = address;
    r.isSet = connect ? 1 : 0;
    r.command = connect ? cmd::Connect : cmd::PreConnect;
    ReplyParser(dm, state, host).parseFrame(r, datagram);
    return 0;
}
