/*
 * Queries the registered devices through a chain of timed steps, in which a request step usually
 * polls the reply to the request before it, sends its own and arms the next. m_index is the place
 * in the current kind's address table and returns to 0 between kinds. m_skip marks a device that
 * has failed, so that its last step moves on to the next device; a failure met there without the
 * mark ends the run. At the end the status polling restarts before the result dialog is shown,
 * while RunSystemVersionQuery holds the procedure flags around it all.
 */
#include "devices/SystemVersionInfo.h"

#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/ModalSeam.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cstring>

namespace {
using Reply = DeviceStepEngine::Reply;
constexpr std::uint32_t kRetryMs = 500;
constexpr std::uint32_t kZavRetryMs = 1000;
constexpr int kZavVersionTries = 3;
// Receivers from this firmware on are asked for their channel read.
constexpr double kChannelReadVersion = 1.02;
} // namespace

CSystemVersionInfo::CSystemVersionInfo(DeviceFrame& frame, QWidget* parent)
    : DeviceProcessDialog(QStringLiteral("System version information"), parent), m_frame(frame),
      m_engine([this](int step) { runStep(step); }), m_result(this)
{
    setObjectName(QString::number(kTemplateId));
    m_text = makeText(kTextId, QRect(22, 18, 240, 36));
    m_bar = makeProgressBar(kProgressId, QRect(20, 54, 333, 7));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
}

int CSystemVersionInfo::progress() const
{
    return m_bar->value();
}

void CSystemVersionInfo::setProgress(int value)
{
    m_bar->setValue(std::clamp(value, 0, 100));
    if (onProgress)
        onProgress(m_bar->value());
}

void CSystemVersionInfo::Begin()
{
    const int total = g_baseUnitCount + g_receiverCount + g_remoteUnitCount;
    // With no devices the run goes directly to its end, which also keeps the division below from
    // dividing by zero.
    if (total == 0) {
        m_engine.Arm(EndNone, 1);
        return;
    }
    m_text->setText(QStringLiteral("Now getting system version information..."));
    // Whole-number division: 7 devices give 14 each, so the bar stands at 98 after the last one
    // and endStep fills the rest. Beyond 100 devices the share is 0 and the bar moves only at the
    // end.
    m_stepPerDevice = 100 / total;
    m_skip = false;
    CDataManager& data = *m_frame.GetDataManager();
    // These copies keep the slots as they were before the query; ZqNext compares the live records
    // with them and puts them back.
    for (int i = 0; i < g_baseUnitCount; ++i)
        if (const BaseUnitRecord* unit = data.Devices().FindBaseUnit(g_baseUnitIps[i]))
            m_baseUnits.push_back(*unit);
    data.Queues().ClearPendingRequests();
    // The chain enters at the first kind that has devices. The total is not zero here, so ZavStart
    // is reached only with a remote unit present.
    m_engine.Arm(g_baseUnitCount > 0 ? ZqStart : g_receiverCount > 0 ? RxStart : ZavStart, 1);
}

// Gives 0 once m_index has run past the table, so callers check the index before they start a
// device.
std::uint32_t CSystemVersionInfo::currentAddress(std::uint8_t kind) const
{
    const std::uint32_t* ips = kind == kKindBaseUnit ? g_baseUnitIps : kind == kKindRemoteUnit ? g_remoteUnitIps : g_receiverIps;
    const int count = kind == kKindBaseUnit ? g_baseUnitCount : kind == kKindRemoteUnit ? g_remoteUnitCount : g_receiverCount;
    return m_index < count ? ips[m_index] : 0;
}

void CSystemVersionInfo::send(std::uint8_t kind, std::uint32_t address, std::uint8_t command, bool isSet,
                              std::uint8_t channel)
{
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    CMMSocket* socket = kind == kKindBaseUnit     ? sockets.FindZqSocket(address)
                        : kind == kKindRemoteUnit ? sockets.FindZavSocket(address)
                                                  : sockets.FindReceiverSocket(address);
    // A device without a socket still has its request handed to the engine, with kNoHandle; this
    // function reports no failure of its own.
    m_engine.Send(socket ? socket->handle() : platform::kNoHandle, address, kind, channel, isSet, command);
}

void CSystemVersionInfo::pass(int lastStep)
{
    // The mark has to be set before the last step runs, because the failed reply is still there to
    // be polled and would otherwise end the whole run.
    m_skip = true;
    m_engine.Arm(lastStep, 1);
}

void CSystemVersionInfo::retryOrPass(int retryStep, int lastStep)
{
    // Base units and receivers share this counter. Failures that find it at 0, 1 or 2 are retried,
    // the one that finds 3 passes the device; a base unit that used two retries leaves one for all
    // devices after it.
    if (m_connectRetries++ < kConnectRetries)
        m_engine.Arm(retryStep, kRetryMs);
    else
        pass(lastStep);
}

bool CSystemVersionInfo::endsRun(Reply reply)
{
    // Without m_skip, the failure belongs to the device's final request. A device already passed
    // has had its failure dealt with and must not stop the others.
    if (reply != Reply::Failed || m_skip)
        return false;
    m_skip = true;
    m_engine.Arm(EndNone, 1);
    return true;
}

bool CSystemVersionInfo::deviceDone(int nextStep)
{
    // A pending reply is awaited only for a device not passed; a passed one leaves at once. Only a
    // finished reply with kLinkDone raises m_answered.
    const Reply reply = m_engine.Poll();
    if (reply == Reply::Pending && !m_skip) {
        m_engine.Arm(nextStep, 1);
        return false;
    }
    if (endsRun(reply))
        return false;
    if (m_engine.Result() == kLinkDone && reply != Reply::Pending)
        ++m_answered;
    return true;
}

void CSystemVersionInfo::runStep(int step)
{
    // The comparisons rely on the numbering in Step: each kind's steps lie together and its Next
    // step has the highest number. A new step must keep to its kind's range.
    if (step <= ZqNext)
        baseUnitStep(step);
    else if (step <= RxNext)
        receiverStep(step);
    else if (step <= ZavNext)
        remoteUnitStep(step);
    else
        endStep();
}

// ---------------------------------------------------------------------------
// Base units

void CSystemVersionInfo::baseUnitStep(int step)
{
    const std::uint32_t address = currentAddress(kKindBaseUnit);
    // A wait step: on success `next` after `okMs`; pending again after 100 ms.
    const auto wait = [&](std::uint8_t command, int next, std::uint32_t okMs, const std::function<void()>& onFailure) {
        // The reply polled here is that of the previous request; `command` is sent only once that
        // has succeeded. A failure in ZqModel is therefore a failed connect and may be retried,
        // while one in ZqVersion concerns the model code and passes the unit.
        switch (m_engine.Poll()) {
        case Reply::Ok:
            send(kKindBaseUnit, address, command, false);
            m_engine.Arm(next, okMs);
            return;
        case Reply::Pending: m_engine.Arm(step, 100); return;
        case Reply::Failed: onFailure(); return;
        }
    };
    switch (step) {
    case ZqStart:
        if (m_frame.IsZqDisconnected(address)) {
            m_engine.Arm(ZqConnect, 1);
        } else {
            // A unit that is already connected gets no connect request, so a finished reply is set
            // by hand for the poll in ZqModel to find.
            m_engine.SetReply(kLinkDone);
            m_engine.Arm(ZqModel, 1);
        }
        return;
    case ZqConnect:
        send(kKindBaseUnit, address, cmd::Connect, true);
        m_engine.Arm(ZqModel, 1);
        return;
    case ZqModel: wait(cmd::ModelCode, ZqVersion, 100, [&] { retryOrPass(ZqConnect, ZqNext); }); return;
    case ZqVersion: wait(cmd::Version, ZqStatus, 1, [&] { pass(ZqNext); }); return;
    case ZqStatus: wait(cmd::Status, ZqSlots, 1, [&] { pass(ZqNext); }); return;
    case ZqSlots: wait(cmd::SlotAddresses, ZqNext, 1, [&] { pass(ZqNext); }); return;
    default: break;
    }
    // ZqNext
    if (!deviceDone(ZqNext))
        return;
    // slotsChanged tells that the unit's slots differ from what was known. If slot 0 held receiver
    // A and is now empty or holds another, A goes on the pass-over list that RxStart reads.
    if (BaseUnitRecord* unit = m_frame.GetDataManager()->Devices().FindBaseUnit(address); unit && unit->slotsChanged) {
        const auto copy = std::find_if(m_baseUnits.begin(), m_baseUnits.end(),
                                       [&](const BaseUnitRecord& b) { return b.address == address; });
        if (copy != m_baseUnits.end()) {
            // A receiver that left its slot during the run is not asked.
            for (int s = 0; s < 3; ++s)
                if (copy->slotUsed[s] && (unit->slotUsed[s] != copy->slotUsed[s]
                                          || unit->slotAddresses[s] != copy->slotAddresses[s]))
                    m_passOver.push_back(std::uint32_t{copy->slotAddresses[s]});
            // The live record gets its earlier slots back, so the change reported during the query
            // is not taken over here; the pass-over list is what remains of it.
            std::memcpy(unit->slotAddresses, copy->slotAddresses, sizeof unit->slotAddresses);
            std::memcpy(unit->slotUsed, copy->slotUsed, sizeof unit->slotUsed);
        }
        unit->slotsChanged = 0;
    }
    ++m_index;
    m_skip = false;
    setProgress(m_index * m_stepPerDevice);
    if (m_index < g_baseUnitCount)
        m_engine.Arm(ZqStart, 1);
    else
        afterBaseUnits();
}

void CSystemVersionInfo::afterBaseUnits()
{
    // The index must return to 0 before the next kind starts, since currentAddress applies it to
    // that kind's own table.
    m_index = 0;
    if (g_receiverCount > 0)
        m_engine.Arm(RxStart, 1);
    else if (g_remoteUnitCount > 0)
        m_engine.Arm(ZavStart, 1);
    else
        m_engine.Arm(m_answered > 0 ? EndAnswered : EndNone, 1);
}

// ---------------------------------------------------------------------------
// Receivers

void CSystemVersionInfo::receiverStep(int step)
{
    if (step == RxStart) {
        // Each turn moves over at most one receiver, so as many turns as there are receivers clear
        // any row of neighbours. With A and B passed over out of A, B and C, m_index goes from 0
        // to 2 and C is asked.
        for (int k = 0; k < g_receiverCount && m_index < g_receiverCount; ++k)
            if (std::find(m_passOver.begin(), m_passOver.end(), g_receiverIps[m_index]) != m_passOver.end())
                ++m_index;
        // Passed over to the end of the table: the phase is over.
        if (m_index >= g_receiverCount) {
            // Going on with the index at the end of the table would address the requests to 0.
            afterReceivers();
            return;
        }
    }
    const std::uint32_t address = currentAddress(kKindReceiver);
    const auto wait = [&](std::uint32_t pendingMs, const std::function<void()>& onOk,
                          const std::function<void()>& onFailure) {
        switch (m_engine.Poll()) {
        case Reply::Ok: onOk(); return;
        case Reply::Pending: m_engine.Arm(step, pendingMs); return;
        case Reply::Failed: onFailure(); return;
        }
    };
    // Builds the success action for `wait`. It captures by copy because the parameters of this
    // lambda are gone by the time `wait` calls the action.
    const auto then = [&](std::uint8_t command, int next, std::uint32_t ms, std::uint8_t channel = 0) {
        return [=, this] {
            send(kKindReceiver, address, command, false, channel);
            m_engine.Arm(next, ms);
        };
    };
    const auto passToLast = [&] { pass(RxNext); };

    switch (step) {
    case RxStart:
        if (m_frame.IsReceiverDisconnected(address)) {
            m_engine.Arm(RxPreConnect, 1);
        } else {
            // As with a connected base unit, the reply is set by hand so that RxModel goes
            // straight to its request.
            m_engine.SetReply(kLinkDone);
            m_engine.Arm(RxModel, 1);
        }
        return;
    case RxPreConnect:
        // The device type picks the way in: one model needs a pre-connect request first, three
        // connect directly, and others are passed without a request.
        switch (m_frame.GetDataManager()->Devices().GetDeviceType(address)) {
        case kModelDezH07CK:
            send(kKindReceiver, address, cmd::PreConnect, false);
            m_engine.Arm(RxPreConnectPoll, 1);
            return;
        case kModelDezM07C:
        case kModelDezM08C:
        case kModelDezM08CK: m_engine.Arm(RxConnect, 1); return;
        default: pass(RxNext); return; // no chain for this model
        }
    case RxPreConnectPoll:
        // A failed pre-connect goes back to RxPreConnect, whereas a failed connect, seen in
        // RxModel, repeats only the connect. Both draw on the run's shared retries.
        wait(100, [&] { m_engine.Arm(RxConnect, 10); }, [&] { retryOrPass(RxPreConnect, RxNext); });
        return;
    case RxConnect:
        send(kKindReceiver, address, cmd::Connect, true);
        m_engine.Arm(RxModel, 100);
        return;
    case RxModel: wait(100, then(cmd::ModelCode, RxVersion, 100), [&] { retryOrPass(RxConnect, RxNext); }); return;
    case RxVersion:
        wait(100,
             [&] {
                 // The version as known before this reply decides on the channel read.
                 const double known = m_frame.GetDataManager()->GetReceiverVersion(address);
                 send(kKindReceiver, address, cmd::Version, false);
                 // A known version of 1.01 goes straight to RxDestination; 1.10 takes
                 // RxChannelRead first, which then leads to RxDestination too.
                 m_engine.Arm(known < kChannelReadVersion ? RxDestination : RxChannelRead, 100);
             },
             passToLast);
        return;
    case RxChannelRead: wait(200, then(cmd::ChannelRead, RxDestination, 100), passToLast); return;
    case RxDestination: wait(100, then(cmd::Destination, RxTransmitter1, 10), passToLast); return;
    // The last argument is the channel: this step asks for transmitter 1, the next one for
    // transmitter 2.
    case RxTransmitter1: wait(10, then(cmd::TransmitterInfo, RxTransmitter2, 10, 1), passToLast); return;
    case RxTransmitter2: wait(10, then(cmd::TransmitterInfo, RxStatus, 10, 2), passToLast); return;
    case RxStatus: wait(10, then(cmd::Status, RxNext, 10), passToLast); return;
    default: break;
    }
    // RxNext
    if (!deviceDone(RxNext))
        return;
    ++m_index;
    m_skip = false;
    // The base units count as done here. With 2 base units and 3 receivers the share is 20, so the
    // second receiver brings the bar to (2 + 2) * 20 = 80.
    setProgress((g_baseUnitCount + m_index) * m_stepPerDevice);
    if (m_index < g_receiverCount)
        m_engine.Arm(RxStart, 10);
    else
        afterReceivers();
}

void CSystemVersionInfo::afterReceivers()
{
    // Receivers the program cannot serve keep no connection.
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    // The addresses are gathered first and closed afterwards, so the walk over the table is over
    // before any connection changes.
    std::vector<std::uint32_t> unusable;
    for (int i = 0; i < g_receiverCount; ++i) {
        const CMMSocket* socket = sockets.FindReceiverSocket(g_receiverIps[i]);
        // A receiver keeps its connection only with both marks set; one without a socket has
        // nothing to close.
        if (socket && !(socket->state.versionOk && socket->state.destinationKnown))
            unusable.push_back(g_receiverIps[i]);
    }
    for (std::uint32_t address : unusable)
        m_frame.CloseDeviceSockets(address);
    m_index = 0;
    if (g_remoteUnitCount > 0)
        m_engine.Arm(ZavStart, 10);
    else
        m_engine.Arm(m_answered > 0 ? EndAnswered : EndNone, 1);
}

// ---------------------------------------------------------------------------
// Remote units

void CSystemVersionInfo::remoteUnitStep(int step)
{
    const std::uint32_t address = currentAddress(kKindRemoteUnit);
    switch (step) {
    case ZavStart:
        // Counted afresh for each remote unit, unlike the connect retries, which last for the
        // whole run.
        m_zavRetries = 0;
        if (m_frame.IsZavDisconnected(address)) {
            m_engine.Arm(ZavConnect, 10);
        } else {
            m_engine.SetReply(kLinkDone);
            m_engine.Arm(ZavStatus, 10);
        }
        return;
    case ZavConnect:
        send(kKindRemoteUnit, address, cmd::Connect, true);
        m_engine.Arm(ZavStatus, 10);
        return;
    case ZavStatus:
        switch (m_engine.Poll()) {
        case Reply::Ok:
            send(kKindRemoteUnit, address, cmd::Status, false);
            m_engine.Arm(ZavVersion, 10);
            return;
        case Reply::Pending: m_engine.Arm(step, 10); return;
        // This failure is that of the connect, and for a remote unit it is not retried.
        case Reply::Failed: pass(ZavNext); return;
        }
        return;
    case ZavVersion:
        switch (m_engine.Poll()) {
        case Reply::Ok:
            send(kKindRemoteUnit, address, cmd::Version, false);
            m_engine.Arm(ZavNext, 10);
            return;
        case Reply::Pending: m_engine.Arm(step, 10); return;
        case Reply::Failed:
            // The first and second failure lead back to ZavStatus, the third passes the unit. The
            // reply must be set to done before going back, or ZavStatus would poll the old failure
            // and pass the unit at once.
            if (++m_zavRetries >= kZavVersionTries) {
                pass(ZavNext);
            } else {
                // Status and version are asked again a second later.
                m_engine.SetReply(kLinkDone);
                m_engine.Arm(ZavStatus, kZavRetryMs);
            }
            return;
        }
        return;
    default: break;
    }
    // ZavNext: a refused version counts as an answer of the unit.
    const Reply reply = m_engine.Poll();
    const int result = m_engine.Result();
    if (reply == Reply::Pending && !m_skip) {
        m_engine.Arm(ZavNext, 10);
        return;
    }
    // This is why deviceDone is not used here: a refusal must not end the run. It does not raise
    // m_answered either, since that needs kLinkDone.
    if (reply == Reply::Failed && result != kLinkRefused && !m_skip) {
        m_skip = true;
        m_engine.Arm(EndNone, 1);
        return;
    }
    if (result == kLinkDone && reply != Reply::Pending)
        ++m_answered;
    ++m_index;
    m_skip = false;
    setProgress((g_baseUnitCount + g_receiverCount + m_index) * m_stepPerDevice);
    if (m_index < g_remoteUnitCount)
        m_engine.Arm(ZavStart, 10);
    else
        m_engine.Arm(m_answered > 0 ? EndAnswered : EndNone, 1);
}

// ---------------------------------------------------------------------------

void CSystemVersionInfo::endStep()
{
    // The engine stops first, so no further step can run while the result is up. The process flag
    // is cleared before polling restarts; g_versionInfoRunning stays set until the modal run has
    // returned.
    m_engine.Stop();
    setProgress(100);
    g_deviceProcessRunning = 0;
    m_frame.SetStatusPolling(1);
    m_result.Build(m_frame);
    RunAside([this] { m_resultCode = platform::ModalSeam::exec(m_result); });
    Finish(QDialog::Accepted);
}

// Polling is stopped here but restarted in endStep, so each way out of the dialog has to lead
// through that step. The inner block destroys the dialog before the flags are cleared.
void RunSystemVersionQuery(DeviceFrame& frame, QWidget* parent)
{
    frame.SetStatusPolling(0);
    g_deviceProcessRunning = 1;
    g_versionInfoRunning = 1;
    {
        CSystemVersionInfo dialog(frame, parent);
        dialog.Run();
    }
    g_deviceProcessRunning = 0;
    g_versionInfoRunning = 0;
}
