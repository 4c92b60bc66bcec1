/*
 * Runs device checks as a chain of numbered steps: the engine calls runStep, which passes the
 * number to the handler for the device's kind, and that handler sends a request or judges a reply
 * and arms the step to follow. A poll step re-arms itself while its answer is pending, so nothing
 * blocks. A failure sets m_error and jumps to the kind's Next step, where retries, the move to
 * another device and the one-device endings are decided. The queue names the current device and
 * must be moved before a chain begins. finish() ends a run and reports its code once.
 */
#include "devices/DeviceCheckMachine.h"

#include "config/Config.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "devices/DeviceCheckEnding.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "devices/DevicesLog.h"
#include "devices/ProcedureFlags.h"
#include "devices/DeviceTreeTexts.h"
#include "devices/SlotReconciler.h"
#include "link/CommandTable.h"
#include "link/LinkHost.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/ModelTables.h"
#include "platform/AnsiText.h"
#include "platform/ModalSeam.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

const QString DeviceCheckMachine::kErrorText = QStringLiteral("The communication error occurred.");

namespace {

// A receiver's custom-setting modes: the plan is read back, or checked band block by band block.
constexpr std::uint8_t kCustomModeRead = 1;
constexpr std::uint8_t kCustomModeBandBlocks = 11;

bool inReceiverModelTable(std::uint8_t model)
{
    return std::any_of(std::begin(g_receiverModels), std::end(g_receiverModels),
                       [&](const ModelTableEntry& e) { return e.modelCode == model; });
}

// Searches the first g_receiverCount entries of the table; whatever lies beyond the count is not
// looked at.
bool isRegisteredReceiver(std::uint32_t address)
{
    return std::find(g_receiverIps, g_receiverIps + g_receiverCount, address) != g_receiverIps + g_receiverCount;
}

// Copies the slot addresses together with their used flags and leaves the rest of the target
// record as it was, so m_slotsBefore is meaningful for its slots and nothing else.
void copySlots(BaseUnitRecord& to, const BaseUnitRecord& from)
{
    std::memcpy(to.slotAddresses, from.slotAddresses, sizeof to.slotAddresses);
    std::memcpy(to.slotUsed, from.slotUsed, sizeof to.slotUsed);
}

QString checkingText(const char* model)
{
    return QStringLiteral("Checking %1.\nWait a moment..").arg(QLatin1String(model));
}

} // namespace

DeviceCheckMachine::DeviceCheckMachine(DeviceFrame& frame, CheckVariant variant, std::function<void(int)> onEnd)
    : m_frame(frame), m_variant(variant), m_onEnd(std::move(onEnd)), m_engine([this](int step) { runStep(step); })
{
}

// The engine's callback holds this object's pointer, so the engine is stopped before the members
// go. m_onEnd is not called from here: destroying a running machine ends it without a result.
DeviceCheckMachine::~DeviceCheckMachine()
{
    m_engine.Stop();
}

bool DeviceCheckMachine::Start()
{
    if (g_baseUnitCount == 0 && g_receiverCount == 0 && g_remoteUnitCount == 0)
        return false;
    // finish() leaves the engine stopped, so a machine that has run before must be resumed before
    // a step is armed.
    m_engine.Resume();
    m_running = true;
    m_error = false;
    m_frame.GetDataManager()->Queues().ClearPendingRequests();
    // Picks the first kind that has devices; nextKind() finds the later ones. The kind is set in
    // the queue before beginDevice, which announces the current device from it.
    if (g_baseUnitCount > 0) {
        m_queue.StartRegistered(kKindBaseUnit);
        beginDevice(ZqConnect);
    } else if (g_receiverCount > 0) {
        m_queue.StartRegistered(kKindReceiver);
        beginDevice(RxConnect);
    } else {
        m_queue.StartRegistered(kKindRemoteUnit);
        beginDevice(ZavConnect);
    }
    return true;
}

void DeviceCheckMachine::StartFound(std::uint8_t kind, std::vector<std::uint32_t> addresses, DeviceDone onDevice)
{
    m_engine.Resume();
    m_running = true;
    // Read before the move below, after which the vector's content can no longer be relied on.
    const bool none = addresses.empty();
    m_queue.StartFound(kind, std::move(addresses));
    m_onDevice = std::move(onDevice);
    m_error = false;
    // The end callback runs before StartFound returns in this case. m_running has to be true by
    // now, or finish() would return without reporting anything.
    if (none) {
        finish(kIdOk);
        return;
    }
    beginDevice(kind == kKindBaseUnit ? ZqConnect : kind == kKindRemoteUnit ? ZavConnect : RxStart);
}

// The name pointer stays null when no matching record is found, and the model stays empty for a
// receiver that is neither in use nor registered; the label then stands alone. The index counts
// from 0, so index 2 with count 41 reads "3 of 41".
QString DeviceCheckMachine::CheckingText(const CDataManager& data, std::uint8_t kind, std::uint32_t address,
                                         int index, int count)
{
    QString model;
    const char* name = nullptr;
    switch (kind) {
    case kKindBaseUnit:
        model = g_baseUnitModels[0].modelName;
        // The lookup can return a unit whose own address differs from the one asked for, so the
        // name is taken only on an exact match.
        if (const BaseUnitRecord* unit = data.Devices().FindBaseUnit(address); unit && unit->address == address)
            name = unit->baseUnitBlock.name;
        break;
    case kKindRemoteUnit:
        model = QStringLiteral("ZAV-51");
        if (const RemoteUnitRecord* unit = data.Devices().FindRemoteUnit(address))
            name = unit->name;
        break;
    default:
        // A receiver the search has just found tells its model only when asked.
        if (const ReceiverRecord* rx = data.Devices().FindReceiver(address);
            rx && (rx->inUse || isRegisteredReceiver(address))) {
            // The table's name even before the definition files made the model available.
            for (const ModelTableEntry& row : g_receiverModels)
                if (row.modelCode == rx->modelCode)
                    model = row.modelName;
            name = rx->receiverBlock.name;
        }
        break;
    }
    static const char kNone[16] = {};
    const QString label = DeviceTreeTexts::DeviceLabel(name ? name : kNone, address);
    const QString device = model.isEmpty() ? label : model + QLatin1Char(' ') + label;
    return QStringLiteral("Checking %1 (%2 of %3)").arg(device).arg(index + 1).arg(count);
}

// The retry count belongs to one device and starts again here. The queue must already point at the
// device, since both the announcement and the armed step take the address from it.
void DeviceCheckMachine::beginDevice(int step)
{
    m_retries = 0;
    arm(step);
    announceDevice();
}

void DeviceCheckMachine::announceDevice()
{
    if (m_onDeviceStart)
        m_onDeviceStart(m_queue.Kind(), address(), m_queue.Index(), m_queue.Count());
}

void DeviceCheckMachine::setText(const QString& text)
{
    if (m_setText)
        m_setText(text);
}

// The error flag is handed to the search's callback first and cleared afterwards, so that one
// device's failure is not charged to the next. The callback may end the run, which is why
// m_running is read last.
bool DeviceCheckMachine::deviceDone()
{
    if (m_queue.plan() == DeviceCheckQueue::Plan::Found && m_onDevice)
        m_onDevice(address(), m_error);
    m_error = false;
    return m_running;
}

void DeviceCheckMachine::CloseAsCancelled()
{
    finish(kIdCancel);
}

// A second call does nothing, so the end callback runs once per run. The flag is cleared and the
// engine stopped before the callback, which therefore already sees a machine that is not running.
void DeviceCheckMachine::finish(int code)
{
    if (!m_running)
        return;
    m_running = false;
    m_engine.Stop();
    if (m_onEnd)
        m_onEnd(code);
}

// Null when no socket window is found for the current address; callers have to check before using
// it.
CMMSocket* DeviceCheckMachine::socket() const
{
    // Looked up every time: a device list change may have removed the window.
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    const std::uint32_t a = address();
    return m_queue.Kind() == kKindBaseUnit     ? sockets.FindZqSocket(a)
           : m_queue.Kind() == kKindRemoteUnit ? sockets.FindZavSocket(a)
                                       : sockets.FindReceiverSocket(a);
}

// A missing socket window does not cut the chain short: the request goes to the engine with no
// handle, and the step in `next` is armed all the same and judges the outcome.
void DeviceCheckMachine::send(std::uint8_t command, bool isSet, int next, std::uint8_t channel, std::uint8_t value)
{
    const CMMSocket* s = socket();
    m_engine.Send(s ? s->handle() : platform::kNoHandle, address(), m_queue.Kind(), channel, isSet, command, value);
    arm(next);
}

// When this returns false a step is already armed, either the same one again or the failure step.
// The caller must return at once, because sending or arming more would disturb that choice.
bool DeviceCheckMachine::replyOk(int step, int onFailure)
{
    switch (m_engine.Poll()) {
    case DeviceStepEngine::Reply::Ok: return true;
    case DeviceStepEngine::Reply::Pending: arm(step); return false;
    case DeviceStepEngine::Reply::Failed: break;
    }
    failDevice(onFailure);
    return false;
}

// Marks the device as failed without ending the run. The Next step finds m_error set and so does
// not retry: retries are kept for a failure of the last request in the chain.
void DeviceCheckMachine::failDevice(int next)
{
    qCDebug(lcDevices, "device %08x failed (result %d)", unsigned(address()), m_engine.Result());
    m_error = true;
    arm(next);
}

void DeviceCheckMachine::runStep(int step)
{
    // A step that still arrives after finish() is dropped here.
    if (!m_running)
        return;
    // The tests depend on the order of the Step enum. The custom-setting steps lie inside the
    // receiver range, so they must be picked out before the wider test against Evaluate; a new
    // step has to be placed in the range of its handler.
    if (step <= ZqNext)
        baseUnitStep(step);
    else if (step >= RxCustomStart && step <= RxCustomPoll)
        receiverCustomStep(step);
    else if (step <= Evaluate)
        receiverStep(step);
    else if (step <= ZavNext)
        remoteUnitStep(step);
    else if (m_variant.ending == CheckEnding::Reconnect) {
        DeviceCheckEnding(m_frame).FinishReconnect(address(), m_error);
        finish(kIdOk);
    } else {
        finish(kIdOk);
    }
}

// Serves the runs over several devices. The error flag is reported and cleared before the queue
// advances, as the callback needs the address of the device just finished. A search stays with its
// one kind, while the online switch goes on to the next.
void DeviceCheckMachine::nextDevice(int first)
{
    if (!deviceDone())
        return;
    if (m_queue.Advance()) {
        beginDevice(first);
        return;
    }
    if (m_queue.plan() == DeviceCheckQueue::Plan::Found)
        finish(kIdOk);
    else
        nextKind();
}

void DeviceCheckMachine::nextKind()
{
    // Base units, then receivers, then remote units; kinds without devices are passed over.
    const std::uint8_t kind = m_queue.Kind();
    // With two base units, no receivers and three remote units, the first test fails and the
    // second leads straight to the remote units. After the remote units both tests fail and the
    // run ends.
    if (kind == kKindBaseUnit && g_receiverCount > 0) {
        m_queue.StartKind(kKindReceiver);
        beginDevice(RxStart);
    } else if (kind != kKindRemoteUnit && g_remoteUnitCount > 0) {
        m_queue.StartKind(kKindRemoteUnit);
        beginDevice(ZavConnect);
    } else {
        finish(kIdOk);
    }
}

// ---------------------------------------------------------------------------
// Base units

void DeviceCheckMachine::baseUnitStep(int step)
{
    switch (step) {
    case ZqConnect: {
        const BaseUnitRecord* unit = m_frame.GetDataManager()->Devices().FindBaseUnit(address());
        if (!unit) {
            failDevice(ZqNext);
            return;
        }
        // Kept from before the requests, because the slot reply can change the record and the
        // reconciliation needs the earlier slots to compare with.
        copySlots(m_slotsBefore, *unit);
        send(cmd::Connect, true, ZqConnectPoll);
        return;
    }
    case ZqConnectPoll:
        if (replyOk(step, ZqNext))
            send(cmd::ModelCode, false, ZqModelPoll);
        return;
    case ZqModelPoll:
        if (replyOk(step, ZqNext))
            send(cmd::Version, false, ZqVersionPoll);
        return;
    case ZqVersionPoll:
        if (replyOk(step, ZqNext))
            send(cmd::Status, false, ZqStatusPoll);
        return;
    // Reading the slots is a step of its own as well as the continuation of this one: StartOne
    // enters at ZqSlots for a unit that is already connected, where there is no status reply to
    // wait for.
    case ZqStatusPoll:
        if (!replyOk(step, ZqNext))
            return;
        [[fallthrough]];
    case ZqSlots: send(cmd::SlotAddresses, false, ZqSlotsPoll); return;
    case ZqSlotsPoll:
        if (!replyOk(step, ZqNext))
            return;
        if (const BaseUnitRecord* unit = m_frame.GetDataManager()->Devices().FindBaseUnit(address());
            m_variant.reconcileSlots && unit && unit->slotsChanged) {
            const BaseUnitRecord after = *unit; // registration may move the records
            // The reconciler is given a way to ask whether the run has ended, since a slot
            // registration can close it through CloseAsCancelled. Nothing more may be armed in
            // that case, hence the check that follows.
            SlotReconciler(m_frame, m_variant, *this).Reconcile(after, m_slotsBefore, [this] { return !m_running; });
            if (!m_running)
                return;
            // Comes after the reconciliation and sets slotsChanged anew, this time against the
            // operator's entries. Without a working copy it leaves the flag alone.
            m_queue.CompareWithWorkingCopy(*m_frame.GetDataManager());
        }
        arm(ZqNext);
        return;
    case ZqNext:
        if (m_queue.plan() == DeviceCheckQueue::Plan::One)
            oneBaseUnitDone();
        else
            nextDevice(ZqConnect);
        return;
    default: failDevice(ZqNext); return;
    }
}

// ---------------------------------------------------------------------------
// Receivers

void DeviceCheckMachine::receiverStarts()
{
    const CDataManager& data = *m_frame.GetDataManager();
    const ReceiverRecord* receiver = data.Devices().FindReceiver(address());
    // A receiver without a record counts as model 0 and takes the default branch, which fails it.
    switch (receiver ? receiver->modelCode : 0) {
    case kModelDezM07C:
    case kModelDezM08C:
    case kModelDezM08CK: arm(RxConnect); return;
    case kModelDezH07CK: {
        // This model is reached through its base unit, so the unit must be found and its link must
        // be up before anything is sent to the receiver.
        const BaseUnitRecord* unit = data.Devices().FindBaseUnit(address());
        const CMMSocket* unitSocket = unit ? m_frame.GetSocketManager()->FindZqSocket(unit->address) : nullptr;
        if (!unitSocket || unitSocket->state.linkLost) {
            failDevice(RxNext);
            return;
        }
        static const char* const kTuners[] = {"1, 2", "3, 4", "5, 6"};
        // The slot being walked through takes precedence over the one looked up by address.
        // Clamping to 0..2 keeps the index inside kTuners: slot 1 shows "3, 4", and a lookup
        // result below 0 shows "1, 2".
        const int slot
            = std::clamp(m_queue.Slot() >= 0 ? m_queue.Slot() : data.Devices().GetBaseUnitSlot(address()), 0, 2);
        setText(QStringLiteral("Checking tuner %1.\nWait a moment..").arg(QLatin1String(kTuners[slot])));
        if (const CMMSocket* s = socket(); m_variant.passOverConnected && s && !s->state.linkLost) {
            // Connected already: nothing to do for this slot.
            m_engine.SetReply(0);
            // The reply was set to success just above because RxNext polls it; a failure left from
            // an earlier request would otherwise be taken for this receiver's.
            arm(RxNext);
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

// The steps do not run in enum order: the channel reads come between the version and the
// destination, and the transmitter steps follow the custom-setting check. Most steps first judge
// the reply to the previous request and then send their own.
void DeviceCheckMachine::receiverStep(int step)
{
    CMMSocket* socket = this->socket();
    const ReceiverRecord* receiver = m_frame.GetDataManager()->Devices().FindReceiver(address());
    DeviceProcessReport& report = m_frame.GetDeviceProcessReport();

    switch (step) {
    case RxStart: receiverStarts(); return;
    case RxPreConnectPoll:
        if (replyOk(step, RxNext))
            arm(RxConnect);
        return;
    case RxConnect:
        // Cleared for each device only in this variant; otherwise a mismatch found on one receiver
        // stays set while the following ones are checked.
        if (m_variant.mismatchPerDevice)
            report.m_customMismatchFound = 0;
        if (socket)
            socket->BeginCustomSettingCheck();
        send(cmd::Connect, true, RxConnectPoll);
        return;
    case RxConnectPoll:
        if (replyOk(step, RxNext))
            send(cmd::ModelCode, false, RxModelPoll);
        return;
    case RxModelPoll:
        if (!replyOk(step, RxNext))
            return;
        // An unlisted model marks the receivers as unavailable in the report, but the chain goes
        // on and the verdict is left to the ending.
        if (!receiver || !inReceiverModelTable(receiver->modelCode))
            report.m_receiversAvailable = 0;
        announceDevice(); // with the model it has just reported
        send(cmd::Version, false, RxVersionPoll);
        return;
    case RxVersionPoll:
        if (!replyOk(step, RxNext))
            return;
        if (m_variant.readChannels && socket && socket->state.versionOk) {
            const std::uint8_t model = receiver ? receiver->modelCode : 0;
            // The two models named here are read as channels 1 and 2, the others once as channel
            // 0. Both paths meet again at RxDestination.
            arm(model == kModelDezM08CK || model == kModelDezH07CK ? RxCh1Read : RxUnitRead);
        } else {
            send(cmd::Destination, false, RxDestinationPoll);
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
        // A reply alone is not enough: without a known destination the device fails, since the
        // band blocks are chosen by it. A wrong region is merely noted in the report and the check
        // continues.
        if (!socket || !socket->state.destinationKnown) {
            failDevice(RxNext);
            return;
        }
        if (!socket->state.regionOk)
            report.m_receiversAvailable = 0;
        arm(RxCustomStart);
        return;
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
    case RxNext: {
        const DeviceStepEngine::Reply reply = m_engine.Poll();
        if (reply == DeviceStepEngine::Reply::Pending) {
            arm(RxNext);
            return;
        }
        // Reached with m_error clear when the request sent just before RxNext failed. With
        // kMaxRetries at 2, the first and second failures restart the chain from the connect and
        // the third marks the device as failed.
        if (reply == DeviceStepEngine::Reply::Failed && !m_error) {
            // The last request failed: the chain again, where the caller retries.
            if (m_variant.restartMs && ++m_retries <= kMaxRetries) {
                m_engine.Arm(RxConnect, m_variant.restartMs);
                return;
            }
            m_error = true;
        }
        if (m_queue.plan() == DeviceCheckQueue::Plan::One)
            oneReceiverDone();
        else
            nextDevice(RxStart);
        return;
    }
    case Evaluate:
        evaluate();
        // The evaluation can show dialogs, and the run may have been closed by the time it
        // returns.
        if (m_running)
            arm(End);
        return;
    default: failDevice(RxNext); return;
    }
}

void DeviceCheckMachine::receiverCustomStep(int step)
{
    CMMSocket* socket = this->socket();
    DeviceProcessReport& report = m_frame.GetDeviceProcessReport();
    switch (step) {
    case RxCustomStart:
        report.m_customCheckFlags[0][0] = 1;
        if (m_variant.mismatchPerDevice)
            report.m_customMismatchFound = 0;
        if (!socket) {
            failDevice(RxNext);
            return;
        }
        switch (socket->state.customSettingMode) {
        case kCustomModeRead: arm(RxCustomRead); return;
        case kCustomModeBandBlocks: {
            const CDataManager& data = *m_frame.GetDataManager();
            const ReceiverRecord* receiver = data.Devices().FindReceiver(address());
            // The list depends on the receiver's destination code, with 0 standing in when there
            // is no record. It is copied into the member because the checks are spread over
            // several steps.
            const auto codes
                = data.ChannelPlan().Codes().destinationBandBlocks.value(receiver ? receiver->destinationCode : 0);
            m_bandBlocks.assign(codes.begin(), codes.end());
            m_bandBlockPosition = 0;
            // No band block to write: nothing to compare either. The devices
            // answer one check after another at the poll pace: no wait between.
            arm(m_bandBlocks.empty() ? RxCustomPoll : RxCustomWrite);
            return;
        }
        default:
            // No request is sent in this mode. RxCustomPoll then decides by the socket's state, so
            // the mismatch has to be marked before that step runs.
            if (socket->host().flags().customPlanActive)
                socket->MarkCustomSettingMismatch();
            arm(RxCustomPoll);
            return;
        }
    case RxCustomRead:
        if (replyOk(step, RxNext))
            send(cmd::CustomPlanCheck, false, RxCustomPoll);
        return;
    case RxCustomWrite:
        send(cmd::CustomPlanCheck, false, RxCustomPoll, 0, m_bandBlocks[m_bandBlockPosition]);
        return;
    default: { // RxCustomPoll
        if (!replyOk(step, RxNext))
            return;
        const bool valid = socket && socket->state.customSettingOk;
        // With three blocks, positions 0 and 1 lead to another check, while at position 2 the sum
        // is 3 and the receiver moves on to its transmitters. The first invalid block ends the
        // loop as a mismatch.
        const bool moreBlocks = m_bandBlockPosition + 1 < m_bandBlocks.size();
        if (valid && socket->state.customSettingMode == kCustomModeBandBlocks && moreBlocks) {
            ++m_bandBlockPosition;
            arm(RxCustomWrite);
        } else if (valid) {
            if (m_variant.mismatchPerDevice)
                report.m_customMismatchFound = 0;
            arm(RxTransmitter1);
        } else {
            customMismatch(socket);
        }
        return;
    }
    }
}

// A mismatch is recorded but is not an error: m_error stays as it was. The transmitter steps are
// skipped, and the chain goes to the status request or directly to RxNext.
void DeviceCheckMachine::customMismatch(CMMSocket* socket)
{
    DeviceProcessReport& report = m_frame.GetDeviceProcessReport();
    report.m_customMismatchFound = 1;
    const std::uint32_t a = address();
    // The second value of the list entry tells new receivers from known ones. Under NewIfUnlisted,
    // an address absent from the registered table gives 1 and a listed one gives 0.
    const bool isNew = m_variant.mismatchMark == MismatchMark::New
                       || (m_variant.mismatchMark == MismatchMark::NewIfUnlisted && !isRegisteredReceiver(a));
    report.m_customMismatchList.push_back({std::int32_t(a), isNew ? 1 : 0});
    if (!m_variant.mismatchAsksStatus) {
        arm(RxNext);
        return;
    }
    if (socket)
        socket->RequestStatusOnce();
    // A variant without a delay of its own, that is 0, waits the normal poll interval.
    m_engine.Arm(RxStatus, m_variant.mismatchStatusMs ? m_variant.mismatchStatusMs : m_variant.pollMs);
}

// ---------------------------------------------------------------------------
// Remote units

void DeviceCheckMachine::remoteUnitStep(int step)
{
    switch (step) {
    case ZavConnect: send(cmd::Connect, true, ZavStatus); return;
    case ZavStatus:
        if (replyOk(step, ZavNext))
            send(cmd::Status, false, ZavNext);
        return;
    default: { // ZavNext
        const DeviceStepEngine::Reply reply = m_engine.Poll();
        if (reply == DeviceStepEngine::Reply::Pending) {
            arm(ZavNext);
            return;
        }
        // A failed connect arrives here with m_error set and is not retried. For a failed status
        // request there are two retries: either the whole chain after restartMs, or the status
        // alone. The latter needs the reply reset to success, because ZavStatus polls first and
        // would give up on the old failure.
        if (reply == DeviceStepEngine::Reply::Failed && !m_error) {
            if (++m_retries <= kMaxRetries) {
                if (m_variant.restartMs) {
                    m_engine.Arm(ZavConnect, m_variant.restartMs);
                } else {
                    // Taken as answered: the status request again, a little later.
                    m_engine.SetReply(0);
                    m_engine.Arm(ZavStatus, m_variant.zavRetryMs);
                }
                return;
            }
            m_error = true;
        }
        if (m_queue.plan() == DeviceCheckQueue::Plan::One)
            oneRemoteUnitDone();
        else
            nextDevice(ZavConnect);
        return;
    }
    }
}

// ---------------------------------------------------------------------------
// One device: the add and reconnect checks

void DeviceCheckMachine::StartOne(std::uint32_t address, const BaseUnitRecord* workingCopy)
{
    CDataManager& data = *m_frame.GetDataManager();
    m_engine.Resume();
    m_queue.StartOne(address, workingCopy);
    m_running = true;
    m_error = false;
    m_success = true;
    m_retries = 0;
    data.Queues().ClearPendingRequests();
    // The address is looked up as a remote unit, then as a base unit, and is otherwise treated as
    // a receiver, even when no record exists; in that case no checking text is set.
    if (data.Devices().FindRemoteUnit(address)) {
        setText(checkingText("ZAV-51"));
        m_queue.SetKind(kKindRemoteUnit);
        arm(ZavConnect);
        return;
    }
    if (const BaseUnitRecord* unit = data.Devices().FindBaseUnit(address)) {
        setText(checkingText("ZQ-51"));
        m_queue.TakeBaseUnit(unit->address);
        // Taken here too, since a run that enters at ZqSlots skips the step that would otherwise
        // save the slots.
        copySlots(m_slotsBefore, *unit);
        arm(m_variant.passOverConnected && !m_frame.IsZqDisconnected(unit->address) ? ZqSlots : ZqConnect);
        return;
    }
    const ReceiverRecord* receiver = data.Devices().FindReceiver(address);
    switch (receiver ? receiver->modelCode : 0) {
    case kModelDezM07C: setText(checkingText("DEZ-M07C")); break;
    case kModelDezM08C: setText(checkingText("DEZ-M08C")); break;
    case kModelDezM08CK: setText(checkingText("DEZ-M08CK")); break;
    default: break;
    }
    m_queue.SetKind(kKindReceiver);
    arm(RxConnect);
}

// Call with a slot that NextUsedSlot has just returned: EnterSlot relies on the base unit's record
// being there.
void DeviceCheckMachine::startSlot(int slot)
{
    m_queue.EnterSlot(*m_frame.GetDataManager(), slot);
    arm(RxStart);
}

void DeviceCheckMachine::oneBaseUnitDone()
{
    if (m_error) {
        if (m_variant.ending == CheckEnding::AddCheck) {
            // The slot receivers cannot be reached through a base unit that failed.
            if (const BaseUnitRecord* unit = m_frame.GetDataManager()->Devices().FindBaseUnit(m_queue.Target()))
                for (int i = 0; i < 3; ++i)
                    if (unit->slotUsed[i])
                        if (CMMSocket* s = m_frame.GetSocketManager()->FindReceiverSocket(unit->slotAddresses[i]))
                            s->SetLinkLost(true);
            setText(kErrorText);
        }
        arm(End);
        return;
    }
    // Starting after -1 makes slot 0 the first candidate. A unit with no used slots goes straight
    // to the end, without the receiver evaluation.
    const int slot = m_queue.NextUsedSlot(*m_frame.GetDataManager(), -1);
    if (slot < 0)
        arm(End);
    else
        startSlot(slot);
}

// The error flag is not cleared between slots, so one failed receiver still counts when the
// evaluation is reached. A receiver checked on its own has no slots to follow and is evaluated at
// once.
void DeviceCheckMachine::oneReceiverDone()
{
    if (m_error)
        setText(kErrorText);
    const int slot = m_queue.IsBaseUnit() ? m_queue.NextUsedSlot(*m_frame.GetDataManager(), m_queue.Slot()) : -1;
    if (slot >= 0)
        startSlot(slot);
    else
        arm(Evaluate);
}

// Remote units go to End without the Evaluate step, whose checks concern receivers. The name comes
// from the record, so nothing is logged if that has gone.
void DeviceCheckMachine::oneRemoteUnitDone()
{
    if (m_error) {
        setText(kErrorText);
    } else if (m_variant.ending == CheckEnding::Reconnect) {
        if (const RemoteUnitRecord* remote = m_frame.GetDataManager()->Devices().FindRemoteUnit(address()))
            DeviceCheckEnding(m_frame).LogEnabled(remote->name, address());
    }
    arm(End);
}

// m_success stays true from StartOne unless a verdict goes against the device. An empty add-check
// text means it passed, and the text shown earlier is left in place.
void DeviceCheckMachine::evaluate()
{
    const DeviceCheckEnding ending(m_frame);
    if (m_variant.ending == CheckEnding::Reconnect) {
        if (!ending.EvaluateReconnect(m_queue, m_error))
            m_success = false;
        return;
    }
    const QString text = ending.AddCheckVerdict(m_queue.Address());
    if (text.isEmpty())
        return;
    setText(text);
    m_success = false;
    // A separate gave-up state, not the busy flag: going offline clears it.
    ReportDeviceProcedureGaveUp(m_frame.GetDeviceListWnd());
}

