// Compare phase and send phase of the all-devices and selected-devices
// loads. The records keep the stored configuration throughout: what a
// device reports differently is written back at once and only marked.
#include "loadsettings/LoadAllSequence.h"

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

namespace {

const QString kReceiverTypeMismatch =
    QStringLiteral("Some settings of \"Receiver Type\" do not accord with the receiver.\n");

// The fixed receiver's entry in the selection (taken at steps 6 and 21).
const ReceiverLoadChecks& fixedChecks(CLoadSettings& d)
{
    static const ReceiverLoadChecks none;
    const int p = d.m_fixedReceiverPosition - 1;
    return p >= 0 && p < LoadCheckTable::kReceivers ? checks(d).receivers[p] : none;
}

std::uint8_t rfRemote(const ChannelRecord* ch) { return ch ? ch->transmitterStatus.rfRemoteState : 0; }

void mark(CLoadSettings& d, int byte, std::uint8_t bits)
{
    if (d.m_currentReceiver)
        d.m_currentReceiver->compareMarks[byte] |= bits;
}

void clearReceiverMarks(ReceiverRecord* rx)
{
    if (rx)
        std::memset(rx->compareMarks, 0, rxmark::kUsedBytes);
}

// From the current index on, the first receiver not housed in a base unit.
bool takeFixedReceiver(CLoadSettings& d)
{
    for (; d.m_currentIndex < g_receiverCount; ++d.m_currentIndex) {
        const ReceiverRecord* rx = d.m_data.FindReceiver(g_receiverIps[d.m_currentIndex]);
        if (rx && !rx->housedInBaseUnit)
            return true;
    }
    return false;
}

void resetReceiverFlags(CLoadSettings& d)
{
    d.m_deviceResponded = d.m_modelMatches = d.m_destinationMatches = 1;
    d.m_ch1TransmitterMatches = d.m_ch2TransmitterMatches = 1;
}

const LinkState* socketState(CLoadSettings& d, std::uint32_t address, bool baseUnit)
{
    return d.m_frame.FindLoadSocket(address, baseUnit).state;
}

// Items 1 to 5 of a receiver's verdict; true when the region stops the phase.
bool receiverVerdict(CLoadSettings& d)
{
    if (d.m_error) {
        d.m_error = 0;
        d.m_deviceResponded = 0;
    }
    if (!d.m_deviceResponded) {
        d.m_allReceiversResponded = 0;
        mark(d, rxmark::kNoResponse, 1);
    }
    if (!d.m_destinationMatches) {
        d.m_allDestinationsMatch = 0;
        mark(d, rxmark::kUnit1, rxmark::Destination);
    }
    if (!d.m_ch1TransmitterMatches)
        mark(d, rxmark::channelByte(1, 3), rxmark::TxType);
    if (!d.m_ch2TransmitterMatches)
        mark(d, rxmark::channelByte(2, 3), rxmark::TxType);
    if (!d.m_modelMatches) {
        d.m_allModelsMatch = 0;
        mark(d, rxmark::kUnit1, rxmark::ModelCode);
    }
    d.UpdateProgress(0, ++d.m_progressCount);
    const LinkState* s = d.m_currentReceiver ? socketState(d, d.m_currentReceiver->address, false) : nullptr;
    if (s && !s->regionOk) {
        d.m_summaryText += regionErrorText();
        d.m_noRegionError = 0;
        return true;
    }
    return false;
}

bool versionRefused(CLoadSettings& d, std::uint32_t address, bool baseUnit)
{
    const LinkState* s = socketState(d, address, baseUnit);
    return s && !s->versionOk;
}

// Where the transmitter information goes after the destination code (fixed
// receivers: 16/18/20; portable: 293/295/297).
int transmitterInfoStep(CLoadSettings& d, int ch1Step, int ch2Step, int doneStep, bool wanted)
{
    if (!wanted)
        return doneStep;
    if (rfRemote(d.m_ch1) == 1)
        return ch1Step;
    if (rfRemote(d.m_ch2) == 1)
        return ch2Step;
    return doneStep;
}

// ---- Compare phase ----

void step6(CLoadSettings& d)
{
    resetReceiverFlags(d);
    if (!takeFixedReceiver(d)) {
        d.m_currentIndex = d.m_currentBaseUnitIndex = 0;
        next(d, 339);
        return;
    }
    if (isSelection(d)) {
        ++d.m_fixedReceiverPosition;
        if (MatchSelection(checks(d), 1, d.m_fixedReceiverPosition - 1, AnyChosen, 0) == 2) {
            ++d.m_currentIndex;
            next(d, 6);
            return;
        }
    }
    d.SelectCurrentReceiver();
    d.m_currentModelCode = d.m_currentReceiver->modelCode;
    d.m_savedModelCode = d.m_currentReceiver->modelCode;
    d.m_savedDestinationCode = d.m_currentReceiver->destinationCode;
    clearReceiverMarks(d.m_currentReceiver);
    sendToReceiver(d, kLcConnect, 0, 7);
}

// A compare wait step of a fixed receiver: false while pending or on failure
// (which goes to the verdict).
bool compareReply(CLoadSettings& d, int step, std::uint32_t pollMs, const char* label)
{
    const int r = awaitReply(d, step, pollMs);
    if (r == 0)
        return false;
    if (r == 1) {
        d.AppendFailure(d.TableDestination(kDestReceiver), label);
        d.m_error = 1;
        next(d, 20);
        return false;
    }
    return true;
}

// A receiver's whole verdict; true when it ends the compare phase (armed to 342).
bool receiverVerdictEnds(CLoadSettings& d, const char* model)
{
    const bool stop = receiverVerdict(d);
    const std::uint32_t address = d.m_currentReceiver ? d.m_currentReceiver->address : 0;
    if (!d.m_allModelsMatch) {
        d.m_summaryText += kReceiverTypeMismatch;
    } else if (versionRefused(d, address, false)) {
        d.m_summaryText += versionUnmatchText(model);
        d.m_noRegionError = 0;
    } else if (!stop) {
        return false;
    }
    next(d, 342);
    return true;
}

void step20(CLoadSettings& d)
{
    if (receiverVerdictEnds(d, "DEZ-M07C"))
        return;
    if (++d.m_currentIndex < g_receiverCount) {
        next(d, 6);
    } else {
        d.m_currentIndex = d.m_currentBaseUnitIndex = 0;
        next(d, 339);
    }
}

void step339(CLoadSettings& d)
{
    for (; d.m_currentBaseUnitIndex < g_baseUnitCount; ++d.m_currentBaseUnitIndex) {
        const int j = d.m_currentBaseUnitIndex;
        BaseUnitRecord* zq = d.m_data.FindBaseUnit(g_baseUnitIps[j]);
        if (!zq)
            continue;
        d.m_currentIndex = j;
        d.m_currentSlot = 0;
        d.m_baseUnitConnectSkipped = 0;
        d.m_baseUnitResponded = d.m_baseUnitModelMatches = 1;
        d.m_currentBaseUnit = zq;
        zq->slotsChanged = 0;
        zq->compareMarks = 0;
        d.m_slotDiffers.fill(0);
        for (int s = 0; s < 3; ++s)
            if (const std::uint32_t a = zq->slotAddresses[s])
                clearReceiverMarks(d.m_data.FindReceiver(a));
        d.BackupCurrentBaseUnit();
        if (isSelection(d)) {
            bool any = false;
            for (int s = 0; s < 3 && !any; ++s)
                any = MatchSelection(checks(d), 2, j, AnyChosen, s) == 1;
            if (!any)
                continue;
        }
        next(d, 250);
        return;
    }
    next(d, 342);
}

// A base-unit pair of the compare phase: 2 to `nextStep`, 1 to the verdict.
void baseUnitComparePair(CLoadSettings& d, int r, int nextStep)
{
    if (r == 2)
        next(d, nextStep);
    else if (r == 1)
        next(d, 256);
}

void step256(CLoadSettings& d)
{
    BaseUnitRecord* zq = d.m_currentBaseUnit;
    bool stop = false;
    if (zq) {
        baseUnitMarks(d, *zq);
        if (d.m_slotDiffers[3]) {
            d.m_allBaseUnitsRespond = 0;
            for (int s = 0; s < 3; ++s) {
                if (!d.m_slotDiffers[std::size_t(s)])
                    continue;
                zq->compareMarks |= std::uint16_t(zqmark::Slot1 << s);
                const std::uint32_t stored = d.m_baseUnitBackup.slotAddresses[s];
                if (ReceiverRecord* rx = stored ? d.m_data.FindReceiver(stored) : nullptr)
                    rx->compareMarks[rxmark::kNoResponse] = 1;
            }
        }
        d.RestoreBaseUnitSlots();
        const std::uint32_t address = zq->address;
        if (const LinkState* s = socketState(d, address, true); s && !s->regionOk) {
            d.m_summaryText += regionErrorText();
            d.m_noRegionError = 0;
            stop = true;
        }
        if (!d.m_allBaseUnitModelsMatch) {
            d.m_summaryText += typeMismatchText();
            stop = true;
        } else if (versionRefused(d, address, true)) {
            d.m_summaryText += versionUnmatchText("ZQ-51");
            d.m_noRegionError = 0;
            stop = true;
        }
    }
    d.UpdateProgress(0, ++d.m_progressCount);
    if (stop) {
        next(d, 342);
    } else if (d.m_baseUnitResponded && zq) {
        d.m_currentSlot = 0;
        next(d, 341);
    } else if (++d.m_currentBaseUnitIndex < g_baseUnitCount) {
        next(d, 339);
    } else {
        d.m_currentIndex = d.m_currentBaseUnitIndex = 0;
        next(d, 342);
    }
}

// From the current slot on, the next portable receiver of the current base
// unit to take (in a selection, one whose `question` answers `wanted`); it
// becomes the target. Its slot, or -1 when the base unit has no more.
int takePortableSlot(CLoadSettings& d, bool skipDiffering, int question, int wanted)
{
    const BaseUnitRecord* zq = d.m_currentBaseUnit;
    while (zq && d.m_currentSlot < 3) {
        const int s = d.m_currentSlot++;
        const std::uint32_t address = zq->slotAddresses[s];
        const int index = address ? receiverIndexOf(address) : -1;
        if ((skipDiffering && d.m_slotDiffers[std::size_t(s)]) || index < 0 || !d.m_data.FindReceiver(address))
            continue;
        if (isSelection(d) && MatchSelection(checks(d), 2, d.m_currentBaseUnitIndex, question, s) != wanted)
            continue;
        g_loadTargetAddress = int(address);
        d.m_currentIndex = index;
        return s;
    }
    return -1;
}

void step341(CLoadSettings& d)
{
    resetReceiverFlags(d);
    const int s = takePortableSlot(d, true, AnyChosen, 1);
    if (s < 0) {
        ++d.m_currentBaseUnitIndex;
        next(d, 339);
        return;
    }
    if (isSelection(d)) {
        const int j = d.m_currentBaseUnitIndex;
        d.m_portableReceiverClass = MatchSelection(checks(d), 2, j, PortableReceiverChosen, s);
        d.m_portableTransmitterClass = MatchSelection(checks(d), 2, j, PortableTransmitterChosen, s);
    }
    next(d, 283);
}

// Where a portable receiver goes after its version (mode 2 without the
// receiver chosen) or its destination code.
int portableAfterIdentity(CLoadSettings& d)
{
    const int mode = loadMode(d);
    bool wanted = mode == LOAD_ALL_WITH_TRANSMITTERS;
    if (isSelection(d))
        wanted = d.m_portableTransmitterClass != 8;
    return transmitterInfoStep(d, 293, 295, 297, wanted);
}

void portableComparePair(CLoadSettings& d, int step)
{
    int r = 0;
    switch (step) {
    case 283: case 284:
        if ((r = d.StepPortablePreConnect(step)) == 2)
            next(d, 285);
        break;
    case 285: case 286:
        if ((r = d.StepReceiverConnect(step)) == 2)
            next(d, 287);
        break;
    case 287: case 288:
        // In mode 2 the library compares the model only for a chosen receiver.
        if ((r = d.StepReceiverModelCode(step)) == 2)
            next(d, 289);
        break;
    case 289: case 290:
        if ((r = d.StepReceiverVersion(step)) == 2)
            next(d, isSelection(d) && d.m_portableReceiverClass != 7 ? portableAfterIdentity(d) : 291);
        break;
    case 291: case 292:
        if ((r = d.StepReceiverDestination(step)) == 2)
            next(d, portableAfterIdentity(d));
        break;
    case 293: case 294:
        if ((r = d.StepTransmitterInfo(step, 1)) == 2)
            next(d, rfRemote(d.m_ch2) == 1 ? 295 : 297);
        break;
    case 295: case 296:
        if ((r = d.StepTransmitterInfo(step, 2)) == 2)
            next(d, 297);
        break;
    }
    if (r == 1)
        next(d, 297);
}

void step297(CLoadSettings& d)
{
    if (!receiverVerdictEnds(d, "DEZ-H07C"))
        next(d, 341);
}

void step342(CLoadSettings& d)
{
    d.m_fixedReceiverPosition = 0;
    if (d.m_allReceiversResponded && d.m_allDestinationsMatch && d.m_allModelsMatch && d.m_allBaseUnitsRespond
        && d.m_allBaseUnitModelsMatch && d.m_noRegionError) {
        d.m_currentIndex = 0;
        d.m_allReceiversResponded = d.m_allApplied = d.m_allBaseUnitsRespond = d.m_allBaseUnitModelsMatch = 1;
        d.m_progressCount = 0;
        next(d, 21);
        return;
    }
    d.m_backupValid = 0;
    if (!d.m_noRegionError) {
        // The verdict steps have put their sentence into the summary already.
        showBusy(d);
        next(d, CLoadSettings::kStepFailed);
        return;
    }
    if (!d.m_allReceiversResponded || !d.m_allBaseUnitsRespond) {
        if (g_location == 1)
            d.m_summaryText += QStringLiteral(
                "Some receivers or base units do not response to Dezodazizevedar.\nThere is problem of ip address "
                "settings or these receivers, base units are powered off.\nPlease change an ip address for them or edit "
                "an ip address for them.\nIt is possible to edit an ip address on \"Device information\" dialog.\n");
        else
            d.m_summaryText += QStringLiteral(
                "Some receivers do not response to Dezodazizevedar.\nThere is problem of IP address settings or these "
                "receivers are powered off.\nPlease change an ip address for them or edit an ip address for them.\nIt "
                "is possible to edit an ip address on \"Device information\" dialog.\n");
    }
    if (!d.m_allDestinationsMatch)
        d.m_summaryText += QStringLiteral("Some settings of \"Receiver Model\" do not accord with the receiver.\n");
    d.m_summaryText += confirmMarksText();
    next(d, CLoadSettings::kStepFailed);
}

bool comparePhase(CLoadSettings& d, int step)
{
    const LoadDelays& D = loadDelays();
    switch (step) {
    case 6: step6(d); return true;
    case 7:
        if (compareReply(d, 7, D.poll, "TID_DEZ_CONNECT_REQUEST"))
            next(d, 8);
        return true;
    case 8: sendToReceiver(d, kLcModelCode, 0, 9); return true;
    case 9:
        if (compareReply(d, 9, D.poll, "TID_DEZ_MODELNAME_REQUEST")) {
            if (d.m_currentReceiver->modelCode != d.m_savedModelCode) {
                d.m_modelMatches = 0;
                d.m_currentReceiver->modelCode = d.m_savedModelCode;
            }
            next(d, 10);
        }
        return true;
    case 10: sendToReceiver(d, kLcVersion, 0, 11); return true;
    case 11:
        // A single transmitter load reads its channel's transmitter instead of the destination.
        if (compareReply(d, 11, D.poll, "TID_DEZ_VERSION_REQUEST"))
            next(d, !singleTransmitter(d) ? 12 : g_loadTargetChannel == 0 ? 16 : 18);
        return true;
    case 12: sendToReceiver(d, kLcDestination, 0, 13); return true;
    case 13:
        if (compareReply(d, 13, D.next, "TID_DEZ_DESTCODE_REQUEST")) {
            if (d.m_currentReceiver->destinationCode != d.m_savedDestinationCode) {
                mark(d, rxmark::kUnit1, rxmark::Destination);
                d.m_currentReceiver->destinationCode = d.m_savedDestinationCode;
                d.m_destinationMatches = 0;
            }
            bool wanted = loadMode(d) == LOAD_ALL_WITH_TRANSMITTERS;
            if (isSelection(d))
                wanted = MatchSelection(checks(d), 1, d.m_fixedReceiverPosition - 1, TransmitterChosen, 0) != 8;
            next(d, transmitterInfoStep(d, 16, 18, 20, wanted));
        }
        return true;
    case 16: sendToReceiver(d, kLcTransmitterInfo, 1, 17, false); return true;
    case 18: sendToReceiver(d, kLcTransmitterInfo, 2, 19, false); return true;
    case 17:
    case 19:
        if (compareReply(d, step, D.next,
                         step == 17 ? "TID_DEZ_QKBCH1_INFO_REQUEST" : "TID_DEZ_QKBCH2_INFO_REQUEST")) {
            const LinkState* s = socketState(d, d.m_currentReceiver->address, false);
            if (s && s->transmitterInfoMatch == 0)
                (step == 17 ? d.m_ch1TransmitterMatches : d.m_ch2TransmitterMatches) = 0;
            bool toCh2 = step == 17 && rfRemote(d.m_ch2) == 1 && !singleTransmitter(d);
            if (toCh2 && isSelection(d))
                toCh2 = fixedChecks(d).ch2 != 0;
            next(d, toCh2 ? 18 : 20);
        }
        return true;
    case 20: step20(d); return true;
    case 339: step339(d); return true;
    case 250: case 251: baseUnitComparePair(d, d.StepBaseUnitConnect(step), 252); return true;
    case 252: case 253: baseUnitComparePair(d, d.StepBaseUnitModelCode(step), 254); return true;
    case 254: case 255: baseUnitComparePair(d, d.StepBaseUnitVersion(step), 2); return true;
    case 2: case 3: baseUnitComparePair(d, d.StepBaseUnitSlotAddresses(step), 256); return true;
    case 256: step256(d); return true;
    case 341: step341(d); return true;
    case 297: step297(d); return true;
    case 342: step342(d); return true;
    }
    if (step >= 283 && step <= 296) {
        portableComparePair(d, step);
        return true;
    }
    return false;
}

// ---- Send phase ----

// A fixed receiver's wait step: marks, note and error on failure, then 91.
struct SendWait {
    int step;
    int markByte;       // -1 none
    std::uint8_t bits;
    const char* label;
};

constexpr int kNone = -1;
constexpr int c1(int k) { return rxmark::channelByte(1, k); }
constexpr int c2(int k) { return rxmark::channelByte(2, k); }

const SendWait kSendWaits[] = {
    {22, rxmark::kUnit1, rxmark::AntAttA | rxmark::AntAttB, "TID_DEZ_ANT_ATT_SEND"},
    {24, rxmark::kUnit1, rxmark::AntDcOutput, "TID_DEZ_ANT_DC_OUTPUT_SEND"},
    {26, rxmark::kUnit2, rxmark::SyncSource, "TID_DEZ_WORD_SYNC_SOUR_SEND"},
    {28, rxmark::kUnit1, rxmark::ReceiverName, "TID_DEZ_RECEIVER_NAME_SEND"},
    {30, rxmark::kUnit2, rxmark::DelayAdjust, "TID_DEZ_DELAY_ADJUST_SEND"},
    {32, rxmark::kUnit1, rxmark::BandBlock, "TID_DEZ_BAND_BLOCK_SEND"},
    {34, rxmark::kUnit1, rxmark::UnitBand, "TID_DEZ_BAND_SELECT_SEND"},
    {36, rxmark::kUnit2, rxmark::AlertFunctions, "TID_DEZ_ALERT_FUNCT_SEND"},
    {38, rxmark::kUnit2, rxmark::QlSensitivity, "TID_DEZ_QL_SENSITIVITY_SEND"},
    {42, c1(0), rxmark::ChBand, "TID_CH1_BAND_SELECT_SEND"},
    {44, c1(0), rxmark::Group | rxmark::Channel, "TID_CH1_GPCH_SEND"},
    {46, kNone, 0, "TID_CH1_GPCH_TRIGGER_SEND"},
    {48, c1(0), rxmark::CodecMode, "TID_CH1_CODEC_MODE_SEND"},
    {52, c1(0), rxmark::BalOutLevel, "TID_CH1_BAL_OUT_SEND"},
    {54, c1(0), rxmark::UnbalOut, "TID_CH1_UNBAL_OUT_SEND"},
    {56, c1(1), rxmark::GroundLift, "TID_CH1_GROUND_LIFT_SEND"},
    {50, c1(1), rxmark::AfOutput, "TID_CH1_AF_OUTPUT_SEND"},
    {58, c1(2), rxmark::RfRemote, "TID_CH1_RF_REMOTE_SEND"},
    {61, kNone, 0, "TID_CH1_ENCRYPT_MODE_SEND"},
    {63, c1(0), rxmark::EncryptionMode | rxmark::Password, "TID_CH1_PASSWORD_SEND"},
    {67, c2(0), rxmark::ChBand, "TID_CH2_BAND_SELECT_SEND"},
    {69, c2(0), rxmark::Group | rxmark::Channel, "TID_CH2_GPCH_SEND"},
    {71, kNone, 0, "TID_CH2_GPCH_TRIGGER_SEND"},
    {73, c2(0), rxmark::CodecMode, "TID_CH2_CODEC_MODE_SEND"},
    {77, c2(0), rxmark::BalOutLevel, "TID_CH2_BAL_OUT_SEND"},
    {79, c2(0), rxmark::UnbalOut, "TID_CH2_UNBAL_OUT_SEND"},
    {81, c2(1), rxmark::GroundLift, "TID_CH2_GROUND_LIFT_SEND"},
    {74, c2(1), rxmark::AfOutput, "TID_CH2_AF_OUTPUT_SEND"},
    {83, c2(2), rxmark::RfRemote, "TID_CH2_RF_REMOTE_SEND"},
    {86, kNone, 0, "TID_CH2_ENCRYPT_MODE_SEND"},
    {88, c2(0), rxmark::EncryptionMode | rxmark::Password, "TID_CH2_PASSWORD_SEND"},
};

const SendWait* sendWaitOf(int step)
{
    for (const SendWait& w : kSendWaits)
        if (w.step == step)
            return &w;
    return nullptr;
}

bool isModel(const CLoadSettings& d, int model) { return d.m_currentModelCode == model; }
bool isSingle(const CLoadSettings& d) { return loadMode(d) == LOAD_SINGLE_RECEIVER; }

// A model the single receiver load has no route for: the run fails.
constexpr int kUnrouted = -2;

// The codec mode is held back from an old receiver in band block 3.
bool codecGated(const CLoadSettings& d, const ChannelRecord* ch)
{
    const ReceiverRecord* rx = d.m_currentReceiver;
    return rx && ch && ParseReceiverVersion(rx) < 1.12 - 1e-9 && rx->receiverBlock.bandBlock == 3
           && ch->channelStatus.codecMode != 0;
}

// A fixed receiver chosen without its transmitters gets its encryption here.
bool sendsEncryption(CLoadSettings& d)
{
    if (isSingle(d))
        return true;
    if (isSelection(d)) {
        const ReceiverLoadChecks& c = fixedChecks(d);
        return c.receiver && !c.ch1 && !c.ch2;
    }
    return loadMode(d) == LOAD_ALL_RECEIVERS;
}

// A send step only some receivers take; the others go on at `skipStep`.
void sendIf(CLoadSettings& d, bool wanted, int commandIndex, int channel, int waitStep, int skipStep)
{
    if (wanted)
        sendToReceiver(d, commandIndex, channel, waitStep);
    else
        next(d, skipStep);
}

void step21(CLoadSettings& d)
{
    if (isSingle(d)) {
        // The single load took its receiver at step 6 and shows it since step 20.
        TakeReceiverSnapshot(d.m_snapshotBefore, *d.m_currentReceiver, d.m_ch1, d.m_ch2);
        sendToReceiver(d, kLcAntAtt, 0, 22);
        return;
    }
    if (!takeFixedReceiver(d)) {
        d.m_currentIndex = g_receiverCount;
        next(d, 91);
        return;
    }
    if (isSelection(d)) {
        ++d.m_fixedReceiverPosition;
        if (!fixedChecks(d).receiver) {
            ++d.m_currentIndex;
            next(d, 21);
            return;
        }
    }
    d.m_backupValid = 0;
    d.BackupCurrentReceiver();
    ReceiverRecord* rx = d.m_currentReceiver;
    showLoading(d, rx->receiverBlock.name, rx->address);
    TakeReceiverSnapshot(d.m_snapshotBefore, *rx, d.m_ch1, d.m_ch2);
    sendToReceiver(d, kLcAntAtt, 0, 22);
}

// The next step after a fixed receiver's wait step succeeded.
int afterSendWait(CLoadSettings& d, int step)
{
    const bool m4 = isModel(d, kModelDezM08CK);
    const int model = d.m_currentReceiver ? d.m_currentReceiver->modelCode : 0;
    switch (step) {
    case 22: return 23;
    case 24: return 25;
    case 26: return 27;
    case 28: return 29;
    case 30: return m4 ? 31 : 33;
    case 32:
    case 34: return 35;
    case 36: return 37;
    case 38: return m4 ? 41 : 43;
    case 42: return 43;
    case 44: return 45;
    case 46: return m4 ? 47 : 51;
    case 48: return 51;
    case 52:
        if (isSingle(d))
            return model == kModelDezM07C ? 57 : model == kModelDezM08C ? 53 : model == kModelDezM08CK ? 55 : kUnrouted;
        return model == kModelDezM08C ? 53 : model == kModelDezM08CK ? 55 : 49;
    case 54: return (model == kModelDezM08C || model == kModelDezM08CK) ? 55 : 49;
    case 56: return 49;
    case 50: return 57;
    case 58: return 59;
    case 61: return 62;
    case 63: return m4 ? 66 : 68;
    case 67: return 68;
    case 69: return 70;
    case 71: return m4 ? 72 : 76;
    case 73: return 76;
    case 77:
        if (isSingle(d))
            return isModel(d, kModelDezM07C) ? 82 : isModel(d, kModelDezM08C) ? 78 : m4 ? 80 : kUnrouted;
        return isModel(d, kModelDezM08C) ? 78 : m4 ? 80 : 75;
    case 79: return isModel(d, kModelDezM08C) ? 80 : 75;
    case 81: return 75;
    case 74: return 82;
    case 83: return 84;
    case 86: return 87;
    case 88: return 89;
    }
    return 91;
}

// After a receiver's sends: its read-back against what was sent (when
// `compared`), then the stored settings back into the records.
void closeReceiverSend(CLoadSettings& d, bool compared)
{
    ReceiverRecord* rx = d.m_currentReceiver;
    d.m_currentModelCode = rx->modelCode;
    TakeReceiverSnapshot(d.m_snapshotAfter, *rx, d.m_ch1, d.m_ch2);
    if (d.m_error) {
        d.m_deviceResponded = d.m_allReceiversResponded = 0;
        d.m_error = 0;
    } else if (compared) {
        d.MarkReceiverDifferences(*rx);
        if (HasSettingMarks(*rx))
            d.m_allApplied = 0;
    }
    if (compared)
        d.RestoreCurrentReceiver();
}

void step91(CLoadSettings& d)
{
    if (d.m_currentIndex < g_receiverCount && d.SelectCurrentReceiver()) {
        d.UpdateProgress(1, ++d.m_progressCount);
        closeReceiverSend(d, d.m_backupValid);
    }
    if (++d.m_currentIndex < g_receiverCount) {
        next(d, 21);
    } else {
        d.m_currentIndex = d.m_currentBaseUnitIndex = 0;
        next(d, 343);
    }
}

bool fixedSendStep(CLoadSettings& d, int step)
{
    const std::uint32_t address = d.m_currentReceiver ? d.m_currentReceiver->address : 0;
    switch (step) {
    case 21: step21(d); return true;
    case 23: sendToReceiver(d, kLcAntDc, 0, 24); return true;
    case 25: sendToReceiver(d, kLcSyncSource, 0, 26); return true;
    case 27: sendToReceiver(d, kLcReceiverName, 0, 28); return true;
    case 29: sendToReceiver(d, kLcDelayAdjust, 0, 30); return true;
    case 31: sendToReceiver(d, kLcBandBlock, 0, 32); return true;
    case 33: sendToReceiver(d, kLcBand, 0, 34); return true;
    case 35: sendIf(d, d.m_data.IsExtendedStatusReceiver(address), kLcAlertFunctions, 0, 36, 43); return true;
    case 37:
        sendIf(d, d.m_data.IsQlAlertSensSupported(address), kLcQlSensitivity, 0, 38, isModel(d, kModelDezM08CK) ? 41 : 43);
        return true;
    case 41: sendToReceiver(d, kLcBand, 1, 42); return true;
    case 43: sendToReceiver(d, kLcGpCh, 1, 44); return true;
    case 45: sendToReceiver(d, kLcGpChTrigger, 1, 46); return true;
    case 47:
    case 72: {
        const int ch = step == 47 ? 1 : 2;
        if (codecGated(d, ch == 1 ? d.m_ch1 : d.m_ch2)) {
            mark(d, rxmark::channelByte(ch, 0), rxmark::CodecMode);
            next(d, ch == 1 ? 51 : 76);
        } else {
            sendToReceiver(d, kLcCodecMode, ch, step + 1);
        }
        return true;
    }
    case 51: sendToReceiver(d, kLcBalOut, 1, 52); return true;
    case 53: sendIf(d, isModel(d, kModelDezM08C), kLcUnbalOut, 1, 54, 57); return true;
    case 55: sendIf(d, isModel(d, kModelDezM08C) || isModel(d, kModelDezM08CK), kLcGroundLift, 1, 56, 49); return true;
    case 49: sendIf(d, d.m_data.IsAfOutputSupported(address), kLcAfOutput, 1, 50, 57); return true;
    case 57: sendToReceiver(d, kLcRfRemote, 1, 58); return true;
    case 59:
        next(d, sendsEncryption(d) ? 60 : isModel(d, kModelDezM08CK) ? 66 : 68);
        return true;
    case 60: sendToReceiver(d, kLcEncryptionMode, 1, 61); return true;
    case 62: sendToReceiver(d, kLcPassword, 1, 63); return true;
    case 66: sendToReceiver(d, kLcBand, 2, 67); return true;
    case 68: sendToReceiver(d, kLcGpCh, 2, 69); return true;
    case 70: sendToReceiver(d, kLcGpChTrigger, 2, 71); return true;
    case 76: sendToReceiver(d, kLcBalOut, 2, 77); return true;
    case 78: sendIf(d, isModel(d, kModelDezM08C), kLcUnbalOut, 2, 79, 82); return true;
    case 80: sendIf(d, isModel(d, kModelDezM08C) || isModel(d, kModelDezM08CK), kLcGroundLift, 2, 81, 75); return true;
    case 75: sendIf(d, d.m_data.IsAfOutputSupported(address), kLcAfOutput, 2, 74, 82); return true;
    case 82: sendToReceiver(d, kLcRfRemote, 2, 83); return true;
    case 84: next(d, sendsEncryption(d) ? 85 : 89); return true;
    case 85: sendToReceiver(d, kLcEncryptionMode, 2, 86); return true;
    case 87: sendToReceiver(d, kLcPassword, 2, 88); return true;
    case 89:
        d.BackupCurrentReceiver();
        sendToReceiver(d, kLcStatus, 0, 90);
        return true;
    case 90: {
        const int r = awaitReply(d, 90, loadDelays().next);
        if (r == 1) {
            d.AppendFailure(address, "TID_DEZ_SETTING_TWO_CHECK");
            d.m_error = 1;
            d.RestoreCurrentReceiver();
            next(d, CLoadSettings::kStepFailed);
        } else if (r == 2) {
            next(d, 91);
        }
        return true;
    }
    case 91: step91(d); return true;
    }
    if (const SendWait* w = sendWaitOf(step)) {
        const int r = awaitReply(d, step, loadDelays().next);
        if (r == 1) {
            if (w->markByte != kNone)
                mark(d, w->markByte, w->bits);
            d.AppendFailure(address, w->label);
            d.m_error = 1;
            next(d, 91);
        } else if (r == 2) {
            const int to = afterSendWait(d, step);
            if (to == kUnrouted) {
                d.AppendFailure(address, "TID_DEZ_MODELNAME_REQUEST");
                d.m_error = 1;
                next(d, CLoadSettings::kStepFailed);
            } else {
                next(d, to);
            }
        }
        return true;
    }
    return false;
}

void step343(CLoadSettings& d)
{
    for (; d.m_currentBaseUnitIndex < g_baseUnitCount; ++d.m_currentBaseUnitIndex) {
        const int j = d.m_currentBaseUnitIndex;
        BaseUnitRecord* zq = d.m_data.FindBaseUnit(g_baseUnitIps[j]);
        if (!zq)
            continue;
        d.m_currentIndex = j;
        d.m_currentSlot = 0;
        d.m_baseUnitResponded = 1;
        d.BackupCurrentBaseUnit();
        d.m_currentBaseUnit = zq;
        showLoading(d, zq->baseUnitBlock.name, zq->address);
        d.m_baseUnitBefore = *zq;
        if (isSelection(d) && !checks(d).baseUnits[j].baseUnit) {
            next(d, 345);
            return;
        }
        next(d, 257);
        return;
    }
    next(d, 346);
}

void step279(CLoadSettings& d)
{
    d.UpdateProgress(1, ++d.m_progressCount);
    if (BaseUnitRecord* zq = d.m_currentBaseUnit) {
        d.m_baseUnitAfter = *zq;
        if (d.m_baseUnitResponded) {
            d.MarkBaseUnitDifferences(*zq);
            if (zq->compareMarks != 0)
                d.m_allApplied = 0;
        } else {
            d.m_allBaseUnitsRespond = 0;
        }
        d.RestoreBaseUnitKeepMarks();
    }
    d.m_currentSlot = 0;
    next(d, 345);
}

bool baseUnitSendStep(CLoadSettings& d, int step)
{
    struct Pair { int send; int (CLoadSettings::*fn)(int); int nextStep; };
    static const Pair kPairs[] = {
        {257, &CLoadSettings::StepBaseUnitAntAtt, 259},
        {259, &CLoadSettings::StepBaseUnitAntDc, 261},
        {261, &CLoadSettings::StepBaseUnitAnalogOutLevel, 263},
        {263, &CLoadSettings::StepBaseUnitAesEbuLevel, 265},
        {265, &CLoadSettings::StepBaseUnitSyncSource, 267},
        {267, &CLoadSettings::StepBaseUnitPhonesOutput, 269},
        {269, &CLoadSettings::StepBaseUnitName, 271},
        {271, &CLoadSettings::StepBaseUnitAlertFunction, 273},
        {273, &CLoadSettings::StepBaseUnitQlSensitivity, 277},
        {277, &CLoadSettings::StepBaseUnitReadBack, 279},
    };
    switch (step) {
    case 343: step343(d); return true;
    case 279: step279(d); return true;
    }
    for (const Pair& p : kPairs) {
        if (step != p.send && step != p.send + 1)
            continue;
        const int r = (d.*p.fn)(step);
        if (r == 1) {
            next(d, 279);
        } else if (r == 2) {
            int to = p.nextStep;
            std::uint32_t delay = loadDelays().next;
            if (p.send == 271 && !d.m_data.IsBaseUnitVersionSupported(d.TableDestination(kDestBaseUnit)))
                to = 277;
            if (to == 277)
                delay = loadDelays().settle;
            arm(d, to, delay);
        }
        return true;
    }
    return false;
}

void step345(CLoadSettings& d)
{
    const int s = takePortableSlot(d, false, PortableReceiverChosen, 7);
    if (s < 0) {
        ++d.m_currentBaseUnitIndex;
        next(d, 343);
        return;
    }
    d.BackupCurrentReceiver();
    ReceiverRecord* rx = d.m_currentReceiver;
    showLoading(d, rx->receiverBlock.name, rx->address);
    d.m_currentModelCode = rx->modelCode;
    TakeReceiverSnapshot(d.m_snapshotBefore, *rx, d.m_ch1, d.m_ch2);
    if (isSelection(d))
        d.m_portableReceiverClass = MatchSelection(checks(d), 2, d.m_currentBaseUnitIndex, PortableReceiverOnly, s);
    next(d, 298);
}

// A portable receiver chosen without its transmitters (or mode 0) gets its encryption here.
bool portableSendsEncryption(CLoadSettings& d)
{
    if (isSelection(d))
        return d.m_portableReceiverClass == 7;
    return loadMode(d) == LOAD_ALL_RECEIVERS;
}

void step338(CLoadSettings& d)
{
    d.UpdateProgress(1, ++d.m_progressCount);
    if (d.SelectCurrentReceiver())
        closeReceiverSend(d, true);
    next(d, 345);
}

bool portableSendStep(CLoadSettings& d, int step)
{
    const bool ch1Pair = step >= 304 && step <= 331 && ((step - 304) / 2) % 2 == 0;
    const int ch = ch1Pair ? 1 : 2;
    int r = 0;
    int to = 0;
    std::uint32_t delay = loadDelays().next;
    // Presence read before the restore puts the stored value back.
    const auto presence = [&] { return d.m_currentReceiver ? d.m_currentReceiver->receiverBlock.channelPresence : 0; };
    switch (step) {
    case 345: step345(d); return true;
    case 338: step338(d); return true;
    case 298: case 299: r = d.StepReceiverAntAtt(step); to = 300; break;
    case 300: case 301: r = d.StepReceiverName(step); to = 302; break;
    case 302: case 303: r = d.StepReceiverDelayAdjust(step); to = 334; break;
    case 334: case 335:
        r = d.StepReceiverReadBack(step);
        if (r == 2) {
            const bool ch1 = presence() & 0x01;
            d.RestoreCurrentReceiver();
            to = ch1 ? 304 : 336;
        }
        break;
    case 336: case 337:
        r = d.StepReceiverReadBack(step);
        if (r == 2) {
            const bool ch2 = presence() & 0x02;
            d.RestoreCurrentReceiver();
            to = ch2 ? 306 : 332;
        }
        break;
    case 304: case 305: case 306: case 307: r = d.StepChannelBand(step, ch); to = ch == 1 ? 308 : 310; break;
    case 308: case 309: case 310: case 311: r = d.StepChannelGpCh(step, ch); to = ch == 1 ? 312 : 314; break;
    case 312: case 313: case 314: case 315: r = d.StepChannelCodecMode(step, ch); to = ch == 1 ? 316 : 318; break;
    case 316: case 317: case 318: case 319: r = d.StepChannelAfOutput(step, ch); to = ch == 1 ? 320 : 322; break;
    case 320: case 321: case 322: case 323:
        r = d.StepChannelRfRemote(step, ch);
        to = portableSendsEncryption(d) ? (ch == 1 ? 324 : 326) : (ch == 1 ? 336 : 332);
        break;
    case 324: case 325: case 326: case 327:
        r = d.StepChannelEncryptionMode(step, ch);
        to = ch == 1 ? 328 : 330;
        break;
    case 328: case 329: case 330: case 331: r = d.StepChannelPassword(step, ch); to = ch == 1 ? 336 : 332; break;
    case 332: case 333: r = d.StepReceiverReadBack(step); to = 338; break;
    default: return false;
    }
    if (to == 332)
        delay = loadDelays().settle;
    if (r == 1) {
        if (step >= 334 && step <= 337)
            d.RestoreCurrentReceiver();
        next(d, 338);
    } else if (r == 2) {
        arm(d, to, delay);
    }
    return true;
}

void step346(CLoadSettings& d)
{
    bool transmitters = loadMode(d) == LOAD_ALL_WITH_TRANSMITTERS;
    if (isSelection(d)) {
        d.m_receiversWithoutTransmitter = 0;
        for (int i = 0; i < g_receiverCount && i < LoadCheckTable::kReceivers; ++i) {
            const ReceiverLoadChecks& c = checks(d).byReceiverIndex[i];
            if (!c.ch1 && !c.ch2)
                ++d.m_receiversWithoutTransmitter;
        }
        transmitters = d.m_receiversWithoutTransmitter != g_receiverCount;
    }
    if (transmitters) {
        d.SetStatusText(QStringLiteral("Now preparing to load transmitter's setting..."));
        d.m_currentIndex = 0;
        d.m_progressCount = 0;
        next(d, 92);
        return;
    }
    if (d.m_allReceiversResponded && d.m_allApplied && d.m_allBaseUnitsRespond) {
        d.SetStatusText(QStringLiteral("The process of loading settings is finished."));
        next(d, CLoadSettings::kStepLoaded);
    } else {
        d.m_summaryText += notAppliedText();
        next(d, CLoadSettings::kStepFailed);
    }
}

} // namespace

bool RunReceiverCheckOrSendStep(CLoadSettings& d, int step)
{
    if (step >= 7 && step <= 19)
        return comparePhase(d, step);
    if (step >= 21 && step <= 90)
        return fixedSendStep(d, step);
    return false;
}

bool RunAllDevicesStep(CLoadSettings& d, int step)
{
    if (step == CLoadSettings::kStepFailed) {
        // A failed selection with nothing else to say asks the go-online question.
        if (isSelection(d) && d.m_summaryText.isEmpty())
            d.m_summaryText = notAppliedText();
        return false;
    }
    if (comparePhase(d, step) || fixedSendStep(d, step) || baseUnitSendStep(d, step) || portableSendStep(d, step))
        return true;
    if (step == 346) {
        step346(d);
        return true;
    }
    return RunTransmitterPhaseStep(d, step);
}
