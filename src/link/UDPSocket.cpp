/*
 * Finds devices of one kind by broadcasting a search frame on the local subnet and registering the
 * new ones that answer. The work runs as a chain of one-shot timer states: send, start a receive,
 * watch it, finish. The blocking receive sits on a worker thread that fills the shared buffer, its
 * length and the result flag; the owner's thread reads these only after joining it. A valid reply
 * passes the subnet check and goes to the branch for its kind, which lists the address, reports a
 * conflict or registers the device. The adapter texts must be set before a search starts.
 */
#include "link/UDPSocket.h"

#include "config/Config.h"
#include "link/CommandTable.h"
#include "link/DevicePacket.h"
#include "link/DevicePorts.h"
#include "link/LinkHost.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/Clock.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace {

// These are timer ids and states at once: onTimer() passes the id straight to runState(). Stop()
// walks from kSend to kFinish, so the values must stay contiguous with these two at the ends.
enum { kSend = 0, kReceiveAgain = 1, kWatch = 2, kFinish = 3 };

platform::MessageId receiveDoneMessage()
{
    static const platform::MessageId id = platform::registerMessage("DezSearchReceiveDone");
    return id;
}

bool parseDotted(const char (&text)[20], std::uint32_t& outNet)
{
    // The field may be full to its last character with no terminator; the extra zero byte ends the
    // text for inet_pton.
    char copy[21] = {};
    std::memcpy(copy, text, sizeof text);
    in_addr a{};
    if (inet_pton(AF_INET, copy, &a) != 1)
        return false;
    outNet = a.s_addr;
    return true;
}

// Takes the octets from the top down: 0xC0A8010A gives 192.168.1.10. The longest text is 15
// characters and a terminator, which fits the 20.
void writeDotted(char (&field)[20], std::uint32_t hostOrder)
{
    std::memset(field, 0, sizeof field);
    std::snprintf(field, sizeof field, "%u.%u.%u.%u", hostOrder >> 24, (hostOrder >> 16) & 0xFF,
                  (hostOrder >> 8) & 0xFF, hostOrder & 0xFF);
}

} // namespace

CUDPSocket::CUDPSocket(CMSocketManager& sockets, CDataManager& data, QObject* parent)
    : QObject(parent), m_sockets(sockets), m_data(data)
{
}

CUDPSocket::~CUDPSocket()
{
    // The receive thread posts to this object's handle, so it is joined here before the handle is
    // closed.
    Stop();
    closeHandle();
}

void CUDPSocket::SetAdapter(std::uint32_t addressHost, std::uint32_t maskHost)
{
    writeDotted(localAddress, addressHost);
    writeDotted(subnetMask, maskHost);
}

void CUDPSocket::Stop()
{
    // The timers go first so that no state starts another receive. The abort comes before the join
    // because the thread may still be in receive(), and the close after it, so that the socket is
    // not closed under the thread.
    for (int id = kSend; id <= kFinish; ++id)
        stopTimer(id);
    m_socket.abort();
    m_thread.join();
    m_socket.close();
}

bool CUDPSocket::adapter(std::uint32_t& localNet, std::uint32_t& maskNet) const
{
    return parseDotted(localAddress, localNet) && parseDotted(subnetMask, maskNet);
}

void CUDPSocket::StartSearch(std::uint8_t kind)
{
    // Ends a search still running first, since the lines below rewrite buffers its thread may be
    // using.
    Stop();
    m_tries = 0;
    m_done = 0;
    m_refusedForLimit = 0;
    m_request.fill(0);
    m_receiveBuffer.fill(0);
    m_kind = kind;
    const bool known = kind == kKindReceiver || kind == kKindRemoteUnit || kind == kKindBaseUnit;
    m_port = known ? udpPortOfKind(kind) : 0; // no port: the search ends with nothing sent
    const std::vector<std::uint8_t> frame = DevicePacket{kind, 0, 0, 1, cmd::Search, {0xFF}}.encode();
    std::copy(frame.begin(), frame.end(), m_request.begin());
    m_windowStart = platform::tickCount();
    setOneShotTimer(kSend, 1);
}

bool CUDPSocket::SendBroadcast()
{
    std::uint32_t localNet = 0, maskNet = 0;
    if (!m_port || !adapter(localNet, maskNet))
        return false;
    const std::uint32_t destination = localNet | ~maskNet;
    // A directed broadcast only: never the limited broadcast of every network.
    if (destination == 0xFFFFFFFFu)
        return false;
    if (!m_socket.open(true))
        return false;
    if (m_socket.sendTo(destination, m_port, {m_request.data(), kPacketOverhead + 1}) != devlink::IoStatus::Ok) {
        m_socket.close();
        return false;
    }
    return true;
}

bool CUDPSocket::startReceive()
{
    const platform::Handle self = handle();
    // Cleared before the thread starts; from then on only the thread writes it until it is joined.
    m_threadResult = false;
    return m_thread.start([this, self] {
        bool valid = false;
        if (m_socket.isOpen()) {
            m_receiveBuffer.fill(0);
            std::size_t got = 0;
            const devlink::IoStatus r =
                m_socket.receive({m_receiveBuffer.data(), std::size_t(kReceiveBytes)}, kWindowMs, got);
            m_receiveLength = got;
            if (r == devlink::IoStatus::Failed) {
                m_socket.close();
            } else if (r == devlink::IoStatus::Ok) {
                valid = IsSearchReply({m_receiveBuffer.data(), got});
            }
        }
        // The result is stored before the message goes out. The thread may still count as running
        // when the message is handled; the watch state then looks again a millisecond later.
        m_threadResult = valid;
        platform::postMessage(self, receiveDoneMessage());
        return 0;
    });
}

platform::Result CUDPSocket::onMessage(platform::Message& m)
{
    if (m.id == receiveDoneMessage()) {
        // The message only brings the watch forward. When no watch timer is pending, as after
        // Stop(), it is dropped and no state runs.
        if (stopTimer(kWatch))
            runState(kWatch);
        return 0;
    }
    return MessageTarget::onMessage(m);
}

void CUDPSocket::onTimer(int id)
{
    stopTimer(id);
    runState(id);
}

void CUDPSocket::runState(int id)
{
    switch (id) {
    case kSend:
        if (!SendBroadcast()) {
            // Nothing can come back: the search ends with nothing found.
            m_threadStarted = true;
            // With the flag set, kFinish reports the search as done instead of trying again; its
            // retries are for a thread that did not start.
            setOneShotTimer(kFinish, 1);
            return;
        }
        m_threadStarted = startReceive();
        setOneShotTimer(kWatch, 1);
        break;
    case kReceiveAgain:
        m_threadStarted = startReceive();
        setOneShotTimer(kWatch, 1);
        break;
    case kWatch: {
        if (!m_threadStarted) {
            m_socket.close();
            setOneShotTimer(kFinish, 1);
            return;
        }
        const std::uint32_t t = platform::ticksBetween(m_windowStart, platform::tickCount());
        if (t < std::uint32_t(kWindowMs) && m_thread.running()) {
            setOneShotTimer(kWatch, 1);
            return;
        }
        // The receive ended inside the window, so its reply is handled and the window starts anew:
        // one that ends at 300 ms moves the end of the search to 800 ms. A datagram that is no
        // valid reply moves it as well, since only OnSearchReply() depends on the result.
        if (t < std::uint32_t(kWindowMs)) {
            m_thread.join();
            if (m_threadResult)
                OnSearchReply({m_receiveBuffer.data(), m_receiveLength});
            m_windowStart = platform::tickCount();
            setOneShotTimer(kReceiveAgain, 1);
            return;
        }
        // The receive may still be waiting here, so it is aborted and joined before the result is
        // read and the socket closed.
        m_socket.abort();
        m_thread.join();
        // A reply that ended the thread right at the window's end still counts.
        if (m_threadResult)
            OnSearchReply({m_receiveBuffer.data(), m_receiveLength});
        m_socket.close();
        setOneShotTimer(kFinish, 1);
        break;
    }
    case kFinish:
        // The last try counts, as in the link's exchanges: with Retry 0 the
        // one pass is evaluated instead of ending the search unread.
        if (m_threadStarted) {
            m_tries = 0;
            m_done = 1;
            return;
        }
        // Reached only when the receive thread did not start. With g_retryCount 2 the frame is
        // sent at most three times.
        if (m_tries >= g_retryCount)
            return; // the dialog's own time limit ends the search
        ++m_tries;
        setOneShotTimer(kSend, 1);
        break;
    default: break;
    }
}

bool CUDPSocket::IsSameSubnet(std::uint32_t a) const
{
    std::uint32_t localNet = 0, maskNet = 0;
    if (!adapter(localNet, maskNet))
        return false;
    const std::uint32_t host = ntohl(a);
    const std::uint32_t first = host >> 24, last = host & 0xFF;
    return first >= 1 && first <= 223 && last >= 1 && last <= 254 && (a & maskNet) == (localNet & maskNet);
}

void CUDPSocket::addFound(std::vector<std::uint32_t>& list, std::uint32_t address)
{
    if (list.size() < kFoundCapacity && std::find(list.begin(), list.end(), address) == list.end())
        list.push_back(address);
}

bool CUDPSocket::IsSearchReply(std::span<const std::uint8_t> received)
{
    // The length field is checked against what arrived before the sum.
    return received.size() > 4 && received[4] == cmd::Search
           && checkFrame(received, std::size_t(kReceiveBytes)) == FrameError::None;
}

void CUDPSocket::OnSearchReply(std::span<const std::uint8_t> reply)
{
    // The device's address is taken from the first four data bytes, not from the datagram's
    // sender, so a shorter reply is ignored.
    if (reply.size() < kPacketHeaderSize + 4 || reply[4] != cmd::Search)
        return;
    std::uint32_t a = 0;
    std::memcpy(&a, &reply[kPacketHeaderSize], 4); // first octet first: network order
    if (!IsSameSubnet(a) || IsOmitAddress(a))
        return;
    LinkHost& host = m_sockets.host();
    const bool devicesConnected = host.flags().devicesConnected;
    const std::uint8_t kind = reply[0];
    const bool disconnected = !devicesConnected && host.isDisconnected(kind, a);
    // A device that just answered starts out reachable.
    auto newWindow = [&] {
        auto socket = std::make_unique<CMMSocket>(m_data, host, a);
        socket->SetLinkLost(false);
        return socket;
    };

    switch (kind) {
    case kKindReceiver:
        if (m_sockets.FindReceiverSocket(a)) {
            // A known receiver whose address also stands in a base unit's slot is a conflict;
            // otherwise it is listed again only when disconnected.
            if (m_data.Devices().IsBaseUnitSlotAddress(a))
                m_data.Queues().AddConflictAddress(a);
            else if (!devicesConnected && disconnected)
                addFound(m_foundReceivers, a);
        } else if (m_data.Devices().IsAddressInUse(a, 0, false)) {
            m_data.Queues().AddConflictAddress(a);
        } else if (m_foundReceivers.size() < kFoundCapacity) {
            // Stamps the connect time and reads each channel's default type.
            ReceiverRecord* rx =
                m_data.RegisterReceiver(a, g_nextChannelId, g_defaultTransmitterType, host.definitions());
            // The list's capacity was tested before registering, so a device that could no longer
            // be listed is not registered either.
            if (!rx) {
                ++m_refusedForLimit;
                return; // 41 registered: no more
            }
            rx->inUse = 0;
            m_sockets.AddReceiverSocket(newWindow());
            addFound(m_foundReceivers, a);
        }
        break;
    case kKindBaseUnit: {
        const bool hasWindow = m_sockets.FindZqSocket(a) != nullptr;
        if (hasWindow) {
            // A registered base unit is never registered twice.
            if (devicesConnected)
                return;
            if (disconnected) {
                addFound(m_foundBaseUnits, a);
                return;
            }
            if (const BaseUnitRecord* b = m_data.Devices().FindBaseUnit(a)) {
                // A unit that is not itself disconnected is still listed when one of its three
                // slots is free or holds a disconnected receiver. One such slot is enough, hence
                // the break.
                for (int i = 0; i < 3; ++i) {
                    if (!b->slotUsed[i] || host.isDisconnected(kKindReceiver, b->slotAddresses[i])) {
                        addFound(m_foundBaseUnits, a);
                        break;
                    }
                }
            }
        } else if (m_data.Devices().IsAddressInUse(a, 0, false)) {
            m_data.Queues().AddConflictAddress(a);
        } else if (m_foundBaseUnits.size() < kFoundCapacity) {
            if (!m_data.Devices().RegisterBaseUnit(a)) {
                ++m_refusedForLimit;
                return; // 14 registered
            }
            m_sockets.AddZqSocket(newWindow());
            addFound(m_foundBaseUnits, a);
        }
        break;
    }
    case kKindRemoteUnit:
        if (m_data.Devices().FindRemoteUnit(a)) {
            if (!devicesConnected && disconnected)
                addFound(m_foundRemoteUnits, a);
        } else if (m_data.Devices().IsAddressInUse(a, 0, false)) {
            m_data.Queues().AddConflictAddress(a);
        } else if (m_foundRemoteUnits.size() < kFoundCapacity) {
            if (!m_data.Devices().RegisterRemoteUnit(a)) {
                ++m_refusedForLimit;
                return; // 9 registered
            }
            m_sockets.AddZavSocket(newWindow());
            addFound(m_foundRemoteUnits, a);
        }
        break;
    default: break;
    }
}
