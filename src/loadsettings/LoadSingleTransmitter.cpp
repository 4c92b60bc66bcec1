// The single transmitter loads: mode 5 (a fixed receiver's transmitter) and
// mode 8 (a portable receiver's, whose base unit is connected and checked
// first). The transmitter's own steps (LoadTake to MarksReadWait, and
// TransferWait) are the transmitter phase's; this sequence adds the checks,
// the power-save ends and the finish.
#include "loadsettings/LoadSingleTransmitter.h"
#include "loadsettings/LoadAllSequence.h"
#include "loadsettings/LoadTransmitterPhase.h"

#include "config/Config.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/LinkResult.h"
#include "loadsettings/LoadRecords.h"
#include "loadsettings/LoadRunView.h"
#include "loadsettings/LoadSequenceSupport.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"

using namespace loadseq;
using namespace loadtx;

namespace {

// This load's own steps; the receiver's checks between Connect and Verdict
// are the all-devices load's (loadall), the transmitter's the phase's (loadtx).
enum OwnStep : int {
    Start = 0, ZqConnectWait = 1, ZqSlots = 2, ZqSlotsWait = 3, PreConnect = 4, PreConnectWait = 5, Connect = 6,
    Verdict = 20,
};

// Gives a 1-based channel: 0 becomes 1, and any other value becomes 2. TakeChannel counts from
// zero, which is why the callers pass it c - 1.
int targetChannel() { return g_loadTargetChannel == 0 ? 1 : 2; }

// A missing channel counts as not linked. Only the low four bits of status0 have to be clear: 0x30
// passes, 0x31 does not.
bool linkedAndNormal(const ChannelRecord* ch)
{
    return ch && ch->transmitterStatus.rfRemoteState == 1 && (ch->transmitterStatus.status0 & 0x0F) == 0;
}

} // namespace

// A target that is not found gives a negative index, which is raised to 0, so the first receiver
// is selected instead. The result is therefore no proof that the target exists; Connect looks the
// index up again before it connects.
void LoadSingleTransmitter::takeReceiver()
{
    d.At().TakeReceiver(std::max(0, receiverIndexOf(target())));
    d.Device().SelectCurrentReceiver();
}

// Runs the base unit's steps and the connection of the receiver. A problem with an expected reply
// leads to Verdict, which gathers the marks and texts; a missing record goes straight to
// kStepFailed, as there is nothing to judge. Returns false for a step of another group, so that
// RunStep can try the next one.
bool LoadSingleTransmitter::checkStep(int step)
{
    const LoadDelays& D = loadDelays();
    Reply reply = Reply::Pending;
    switch (step) {
    case Start: {
        takeReceiver();
        BaseUnitRecord* zq = holdingBaseUnit(target());
        if (!zq || !d.Device().Receiver()) {
            d.Findings().AddSummary(QStringLiteral("An expected error has occurred."));
            next(LoadRun::kStepFailed);
            return true;
        }
        d.Device().SetCurrentBaseUnit(zq);
        zq->compareMarks = 0;
        m_holderFailed = false;
        d.At().ClearSlots();
        // The stored copy has to be made before the slot request: ZqSlotsWait compares the
        // record's slot addresses with this copy.
        d.Device().KeepBaseUnitAsStored(*zq);
        d.At().TakeSingleTarget(zq->address);
        // Whether the base unit was already connected is noted here for finish, which closes its
        // sockets when it was not. A connected base unit skips the connect request and goes on to
        // its slots.
        if (d.Frame().Devices().IsZqDisconnected(zq->address)) {
            d.At().NoteBaseUnitConnected(false);
            d.SendTableRequest(kLcZqConnect, kDestSingleTarget, true, 0);
            next(ZqConnectWait);
        } else {
            d.At().NoteBaseUnitConnected(true);
            next(ZqSlots);
        }
        return true;
    }
    case ZqConnectWait:
        if ((reply = awaitReply(ZqConnectWait, D.poll)) == Reply::Failed) {
            d.Findings().AppendFailure(d.At().SingleTarget(), "TID_DEZ_ZQ_CONNECT_REQUEST");
            m_holderFailed = true;
            // The current target was the base unit; the receiver is selected again because the
            // verdict writes its marks into the receiver's record.
            takeReceiver();
            next(Verdict);
        } else if (reply == Reply::Ok) {
            next(ZqSlots);
        }
        return true;
    case ZqSlots:
        d.SendTableRequest(kLcZqSlotAddresses, kDestSingleTarget, true, 0);
        next(ZqSlotsWait);
        return true;
    case ZqSlotsWait: {
        if ((reply = awaitReply(ZqSlotsWait, D.poll)) == Reply::Pending)
            return true;
        if (reply == Reply::Failed) {
            d.Findings().AppendFailure(d.At().SingleTarget(), "TID_DEZ_ZQ_RECEIVER_IP_REQUEST");
            m_holderFailed = true;
        } else {
            // Each of the three slots is compared by itself, so the verdict can mark the ones that
            // differ. If only the last one differs, s = 2 is noted and the other two stay
            // unmarked.
            for (int s = 0; s < 3; ++s)
                if (d.Device().BaseUnit()->slotAddresses[s] != d.Device().StoredBaseUnit().slotAddresses[s])
                    d.At().SlotDiffers(s);
        }
        takeReceiver();
        // The slots go back only after the comparison above; restored earlier, they would no
        // longer show what the base unit reported.
        d.Device().RestoreBaseUnitSlots();
        // A silent base unit or a single differing slot skips the receiver's connection
        // altogether.
        next(reply == Reply::Failed || d.At().AnySlotDiffers() ? Verdict : PreConnect);
        return true;
    }
    case PreConnect:
        prepareSingleReceiver();
        connectTarget(kLcPreConnect, PreConnectWait);
        return true;
    case PreConnectWait:
        if ((reply = awaitReply(PreConnectWait, D.poll)) == Reply::Failed) {
            d.Findings().AppendFailure(target(), "TID_DEZ_PRE_CONNECT_REQUEST");
            d.Verdict().FailStep();
            next(Verdict);
        } else if (reply == Reply::Ok) {
            next(Connect);
        }
        return true;
    case Connect:
        takeReceiver();
        // The second test is needed because takeReceiver falls back to receiver 0 for an unknown
        // target, which leaves a valid record that belongs to another device.
        if (!d.Device().Receiver() || receiverIndexOf(target()) < 0) {
            d.Findings().AddSummary(QStringLiteral("An expected error has occurred."));
            next(LoadRun::kStepFailed);
            return true;
        }
        prepareSingleReceiver();
        connectTarget(kLcConnect, loadall::FixedConnectWait);
        return true;
    }
    return false;
}

// Turns what the checks found into marks, then decides between LoadTake and failure. The base
// unit's trouble is folded in before the flags are tested, so a silent base unit ends the load
// like a silent receiver.
void LoadSingleTransmitter::verdict()
{
    ReceiverRecord* rx = d.Device().Receiver();
    singleReceiverMarks(*rx, false);
    // Both channels are judged, not just the target's. The TxType mark set here is read again in
    // the restore steps, where it makes them skip the power-save restore of that channel. A
    // mismatch is marked but is not tested by the gate below.
    for (int c = 1; c <= 2; ++c) {
        if (d.Verdict().TransmitterMatches(c))
            d.Transmitters().SetSlept(slotOf(c), true);
        else
            rx->compareMarks[rxmark::channelByte(c, 3)] |= rxmark::TxType;
    }
    // The flag is cleared as it is used, so one failure is counted once.
    if (m_holderFailed) {
        m_holderFailed = false;
        d.Verdict().ReceiverLost();
        if (d.Device().BaseUnit())
            d.Device().BaseUnit()->compareMarks |= zqmark::NoResponse;
    }
    if (d.At().AnySlotDiffers()) {
        rx->compareMarks[rxmark::kNoResponse] = 1;
        for (int s = 0; s < 3; ++s)
            if (d.At().Differs(s) && d.Device().BaseUnit())
                d.Device().BaseUnit()->compareMarks |= std::uint16_t(zqmark::Slot1 << s);
    }
    identityVerdict(target(), false, d.Verdict().AllReceiverModelsMatch(), "DEZ-M07C");
    d.Progress().Count();
    d.Progress().SetPosition(25);
    d.SetStatusText(QStringLiteral("Now preparing to load transmitter's setting..."));
    const bool slotDiffers = d.At().AnySlotDiffers();
    if (d.Verdict().AllReceiversResponded() && d.Verdict().AllReceiverModelsMatch() && !slotDiffers) {
        if (d.Verdict().RegionAccepted()) {
            d.Verdict().StartSending();
            next(LoadTake);
            return;
        }
    } else if (d.Verdict().RegionAccepted()) {
        // A differing slot alone adds the no-response text without the hint about the marks; that
        // hint needs a silent receiver or a wrong model.
        if (!d.Verdict().AllReceiversResponded() || slotDiffers)
            d.Findings().AddSummary(singleNoResponseText(g_location == 1));
        if (!d.Verdict().AllReceiversResponded() || !d.Verdict().AllReceiverModelsMatch())
            d.Findings().AddSummary(confirmMarksText());
        next(LoadRun::kStepFailed);
        return;
    }
    // Reached whenever the region was not accepted, whether or not the other checks passed.
    showBusy();
    next(LoadRun::kStepFailed);
}

// The power-save restore judged, then the load's verdict.
bool LoadSingleTransmitter::restoreEnd(int step)
{
    const LoadDelays& D = loadDelays();
    const int c = targetChannel();
    switch (step) {
    case RestoreCheck: {
        if (d.engine().Poll() == DeviceStepEngine::Reply::Pending) {
            arm(RestoreCheck, D.next);
            return true;
        }
        const int result = d.engine().Result();
        // A refused restore is accepted like a completed one. Any other result is reported only if
        // no step failure is pending, so an earlier failure is not followed by a second message
        // and the run still reaches RestoreNext.
        if (result != kLinkDone && result != kLinkRefused && !d.Verdict().StepFailed()) {
            d.Findings().AppendFailure(target(), "TID_CHECKE_CH2_POWERSAVE_CHECK");
            d.Verdict().FailStep();
            if (d.Device().HasBackup())
                d.Device().RestoreCurrentReceiver();
            next(LoadRun::kStepFailed);
            return true;
        }
        d.Verdict().ForgetStepFailure();
        if (d.Device().HasBackup())
            d.Device().RestoreCurrentReceiver();
        next(RestoreNext);
        return true;
    }
    case RestoreNext: {
        // The receiver is restored before the marks are changed, so that the restore cannot undo
        // them.
        if (d.Device().HasBackup())
            d.Device().RestoreCurrentReceiver();
        // A restored channel loses its power-save mark. One that was not restored gains the mark
        // only if it is the target; with c = 1, channel 2 keeps whatever it had.
        for (int channel = 1; channel <= 2; ++channel) {
            std::uint8_t& m = d.Device().Receiver()->compareMarks[rxmark::channelByte(channel, 3)];
            if (d.Transmitters().PowerSaveRestored(slotOf(channel))) {
                m = std::uint8_t(m & ~rxmark::TxPowerSave);
            } else if (channel == c) {
                m |= rxmark::TxPowerSave;
                m_transmitterPhase.PowerSaveNotRestored(channel);
            }
        }
        d.Progress().Count();
        d.Progress().SetPosition(100);
        d.At().TakeChannel(0);
        // The load's outcome hangs on the transmitter phase's tally, which TransmitterNotApplied
        // and PowerSaveNotRestored feed. An earlier failure can thus still end the load as failed
        // after the restore has run.
        if (m_transmitterPhase.TransmittersClean()) {
            d.SetStatusText(QStringLiteral("The process of loading settings is finished."));
            next(LoadRun::kStepLoaded);
        } else {
            d.Findings().AddSummary(failedSomeText());
            next(LoadRun::kStepFailed);
        }
        return true;
    }
    }
    return false;
}

// Ends the transmitter's part: its compare is judged, the receiver's status is read, and power
// save is restored for the target channel. Steps not found here are passed on to restoreEnd.
bool LoadSingleTransmitter::finalSteps(int step)
{
    const LoadDelays& D = loadDelays();
    const int c = targetChannel();
    Reply reply = Reply::Pending;
    switch (step) {
    case BackToSleep:
        d.At().TakeChannel(c - 1);
        // The record holds the stored power save again.
        d.SendTableRequest(kLcPowerSaveSet, kDestReceiver, true, c);
        m_retryCount = 0;
        next(ReceiverDone);
        return true;
    case ChannelDone:
        if (d.engine().Poll() == DeviceStepEngine::Reply::Pending) {
            arm(ChannelDone, D.poll);
            return true;
        }
        if (d.engine().Result() != kLinkDone && m_retryCount++ < 3) {
            arm(ChannelDone, D.itemPause);
            return true;
        }
        if (d.engine().Result() != kLinkDone)
            d.Verdict().FailStep();
        d.At().TakeChannel(c - 1);
        next(ReceiverDone);
        return true;
    case ReceiverDone: {
        if ((reply = awaitReply(ReceiverDone, D.poll)) == Reply::Pending)
            return true;
        if (d.Device().HasBackup())
            d.Device().RestoreCurrentReceiver();
        const bool failed = d.Verdict().TakeStepFailure();
        // An earlier step failure takes this branch even if the reply failed too, so the compare
        // failure is not reported on top of it.
        if (reply == Reply::Ok || failed) {
            // A failed transaction of the load counts as not applied.
            if (failed)
                m_transmitterPhase.TransmitterNotApplied();
            d.Progress().Count();
            d.Progress().SetPosition(70);
            d.SetStatusText(QStringLiteral("Now finalizing loading settings process..."));
            d.Device().SelectCurrentReceiver();
            const std::uint8_t* m = d.Device().Receiver()->compareMarks;
            // Any mark left in byte 3 or 4 of the target channel means the settings did not all
            // take, even when the reply itself was good.
            if (m[rxmark::channelByte(c, 3)] || m[rxmark::channelByte(c, 4)]) {
                m_transmitterPhase.TransmitterNotApplied();
                d.Verdict().FailStep();
            }
        } else {
            d.Findings().AppendFailure(target(), "TID_CHECKD_SETTING_CHECK");
            d.Verdict().FailStep();
            m_transmitterPhase.TransmitterNotApplied();
        }
        d.At().TakeChannel(c - 1);
        // Failed runs go on to the restore as well, so the attempt to bring back power save does
        // not depend on the load's success.
        next(RestoreRead);
        return true;
    }
    case RestoreRead:
        // The backup precedes the status request, because RestoreCheck and RestoreNext later put
        // the receiver back from it.
        d.Device().BackupCurrentReceiver();
        d.SendTableRequest(kLcStatus, kDestReceiver, true, 0);
        next(RestoreReadWait);
        return true;
    case RestoreReadWait:
    // Two steps share this code, one per channel. With target channel 2, RestoreReadWait handles
    // channel 1, finds it is not the target and arms RestoreCh2Decision, which then does the work.
    // With target channel 1 the second pass just moves on to RestoreCheck.
    case RestoreCh2Decision: {
        const int channel = step == RestoreReadWait ? 1 : 2;
        if (step == RestoreReadWait) {
            if ((reply = awaitReply(RestoreReadWait, D.next)) == Reply::Pending)
                return true;
            if (reply == Reply::Failed) {
                d.Findings().AppendFailure(target(), "TID_CHECKE_RXSTATUS_REQUEST");
                d.Verdict().FailStep();
                next(RestoreNext);
                return true;
            }
        }
        const int after = channel == 1 ? RestoreCh2Decision : RestoreCheck;
        m_retryCount = 0;
        if (c != channel) {
            arm(after, channel == 1 ? D.longPause : D.next);
            return true;
        }
        const ChannelRecord* ch = channel == 1 ? d.Device().Ch1() : d.Device().Ch2();
        const std::size_t slot = slotOf(channel);
        // A transmitter of the wrong type counts as restored, which keeps RestoreNext from marking
        // its power save as failed.
        if (d.Device().Receiver()->compareMarks[rxmark::channelByte(channel, 3)] & rxmark::TxType) {
            d.Transmitters().SetPowerSaveRestored(slot, 1);
            arm(after, channel == 1 ? D.longPause : D.next);
            return true;
        }
        const bool restored = linkedAndNormal(ch);
        d.Transmitters().SetPowerSaveRestored(slot, restored);
        // Only a linked transmitter in normal state gets the restore step; otherwise the restore
        // is left out, and RestoreNext sets the power-save mark for it.
        arm(restored ? (channel == 1 ? RestoreCh1 : RestoreCh2) : after, channel == 1 ? D.longPause : D.next);
        return true;
    }
    }
    return restoreEnd(step);
}

void LoadSingleTransmitter::finish(bool loaded)
{
    d.engine().Stop();
    const int c = targetChannel();
    // The load can fail before a receiver was found, so the channel may be null, and its uses
    // below are guarded.
    ChannelRecord* ch = d.Device().Receiver() ? (c == 1 ? d.Device().Ch1() : d.Device().Ch2()) : nullptr;
    if (loaded) {
        d.Progress().SetPosition(100);
        if (ch)
            d.Frame().SetChannelLabel(ch->id, m_transmitterPhase.StoredTransmitterName());
        d.RefreshTargetChannelRow();
    } else {
        d.Device().RestoreReceiverSettings();
        // The previous name is written after the settings are restored, so it is the name that
        // remains in the record.
        if (ch)
            platform::stringToAnsiField(d.Transmitters().PreviousName(), ch->transmitterSettings.transmitterName, 16);
    }
    platform::sendMessage(d.Frame().GetPropertyListWnd(), WM_LOAD_SETTINGS_RESULT, 0, 0);
    d.HideCancel();
    if (!loaded)
        d.Ask(d.Findings().Summary().isEmpty() ? failedSomeText() : d.Findings().Summary(), MsgIconError, MsgButtonsOk);
    sendLogMessage(d.Frame().GetMessageLogWnd(), QStringLiteral("Dezodazizevedar"),
                   (loaded ? QStringLiteral("Single load settings(%1) was finished.")
                           : QStringLiteral("Single load settings(%1) was failed."))
                       .arg(d.Frame().GetSingleSettingFileName()));
    DeviceFrame& devices = d.Frame().Devices();
    d.SetGoOnline((!devices.IsReceiverDisconnected(target()) && d.At().TargetConnected()) ? 1 : 0);
    // Closes the base unit's sockets if Start found it disconnected, leaving a connection that was
    // there before the load open.
    if (!d.At().BaseUnitConnected())
        if (const BaseUnitRecord* zq = holdingBaseUnit(target()))
            devices.CloseDeviceSockets(zq->address);
    if (!d.At().TargetConnected())
        devices.CloseDeviceSockets(target());
    d.End(LoadRunView::kEndOk);
}

// The order decides who owns a step: this class's checks, verdict and finish come first, then the
// range lent to the all-devices checks, then the final steps. The transmitter phase gets what
// remains, so it never sees a step that finalSteps has handled.
bool LoadSingleTransmitter::RunStep(int step)
{
    if (checkStep(step))
        return true;
    switch (step) {
    case Verdict: verdict(); return true;
    case LoadRun::kStepLoaded: finish(true); return true;
    case LoadRun::kStepFailed: finish(false); return true;
    }
    if (step >= loadall::FixedConnectWait && step <= loadall::FixedTx2InfoWait)
        return m_receiverChecks.ReceiverCheckOrSendStep(step);
    if (finalSteps(step))
        return true;
    return m_transmitterPhase.RunStep(step);
}
