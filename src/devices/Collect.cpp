/*
 * Runs the device search as a dialog driven by timed steps. For each usable host adapter it
 * broadcasts for base units (location 1 only), then receivers, then remote units, several passes
 * each; the devices found for one kind go through the check chain and the registrar before the
 * next kind starts. After the last adapter the registered receivers are evaluated, and the dialog
 * ends by giving up, by cleaning up exceeded limits or by logging the counts. Steps and chain
 * callbacks test m_ended first, so what arrives after the close does nothing.
 */
#include "devices/Collect.h"

#include "config/Config.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "devices/CollectCustomCheckDlg.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "devices/DevicesLog.h"
#include "devices/ProcedureFlags.h"
#include "devices/SlotReconciler.h"
#include "link/MSocketManager.h"
#include "link/UDPSocket.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/ModelTables.h"
#include "platform/ModalSeam.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Dezodazizevedar");
const QString kSearching = QStringLiteral("Now Searching...");

// The same device can answer in several passes; keeping its address once, in order of discovery,
// means it is checked and registered once.
void addOnce(std::vector<std::uint32_t>& list, std::uint32_t address)
{
    if (std::find(list.begin(), list.end(), address) == list.end())
        list.push_back(address);
}

CheckVariant searchVariant()
{
    CheckVariant v;
    v.path = RegistrationPath::Search;
    v.notifyRecorderOnMove = true;
    v.zavRetryMs = 1;
    v.mismatchStatusMs = CCollect::kMismatchStatusMs;
    v.mismatchMark = MismatchMark::NewIfUnlisted;
    // The search brings its own per-device step, the registrar's BaseUnitDone, so the chain leaves
    // the slots alone.
    v.reconcileSlots = false;
    return v;
}

void showError(const QString& text)
{
    SequenceDialog::MessageAside(text, kCaption, MsgIconError, MsgButtonsOk);
}

} // namespace

// The chain and the registrar work from the same m_variant. The chain reports its closing code to
// chainEnded, and the registrar can ask through its last argument whether the dialog has ended
// meanwhile.
CCollect::CCollect(DeviceFrame& frame, int mode, QWidget* parent)
    : DeviceProcessDialog(QStringLiteral("Search devices"), parent), m_frame(frame), m_mode(mode),
      m_variant(searchVariant()), m_steps([this](int step) { runStep(step); }),
      m_chain(frame, m_variant, [this](int code) { chainEnded(code); }),
      m_registrar(frame, m_variant, *this, [this] { return m_ended; })
{
    setObjectName(QString::number(kTemplateId));
    m_text = makeText(kTextId, QRect(22, 18, 333, 45));
    m_text->setText(kSearching);
    m_bar = makeProgressBar(kProgressId, QRect(20, 54, 333, 7));
    // In Qt a range of 0 to 0 shows a busy bar; Begin replaces it once the number of passes is
    // known.
    m_bar->setRange(0, 0);
    m_complete = new QPushButton(QStringLiteral("COMPLETE"), this);
    m_complete->setObjectName(QStringLiteral("1"));
    m_complete->setGeometry(137, 77, 100, 26);
    m_complete->setEnabled(false);
    m_complete->hide();
    m_chain.SetDeviceStarted([this](std::uint8_t kind, std::uint32_t address, int index, int count) {
        showActivity(DeviceCheckMachine::CheckingText(*m_frame.GetDataManager(), kind, address, index, count));
    });
}

void CCollect::showActivity(const QString& line)
{
    m_text->setText(kSearching + QLatin1Char('\n') + line);
}

CCollect::~CCollect()
{
    // The steps stop first, so that no pending step can run against a destroyed socket.
    m_steps.Stop();
    destroySearchSocket();
}

QString CCollect::text() const
{
    return m_text->text();
}

void CCollect::Begin()
{
    m_success = 1;
    // The counts at the start are kept because resultText reports only the difference.
    m_startBaseUnits = g_baseUnitCount;
    m_startReceivers = g_receiverCount;
    m_startRemoteUnits = g_remoteUnitCount;

    // The host's own adapters; an address without a usable mask has no
    // directed broadcast and is passed over (never 255.255.255.255).
    m_hosts.clear();
    for (const platform::AdapterAddress& a : platform::Adapters::ipv4Addresses())
        if (a.mask != 0 && platform::directedBroadcast(a.address, a.mask) != 0xFFFFFFFFu)
            m_hosts.push_back(a);
    // One unit of progress is one finished pass of one kind. At location 1 there are three kinds,
    // so two usable adapters give 6 * kPasses; elsewhere they give 4 * kPasses.
    const int perAddress = g_location == 1 ? 3 * kPasses : 2 * kPasses;
    m_bar->setRange(0, perAddress * int(m_hosts.size()));
    m_bar->setValue(0);

    CDataManager& data = *m_frame.GetDataManager();
    data.Queues().ClearPendingRequests();
    m_registrar.Begin();

    m_host = 0;
    // Without a usable adapter there is no m_hosts entry for broadcast to index, so the search
    // goes straight to the evaluation of what is already registered.
    if (m_hosts.empty()) {
        m_steps.Arm(Evaluate, 1);
        return;
    }
    startAddress();
}

void CCollect::startAddress()
{
    m_pass = 0;
    m_waits = 0;
    // The lists hold the finds of one adapter, so devices found through the previous one are not
    // checked again for this one.
    m_foundBaseUnits.clear();
    m_foundReceivers.clear();
    m_foundRemoteUnits.clear();
    m_steps.Arm(g_location == 1 ? ZqBroadcast : RxBroadcast, 1);
}

void CCollect::CloseAsCancelled()
{
    if (m_ended)
        return;
    // Set before anything is stopped: a callback that still arrives during the teardown then
    // returns at once, and a second cancel has no effect.
    m_ended = true;
    m_steps.Stop();
    m_chain.Engine().Stop();
    destroySearchSocket();
    Finish(DeviceCheckMachine::kIdCancel);
}

std::vector<std::uint32_t>& CCollect::found(std::uint8_t kind)
{
    return kind == kKindBaseUnit ? m_foundBaseUnits : kind == kKindRemoteUnit ? m_foundRemoteUnits : m_foundReceivers;
}

void CCollect::destroySearchSocket()
{
    m_search.reset(); // stops it first: socket closed, receive thread joined
}

void CCollect::runStep(int step)
{
    if (m_ended)
        return;
    switch (step) {
    case ZqBroadcast: broadcast(kKindBaseUnit, ZqPoll); return;
    case ZqPoll: pollBroadcast(kKindBaseUnit, step); return;
    case RxBroadcast: broadcast(kKindReceiver, RxPoll); return;
    case RxPoll: pollBroadcast(kKindReceiver, step); return;
    case ZavBroadcast: broadcast(kKindRemoteUnit, ZavPoll); return;
    case ZavPoll: pollBroadcast(kKindRemoteUnit, step); return;
    case NextAddress:
        destroySearchSocket();
        // m_host moves on before the test: with two adapters, 0 becomes 1 and starts the second,
        // then 1 becomes 2 and leads to the evaluation.
        if (++m_host < m_hosts.size()) {
            startAddress();
            return;
        }
        m_steps.Arm(Evaluate, 1);
        return;
    case Evaluate: evaluate(); return;
    case Result: resultText(); return;
    default: return;
    }
}

// Starts one pass. Every pass gets a fresh socket, and the adapter is set before the search starts
// because it decides the subnet the broadcast goes to.
void CCollect::broadcast(std::uint8_t kind, int pollStep)
{
    destroySearchSocket();
    m_kind = kind;
    m_search = std::make_unique<CUDPSocket>(*m_frame.GetSocketManager(), *m_frame.GetDataManager());
    m_search->SetAdapter(m_hosts[m_host].address, m_hosts[m_host].mask);
    m_search->StartSearch(kind);
    const QString what = kind == kKindBaseUnit     ? g_baseUnitModels[0].modelName
                         : kind == kKindRemoteUnit ? QStringLiteral("ZAV-51")
                                                   : QStringLiteral("receivers");
    showActivity(QStringLiteral("Looking for %1 (pass %2 of %3)").arg(what).arg(m_pass + 1).arg(kPasses));
    m_waits = 0;
    m_steps.Arm(pollStep, kBroadcastPollMs);
}

void CCollect::pollBroadcast(std::uint8_t kind, int step)
{
    if (!m_search->done()) {
        const int limit = kind == kKindRemoteUnit ? kGiveUpPollsRemoteUnits : kGiveUpPolls;
        // Gives up at the limit-th unfinished poll, about limit * kBroadcastPollMs after the
        // broadcast. The kind's remaining passes and its checks are skipped, and m_pass returns to
        // 0 for the next kind.
        if (++m_waits >= limit) {
            qCDebug(lcDevices, "search of kind %d given up", kind);
            destroySearchSocket();
            m_pass = 0;
            kindDone(kind);
            return;
        }
        m_steps.Arm(step, kBroadcastPollMs);
        return;
    }

    // A reference to the member list, so the passes add up. The answers must be copied out here,
    // before the socket holding them is destroyed or replaced by the next pass.
    std::vector<std::uint32_t>& list = found(kind);
    const auto& answered = kind == kKindBaseUnit     ? m_search->FoundBaseUnits()
                           : kind == kKindRemoteUnit ? m_search->FoundRemoteUnits()
                                                     : m_search->FoundReceivers();
    for (std::uint32_t a : answered)
        addOnce(list, a);
    // New devices the socket could not register: the kind's limit is reached.
    if (m_search->RefusedForLimit() > 0)
        m_registrar.MarkLimitReached(kind);
    if (kind == kKindReceiver) {
        // Portable receivers do not answer the receiver broadcast: those of a
        // registered base unit that are not connected are checked again.
        CDataManager& data = *m_frame.GetDataManager();
        for (int i = 0; i < g_baseUnitCount; ++i) {
            // For a base unit without a record the inner loop's condition fails at once. This runs
            // in every pass, and addOnce keeps a slot's receiver from being listed again.
            const BaseUnitRecord* unit = data.Devices().FindBaseUnit(g_baseUnitIps[i]);
            for (int slot = 0; unit && slot < 3; ++slot)
                if (unit->slotUsed[slot] && m_frame.IsReceiverDisconnected(unit->slotAddresses[slot]))
                    addOnce(list, unit->slotAddresses[slot]);
        }
    }
    stepProgress();
    if (++m_pass < kPasses) {
        // Relies on each poll step following its broadcast step directly in the enum: RxPoll - 1
        // must be RxBroadcast, which sends the next pass.
        m_steps.Arm(step - 1, kBroadcastPollMs);
        return;
    }
    m_pass = 0;
    destroySearchSocket();
    startChecks(kind);
}

void CCollect::stepProgress()
{
    m_bar->setValue(std::min(m_bar->value() + 1, m_bar->maximum()));
    m_bar->repaint();
}

void CCollect::startChecks(std::uint8_t kind)
{
    // A copy, because the chain takes its list over while the member list is still needed by
    // cleanUpLimits.
    std::vector<std::uint32_t> list = found(kind);
    if (list.empty()) {
        kindDone(kind);
        return;
    }
    m_kind = kind;
    switch (kind) {
    case kKindBaseUnit:
        // With a limit of 14, 12 registered and 3 found make 15: the first found is handed to the
        // registrar directly and the other two go through the chain.
        if (int(list.size()) + g_baseUnitCount > kMaxBaseUnits) {
            // More than can be registered: the first is taken without checks.
            m_registrar.BaseUnitDone(list.front(), m_foundReceivers);
            // BaseUnitDone can end the dialog while it runs; the chain must not be started after
            // that.
            if (m_ended)
                return;
            list.erase(list.begin());
        }
        m_chain.StartFound(kind, std::move(list),
                           [this](std::uint32_t a, bool) { m_registrar.BaseUnitDone(a, m_foundReceivers); });
        return;
    case kKindReceiver:
        m_chain.StartFound(kind, std::move(list), [this](std::uint32_t a, bool) { m_registrar.ReceiverDone(a); });
        return;
    default:
        m_chain.StartFound(kind, std::move(list), [this](std::uint32_t a, bool) { m_registrar.RemoteUnitDone(a); });
        return;
    }
}

void CCollect::chainEnded(int code)
{
    if (m_ended)
        return;
    if (code == DeviceCheckMachine::kIdCancel) {
        CloseAsCancelled();
        return;
    }
    // The chain passes only a code, so m_kind, set in startChecks, tells which kind has finished.
    kindDone(m_kind);
}

// Fixes the order of the kinds. The next step is armed rather than called, so the chain's callback
// returns before the next search begins.
void CCollect::kindDone(std::uint8_t kind)
{
    switch (kind) {
    case kKindBaseUnit: m_steps.Arm(RxBroadcast, kBroadcastPollMs); return;
    case kKindReceiver: m_steps.Arm(ZavBroadcast, kBroadcastPollMs); return;
    default: m_steps.Arm(NextAddress, kBroadcastPollMs); return;
    }
}

// ---------------------------------------------------------------------------
// Registration of each found device

// ---------------------------------------------------------------------------
// Evaluation and result

void CCollect::evaluate()
{
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    // Goes through all registered receivers, not just those found now, and stops at the first
    // failure so that one message is shown. Receivers without a socket are passed over.
    for (int i = 0; i < g_receiverCount && m_success; ++i) {
        const CMMSocket* socket = sockets.FindReceiverSocket(g_receiverIps[i]);
        if (!socket)
            continue;
        if (!socket->state.destinationKnown) {
            showError(QStringLiteral("Dezodazizevedar detected region error.\nPlease select the correct region from "
                                     "\"Region setting\"."));
            m_success = 0;
        } else if (!socket->state.versionOk) {
            // The length comes from sizeof, so the text needs no terminating zero, but
            // g_minFirmwareVersion must stay an array and not become a pointer.
            const QString version = QString::fromLatin1(g_minFirmwareVersion, sizeof g_minFirmwareVersion);
            showError(QStringLiteral("Dezodazizevedar detected version unmatch with DEZ-M07C.\nPlease update the "
                                     "firmware of DEZ-M07C to Ver.%1 or later.")
                          .arg(version));
            m_success = 0;
        }
    }
    if (m_success && !m_frame.GetDeviceProcessReport().m_receiversAvailable) {
        showError(QStringLiteral("Dezodazizevedar detected non-available receiver.\nPlease confirm the custom "
                                 "setting."));
        m_success = 0;
    }
    if (!m_success) {
        gaveUp();
        return;
    }
    if (cleanUpLimits())
        return;

    CDataManager& data = *m_frame.GetDataManager();
    if (data.Devices().IsAnyBaseUnitChanged()) {
        RunAside([&] {
            CCollectCustomCheckDlg report(data, CCollectCustomCheckDlg::kModeBaseUnits, this);
            platform::ModalSeam::exec(report);
        });
    }
    std::vector<std::uint32_t> conflicts;
    conflicts = data.Queues().ConflictAddresses();
    if (!conflicts.empty()) {
        RunAside([&] {
            CCollectCustomCheckDlg report(data, CCollectCustomCheckDlg::kModeConflicts, this);
            platform::ModalSeam::exec(report);
        });
        // The report reads the conflicts from data, not from the local copy, so they are cleared
        // only after it has closed.
        data.Queues().ClearConflictAddresses();
    }
    m_steps.Arm(Result, 1);
}

// Returns true when it has closed the dialog; the caller must then arm no further step. Several
// limits can be reached in one search, and each gets its own message and removal. On this way out
// the counts are not logged.
bool CCollect::cleanUpLimits()
{
    const bool baseUnits = m_registrar.LimitReached(kKindBaseUnit);
    const bool receivers = m_registrar.LimitReached(kKindReceiver);
    const bool remoteUnits = m_registrar.LimitReached(kKindRemoteUnit);
    if (!baseUnits && !receivers && !remoteUnits)
        return false;
    if (baseUnits) {
        showError(QStringLiteral("Dezodazizevedar detected exceeded the maximum number of portable base unit that "
                                 "can be registered up to 14.\nPlease delete some portable base units that is not "
                                 "necessary."));
        m_registrar.RemoveUnregistered(kKindBaseUnit, m_foundBaseUnits);
    }
    if (receivers) {
        showError(QStringLiteral("Dezodazizevedar detected exceeded the maximum number of receivers that can be "
                                 "registered up to 41.\nPlease delete some receivers that is not necessary."));
        m_registrar.RemoveUnregistered(kKindReceiver, m_foundReceivers);
    }
    if (remoteUnits) {
        showError(QStringLiteral("Dezodazizevedar detected exceeded the maximum number of ZAV that can be "
                                 "registered up to 9.\nPlease delete some ZAV that is not necessary."));
        m_registrar.RemoveUnregistered(kKindRemoteUnit, m_foundRemoteUnits);
    }
    // Once, whatever limits were reached: a second toggle would undo the first.
    m_frame.OnOnlineMonitoring();
    m_ended = true;
    Finish(DeviceCheckMachine::kIdOk);
    return true;
}

void CCollect::gaveUp()
{
    ReportDeviceProcedureGaveUp(m_frame.GetDeviceListWnd());
    if (m_mode == kModeOnline)
        sendLogMessage(m_frame.GetMessageLogWnd(), kCaption,
                       QStringLiteral("The process of changing in Online mode was failed.\r\n"));
    // Closes with the OK code although the search failed; the failure is carried by m_success
    // alone.
    m_ended = true;
    Finish(DeviceCheckMachine::kIdOk);
}

void CCollect::resultText()
{
    // Kinds that were given up left their passes uncounted, so the bar is filled here. It is
    // repainted at once because the dialog finishes in this same call.
    m_bar->setValue(m_bar->maximum());
    m_bar->repaint();
    QString counts;
    // Base units are searched for at location 1 only, so elsewhere their line is left out. With 3
    // registered at the start and 5 now, the line says 2.
    if (g_location == 1)
        counts = QStringLiteral("The number of new ZQ : %1\r\n").arg(g_baseUnitCount - m_startBaseUnits);
    counts += QStringLiteral("The number of new DEZ : %1\r\n").arg(g_receiverCount - m_startReceivers);
    counts += QStringLiteral("The number of new ZAV : %1\r\n\r\n").arg(g_remoteUnitCount - m_startRemoteUnits);
    const QString head = m_mode == kModeOnline
                             ? QStringLiteral("The process of changing in Online mode was finished.\r\n")
                             : QStringLiteral("The process of searching devices was finished.\r\n");
    sendLogMessage(m_frame.GetMessageLogWnd(), kCaption, head + counts);
    m_ended = true;
    Finish(DeviceCheckMachine::kIdOk);
}

// The return value tells a cancel from a normal close, but a failed evaluation also closes with
// OK. A caller that needs to know the difference must pass success; null is accepted. The running
// flag covers exactly the time inside Run.
int RunCollect(DeviceFrame& frame, int mode, QWidget* parent, std::uint8_t* success)
{
    CCollect dialog(frame, mode, parent);
    g_deviceProcessRunning = 1;
    const int result = dialog.Run();
    g_deviceProcessRunning = 0;
    if (success)
        *success = dialog.m_success;
    return result;
}
