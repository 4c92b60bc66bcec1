/*
 * Gives the protocol code of one socket its access to the rest of the program. Mode flags are
 * gathered from the link environment, some announcements go out as window messages, and the other
 * calls are forwarded to the environment's programServices. That pointer may be null, and each
 * forwarding method then does nothing, returns a fixed default or takes another route.
 */
#include "link/SocketServices.h"

#include "config/Config.h"
#include "link/LinkEnvironment.h"
#include "link/MMSocket.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"

#include <cstring>

namespace {
// Callers read the pointer once for the null test and again for the call, so programServices must
// not be cleared between the two.
LinkServices* program() { return linkEnvironment().programServices; }
} // namespace

// Returns a snapshot: later changes of mode show up only in the next call. The location comes from
// the data manager's host, not from the environment.
LinkFlags SocketServices::flags() const
{
    const LinkEnvironment& env = linkEnvironment();
    LinkFlags f;
    f.online = env.online();
    f.loadingSettings = env.loadingSettings();
    f.devicesConnected = env.devicesConnected();
    f.deviceProcessRunning = env.deviceProcessRunning();
    f.onlineProcRunning = env.onlineProcRunning();
    f.customPlanActive = env.customPlanActive();
    f.location = m_socket.dataManager().host().location();
    // The size is that of the destination, so g_minFirmwareVersion must be at least as large and
    // laid out the same way.
    std::memcpy(f.minFirmwareVersion, g_minFirmwareVersion, sizeof f.minFirmwareVersion);
    return f;
}

// The qualified LinkServices::now() runs the base version directly; an unqualified call would come
// back here and recurse.
SystemTime SocketServices::now() const { return program() ? program()->now() : LinkServices::now(); }

void SocketServices::setDeviceLabel(std::uint32_t address, const char (&name)[16])
{
    if (program())
        program()->setDeviceLabel(address, name);
}

void SocketServices::setRemoteUnitLabel(std::uint32_t address, const char (&name)[16])
{
    if (program())
        program()->setRemoteUnitLabel(address, name);
}

void SocketServices::channelConnection(std::int32_t channelId, bool present)
{
    // The two routes exclude each other. The message value is inverted: present = true sends 0,
    // present = false sends 1.
    if (program())
        program()->channelConnection(channelId, present);
    else
        platform::sendMessage(linkEnvironment().deviceList(), linkmsg::WM_CHANNEL_CONNECTION, present ? 0 : 1,
                              channelId);
}

void SocketServices::groupChannelChanged(std::uint32_t address, std::int32_t channelId)
{
    if (program())
        program()->groupChannelChanged(address, channelId);
}

bool SocketServices::channelOnVisiblePage(std::int32_t channelId) const
{
    return program() && program()->channelOnVisiblePage(channelId);
}

void SocketServices::transmitterTypeChangedToPropertyWindow(int channel)
{
    // The handle is tested on each call because the window may be closed while the socket still
    // holds it.
    if (platform::isWindow(m_socket.propertyWindow))
        platform::sendMessage(m_socket.propertyWindow, linkmsg::WM_TRANSMITTER_TYPE_CHANGED, platform::WParam(channel), 0);
}

void SocketServices::transmitterTypeChangedToPropertyList(std::int32_t channelId, std::uint32_t address)
{
    platform::sendMessage(linkEnvironment().propertyList(), linkmsg::WM_TRANSMITTER_TYPE_CHANGED,
                          platform::WParam(channelId), platform::LParam(address));
}

bool SocketServices::isScanParameterVisible() const { return program() && program()->isScanParameterVisible(); }

void SocketServices::deviceListChanged()
{
    if (program())
        program()->deviceListChanged();
}

void SocketServices::spectrumData(std::span<const std::uint8_t> packet, std::uint32_t address)
{
    if (program())
        program()->spectrumData(packet, address);
}

void SocketServices::alertEvent(std::uint8_t kind, const AlertEvent& event)
{
    const LinkEnvironment& env = linkEnvironment();
    // The payload is made inside the loop, so each window receives its own. Program services are
    // told in addition to the windows, not instead of them.
    for (platform::Handle to : {env.messageLog(), env.alertViewer()})
        if (to != platform::kNoHandle)
            platform::sendMessage(to, platform::Message(linkmsg::WM_ALERT_EVENT, kind, 0,
                                                        platform::makePayload<AlertEvent>(event)));
    if (program())
        program()->alertEvent(kind, event);
}

// Without program services every code is accepted, unlike the visibility queries above, which then
// answer false.
bool SocketServices::hasRegion(std::uint8_t code) const { return !program() || program()->hasRegion(code); }

bool SocketServices::isKnownDestinationCode(std::uint8_t code) const
{
    return !program() || program()->isKnownDestinationCode(code);
}

bool SocketServices::receiverSocketExists(std::uint32_t address) const
{
    // The socket's own address is answered first, so it counts as existing even without program
    // services.
    return address == m_socket.address || (program() && program()->receiverSocketExists(address));
}

int SocketServices::checkDeviceCustomPlan(std::span<const std::uint8_t> payload, std::uint8_t destination)
{
    // Without program services the payload is not looked at and the result is 1.
    return program() ? program()->checkDeviceCustomPlan(payload, destination) : 1;
}

bool SocketServices::readTransmitterType(const TransmitterTypeRecord& type, TransmitterTypeBlock& out)
{
    // A false result for want of program services leaves `out` untouched.
    return program() && program()->readTransmitterType(type, out);
}

std::span<PairingEntry> SocketServices::pairingEntries()
{
    // The empty span lets a caller's loop run zero times without a separate test.
    return program() ? program()->pairingEntries() : std::span<PairingEntry>{};
}

// Callers must test for null before writing a result.
ChannelScanResult* SocketServices::channelScanResult() { return program() ? program()->channelScanResult() : nullptr; }
