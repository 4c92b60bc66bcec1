// Compare phase of the all-devices and selected-devices
// loads. The records keep the stored configuration throughout: what a
// device reports differently is written back at once and only marked.
#include "loadsettings/LoadAllSequence.h"
#include "loadsettings/LoadPairLibrary.h"
#include "loadsettings/LoadSendPhase.h"
#include "loadsettings/LoadTransmitterPhase.h"

#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/LinkState.h"
#include "loadsettings/LoadRecords.h"
#include "loadsettings/LoadSequenceSupport.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/FirmwareGates.h"

#include <cstring>

using namespace loadseq;
using namespace loadall;

namespace {

const QString kReceiverTypeMismatch =
    QStringLiteral("Some settings of \"Receiver Type\" do not accord with the receiver.\n");

std::uint8_t rfRemote(const ChannelRecord* ch) { return ch ? ch->transmitterStatus.rfRemoteState : 0; }

void clearReceiverMarks(ReceiverRecord* rx)
{
    if (rx)
        std::memset(rx->compareMarks, 0, rxmark::kUsedBytes);
}

} // namespace

// The state may be null. The checks made on it in these steps take that as nothing refused and
// nothing different.
const LinkState* LoadAllSequence::socketState(std::uint32_t address, bool baseUnit)
{
    return d.Frame().FindLoadSocket(address, baseUnit).state;
}

// Items 1 to 5 of a receiver's verdict; true when the region stops the phase.
bool LoadAllSequence::receiverVerdict()
{
    LoadVerdict& v = d.Verdict();
    // The verdict is closed before its answers are read. Each deviation sets its own mark, so one
    // receiver can carry several, and the region comes last because it alone makes this method
    // return true.
    v.CloseReceiver();
    if (!v.ReceiverResponded())
        mark(rxmark::kNoResponse, 1);
    if (!v.ReceiverDestinationMatches())
        mark(rxmark::kUnit1, rxmark::Destination);
    if (!v.TransmitterMatches(1))
        mark(rxmark::channelByte(1, 3), rxmark::TxType);
    if (!v.TransmitterMatches(2))
        mark(rxmark::channelByte(2, 3), rxmark::TxType);
    if (!v.ReceiverModelMatches())
        mark(rxmark::kUnit1, rxmark::ModelCode);
    d.Progress().Advance(0);
    const ReceiverRecord* rx = d.Device().Receiver();
    const LinkState* s = rx ? socketState(rx->address, false) : nullptr;
    if (s && !s->regionOk) {
        d.Findings().AddSummary(regionErrorText());
        d.Verdict().RegionRefused();
        return true;
    }
    return false;
}

bool LoadAllSequence::versionRefused(std::uint32_t address, bool baseUnit)
{
    const LinkState* s = socketState(address, baseUnit);
    return s && !s->versionOk;
}

// Where the transmitter information goes after the destination code: channel
// 1's request, channel 2's, or the verdict.
int LoadAllSequence::transmitterInfoStep(int ch1Step, int ch2Step, int doneStep, bool wanted)
{
    if (!wanted)
        return doneStep;
    // Only a channel whose rfRemoteState is 1 is asked. With 0 on channel 1 and 1 on channel 2 the
    // result is ch2Step; with 1 on both it is ch1Step, and the step that reads channel 1's reply
    // goes on to channel 2.
    if (rfRemote(d.Device().Ch1()) == 1)
        return ch1Step;
    if (rfRemote(d.Device().Ch2()) == 1)
        return ch2Step;
    return doneStep;
}

void LoadAllSequence::fixedTake()
{
    d.Verdict().StartReceiver();
    if (!takeFixedReceiver()) {
        d.At().Rewind();
        next(ZqTake);
        return;
    }
    if (isSelection()) {
        // Counts each fixed receiver taken, chosen or not, because the position less one is the
        // index into the selection: the first receiver has position 1 and index 0.
        // FixedDestinationWait uses the same index, so the counter must not move in between.
        ++m_fixedPosition;
        if (MatchSelection(checks(), 1, m_fixedPosition - 1, AnyChosen, 0) == 2) {
            d.At().NextReceiver();
            next(FixedTake);
            return;
        }
    }
    d.Device().SelectCurrentReceiver();
    d.At().NoteModel(d.Device().Receiver()->modelCode);
    d.At().KeepStoredCodes(*d.Device().Receiver());
    // Old marks go before the first request, so that the verdict shows only what this compare
    // finds.
    clearReceiverMarks(d.Device().Receiver());
    sendToReceiver(kLcConnect, 0, FixedConnectWait);
}

// A compare wait step of a fixed receiver: false while pending or on failure
// (which goes to the verdict).
bool LoadAllSequence::compareReply(int step, std::uint32_t pollMs, const char* label)
{
    const Reply reply = awaitReply(step, pollMs);
    if (reply == Reply::Pending)
        return false;
    // A failure ends the questions to this receiver and goes straight to its verdict: when the
    // connect request fails, model, version and destination are not asked.
    if (reply == Reply::Failed) {
        d.Findings().AppendFailure(d.TableDestination(kDestReceiver), label);
        d.Verdict().FailStep();
        next(FixedVerdict);
        return false;
    }
    return true;
}

// A receiver's whole verdict; true when it ends the compare phase (armed to CompareVerdict).
bool LoadAllSequence::receiverVerdictEnds(const char* model)
{
    // Runs first because it closes the receiver's verdict and sets the marks. When it returns true
    // the region's sentence is already in the summary, so no branch below repeats it. The version
    // is looked at only when the models match, so a model mismatch hides the version text.
    const bool stop = receiverVerdict();
    const std::uint32_t address = d.Device().Receiver() ? d.Device().Receiver()->address : 0;
    if (!d.Verdict().AllReceiverModelsMatch()) {
        d.Findings().AddSummary(kReceiverTypeMismatch);
    } else if (versionRefused(address, false)) {
        d.Findings().AddSummary(versionUnmatchText(model));
        d.Verdict().RegionRefused();
    } else if (!stop) {
        return false;
    }
    next(CompareVerdict);
    return true;
}

void LoadAllSequence::fixedVerdict()
{
    if (receiverVerdictEnds("DEZ-M07C"))
        return;
    if (d.At().NextReceiver()) {
        next(FixedTake);
    } else {
        d.At().Rewind();
        next(ZqTake);
    }
}

void LoadAllSequence::zqTake()
{
    // A base unit that is not chosen reaches NextBaseUnit() through the continue, with its marks
    // already cleared. When no unit is left, the compare verdict follows.
    for (; BaseUnitRecord* zq = takeBaseUnit(); d.At().NextBaseUnit()) {
        const int j = d.At().BaseUnit();
        d.At().NoteBaseUnitConnected(false);
        d.Verdict().StartBaseUnit();
        zq->slotsChanged = 0;
        zq->compareMarks = 0;
        d.At().ClearSlots();
        // The receivers in the slots are cleared too, since zqVerdict() may mark them when a slot
        // differs. Address 0 is an empty slot.
        for (int s = 0; s < 3; ++s)
            if (const std::uint32_t a = zq->slotAddresses[s])
                clearReceiverMarks(d.Data().Devices().FindReceiver(a));
        // Must come before the first request: zqVerdict() takes the stored slot addresses from
        // this backup and puts the record back afterwards.
        d.Device().BackupCurrentBaseUnit();
        if (isSelection()) {
            bool any = false;
            for (int s = 0; s < 3 && !any; ++s)
                any = MatchSelection(checks(), 2, j, AnyChosen, s) == 1;
            if (!any)
                continue;
        }
        next(ZqConnect);
        return;
    }
    next(CompareVerdict);
}

// A base-unit pair of the compare phase: 2 to `nextStep`, 1 to the verdict.
void LoadAllSequence::baseUnitComparePair(int r, int nextStep)
{
    if (r == 2)
        next(nextStep);
    else if (r == 1)
        next(ZqVerdict);
}

void LoadAllSequence::zqVerdict()
{
    BaseUnitRecord* zq = d.Device().BaseUnit();
    bool stop = false;
    if (zq) {
        baseUnitMarks(*zq);
        if (d.At().AnySlotDiffers()) {
            d.Verdict().BaseUnitSlotsDiffer();
            for (int s = 0; s < 3; ++s) {
                if (!d.At().Differs(s))
                    continue;
                zq->compareMarks |= std::uint16_t(zqmark::Slot1 << s);
                // Read from the backup, since the record gets its stored slots back only further
                // down. The receiver stored for a differing slot is marked as not responding; an
                // empty stored slot has none to mark.
                const std::uint32_t stored = d.Device().StoredBaseUnit().slotAddresses[s];
                if (ReceiverRecord* rx = stored ? d.Data().Devices().FindReceiver(stored) : nullptr)
                    rx->compareMarks[rxmark::kNoResponse] = 1;
            }
        }
        // Comes after the marking, which compares against the backup, and before each way out, so
        // the record keeps its stored slots whatever the verdict is.
        d.Device().RestoreBaseUnitSlots();
        const std::uint32_t address = zq->address;
        if (const LinkState* s = socketState(address, true); s && !s->regionOk) {
            d.Findings().AddSummary(regionErrorText());
            d.Verdict().RegionRefused();
            stop = true;
        }
        // Region and model are separate checks, so both sentences can appear; the version is
        // looked at only when the models match. Each of the three refusals ends the compare phase,
        // also for the units still to come.
        if (!d.Verdict().AllBaseUnitModelsMatch()) {
            d.Findings().AddSummary(typeMismatchText());
            stop = true;
        } else if (versionRefused(address, true)) {
            d.Findings().AddSummary(versionUnmatchText("ZQ-51"));
            d.Verdict().RegionRefused();
            stop = true;
        }
    }
    d.Progress().Advance(0);
    if (stop) {
        next(CompareVerdict);
    } else if (d.Verdict().BaseUnitResponded() && zq) {
        // Only a unit that responded has its portable receivers compared, from the first slot on.
        // One that did not is passed over with all its slots.
        m_slot = 0;
        next(PortableTake);
    } else if (d.At().NextBaseUnit()) {
        next(ZqTake);
    } else {
        d.At().Rewind();
        next(CompareVerdict);
    }
}

void LoadAllSequence::portableTake()
{
    d.Verdict().StartReceiver();
    const int s = takePortableSlot(true, AnyChosen, 1);
    // No slot is left on this unit. Whether another unit follows is found out by zqTake(), so the
    // result of NextBaseUnit() is not needed.
    if (s < 0) {
        d.At().NextBaseUnit();
        next(ZqTake);
        return;
    }
    if (isSelection()) {
        const int j = d.At().BaseUnit();
        // Receiver and transmitter are chosen separately for a slot. The first answer decides
        // whether the destination code is read, the second whether the transmitter information is.
        d.At().NoteSelection(MatchSelection(checks(), 2, j, PortableReceiverChosen, s));
        m_portableTransmitterClass = MatchSelection(checks(), 2, j, PortableTransmitterChosen, s);
    }
    next(PortablePreConnect);
}

// Where a portable receiver goes after its version (mode 2 without the
// receiver chosen) or its destination code.
int LoadAllSequence::portableAfterIdentity()
{
    const int mode = loadMode();
    bool wanted = mode == LOAD_ALL_WITH_TRANSMITTERS;
    // In a selection the class noted by portableTake() replaces the load mode; 8 asks for no
    // transmitter information.
    if (isSelection())
        wanted = m_portableTransmitterClass != 8;
    return transmitterInfoStep(PortableTx1Info, PortableTx2Info, PortableVerdict, wanted);
}

void LoadAllSequence::portableComparePair(int step)
{
    // A pair gets its request step and its wait step through the same call. Result 2 picks the
    // next step inside the case, 1 goes to the verdict at the end, and 0 arms nothing here.
    int r = 0;
    switch (step) {
    case PortablePreConnect: case PortablePreConnectWait:
        if ((r = m_pairs.Run(LoadPair::PortablePreConnect, step)) == 2)
            next(PortableConnect);
        break;
    case PortableConnect: case PortableConnectWait:
        if ((r = m_pairs.Run(LoadPair::ReceiverConnect, step)) == 2)
            next(PortableModel);
        break;
    case PortableModel: case PortableModelWait:
        // In mode 2 the library compares the model only for a chosen receiver.
        if ((r = m_pairs.Run(LoadPair::ReceiverModelCode, step)) == 2)
            next(PortableVersion);
        break;
    case PortableVersion: case PortableVersionWait:
        if ((r = m_pairs.Run(LoadPair::ReceiverVersion, step)) == 2)
            next(isSelection() && !d.At().PortableReceiverChosen() ? portableAfterIdentity()
                                                                                    : PortableDestination);
        break;
    case PortableDestination: case PortableDestinationWait:
        if ((r = m_pairs.Run(LoadPair::ReceiverDestination, step)) == 2)
            next(portableAfterIdentity());
        break;
    case PortableTx1Info: case PortableTx1InfoWait:
        // Channel 2 is tested here because transmitterInfoStep() stops at channel 1 when both
        // channels are to be asked.
        if ((r = m_pairs.Run(LoadPair::TransmitterInfo, step, 1)) == 2)
            next(rfRemote(d.Device().Ch2()) == 1 ? PortableTx2Info : PortableVerdict);
        break;
    case PortableTx2Info: case PortableTx2InfoWait:
        if ((r = m_pairs.Run(LoadPair::TransmitterInfo, step, 2)) == 2)
            next(PortableVerdict);
        break;
    }
    if (r == 1)
        next(PortableVerdict);
}

void LoadAllSequence::portableVerdict()
{
    // Goes back to the slots and not to the next base unit: portableTake() moves on once the slots
    // are used up.
    if (!receiverVerdictEnds("DEZ-H07C"))
        next(PortableTake);
}

void LoadAllSequence::compareVerdict()
{
    m_fixedPosition = 0;
    if (d.Verdict().ComparedClean()) {
        // The send phase walks the devices again, so the receiver position and the progress go
        // back to the start.
        d.At().TakeReceiver(0);
        d.Verdict().StartSending();
        d.Progress().Restart();
        next(SendFixedTake);
        return;
    }
    d.Device().ForgetBackup();
    if (!d.Verdict().RegionAccepted()) {
        // The verdict steps have put their sentence into the summary already.
        showBusy();
        next(LoadRun::kStepFailed);
        return;
    }
    // These sentences add up: a silent receiver and a wrong destination give both, followed by the
    // text about the marks. Base units are mentioned only when g_location is 1.
    if (!d.Verdict().AllReceiversResponded() || !d.Verdict().AllBaseUnitsRespond()) {
        if (g_location == 1)
            d.Findings().AddSummary(QStringLiteral(
                "Some receivers or base units do not response to Dezodazizevedar.\nThere is problem of ip address "
                "settings or these receivers, base units are powered off.\nPlease change an ip address for them or "
                "edit an ip address for them.\nIt is possible to edit an ip address on \"Device information\" "
                "dialog.\n"));
        else
            d.Findings().AddSummary(QStringLiteral(
                "Some receivers do not response to Dezodazizevedar.\nThere is problem of IP address settings or these "
                "receivers are powered off.\nPlease change an ip address for them or edit an ip address for them.\nIt "
                "is possible to edit an ip address on \"Device information\" dialog.\n"));
    }
    if (!d.Verdict().AllDestinationsMatch())
        d.Findings().AddSummary(QStringLiteral("Some settings of \"Receiver Model\" do not accord with the receiver.\n"));
    d.Findings().AddSummary(confirmMarksText());
    next(LoadRun::kStepFailed);
}

// Returns true for each step of this phase, also while its reply is pending. False means that the
// step belongs elsewhere, and RunStep() then offers it to the next phase.
bool LoadAllSequence::comparePhase(int step)
{
    const LoadDelays& D = loadDelays();
    switch (step) {
    case FixedTake: fixedTake(); return true;
    case FixedConnectWait:
        if (compareReply(FixedConnectWait, D.poll, "TID_DEZ_CONNECT_REQUEST"))
            next(FixedModel);
        return true;
    case FixedModel: sendToReceiver(kLcModelCode, 0, FixedModelWait); return true;
    case FixedModelWait:
        if (compareReply(FixedModelWait, D.poll, "TID_DEZ_MODELNAME_REQUEST")) {
            compareStoredModel();
            next(FixedVersion);
        }
        return true;
    case FixedVersion: sendToReceiver(kLcVersion, 0, FixedVersionWait); return true;
    case FixedVersionWait:
        // A single transmitter load reads its channel's transmitter instead of the destination.
        if (compareReply(FixedVersionWait, D.poll, "TID_DEZ_VERSION_REQUEST"))
            next(!singleTransmitter() ? FixedDestination : g_loadTargetChannel == 0 ? FixedTx1Info : FixedTx2Info);
        return true;
    case FixedDestination: sendToReceiver(kLcDestination, 0, FixedDestinationWait); return true;
    case FixedDestinationWait:
        if (compareReply(FixedDestinationWait, D.next, "TID_DEZ_DESTCODE_REQUEST")) {
            compareStoredDestination();
            bool wanted = loadMode() == LOAD_ALL_WITH_TRANSMITTERS;
            if (isSelection())
                wanted = MatchSelection(checks(), 1, m_fixedPosition - 1, TransmitterChosen, 0) != 8;
            next(transmitterInfoStep(FixedTx1Info, FixedTx2Info, FixedVerdict, wanted));
        }
        return true;
    case FixedTx1Info: sendToReceiver(kLcTransmitterInfo, 1, FixedTx1InfoWait, false); return true;
    case FixedTx2Info: sendToReceiver(kLcTransmitterInfo, 2, FixedTx2InfoWait, false); return true;
    case FixedTx1InfoWait:
    case FixedTx2InfoWait:
        if (compareReply(step, D.next,
                         step == FixedTx1InfoWait ? "TID_DEZ_QKBCH1_INFO_REQUEST" : "TID_DEZ_QKBCH2_INFO_REQUEST")) {
            // A reply that arrived can still report a difference: transmitterInfoMatch 0 is
            // recorded for the channel this step asked. Without a link state nothing is recorded.
            const LinkState* s = socketState(d.Device().Receiver()->address, false);
            if (s && s->transmitterInfoMatch == 0)
                d.Verdict().TransmitterDiffers(step == FixedTx1InfoWait ? 1 : 2);
            // Channel 2 follows only after channel 1, only when its own state is 1, and not in a
            // single transmitter load, which reads one channel. In a selection its check must be
            // set as well.
            bool toCh2 = step == FixedTx1InfoWait && rfRemote(d.Device().Ch2()) == 1 && !singleTransmitter();
            if (toCh2 && isSelection())
                toCh2 = fixedChecks().ch2 != 0;
            next(toCh2 ? FixedTx2Info : FixedVerdict);
        }
        return true;
    case FixedVerdict: fixedVerdict(); return true;
    case ZqTake: zqTake(); return true;
    case ZqConnect:
    case ZqConnectWait:
        baseUnitComparePair(m_pairs.Run(LoadPair::BaseUnitConnect, step), ZqModel);
        return true;
    case ZqModel:
    case ZqModelWait:
        baseUnitComparePair(m_pairs.Run(LoadPair::BaseUnitModelCode, step), ZqVersion);
        return true;
    case ZqVersion:
    case ZqVersionWait:
        baseUnitComparePair(m_pairs.Run(LoadPair::BaseUnitVersion, step), ZqSlots);
        return true;
    case ZqSlots:
    case ZqSlotsWait:
        baseUnitComparePair(m_pairs.Run(LoadPair::BaseUnitSlotAddresses, step), ZqVerdict);
        return true;
    case ZqVerdict: zqVerdict(); return true;
    case PortableTake: portableTake(); return true;
    case PortableVerdict: portableVerdict(); return true;
    case CompareVerdict: compareVerdict(); return true;
    }
    // Tested by range, so the steps from PortablePreConnect to PortableTx2InfoWait must stay
    // together in the enumeration. A step of another phase put between them would be claimed here.
    if (step >= PortablePreConnect && step <= PortableTx2InfoWait) {
        portableComparePair(step);
        return true;
    }
    return false;
}

bool LoadAllSequence::ReceiverCheckOrSendStep(int step)
{
    // Both tests rest on the order of the step values, so a step added between two bounds is run
    // from here too.
    if (step >= FixedConnectWait && step <= FixedTx2InfoWait)
        return comparePhase(step);
    if (step >= SendFixedTake && step <= FixedReadBackWait)
        return fixedSendStep(step);
    return false;
}

bool LoadAllSequence::RunStep(int step)
{
    if (step == LoadRun::kStepFailed) {
        // A failed selection with nothing else to say asks the go-online question.
        if (isSelection() && d.Findings().Summary().isEmpty())
            d.Findings().SetSummary(notAppliedText());
        return false;
    }
    // The phases are tried in turn and the first that knows the step ends the search, so a step
    // value must belong to one phase only. What none of them takes goes to the transmitter phase,
    // whose answer is returned.
    if (comparePhase(step) || fixedSendStep(step) || baseUnitSendStep(step) || portableSendStep(step))
        return true;
    if (step == SendDone) {
        sendDone();
        return true;
    }
    return m_transmitterPhase.RunStep(step);
}
