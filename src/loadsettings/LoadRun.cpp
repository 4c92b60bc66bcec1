/*
 * Drives a load as a chain of timer steps. Start resets the run's state and arms the first step;
 * OnTimer hands each step to the sequence for the load mode, which does the work. Steps 199 and
 * 200 finish the run here unless the sequence takes them itself, and a step nobody knows is turned
 * into 200. Cancel sets a flag that makes OnTimer drop further steps, except those of the secure
 * key range. The sequences share position, verdict, findings and progress through the run's
 * accessors.
 */
#include "loadsettings/LoadRun.h"

#include "config/Config.h"
#include "controls/IpAddressEdit.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "controls/XListHelpers.h"
#include "devices/DeviceFrame.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "loadsettings/LoadAllSequence.h"
#include "loadsettings/LoadCheckTable.h"
#include "loadsettings/LoadCommandTable.h"
#include "loadsettings/LoadDelays.h"
#include "loadsettings/LoadRunView.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "loadsettings/LoadSingleBaseUnit.h"
#include "loadsettings/LoadSingleReceiver.h"
#include "loadsettings/LoadSingleTransmitter.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"

#include <QtEndian>
#include <QLoggingCategory>

#include <algorithm>
#include <memory>

// The threshold is warning level, so the debug line in OnTimer stays silent unless the category is
// switched on.
Q_LOGGING_CATEGORY(lcLoad, "dez.loadsettings", QtWarningMsg)

int g_loadTargetAddress = 0;
int g_loadTargetChannel = 0;

LoadDelays& loadDelays()
{
    // Built on the first call; every caller gets the same object, so a changed delay applies to
    // all later steps.
    static LoadDelays delays;
    return delays;
}

namespace {

// A sequence is made on the first step of a run and lives as long as the
// handler: the state it owns lasts from one step to the next. Another run
// gets a sequence of its own.
template <class Sequence>
LoadStepHandler persistentSequence()
{
    struct Held {
        LoadRun* run = nullptr;
        std::unique_ptr<Sequence> sequence;
    };
    // Held through a shared pointer because std::function copies its callable: copies of the
    // handler then work on one sequence instead of each having its own.
    auto held = std::make_shared<Held>();
    return [held](LoadRun& run, int step) {
        if (held->run != &run) {
            held->sequence = std::make_unique<Sequence>(run);
            held->run = &run;
        }
        return held->sequence->RunStep(step);
    };
}

} // namespace

LoadSequences DefaultLoadSequences()
{
    LoadSequences s;
    s.allDevices = persistentSequence<LoadAllSequence>();
    // Copies the handler but not the sequence behind it, so modes 0, 1 and 2 run on the same
    // LoadAllSequence object.
    s.selected = s.allDevices;
    s.singleReceiver = persistentSequence<LoadSingleReceiver>();
    s.singleTransmitter = persistentSequence<LoadSingleTransmitter>();
    s.singleBaseUnit = persistentSequence<LoadSingleBaseUnit>();
    return s;
}

namespace {

const QString kProduct = QStringLiteral("Dezodazizevedar");
// finishFailed compares the gathered summary with this whole text, so the wording, line breaks
// included, has to match wherever the summary is put together.
const QString kNotAppliedSummary = QStringLiteral("Some settings are not applied to devices.\nSettings which are not "
                                                  "applied are indicated by yellow on Property List.\n");

// The property list closes its in-place editor.
platform::MessageId closeControlMessage()
{
    static const platform::MessageId id = platform::registerMessage("WM_XLISTCTRL_CLOSE_CONTROL");
    return id;
}

} // namespace

// Members are built in the order the class declares them, not the order written here: m_at must
// precede m_device and m_view must precede m_progress, which are constructed from them. The
// engine's callback holds this pointer, so the run has to stay in place while a step is armed.
LoadRun::LoadRun(LoadSettingsFrame& frame, LoadRunView& view, LoadSequences sequences)
    : m_frame(frame), m_data(*frame.Devices().GetDataManager()), m_device(m_data, m_at, frame), m_view(view),
      m_sequences(std::move(sequences)), m_engine([this](int step) { OnTimer(step); })
{
}

LoadRun::~LoadRun()
{
    // The engine calls back into this run, so it is stopped before any member is destroyed.
    m_engine.Stop();
}

void LoadRun::SetStatusText(const QString& text)
{
    m_statusText = text;
    m_view.ShowStatus(text);
}

bool LoadRun::Start()
{
    // Without devices nothing is armed and no step will follow; the caller learns it only from the
    // false result and the status text.
    if (g_receiverCount == 0 && g_baseUnitCount == 0) {
        SetStatusText(QStringLiteral("There is no device to connect!!"));
        m_goOnline = 0;
        return false;
    }
    const int mode = m_frame.GetLoadMode();
    m_at.Start();
    SetStatusText(QStringLiteral("Now comparing actual devices with settings on Dezodazizevedar..."));
    m_verdict.Reset();
    m_goOnline = 0;
    // Starts as a failure, so a step that reads the reply before any request was answered does not
    // find an earlier result.
    m_engine.SetReply(kLinkFailed);
    m_findings.ClearFailures();
    m_currentStep = 0;

    const bool selection = mode == LOAD_SELECTED || mode == LOAD_SELECTED_SPARE;
    // Ticks are kept only for a selection. In the other modes the progress totals come from the
    // device counts, not from this table.
    if (!selection) {
        LoadCheckTable& checks = m_frame.GetLoadCheckTable();
        std::fill(std::begin(checks.receivers), std::end(checks.receivers), ReceiverLoadChecks{});
    }
    prepareTransmitterMemory();
    m_progress.Prepare(mode, m_frame.GetLoadCheckTable());

    m_data.Queues().ClearPendingRequests();
    m_findings.ClearSummary();
    // Clears only the run's own copy: the view is not told and goes on showing the comparing text
    // set above.
    m_statusText.clear();

    // Modes that share a sequence can enter it at different steps: mode 6 starts at 250 and mode 7
    // at 0, mode 5 at 6 and mode 8 at 0.
    const int first = mode == LOAD_SINGLE_BASE_UNIT ? 250
                      : (mode == LOAD_SINGLE_PORTABLE_RECEIVER || mode == LOAD_SINGLE_TRANSMITTER_VIA_BASE) ? 0
                                                                                                           : 6;
    m_engine.Arm(first, loadDelays().next);
    return true;
}

// Each channel's power-save mode as stored (an unset one counts as 1), nothing slept or restored yet.
void LoadRun::prepareTransmitterMemory()
{
    for (int i = 0; i < g_receiverCount && i < 41; ++i) {
        ReceiverRecord* rx = m_data.Devices().FindReceiver(g_receiverIps[i]);
        if (!rx)
            continue;
        m_at.NoteModel(rx->modelCode);
        for (int c = 0; c < 2; ++c) {
            ChannelRecord* ch = m_data.Devices().FindChannel(rx->channelIds[c]);
            if (!ch)
                continue;
            // Taken for each channel separately and released at the end of the pass, so the link's
            // threads are never held up for the whole loop.
            const auto lock = LockRecords();
            // The 1 is written into the record itself, not just remembered, so later readers of
            // the record see it too.
            if (ch->transmitterSettings.powerSave == 0)
                ch->transmitterSettings.powerSave = 1;
            // Two entries for each receiver: index 3 with its second channel goes to 2 * 3 + 1 =
            // 7.
            m_transmitters.Remember(std::size_t(2 * i + c), ch->transmitterSettings.powerSave);
        }
    }
}

void LoadRun::OnTimer(int step)
{
    // Recorded even for a step that is then dropped, because Cancel reads it to tell whether a
    // secure key is being written.
    m_currentStep = step;
    // After a cancel, steps 170 to 182 still run, so that a secure key write that has begun can be
    // brought to its end; a step such as 199 is dropped.
    if (m_cancel && (step < kFirstSecureKeyStep || step > kLastSecureKeyStep))
        return;
    const int mode = m_frame.GetLoadMode();
    const LoadStepHandler* handler = nullptr;
    switch (mode) {
    case LOAD_SELECTED:
    case LOAD_SELECTED_SPARE: handler = &m_sequences.selected; break; // a stored 3 runs as 2, whose totals it has
    case LOAD_SINGLE_RECEIVER: handler = &m_sequences.singleReceiver; break;
    case LOAD_SINGLE_TRANSMITTER:
    case LOAD_SINGLE_TRANSMITTER_VIA_BASE: handler = &m_sequences.singleTransmitter; break;
    case LOAD_SINGLE_BASE_UNIT:
    case LOAD_SINGLE_PORTABLE_RECEIVER: handler = &m_sequences.singleBaseUnit; break;
    default:
        // Happens on every step of these modes, not just the first, so failures noted in one step
        // are gone before the next one runs.
        m_findings.ClearFailures();
        handler = &m_sequences.allDevices;
        break;
    }
    // An empty handler is skipped, since calling an empty std::function throws. A handler that
    // returns false leaves the step to the endings below.
    if (*handler && (*handler)(*this, step))
        return;
    if (step == kStepLoaded) {
        finishLoaded();
        return;
    }
    if (step == kStepFailed) {
        finishFailed();
        return;
    }
    // A step no sequence knows would leave the run waiting: the load fails.
    qCDebug(lcLoad, "load mode %d: no step %d", mode, step);
    // Cannot loop: step 200 is caught above even when the sequence does not take it.
    m_engine.Arm(kStepFailed, loadDelays().next);
}

void LoadRun::finishLoaded()
{
    m_view.ShowProgress(100);
    RefreshAllChannelRows();
    platform::sendMessage(m_frame.GetPropertyListWnd(), WM_LOAD_SETTINGS_RESULT, 0, 0);
    m_view.HideCancel();
    sendLogMessage(m_frame.GetMessageLogWnd(), kProduct,
                   QStringLiteral("The process of loading settings was finished."));
    // Set before the view is told of the end, so whoever acts on that end already finds the final
    // answer in GoesOnline.
    m_goOnline = 1;
    m_engine.Stop();
    m_view.End(LoadRunView::kEndOk);
}

void LoadRun::finishFailed()
{
    RefreshAllChannelRows();
    platform::sendMessage(m_frame.GetPropertyListWnd(), WM_LOAD_SETTINGS_RESULT, 0, 0);
    m_view.HideCancel();
    sendLogMessage(m_frame.GetMessageLogWnd(), kProduct, QStringLiteral("The process of loading settings was failed."));
    m_engine.Stop();
    // Only a summary equal to this text offers going online after a failure. With any other
    // summary m_goOnline keeps its value, which is 0 from Start unless a step has set it.
    if (m_findings.Summary() == kNotAppliedSummary) {
        m_view.End(LoadRunView::kEndOk);
        if (Ask(QStringLiteral(" Dezodazizevedar failed to load some setting to some devices.\n They are "
                               "indicated by yellow on Property List.\n\n It is possible to change to Online "
                               "mode.are you sure to change?"),
                MsgIconWarning, MsgButtonsYesNo)
            == 1)
            m_goOnline = 1;
        return;
    }
    // A run that failed before any sentence was gathered has nothing to show.
    if (!m_findings.Summary().isEmpty())
        Ask(m_findings.Summary(), MsgIconError, MsgButtonsOk);
    m_view.End(LoadRunView::kEndOk);
}

void LoadRun::Cancel()
{
    // Set before the message box opens, so that steps firing while it is up are already dropped by
    // OnTimer.
    m_cancel = 1;
    Ask(QStringLiteral("The process of loading settings is canceled."), MsgIconInformation, MsgButtonsOk);
    const int mode = m_frame.GetLoadMode();
    // Only modes 4 and 5 decide here about going online: the target must not be listed as
    // disconnected and m_at must report it connected. The other modes leave m_goOnline as it was.
    if (mode == LOAD_SINGLE_RECEIVER || mode == LOAD_SINGLE_TRANSMITTER) {
        if (!m_frame.Devices().IsReceiverDisconnected(std::uint32_t(g_loadTargetAddress)) && m_at.TargetConnected()) {
            m_frame.ClearOnline();
            m_goOnline = 1;
        } else {
            m_goOnline = 0;
        }
    }
    // Looks at the step reached by the time the box is closed, not when Cancel was pressed. Step
    // 178 lies inside the range OnTimer lets through, and the early return leaves the engine
    // running so that it can fire.
    if (m_currentStep >= kFirstSecureKeyStep && m_currentStep <= kLastSecureKeyStep) {
        m_engine.Arm(kSecureKeyCancelStep, loadDelays().next);
        return;
    }
    m_engine.Stop();
    m_view.End(LoadRunView::kEndCancelled);
}

void LoadRun::End(int how)
{
    m_view.End(how);
}

int LoadRun::Ask(const QString& text, int icon, int buttons)
{
    return m_view.Ask(text, icon, buttons);
}

void LoadRun::HideCancel()
{
    m_view.HideCancel();
}

void LoadRun::EnableCancel(bool enabled)
{
    m_view.EnableCancel(enabled);
}

void LoadRun::refreshRows(bool targetOnly)
{
    const platform::Handle list = m_frame.GetPropertyListWnd();
    // Closes the in-place editor before rows change underneath it.
    platform::sendMessage(list, closeControlMessage());
    const auto refresh = [&](const ReceiverRecord* rx, int c) {
        if (ChannelRecord* ch = m_data.Devices().FindChannel(rx->channelIds[c]))
            platform::sendMessage(list, WM_REFRESH_CHANNEL, platform::WParam(ch->id), 0);
    };
    if (targetOnly) {
        // Any channel value other than 0 means the second channel. An unknown address or a missing
        // channel sends no refresh, but the view is still repainted.
        if (ReceiverRecord* rx = m_data.Devices().FindReceiver(std::uint32_t(g_loadTargetAddress)))
            refresh(rx, g_loadTargetChannel == 0 ? 0 : 1);
    } else {
        for (int i = 0; i < g_receiverCount; ++i)
            if (ReceiverRecord* rx = m_data.Devices().FindReceiver(g_receiverIps[i]))
                for (int c = 0; c < 2; ++c)
                    refresh(rx, c);
    }
    m_view.Repaint();
}

void LoadRun::RefreshAllChannelRows()
{
    refreshRows(false);
}

void LoadRun::RefreshTargetChannelRow()
{
    refreshRows(true);
}

void LoadRun::CloseListEditor()
{
    platform::sendMessage(m_frame.GetPropertyListWnd(), closeControlMessage());
    m_view.Repaint();
}

QString LoadRun::DottedAddress(std::uint32_t networkOrder) const
{
    return IpAddressEdit::toDotted(qFromBigEndian(networkOrder));
}

LoadSocket FindLoadSocketOf(CMSocketManager* sockets, std::uint32_t address, bool baseUnit)
{
    // No manager or no matching socket gives an empty LoadSocket. A found one carries raw pointers
    // to the socket's state and to the socket itself, so the result must not outlive the socket.
    CMMSocket* s = !sockets ? nullptr
        : baseUnit          ? sockets->FindZqSocket(address)
                            : sockets->FindReceiverSocket(address);
    return s ? LoadSocket{s->handle(), &s->state, [s] { s->ClearTransmitterInfoMatch(); }} : LoadSocket{};
}

// --- Requests over the command table ---

std::uint32_t LoadRun::TableDestination(int kind) const
{
    // The run's receiver index is used for whichever table is asked for, so the caller must have
    // positioned it for that kind of device. Outside the table the address is 0.
    const auto at = [&](const std::uint32_t* table, int count) {
        const int i = m_at.Receiver();
        return i >= 0 && i < count ? table[i] : 0u;
    };
    switch (kind) {
    case kDestReceiverAtIndex:
    case kDestReceiver: return at(g_receiverIps, g_receiverCount);
    case kDestRemoteUnit: return at(g_remoteUnitIps, g_remoteUnitCount);
    case kDestBaseUnit: return at(g_baseUnitIps, g_baseUnitCount);
    case kDestSingleTarget: return m_at.SingleTarget();
    }
    // A kind from 4 to 99 that is none of the cases above is itself returned as the address;
    // anything else gives 0.
    return kind >= 4 && kind <= 99 ? std::uint32_t(kind) : 0u;
}

void LoadRun::SendTableRequest(int commandIndex, int destinationKind, bool keep, int channel)
{
    const LoadCommand c = loadCommand(commandIndex);
    const std::uint32_t address = TableDestination(destinationKind);
    const LoadSocket socket = m_frame.FindLoadSocket(address, destinationIsBaseUnit(destinationKind));
    // The function is empty when no socket was found, and calling it then would throw.
    if (!keep && socket.clearTransmitterInfoMatch)
        socket.clearTransmitterInfoMatch();
    // No socket window: the engine fails the request at once (result 5).
    m_engine.Send(socket.window, address, c.kind, std::uint8_t(channel), c.isSet, c.code);
}

int LoadRun::FindStepRow(const int (*table)[9], int rows, int step)
{
    // The first matching row wins, and no row past the 282nd is looked at, whatever count is
    // passed.
    for (int i = 0; i < rows && i < 282; ++i)
        if (table[i][0] == step)
            return i;
    return -1;
}
