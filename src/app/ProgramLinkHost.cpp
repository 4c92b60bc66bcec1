/*
 * Connects the device link to the rest of the program: it answers the link's questions from
 * globals, the data manager and the main frame, and passes its events on as numbered messages or
 * direct calls. Pane handles come from the m_pane callback, looked up again for each event, so no
 * handle is kept here. The frame, the definitions and the spectrum sink are optional. Without a
 * frame, the questions that need it answer false and the label changes are dropped, while events
 * that go through m_pane are still sent.
 */
#include "app/ProgramLinkHost.h"

#include "spectrum/SpectrumScanSequence.h"

#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "app/ShellGlobals.h"
#include "config/Config.h"
#include "devconfig/PairingTable.h"
#include "devices/ProcedureFlags.h"
#include "link/DevicePacket.h"
#include "link/SocketMessages.h"
#include "model/ChannelPlanDatabase.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "platform/AnsiText.h"
#include "status/QKBBaseForm.h"
#include "status/StatusViewForm.h"

#include <cstring>

using platform::LParam;
using platform::WParam;

ProgramLinkHost::ProgramLinkHost(CDataManager& data, std::function<platform::Handle(int paneId)> pane)
    : m_data(data), m_pane(std::move(pane))
{
}

// Copies the shell's globals into one value, with the int flags turned into bools. The result is a
// snapshot: a global that changes later does not show in a LinkFlags already handed out, so ask
// again for the current state.
LinkFlags ProgramLinkHost::flags() const
{
    LinkFlags f;
    f.online = g_online != 0;
    f.loadingSettings = g_loadingSettings != 0;
    f.devicesConnected = g_devicesConnected != 0;
    f.deviceProcessRunning = g_deviceProcessRunning != 0;
    f.reconnectRunning = g_reconnectRunning != 0;
    f.versionInfoRunning = g_versionInfoRunning != 0;
    f.onlineProcRunning = g_onlineProcRunning != 0;
    f.customPlanActive = g_customPlanActive != 0;
    f.spectrumScanRunning = SpectrumScanSequence::RunningCount() > 0;
    f.location = g_location;
    std::memcpy(f.minFirmwareVersion, g_minFirmwareVersion, sizeof f.minFirmwareVersion);
    return f;
}

void ProgramLinkHost::deviceConnection(std::uint8_t kind, std::uint32_t address, bool lost)
{
    // Any kind other than base or remote unit counts as a receiver; isDisconnected sorts kinds the
    // same way, and the two must stay in step.
    const platform::MessageId id = kind == kKindBaseUnit     ? linkmsg::WM_ZQ_CONNECTION
                                   : kind == kKindRemoteUnit ? linkmsg::WM_ZAV_CONNECTION
                                                             : linkmsg::WM_RECEIVER_CONNECTION;
    platform::sendMessage(m_pane(pane::DeviceList), id, lost ? 1 : 0, LParam(address));
}

bool ProgramLinkHost::isDisconnected(std::uint8_t kind, std::uint32_t address) const
{
    // With no frame to ask, a device counts as not disconnected.
    if (!m_frame)
        return false;
    switch (kind) {
    case kKindBaseUnit: return m_frame->devices().IsZqDisconnected(address);
    case kKindRemoteUnit: return m_frame->devices().IsZavDisconnected(address);
    default: return m_frame->devices().IsReceiverDisconnected(address);
    }
}

bool ProgramLinkHost::isScanParameterVisible() const
{
    return m_frame && m_frame->paneServices().IsScanParameterVisible();
}

void ProgramLinkHost::channelConnection(std::int32_t channelId, bool present)
{
    // The flag is the reverse of the argument: 1 means the channel is gone, matching
    // deviceConnection, where 1 means lost.
    platform::sendMessage(m_pane(pane::DeviceList), linkmsg::WM_CHANNEL_CONNECTION, present ? 0 : 1, channelId);
}

void ProgramLinkHost::setDeviceLabel(std::uint32_t address, const char (&name)[16])
{
    // The name is a fixed 16-byte field, so it is converted as a field and trimmed of padding
    // before it becomes a label.
    if (m_frame)
        m_frame->panes().channelFeed().ReceiverRenamed(address, platform::ansiFieldToString(name).trimmed());
}

void ProgramLinkHost::setRemoteUnitLabel(std::uint32_t address, const char (&name)[16])
{
    // The list pointer stays null when there is no frame or the frame has no device list, and the
    // rename is then dropped.
    if (DeviceListPane* list = m_frame ? m_frame->paneServices().DeviceList() : nullptr)
        list->SetZavLabel(address, platform::ansiFieldToString(name).trimmed());
}

void ProgramLinkHost::groupChannelChanged(std::uint32_t address, std::int32_t channelId,
                                          platform::Handle propertyWindow)
{
    // The status viewer hears of the change only through the frame; the property window below is
    // told independently of it.
    if (m_frame)
        platform::sendMessage(m_frame->devices().GetStatusViewerWnd(), linkmsg::WM_GPCH_CHANGED, WParam(address),
                              LParam(channelId));
    // The caller's handle may belong to a window that has been closed meanwhile, so it is checked
    // before sending.
    if (platform::isWindow(propertyWindow))
        platform::sendMessage(propertyWindow, linkmsg::WM_GPCH_CHANGED, WParam(address), LParam(channelId));
}

bool ProgramLinkHost::channelOnVisiblePage(std::int32_t channelId) const
{
    // Each step passes null on: no frame, a viewer of another type or no visible page all end in
    // false. Only the page now showing is searched, so a channel bound on another page alone gives
    // false.
    const auto* viewer = m_frame ? dynamic_cast<const CStatusViewForm*>(m_frame->GetStatusViewer()) : nullptr;
    const CQKBBaseForm* page = viewer ? viewer->GetVisiblePage() : nullptr;
    return page && page->FindRowByChannel(channelId);
}

void ProgramLinkHost::deviceListChanged()
{
    platform::sendMessage(m_pane(pane::SpectrumAnalyzer), linkmsg::WM_DEVICE_LIST_CHANGED);
}

void ProgramLinkHost::baseUnitStatusChanged(std::uint32_t address)
{
    platform::sendMessage(m_pane(pane::PropertyList), linkmsg::WM_ZQ_STATUS_CHANGED, address, 0);
}

void ProgramLinkHost::transmitterTypeChangedToPropertyWindow(platform::Handle window, int channel)
{
    // The same message id goes to the property list below, but there lParam carries the device
    // address; here it is 0.
    if (platform::isWindow(window))
        platform::sendMessage(window, linkmsg::WM_TRANSMITTER_TYPE_CHANGED, WParam(channel), 0);
}

void ProgramLinkHost::transmitterTypeChangedToPropertyList(std::int32_t channel, std::uint32_t address)
{
    platform::sendMessage(m_pane(pane::PropertyList), linkmsg::WM_TRANSMITTER_TYPE_CHANGED, WParam(channel),
                          LParam(address));
}

// Without a frame the log is still reached through m_pane, while the alert viewer gets kNoHandle
// and is skipped. The payload is made inside the loop, so neither target shares its copy with the
// other.
void ProgramLinkHost::alertEvent(std::uint8_t kind, const AlertEvent& event)
{
    // One copy each to the message log and the alert viewer.
    const platform::Handle targets[] = {m_frame ? m_frame->devices().GetMessageLogWnd() : m_pane(pane::MessageLog),
                                        m_frame ? m_frame->paneServices().GetAlertViewerWnd() : platform::kNoHandle};
    for (platform::Handle to : targets)
        if (to)
            platform::sendMessage(to, platform::Message(linkmsg::WM_ALERT_EVENT, kind, 0,
                                                        platform::makePayload<AlertEvent>(event)));
}

bool ProgramLinkHost::hasRegion(std::uint8_t destinationCode) const
{
    return m_data.ChannelPlan().HasRegion(destinationCode);
}

bool ProgramLinkHost::isKnownDestinationCode(std::uint8_t destinationCode) const
{
    // A pure lookup: contains() adds no entry for an unknown code, as operator[] on a map would.
    return m_data.ChannelPlan().Codes().codeToReceiverType.contains(destinationCode);
}

int ProgramLinkHost::checkDeviceCustomPlan(std::span<const std::uint8_t> payload, std::uint8_t destination)
{
    return int(CheckDeviceCustomPlan(m_data, payload, destination));
}

// The type list keeps file titles; the definitions know the files' names.
bool ProgramLinkHost::readTransmitterType(const TransmitterTypeRecord& type, TransmitterTypeBlock& out)
{
    // Checked before anything is read, so on false `out` keeps what the caller had in it.
    if (!m_definitions || !m_definitions->HasRuvFile(platform::ansiFieldToString(type.fileName)))
        return false;
    // The definitions read into a whole ChannelRecord. A temporary one carries the file name in
    // and the type block out, so no real channel is touched.
    ChannelRecord scratch;
    std::memcpy(scratch.transmitterType.typeFileName, type.fileName, sizeof scratch.transmitterType.typeFileName);
    m_definitions->ReadRuvFile(scratch);
    out = scratch.transmitterType;
    return true;
}

std::span<PairingEntry> ProgramLinkHost::pairingEntries()
{
    // A view of the table's entries, not a copy: writing through the span changes the table
    // itself.
    return PairingEntriesInUse();
}

ScanResult* ProgramLinkHost::channelScanResult()
{
    return &g_scanResult;
}

void ProgramLinkHost::spectrumData(std::span<const std::uint8_t> packet, std::uint32_t address)
{
    // A sink, when set, takes the packet alone and the analyzer pane does not see it. Otherwise
    // the pane gets it if its window implements SpectrumAnalyzerPane; with neither, the packet is
    // dropped. Both receive a span, so a receiver that needs the bytes later must copy them.
    if (m_spectrumSink)
        m_spectrumSink(packet, address);
    else if (auto* analyzer = m_frame ? dynamic_cast<SpectrumAnalyzerPane*>(m_frame->paneWindow(pane::SpectrumAnalyzer))
                                      : nullptr)
        analyzer->SpectrumData(packet, address);
}
