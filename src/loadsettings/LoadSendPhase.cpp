// Send phase of the all-devices and selected-devices loads: each fixed
// receiver, base unit and portable receiver gets its stored settings, and
// what did not take is marked.
#include "loadsettings/LoadSendPhase.h"
#include "loadsettings/LoadPairLibrary.h"

#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/LinkState.h"
#include "loadsettings/LoadAllSequence.h"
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

// A fixed receiver's wait step: marks, note and error on failure, then 91.
struct SendWait {
    // Wait step this row belongs to; sendWaitOf finds the row by this value, so a step may appear
    // in the table once at most to have an effect.
    int step;
    int markByte;       // -1 none
    // Bits ORed into compareMarks[markByte] when the send fails; ignored in rows whose markByte is
    // kNone.
    std::uint8_t bits;
    // Text id handed to AppendFailure together with the receiver's address when this step fails.
    const char* label;
};

constexpr int kNone = -1;
// Mark byte of channel 1 at offset k; the table uses offsets 0 to 2, and c2 gives the same offsets
// for channel 2.
constexpr int c1(int k) { return rxmark::channelByte(1, k); }
constexpr int c2(int k) { return rxmark::channelByte(2, k); }

// One row for each wait step that the generic branch at the end of fixedSendStep serves. A step
// missing here is not handled by that branch, so a new send step needs a row here and a successor
// in afterSendWait. The trigger and encryption-mode rows set no mark and leave only a failure
// note; the password rows mark encryption mode and password together, and the group/channel rows
// mark both of their bits.
const SendWait kSendWaits[] = {
    {AntAttWait, rxmark::kUnit1, rxmark::AntAttA | rxmark::AntAttB, "TID_DEZ_ANT_ATT_SEND"},
    {AntDcWait, rxmark::kUnit1, rxmark::AntDcOutput, "TID_DEZ_ANT_DC_OUTPUT_SEND"},
    {SyncSourceWait, rxmark::kUnit2, rxmark::SyncSource, "TID_DEZ_WORD_SYNC_SOUR_SEND"},
    {ReceiverNameWait, rxmark::kUnit1, rxmark::ReceiverName, "TID_DEZ_RECEIVER_NAME_SEND"},
    {DelayAdjustWait, rxmark::kUnit2, rxmark::DelayAdjust, "TID_DEZ_DELAY_ADJUST_SEND"},
    {BandBlockWait, rxmark::kUnit1, rxmark::BandBlock, "TID_DEZ_BAND_BLOCK_SEND"},
    {UnitBandWait, rxmark::kUnit1, rxmark::UnitBand, "TID_DEZ_BAND_SELECT_SEND"},
    {AlertFunctionsWait, rxmark::kUnit2, rxmark::AlertFunctions, "TID_DEZ_ALERT_FUNCT_SEND"},
    {QlSensitivityWait, rxmark::kUnit2, rxmark::QlSensitivity, "TID_DEZ_QL_SENSITIVITY_SEND"},
    {Ch1BandWait, c1(0), rxmark::ChBand, "TID_CH1_BAND_SELECT_SEND"},
    {Ch1GpChWait, c1(0), rxmark::Group | rxmark::Channel, "TID_CH1_GPCH_SEND"},
    {Ch1TriggerWait, kNone, 0, "TID_CH1_GPCH_TRIGGER_SEND"},
    {Ch1CodecWait, c1(0), rxmark::CodecMode, "TID_CH1_CODEC_MODE_SEND"},
    {Ch1BalOutWait, c1(0), rxmark::BalOutLevel, "TID_CH1_BAL_OUT_SEND"},
    {Ch1UnbalOutWait, c1(0), rxmark::UnbalOut, "TID_CH1_UNBAL_OUT_SEND"},
    {Ch1GroundLiftWait, c1(1), rxmark::GroundLift, "TID_CH1_GROUND_LIFT_SEND"},
    {Ch1AfOutputWait, c1(1), rxmark::AfOutput, "TID_CH1_AF_OUTPUT_SEND"},
    {Ch1RfRemoteWait, c1(2), rxmark::RfRemote, "TID_CH1_RF_REMOTE_SEND"},
    {Ch1EncryptionWait, kNone, 0, "TID_CH1_ENCRYPT_MODE_SEND"},
    {Ch1PasswordWait, c1(0), rxmark::EncryptionMode | rxmark::Password, "TID_CH1_PASSWORD_SEND"},
    {Ch2BandWait, c2(0), rxmark::ChBand, "TID_CH2_BAND_SELECT_SEND"},
    {Ch2GpChWait, c2(0), rxmark::Group | rxmark::Channel, "TID_CH2_GPCH_SEND"},
    {Ch2TriggerWait, kNone, 0, "TID_CH2_GPCH_TRIGGER_SEND"},
    {Ch2CodecWait, c2(0), rxmark::CodecMode, "TID_CH2_CODEC_MODE_SEND"},
    {Ch2BalOutWait, c2(0), rxmark::BalOutLevel, "TID_CH2_BAL_OUT_SEND"},
    {Ch2UnbalOutWait, c2(0), rxmark::UnbalOut, "TID_CH2_UNBAL_OUT_SEND"},
    {Ch2GroundLiftWait, c2(1), rxmark::GroundLift, "TID_CH2_GROUND_LIFT_SEND"},
    {Ch2AfOutputWait, c2(1), rxmark::AfOutput, "TID_CH2_AF_OUTPUT_SEND"},
    {Ch2RfRemoteWait, c2(2), rxmark::RfRemote, "TID_CH2_RF_REMOTE_SEND"},
    {Ch2EncryptionWait, kNone, 0, "TID_CH2_ENCRYPT_MODE_SEND"},
    {Ch2PasswordWait, c2(0), rxmark::EncryptionMode | rxmark::Password, "TID_CH2_PASSWORD_SEND"},
};

// Linear search over the table. The null result is meaningful: it tells fixedSendStep that the
// step is not one of its waits, and it then returns false.
const SendWait* sendWaitOf(int step)
{
    for (const SendWait& w : kSendWaits)
        if (w.step == step)
            return &w;
    return nullptr;
}

// A model the single receiver load has no route for: the run fails.
constexpr int kUnrouted = -2;

} // namespace

bool LoadSendPhase::isModel(int model)
{
    return d.At().Model() == model;
}

bool LoadSendPhase::isSingle()
{
    return loadMode() == LOAD_SINGLE_RECEIVER;
}

// The codec mode is held back from an old receiver in band block 3.
bool LoadSendPhase::codecGated(const ChannelRecord* ch)
{
    // All four conditions must hold. With band block 3 and a nonzero codec mode, version 1.11 is
    // held back and 1.12 is not; the 1e-9 margin keeps a parsed 1.12 that lands a hair below the
    // literal from counting as older. A codec mode of 0 is never held back, and a null receiver or
    // channel gives false.
    const ReceiverRecord* rx = d.Device().Receiver();
    return rx && ch && ParseReceiverVersion(rx) < 1.12 - 1e-9 && rx->receiverBlock.bandBlock == 3
           && ch->channelStatus.codecMode != 0;
}

// A fixed receiver chosen without its transmitters gets its encryption here.
bool LoadSendPhase::sendsEncryption()
{
    // The single load sends encryption whatever the check boxes say, so it must be tested before
    // the selection.
    if (isSingle())
        return true;
    // The receiver box must be ticked and both channel boxes clear. With receiver and ch1 ticked
    // the answer is false for both channels, because this is asked per receiver and not per
    // channel.
    if (isSelection()) {
        const ReceiverLoadChecks& c = fixedChecks();
        return c.receiver && !c.ch1 && !c.ch2;
    }
    // Outside a selection only this mode sends encryption here; LOAD_ALL_WITH_TRANSMITTERS skips
    // it and goes on to the transmitter phase from sendDone.
    return loadMode() == LOAD_ALL_RECEIVERS;
}

// A send step only some receivers take; the others go on at `skipStep`.
void LoadSendPhase::sendIf(bool wanted, int commandIndex, int channel, int waitStep, int skipStep)
{
    // Exactly one of the two paths sets the following step. When the send is skipped, no wait step
    // runs, so skipStep has to name the next send step itself and afterSendWait is not consulted.
    if (wanted)
        sendToReceiver(commandIndex, channel, waitStep);
    else
        next(skipStep);
}

// Entry of the loop over fixed receivers: it picks a receiver, saves its stored settings and
// starts the chain with the antenna attenuation send. The chain comes back through SendFixedDone,
// which moves the index on and returns here.
void LoadSendPhase::sendFixedTake()
{
    if (isSingle()) {
        // The single load took its receiver at FixedTake and shows it since FixedVerdict.
        d.Device().PictureReceiverBefore(*d.Device().Receiver());
        sendToReceiver(kLcAntAtt, 0, AntAttWait);
        return;
    }
    // With no fixed receiver left, the index is moved past the receivers first, so that
    // sendFixedDone finds no current receiver to close and goes on to the base units.
    if (!takeFixedReceiver()) {
        d.At().PassAllReceivers();
        next(SendFixedDone);
        return;
    }
    // The position counts the fixed receivers met so far, including those not ticked, because the
    // selection's entries are in that order. It must go up before fixedChecks is asked; raising it
    // only for ticked receivers would shift every later answer by one entry.
    if (isSelection()) {
        ++m_fixedPosition;
        if (!fixedChecks().receiver) {
            // An unticked receiver is passed over by hand here, since it never reaches
            // sendFixedDone, where the index is normally advanced.
            d.At().NextReceiver();
            next(SendFixedTake);
            return;
        }
    }
    // The previous receiver's backup is dropped before the new one is taken, so the later
    // comparison and restore work with this receiver's settings.
    d.Device().ForgetBackup();
    d.Device().BackupCurrentReceiver();
    ReceiverRecord* rx = d.Device().Receiver();
    showLoading(rx->receiverBlock.name, rx->address);
    d.Device().PictureReceiverBefore(*rx);
    sendToReceiver(kLcAntAtt, 0, AntAttWait);
}

// The next step after a fixed receiver's wait step succeeded.
int LoadSendPhase::afterSendWait(int step)
{
    // Two sources for the model are used below: isModel asks the run's current position, while
    // model comes from the receiver record and is 0 when there is none.
    const bool m4 = isModel(kModelDezM08CK);
    const int model = d.Device().Receiver() ? d.Device().Receiver()->modelCode : 0;
    switch (step) {
    case AntAttWait: return AntDc;
    case AntDcWait: return SyncSource;
    case SyncSourceWait: return ReceiverName;
    case ReceiverNameWait: return DelayAdjust;
    // The M08CK model takes a band block for the unit and then a band for each channel, while the
    // others take one band for the whole unit. The same split explains the Ch1Band, Ch2Band and
    // codec steps below, which this function reaches only for that model.
    case DelayAdjustWait: return m4 ? BandBlock : UnitBand;
    case BandBlockWait:
    case UnitBandWait: return AlertFunctions;
    case AlertFunctionsWait: return QlSensitivity;
    case QlSensitivityWait: return m4 ? Ch1Band : Ch1GpCh;
    case Ch1BandWait: return Ch1GpCh;
    case Ch1GpChWait: return Ch1Trigger;
    case Ch1TriggerWait: return m4 ? Ch1Codec : Ch1BalOut;
    case Ch1CodecWait: return Ch1BalOut;
    case Ch1BalOutWait:
        // The single load accepts just the three listed models and answers kUnrouted for the rest,
        // which includes a model of 0 when there is no receiver. M07C jumps straight to the RF
        // remote step, past the unbalanced output, ground lift and AF output.
        if (isSingle())
            return model == kModelDezM07C    ? Ch1RfRemote
                   : model == kModelDezM08C  ? Ch1UnbalOut
                   : model == kModelDezM08CK ? Ch1GroundLift
                                             : kUnrouted;
        // In the other modes an unlisted model is not an error: it goes on at the AF output step,
        // which checks for itself whether the receiver supports that setting.
        return model == kModelDezM08C ? Ch1UnbalOut : model == kModelDezM08CK ? Ch1GroundLift : Ch1AfOutput;
    case Ch1UnbalOutWait: return (model == kModelDezM08C || model == kModelDezM08CK) ? Ch1GroundLift : Ch1AfOutput;
    case Ch1GroundLiftWait: return Ch1AfOutput;
    case Ch1AfOutputWait: return Ch1RfRemote;
    case Ch1RfRemoteWait: return Ch1EncryptionChoice;
    case Ch1EncryptionWait: return Ch1Password;
    case Ch1PasswordWait: return m4 ? Ch2Band : Ch2GpCh;
    case Ch2BandWait: return Ch2GpCh;
    case Ch2GpChWait: return Ch2Trigger;
    case Ch2TriggerWait: return m4 ? Ch2Codec : Ch2BalOut;
    case Ch2CodecWait: return Ch2BalOut;
    case Ch2BalOutWait:
        // Same routing as for channel 1, so a model added to one channel's route needs adding to
        // the other's.
        if (isSingle())
            return isModel(kModelDezM07C)   ? Ch2RfRemote
                   : isModel(kModelDezM08C) ? Ch2UnbalOut
                   : m4                        ? Ch2GroundLift
                                               : kUnrouted;
        return isModel(kModelDezM08C) ? Ch2UnbalOut : m4 ? Ch2GroundLift : Ch2AfOutput;
    case Ch2UnbalOutWait: return isModel(kModelDezM08C) ? Ch2GroundLift : Ch2AfOutput;
    case Ch2GroundLiftWait: return Ch2AfOutput;
    case Ch2AfOutputWait: return Ch2RfRemote;
    case Ch2RfRemoteWait: return Ch2EncryptionChoice;
    case Ch2EncryptionWait: return Ch2Password;
    case Ch2PasswordWait: return FixedReadBack;
    }
    // A step without a case above ends this receiver rather than the whole run.
    return SendFixedDone;
}

// After a receiver's sends: its read-back against what was sent (when
// `compared`), then the stored settings back into the records.
void LoadSendPhase::closeReceiverSend(bool compared)
{
    // Works on the current receiver and dereferences it unchecked, so callers first make sure that
    // SelectCurrentReceiver succeeded.
    ReceiverRecord* rx = d.Device().Receiver();
    d.At().NoteModel(rx->modelCode);
    d.Device().PictureReceiverAfter(*rx);
    // Taking the failure decides which verdict is given: a receiver with a failed step counts as
    // lost and is not compared, so its unsent settings are not reported a second time as
    // differences.
    if (d.Verdict().TakeStepFailure()) {
        d.Verdict().ReceiverLost();
    } else if (compared) {
        d.Device().MarkReceiverDifferences(*rx);
        if (HasSettingMarks(*rx))
            d.Verdict().SettingNotApplied();
    }
    // The restore runs after a failed step too, and it has to come after the comparison, since the
    // record holds what was read back until then.
    if (compared)
        d.Device().RestoreCurrentReceiver();
}

void LoadSendPhase::sendFixedDone()
{
    // The index can already be past the end when sendFixedTake found no further receiver; then
    // there is nothing to count or compare.
    if (d.At().Receiver() < g_receiverCount && d.Device().SelectCurrentReceiver()) {
        d.Progress().Advance(1);
        // HasBackup tells whether there are saved settings to compare with and restore; without
        // them the receiver still gets its model noted and its failure judged.
        closeReceiverSend(d.Device().HasBackup());
    }
    if (d.At().NextReceiver()) {
        next(SendFixedTake);
    } else {
        // The base-unit loop walks its own index from the start, so the position is rewound before
        // it begins.
        d.At().Rewind();
        next(SendZqTake);
    }
}

bool LoadSendPhase::fixedSendStep(int step)
{
    // Falls back to 0 when there is no current receiver; the support checks and failure notes
    // below use this value.
    const std::uint32_t address = d.Device().Receiver() ? d.Device().Receiver()->address : 0;
    switch (step) {
    case SendFixedTake: sendFixedTake(); return true;
    case AntDc: sendToReceiver(kLcAntDc, 0, AntDcWait); return true;
    case SyncSource: sendToReceiver(kLcSyncSource, 0, SyncSourceWait); return true;
    case ReceiverName: sendToReceiver(kLcReceiverName, 0, ReceiverNameWait); return true;
    case DelayAdjust: sendToReceiver(kLcDelayAdjust, 0, DelayAdjustWait); return true;
    case BandBlock: sendToReceiver(kLcBandBlock, 0, BandBlockWait); return true;
    case UnitBand: sendToReceiver(kLcBand, 0, UnitBandWait); return true;
    case AlertFunctions:
        sendIf(d.Data().IsExtendedStatusReceiver(address), kLcAlertFunctions, 0, AlertFunctionsWait, Ch1GpCh);
        return true;
    case QlSensitivity:
        // The skip target matches what afterSendWait gives after a successful sensitivity send, so
        // M08CK still gets its channel band when the sensitivity step is left out.
        sendIf(d.Data().IsQlAlertSensSupported(address), kLcQlSensitivity, 0, QlSensitivityWait,
               isModel(kModelDezM08CK) ? Ch1Band : Ch1GpCh);
        return true;
    case Ch1Band: sendToReceiver(kLcBand, 1, Ch1BandWait); return true;
    case Ch1GpCh: sendToReceiver(kLcGpCh, 1, Ch1GpChWait); return true;
    case Ch1Trigger: sendToReceiver(kLcGpChTrigger, 1, Ch1TriggerWait); return true;
    case Ch1Codec:
    case Ch2Codec: {
        const int ch = step == Ch1Codec ? 1 : 2;
        // A gated codec mode is marked as not taken and the chain goes straight on to the balanced
        // output, with no command sent. Otherwise step + 1 is used as the wait step, so each codec
        // wait must directly follow its send in the step numbering.
        if (codecGated(ch == 1 ? d.Device().Ch1() : d.Device().Ch2())) {
            mark(rxmark::channelByte(ch, 0), rxmark::CodecMode);
            next(ch == 1 ? Ch1BalOut : Ch2BalOut);
        } else {
            sendToReceiver(kLcCodecMode, ch, step + 1);
        }
        return true;
    }
    case Ch1BalOut: sendToReceiver(kLcBalOut, 1, Ch1BalOutWait); return true;
    case Ch1UnbalOut: sendIf(isModel(kModelDezM08C), kLcUnbalOut, 1, Ch1UnbalOutWait, Ch1RfRemote); return true;
    case Ch1GroundLift:
        // Skipping leads to the same step as a successful ground lift, so models without it lose
        // nothing else.
        sendIf(isModel(kModelDezM08C) || isModel(kModelDezM08CK), kLcGroundLift, 1, Ch1GroundLiftWait,
               Ch1AfOutput);
        return true;
    case Ch1AfOutput:
        sendIf(d.Data().IsAfOutputSupported(address), kLcAfOutput, 1, Ch1AfOutputWait, Ch1RfRemote);
        return true;
    case Ch1RfRemote: sendToReceiver(kLcRfRemote, 1, Ch1RfRemoteWait); return true;
    case Ch1EncryptionChoice:
        // Leaving out encryption also leaves out the password. The chain then joins channel 2
        // where Ch1PasswordWait would: at its band for M08CK, at its group and channel otherwise.
        next(sendsEncryption() ? Ch1Encryption : isModel(kModelDezM08CK) ? Ch2Band : Ch2GpCh);
        return true;
    case Ch1Encryption: sendToReceiver(kLcEncryptionMode, 1, Ch1EncryptionWait); return true;
    case Ch1Password: sendToReceiver(kLcPassword, 1, Ch1PasswordWait); return true;
    case Ch2Band: sendToReceiver(kLcBand, 2, Ch2BandWait); return true;
    case Ch2GpCh: sendToReceiver(kLcGpCh, 2, Ch2GpChWait); return true;
    case Ch2Trigger: sendToReceiver(kLcGpChTrigger, 2, Ch2TriggerWait); return true;
    case Ch2BalOut: sendToReceiver(kLcBalOut, 2, Ch2BalOutWait); return true;
    case Ch2UnbalOut: sendIf(isModel(kModelDezM08C), kLcUnbalOut, 2, Ch2UnbalOutWait, Ch2RfRemote); return true;
    case Ch2GroundLift:
        sendIf(isModel(kModelDezM08C) || isModel(kModelDezM08CK), kLcGroundLift, 2, Ch2GroundLiftWait,
               Ch2AfOutput);
        return true;
    case Ch2AfOutput:
        sendIf(d.Data().IsAfOutputSupported(address), kLcAfOutput, 2, Ch2AfOutputWait, Ch2RfRemote);
        return true;
    case Ch2RfRemote: sendToReceiver(kLcRfRemote, 2, Ch2RfRemoteWait); return true;
    case Ch2EncryptionChoice: next(sendsEncryption() ? Ch2Encryption : FixedReadBack); return true;
    case Ch2Encryption: sendToReceiver(kLcEncryptionMode, 2, Ch2EncryptionWait); return true;
    case Ch2Password: sendToReceiver(kLcPassword, 2, Ch2PasswordWait); return true;
    case FixedReadBack:
        // Saved again right before the status request, because the reply overwrites the record;
        // closeReceiverSend then compares the reply with this copy and puts it back.
        d.Device().BackupCurrentReceiver();
        sendToReceiver(kLcStatus, 0, FixedReadBackWait);
        return true;
    case FixedReadBackWait: {
        const Reply reply = awaitReply(FixedReadBackWait, loadDelays().next);
        // Unlike a failed send, a failed read-back goes to the failed step of the run and not to
        // the next receiver. SendFixedDone is bypassed, so the stored settings are restored here.
        if (reply == Reply::Failed) {
            d.Findings().AppendFailure(address, "TID_DEZ_SETTING_TWO_CHECK");
            d.Verdict().FailStep();
            d.Device().RestoreCurrentReceiver();
            next(LoadRun::kStepFailed);
        } else if (reply == Reply::Ok) {
            next(SendFixedDone);
        }
        return true;
    }
    case SendFixedDone: sendFixedDone(); return true;
    }
    // The send steps returned from the switch above, so only wait steps and steps of other phases
    // get this far. A reply that is neither Failed nor Ok changes nothing here, and the step is
    // still reported as handled.
    if (const SendWait* w = sendWaitOf(step)) {
        const Reply reply = awaitReply(step, loadDelays().next);
        // The first failure ends this receiver's chain: its remaining settings are not sent.
        // FailStep leaves the failure for closeReceiverSend to pick up, and the loop then goes on
        // with the next receiver.
        if (reply == Reply::Failed) {
            if (w->markByte != kNone)
                mark(w->markByte, w->bits);
            d.Findings().AppendFailure(address, w->label);
            d.Verdict().FailStep();
            next(SendFixedDone);
        } else if (reply == Reply::Ok) {
            const int to = afterSendWait(step);
            // The command itself succeeded, but the model has no route onward, so this is noted as
            // a model-name failure and the run fails instead of moving to the next receiver.
            if (to == kUnrouted) {
                d.Findings().AppendFailure(address, "TID_DEZ_MODELNAME_REQUEST");
                d.Verdict().FailStep();
                next(LoadRun::kStepFailed);
            } else {
                next(to);
            }
        }
        return true;
    }
    return false;
}

void LoadSendPhase::sendZqTake()
{
    if (BaseUnitRecord* zq = takeBaseUnit()) {
        const int j = d.At().BaseUnit();
        // Set for each base unit before anything is sent, since sendZqDone later asks whether this
        // unit responded.
        d.Verdict().ExpectBaseUnitAnswer();
        d.Device().BackupCurrentBaseUnit();
        showLoading(zq->baseUnitBlock.name, zq->address);
        d.Device().PictureBaseUnitBefore(*zq);
        // An unticked base unit gets no settings, but its portable receivers may still be ticked,
        // so the run goes to its slots. It bypasses sendZqDone; the slot counter was already set
        // to 0 by takeBaseUnit.
        if (isSelection() && !checks().baseUnits[j].baseUnit) {
            next(SendPortableTake);
            return;
        }
        next(ZqAntAtt);
        return;
    }
    // No base unit is left, and the portable receivers were handled along with their base units,
    // so the send phase ends.
    next(SendDone);
}

void LoadSendPhase::sendZqDone()
{
    d.Progress().Advance(1);
    if (BaseUnitRecord* zq = d.Device().BaseUnit()) {
        d.Device().PictureBaseUnitAfter(*zq);
        // Differences count only when the unit answered; a silent one is reported as lost instead
        // of as having unapplied settings.
        if (d.Verdict().BaseUnitResponded()) {
            d.Device().MarkBaseUnitDifferences(*zq);
            if (zq->compareMarks != 0)
                d.Verdict().SettingNotApplied();
        } else {
            d.Verdict().BaseUnitLost();
        }
        // The stored settings go back into the record while the marks just set stay, so the
        // differences can still be shown. Restoring before marking would leave nothing to compare.
        d.Device().RestoreBaseUnitKeepMarks();
    }
    m_slot = 0;
    next(SendPortableTake);
}

bool LoadSendPhase::baseUnitSendStep(int step)
{
    // Each row holds a send step, the exchange it runs and the step that follows. The matching
    // wait step is not listed: it is taken to be send + 1, so the numbering must keep each wait
    // right behind its send.
    struct Pair { int send; LoadPair pair; int nextStep; };
    static const Pair kPairs[] = {
        {ZqAntAtt, LoadPair::BaseUnitAntAtt, ZqAntDc},
        {ZqAntDc, LoadPair::BaseUnitAntDc, ZqAnalogOut},
        {ZqAnalogOut, LoadPair::BaseUnitAnalogOutLevel, ZqAesEbu},
        {ZqAesEbu, LoadPair::BaseUnitAesEbuLevel, ZqSyncSource},
        {ZqSyncSource, LoadPair::BaseUnitSyncSource, ZqPhones},
        {ZqPhones, LoadPair::BaseUnitPhonesOutput, ZqName},
        {ZqName, LoadPair::BaseUnitName, ZqAlertFunction},
        {ZqAlertFunction, LoadPair::BaseUnitAlertFunction, ZqQlSensitivity},
        {ZqQlSensitivity, LoadPair::BaseUnitQlSensitivity, ZqReadBack},
        {ZqReadBack, LoadPair::BaseUnitReadBack, SendZqDone},
    };
    switch (step) {
    case SendZqTake: sendZqTake(); return true;
    case SendZqDone: sendZqDone(); return true;
    }
    for (const Pair& p : kPairs) {
        if (step != p.send && step != p.send + 1)
            continue;
        // The result steers the chain: 1 closes this base unit early, 2 goes on to the row's next
        // step, and any other value leaves the step as it is.
        const int r = m_pairs.Run(p.pair, step);
        if (r == 1) {
            next(SendZqDone);
        } else if (r == 2) {
            int to = p.nextStep;
            std::uint32_t delay = loadDelays().next;
            // A base unit whose version lacks support skips the QL sensitivity row and goes
            // directly to the read-back.
            if (p.send == ZqAlertFunction && !d.Data().IsBaseUnitVersionSupported(d.TableDestination(kDestBaseUnit)))
                to = ZqReadBack;
            // The read-back is started after the settle delay instead of the normal one. This is
            // tested after the version check so that the shortened route gets the longer delay as
            // well.
            if (to == ZqReadBack)
                delay = loadDelays().settle;
            arm(to, delay);
        }
        return true;
    }
    return false;
}

void LoadSendPhase::sendPortableTake()
{
    // The 7 is the answer wanted from MatchSelection and matters only in a selection; in the other
    // modes each registered portable receiver is taken.
    const int s = takePortableSlot(false, PortableReceiverChosen, 7);
    if (s < 0) {
        // The slots of this base unit are used up, so the index moves on here; sendZqDone leaves
        // it alone because the slots are still to come.
        d.At().NextBaseUnit();
        next(SendZqTake);
        return;
    }
    d.Device().BackupCurrentReceiver();
    ReceiverRecord* rx = d.Device().Receiver();
    showLoading(rx->receiverBlock.name, rx->address);
    d.At().NoteModel(rx->modelCode);
    d.Device().PictureReceiverBefore(*rx);
    // Records the answer that portableSendsEncryption later reads back through
    // PortableReceiverChosen, so it has to be noted before the chain starts.
    if (isSelection())
        d.At().NoteSelection(MatchSelection(checks(), 2, d.At().BaseUnit(), PortableReceiverOnly, s));
    next(PortableAntAtt);
}

// A portable receiver chosen without its transmitters (or mode 0) gets its encryption here.
bool LoadSendPhase::portableSendsEncryption()
{
    if (isSelection())
        return d.At().PortableReceiverChosen();
    return loadMode() == LOAD_ALL_RECEIVERS;
}

void LoadSendPhase::sendPortableDone()
{
    // Progress advances even if the receiver can no longer be selected, so the count still covers
    // each portable receiver taken.
    d.Progress().Advance(1);
    if (d.Device().SelectCurrentReceiver())
        closeReceiverSend(true);
    next(SendPortableTake);
}

bool LoadSendPhase::portableSendStep(int step)
{
    // Relies on the channel steps being numbered in send/wait pairs that alternate between the
    // channels, starting with channel 1. Offset 5 gives 5 / 2 = 2, even, so channel 1; offset 6
    // gives 3, odd, so channel 2. Inserting a single step in that range would swap the channels.
    // Steps outside the range come out as 2, but their cases do not use the value.
    const bool ch1Pair
        = step >= PortableCh1Band && step <= PortableCh2PasswordWait && ((step - PortableCh1Band) / 2) % 2 == 0;
    const int ch = ch1Pair ? 1 : 2;
    int r = 0;
    int to = 0;
    std::uint32_t delay = loadDelays().next;
    // Presence read before the restore puts the stored value back.
    const auto presence = [&] { return d.Device().Receiver() ? d.Device().Receiver()->receiverBlock.channelPresence : 0; };
    switch (step) {
    case SendPortableTake: sendPortableTake(); return true;
    case SendPortableDone: sendPortableDone(); return true;
    case PortableAntAtt:
    case PortableAntAttWait:
        r = m_pairs.Run(LoadPair::ReceiverAntAtt, step);
        to = PortableName;
        break;
    case PortableName:
    case PortableNameWait:
        r = m_pairs.Run(LoadPair::ReceiverName, step);
        to = PortableDelayAdjust;
        break;
    case PortableDelayAdjust:
    case PortableDelayAdjustWait:
        r = m_pairs.Run(LoadPair::ReceiverDelayAdjust, step);
        to = PortableReadBeforeCh1;
        break;
    case PortableReadBeforeCh1: case PortableReadBeforeCh1Wait:
        r = m_pairs.Run(LoadPair::ReceiverReadBack, step);
        if (r == 2) {
            // The read-back has just put the receiver's own state into the record, so bit 0x01
            // tells whether channel 1 is there now. The restore then brings back the settings to
            // be sent. If the channel is absent, its whole chain is skipped.
            const bool ch1 = presence() & 0x01;
            d.Device().RestoreCurrentReceiver();
            to = ch1 ? PortableCh1Band : PortableReadBeforeCh2;
        }
        break;
    case PortableReadBeforeCh2: case PortableReadBeforeCh2Wait:
        r = m_pairs.Run(LoadPair::ReceiverReadBack, step);
        if (r == 2) {
            // Same check for channel 2 with bit 0x02. A presence value of 1 therefore sends
            // channel 1 and goes from here to the final read-back.
            const bool ch2 = presence() & 0x02;
            d.Device().RestoreCurrentReceiver();
            to = ch2 ? PortableCh2Band : PortableReadBack;
        }
        break;
    case PortableCh1Band:
    case PortableCh1BandWait:
    case PortableCh2Band:
    case PortableCh2BandWait:
        r = m_pairs.Run(LoadPair::ChannelBand, step, ch);
        to = ch == 1 ? PortableCh1GpCh : PortableCh2GpCh;
        break;
    case PortableCh1GpCh:
    case PortableCh1GpChWait:
    case PortableCh2GpCh:
    case PortableCh2GpChWait:
        r = m_pairs.Run(LoadPair::ChannelGpCh, step, ch);
        to = ch == 1 ? PortableCh1Codec : PortableCh2Codec;
        break;
    case PortableCh1Codec:
    case PortableCh1CodecWait:
    case PortableCh2Codec:
    case PortableCh2CodecWait:
        r = m_pairs.Run(LoadPair::ChannelCodecMode, step, ch);
        to = ch == 1 ? PortableCh1AfOutput : PortableCh2AfOutput;
        break;
    case PortableCh1AfOutput:
    case PortableCh1AfOutputWait:
    case PortableCh2AfOutput:
    case PortableCh2AfOutputWait:
        r = m_pairs.Run(LoadPair::ChannelAfOutput, step, ch);
        to = ch == 1 ? PortableCh1RfRemote : PortableCh2RfRemote;
        break;
    case PortableCh1RfRemote: case PortableCh1RfRemoteWait: case PortableCh2RfRemote: case PortableCh2RfRemoteWait:
        r = m_pairs.Run(LoadPair::ChannelRfRemote, step, ch);
        // Without encryption the chain continues where the password step would have led: to the
        // presence check of channel 2 after channel 1, or to the final read-back after channel 2.
        to = portableSendsEncryption() ? (ch == 1 ? PortableCh1Encryption : PortableCh2Encryption)
                                        : (ch == 1 ? PortableReadBeforeCh2 : PortableReadBack);
        break;
    case PortableCh1Encryption:
    case PortableCh1EncryptionWait:
    case PortableCh2Encryption:
    case PortableCh2EncryptionWait:
        r = m_pairs.Run(LoadPair::ChannelEncryptionMode, step, ch);
        to = ch == 1 ? PortableCh1Password : PortableCh2Password;
        break;
    case PortableCh1Password:
    case PortableCh1PasswordWait:
    case PortableCh2Password:
    case PortableCh2PasswordWait:
        r = m_pairs.Run(LoadPair::ChannelPassword, step, ch);
        to = ch == 1 ? PortableReadBeforeCh2 : PortableReadBack;
        break;
    case PortableReadBack:
    case PortableReadBackWait:
        r = m_pairs.Run(LoadPair::ReceiverReadBack, step);
        to = SendPortableDone;
        break;
    default: return false;
    }
    // Chosen by target, so each route into the final read-back gets the settle delay, whether it
    // comes from the password, the RF remote or an absent channel 2.
    if (to == PortableReadBack)
        delay = loadDelays().settle;
    if (r == 1) {
        // A failed presence read may have left the record changed, so the stored settings go back
        // before the receiver is closed. The range test needs the two presence reads and their
        // waits to be numbered next to each other.
        if (step >= PortableReadBeforeCh1 && step <= PortableReadBeforeCh2Wait)
            d.Device().RestoreCurrentReceiver();
        next(SendPortableDone);
    } else if (r == 2) {
        arm(to, delay);
    }
    return true;
}

void LoadSendPhase::sendDone()
{
    bool transmitters = loadMode() == LOAD_ALL_WITH_TRANSMITTERS;
    if (isSelection()) {
        // Counts receivers with neither channel ticked. If 2 of 3 have none, 2 differs from 3 and
        // the transmitter phase follows; if all 3 have none, it is left out. byReceiverIndex is
        // indexed by the receiver's overall index, unlike the receivers array that fixedChecks
        // reads by position.
        int withoutTransmitter = 0;
        for (int i = 0; i < g_receiverCount && i < LoadCheckTable::kReceivers; ++i) {
            const ReceiverLoadChecks& c = checks().byReceiverIndex[i];
            if (!c.ch1 && !c.ch2)
                ++withoutTransmitter;
        }
        transmitters = withoutTransmitter != g_receiverCount;
    }
    if (transmitters) {
        d.SetStatusText(QStringLiteral("Now preparing to load transmitter's setting..."));
        // The transmitter phase walks the receivers again, so it starts from index 0 with a fresh
        // progress count.
        d.At().TakeReceiver(0);
        d.Progress().Restart();
        next(TransmitterPhase);
        return;
    }
    // The final verdict is given here only when no transmitter phase follows; otherwise the run
    // continues without judging the sends yet.
    if (d.Verdict().SentClean()) {
        d.SetStatusText(QStringLiteral("The process of loading settings is finished."));
        next(LoadRun::kStepLoaded);
    } else {
        d.Findings().AddSummary(notAppliedText());
        next(LoadRun::kStepFailed);
    }
}

// The fixed receiver's entry in the selection (taken by FixedTake and SendFixedTake).
const ReceiverLoadChecks& LoadSendPhase::fixedChecks()
{
    // Static because a reference to it is returned; it stands in for positions outside the table.
    static const ReceiverLoadChecks none;
    // m_fixedPosition is raised when a receiver is taken, so it is 1 for the first one, which maps
    // to entry 0. Before any is taken it is 0, p is -1 and the default entry is returned.
    const int p = m_fixedPosition - 1;
    return p >= 0 && p < LoadCheckTable::kReceivers ? checks().receivers[p] : none;
}

void LoadSendPhase::mark(int byte, std::uint8_t bits)
{
    // Bits are added to those already set, so several failures on one receiver add up; with no
    // current receiver the mark is dropped.
    if (d.Device().Receiver())
        d.Device().Receiver()->compareMarks[byte] |= bits;
}

// From the current index on, the first receiver not housed in a base unit.
bool LoadSendPhase::takeFixedReceiver()
{
    // Leaves the index on the receiver found, without stepping past it, so a repeated call finds
    // the same one until NextReceiver is called.
    for (; d.At().Receiver() < g_receiverCount; d.At().NextReceiver()) {
        const ReceiverRecord* rx = d.Data().Devices().FindReceiver(g_receiverIps[d.At().Receiver()]);
        if (rx && !rx->housedInBaseUnit)
            return true;
    }
    return false;
}

// From the current slot on, the next portable receiver of the current base
// unit to take (in a selection, one whose `question` answers `wanted`); it
// becomes the target. Its slot, or -1 when the base unit has no more.
int LoadSendPhase::takePortableSlot(bool skipDiffering, int question, int wanted)
{
    const BaseUnitRecord* zq = d.Device().BaseUnit();
    while (zq && m_slot < 3) {
        // The counter moves on before the slot is examined, so a rejected slot is not tried again
        // and the next call resumes behind the returned one. With slot 0 empty and 1 and 2 filled,
        // successive calls give 1, 2 and -1.
        const int s = m_slot++;
        const std::uint32_t address = zq->slotAddresses[s];
        const int index = address ? receiverIndexOf(address) : -1;
        // Passes over slots with address 0, receivers missing from the index or without a record,
        // and, if asked, slots noted as differing.
        if ((skipDiffering && d.At().Differs(s)) || index < 0
            || !d.Data().Devices().FindReceiver(address))
            continue;
        if (isSelection() && MatchSelection(checks(), 2, d.At().BaseUnit(), question, s) != wanted)
            continue;
        // Target address and current index are set together, so the sends and the record lookups
        // refer to the same receiver.
        g_loadTargetAddress = int(address);
        d.At().TakeReceiver(index);
        return s;
    }
    return -1;
}

// From the current base-unit index on, the first registered base unit; it
// becomes the current device, from its first slot.
BaseUnitRecord* LoadSendPhase::takeBaseUnit()
{
    // Indexes without a registered record are passed over. The index stays on the unit returned,
    // and sendPortableTake advances it once the slots are done.
    for (; d.At().BaseUnit() < g_baseUnitCount; d.At().NextBaseUnit()) {
        const int j = d.At().BaseUnit();
        if (BaseUnitRecord* zq = d.Data().Devices().FindBaseUnit(g_baseUnitIps[j])) {
            d.At().TakeReceiver(j);
            m_slot = 0;
            d.Device().SetCurrentBaseUnit(zq);
            return zq;
        }
    }
    return nullptr;
}
