// Compare phase of the all-devices and selected-devices
// loads. The records keep the stored configuration throughout: what a
// device reports differently is written back at once and only marked.
#include "loadsettings/LoadAllSequence.h"
#include "loadsettings/LoadPairLibrary.h"
#include "loadsettings/LoadSendPhase.h"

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

namespace loadall {

// The fixed receiver's entry in the selection (taken by FixedTake and SendFixedTake).
const ReceiverLoadChecks& fixedChecks(LoadRun& d)
{
    static const ReceiverLoadChecks none;
    const int p = d.m_at.fixedReceiverPosition - 1;
    return p >= 0 && p < LoadCheckTable::kReceivers ? checks(d).receivers[p] : none;
}

void mark(LoadRun& d, int byte, std::uint8_t bits)
{
    if (d.m_device.m_currentReceiver)
        d.m_device.m_currentReceiver->compareMarks[byte] |= bits;
}

// From the current index on, the first receiver not housed in a base unit.
bool takeFixedReceiver(LoadRun& d)
{
    for (; d.m_at.currentIndex < g_receiverCount; ++d.m_at.currentIndex) {
        const ReceiverRecord* rx = d.m_data.Devices().FindReceiver(g_receiverIps[d.m_at.currentIndex]);
        if (rx && !rx->housedInBaseUnit)
            return true;
    }
    return false;
}

// From the current slot on, the next portable receiver of the current base
// unit to take (in a selection, one whose `question` answers `wanted`); it
// becomes the target. Its slot, or -1 when the base unit has no more.
int takePortableSlot(LoadRun& d, bool skipDiffering, int question, int wanted)
{
    const BaseUnitRecord* zq = d.m_device.m_currentBaseUnit;
    while (zq && d.m_at.currentSlot < 3) {
        const int s = d.m_at.currentSlot++;
        const std::uint32_t address = zq->slotAddresses[s];
        const int index = address ? receiverIndexOf(address) : -1;
        if ((skipDiffering && d.m_at.slotDiffers[std::size_t(s)]) || index < 0
            || !d.m_data.Devices().FindReceiver(address))
            continue;
        if (isSelection(d) && MatchSelection(checks(d), 2, d.m_at.currentBaseUnitIndex, question, s) != wanted)
            continue;
        g_loadTargetAddress = int(address);
        d.m_at.currentIndex = index;
        return s;
    }
    return -1;
}

// From the current base-unit index on, the first registered base unit; it
// becomes the current device, from its first slot.
BaseUnitRecord* takeBaseUnit(LoadRun& d)
{
    for (; d.m_at.currentBaseUnitIndex < g_baseUnitCount; ++d.m_at.currentBaseUnitIndex) {
        const int j = d.m_at.currentBaseUnitIndex;
        if (BaseUnitRecord* zq = d.m_data.Devices().FindBaseUnit(g_baseUnitIps[j])) {
            d.m_at.currentIndex = j;
            d.m_at.currentSlot = 0;
            d.m_device.m_currentBaseUnit = zq;
            return zq;
        }
    }
    return nullptr;
}

} // namespace loadall

namespace {

const QString kReceiverTypeMismatch =
    QStringLiteral("Some settings of \"Receiver Type\" do not accord with the receiver.\n");


std::uint8_t rfRemote(const ChannelRecord* ch) { return ch ? ch->transmitterStatus.rfRemoteState : 0; }


void clearReceiverMarks(ReceiverRecord* rx)
{
    if (rx)
        std::memset(rx->compareMarks, 0, rxmark::kUsedBytes);
}


void resetReceiverFlags(LoadRun& d)
{
    d.m_verdict.deviceResponded = d.m_verdict.modelMatches = d.m_verdict.destinationMatches = 1;
    d.m_verdict.ch1TransmitterMatches = d.m_verdict.ch2TransmitterMatches = 1;
}

const LinkState* socketState(LoadRun& d, std::uint32_t address, bool baseUnit)
{
    return d.m_frame.FindLoadSocket(address, baseUnit).state;
}

// Items 1 to 5 of a receiver's verdict; true when the region stops the phase.
bool receiverVerdict(LoadRun& d)
{
    if (d.m_verdict.error) {
        d.m_verdict.error = 0;
        d.m_verdict.deviceResponded = 0;
    }
    if (!d.m_verdict.deviceResponded) {
        d.m_verdict.allReceiversResponded = 0;
        mark(d, rxmark::kNoResponse, 1);
    }
    if (!d.m_verdict.destinationMatches) {
        d.m_verdict.allDestinationsMatch = 0;
        mark(d, rxmark::kUnit1, rxmark::Destination);
    }
    if (!d.m_verdict.ch1TransmitterMatches)
        mark(d, rxmark::channelByte(1, 3), rxmark::TxType);
    if (!d.m_verdict.ch2TransmitterMatches)
        mark(d, rxmark::channelByte(2, 3), rxmark::TxType);
    if (!d.m_verdict.modelMatches) {
        d.m_verdict.allModelsMatch = 0;
        mark(d, rxmark::kUnit1, rxmark::ModelCode);
    }
    d.UpdateProgress(0, ++d.m_counts.progressCount);
    const LinkState* s = d.m_device.m_currentReceiver ? socketState(d, d.m_device.m_currentReceiver->address, false) : nullptr;
    if (s && !s->regionOk) {
        d.m_summaryText += regionErrorText();
        d.m_verdict.noRegionError = 0;
        return true;
    }
    return false;
}

bool versionRefused(LoadRun& d, std::uint32_t address, bool baseUnit)
{
    const LinkState* s = socketState(d, address, baseUnit);
    return s && !s->versionOk;
}

// Where the transmitter information goes after the destination code: channel
// 1's request, channel 2's, or the verdict.
int transmitterInfoStep(LoadRun& d, int ch1Step, int ch2Step, int doneStep, bool wanted)
{
    if (!wanted)
        return doneStep;
    if (rfRemote(d.m_device.m_ch1) == 1)
        return ch1Step;
    if (rfRemote(d.m_device.m_ch2) == 1)
        return ch2Step;
    return doneStep;
}

// ---- Compare phase ----

void fixedTake(LoadRun& d)
{
    resetReceiverFlags(d);
    if (!takeFixedReceiver(d)) {
        d.m_at.currentIndex = d.m_at.currentBaseUnitIndex = 0;
        next(d, ZqTake);
        return;
    }
    if (isSelection(d)) {
        ++d.m_at.fixedReceiverPosition;
        if (MatchSelection(checks(d), 1, d.m_at.fixedReceiverPosition - 1, AnyChosen, 0) == 2) {
            ++d.m_at.currentIndex;
            next(d, FixedTake);
            return;
        }
    }
    d.m_device.SelectCurrentReceiver();
    d.m_at.currentModelCode = d.m_device.m_currentReceiver->modelCode;
    d.m_at.savedModelCode = d.m_device.m_currentReceiver->modelCode;
    d.m_at.savedDestinationCode = d.m_device.m_currentReceiver->destinationCode;
    clearReceiverMarks(d.m_device.m_currentReceiver);
    sendToReceiver(d, kLcConnect, 0, FixedConnectWait);
}

// A compare wait step of a fixed receiver: false while pending or on failure
// (which goes to the verdict).
bool compareReply(LoadRun& d, int step, std::uint32_t pollMs, const char* label)
{
    const Reply reply = awaitReply(d, step, pollMs);
    if (reply == Reply::Pending)
        return false;
    if (reply == Reply::Failed) {
        d.AppendFailure(d.TableDestination(kDestReceiver), label);
        d.m_verdict.error = 1;
        next(d, FixedVerdict);
        return false;
    }
    return true;
}

// A receiver's whole verdict; true when it ends the compare phase (armed to CompareVerdict).
bool receiverVerdictEnds(LoadRun& d, const char* model)
{
    const bool stop = receiverVerdict(d);
    const std::uint32_t address = d.m_device.m_currentReceiver ? d.m_device.m_currentReceiver->address : 0;
    if (!d.m_verdict.allModelsMatch) {
        d.m_summaryText += kReceiverTypeMismatch;
    } else if (versionRefused(d, address, false)) {
        d.m_summaryText += versionUnmatchText(model);
        d.m_verdict.noRegionError = 0;
    } else if (!stop) {
        return false;
    }
    next(d, CompareVerdict);
    return true;
}

void fixedVerdict(LoadRun& d)
{
    if (receiverVerdictEnds(d, "DEZ-M07C"))
        return;
    if (++d.m_at.currentIndex < g_receiverCount) {
        next(d, FixedTake);
    } else {
        d.m_at.currentIndex = d.m_at.currentBaseUnitIndex = 0;
        next(d, ZqTake);
    }
}

void zqTake(LoadRun& d)
{
    for (; BaseUnitRecord* zq = takeBaseUnit(d); ++d.m_at.currentBaseUnitIndex) {
        const int j = d.m_at.currentBaseUnitIndex;
        d.m_verdict.baseUnitConnectSkipped = 0;
        d.m_verdict.baseUnitResponded = d.m_verdict.baseUnitModelMatches = 1;
        zq->slotsChanged = 0;
        zq->compareMarks = 0;
        d.m_at.slotDiffers.fill(0);
        for (int s = 0; s < 3; ++s)
            if (const std::uint32_t a = zq->slotAddresses[s])
                clearReceiverMarks(d.m_data.Devices().FindReceiver(a));
        d.m_device.BackupCurrentBaseUnit();
        if (isSelection(d)) {
            bool any = false;
            for (int s = 0; s < 3 && !any; ++s)
                any = MatchSelection(checks(d), 2, j, AnyChosen, s) == 1;
            if (!any)
                continue;
        }
        next(d, ZqConnect);
        return;
    }
    next(d, CompareVerdict);
}

// A base-unit pair of the compare phase: 2 to `nextStep`, 1 to the verdict.
void baseUnitComparePair(LoadRun& d, int r, int nextStep)
{
    if (r == 2)
        next(d, nextStep);
    else if (r == 1)
        next(d, ZqVerdict);
}

void zqVerdict(LoadRun& d)
{
    BaseUnitRecord* zq = d.m_device.m_currentBaseUnit;
    bool stop = false;
    if (zq) {
        baseUnitMarks(d, *zq);
        if (d.m_at.slotDiffers[3]) {
            d.m_verdict.allBaseUnitsRespond = 0;
            for (int s = 0; s < 3; ++s) {
                if (!d.m_at.slotDiffers[std::size_t(s)])
                    continue;
                zq->compareMarks |= std::uint16_t(zqmark::Slot1 << s);
                const std::uint32_t stored = d.m_device.m_saved.baseUnit.slotAddresses[s];
                if (ReceiverRecord* rx = stored ? d.m_data.Devices().FindReceiver(stored) : nullptr)
                    rx->compareMarks[rxmark::kNoResponse] = 1;
            }
        }
        d.m_device.RestoreBaseUnitSlots();
        const std::uint32_t address = zq->address;
        if (const LinkState* s = socketState(d, address, true); s && !s->regionOk) {
            d.m_summaryText += regionErrorText();
            d.m_verdict.noRegionError = 0;
            stop = true;
        }
        if (!d.m_verdict.allBaseUnitModelsMatch) {
            d.m_summaryText += typeMismatchText();
            stop = true;
        } else if (versionRefused(d, address, true)) {
            d.m_summaryText += versionUnmatchText("ZQ-51");
            d.m_verdict.noRegionError = 0;
            stop = true;
        }
    }
    d.UpdateProgress(0, ++d.m_counts.progressCount);
    if (stop) {
        next(d, CompareVerdict);
    } else if (d.m_verdict.baseUnitResponded && zq) {
        d.m_at.currentSlot = 0;
        next(d, PortableTake);
    } else if (++d.m_at.currentBaseUnitIndex < g_baseUnitCount) {
        next(d, ZqTake);
    } else {
        d.m_at.currentIndex = d.m_at.currentBaseUnitIndex = 0;
        next(d, CompareVerdict);
    }
}


void portableTake(LoadRun& d)
{
    resetReceiverFlags(d);
    const int s = takePortableSlot(d, true, AnyChosen, 1);
    if (s < 0) {
        ++d.m_at.currentBaseUnitIndex;
        next(d, ZqTake);
        return;
    }
    if (isSelection(d)) {
        const int j = d.m_at.currentBaseUnitIndex;
        d.m_at.portableReceiverClass = MatchSelection(checks(d), 2, j, PortableReceiverChosen, s);
        d.m_at.portableTransmitterClass = MatchSelection(checks(d), 2, j, PortableTransmitterChosen, s);
    }
    next(d, PortablePreConnect);
}

// Where a portable receiver goes after its version (mode 2 without the
// receiver chosen) or its destination code.
int portableAfterIdentity(LoadRun& d)
{
    const int mode = loadMode(d);
    bool wanted = mode == LOAD_ALL_WITH_TRANSMITTERS;
    if (isSelection(d))
        wanted = d.m_at.portableTransmitterClass != 8;
    return transmitterInfoStep(d, PortableTx1Info, PortableTx2Info, PortableVerdict, wanted);
}

void portableComparePair(LoadRun& d, int step)
{
    int r = 0;
    switch (step) {
    case PortablePreConnect: case PortablePreConnectWait:
        if ((r = LoadPairLibrary::Run(d, LoadPair::PortablePreConnect, step)) == 2)
            next(d, PortableConnect);
        break;
    case PortableConnect: case PortableConnectWait:
        if ((r = LoadPairLibrary::Run(d, LoadPair::ReceiverConnect, step)) == 2)
            next(d, PortableModel);
        break;
    case PortableModel: case PortableModelWait:
        // In mode 2 the library compares the model only for a chosen receiver.
        if ((r = LoadPairLibrary::Run(d, LoadPair::ReceiverModelCode, step)) == 2)
            next(d, PortableVersion);
        break;
    case PortableVersion: case PortableVersionWait:
        if ((r = LoadPairLibrary::Run(d, LoadPair::ReceiverVersion, step)) == 2)
            next(d, isSelection(d) && d.m_at.portableReceiverClass != 7 ? portableAfterIdentity(d)
                                                                                    : PortableDestination);
        break;
    case PortableDestination: case PortableDestinationWait:
        if ((r = LoadPairLibrary::Run(d, LoadPair::ReceiverDestination, step)) == 2)
            next(d, portableAfterIdentity(d));
        break;
    case PortableTx1Info: case PortableTx1InfoWait:
        if ((r = LoadPairLibrary::Run(d, LoadPair::TransmitterInfo, step, 1)) == 2)
            next(d, rfRemote(d.m_device.m_ch2) == 1 ? PortableTx2Info : PortableVerdict);
        break;
    case PortableTx2Info: case PortableTx2InfoWait:
        if ((r = LoadPairLibrary::Run(d, LoadPair::TransmitterInfo, step, 2)) == 2)
            next(d, PortableVerdict);
        break;
    }
    if (r == 1)
        next(d, PortableVerdict);
}

void portableVerdict(LoadRun& d)
{
    if (!receiverVerdictEnds(d, "DEZ-H07C"))
        next(d, PortableTake);
}

void compareVerdict(LoadRun& d)
{
    d.m_at.fixedReceiverPosition = 0;
    if (d.m_verdict.allReceiversResponded && d.m_verdict.allDestinationsMatch && d.m_verdict.allModelsMatch
        && d.m_verdict.allBaseUnitsRespond && d.m_verdict.allBaseUnitModelsMatch && d.m_verdict.noRegionError) {
        d.m_at.currentIndex = 0;
        d.m_verdict.allReceiversResponded = d.m_verdict.allApplied = d.m_verdict.allBaseUnitsRespond
            = d.m_verdict.allBaseUnitModelsMatch = 1;
        d.m_counts.progressCount = 0;
        next(d, SendFixedTake);
        return;
    }
    d.m_device.m_saved.valid = 0;
    if (!d.m_verdict.noRegionError) {
        // The verdict steps have put their sentence into the summary already.
        showBusy(d);
        next(d, LoadRun::kStepFailed);
        return;
    }
    if (!d.m_verdict.allReceiversResponded || !d.m_verdict.allBaseUnitsRespond) {
        if (g_location == 1)
            d.m_summaryText += QStringLiteral(
                "Some receivers or base units do not response to Dezodazizevedar.\nThere is problem of ip address "
                "settings or these receivers, base units are powered off.\nPlease change an ip address for them or "
                "edit an ip address for them.\nIt is possible to edit an ip address on \"Device information\" "
                "dialog.\n");
        else
            d.m_summaryText += QStringLiteral(
                "Some receivers do not response to Dezodazizevedar.\nThere is problem of IP address settings or these "
                "receivers are powered off.\nPlease change an ip address for them or edit an ip address for them.\nIt "
                "is possible to edit an ip address on \"Device information\" dialog.\n");
    }
    if (!d.m_verdict.allDestinationsMatch)
        d.m_summaryText += QStringLiteral("Some settings of \"Receiver Model\" do not accord with the receiver.\n");
    d.m_summaryText += confirmMarksText();
    next(d, LoadRun::kStepFailed);
}

bool comparePhase(LoadRun& d, int step)
{
    const LoadDelays& D = loadDelays();
    switch (step) {
    case FixedTake: fixedTake(d); return true;
    case FixedConnectWait:
        if (compareReply(d, FixedConnectWait, D.poll, "TID_DEZ_CONNECT_REQUEST"))
            next(d, FixedModel);
        return true;
    case FixedModel: sendToReceiver(d, kLcModelCode, 0, FixedModelWait); return true;
    case FixedModelWait:
        if (compareReply(d, FixedModelWait, D.poll, "TID_DEZ_MODELNAME_REQUEST")) {
            if (d.m_device.m_currentReceiver->modelCode != d.m_at.savedModelCode) {
                d.m_verdict.modelMatches = 0;
                d.m_device.m_currentReceiver->modelCode = d.m_at.savedModelCode;
            }
            next(d, FixedVersion);
        }
        return true;
    case FixedVersion: sendToReceiver(d, kLcVersion, 0, FixedVersionWait); return true;
    case FixedVersionWait:
        // A single transmitter load reads its channel's transmitter instead of the destination.
        if (compareReply(d, FixedVersionWait, D.poll, "TID_DEZ_VERSION_REQUEST"))
            next(d, !singleTransmitter(d) ? FixedDestination : g_loadTargetChannel == 0 ? FixedTx1Info : FixedTx2Info);
        return true;
    case FixedDestination: sendToReceiver(d, kLcDestination, 0, FixedDestinationWait); return true;
    case FixedDestinationWait:
        if (compareReply(d, FixedDestinationWait, D.next, "TID_DEZ_DESTCODE_REQUEST")) {
            if (d.m_device.m_currentReceiver->destinationCode != d.m_at.savedDestinationCode) {
                mark(d, rxmark::kUnit1, rxmark::Destination);
                d.m_device.m_currentReceiver->destinationCode = d.m_at.savedDestinationCode;
                d.m_verdict.destinationMatches = 0;
            }
            bool wanted = loadMode(d) == LOAD_ALL_WITH_TRANSMITTERS;
            if (isSelection(d))
                wanted = MatchSelection(checks(d), 1, d.m_at.fixedReceiverPosition - 1, TransmitterChosen, 0) != 8;
            next(d, transmitterInfoStep(d, FixedTx1Info, FixedTx2Info, FixedVerdict, wanted));
        }
        return true;
    case FixedTx1Info: sendToReceiver(d, kLcTransmitterInfo, 1, FixedTx1InfoWait, false); return true;
    case FixedTx2Info: sendToReceiver(d, kLcTransmitterInfo, 2, FixedTx2InfoWait, false); return true;
    case FixedTx1InfoWait:
    case FixedTx2InfoWait:
        if (compareReply(d, step, D.next,
                         step == FixedTx1InfoWait ? "TID_DEZ_QKBCH1_INFO_REQUEST" : "TID_DEZ_QKBCH2_INFO_REQUEST")) {
            const LinkState* s = socketState(d, d.m_device.m_currentReceiver->address, false);
            if (s && s->transmitterInfoMatch == 0)
                (step == FixedTx1InfoWait ? d.m_verdict.ch1TransmitterMatches : d.m_verdict.ch2TransmitterMatches) = 0;
            bool toCh2 = step == FixedTx1InfoWait && rfRemote(d.m_device.m_ch2) == 1 && !singleTransmitter(d);
            if (toCh2 && isSelection(d))
                toCh2 = fixedChecks(d).ch2 != 0;
            next(d, toCh2 ? FixedTx2Info : FixedVerdict);
        }
        return true;
    case FixedVerdict: fixedVerdict(d); return true;
    case ZqTake: zqTake(d); return true;
    case ZqConnect:
    case ZqConnectWait:
        baseUnitComparePair(d, LoadPairLibrary::Run(d, LoadPair::BaseUnitConnect, step), ZqModel);
        return true;
    case ZqModel:
    case ZqModelWait:
        baseUnitComparePair(d, LoadPairLibrary::Run(d, LoadPair::BaseUnitModelCode, step), ZqVersion);
        return true;
    case ZqVersion:
    case ZqVersionWait:
        baseUnitComparePair(d, LoadPairLibrary::Run(d, LoadPair::BaseUnitVersion, step), ZqSlots);
        return true;
    case ZqSlots:
    case ZqSlotsWait:
        baseUnitComparePair(d, LoadPairLibrary::Run(d, LoadPair::BaseUnitSlotAddresses, step), ZqVerdict);
        return true;
    case ZqVerdict: zqVerdict(d); return true;
    case PortableTake: portableTake(d); return true;
    case PortableVerdict: portableVerdict(d); return true;
    case CompareVerdict: compareVerdict(d); return true;
    }
    if (step >= PortablePreConnect && step <= PortableTx2InfoWait) {
        portableComparePair(d, step);
        return true;
    }
    return false;
}

} // namespace

bool RunReceiverCheckOrSendStep(LoadRun& d, int step)
{
    if (step >= FixedConnectWait && step <= FixedTx2InfoWait)
        return comparePhase(d, step);
    if (step >= SendFixedTake && step <= FixedReadBackWait)
        return fixedSendStep(d, step);
    return false;
}

bool RunAllDevicesStep(LoadRun& d, int step)
{
    if (step == LoadRun::kStepFailed) {
        // A failed selection with nothing else to say asks the go-online question.
        if (isSelection(d) && d.m_summaryText.isEmpty())
            d.m_summaryText = notAppliedText();
        return false;
    }
    if (comparePhase(d, step) || fixedSendStep(d, step) || baseUnitSendStep(d, step) || portableSendStep(d, step))
        return true;
    if (step == SendDone) {
        sendDone(d);
        return true;
    }
    return RunTransmitterPhaseStep(d, step);
}
