/*
 * Runs one request and reply exchange with a base unit or a receiver per table row, one step per
 * call. A row gives the pair's step number, command, destination, failure marks and any special
 * work. The send step does the preparation, sends the request and arms the step after it; the wait
 * step polls the run's engine until there is a result, then checks the reply against what was
 * stored or marks the failure. Those checks need the stored codes or the backup to be taken
 * earlier, which the pre-connect and base unit read-back pairs do here for their device.
 */
#include "loadsettings/LoadPairLibrary.h"

#include "devices/DeviceFrame.h"
#include "link/LinkResult.h"
#include "link/LinkState.h"
#include "loadsettings/LoadAllSequence.h"
#include "loadsettings/LoadCommandTable.h"
#include "loadsettings/LoadDelays.h"
#include "loadsettings/LoadRun.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "model/DataManager.h"

#include <cstring>
#include <iterator>

namespace {

enum class PairFailure { Responded, Error, NoteOnly };
// What a pair does beyond the plain exchange. The send kinds act before the request goes out, the
// others once the reply is in, so a new kind needs its case in send() or in replied(). TxInfo is
// also looked at in send() and failed().
enum class PairWork {
    None,
    ZqConnect,      // send: skipped when the link is up
    ZqModel,        // wait: model against the backup
    ZqSlots,        // wait: slot addresses against the backup
    ZqReadBack,     // send: back up the base unit first
    PortablePrepare,// send: take the receiver as current
    RxModel,
    RxDestination,
    TxInfo,
    RxReadBack,     // send 332: back up the receiver first
};

} // namespace

// Stays outside the unnamed namespaces because the header declares it globally for the private
// methods; moved inside one, it would be a different type and those methods would no longer match.
struct LoadPairDef {
    const char* name;
    int send;            // CH1's send step for channel pairs
    int index;           // command table entry
    // Also decides in failed() whether the base unit or the receiver gets the marks and the
    // verdict.
    int destination;
    bool perChannel;
    const char* label;
    int markByte;        // receiver mark byte, or channel mark byte for channel pairs; -1 none
    std::uint8_t markBits;
    // Or-ed into the base unit's compareMarks on a failure; 0 marks no field.
    std::uint16_t baseUnitMarks;
    PairFailure failure;
    PairWork work;
};

namespace {

using PairDef = LoadPairDef;
// Below zero because byte 0 is a real place for marks: the band pair uses it.
constexpr int kNoMark = -1;

// In the order of the library; the sequences and the tests name them by index.
const PairDef kPairs[] = {
    {"StepBaseUnitConnect", loadall::ZqConnect, kLcZqConnect, kDestBaseUnit, false, "TID_DEZ_ZQ_CONNECT_REQUEST",
     kNoMark, 0, 0, PairFailure::Responded, PairWork::ZqConnect},
    {"StepBaseUnitModelCode", loadall::ZqModel, kLcZqModelCode, kDestBaseUnit, false, "TID_ZQ_MODELCODE_REQUEST",
     kNoMark, 0, 0, PairFailure::Responded, PairWork::ZqModel},
    {"StepBaseUnitVersion", loadall::ZqVersion, kLcZqVersion, kDestBaseUnit, false, "TID_DEZ_VERSION_REQUEST", kNoMark,
     0, 0, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitSlotAddresses", loadall::ZqSlots, kLcZqSlotAddresses, kDestBaseUnit, false,
     "TID_DEZ_ZQ_RECEIVER_IP_REQUEST", kNoMark, 0, 0, PairFailure::Responded, PairWork::ZqSlots},
    {"StepBaseUnitAntAtt", loadall::ZqAntAtt, kLcZqAntAtt, kDestBaseUnit, false, "TID_ZQ_ANT_ATT_CHECK", kNoMark, 0,
     zqmark::AntAttA | zqmark::AntAttB, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitAntDc", loadall::ZqAntDc, kLcZqAntDc, kDestBaseUnit, false, "TID_ZQ_ANT_DC_OUTPUT_SEND", kNoMark, 0,
     zqmark::AntDcOutput, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitAnalogOutLevel", loadall::ZqAnalogOut, kLcZqAnalogOut, kDestBaseUnit, false,
     "TID_ZQ_ANALOG_OUTPUT_LEV_SEND", kNoMark, 0, zqmark::AnalogOutLevel, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitAesEbuLevel", loadall::ZqAesEbu, kLcZqAesEbu, kDestBaseUnit, false, "TID_ZQ_AE_EBU_LVL_MIC_SEND",
     kNoMark, 0, zqmark::AesEbuLevel, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitSyncSource", loadall::ZqSyncSource, kLcZqSyncSource, kDestBaseUnit, false,
     "TID_ZQ_WORD_SYNC_SOUR_SEND", kNoMark, 0, zqmark::SyncSource, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitPhonesOutput", loadall::ZqPhones, kLcZqPhones, kDestBaseUnit, false, "TID_ZQ_HP_MONITOR_MOD_SEND",
     kNoMark, 0, zqmark::PhonesOutput, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitName", loadall::ZqName, kLcZqName, kDestBaseUnit, false, "TID_ZQ_NAME_SEND", kNoMark, 0, zqmark::Name,
     PairFailure::Responded, PairWork::None},
    {"StepBaseUnitAlertFunction", loadall::ZqAlertFunction, kLcZqAlertFunction, kDestBaseUnit, false,
     "TID_ZQ_ALERT_FUNCT_SEND", kNoMark, 0, zqmark::AlertFunction, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitQlSensitivity", loadall::ZqQlSensitivity, kLcZqQlSensitivity, kDestBaseUnit, false,
     "TID_ZQ_QL_SENSITIVITY_SEND", kNoMark, 0, zqmark::QlSensitivity, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitReadBack", loadall::ZqReadBack, kLcZqStatus, kDestBaseUnit, false, "TID_DEZ_SETTING_TWO_CHECK",
     kNoMark, 0, 0, PairFailure::Responded, PairWork::ZqReadBack},
    {"StepPortablePreConnect", loadall::PortablePreConnect, kLcPreConnect, kDestReceiver, false,
     "TID_DEZ_PRE_CONNECT_REQUEST", kNoMark, 0, 0, PairFailure::Error, PairWork::PortablePrepare},
    {"StepReceiverConnect", loadall::PortableConnect, kLcConnect, kDestReceiver, false, "TID_DEZ_CONNECT_REQUEST",
     kNoMark, 0, 0, PairFailure::Error, PairWork::None},
    {"StepReceiverModelCode", loadall::PortableModel, kLcModelCode, kDestReceiver, false, "TID_DEZ_MODELNAME_REQUEST",
     kNoMark, 0, 0, PairFailure::Error, PairWork::RxModel},
    {"StepReceiverVersion", loadall::PortableVersion, kLcVersion, kDestReceiver, false, "TID_DEZ_VERSION_REQUEST",
     kNoMark, 0, 0, PairFailure::Error, PairWork::None},
    {"StepReceiverDestination", loadall::PortableDestination, kLcDestination, kDestReceiver, false,
     "TID_DEZ_DESTCODE_REQUEST", kNoMark, 0, 0, PairFailure::Error, PairWork::RxDestination},
    {"StepTransmitterInfo", loadall::PortableTx1Info, kLcTransmitterInfo, kDestReceiver, true,
     "TID_DEZ_QKBCH_INFO_REQUEST", kNoMark, 0, 0, PairFailure::NoteOnly, PairWork::TxInfo},
    {"StepReceiverAntAtt", loadall::PortableAntAtt, kLcAntAtt, kDestReceiver, false, "TID_DEZ_ANT_ATT_SEND",
     rxmark::kUnit1, rxmark::AntAttA | rxmark::AntAttB, 0, PairFailure::Error, PairWork::None},
    {"StepReceiverName", loadall::PortableName, kLcReceiverName, kDestReceiver, false, "TID_DEZ_RECEIVER_NAME_SEND",
     rxmark::kUnit1, rxmark::ReceiverName, 0, PairFailure::Error, PairWork::None},
    {"StepReceiverDelayAdjust", loadall::PortableDelayAdjust, kLcDelayAdjust, kDestReceiver, false,
     "TID_DEZ_DELAY_ADJUST_SEND", rxmark::kUnit2, rxmark::DelayAdjust, 0, PairFailure::Error, PairWork::None},
    {"StepChannelBand", loadall::PortableCh1Band, kLcBand, kDestReceiver, true, "TID_DEZ_BAND_SELECT_SEND", 0,
     rxmark::ChBand, 0, PairFailure::Error, PairWork::None},
    {"StepChannelGpCh", loadall::PortableCh1GpCh, kLcGpCh, kDestReceiver, true, "TID_CH1_GPCH_SEND", 0,
     rxmark::Group | rxmark::Channel, 0, PairFailure::Error, PairWork::None},
    {"StepChannelCodecMode", loadall::PortableCh1Codec, kLcCodecMode, kDestReceiver, true, "TID_CODEC_MODE_SEND", 0,
     rxmark::CodecMode, 0, PairFailure::Error, PairWork::None},
    {"StepChannelAfOutput", loadall::PortableCh1AfOutput, kLcAfOutput, kDestReceiver, true, "TID_CH_UNBAL_OUT_SEND", 1,
     rxmark::AfOutput, 0, PairFailure::Error, PairWork::None},
    {"StepChannelRfRemote", loadall::PortableCh1RfRemote, kLcRfRemote, kDestReceiver, true, "TID_CH1_RF_REMOTE_SEND", 2,
     rxmark::RfRemote, 0, PairFailure::Error, PairWork::None},
    {"StepChannelEncryptionMode", loadall::PortableCh1Encryption, kLcEncryptionMode, kDestReceiver, true,
     "TID_CH_ENCRYPT_MODE_SEND", kNoMark, 0, 0, PairFailure::Error, PairWork::None},
    {"StepChannelPassword", loadall::PortableCh1Password, kLcPassword, kDestReceiver, true, "TID_CH_PASSWORD_SEND", 0,
     rxmark::EncryptionMode | rxmark::Password, 0, PairFailure::Error, PairWork::None},
    {"StepReceiverReadBack", loadall::PortableReadBack, kLcStatus, kDestReceiver, false, "TID_DEZ_SETTING_TWO_CHECK",
     kNoMark, 0, 0, PairFailure::Error, PairWork::RxReadBack},
};


} // namespace

// Compares the number of rows only: ReceiverReadBack is 30, so 31 rows are needed. Two swapped
// rows would still compile and run the wrong command, so a new pair must go to the same place in
// the enum and in the table.
static_assert(std::size(kPairs) == std::size_t(LoadPair::ReceiverReadBack) + 1, "one pair per name");

// Takes a step as the pair's send step when it matches, and as its wait step otherwise, so a
// caller must pass only steps that belong to the pair.
int LoadPairLibrary::Run(LoadPair pair, int step, int channel)
{
    const PairDef& def = kPairs[int(pair)];
    // 0 for pairs without a channel; a channel pair called with anything but 2, the default 0
    // included, works on CH1.
    const int ch = def.perChannel ? (channel == 2 ? 2 : 1) : 0;
    // A channel pair owns four steps in a row: CH1 send, CH1 wait, CH2 send, CH2 wait. For CH2
    // this gives send + 2 * (2 - 1), two past the table's number.
    int sendStep = def.send + (def.perChannel ? 2 * (ch - 1) : 0);
    // The receiver read-back also serves the reads before each channel, whose steps are not in the
    // table, so the step itself becomes the send step.
    if (def.work == PairWork::RxReadBack
        && (step == loadall::PortableReadBeforeCh1 || step == loadall::PortableReadBeforeCh2))
        sendStep = step;
    // Keeps sendStep one below the wait step here too, so the call falls through to the polling.
    if (def.work == PairWork::RxReadBack
        && (step == loadall::PortableReadBeforeCh1Wait || step == loadall::PortableReadBeforeCh2Wait))
        sendStep = step - 1;
    if (step == sendStep)
        return send(def, step, sendStep, ch);

    LoadRun& d = m_run;
    if (d.engine().Poll() == DeviceStepEngine::Reply::Pending) {
        // The same wait step is armed again; without this nothing would here bring the run back to
        // look for the reply.
        d.engine().Arm(step, loadDelays().poll);
        return 0;
    }
    const std::uint32_t address = d.TableDestination(def.destination);
    // Any result other than done counts as a failure, a refusal included. A reply that differs
    // from the stored values still returns 2: the difference goes to the verdict and does not stop
    // the pair.
    if (d.engine().Result() == kLinkDone) {
        replied(def, address, ch);
        return 2;
    }
    return failed(def, address, ch);
}

int LoadPairLibrary::send(const LoadPairDef& def, int step, int sendStep, int ch)
{
    LoadRun& d = m_run;
    switch (def.work) {
    case PairWork::ZqConnect: {
        const std::uint32_t address = d.TableDestination(kDestBaseUnit);
        // A base unit that is already connected gets no request. Nothing is armed on this path, so
        // the caller has to go on by itself when it sees the 2.
        if (!d.Frame().Devices().IsZqDisconnected(address)) {
            d.At().NoteBaseUnitConnected(true);
            return 2;
        }
        d.At().NoteBaseUnitConnected(false);
        break;
    }
    // The records must be kept before the request goes out, as the read-back brings the device's
    // own values.
    case PairWork::ZqReadBack: d.Device().BackupCurrentBaseUnit(); break;
    case PairWork::PortablePrepare: prepareReceiver(); break;
    case PairWork::RxReadBack:
        // Only the full read-back takes a new backup. The reads before CH1 and CH2 leave the one
        // already held as it is.
        if (step == loadall::PortableReadBack)
            d.Device().BackupCurrentReceiver();
        break;
    default: break;
    }
    // The channel is 0 for pairs that address the whole device.
    d.SendTableRequest(def.index, def.destination, def.work != PairWork::TxInfo, ch);
    // The wait step is taken to be the number right after the send step, for every pair;
    // renumbering the steps must keep the two together.
    d.engine().Arm(sendStep + 1, loadDelays().next);
    return 0;
}

// The portable receiver at the current index becomes the current device, its
// codes kept and its marks cleared.
void LoadPairLibrary::prepareReceiver()
{
    LoadRun& d = m_run;
    if (!d.Device().SelectCurrentReceiver())
        return;
    ReceiverRecord* rx = d.Device().Receiver();
    // Has to come before the model and destination replies, which are compared with these codes in
    // replied().
    d.At().KeepStoredCodes(*rx);
    // Clears the mark bytes in use, so that marks found afterwards belong to this run and not to
    // an earlier one.
    std::memset(rx->compareMarks, 0, rxmark::kUsedBytes);
    // Asked before the connect request is sent, so that it tells the state from before the run.
    d.At().NoteTargetConnected(!d.Frame().Devices().IsReceiverDisconnected(rx->address));
}

// Compares what the device reported with the stored values. Where a model or destination code
// counts as different, the verdict is told and the stored code goes back into the record, so the
// record ends with what was to be loaded and not with what the device answered.
void LoadPairLibrary::replied(const LoadPairDef& def, std::uint32_t address, int ch)
{
    LoadRun& d = m_run;
    BaseUnitRecord* zq = d.Device().BaseUnit();
    ReceiverRecord* rx = d.Device().Receiver();
    switch (def.work) {
    case PairWork::ZqModel:
        // With no current base unit there is nothing to compare, and the pair still succeeds.
        if (zq && zq->modelCode != d.Device().StoredBaseUnit().modelCode) {
            d.Verdict().BaseUnitModelDiffers();
            zq->modelCode = d.Device().StoredBaseUnit().modelCode;
        }
        break;
    // Each of the three slots is compared by itself, and one difference also sets the common flag
    // that AnySlotDiffers() reads. The addresses read from the device stay in the record.
    case PairWork::ZqSlots:
        if (zq)
            for (int s = 0; s < 3; ++s)
                if (zq->slotAddresses[s] != d.Device().StoredBaseUnit().slotAddresses[s])
                    d.At().SlotDiffers(s);
        break;
    case PairWork::RxModel:
        // When only selected devices are loaded, a different model counts only if the selection
        // chose the portable receiver; otherwise the record keeps the model it has now.
        if (rx && rx->modelCode != d.At().StoredModel()
            && (d.Frame().GetLoadMode() != LOAD_SELECTED || d.At().PortableReceiverChosen())) {
            d.Verdict().ReceiverModelDiffers();
            rx->modelCode = d.At().StoredModel();
        }
        break;
    case PairWork::RxDestination:
        if (rx && rx->destinationCode != d.At().StoredDestination()) {
            // Unlike a different model, a different destination also leaves a mark on the
            // receiver.
            rx->compareMarks[rxmark::kUnit1] |= rxmark::Destination;
            rx->destinationCode = d.At().StoredDestination();
            d.Verdict().ReceiverDestinationDiffers();
        }
        break;
    // Nothing is reported when the socket or its state is gone; a match value of 0 is what makes
    // the transmitter count as different.
    case PairWork::TxInfo:
        // Looked up again: the window may have gone since the send.
        if (const LoadSocket s = d.Frame().FindLoadSocket(address, false);
            s.state && s.state->transmitterInfoMatch == 0)
            d.Verdict().TransmitterDiffers(ch);
        break;
    default: break;
    }
}

int LoadPairLibrary::failed(const LoadPairDef& def, std::uint32_t address, int ch)
{
    LoadRun& d = m_run;
    d.Findings().AppendFailure(address, def.label);
    // A missing transmitter reply is listed and counts as a different transmitter, but returns 2,
    // so it does not fail the pair.
    if (def.work == PairWork::TxInfo) {
        d.Verdict().TransmitterDiffers(ch);
        return 2;
    }
    if (def.destination == kDestBaseUnit) {
        // Marks are added to those already set, so several failed settings show together. Pairs
        // that only ask for something have no marks, yet still report the base unit as silent.
        if (BaseUnitRecord* zq = d.Device().BaseUnit(); zq && def.baseUnitMarks)
            zq->compareMarks = std::uint16_t(zq->compareMarks | def.baseUnitMarks);
        d.Verdict().BaseUnitSilent();
    } else {
        if (ReceiverRecord* rx = d.Device().Receiver(); rx && def.markByte != kNoMark) {
            // For a channel pair the table holds a byte within the channel's marks, which
            // channelByte() turns into its place in the receiver's array. The encryption mode pair
            // has none; the password pair marks both fields.
            const int byte = def.perChannel ? rxmark::channelByte(ch, def.markByte) : def.markByte;
            rx->compareMarks[byte] |= def.markBits;
        }
        d.Verdict().FailStep();
    }
    return 1;
}


int LoadPairLibrary::Count()
{
    return int(std::size(kPairs));
}

// The index is not checked: here and in the two methods below it must lie from 0 to Count() - 1,
// at present 0 to 30.
const char* LoadPairLibrary::Name(int pairIndex)
{
    return kPairs[pairIndex].name;
}

int LoadPairLibrary::SendStep(int pairIndex)
{
    return kPairs[pairIndex].send;
}

bool LoadPairLibrary::IsPerChannel(int pairIndex)
{
    return kPairs[pairIndex].perChannel;
}
