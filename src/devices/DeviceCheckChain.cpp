/*
 * Drives a timer-based state machine through the devices: the engine calls runStep with a step
 * number, and the number picks the handler for the kind. Most steps read the reply to the request
 * before them, send their own and arm the step that will read its reply. m_kind and m_index name
 * the current device for address, count and send, so they are set before a step is armed. Each
 * chain ends in its Next step, where deviceDone closes the device and the index moves on. A run
 * ends through finish, which passes the result to m_onEnd.
 */
#include "devices/DeviceCheckChain.h"

#include "config/Config.h"
#include "controls/PaneMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DevicesLog.h"
#include "devices/DeviceMessages.h"
#include "devices/TreeDeviceForm.h"
#include "link/CommandTable.h"
#include "link/LinkHost.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/ModelTables.h"

#include <algorithm>
#include <cstring>

namespace {

bool inReceiverModelTable(std::uint8_t model)
{
    return std::any_of(std::begin(g_receiverModels), std::end(g_receiverModels),
                       [&](const ModelTableEntry& e) { return e.modelCode == model; });
}

} // namespace

// The engine's callback holds `this`, so the object has to stay at one address for as long as a
// step can fire.
DeviceCheckChain::DeviceCheckChain(DeviceFrame& frame, CheckVariant variant, std::function<void(int)> onEnd)
    : m_frame(frame), m_variant(variant), m_onEnd(std::move(onEnd)), m_engine([this](int step) { runStep(step); })
{
}

DeviceCheckChain::~DeviceCheckChain()
{
    // No step may fire into a half-destroyed object. m_onEnd is not told of a run cut off this
    // way.
    m_engine.Stop();
}

// Begins with the first kind that has a device; the later kinds follow through startReceivers and
// startRemoteUnits. With 0 base units, 2 receivers and 1 remote unit the run begins at the
// receivers. When it returns false, no state has changed and m_onEnd is not called.
bool DeviceCheckChain::Start()
{
    if (g_baseUnitCount == 0 && g_receiverCount == 0 && g_remoteUnitCount == 0)
        return false;
    m_running = true;
    m_foundMode = false;
    m_index = 0;
    m_error = false;
    m_frame.GetDataManager()->ClearPendingRequests();
    if (g_baseUnitCount > 0) {
        m_kind = kKindBaseUnit;
        m_engine.Arm(ZqConnect, 1);
    } else if (g_receiverCount > 0) {
        m_kind = kKindReceiver;
        m_engine.Arm(RxConnect, 1);
    } else {
        m_kind = kKindRemoteUnit;
        m_engine.Arm(ZavConnect, 1);
    }
    announceDevice();
    return true;
}

// Stays with one kind: in found mode nextBaseUnit and nextReceiver finish instead of going on to
// the next kind. A kind that is neither base unit nor remote unit takes the receiver chain.
void DeviceCheckChain::StartFound(std::uint8_t kind, std::vector<std::uint32_t> addresses, DeviceDone onDevice)
{
    // finish stops the engine, so a further run on the same object has to resume it before arming
    // a step.
    m_engine.Resume();
    m_running = true;
    m_foundMode = true;
    m_found = std::move(addresses);
    m_onDevice = std::move(onDevice);
    m_kind = kind;
    m_index = 0;
    m_error = false;
    // m_running must already be set here, because finish ignores a run that is not running and
    // m_onEnd would not be told. For an empty list m_onEnd therefore runs before StartFound
    // returns.
    if (m_found.empty()) {
        finish(kIdOk);
        return;
    }
    m_engine.Arm(kind == kKindBaseUnit ? ZqConnect : kind == kKindRemoteUnit ? ZavConnect : RxStart, 1);
    announceDevice();
}

// The index counts from 0 and is shown from 1: index 0 with count 5 reads "(1 of 5)".
QString DeviceCheckChain::CheckingText(const CDataManager& data, std::uint8_t kind, std::uint32_t address, int index,
                                       int count)
{
    QString model;
    const char* name = nullptr;
    switch (kind) {
    case kKindBaseUnit:
        model = g_baseUnitModels[0].modelName;
        // The record counts only when its own address is the one asked for. RxStart makes the same
        // lookup with a receiver's address and then goes by the address of the unit it gets.
        if (const BaseUnitRecord* unit = data.FindBaseUnit(address); unit && unit->address == address)
            name = unit->baseUnitBlock.name;
        break;
    case kKindRemoteUnit:
        model = QStringLiteral("ZAV-51");
        if (const RemoteUnitRecord* unit = data.FindRemoteUnit(address))
            name = unit->name;
        break;
    default:
        // A receiver the search has just found tells its model only when asked.
        if (const ReceiverRecord* rx = data.FindReceiver(address);
            rx && (rx->inUse || std::find(g_receiverIps, g_receiverIps + g_receiverCount, address)
                                    != g_receiverIps + g_receiverCount)) {
            // The table's name even before the definition files made the model available.
            for (const ModelTableEntry& row : g_receiverModels)
                if (row.modelCode == rx->modelCode)
                    model = row.modelName;
            name = rx->receiverBlock.name;
        }
        break;
    }
    // Takes the place of a fixed-width name field, so that DeviceLabel gets a pointer even when no
    // record supplied a name.
    static const char kNone[16] = {};
    const QString label = CTreeDeviceForm::DeviceLabel(name ? name : kNone, address);
    const QString device = model.isEmpty() ? label : model + QLatin1Char(' ') + label;
    return QStringLiteral("Checking %1 (%2 of %3)").arg(device).arg(index + 1).arg(count);
}

void DeviceCheckChain::announceDevice()
{
    if (m_onDeviceStart)
        m_onDeviceStart(m_kind, address(), m_index, count());
}

// Must run before m_index moves, since address() still has to name the finished device. The error
// flag is cleared so that it does not carry over to the next one. The callback may end the run, so
// m_running is read after it, and on false the caller must arm nothing more.
bool DeviceCheckChain::deviceDone()
{
    if (m_foundMode && m_onDevice)
        m_onDevice(address(), m_error);
    m_error = false;
    return m_running;
}

// Outside found mode the global tables are read at each call, so a table that grows or shrinks
// during the run moves the end of the loop with it.
int DeviceCheckChain::count() const
{
    if (m_foundMode)
        return int(m_found.size());
    return m_kind == kKindBaseUnit ? g_baseUnitCount : m_kind == kKindRemoteUnit ? g_remoteUnitCount : g_receiverCount;
}

// Reached through the RegistrationCaller that ReconcileSlots hands to DeviceRegistration, so it
// can end the run in the middle of the ZqSlotsPoll step.
void DeviceCheckChain::CloseAsCancelled()
{
    finish(kIdCancel);
}

// The guard lets m_onEnd run at most once for each run. The flag falls before the callback, which
// therefore sees Running() as false, and a step that still fires late is dropped by runStep.
void DeviceCheckChain::finish(int code)
{
    if (!m_running)
        return;
    m_running = false;
    m_engine.Stop();
    if (m_onEnd)
        m_onEnd(code);
}

// Gives 0 when the index is past the end, as after a table has shrunk between two steps, instead
// of reading beyond the entries in use.
std::uint32_t DeviceCheckChain::address() const
{
    if (m_foundMode)
        return m_index < int(m_found.size()) ? m_found[std::size_t(m_index)] : 0;
    switch (m_kind) {
    case kKindBaseUnit: return m_index < g_baseUnitCount ? g_baseUnitIps[m_index] : 0;
    case kKindRemoteUnit: return m_index < g_remoteUnitCount ? g_remoteUnitIps[m_index] : 0;
    default: return m_index < g_receiverCount ? g_receiverIps[m_index] : 0;
    }
}

// A missing socket is not treated apart: the engine gets kNoHandle and `next` is armed all the
// same, so the outcome is read by the same polling as any reply.
void DeviceCheckChain::send(std::uint8_t command, bool isSet, int next, std::uint8_t channel, std::uint8_t value)
{
    // Looked up at every send: a device list change may have removed the window.
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    const std::uint32_t a = address();
    CMMSocket* socket = m_kind == kKindBaseUnit     ? sockets.FindZqSocket(a)
                        : m_kind == kKindRemoteUnit ? sockets.FindZavSocket(a)
                                                    : sockets.FindReceiverSocket(a);
    m_engine.Send(socket ? socket->handle() : platform::kNoHandle, a, m_kind, channel, isSet, command, value);
    m_engine.Arm(next, m_variant.pollMs);
}

// On false a step has already been armed, either this one again or `onFailure`, so the caller has
// to return without sending or arming anything. Reading a reply again after Ok must keep giving
// Ok: RxUnitRead, RxCh1Read and RxCustomRead, among others, poll a reply that the step before them
// has already accepted.
bool DeviceCheckChain::replyOk(int step, int onFailure)
{
    switch (m_engine.Poll()) {
    case DeviceStepEngine::Reply::Ok: return true;
    case DeviceStepEngine::Reply::Pending: m_engine.Arm(step, m_variant.pollMs); return false;
    case DeviceStepEngine::Reply::Failed: break;
    }
    failDevice(onFailure);
    return false;
}

// `next` is the Next step of the device's own chain, so the remaining requests are skipped and
// deviceDone gets to see the flag.
void DeviceCheckChain::failDevice(int next)
{
    qCDebug(lcDevices, "device %08x failed (result %d)", unsigned(address()), m_engine.Result());
    m_error = true;
    m_engine.Arm(next, m_variant.pollMs);
}

void DeviceCheckChain::runStep(int step)
{
    if (!m_running)
        return;
    // Rests on the order of the Step values: up to 10 is a base unit, 11 to 29 a receiver, the
    // rest a remote unit. A new step numbered outside its range would land in the wrong handler.
    if (step <= ZqNext)
        baseUnitStep(step);
    else if (step <= RxNext)
        receiverStep(step);
    else
        remoteUnitStep(step);
}

// ---------------------------------------------------------------------------
// Base units

void DeviceCheckChain::baseUnitStep(int step)
{
    // Each wait step sends the next request itself: step 1 reads the connect reply, asks for the
    // model code and arms step 3, which asks for the version and arms step 5.
    switch (step) {
    case ZqConnect: {
        const BaseUnitRecord* unit = m_frame.GetDataManager()->FindBaseUnit(address());
        if (!unit) {
            failDevice(ZqNext);
            return;
        }
        // Saved before the first request, because the replies can change the record and
        // ReconcileSlots needs the old state. It reads no other fields of m_slotsBefore than these
        // two arrays.
        std::memcpy(m_slotsBefore.slotAddresses, unit->slotAddresses, sizeof m_slotsBefore.slotAddresses);
        std::memcpy(m_slotsBefore.slotUsed, unit->slotUsed, sizeof m_slotsBefore.slotUsed);
        send(cmd::Connect, true, ZqConnect + 1);
        return;
    }
    case ZqConnect + 1:
        if (replyOk(step, ZqNext))
            send(cmd::ModelCode, false, ZqModel + 1);
        return;
    case ZqModel + 1:
        if (replyOk(step, ZqNext))
            send(cmd::Version, false, ZqVersion + 1);
        return;
    case ZqVersion + 1:
        if (replyOk(step, ZqNext))
            send(cmd::Status, false, ZqStatus + 1);
        return;
    case ZqStatus + 1:
        if (replyOk(step, ZqNext))
            send(cmd::SlotAddresses, false, ZqSlotsPoll);
        return;
    case ZqSlotsPoll:
        if (!replyOk(step, ZqNext))
            return;
        // A unit that failed on the way went straight to ZqNext, so slots are compared only after
        // the slot request has succeeded.
        if (const BaseUnitRecord* unit = m_frame.GetDataManager()->FindBaseUnit(address());
            m_variant.reconcileSlots && unit && unit->slotsChanged) {
            const BaseUnitRecord after = *unit; // registration may move the records
            ReconcileSlots(m_frame, m_variant, *this, after, m_slotsBefore);
            // Registering a slot receiver can call CloseAsCancelled. The run is then over, and
            // ZqNext must not be armed for it.
            if (!m_running)
                return;
        }
        m_engine.Arm(ZqNext, m_variant.pollMs);
        return;
    case ZqNext: nextBaseUnit(); return;
    default: failDevice(ZqNext); return;
    }
}

void DeviceCheckChain::nextBaseUnit()
{
    if (!deviceDone())
        return;
    // With two base units the index goes from 0 to 1 and then to 2, which fails the test and
    // leaves this kind.
    if (++m_index < count()) {
        m_engine.Arm(ZqConnect, m_variant.pollMs);
        announceDevice();
        return;
    }
    if (m_foundMode)
        finish(kIdOk);
    else
        startReceivers();
}

void DeviceCheckChain::startReceivers()
{
    // The index starts again for the new kind, and m_kind changes before announceDevice, which
    // takes the address and the count from it.
    m_index = 0;
    if (g_receiverCount > 0) {
        m_kind = kKindReceiver;
        m_engine.Arm(RxStart, m_variant.pollMs);
        announceDevice();
        return;
    }
    startRemoteUnits();
}

// Takes the three slots in order, each by whether it was in use before and is now. Both with
// different addresses is an address change, only before is a removal, only now is a registration,
// and a slot unused both times needs nothing. `before` is altered on the way, so each pass has to
// read it afresh.
void DeviceCheckChain::ReconcileSlots(DeviceFrame& frame, const CheckVariant& variant, RegistrationCaller& caller,
                                      const BaseUnitRecord& unit, BaseUnitRecord& before)
{
    const platform::Handle deviceList = frame.GetDeviceListWnd();
    const platform::Handle recorder = frame.GetRecorderFormWnd();
    const auto removed = [&](std::uint32_t a) {
        platform::sendMessage(deviceList, linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove, a);
    };
    const auto preview = [&] {
        platform::sendMessage(recorder, WM_DISPLAY_SETTING_PREVIEW, 0, g_displaySettings.zuRadavOrevize);
    };
    const std::uint32_t unitAddress = unit.address;
    for (int i = 0; i < 3; ++i) {
        const bool usedBefore = before.slotUsed[i] != 0;
        const bool usedAfter = unit.slotUsed[i] != 0;
        const std::uint32_t was = before.slotAddresses[i];
        const std::uint32_t now = unit.slotAddresses[i];
        if (usedBefore && usedAfter) {
            if (was != now) {
                ChangeReceiverAddress(frame, was, now, variant.notifyRecorderOnMove);
                platform::sendMessage(deviceList, WM_ZQ_LIST_CHANGED, 0, unitAddress);
            }
        } else if (usedBefore) {
            removed(was);
            platform::sendMessage(frame.GetStatusViewerWnd(), WM_REBUILD_ALL_TUNERS);
            preview();
        } else if (usedAfter) {
            // The receiver came from a later slot: that slot lets it go first.
            for (int j = i + 1; j < 3; ++j) {
                if (before.slotUsed[j] && before.slotAddresses[j] == now) {
                    removed(now);
                    // Without this the loop would remove the receiver again on reaching its old
                    // slot. If an address was in slot 1 and is now in slot 0, pass 0 removes and
                    // registers it, and pass 1 then finds a slot unused before and after.
                    before.slotAddresses[j] = 0;
                    before.slotUsed[j] = 0;
                    preview();
                }
            }
            DeviceRegistration registration(frame, caller, variant.path);
            registration.RegisterReceiver(now);
        }
    }
    platform::sendMessage(deviceList, WM_ZQ_LIST_CHANGED, 0, unitAddress);
}

// ---------------------------------------------------------------------------
// Receivers

void DeviceCheckChain::receiverStep(int step)
{
    CDataManager& data = *m_frame.GetDataManager();
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    // Socket and record are looked up anew for each step and may be null; neither pointer may be
    // kept for a later step.
    CMMSocket* socket = sockets.FindReceiverSocket(address());
    const ReceiverRecord* receiver = data.FindReceiver(address());
    DeviceProcessReport& report = m_frame.GetDeviceProcessReport();

    switch (step) {
    case RxStart: {
        const std::uint8_t model = receiver ? receiver->modelCode : 0;
        switch (model) {
        case kModelDezM07C:
        case kModelDezM08C:
        case kModelDezM08CK: m_engine.Arm(RxConnect, m_variant.pollMs); return;
        case kModelDezH07CK: {
            // The base unit's link is a precondition here: with no unit, no unit socket or a lost
            // link, the receiver fails before anything is sent to it.
            const BaseUnitRecord* unit = data.FindBaseUnit(address());
            const CMMSocket* unitSocket = unit ? sockets.FindZqSocket(unit->address) : nullptr;
            if (!unitSocket || unitSocket->state.linkLost) {
                failDevice(RxNext);
                return;
            }
            send(cmd::PreConnect, false, RxPreConnectPoll);
            return;
        }
        default:
            // No chain for this model: the receiver is passed over.
            failDevice(RxNext);
            return;
        }
    }
    case RxPreConnectPoll:
        if (replyOk(step, RxNext))
            m_engine.Arm(RxConnect, m_variant.pollMs);
        return;
    case RxConnect:
        if (socket) {
            socket->BeginCustomSettingCheck();
        }
        send(cmd::Connect, true, RxConnectPoll);
        return;
    case RxConnectPoll:
        if (replyOk(step, RxNext))
            send(cmd::ModelCode, false, RxModelPoll);
        return;
    case RxModelPoll:
        if (!replyOk(step, RxNext))
            return;
        // An unlisted model does not fail the receiver. It lowers a flag shared by the whole run,
        // which no step of the chain raises again, so one such receiver is enough to affect the
        // verdicts in DeviceCheckEnding.
        if (!receiver || !inReceiverModelTable(receiver->modelCode))
            report.m_receiversAvailable = 0;
        // This is a second call for the same index, so the listener has to accept being told twice
        // about one receiver.
        announceDevice(); // with the model it has just reported
        send(cmd::Version, false, RxVersionPoll);
        return;
    case RxVersionPoll:
        if (!replyOk(step, RxNext))
            return;
        // The two models named below read channels 1 and 2 in separate requests, the others make a
        // single request with channel 0. Firmware that is not ok fails nothing here; the chain
        // goes on without the channel reads.
        if (m_variant.readChannels && socket && socket->state.versionOk) {
            const std::uint8_t model = receiver ? receiver->modelCode : 0;
            m_engine.Arm(model == kModelDezM08CK || model == kModelDezH07CK ? RxCh1Read : RxUnitRead,
                         m_variant.pollMs);
        } else {
            m_engine.Arm(RxDestination, m_variant.pollMs);
        }
        return;
    case RxUnitRead:
        if (replyOk(step, RxNext))
            send(cmd::ChannelRead, false, RxDestination, 0);
        return;
    case RxCh1Read:
        if (replyOk(step, RxNext))
            send(cmd::ChannelRead, false, RxCh2Read, 1);
        return;
    case RxCh2Read:
        if (replyOk(step, RxNext))
            send(cmd::ChannelRead, false, RxDestination, 2);
        return;
    case RxDestination:
        if (replyOk(step, RxNext))
            send(cmd::Destination, false, RxDestinationPoll);
        return;
    case RxDestinationPoll:
        if (!replyOk(step, RxNext))
            return;
        // A successful reply can still leave the destination unknown, and that ends the chain. A
        // region that is not ok only lowers the shared flag, and the checks go on.
        if (!socket || !socket->state.destinationKnown) {
            failDevice(RxNext);
            return;
        }
        if (!socket->state.regionOk)
            report.m_receiversAvailable = 0;
        m_engine.Arm(RxCustomStart, m_variant.pollMs);
        return;
    case RxCustomStart:
        report.m_customCheckFlags[0][0] = 1;
        if (!socket) {
            failDevice(RxNext);
            return;
        }
        // Mode 1 makes one check with the default value 255, mode 11 one check for each band block
        // of the receiver's destination, and the other modes send no check.
        switch (socket->state.customSettingMode) {
        case 1: m_engine.Arm(RxCustomRead, m_variant.pollMs); return;
        case 11: {
            const auto codes = data.ChannelPlan().destinationBandBlocks.value(receiver ? receiver->destinationCode : 0);
            m_bandBlocks.assign(codes.begin(), codes.end());
            m_bandBlockPosition = 0;
            // No band block to write: nothing to compare either.
            m_engine.Arm(m_bandBlocks.empty() ? RxCustomPoll : RxCustomWrite,
                         m_bandBlocks.empty() ? m_variant.pollMs : m_variant.customWriteSpacingMs);
            return;
        }
        default:
            if (socket->host().flags().customPlanActive)
                socket->MarkCustomSettingMismatch();
            // Nothing has been sent on this path, so RxCustomPoll reads the destination reply once
            // more and decides by customSettingOk.
            m_engine.Arm(RxCustomPoll, m_variant.pollMs);
            return;
        }
    case RxCustomRead:
        if (replyOk(step, RxNext))
            send(cmd::CustomPlanCheck, false, RxCustomPoll);
        return;
    case RxCustomWrite:
        // Comes on top of the timer that led here: with the defaults of 500 ms each, about a
        // second passes before every code.
        if (m_variant.customWriteBlockMs)
            m_engine.BlockingWait(m_variant.customWriteBlockMs);
        // The position is inside the list, because this step is armed only for a non-empty list or
        // after RxCustomPoll has found that a further code exists.
        send(cmd::CustomPlanCheck, false, RxCustomPoll, 0, m_bandBlocks[m_bandBlockPosition]);
        return;
    case RxCustomPoll: {
        if (!replyOk(step, RxNext))
            return;
        const bool valid = socket && socket->state.customSettingOk;
        // With three codes, positions 0 and 1 lead back to RxCustomWrite, and at position 2 the
        // test 3 < 3 ends the loop. An empty list fails the test at once. The first answer that is
        // not valid leaves the remaining codes unsent.
        if (valid && socket->state.customSettingMode == 11 && m_bandBlockPosition + 1 < m_bandBlocks.size()) {
            ++m_bandBlockPosition;
            m_engine.Arm(RxCustomWrite, m_variant.customWriteSpacingMs);
        } else if (valid) {
            m_engine.Arm(RxTransmitter1, m_variant.pollMs);
        } else {
            // A mismatch is not a failed device: this branch leaves m_error alone and records the
            // result in the report, where FinishReconnect finds it. The transmitter requests are
            // skipped, but the status is still asked for.
            report.m_customMismatchFound = 1;
            const std::uint32_t a = address();
            const bool isNew = m_variant.mismatchMarksNew
                               && std::find(g_receiverIps, g_receiverIps + g_receiverCount, a)
                                      == g_receiverIps + g_receiverCount;
            report.m_customMismatchList.push_back({std::int32_t(a), isNew ? 1 : 0});
            if (socket)
                socket->RequestStatusOnce();
            m_engine.Arm(RxStatus, m_variant.mismatchStatusMs ? m_variant.mismatchStatusMs : m_variant.pollMs);
        }
        return;
    }
    case RxTransmitter1:
        if (replyOk(step, RxNext))
            send(cmd::TransmitterInfo, false, RxTransmitter2, 1);
        return;
    case RxTransmitter2:
        if (replyOk(step, RxNext))
            send(cmd::TransmitterInfo, false, RxStatus, 2);
        return;
    case RxStatus:
        if (replyOk(step, RxNext))
            send(cmd::Status, false, RxNext);
        return;
    case RxNext:
        // Polled directly because replyOk would answer a failure by arming RxNext again, and the
        // run would never leave this receiver.
        switch (m_engine.Poll()) {
        case DeviceStepEngine::Reply::Pending: m_engine.Arm(RxNext, m_variant.pollMs); return;
        case DeviceStepEngine::Reply::Failed: m_error = true; break;
        case DeviceStepEngine::Reply::Ok: break;
        }
        nextReceiver();
        return;
    default: failDevice(RxNext); return;
    }
}

void DeviceCheckChain::nextReceiver()
{
    if (!deviceDone())
        return;
    if (++m_index < count()) {
        m_engine.Arm(RxStart, m_variant.pollMs);
        announceDevice();
        return;
    }
    if (m_foundMode)
        finish(kIdOk);
    else
        startRemoteUnits();
}

// ---------------------------------------------------------------------------
// Remote units

void DeviceCheckChain::startRemoteUnits()
{
    m_index = 0;
    if (g_remoteUnitCount > 0) {
        m_kind = kKindRemoteUnit;
        m_engine.Arm(ZavConnect, m_variant.pollMs);
        announceDevice();
        return;
    }
    finish(kIdOk);
}

void DeviceCheckChain::remoteUnitStep(int step)
{
    switch (step) {
    case ZavConnect:
        // Counted for each unit, so an earlier unit's retries do not use up the tries of this one.
        m_zavRetries = 0;
        send(cmd::Connect, true, ZavStatus);
        return;
    case ZavStatus:
        if (replyOk(step, ZavNext))
            send(cmd::Status, false, ZavNext);
        return;
    case ZavNext:
        switch (m_engine.Poll()) {
        case DeviceStepEngine::Reply::Pending: m_engine.Arm(ZavNext, m_variant.pollMs); return;
        case DeviceStepEngine::Reply::Failed:
            // m_error tells two failures apart: a failed connect has set it in replyOk and is not
            // repeated, while a failed status request arrives with it unset. With kZavStatusTries
            // at 3 the counter allows a repeat at 1 and 2 but not at 3, so the status is requested
            // at most three times.
            if (!m_error && ++m_zavRetries < kZavStatusTries) {
                // The status request again, a second later.
                m_engine.SetReply(0);
                m_engine.Arm(ZavStatus, m_variant.zavRetryMs);
                return;
            }
            break;
        case DeviceStepEngine::Reply::Ok: break;
        }
        nextRemoteUnit();
        return;
    default: nextRemoteUnit(); return;
    }
}

void DeviceCheckChain::nextRemoteUnit()
{
    if (!deviceDone())
        return;
    if (++m_index < count()) {
        m_engine.Arm(ZavConnect, m_variant.pollMs);
        announceDevice();
        return;
    }
    // Remote units are the last kind of a full run, so found mode needs no case of its own here.
    finish(kIdOk);
}
