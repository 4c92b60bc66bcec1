/*
 * Drives a connect-and-check run as a chain of numbered steps. Start() picks the first step from
 * the kind of device, and the engine calls runStep() for the step armed last. A step typically
 * sends one request and arms another that polls for its reply, so nothing here waits for the
 * device in a loop. A base unit's slots are reconciled with the registered receivers first, then
 * its used slots go through the receiver chain one after another. Failures set m_error, which
 * lasts for the rest of the run and steers the later steps. The run closes through end(), which
 * reports to the ended hook.
 */
#include "devices/DeviceCheckSequence.h"

#include "config/Config.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "devices/CollectCustomCheckDlg.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "devices/DevicesLog.h"
#include "devices/ProcedureFlags.h"
#include "devices/TreeDeviceForm.h"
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

const QString DeviceCheckSequence::kErrorText = QStringLiteral("The communication error occurred.");
const QString DeviceCheckSequence::kEnabledText = QStringLiteral("Communication was enabled.");

namespace {

const QString kReconnectCaption = QStringLiteral("Connect to a device");

// A linear search by model code; a code missing from the table makes RxModelPoll mark the
// receivers as not available.
bool inReceiverModelTable(std::uint8_t model)
{
    return std::any_of(std::begin(g_receiverModels), std::end(g_receiverModels),
                       [&](const ModelTableEntry& e) { return e.modelCode == model; });
}

QString checkingText(const char* model)
{
    return QStringLiteral("Checking %1.\nWait a moment..").arg(QLatin1String(model));
}

QString regionText()
{
    return QStringLiteral("Dezodazizevedar detected region error.\nPlease select the correct region from \"Region "
                          "setting\".");
}

QString versionText()
{
    // qstrnlen stops at 4 characters, so the version field may fill its four bytes without a
    // terminating zero.
    const QString version = QString::fromLatin1(g_minFirmwareVersion, int(qstrnlen(g_minFirmwareVersion, 4)));
    return QStringLiteral("Dezodazizevedar detected version unmatch with DEZ-M07C.\nPlease update the firmware of "
                          "DEZ-M07C to Ver.%1 or later.")
        .arg(version);
}

QString notAvailableText()
{
    return QStringLiteral("Dezodazizevedar detected non-available receiver.\nPlease confirm the custom setting.");
}

} // namespace

// The engine callback captures this, so the object must stay at one address. Nothing is armed
// here; the first step waits for Start().
DeviceCheckSequence::DeviceCheckSequence(DeviceFrame& frame, Mode mode, std::uint32_t address,
                                         const BaseUnitRecord* workingCopy, Hooks hooks)
    : m_frame(frame), m_mode(mode), m_target(address), m_hooks(std::move(hooks)),
      m_engine([this](int step) { runStep(step); })
{
    // Copied, so the caller's record need not outlive the constructor call. Without a working copy
    // reconcile() skips its last comparison.
    if (workingCopy)
        m_working = *workingCopy;
}

DeviceCheckSequence::~DeviceCheckSequence()
{
    // A step still armed must not call back into a destroyed object. The ended hook is not called
    // on this path.
    m_engine.Stop();
}

void DeviceCheckSequence::setText(const QString& text)
{
    if (m_hooks.setText)
        m_hooks.setText(text);
}

void DeviceCheckSequence::Start()
{
    // The kind is decided by lookup order: remote unit, base unit, then receiver. An address found
    // in none of them still runs the receiver chain, with no checking text because the model code
    // is taken as 0.
    CDataManager& data = *m_frame.GetDataManager();
    m_running = true;
    m_error = false;
    // Stays true through a communication failure, since only the two evaluate methods clear it. A
    // caller needs ErrorFlag() as well to know the outcome.
    m_success = true;
    m_retries = 0;
    m_current = m_target;
    data.ClearPendingRequests();
    if (data.FindRemoteUnit(m_target)) {
        setText(checkingText("ZAV-51"));
        m_engine.Arm(ZavConnect, kPollMs);
        return;
    }
    if (const BaseUnitRecord* unit = data.FindBaseUnit(m_target)) {
        setText(checkingText("ZQ-51"));
        m_baseUnitMode = true;
        m_target = m_current = unit->address;
        int first = ZqConnect;
        // The slots as registered before the run are kept for reconcile(). A unit that is still
        // connected skips connect, model, version and status and goes straight to reading its
        // slots.
        if (m_mode == Mode::Reconnect) {
            m_snapshot = *unit;
            if (!m_frame.IsZqDisconnected(unit->address))
                first = ZqSlots;
        }
        m_engine.Arm(first, kPollMs);
        return;
    }
    const ReceiverRecord* receiver = data.FindReceiver(m_target);
    switch (receiver ? receiver->modelCode : 0) {
    case kModelDezM07C: setText(checkingText("DEZ-M07C")); break;
    case kModelDezM08C: setText(checkingText("DEZ-M08C")); break;
    case kModelDezM08CK: setText(checkingText("DEZ-M08CK")); break;
    default: break;
    }
    m_engine.Arm(RxConnect, kPollMs);
}

void DeviceCheckSequence::CloseAsCancelled()
{
    // Registration calls this from inside reconcile(), in the middle of a step. Code that follows
    // such a call must test m_running before it goes on or arms a step.
    end(kIdCancel);
}

void DeviceCheckSequence::end(int code)
{
    if (!m_running)
        return;
    // Cleared before the hook runs, so a nested end() returns at once and the hook is called at
    // most once per Start(). The hook must not destroy this object during the call: reconcile()
    // reads m_running right after a registration that may have ended the run.
    m_running = false;
    m_engine.Stop();
    if (m_hooks.ended)
        m_hooks.ended(code);
}

CMMSocket* DeviceCheckSequence::receiverSocket() const
{
    return m_frame.GetSocketManager()->FindReceiverSocket(m_current);
}

// Sends one request to the current device and arms the step that polls for the reply. With no
// socket the request goes out with kNoHandle and the next step is armed all the same, so the
// outcome is left to that step's poll. A kind other than base unit or remote unit is treated as a
// receiver.
void DeviceCheckSequence::send(std::uint8_t kind, std::uint8_t command, bool isSet, int next, std::uint8_t channel,
                               std::uint8_t value)
{
    // Looked up at every send: a device list change may have removed the window.
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    CMMSocket* socket = kind == kKindBaseUnit     ? sockets.FindZqSocket(m_current)
                        : kind == kKindRemoteUnit ? sockets.FindZavSocket(m_current)
                                                  : sockets.FindReceiverSocket(m_current);
    m_engine.Send(socket ? socket->handle() : platform::kNoHandle, m_current, kind, channel, isSet, command, value);
    m_engine.Arm(next, kPollMs);
}

// On false the follow-up step is already armed, this one again or onFailure, so the caller must
// return without arming anything. Polling a second time without a new send looks at the previous
// request's reply; several steps rely on that to pass straight on.
bool DeviceCheckSequence::replyOk(int step, int onFailure)
{
    switch (m_engine.Poll()) {
    case DeviceStepEngine::Reply::Ok: return true;
    case DeviceStepEngine::Reply::Pending: m_engine.Arm(step, kPollMs); return false;
    case DeviceStepEngine::Reply::Failed: break;
    }
    fail(onFailure);
    return false;
}

void DeviceCheckSequence::fail(int next)
{
    // The run is not stopped here. The flag stays set until the next Start(), so after one failed
    // slot receiver the remaining ones are still checked, but the error text is shown again and a
    // failed status request is no longer retried.
    qCDebug(lcDevices, "check of %08x failed (result %d)", unsigned(m_current), m_engine.Result());
    m_error = true;
    m_engine.Arm(next, kPollMs);
}

void DeviceCheckSequence::runStep(int step)
{
    // A step that comes in after end() must do nothing.
    if (!m_running)
        return;
    if (step == End) {
        if (m_mode == Mode::Reconnect)
            finishReconnect();
        else
            end(kIdOk);
        return;
    }
    // Dispatch goes by numeric range: 0 to 10 base unit, 11 to 26 receiver, 27 to 29 remote unit.
    // A new step has to be numbered inside its group or it lands in the wrong handler, whose
    // default case arms nothing and leaves the run standing still.
    if (step <= ZqNext)
        baseUnitStep(step);
    else if (step <= Evaluate)
        receiverStep(step);
    else
        remoteUnitStep(step);
}

// ---------------------------------------------------------------------------
// Base unit

void DeviceCheckSequence::baseUnitStep(int step)
{
    CDataManager& data = *m_frame.GetDataManager();
    switch (step) {
    case ZqConnect:
        // The add check takes its snapshot here, before the unit is asked for its slots; a
        // reconnect has taken it in Start(). Without it reconcile() would have nothing to compare
        // the reported slots with.
        if (m_mode == Mode::AddCheck) {
            if (const BaseUnitRecord* unit = data.FindBaseUnit(m_target)) {
                std::memcpy(m_snapshot.slotAddresses, unit->slotAddresses, sizeof m_snapshot.slotAddresses);
                std::memcpy(m_snapshot.slotUsed, unit->slotUsed, sizeof m_snapshot.slotUsed);
            }
        }
        send(kKindBaseUnit, cmd::Connect, true, ZqConnectPoll);
        return;
    case ZqConnectPoll:
    case ZqModelPoll:
    case ZqVersionPoll:
    case ZqStatusPoll:
        // Relies on the numbering: the step after a poll is the next request. ZqModelPoll is 3, so
        // success arms 4, ZqVersion; ZqStatusPoll is 7 and leads to 8, ZqSlots.
        if (replyOk(step, ZqNext))
            m_engine.Arm(step + 1, kPollMs);
        return;
    case ZqModel: send(kKindBaseUnit, cmd::ModelCode, false, ZqModelPoll); return;
    case ZqVersion: send(kKindBaseUnit, cmd::Version, false, ZqVersionPoll); return;
    case ZqStatus: send(kKindBaseUnit, cmd::Status, false, ZqStatusPoll); return;
    case ZqSlots: send(kKindBaseUnit, cmd::SlotAddresses, false, ZqSlotsPoll); return;
    case ZqSlotsPoll:
        if (!replyOk(step, ZqNext))
            return;
        // Slots are reconciled only when the record is flagged as changed. The registration inside
        // can hit the receiver limit and end the run, hence the test of m_running before the next
        // step is armed.
        if (const BaseUnitRecord* unit = data.FindBaseUnit(m_target); unit && unit->slotsChanged) {
            const BaseUnitRecord after = *unit; // registration may move the records
            reconcile(after);
            if (!m_running)
                return;
        }
        m_engine.Arm(ZqNext, kPollMs);
        return;
    case ZqNext: {
        // When the unit itself failed, its receivers are not checked. The add check marks the
        // sockets of the used slots as lost, because those receivers are reached through the unit.
        if (m_error) {
            if (m_mode == Mode::AddCheck) {
                if (const BaseUnitRecord* unit = data.FindBaseUnit(m_target))
                    for (int i = 0; i < 3; ++i)
                        if (unit->slotUsed[i])
                            if (CMMSocket* s = m_frame.GetSocketManager()->FindReceiverSocket(unit->slotAddresses[i]))
                                s->SetLinkLost(true);
                setText(kErrorText);
            }
            m_engine.Arm(End, kPollMs);
            return;
        }
        // A unit without used slots ends here and skips Evaluate; m_current is then still the
        // unit's own address, which finishReconnect() tests.
        const int slot = nextUsedSlot(-1);
        if (slot < 0) {
            m_engine.Arm(End, kPollMs);
            return;
        }
        startSlot(slot);
        return;
    }
    default: return;
    }
}

// Reads the record afresh on each call, so slots changed by reconcile() count. With slots 0 and 2
// used, -1 gives 0, 0 gives 2, and 2 gives -1.
int DeviceCheckSequence::nextUsedSlot(int after) const
{
    const BaseUnitRecord* unit = m_frame.GetDataManager()->FindBaseUnit(m_target);
    if (!unit)
        return -1;
    for (int i = after + 1; i < 3; ++i)
        if (unit->slotUsed[i])
            return i;
    return -1;
}

void DeviceCheckSequence::startSlot(int slot)
{
    m_slot = slot;
    // The lookup is not tested for null: the slot must come from a nextUsedSlot() call just
    // before, which gives a slot only when the record exists.
    m_current = m_frame.GetDataManager()->FindBaseUnit(m_target)->slotAddresses[slot];
    m_engine.Arm(RxStart, kPollMs);
}

// Brings the registered receivers in line with the slots the unit reported, by comparing
// m_snapshot with the new record slot by slot. A changed address is renamed in place, a vanished
// one removed, a new one registered. The add check announces the slot change after each such
// rename or registration, a reconnect once at the end.
void DeviceCheckSequence::reconcile(const BaseUnitRecord& unit)
{
    const bool reconnect = m_mode == Mode::Reconnect;
    const platform::Handle deviceList = m_frame.GetDeviceListWnd();
    const platform::Handle recorder = m_frame.GetRecorderFormWnd();
    const auto removed = [&](std::uint32_t a) {
        platform::sendMessage(deviceList, linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove, a);
    };
    const auto slotsChanged = [&] {
        if (!reconnect)
            platform::sendMessage(deviceList, WM_ZQ_LIST_CHANGED, 0, unit.address);
    };
    for (int i = 0; i < 3; ++i) {
        const bool usedBefore = m_snapshot.slotUsed[i] != 0;
        const bool usedAfter = unit.slotUsed[i] != 0;
        const std::uint32_t was = m_snapshot.slotAddresses[i];
        const std::uint32_t now = unit.slotAddresses[i];
        if (usedBefore && usedAfter) {
            if (was != now) {
                ChangeReceiverAddress(m_frame, was, now, reconnect);
                slotsChanged();
            }
        } else if (usedBefore) {
            removed(was);
            if (reconnect)
                platform::sendMessage(m_frame.GetStatusViewerWnd(), WM_REBUILD_ALL_TUNERS);
            platform::sendMessage(recorder, WM_RECORDER_DEVICES_CONNECTED);
        } else if (usedAfter) {
            if (reconnect) {
                // The receiver came from a later slot: that slot lets it go first.
                for (int j = i + 1; j < 3; ++j) {
                    // Example: before, slot 0 is empty and slot 1 holds A; now slot 0 holds A and
                    // slot 1 is empty. A is removed and cleared from slot 1 of the snapshot, then
                    // registered for slot 0. Left in the snapshot, A would look vanished when the
                    // loop reaches slot 1 and be removed again.
                    if (m_snapshot.slotUsed[j] && m_snapshot.slotAddresses[j] == now) {
                        removed(now);
                        m_snapshot.slotAddresses[j] = 0;
                        m_snapshot.slotUsed[j] = 0;
                        platform::sendMessage(recorder, WM_DISPLAY_SETTING_PREVIEW, 0,
                                              g_displaySettings.zuRadavOrevize);
                    }
                }
            }
            // Passing this as the caller lets the registration cancel the run through
            // CloseAsCancelled(). The remaining slots are then left as they are.
            DeviceRegistration(m_frame, *this, RegistrationPath::AddCheckSequence).RegisterReceiver(now);
            if (!m_running)
                return;
            slotsChanged();
        }
    }
    if (reconnect)
        platform::sendMessage(deviceList, WM_ZQ_LIST_CHANGED, 0, unit.address);
    platform::sendMessage(recorder, WM_RESTART_MONITORING);
    if (reconnect || !m_working)
        return;
    // Against the slots the operator entered: the add command reports a difference.
    if (BaseUnitRecord* record = m_frame.GetDataManager()->FindBaseUnit(m_target)) {
        bool same = true;
        for (int i = 0; i < 3; ++i)
            same = same && record->slotUsed[i] == m_working->slotUsed[i]
                   && record->slotAddresses[i] == m_working->slotAddresses[i];
        // Overwrites the flag that brought us here: from now on it tells whether the slots differ
        // from the operator's entry, not from the snapshot. Addresses are compared for unused
        // slots too.
        record->slotsChanged = same ? 0 : 1;
    }
}

// ---------------------------------------------------------------------------
// Receivers

void DeviceCheckSequence::receiverStep(int step)
{
    CDataManager& data = *m_frame.GetDataManager();
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    // Looked up anew for each step and null when the receiver has no socket. The pointer must not
    // be kept from one step to the next.
    CMMSocket* socket = receiverSocket();
    DeviceProcessReport& report = m_frame.GetDeviceProcessReport();
    const bool reconnect = m_mode == Mode::Reconnect;

    switch (step) {
    case RxStart:
        switch (data.GetDeviceType(m_current)) {
        case kModelDezM07C:
        case kModelDezM08C:
        case kModelDezM08CK: m_engine.Arm(RxConnect, kPollMs); return;
        case kModelDezH07CK: {
            // A receiver in a slot depends on its base unit's link, so without that link it fails
            // before a request is sent.
            const CMMSocket* unitSocket = sockets.FindZqSocket(m_target);
            if (!unitSocket || unitSocket->state.linkLost) {
                fail(RxNext);
                return;
            }
            static const char* const kTuners[] = {"1, 2", "3, 4", "5, 6"};
            // The clamp keeps the index inside the three texts even when neither source gives a
            // valid slot. Slot 1 shows tuners 3, 4.
            const int slot = std::clamp(m_slot >= 0 ? m_slot : data.GetBaseUnitSlot(m_current), 0, 2);
            setText(QStringLiteral("Checking tuner %1.\nWait a moment..").arg(QLatin1String(kTuners[slot])));
            if (reconnect && socket && !socket->state.linkLost) {
                // Connected already: nothing to do for this slot.
                m_engine.SetReply(0);
                m_engine.Arm(RxNext, kPollMs);
                return;
            }
            send(kKindReceiver, cmd::PreConnect, false, RxPreConnectPoll);
            return;
        }
        default:
            // No chain for this device type: passed over as failed.
            fail(RxNext);
            return;
        }
    case RxPreConnectPoll:
        if (replyOk(step, RxNext))
            m_engine.Arm(RxConnect, kPollMs);
        return;
    case RxConnect:
        if (reconnect)
            report.m_customMismatchFound = 0;
        if (socket) {
            // The check state is begun before the connect request, ahead of the replies that the
            // later steps judge it by.
            socket->BeginCustomSettingCheck();
        }
        send(kKindReceiver, cmd::Connect, true, RxConnectPoll);
        return;
    case RxConnectPoll:
        if (replyOk(step, RxNext))
            send(kKindReceiver, cmd::ModelCode, false, RxModelPoll);
        return;
    case RxModelPoll: {
        if (!replyOk(step, RxNext))
            return;
        const ReceiverRecord* receiver = data.FindReceiver(m_current);
        // An unlisted model does not break the chain. The flag is only ever cleared in this class,
        // so one unlisted receiver of a base unit decides the message at Evaluate for the whole
        // run.
        if (!receiver || !inReceiverModelTable(receiver->modelCode))
            report.m_receiversAvailable = 0;
        send(kKindReceiver, cmd::Version, false, RxVersionPoll);
        return;
    }
    case RxVersionPoll:
        if (replyOk(step, RxNext))
            send(kKindReceiver, cmd::Destination, false, RxDestinationPoll);
        return;
    case RxDestinationPoll:
        if (!replyOk(step, RxNext))
            return;
        // An answered request is not enough: the reply must also have left a known destination,
        // otherwise the receiver counts as failed. A known destination with the wrong region goes
        // on and is reported through the availability flag.
        if (!socket || !socket->state.destinationKnown) {
            fail(RxNext);
            return;
        }
        if (!socket->state.regionOk)
            report.m_receiversAvailable = 0;
        m_engine.Arm(RxCustomStart, kPollMs);
        return;
    case RxCustomStart: {
        report.m_customCheckFlags[0][0] = 1;
        if (reconnect)
            report.m_customMismatchFound = 0;
        if (!socket) {
            fail(RxNext);
            return;
        }
        // Mode 1 sends one check request with the default value, mode 11 one for each band block
        // of the destination. In other modes none is sent, and RxCustomPoll judges the socket's
        // state on the earlier reply; with a custom plan active that state is marked as a mismatch
        // first.
        switch (socket->state.customSettingMode) {
        case 1: m_engine.Arm(RxCustomRead, kPollMs); return;
        case 11: {
            const ReceiverRecord* receiver = data.FindReceiver(m_current);
            const auto codes = data.ChannelPlan().destinationBandBlocks.value(receiver ? receiver->destinationCode : 0);
            m_bandBlocks.assign(codes.begin(), codes.end());
            m_bandBlockPosition = 0;
            // No band block to write: nothing to compare either.
            if (m_bandBlocks.empty())
                m_engine.Arm(RxCustomPoll, kPollMs);
            else
                m_engine.Arm(RxCustomWrite, kCustomWriteSpacingMs);
            return;
        }
        default:
            if (socket->host().flags().customPlanActive)
                socket->MarkCustomSettingMismatch();
            m_engine.Arm(RxCustomPoll, kPollMs);
            return;
        }
    }
    case RxCustomRead:
        if (replyOk(step, RxNext))
            send(kKindReceiver, cmd::CustomPlanCheck, false, RxCustomPoll);
        return;
    case RxCustomWrite:
        // The step was armed with the same delay, so a block goes out about a second after the
        // previous reply; four blocks take at least four seconds. The position is in range because
        // the list is not empty here and RxCustomPoll stops at the last block.
        m_engine.BlockingWait(kCustomWriteSpacingMs);
        send(kKindReceiver, cmd::CustomPlanCheck, false, RxCustomPoll, 0, m_bandBlocks[m_bandBlockPosition]);
        return;
    case RxCustomPoll: {
        if (!replyOk(step, RxNext))
            return;
        const bool valid = socket && socket->state.customSettingOk;
        // With three blocks the position goes 0, 1, 2; at 2 the test 3 < 3 fails and the chain
        // moves on. A block that leaves the setting not OK ends the comparison at once.
        if (valid && socket->state.customSettingMode == 11 && m_bandBlockPosition + 1 < m_bandBlocks.size()) {
            ++m_bandBlockPosition;
            m_engine.Arm(RxCustomWrite, kCustomWriteSpacingMs);
        } else if (valid) {
            if (reconnect)
                report.m_customMismatchFound = 0;
            m_engine.Arm(RxTransmitter1, kPollMs);
        } else {
            report.m_customMismatchFound = 1;
            // A mismatch is not a communication failure, so m_error stays as it is. A reconnect
            // leaves the chain here and shows the mismatch in finishReconnect(); the add check
            // skips the transmitter requests but still asks for the status.
            report.m_customMismatchList.push_back({std::int32_t(m_current), reconnect ? 0 : 1});
            if (reconnect) {
                m_engine.Arm(RxNext, kPollMs);
            } else {
                if (socket)
                    socket->RequestStatusOnce();
                m_engine.Arm(RxStatus, kPollMs);
            }
        }
        return;
    }
    case RxTransmitter1:
        // Nothing was sent since RxCustomPoll, so this passes on the same reply. The replies for
        // channels 1 and 2 are awaited in RxTransmitter2 and RxStatus, and the status reply in
        // RxNext.
        if (replyOk(step, RxNext))
            send(kKindReceiver, cmd::TransmitterInfo, false, RxTransmitter2, 1);
        return;
    case RxTransmitter2:
        if (replyOk(step, RxNext))
            send(kKindReceiver, cmd::TransmitterInfo, false, RxStatus, 2);
        return;
    case RxStatus:
        if (replyOk(step, RxNext))
            send(kKindReceiver, cmd::Status, false, RxNext);
        return;
    case RxNext: {
        const DeviceStepEngine::Reply reply = m_engine.Poll();
        if (reply == DeviceStepEngine::Reply::Pending) {
            m_engine.Arm(RxNext, kPollMs);
            return;
        }
        // Failures of earlier steps arrive with m_error already set and are not retried. The
        // counter covers the whole run, not one slot: two restarts in total, and the third failed
        // status request marks the error.
        if (reply == DeviceStepEngine::Reply::Failed && !m_error) {
            // The status request failed: the reconnect tries the chain again.
            if (reconnect && ++m_retries <= kMaxRetries) {
                m_engine.Arm(RxConnect, kRestartMs);
                return;
            }
            m_error = true;
        }
        if (m_error)
            setText(kErrorText);
        const int slot = m_baseUnitMode ? nextUsedSlot(m_slot) : -1;
        if (slot >= 0)
            startSlot(slot);
        else
            m_engine.Arm(Evaluate, kPollMs);
        return;
    }
    case Evaluate:
        if (reconnect)
            evaluateReconnect();
        else
            evaluateAddCheck();
        // The evaluation can show a message box, and the run may have been closed meanwhile.
        if (m_running)
            m_engine.Arm(End, kPollMs);
        return;
    default: return;
    }
}

// Judges the socket of the receiver checked last, plus the availability flag that the whole run
// shares. The first matching text wins: region, then version, then availability. A missing socket
// leaves just the flag to decide.
void DeviceCheckSequence::evaluateAddCheck()
{
    const CMMSocket* socket = receiverSocket();
    QString text;
    if (socket && !socket->state.destinationKnown)
        text = regionText();
    else if (socket && !socket->state.versionOk)
        text = versionText();
    else if (!m_frame.GetDeviceProcessReport().m_receiversAvailable)
        text = notAvailableText();
    if (text.isEmpty())
        return;
    setText(text);
    m_success = false;
    // A separate gave-up state, not the busy flag: going offline clears it.
    ReportDeviceProcedureGaveUp(m_frame.GetDeviceListWnd());
}

void DeviceCheckSequence::evaluateReconnect()
{
    CDataManager& data = *m_frame.GetDataManager();
    if (m_baseUnitMode)
        if (const BaseUnitRecord* unit = data.FindBaseUnit(m_target); unit && unit->slotsChanged)
            platform::sendMessage(m_frame.GetStatusViewerWnd(), WM_REBUILD_ALL_TUNERS);
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    QString text;
    bool firstPassed = false;
    // Goes through the registered receivers, not just the one reconnected, and stops at the first
    // problem. The availability flag belongs to the run and not to a receiver, so it is tested
    // once, at the first receiver that passes region and version.
    for (int i = 0; i < g_receiverCount && text.isEmpty(); ++i) {
        const CMMSocket* socket = sockets.FindReceiverSocket(g_receiverIps[i]);
        if (!socket)
            continue;
        if (!socket->state.destinationKnown)
            text = regionText();
        else if (!socket->state.versionOk)
            text = versionText();
        else if (!firstPassed) {
            firstPassed = true;
            if (!m_frame.GetDeviceProcessReport().m_receiversAvailable)
                text = notAvailableText();
        }
    }
    if (!text.isEmpty()) {
        m_success = false;
        ShowMessageBox(text, kReconnectCaption, MsgIconError, MsgButtonsOk);
        // Offline at once; the gave-up state lasts until the program is offline,
        // which the frame's refresh makes so.
        g_deviceProcedureGaveUp = 1;
        m_frame.TakeOffline();
        platform::sendMessage(m_frame.GetDeviceListWnd(), WM_DEVICE_BUSY);
        platform::sendMessage(m_frame.GetStatusViewerWnd(), WM_RESTART_MONITORING);
        return;
    }
    const CMMSocket* socket = receiverSocket();
    // For a base unit this covers the receiver checked last, and one failed device anywhere in the
    // run suppresses the line.
    if (!m_error && socket && socket->state.customSettingOk)
        if (const ReceiverRecord* receiver = data.FindReceiver(m_current))
            logEnabled(receiver->receiverBlock.name, m_current);
}

void DeviceCheckSequence::logEnabled(const char* name16, std::uint32_t address)
{
    sendLogMessage(m_frame.GetMessageLogWnd(), CTreeDeviceForm::DeviceLabel(name16, address), kEnabledText);
}

void DeviceCheckSequence::finishReconnect()
{
    CDataManager& data = *m_frame.GetDataManager();
    const platform::Handle recorder = m_frame.GetRecorderFormWnd();
    // Sent after failed runs too, so that the recorder resumes and recording is no longer held
    // back by the reconnect.
    platform::sendMessage(recorder, WM_RECORDER_DEVICES_CONNECTED);
    platform::sendMessage(recorder, WM_RESTART_MONITORING);
    g_reconnectPausesRecording = 0;
    // m_current is the device checked last. For a base unit with used slots that is normally a
    // slot's receiver, so the dialogs below apply; for a remote unit or a base unit without
    // receivers they are skipped.
    const bool unit = data.FindRemoteUnit(m_current) || data.IsBaseUnitRegistered(m_current);
    if (!unit) {
        DeviceProcessReport& report = m_frame.GetDeviceProcessReport();
        CMMSocket* socket = receiverSocket();
        if (report.m_customMismatchFound) {
            std::vector<CCollectCustomCheckDlg::MismatchRow> rows;
            if (socket) {
                // The receiver is stopped and marked lost before the dialog opens, so it is not
                // polled while the operator decides.
                platform::sendMessage(socket->handle(), linkmsg::WM_POLL_RECEIVER, 0);
                platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_STOP);
                socket->SetLinkLost(true);
                socket->customSettingState = 0;
            }
            const ReceiverRecord* receiver = data.FindReceiver(m_current);
            // The row number is the last octet of the address in host order: an address ending in
            // .23 gives 23.
            rows.push_back({std::uint8_t(ntohl(m_current) & 0xFF), CTreeDeviceForm::DottedAddress(m_current),
                            receiver ? platform::ansiFieldToString(receiver->receiverBlock.name) : QString()});
            CCollectCustomCheckDlg dialog(data, CCollectCustomCheckDlg::kModeCustomMismatch, nullptr,
                                          std::move(rows));
            platform::ModalSeam::exec(dialog);
            platform::sendMessage(m_frame.GetDeviceListWnd(), linkmsg::WM_RECEIVER_CONNECTION, 1, m_current);
        } else {
            if (!m_error && socket)
                for (platform::Handle listener : socket->listeners())
                    platform::sendMessage(listener, WM_CHANNEL_ACTIVATED);
            if (data.IsAnyBaseUnitChanged()) {
                CCollectCustomCheckDlg dialog(data, CCollectCustomCheckDlg::kModeBaseUnits);
                platform::ModalSeam::exec(dialog);
            }
            std::vector<std::uint32_t> conflicts;
            data.GetConflictAddresses(conflicts);
            if (!conflicts.empty()) {
                CCollectCustomCheckDlg dialog(data, CCollectCustomCheckDlg::kModeConflicts);
                platform::ModalSeam::exec(dialog);
                // Cleared once shown, so the next reconnect does not report the same conflicts
                // again.
                data.ClearConflictAddresses();
            }
        }
    }
    // Comes last, so the hook runs after the dialogs are closed. The code is kIdOk even after
    // errors; ErrorFlag() and Success() tell the difference.
    end(kIdOk);
}

// ---------------------------------------------------------------------------
// Remote unit

void DeviceCheckSequence::remoteUnitStep(int step)
{
    switch (step) {
    case ZavConnect: send(kKindRemoteUnit, cmd::Connect, true, ZavStatus); return;
    case ZavStatus:
        if (replyOk(step, ZavNext))
            send(kKindRemoteUnit, cmd::Status, false, ZavNext);
        return;
    case ZavNext: {
        const DeviceStepEngine::Reply reply = m_engine.Poll();
        if (reply == DeviceStepEngine::Reply::Pending) {
            m_engine.Arm(ZavNext, kPollMs);
            return;
        }
        if (reply == DeviceStepEngine::Reply::Failed && !m_error) {
            // Only a failed status request gets here, since a failed connect has set m_error
            // already. Two retries are allowed, so the status is asked for at most three times. A
            // reconnect starts over from the connect request.
            if (++m_retries <= kMaxRetries) {
                if (m_mode == Mode::Reconnect) {
                    m_engine.Arm(ZavConnect, kRestartMs);
                } else {
                    // Taken as answered: the status request again, a second later.
                    m_engine.SetReply(0);
                    m_engine.Arm(ZavStatus, kZavStatusRetryMs);
                }
                return;
            }
            m_error = true;
        }
        if (m_error) {
            setText(kErrorText);
        } else if (m_mode == Mode::Reconnect) {
            if (const RemoteUnitRecord* remote = m_frame.GetDataManager()->FindRemoteUnit(m_current))
                logEnabled(remote->name, m_current);
        }
        m_engine.Arm(End, kPollMs);
        return;
    }
    default: return;
    }
}
