#include "devices/DeviceCheckMachine.h"

#include "config/Config.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "devices/CollectCustomCheckDlg.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "devices/DevicesLog.h"
#include "devices/ProcedureFlags.h"
#include "devices/DeviceTreeTexts.h"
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
const QString DeviceCheckMachine::kEnabledText = QStringLiteral("Communication was enabled.");

namespace {

// A receiver's custom-setting modes: the plan is read back, or checked band block by band block.
constexpr std::uint8_t kCustomModeRead = 1;
constexpr std::uint8_t kCustomModeBandBlocks = 11;

bool inReceiverModelTable(std::uint8_t model)
{
    return std::any_of(std::begin(g_receiverModels), std::end(g_receiverModels),
                       [&](const ModelTableEntry& e) { return e.modelCode == model; });
}

bool isRegisteredReceiver(std::uint32_t address)
{
    return std::find(g_receiverIps, g_receiverIps + g_receiverCount, address) != g_receiverIps + g_receiverCount;
}

void copySlots(BaseUnitRecord& to, const BaseUnitRecord& from)
{
    std::memcpy(to.slotAddresses, from.slotAddresses, sizeof to.slotAddresses);
    std::memcpy(to.slotUsed, from.slotUsed, sizeof to.slotUsed);
}

const QString kReconnectCaption = QStringLiteral("Connect to a device");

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

CheckVariant CheckVariant::AddCheck()
{
    CheckVariant v;
    v.path = RegistrationPath::AddCheckSequence;
    v.readChannels = false;
    v.mismatchMark = MismatchMark::New;
    v.reconcile = {.listChangedOnMove = true, .listChangedOnRegister = true, .listChangedAtEnd = false,
                   .rebuildTunersOnRemove = false, .previewOnRemove = false, .releaseLaterSlot = false,
                   .restartMonitoring = true, .stopWhenCancelled = true};
    v.ending = CheckEnding::AddCheck;
    return v;
}

CheckVariant CheckVariant::Reconnect()
{
    CheckVariant v;
    v.path = RegistrationPath::AddCheckSequence;
    v.readChannels = false;
    v.notifyRecorderOnMove = true;
    v.mismatchAsksStatus = false;
    v.mismatchPerDevice = true;
    v.reconcile = {.listChangedOnMove = false, .listChangedOnRegister = false, .listChangedAtEnd = true,
                   .rebuildTunersOnRemove = true, .previewOnRemove = false, .releaseLaterSlot = true,
                   .restartMonitoring = true, .stopWhenCancelled = true};
    v.restartMs = DeviceCheckMachine::kRestartMs;
    v.passOverConnected = true;
    v.ending = CheckEnding::Reconnect;
    return v;
}

DeviceCheckMachine::DeviceCheckMachine(DeviceFrame& frame, CheckVariant variant, std::function<void(int)> onEnd)
    : m_frame(frame), m_variant(variant), m_onEnd(std::move(onEnd)), m_engine([this](int step) { runStep(step); })
{
}

DeviceCheckMachine::~DeviceCheckMachine()
{
    m_engine.Stop();
}

bool DeviceCheckMachine::Start()
{
    if (g_baseUnitCount == 0 && g_receiverCount == 0 && g_remoteUnitCount == 0)
        return false;
    m_engine.Resume();
    m_running = true;
    m_plan = Plan::Registered;
    m_index = 0;
    m_error = false;
    m_frame.GetDataManager()->ClearPendingRequests();
    if (g_baseUnitCount > 0) {
        m_kind = kKindBaseUnit;
        beginDevice(ZqConnect);
    } else if (g_receiverCount > 0) {
        m_kind = kKindReceiver;
        beginDevice(RxConnect);
    } else {
        m_kind = kKindRemoteUnit;
        beginDevice(ZavConnect);
    }
    return true;
}

void DeviceCheckMachine::StartFound(std::uint8_t kind, std::vector<std::uint32_t> addresses, DeviceDone onDevice)
{
    m_engine.Resume();
    m_running = true;
    m_plan = Plan::Found;
    m_found = std::move(addresses);
    m_onDevice = std::move(onDevice);
    m_kind = kind;
    m_index = 0;
    m_error = false;
    if (m_found.empty()) {
        finish(kIdOk);
        return;
    }
    beginDevice(kind == kKindBaseUnit ? ZqConnect : kind == kKindRemoteUnit ? ZavConnect : RxStart);
}

QString DeviceCheckMachine::CheckingText(const CDataManager& data, std::uint8_t kind, std::uint32_t address,
                                         int index, int count)
{
    QString model;
    const char* name = nullptr;
    switch (kind) {
    case kKindBaseUnit:
        model = g_baseUnitModels[0].modelName;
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
        if (const ReceiverRecord* rx = data.FindReceiver(address); rx && (rx->inUse || isRegisteredReceiver(address))) {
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

void DeviceCheckMachine::beginDevice(int step)
{
    m_retries = 0;
    arm(step);
    announceDevice();
}

void DeviceCheckMachine::announceDevice()
{
    if (m_onDeviceStart)
        m_onDeviceStart(m_kind, address(), m_index, count());
}

void DeviceCheckMachine::setText(const QString& text)
{
    if (m_setText)
        m_setText(text);
}

bool DeviceCheckMachine::deviceDone()
{
    if (m_plan == Plan::Found && m_onDevice)
        m_onDevice(address(), m_error);
    m_error = false;
    return m_running;
}

int DeviceCheckMachine::count() const
{
    switch (m_plan) {
    case Plan::Found: return int(m_found.size());
    case Plan::One: return 1;
    case Plan::Registered: break;
    }
    return m_kind == kKindBaseUnit ? g_baseUnitCount : m_kind == kKindRemoteUnit ? g_remoteUnitCount : g_receiverCount;
}

void DeviceCheckMachine::CloseAsCancelled()
{
    finish(kIdCancel);
}

void DeviceCheckMachine::finish(int code)
{
    if (!m_running)
        return;
    m_running = false;
    m_engine.Stop();
    if (m_onEnd)
        m_onEnd(code);
}

std::uint32_t DeviceCheckMachine::address() const
{
    switch (m_plan) {
    case Plan::Found: return m_index < int(m_found.size()) ? m_found[std::size_t(m_index)] : 0;
    case Plan::One: return m_current;
    case Plan::Registered: break;
    }
    switch (m_kind) {
    case kKindBaseUnit: return m_index < g_baseUnitCount ? g_baseUnitIps[m_index] : 0;
    case kKindRemoteUnit: return m_index < g_remoteUnitCount ? g_remoteUnitIps[m_index] : 0;
    default: return m_index < g_receiverCount ? g_receiverIps[m_index] : 0;
    }
}

CMMSocket* DeviceCheckMachine::socket() const
{
    // Looked up every time: a device list change may have removed the window.
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    const std::uint32_t a = address();
    return m_kind == kKindBaseUnit     ? sockets.FindZqSocket(a)
           : m_kind == kKindRemoteUnit ? sockets.FindZavSocket(a)
                                       : sockets.FindReceiverSocket(a);
}

void DeviceCheckMachine::send(std::uint8_t command, bool isSet, int next, std::uint8_t channel, std::uint8_t value)
{
    const CMMSocket* s = socket();
    m_engine.Send(s ? s->handle() : platform::kNoHandle, address(), m_kind, channel, isSet, command, value);
    arm(next);
}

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

void DeviceCheckMachine::failDevice(int next)
{
    qCDebug(lcDevices, "device %08x failed (result %d)", unsigned(address()), m_engine.Result());
    m_error = true;
    arm(next);
}

void DeviceCheckMachine::runStep(int step)
{
    if (!m_running)
        return;
    if (step <= ZqNext)
        baseUnitStep(step);
    else if (step >= RxCustomStart && step <= RxCustomPoll)
        receiverCustomStep(step);
    else if (step <= Evaluate)
        receiverStep(step);
    else if (step <= ZavNext)
        remoteUnitStep(step);
    else if (m_variant.ending == CheckEnding::Reconnect)
        finishReconnect();
    else
        finish(kIdOk);
}

void DeviceCheckMachine::nextDevice(int first, void (DeviceCheckMachine::*after)())
{
    if (!deviceDone())
        return;
    if (++m_index < count()) {
        beginDevice(first);
        return;
    }
    if (m_plan == Plan::Found)
        finish(kIdOk);
    else
        (this->*after)();
}

// ---------------------------------------------------------------------------
// Base units

void DeviceCheckMachine::baseUnitStep(int step)
{
    switch (step) {
    case ZqConnect: {
        const BaseUnitRecord* unit = m_frame.GetDataManager()->FindBaseUnit(address());
        if (!unit) {
            failDevice(ZqNext);
            return;
        }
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
    case ZqStatusPoll:
        if (!replyOk(step, ZqNext))
            return;
        [[fallthrough]];
    case ZqSlots: send(cmd::SlotAddresses, false, ZqSlotsPoll); return;
    case ZqSlotsPoll:
        if (!replyOk(step, ZqNext))
            return;
        if (const BaseUnitRecord* unit = m_frame.GetDataManager()->FindBaseUnit(address());
            m_variant.reconcileSlots && unit && unit->slotsChanged) {
            const BaseUnitRecord after = *unit; // registration may move the records
            ReconcileSlots(m_frame, m_variant, *this, after, m_slotsBefore, [this] { return !m_running; });
            if (!m_running)
                return;
            compareWithWorkingCopy();
        }
        arm(ZqNext);
        return;
    case ZqNext:
        if (m_plan == Plan::One)
            oneBaseUnitDone();
        else
            nextDevice(ZqConnect, &DeviceCheckMachine::startReceivers);
        return;
    default: failDevice(ZqNext); return;
    }
}

void DeviceCheckMachine::startReceivers()
{
    m_index = 0;
    if (g_receiverCount > 0) {
        m_kind = kKindReceiver;
        beginDevice(RxStart);
        return;
    }
    startRemoteUnits();
}

bool DeviceCheckMachine::ReconcileSlots(DeviceFrame& frame, const CheckVariant& variant, RegistrationCaller& caller,
                                        const BaseUnitRecord& unit, BaseUnitRecord& before,
                                        const std::function<bool()>& ended)
{
    const SlotReconcile& tell = variant.reconcile;
    const platform::Handle deviceList = frame.GetDeviceListWnd();
    const platform::Handle recorder = frame.GetRecorderFormWnd();
    const auto removed = [&](std::uint32_t a) {
        platform::sendMessage(deviceList, linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove, a);
    };
    const auto preview = [&] {
        platform::sendMessage(recorder, WM_DISPLAY_SETTING_PREVIEW, 0, g_displaySettings.zuRadavOrevize);
    };
    const auto listChanged = [&] { platform::sendMessage(deviceList, WM_ZQ_LIST_CHANGED, 0, unit.address); };
    for (int i = 0; i < 3; ++i) {
        const bool usedBefore = before.slotUsed[i] != 0;
        const bool usedAfter = unit.slotUsed[i] != 0;
        const std::uint32_t was = before.slotAddresses[i];
        const std::uint32_t now = unit.slotAddresses[i];
        if (usedBefore && usedAfter) {
            if (was != now) {
                ChangeReceiverAddress(frame, was, now, variant.notifyRecorderOnMove);
                if (tell.listChangedOnMove)
                    listChanged();
            }
        } else if (usedBefore) {
            removed(was);
            if (tell.rebuildTunersOnRemove)
                platform::sendMessage(frame.GetStatusViewerWnd(), WM_REBUILD_ALL_TUNERS);
            if (tell.previewOnRemove)
                preview();
            else
                platform::sendMessage(recorder, WM_RECORDER_DEVICES_CONNECTED);
        } else if (usedAfter) {
            // The receiver came from a later slot: that slot lets it go first.
            for (int j = i + 1; tell.releaseLaterSlot && j < 3; ++j) {
                if (before.slotUsed[j] && before.slotAddresses[j] == now) {
                    removed(now);
                    before.slotAddresses[j] = 0;
                    before.slotUsed[j] = 0;
                    preview();
                }
            }
            DeviceRegistration(frame, caller, variant.path).RegisterReceiver(now);
            if (tell.stopWhenCancelled && ended && ended())
                return false;
            if (tell.listChangedOnRegister)
                listChanged();
        }
    }
    if (tell.listChangedAtEnd)
        listChanged();
    if (tell.restartMonitoring)
        platform::sendMessage(recorder, WM_RESTART_MONITORING);
    return true;
}

// ---------------------------------------------------------------------------
// Receivers

void DeviceCheckMachine::receiverStarts()
{
    const CDataManager& data = *m_frame.GetDataManager();
    const ReceiverRecord* receiver = data.FindReceiver(address());
    switch (receiver ? receiver->modelCode : 0) {
    case kModelDezM07C:
    case kModelDezM08C:
    case kModelDezM08CK: arm(RxConnect); return;
    case kModelDezH07CK: {
        const BaseUnitRecord* unit = data.FindBaseUnit(address());
        const CMMSocket* unitSocket = unit ? m_frame.GetSocketManager()->FindZqSocket(unit->address) : nullptr;
        if (!unitSocket || unitSocket->state.linkLost) {
            failDevice(RxNext);
            return;
        }
        static const char* const kTuners[] = {"1, 2", "3, 4", "5, 6"};
        const int slot = std::clamp(m_slot >= 0 ? m_slot : data.GetBaseUnitSlot(address()), 0, 2);
        setText(QStringLiteral("Checking tuner %1.\nWait a moment..").arg(QLatin1String(kTuners[slot])));
        if (const CMMSocket* s = socket(); m_variant.passOverConnected && s && !s->state.linkLost) {
            // Connected already: nothing to do for this slot.
            m_engine.SetReply(0);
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

void DeviceCheckMachine::receiverStep(int step)
{
    CMMSocket* socket = this->socket();
    const ReceiverRecord* receiver = m_frame.GetDataManager()->FindReceiver(address());
    DeviceProcessReport& report = m_frame.GetDeviceProcessReport();

    switch (step) {
    case RxStart: receiverStarts(); return;
    case RxPreConnectPoll:
        if (replyOk(step, RxNext))
            arm(RxConnect);
        return;
    case RxConnect:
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
        if (reply == DeviceStepEngine::Reply::Failed && !m_error) {
            // The last request failed: the chain again, where the caller retries.
            if (m_variant.restartMs && ++m_retries <= kMaxRetries) {
                m_engine.Arm(RxConnect, m_variant.restartMs);
                return;
            }
            m_error = true;
        }
        if (m_plan == Plan::One)
            oneReceiverDone();
        else
            nextDevice(RxStart, &DeviceCheckMachine::startRemoteUnits);
        return;
    }
    case Evaluate:
        if (m_variant.ending == CheckEnding::Reconnect)
            evaluateReconnect();
        else
            evaluateAddCheck();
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
            const ReceiverRecord* receiver = data.FindReceiver(address());
            const auto codes = data.ChannelPlan().destinationBandBlocks.value(receiver ? receiver->destinationCode : 0);
            m_bandBlocks.assign(codes.begin(), codes.end());
            m_bandBlockPosition = 0;
            // No band block to write: nothing to compare either.
            if (m_bandBlocks.empty())
                arm(RxCustomPoll);
            else
                m_engine.Arm(RxCustomWrite, m_variant.customWriteSpacingMs);
            return;
        }
        default:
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
        if (m_variant.customWriteBlockMs)
            m_engine.BlockingWait(m_variant.customWriteBlockMs);
        send(cmd::CustomPlanCheck, false, RxCustomPoll, 0, m_bandBlocks[m_bandBlockPosition]);
        return;
    default: { // RxCustomPoll
        if (!replyOk(step, RxNext))
            return;
        const bool valid = socket && socket->state.customSettingOk;
        const bool moreBlocks = m_bandBlockPosition + 1 < m_bandBlocks.size();
        if (valid && socket->state.customSettingMode == kCustomModeBandBlocks && moreBlocks) {
            ++m_bandBlockPosition;
            m_engine.Arm(RxCustomWrite, m_variant.customWriteSpacingMs);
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

void DeviceCheckMachine::customMismatch(CMMSocket* socket)
{
    DeviceProcessReport& report = m_frame.GetDeviceProcessReport();
    report.m_customMismatchFound = 1;
    const std::uint32_t a = address();
    const bool isNew = m_variant.mismatchMark == MismatchMark::New
                       || (m_variant.mismatchMark == MismatchMark::NewIfUnlisted && !isRegisteredReceiver(a));
    report.m_customMismatchList.push_back({std::int32_t(a), isNew ? 1 : 0});
    if (!m_variant.mismatchAsksStatus) {
        arm(RxNext);
        return;
    }
    if (socket)
        socket->RequestStatusOnce();
    m_engine.Arm(RxStatus, m_variant.mismatchStatusMs ? m_variant.mismatchStatusMs : m_variant.pollMs);
}

// ---------------------------------------------------------------------------
// Remote units

void DeviceCheckMachine::startRemoteUnits()
{
    m_index = 0;
    if (g_remoteUnitCount > 0) {
        m_kind = kKindRemoteUnit;
        beginDevice(ZavConnect);
        return;
    }
    finish(kIdOk);
}

void DeviceCheckMachine::finishOk()
{
    finish(kIdOk);
}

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
        if (m_plan == Plan::One)
            oneRemoteUnitDone();
        else
            nextDevice(ZavConnect, &DeviceCheckMachine::finishOk);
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
    m_plan = Plan::One;
    m_running = true;
    m_error = false;
    m_success = true;
    m_retries = 0;
    m_index = 0;
    m_slot = -1;
    m_baseUnitMode = false;
    m_target = m_current = address;
    if (workingCopy)
        m_working = *workingCopy;
    else
        m_working.reset();
    data.ClearPendingRequests();
    if (data.FindRemoteUnit(address)) {
        setText(checkingText("ZAV-51"));
        m_kind = kKindRemoteUnit;
        arm(ZavConnect);
        return;
    }
    if (const BaseUnitRecord* unit = data.FindBaseUnit(address)) {
        setText(checkingText("ZQ-51"));
        m_kind = kKindBaseUnit;
        m_baseUnitMode = true;
        m_target = m_current = unit->address;
        copySlots(m_slotsBefore, *unit);
        arm(m_variant.passOverConnected && !m_frame.IsZqDisconnected(unit->address) ? ZqSlots : ZqConnect);
        return;
    }
    const ReceiverRecord* receiver = data.FindReceiver(address);
    switch (receiver ? receiver->modelCode : 0) {
    case kModelDezM07C: setText(checkingText("DEZ-M07C")); break;
    case kModelDezM08C: setText(checkingText("DEZ-M08C")); break;
    case kModelDezM08CK: setText(checkingText("DEZ-M08CK")); break;
    default: break;
    }
    m_kind = kKindReceiver;
    arm(RxConnect);
}

int DeviceCheckMachine::nextUsedSlot(int after) const
{
    const BaseUnitRecord* unit = m_frame.GetDataManager()->FindBaseUnit(m_target);
    if (!unit)
        return -1;
    for (int i = after + 1; i < 3; ++i)
        if (unit->slotUsed[i])
            return i;
    return -1;
}

void DeviceCheckMachine::startSlot(int slot)
{
    m_slot = slot;
    m_current = m_frame.GetDataManager()->FindBaseUnit(m_target)->slotAddresses[slot];
    m_kind = kKindReceiver;
    arm(RxStart);
}

void DeviceCheckMachine::compareWithWorkingCopy()
{
    if (!m_working)
        return;
    // Against the slots the operator entered: the add command reports a difference.
    if (BaseUnitRecord* record = m_frame.GetDataManager()->FindBaseUnit(m_target)) {
        bool same = true;
        for (int i = 0; i < 3; ++i)
            same = same && record->slotUsed[i] == m_working->slotUsed[i]
                   && record->slotAddresses[i] == m_working->slotAddresses[i];
        record->slotsChanged = same ? 0 : 1;
    }
}

void DeviceCheckMachine::oneBaseUnitDone()
{
    if (m_error) {
        if (m_variant.ending == CheckEnding::AddCheck) {
            // The slot receivers cannot be reached through a base unit that failed.
            if (const BaseUnitRecord* unit = m_frame.GetDataManager()->FindBaseUnit(m_target))
                for (int i = 0; i < 3; ++i)
                    if (unit->slotUsed[i])
                        if (CMMSocket* s = m_frame.GetSocketManager()->FindReceiverSocket(unit->slotAddresses[i]))
                            s->SetLinkLost(true);
            setText(kErrorText);
        }
        arm(End);
        return;
    }
    const int slot = nextUsedSlot(-1);
    if (slot < 0)
        arm(End);
    else
        startSlot(slot);
}

void DeviceCheckMachine::oneReceiverDone()
{
    if (m_error)
        setText(kErrorText);
    const int slot = m_baseUnitMode ? nextUsedSlot(m_slot) : -1;
    if (slot >= 0)
        startSlot(slot);
    else
        arm(Evaluate);
}

void DeviceCheckMachine::oneRemoteUnitDone()
{
    if (m_error) {
        setText(kErrorText);
    } else if (m_variant.ending == CheckEnding::Reconnect) {
        if (const RemoteUnitRecord* remote = m_frame.GetDataManager()->FindRemoteUnit(m_current))
            logEnabled(remote->name, m_current);
    }
    arm(End);
}

void DeviceCheckMachine::evaluateAddCheck()
{
    const CMMSocket* socket = m_frame.GetSocketManager()->FindReceiverSocket(m_current);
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

void DeviceCheckMachine::evaluateReconnect()
{
    CDataManager& data = *m_frame.GetDataManager();
    if (m_baseUnitMode)
        if (const BaseUnitRecord* unit = data.FindBaseUnit(m_target); unit && unit->slotsChanged)
            platform::sendMessage(m_frame.GetStatusViewerWnd(), WM_REBUILD_ALL_TUNERS);
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    QString text;
    bool firstPassed = false;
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
    const CMMSocket* socket = sockets.FindReceiverSocket(m_current);
    if (!m_error && socket && socket->state.customSettingOk)
        if (const ReceiverRecord* receiver = data.FindReceiver(m_current))
            logEnabled(receiver->receiverBlock.name, m_current);
}

void DeviceCheckMachine::logEnabled(const char* name16, std::uint32_t address)
{
    sendLogMessage(m_frame.GetMessageLogWnd(), DeviceTreeTexts::DeviceLabel(name16, address), kEnabledText);
}

void DeviceCheckMachine::finishReconnect()
{
    CDataManager& data = *m_frame.GetDataManager();
    const platform::Handle recorder = m_frame.GetRecorderFormWnd();
    platform::sendMessage(recorder, WM_RECORDER_DEVICES_CONNECTED);
    platform::sendMessage(recorder, WM_RESTART_MONITORING);
    g_reconnectPausesRecording = 0;
    if (data.FindRemoteUnit(m_current) || data.IsBaseUnitRegistered(m_current)) {
        finish(kIdOk);
        return;
    }
    CMMSocket* socket = m_frame.GetSocketManager()->FindReceiverSocket(m_current);
    if (m_frame.GetDeviceProcessReport().m_customMismatchFound) {
        if (socket) {
            platform::sendMessage(socket->handle(), linkmsg::WM_POLL_RECEIVER, 0);
            platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_STOP);
            socket->SetLinkLost(true);
            socket->customSettingState = 0;
        }
        const ReceiverRecord* receiver = data.FindReceiver(m_current);
        std::vector<CCollectCustomCheckDlg::MismatchRow> rows;
        rows.push_back({std::uint8_t(ntohl(m_current) & 0xFF), DeviceTreeTexts::DottedAddress(m_current),
                        receiver ? platform::ansiFieldToString(receiver->receiverBlock.name) : QString()});
        CCollectCustomCheckDlg dialog(data, CCollectCustomCheckDlg::kModeCustomMismatch, nullptr, std::move(rows));
        platform::ModalSeam::exec(dialog);
        platform::sendMessage(m_frame.GetDeviceListWnd(), linkmsg::WM_RECEIVER_CONNECTION, 1, m_current);
        finish(kIdOk);
        return;
    }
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
        data.ClearConflictAddresses();
    }
    finish(kIdOk);
}
