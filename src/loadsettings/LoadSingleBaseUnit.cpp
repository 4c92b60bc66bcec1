// The single base unit load (mode 6) and the single portable receiver load
// (mode 7), driven by one constant step table per mode: the row of a step
// gives its request and the steps that follow; code adds checks and marks.
#include "loadsettings/LoadSingleBaseUnit.h"
#include "loadsettings/LoadAllSequence.h"

#include "config/Config.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "loadsettings/LoadRecords.h"
#include "loadsettings/LoadRunView.h"
#include "loadsettings/LoadSequenceSupport.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <cstring>

using namespace loadseq;

namespace {

// Fills the failure and re-arm columns of send rows, which have no reply to judge. Were it ever
// armed, RunStep would find no row for it and end the load as failed.
constexpr int N = 350;   // no such step
constexpr int W = 65535; // the row sends nothing

// The steps by the numbers their timers have always had (the logs show them):
// the portable receiver load's (mode 7), then the base unit load's (mode 6).
enum Step : int {
    // the base unit holding the portable receiver, then the receiver
    HolderConnect = 0, HolderConnectWait = 1, HolderSlots = 2, HolderSlotsWait = 3, PreConnect = 4, PreConnectWait = 5,
    Connect = 6, ConnectWait = 7, Model = 8, ModelWait = 9, Version = 10, VersionWait = 11, Destination = 12,
    DestinationWait = 13,
    Verdict = 20, AntAtt = 21, AntAttWait = 22, Name = 27, NameWait = 28, DelayAdjust = 29, DelayAdjustWait = 30,
    Ch1Status = 39, Ch1StatusWait = 40, Ch1Band = 41, Ch1BandWait = 42, Ch1GpCh = 43, Ch1GpChWait = 44, Ch1Codec = 47,
    Ch1CodecWait = 48, Ch1AfOutput = 49, Ch1AfOutputWait = 50, Ch1RfRemote = 57, Ch1RfRemoteWait = 58,
    Ch1Encryption = 60, Ch1EncryptionWait = 61, Ch1Password = 62, Ch1PasswordWait = 63, Ch2Status = 64,
    Ch2StatusWait = 65, Ch2Band = 66, Ch2BandWait = 67, Ch2GpCh = 68, Ch2GpChWait = 69, Ch2Codec = 72,
    // Here the wait step has the lower number, unlike the other pairs. The tables, not the
    // numbers, give the order: the run goes 73, 75, 74, 82.
    Ch2CodecWait = 73, Ch2AfOutputWait = 74, Ch2AfOutput = 75, Ch2RfRemote = 82, Ch2RfRemoteWait = 83,
    Ch2Encryption = 85, Ch2EncryptionWait = 86, Ch2Password = 87, Ch2PasswordWait = 88, ReadBack = 89,
    ReadBackWait = 90, Compare = 91,
    // the base unit
    ZqConnect = 250, ZqConnectWait = 251, ZqModel = 252, ZqModelWait = 253, ZqVersion = 254,
    ZqVersionWait = 255, ZqVerdict = 256, ZqAntAtt = 257, ZqAntAttWait = 258, ZqAntDc = 259, ZqAntDcWait = 260,
    ZqAnalogOut = 261, ZqAnalogOutWait = 262, ZqAesEbu = 263, ZqAesEbuWait = 264, ZqSyncSource = 265,
    ZqSyncSourceWait = 266, ZqPhones = 267, ZqPhonesWait = 268, ZqName = 269, ZqNameWait = 270, ZqAlertFunction = 271,
    ZqAlertFunctionWait = 272, ZqQlSensitivity = 273, ZqQlSensitivityWait = 274, ZqReadBack = 277,
    ZqReadBackWait = 278, ZqCompare = 279, ZqLoaded = 280, ZqFailed = 281,
};

// step, channel, command index, next, failure, re-arm, alternate, 0, 0
constexpr int kPortableTable[][9] = {
    {HolderConnect, 0, kLcZqConnect, HolderConnectWait, N, N, HolderSlots, 0, 0},
    {HolderConnectWait, 0, W, HolderSlots, Verdict, HolderConnectWait, 0, 0, 0},
    {HolderSlots, 0, kLcZqSlotAddresses, HolderSlotsWait, N, N, 0, 0, 0},
    {HolderSlotsWait, 0, W, PreConnect, Verdict, HolderSlotsWait, Verdict, 0, 0},
    {PreConnect, 0, kLcPreConnect, PreConnectWait, N, N, Model, 0, 0},
    {PreConnectWait, 0, W, Connect, Verdict, PreConnectWait, 0, 0, 0},
    {Connect, 0, kLcConnect, ConnectWait, N, N, 0, 0, 0},
    {ConnectWait, 0, W, Model, Verdict, ConnectWait, 0, 0, 0},
    {Model, 0, kLcModelCode, ModelWait, N, N, 0, 0, 0},
    {ModelWait, 0, W, Version, Verdict, ModelWait, 0, 0, 0},
    {Version, 0, kLcVersion, VersionWait, N, N, 0, 0, 0},
    {VersionWait, 0, W, Destination, Verdict, VersionWait, 0, 0, 0},
    {Destination, 0, kLcDestination, DestinationWait, N, N, 0, 0, 0},
    {DestinationWait, 0, W, Verdict, Verdict, DestinationWait, 0, 0, 0},
    {Verdict, 0, W, AntAtt, LoadRun::kStepFailed, N, 0, 0, 0},
    {AntAtt, 0, kLcAntAtt, AntAttWait, N, N, 0, 0, 0},
    {AntAttWait, 0, W, Name, Compare, AntAttWait, 0, 0, 0},
    {Name, 0, kLcReceiverName, NameWait, N, N, 0, 0, 0},
    {NameWait, 0, W, DelayAdjust, Compare, NameWait, 0, 0, 0},
    {DelayAdjust, 0, kLcDelayAdjust, DelayAdjustWait, N, N, 0, 0, 0},
    {DelayAdjustWait, 0, W, Ch1Status, Compare, DelayAdjustWait, 0, 0, 0},
    {Ch1Status, 0, kLcStatus, Ch1StatusWait, N, N, 0, 0, 0},
    {Ch1StatusWait, 0, W, Ch1Band, Compare, Ch1StatusWait, Ch2Status, 0, 0},
    {Ch1Band, 1, kLcBand, Ch1BandWait, N, N, 0, 0, 0},
    {Ch1BandWait, 1, W, Ch1GpCh, Compare, Ch1BandWait, 0, 0, 0},
    {Ch1GpCh, 1, kLcGpCh, Ch1GpChWait, N, N, 0, 0, 0},
    {Ch1GpChWait, 1, W, Ch1Codec, Compare, Ch1GpChWait, 0, 0, 0},
    {Ch1Codec, 1, kLcCodecMode, Ch1CodecWait, N, N, 0, 0, 0},
    {Ch1CodecWait, 1, W, Ch1AfOutput, Compare, Ch1CodecWait, 0, 0, 0},
    {Ch1AfOutput, 1, kLcAfOutput, Ch1AfOutputWait, N, N, 0, 0, 0},
    {Ch1AfOutputWait, 1, W, Ch1RfRemote, Compare, Ch1AfOutputWait, 0, 0, 0},
    {Ch1RfRemote, 1, kLcRfRemote, Ch1RfRemoteWait, N, N, 0, 0, 0},
    {Ch1RfRemoteWait, 1, W, Ch1Encryption, Compare, Ch1RfRemoteWait, 0, 0, 0},
    {Ch1Encryption, 1, kLcEncryptionMode, Ch1EncryptionWait, N, N, 0, 0, 0},
    {Ch1EncryptionWait, 1, W, Ch1Password, Compare, Ch1EncryptionWait, 0, 0, 0},
    {Ch1Password, 1, kLcPassword, Ch1PasswordWait, N, N, 0, 0, 0},
    {Ch1PasswordWait, 1, W, Ch2Status, Compare, Ch1PasswordWait, 0, 0, 0},
    {Ch2Status, 0, kLcStatus, Ch2StatusWait, N, N, 0, 0, 0},
    {Ch2StatusWait, 0, W, Ch2Band, Compare, Ch2StatusWait, ReadBack, 0, 0},
    {Ch2Band, 2, kLcBand, Ch2BandWait, N, N, 0, 0, 0},
    {Ch2BandWait, 2, W, Ch2GpCh, Compare, Ch2BandWait, 0, 0, 0},
    {Ch2GpCh, 2, kLcGpCh, Ch2GpChWait, N, N, 0, 0, 0},
    {Ch2GpChWait, 2, W, Ch2Codec, Compare, Ch2GpChWait, 0, 0, 0},
    {Ch2Codec, 2, kLcCodecMode, Ch2CodecWait, N, N, 0, 0, 0},
    {Ch2CodecWait, 2, W, Ch2AfOutput, Compare, Ch2CodecWait, 0, 0, 0},
    {Ch2AfOutput, 2, kLcAfOutput, Ch2AfOutputWait, N, N, 0, 0, 0},
    {Ch2AfOutputWait, 2, W, Ch2RfRemote, Compare, Ch2AfOutputWait, 0, 0, 0},
    {Ch2RfRemote, 2, kLcRfRemote, Ch2RfRemoteWait, N, N, 0, 0, 0},
    {Ch2RfRemoteWait, 2, W, Ch2Encryption, Compare, Ch2RfRemoteWait, 0, 0, 0},
    {Ch2Encryption, 2, kLcEncryptionMode, Ch2EncryptionWait, N, N, 0, 0, 0},
    {Ch2EncryptionWait, 2, W, Ch2Password, Compare, Ch2EncryptionWait, 0, 0, 0},
    {Ch2Password, 2, kLcPassword, Ch2PasswordWait, N, N, 0, 0, 0},
    {Ch2PasswordWait, 2, W, ReadBack, Compare, Ch2PasswordWait, 0, 0, 0},
    {ReadBack, 0, kLcStatus, ReadBackWait, N, N, 0, 0, 0},
    {ReadBackWait, 0, W, Compare, LoadRun::kStepFailed, ReadBackWait, 0, 0, 0},
    {Compare, 0, W, LoadRun::kStepLoaded, LoadRun::kStepFailed, N, 0, 0, 0},
    {LoadRun::kStepLoaded, 0, 0, 0, 0, 0, 0, 0, 0},
    {LoadRun::kStepFailed, 0, 0, 0, 0, 0, 0, 0, 0},
};

// A failed identity step (up to ZqVersionWait) goes to ZqVerdict, a failed setting step to
// ZqCompare. ZqVersionWait and ZqReadBackWait name the same step for success and failure, so the
// verdict or compare step has to ask for the step failure itself. The alternate column is used
// twice: a connected base unit skips from ZqConnect to ZqModel, and firmware without the
// sensitivity setting skips from ZqQlSensitivity to ZqReadBack.
constexpr int kBaseUnitTable[][9] = {
    {ZqConnect, 0, kLcZqConnect, ZqConnectWait, N, N, ZqModel, 0, 0},
    {ZqConnectWait, 0, W, ZqModel, ZqVerdict, ZqConnectWait, 0, 0, 0},
    {ZqModel, 0, kLcZqModelCode, ZqModelWait, N, N, 0, 0, 0},
    {ZqModelWait, 0, W, ZqVersion, ZqVerdict, ZqModelWait, 0, 0, 0},
    {ZqVersion, 0, kLcZqVersion, ZqVersionWait, N, N, 0, 0, 0},
    {ZqVersionWait, 0, W, ZqVerdict, ZqVerdict, ZqVersionWait, 0, 0, 0},
    {ZqVerdict, 0, W, ZqAntAtt, ZqFailed, N, 0, 0, 0},
    {ZqAntAtt, 0, kLcZqAntAtt, ZqAntAttWait, N, N, 0, 0, 0},
    {ZqAntAttWait, 0, W, ZqAntDc, ZqCompare, ZqAntAttWait, 0, 0, 0},
    {ZqAntDc, 0, kLcZqAntDc, ZqAntDcWait, N, N, 0, 0, 0},
    {ZqAntDcWait, 0, W, ZqAnalogOut, ZqCompare, ZqAntDcWait, 0, 0, 0},
    {ZqAnalogOut, 0, kLcZqAnalogOut, ZqAnalogOutWait, N, N, 0, 0, 0},
    {ZqAnalogOutWait, 0, W, ZqAesEbu, ZqCompare, ZqAnalogOutWait, 0, 0, 0},
    {ZqAesEbu, 0, kLcZqAesEbu, ZqAesEbuWait, N, N, 0, 0, 0},
    {ZqAesEbuWait, 0, W, ZqSyncSource, ZqCompare, ZqAesEbuWait, 0, 0, 0},
    {ZqSyncSource, 0, kLcZqSyncSource, ZqSyncSourceWait, N, N, 0, 0, 0},
    {ZqSyncSourceWait, 0, W, ZqPhones, ZqCompare, ZqSyncSourceWait, 0, 0, 0},
    {ZqPhones, 0, kLcZqPhones, ZqPhonesWait, N, N, 0, 0, 0},
    {ZqPhonesWait, 0, W, ZqName, ZqCompare, ZqPhonesWait, 0, 0, 0},
    {ZqName, 0, kLcZqName, ZqNameWait, N, N, 0, 0, 0},
    {ZqNameWait, 0, W, ZqAlertFunction, ZqCompare, ZqNameWait, 0, 0, 0},
    {ZqAlertFunction, 0, kLcZqAlertFunction, ZqAlertFunctionWait, N, N, 0, 0, 0},
    {ZqAlertFunctionWait, 0, W, ZqQlSensitivity, ZqCompare, ZqAlertFunctionWait, 0, 0, 0},
    {ZqQlSensitivity, 0, kLcZqQlSensitivity, ZqQlSensitivityWait, N, N, ZqReadBack, 0, 0},
    {ZqQlSensitivityWait, 0, W, ZqReadBack, ZqCompare, ZqQlSensitivityWait, 0, 0, 0},
    {ZqReadBack, 0, kLcZqStatus, ZqReadBackWait, N, N, 0, 0, 0},
    {ZqReadBackWait, 0, W, ZqCompare, ZqCompare, ZqReadBackWait, 0, 0, 0},
    {ZqCompare, 0, W, ZqLoaded, ZqFailed, N, 0, 0, 0},
    {ZqLoaded, 0, 0, 0, 0, 0, 0, 0, 0},
    {ZqFailed, 0, 0, 0, 0, 0, 0, 0, 0},
};

// A wait step's label and the marks its failure sets.
struct WaitMarks {
    int step;
    // Goes into the failure findings when the wait step fails. It names the command rather than
    // the channel, so Ch2GpChWait reports TID_CH1_GPCH_SEND just as Ch1GpChWait does.
    const char* label;
    int receiverByte; // -1: none
    std::uint8_t receiverBits;
    // Zero when the step concerns no base unit setting; RunStep then leaves the base unit's marks
    // alone.
    std::uint16_t baseUnitBits;
};
// The first byte of each channel's marks in the receiver's compareMarks. The AF output marks lie
// one byte further and the RF remote marks two, so a failed Ch2RfRemoteWait marks byte 8 + 2 = 10.
constexpr int kCh1 = 3, kCh2 = 8;
const WaitMarks kWaitMarks[] = {
    {HolderConnectWait, "TID_DEZ_ZQ_CONNECT_REQUEST", -1, 0, 0},
    {HolderSlotsWait, "TID_DEZ_ZQ_RECEIVER_IP_REQUEST", -1, 0, 0},
    {PreConnectWait, "TID_DEZ_PRE_CONNECT_REQUEST", -1, 0, 0},
    {ConnectWait, "TID_DEZ_CONNECT_REQUEST", -1, 0, 0},
    {ModelWait, "TID_DEZ_MODELNAME_REQUEST", -1, 0, 0},
    {VersionWait, "TID_DEZ_VERSION_REQUEST", -1, 0, 0},
    {DestinationWait, "TID_DEZ_DESTCODE_REQUEST", -1, 0, 0},
    {AntAttWait, "TID_DEZ_ANT_ATT_SEND", rxmark::kUnit1, rxmark::AntAttA | rxmark::AntAttB, 0},
    {NameWait, "TID_DEZ_RECEIVER_NAME_SEND", rxmark::kUnit1, rxmark::ReceiverName, 0},
    {DelayAdjustWait, "TID_DEZ_DELAY_ADJUST_SEND", rxmark::kUnit2, rxmark::DelayAdjust, 0},
    {Ch1StatusWait, "TID_CH1_POWER_STATUS_REQUEST", -1, 0, 0},
    {Ch1BandWait, "TID_DEZ_BAND_SELECT_SEND", kCh1, rxmark::ChBand, 0},
    {Ch1GpChWait, "TID_CH1_GPCH_SEND", kCh1, rxmark::Group | rxmark::Channel, 0},
    {Ch1CodecWait, "TID_CODEC_MODE_SEND", kCh1, rxmark::CodecMode, 0},
    {Ch1AfOutputWait, "TID_CH_UNBAL_OUT_SEND", kCh1 + 1, rxmark::AfOutput, 0},
    {Ch1RfRemoteWait, "TID_CH1_RF_REMOTE_SEND", kCh1 + 2, rxmark::RfRemote, 0},
    {Ch1EncryptionWait, "TID_CH_ENCRYPT_MODE_SEND", -1, 0, 0},
    {Ch1PasswordWait, "TID_CH_PASSWORD_SEND", kCh1, rxmark::EncryptionMode | rxmark::Password, 0},
    {Ch2StatusWait, "TID_CH1_POWER_STATUS_REQUEST", -1, 0, 0},
    {Ch2BandWait, "TID_DEZ_BAND_SELECT_SEND", kCh2, rxmark::ChBand, 0},
    {Ch2GpChWait, "TID_CH1_GPCH_SEND", kCh2, rxmark::Group | rxmark::Channel, 0},
    {Ch2CodecWait, "TID_CODEC_MODE_SEND", kCh2, rxmark::CodecMode, 0},
    {Ch2AfOutputWait, "TID_CH_UNBAL_OUT_SEND", kCh2 + 1, rxmark::AfOutput, 0},
    {Ch2RfRemoteWait, "TID_CH1_RF_REMOTE_SEND", kCh2 + 2, rxmark::RfRemote, 0},
    {Ch2EncryptionWait, "TID_CH_ENCRYPT_MODE_SEND", -1, 0, 0},
    {Ch2PasswordWait, "TID_CH_PASSWORD_SEND", kCh2, rxmark::EncryptionMode | rxmark::Password, 0},
    {ReadBackWait, "TID_DEZ_SETTING_TWO_CHECK", -1, 0, 0},
    {ZqConnectWait, "TID_ZQ_CONNECT_REQUEST", -1, 0, 0},
    {ZqModelWait, "TID_ZQ_MODELCODE_REQUEST", -1, 0, 0},
    {ZqVersionWait, "TID_DEZ_VERSION_REQUEST", -1, 0, 0},
    {ZqAntAttWait, "TID_ZQ_ANT_ATT_CHECK", -1, 0, zqmark::AntAttA | zqmark::AntAttB},
    {ZqAntDcWait, "TID_ZQ_ANT_DC_OUTPUT_SEND", -1, 0, zqmark::AntDcOutput},
    {ZqAnalogOutWait, "TID_ZQ_ANALOG_OUTPUT_LEV_SEND", -1, 0, zqmark::AnalogOutLevel},
    {ZqAesEbuWait, "TID_ZQ_AE_EBU_LVL_MIC_SEND", -1, 0, zqmark::AesEbuLevel},
    {ZqSyncSourceWait, "TID_ZQ_WORD_SYNC_SOUR_SEND", -1, 0, zqmark::SyncSource},
    {ZqPhonesWait, "TID_ZQ_HP_MONITOR_MOD_SEND", -1, 0, zqmark::PhonesOutput},
    {ZqNameWait, "TID_ZQ_NAME_SEND", -1, 0, zqmark::Name},
    {ZqAlertFunctionWait, "TID_ZQ_ALERT_FUNCT_SEND", -1, 0, zqmark::AlertFunction},
    {ZqQlSensitivityWait, "TID_ZQ_QL_SENSITIVITY_SEND", -1, 0, zqmark::QlSensitivity},
    {ZqReadBackWait, "TID_DEZ_SETTING_TWO_CHECK", -1, 0, 0},
};

// Gives null for a step without an entry; RunStep then sets no marks and reports an empty label. A
// new wait step therefore needs a row here as well as in its step table.
const WaitMarks* waitMarksOf(int step)
{
    for (const WaitMarks& w : kWaitMarks)
        if (w.step == step)
            return &w;
    return nullptr;
}

// ---- Work of single steps ----

std::uint32_t waitPoll(int step)
{
    // The connect, slot, model and version waits poll at their own interval. The remaining waits,
    // DestinationWait among them, poll again after the ordinary step delay.
    switch (step) {
    case HolderConnectWait: case HolderSlotsWait: case PreConnectWait: case ConnectWait: case ModelWait:
    case VersionWait: case ZqConnectWait: case ZqModelWait: case ZqVersionWait:
        return loadDelays().poll;
    }
    return loadDelays().next;
}

} // namespace

bool LoadSingleBaseUnit::baseUnitMode()
{
    // The mode is asked of the frame on each call. It has to stay the same for the whole load,
    // because it selects the step table as well as the destination of the requests.
    return loadMode() == LOAD_SINGLE_BASE_UNIT;
}

// Before a send: false when the step goes on without its request (armed here).
bool LoadSingleBaseUnit::beforeSend(int step, const int* row)
{
    DeviceFrame& devices = d.Frame().Devices();
    switch (step) {
    case HolderConnect: {
        // The backup comes before anything in the records is changed. finish() returns to it after
        // any failure reached through the table, including the one armed a few lines below.
        d.Device().KeepPreLoadBackup();
        // An unknown address gives -1, which is raised to 0 only to keep the index valid; the test
        // below still rejects it. The index must be set before SelectCurrentReceiver, which works
        // on the current receiver.
        d.At().TakeReceiver(std::max(0, receiverIndexOf(target())));
        BaseUnitRecord* zq = holdingBaseUnit(target());
        if (!zq || receiverIndexOf(target()) < 0 || !d.Device().SelectCurrentReceiver()) {
            d.Findings().SetSummary(QStringLiteral("An expected error has occurred."));
            next(LoadRun::kStepFailed);
            return false;
        }
        // From here on BaseUnit() means the base unit holding the receiver, not the load's target.
        d.Device().SetCurrentBaseUnit(zq);
        m_holderFailed = false;
        zq->compareMarks = 0;
        d.At().ClearSlots();
        // The slot request overwrites the addresses in the record, so this copy is what
        // HolderSlotsWait compares them with.
        d.Device().KeepBaseUnitAsStored(*zq);
        d.At().KeepStoredCodes(*d.Device().Receiver());
        std::memset(d.Device().Receiver()->compareMarks, 0, rxmark::kUsedBytes);
        // In this mode the single target is the holding base unit, while target() remains the
        // receiver. Steps 0 to 3 send to it, their failures are reported under its address, and
        // finish() closes its sockets.
        d.At().TakeSingleTarget(zq->address);
        // Records whether the base unit was connected before the load. finish() relies on it to
        // close only connections that the load opened.
        d.At().NoteBaseUnitConnected(!devices.IsZqDisconnected(zq->address));
        break;
    }
    case PreConnect:
        std::memset(d.Device().Receiver()->compareMarks, 0, rxmark::kUsedBytes);
        d.At().NoteTargetConnected(!devices.IsReceiverDisconnected(target()));
        // A connected receiver needs neither connect request, so the run jumps from step 4 to step
        // 8, the model request.
        if (d.At().TargetConnected()) {
            next(row[6]);
            return false;
        }
        return true;
    case AntAtt:
        // The status replies of steps 40 and 65 and the read-back overwrite the receiver's record,
        // and RestoreCurrentReceiver puts this backup back each time. It has to be taken after the
        // identity steps have returned the stored codes and before the first status read.
        d.Device().BackupCurrentReceiver();
        d.At().NoteModel(d.Device().Receiver()->modelCode);
        // The state to be sent, which the comparison step later sets against the picture taken
        // after the read-back.
        d.Device().PictureReceiverBefore(*d.Device().Receiver());
        return true;
    case ZqConnect: {
        int index = -1;
        // The loop runs to the end, so the last entry with the address counts. The record is
        // looked up only when an entry was found.
        for (int j = 0; j < g_baseUnitCount; ++j)
            if (g_baseUnitIps[j] == target())
                index = j;
        BaseUnitRecord* zq = index < 0 ? nullptr : d.Data().Devices().FindBaseUnit(target());
        if (!zq) {
            d.Findings().SetSummary(QStringLiteral("An expected error has occurred."));
            next(ZqFailed);
            return false;
        }
        d.At().TakeReceiver(index);
        d.At().TakeBaseUnit(index);
        d.Device().SetCurrentBaseUnit(zq);
        // Kept before the model request, whose reply overwrites the code in the record;
        // ZqModelWait compares the two and puts this one back.
        d.At().KeepStoredModel(zq->modelCode);
        zq->compareMarks = 0;
        d.At().NoteBaseUnitConnected(!devices.IsZqDisconnected(zq->address));
        break;
    }
    case ZqAntAtt:
        // Taken once the verdict has accepted the base unit and before its first setting is sent,
        // as the reference for baseUnitCompare.
        d.Device().PictureBaseUnitBefore(*d.Device().BaseUnit());
        return true;
    case ZqQlSensitivity:
        // The request is left out for firmware that does not support it. The jump to ZqReadBack
        // still waits the settle delay, as it does after a successful ZqQlSensitivityWait, because
        // other settings have just been written.
        if (!d.Data().IsBaseUnitVersionSupported(target())) {
            arm(row[6], loadDelays().settle);
            return false;
        }
        return true;
    case ZqReadBack:
        // The read-back reply overwrites the record. The backup is taken at the last moment before
        // it, and baseUnitCompare restores it after the comparison.
        d.Device().BackupCurrentBaseUnit();
        return true;
    }
    // The two connect cases break out of the switch to reach this test. Steps without a case of
    // their own arrive here too, so the step has to be checked: a connected base unit must not
    // make Name or ZqName skip its request.
    if ((step == HolderConnect || step == ZqConnect) && d.At().BaseUnitConnected()) {
        next(row[6]);
        return false;
    }
    return true;
}

int LoadSingleBaseUnit::destinationOf(int step)
{
    if (baseUnitMode())
        return kDestBaseUnit;
    // The comparison relies on the holder's steps having the lowest numbers, 0 to 3. PreConnect,
    // step 4, is the first request that goes to the receiver itself.
    return step <= HolderSlotsWait ? kDestSingleTarget : kDestReceiver;
}

// Success work of a wait step; returns the step to go on with.
int LoadSingleBaseUnit::afterSuccess(int step, const int* row)
{
    switch (step) {
    case HolderSlotsWait:
        // The slot addresses just read are compared with the copy kept at HolderConnect. One
        // difference is enough to go straight to the verdict, without connecting to a receiver
        // that may sit elsewhere; the differing slots stay noted for its marks.
        for (int s = 0; s < 3; ++s)
            if (d.Device().BaseUnit()->slotAddresses[s] != d.Device().StoredBaseUnit().slotAddresses[s])
                d.At().SlotDiffers(s);
        return d.At().AnySlotDiffers() ? row[6] : row[3];
    case ModelWait:
        // A different model does not stop the identity steps. It is noted and the run goes on to
        // the version and destination, so the verdict can name several problems at once.
        compareStoredModel();
        break;
    case DestinationWait:
        compareStoredDestination();
        break;
    case Ch1StatusWait:
    case Ch2StatusWait: {
        const std::uint8_t bit = step == Ch1StatusWait ? 0x01 : 0x02;
        // The presence bit has to be read before the restore below, which replaces the reply in
        // the record. With a presence of 0x01, channel 1 goes on to Ch1Band, while channel 2 gives
        // 0x01 & 0x02 = 0 and skips to ReadBack.
        const bool on = d.Device().Receiver()->receiverBlock.channelPresence & bit;
        d.Device().RestoreCurrentReceiver();
        return on ? row[3] : row[6];
    }
    case ZqModelWait:
        // Only the base unit's model is compared here. The stored code goes back into the record,
        // and the verdict keeps the difference.
        if (d.Device().BaseUnit()->modelCode != d.At().StoredModel()) {
            d.Verdict().BaseUnitModelDiffers();
            d.Device().BaseUnit()->modelCode = d.At().StoredModel();
        }
        break;
    }
    return row[3];
}

void LoadSingleBaseUnit::portableVerdict()
{
    ReceiverRecord* rx = d.Device().Receiver();
    BaseUnitRecord* zq = d.Device().BaseUnit();
    // Closes the receiver's verdict before any of its answers are used below.
    singleReceiverMarks(*rx);
    // A failure of the holding base unit is not entered as a step failure, so the call above does
    // not know of it. It is added here: the receiver counts as lost, and both records get the
    // no-response mark.
    if (m_holderFailed) {
        m_holderFailed = false;
        d.Verdict().ReceiverLost();
        zq->compareMarks |= zqmark::NoResponse;
        rx->compareMarks[rxmark::kNoResponse] = 1;
    }
    const bool slotDiffers = d.At().AnySlotDiffers();
    if (slotDiffers) {
        zq->compareMarks |= zqmark::NoResponse;
        rx->compareMarks[rxmark::kNoResponse] = 1;
        for (int s = 0; s < 3; ++s)
            if (d.At().Differs(s))
                zq->compareMarks |= std::uint16_t(zqmark::Slot1 << s);
    }
    // Puts the stored slot addresses back over those read from the base unit. The differences have
    // already been noted, so the marks above are not affected.
    d.Device().RestoreBaseUnitSlots();
    // Has to come before RegionAccepted() is asked, since a wrong region or old firmware is
    // entered as a refusal here.
    identityVerdict(target(), false, d.Verdict().AllReceiverModelsMatch(), "DEZ-H07C");
    d.Progress().Count();
    d.Progress().SetPosition(30);
    const bool flags
        = d.Verdict().AllReceiversResponded() && d.Verdict().AllDestinationsMatch() && d.Verdict().AllReceiverModelsMatch();
    // The slot difference is tested on its own, because it is kept with the run's position and not
    // among the verdict's flags. Settings are sent only when all of these conditions hold.
    if (flags && d.Verdict().RegionAccepted() && !slotDiffers) {
        d.Verdict().StartSending();
        showLoading(rx->receiverBlock.name, rx->address);
        next(AntAtt);
        return;
    }
    // After a refusal identityVerdict has already supplied the sentence, so the advice on
    // addresses and settings is left out and the program is shown busy instead.
    if (d.Verdict().RegionAccepted()) {
        // A receiver missing from its expected slot is reported like one that does not answer. The
        // wording that also names base units is chosen when g_location is 1.
        if (!d.Verdict().AllReceiversResponded() || slotDiffers)
            d.Findings().AddSummary(singleNoResponseText(g_location == 1));
        if (!d.Verdict().AllDestinationsMatch())
            d.Findings().AddSummary(QStringLiteral("A setting of \"Receiver Model\" does not accord with the receiver.\n"));
        if (!flags)
            d.Findings().AddSummary(confirmMarksText());
    } else {
        showBusy();
    }
    next(LoadRun::kStepFailed);
}

void LoadSingleBaseUnit::baseUnitVerdict()
{
    BaseUnitRecord* zq = d.Device().BaseUnit();
    // Must precede baseUnitMarks, which closes the base unit's verdict: a failed connect, model or
    // version step has to count as no response by then.
    if (d.Verdict().TakeStepFailure())
        d.Verdict().BaseUnitSilent();
    baseUnitMarks(*zq);
    identityVerdict(target(), true, d.Verdict().AllBaseUnitModelsMatch(), "ZQ-51");
    d.Progress().Count();
    d.Progress().SetPosition(30);
    if (d.Verdict().AllBaseUnitsRespond() && d.Verdict().AllBaseUnitModelsMatch() && d.Verdict().RegionAccepted()) {
        d.Verdict().StartSending();
        showLoading(zq->baseUnitBlock.name, zq->address);
        next(ZqAntAtt);
        return;
    }
    if (d.Verdict().RegionAccepted()) {
        if (!d.Verdict().AllBaseUnitsRespond())
            d.Findings().AddSummary(singleNoResponseText(g_location == 1));
        // Needs no condition of its own. With the region accepted, this point is reached only by a
        // silent base unit or a different model, and baseUnitMarks has marked either one.
        d.Findings().AddSummary(confirmMarksText());
    } else {
        showBusy();
    }
    next(ZqFailed);
}

void LoadSingleBaseUnit::baseUnitCompare()
{
    d.Progress().Count();
    d.Progress().SetPosition(60);
    BaseUnitRecord* zq = d.Device().BaseUnit();
    d.Device().PictureBaseUnitAfter(*zq);
    // A failed setting step comes here directly, without passing ZqReadBack where the backup is
    // taken. The record is therefore neither compared nor restored on this path.
    if (d.Verdict().TakeStepFailure()) {
        d.Verdict().BaseUnitLost();
    } else {
        d.Device().MarkBaseUnitDifferences(*zq);
        // The slot marks and the model mark do not count.
        const std::uint16_t m = zq->compareMarks;
        // The low byte counts except for bit 0x02, and of the high byte only 0x01, 0x02, 0x04 and
        // 0x40. Marks of 0x0802 give 0x00 in both tests and pass, while 0x4000 leaves 0x40 in the
        // second and counts as a setting not applied.
        if ((m & 0x00FD) != 0 || ((m >> 8) & (0x01 | 0x02 | 0x04 | 0x40)) != 0)
            d.Verdict().SettingNotApplied();
        // The record goes back to the settings that were sent, but keeps the marks just computed,
        // which are the result of the comparison.
        d.Device().RestoreBaseUnitKeepMarks();
    }
    if (d.Verdict().AllBaseUnitsRespond() && d.Verdict().AllApplied()) {
        d.SetStatusText(QStringLiteral("The process of loading settings is finished."));
        next(ZqLoaded);
    } else {
        d.Findings().AddSummary(failedSomeText());
        next(ZqFailed);
    }
}

void LoadSingleBaseUnit::finish(bool loaded, bool viaTable)
{
    // The engine is stopped first, so that no armed step can run while the message of a failed
    // load waits for its answer.
    d.engine().Stop();
    const bool zqMode = baseUnitMode();
    DeviceFrame& devices = d.Frame().Devices();
    // `viaTable` is false only when RunStep met a step without a row. The pre-load backup may not
    // have been taken then, so nothing is restored.
    if (!loaded && viaTable && !zqMode) {
        // The receiver's and the base unit's records from before the load.
        d.Device().ReturnToPreLoadBackup();
        d.Device().RestoreReceiverSettingsAndModel();
        d.Device().RestoreBaseUnitKeepMarks();
    }
    d.Progress().SetPosition(100);
    if (zqMode)
        d.CloseListEditor();
    else if (loaded)
        d.RefreshAllChannelRows();
    // Sent after the records are restored and before the message box opens, so the property list
    // is told of the result without waiting for the user.
    platform::sendMessage(d.Frame().GetPropertyListWnd(), WM_LOAD_SETTINGS_RESULT, 0, 0);
    d.HideCancel();
    if (!loaded)
        d.Ask(d.Findings().Summary(), MsgIconError, MsgButtonsOk);
    sendLogMessage(d.Frame().GetMessageLogWnd(), QStringLiteral("Dezodazizevedar"),
                   (loaded ? QStringLiteral("Single load settings(%1) was finished.")
                           : QStringLiteral("Single load settings(%1) was failed."))
                       .arg(d.Frame().GetSingleSettingFileName()));
    if (zqMode) {
        // Online needs a base unit that is connected now and was connected before the load. A
        // connection opened only for the load gives 0 and is closed below.
        d.SetGoOnline((!devices.IsZqDisconnected(target()) && d.At().BaseUnitConnected()) ? 1 : 0);
        if (!d.At().BaseUnitConnected())
            devices.CloseDeviceSockets(target());
    } else {
        // Read before the sockets are closed below, which would change the answer.
        const bool up = !devices.IsReceiverDisconnected(target());
        // After a success only the receiver's earlier connection counts; after a failure that of
        // its base unit is enough. If just the base unit was connected before and the receiver is
        // up now, a loaded run gives 0 and a failed one gives 1.
        d.SetGoOnline((up && (loaded ? d.At().TargetConnected() : (d.At().TargetConnected() || d.At().BaseUnitConnected())))
            ? 1
            : 0);
        // The address is 0 while no holding base unit has been taken, and there is no socket to
        // close then.
        if (!d.At().BaseUnitConnected() && d.At().SingleTarget())
            devices.CloseDeviceSockets(d.At().SingleTarget());
        if (!d.At().TargetConnected())
            devices.CloseDeviceSockets(target());
    }
    // Comes last because it ends the dialog. A failed load ends with the same code, as its message
    // has already been shown.
    d.End(LoadRunView::kEndOk);
}

bool LoadSingleBaseUnit::RunStep(int step)
{
    const bool zqMode = baseUnitMode();
    const auto* table = zqMode ? kBaseUnitTable : kPortableTable;
    const int rows = zqMode ? int(std::size(kBaseUnitTable)) : int(std::size(kPortableTable));
    // Each mode looks only in its own table, so a step number of the other mode counts as unknown
    // and ends the load as failed.
    const int index = LoadRun::FindStepRow(table, rows, step);
    if (index < 0) {
        d.Findings().SetSummary(QStringLiteral("An expected error has occurred."));
        finish(false, false);
        return true;
    }
    d.Findings().ClearFailures();
    const int* row = table[index];
    // These steps must be picked out before the command column is read. The verdict and compare
    // rows hold W there and would be polled as waits; the closing rows hold 0 and would be sent as
    // command 0.
    switch (step) {
    case Verdict: portableVerdict(); return true;
    case Compare: compareSingleReceiver(); return true;
    case ZqVerdict: baseUnitVerdict(); return true;
    case ZqCompare: baseUnitCompare(); return true;
    case LoadRun::kStepLoaded:
    case ZqLoaded: finish(true, true); return true;
    case LoadRun::kStepFailed:
    case ZqFailed: finish(false, true); return true;
    }
    if (row[2] != W) {
        // On false, beforeSend has already armed the step to go on with, and arming the wait step
        // here would replace it.
        if (!beforeSend(step, row))
            return true;
        // The status reads go to the unit whatever the channel.
        const int channel = row[2] == kLcStatus ? 0 : row[1];
        d.SendTableRequest(row[2], destinationOf(step), true, channel);
        // The two channel status reads get a delay of their own before the first poll. ReadBack
        // sends the same command but keeps the ordinary delay.
        arm(row[3], step == Ch1Status || step == Ch2Status ? loadDelays().powerSaveRead : loadDelays().next);
        return true;
    }
    const Reply reply = awaitReply(step, waitPoll(step));
    if (reply == Reply::Pending)
        return true;
    if (reply == Reply::Ok) {
        const int to = afterSuccess(step, row);
        // These three steps write the last setting before a status read: Ch2Status, ReadBack and
        // ZqReadBack follow them. The settle delay gives the device time to take the settings over
        // before it is asked for them.
        const bool settle = step == Ch1PasswordWait || step == Ch2PasswordWait || step == ZqQlSensitivityWait;
        arm(to, settle ? loadDelays().settle : loadDelays().next);
        return true;
    }
    // The success path restores the receiver in afterSuccess. A failed status read needs it too,
    // so that nothing of a reply is left in the record as a setting.
    if (step == Ch1StatusWait || step == Ch2StatusWait)
        d.Device().RestoreCurrentReceiver();
    const WaitMarks* w = waitMarksOf(step);
    if (w) {
        if (w->receiverByte >= 0 && d.Device().Receiver())
            d.Device().Receiver()->compareMarks[w->receiverByte] |= w->receiverBits;
        if (w->baseUnitBits && d.Device().BaseUnit())
            d.Device().BaseUnit()->compareMarks |= w->baseUnitBits;
    }
    const std::uint32_t address = zqMode || step <= HolderSlotsWait ? d.At().SingleTarget() : target();
    // The failure is filed under the device the request went to: the base unit in mode 6, the
    // holding base unit for steps 0 to 3 of mode 7, and the receiver for the rest.
    d.Findings().AppendFailure(zqMode ? target() : address, w ? w->label : "");
    // The holder's failure is kept apart from the receiver's step failures, so portableVerdict can
    // mark the base unit as silent as well as the receiver.
    if (step == HolderConnectWait || step == HolderSlotsWait)
        m_holderFailed = true;
    else
        d.Verdict().FailStep();
    // The failure column ends the current phase early. A failed ConnectWait goes to Verdict, while
    // a failed NameWait skips the remaining settings and goes from step 28 to Compare, step 91.
    next(row[4]);
    return true;
}
