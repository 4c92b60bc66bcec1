/*
 * Steps through three timers of the viewer: the band check, the transmitter check and the wait for
 * a running request. checkBands() repeats while it meets a connected receiver without a band, then
 * starts the blink timers and the transmitter check. checkTransmitters() compares the receivers'
 * pairing states with m_pairing and, on a new link, creates the one request in m_ruvInfo and swaps
 * its own timer for the wait timer. onTimer() swaps them back when that request has finished or
 * was cancelled.
 */
#include "status/StatusTransmitterWatch.h"

#include "controls/PaneMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "status/SetRuvInfo.h"
#include "status/StatusMessages.h"
#include "status/StatusPartners.h"
#include "status/StatusViewForm.h"

#include <algorithm>

namespace {
constexpr std::uint8_t kPairingLinked = 1;
constexpr std::uint8_t kPairingCachedAsNone = 2;

// The receiver reports no band yet.
bool bandMissing(const ReceiverRecord& rx, const ChannelRecord& ch1, const ChannelRecord& ch2)
{
    // Where the band is held depends on the model: in the receiver block, in the channels, or in
    // both. Other models count as having one, so they never hold up the check.
    switch (rx.modelCode) {
    case kModelDezM07C:
    case kModelDezM08C:
        return rx.receiverBlock.band == 0;
    case kModelDezM08CK:
        return rx.receiverBlock.bandBlock == 0 || ch1.channelStatus.band == 0 || ch2.channelStatus.band == 0;
    case kModelDezH07CK:
        return ch1.channelStatus.band == 0 || ch2.channelStatus.band == 0;
    default:
        return false;
    }
}
} // namespace

StatusTransmitterWatch::StatusTransmitterWatch(CStatusViewForm& viewer, const StatusContext& context)
    : m_viewer(viewer), m_context(context)
{
}

// Defined here because the header only forward-declares CSetRuvInfo, and unique_ptr needs the full
// type to delete it.
StatusTransmitterWatch::~StatusTransmitterWatch() = default;

void StatusTransmitterWatch::start() { m_viewer.setTimer(kTimerBandCheck, kBandCheckMs); }

// The wait timer is left running: its next tick finds no request and goes back to the transmitter
// check.
void StatusTransmitterWatch::cancel() { m_ruvInfo.reset(); }

bool StatusTransmitterWatch::onTimer(int id)
{
    switch (id) {
    case kTimerBandCheck:
        checkBands();
        return true;
    case kTimerTransmitterCheck:
        checkTransmitters();
        return true;
    case kTimerTransmitterWait:
        if (!m_ruvInfo || m_ruvInfo->finished()) {
            m_ruvInfo.reset();
            m_viewer.stopTimer(kTimerTransmitterWait);
            m_viewer.setTimer(kTimerTransmitterCheck, kTransmitterCheckMs);
        }
        return true;
    default:
        return false;
    }
}

void StatusTransmitterWatch::checkBands()
{
    CDataManager* data = m_context.frame->GetDataManager();
    const int count = std::min<int>(int(data->Devices().Receivers().size()), g_receiverCount);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t address = g_receiverIps[i];
        ReceiverRecord* rx = data->Devices().FindReceiver(address);
        ChannelRecord* ch1 = rx ? data->Devices().FindChannel(rx->channelIds[0]) : nullptr;
        ChannelRecord* ch2 = rx ? data->Devices().FindChannel(rx->channelIds[1]) : nullptr;
        // A missing record ends the walk but not the method: the steps below still run and finish
        // the band check.
        if (!ch1 || !ch2)
            break;
        if (!bandMissing(*rx, *ch1, *ch2))
            continue;
        if (!m_context.frame->IsReceiverDisconnected(address)) {
            // Wait for its band; the check starts over on the next tick.
            if (m_context.groupControl)
                m_context.groupControl->ApplyEnablingRule();
            return;
        }
        if (m_context.shell)
            m_context.shell->ResetReceiverBand(address);
    }
    if (data->changed) {
        m_viewer.RepopulateAllTuners();
        data->changed = 0;
    }
    if (m_context.recorder && m_context.recorder->FormHandle() != platform::kNoHandle)
        platform::sendMessage(m_context.recorder->FormHandle(), WM_RESTART_MONITORING);
    m_viewer.stopTimer(kTimerBandCheck);
    m_viewer.setTimer(CStatusViewForm::kTimerBlink500, 500);
    m_viewer.setTimer(CStatusViewForm::kTimerBlink1000, 1000);
    m_viewer.setTimer(kTimerTransmitterCheck, kTransmitterCheckMs);
}

std::array<std::uint8_t, 2> StatusTransmitterWatch::cachedPairing(std::uint32_t address) const
{
    // A lookup instead of operator[], so that asking about an unknown address adds no entry.
    const auto it = m_pairing.find(address);
    return it == m_pairing.end() ? std::array<std::uint8_t, 2>{0, 0} : it->second;
}

void StatusTransmitterWatch::checkTransmitters()
{
    const bool loading = m_context.shell && m_context.shell->IsLoadingSettings();
    // While online, a running procedure or a settings load only skips this tick; the check timer
    // stays on and tries again.
    if (!m_context.frame->IsOnline() || g_deviceProcessRunning || g_devicesConnected || loading) {
        m_viewer.stopTimer(kTimerTransmitterWait);
        // Offline nothing pairs: monitoring starts the checks again on going online.
        if (!m_context.frame->IsOnline())
            m_viewer.stopTimer(kTimerTransmitterCheck);
        return;
    }
    CDataManager* data = m_context.frame->GetDataManager();
    const CMSocketManager* sockets = m_context.frame->GetSocketManager();
    std::uint32_t chosenAddress = 0;
    std::int32_t chosenId = -1;
    const int count = std::min<int>(int(data->Devices().Receivers().size()), g_receiverCount);
    // The walk stops at the first new link, so channels after it keep their old cached state and
    // are noticed by a later check.
    for (int i = 0; i < count && chosenId < 0; ++i) {
        const std::uint32_t address = g_receiverIps[i];
        const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(address) : nullptr;
        const ReceiverRecord* rx = data->Devices().FindReceiver(address);
        if (!socket || socket->state.linkLost || !rx)
            continue;
        // A receiver met for the first time starts at 0, 0, so a channel that is already linked
        // counts as newly linked.
        auto& cache = m_pairing[address];
        for (int k = 0; k < 2 && chosenId < 0; ++k) {
            const ChannelRecord* ch = data->Devices().FindChannel(rx->channelIds[k]);
            if (!ch)
                continue;
            const std::uint8_t state = ch->transmitterStatus.rfRemoteState;
            if (state == cache[std::size_t(k)])
                continue;
            // State 2 is stored as 0. A channel cached as 1 that reads 2 goes to 0, so a later 1
            // differs again and brings a new request.
            cache[std::size_t(k)] = state == kPairingCachedAsNone ? 0 : state;
            // Any other change lets the walk go on to the next channels.
            if (state == kPairingLinked) {
                chosenAddress = address;
                chosenId = ch->id;
            }
        }
    }
    if (chosenId < 0)
        return;
    // The last argument is 1 for even ids and 2 for odd ones: id 6 gives 1, id 7 gives 2.
    m_ruvInfo = std::make_unique<CSetRuvInfo>(*m_context.frame, chosenAddress, std::uint8_t(1 + chosenId % 2));
    m_viewer.stopTimer(kTimerTransmitterCheck);
    m_viewer.setTimer(kTimerTransmitterWait, kTransmitterWaitMs);
}
