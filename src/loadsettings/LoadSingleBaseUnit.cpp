// The single base unit load (mode 6) and the single portable receiver load
// (mode 7), driven by one constant step table per mode: the row of a step
// gives its request and the steps that follow; code adds checks and marks.
#include "loadsettings/LoadAllSequence.h"

#include "config/Config.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "loadsettings/LoadRecords.h"
#include "loadsettings/LoadSequenceSupport.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <cstring>

using namespace loadseq;

namespace {

constexpr int N = 350;   // no such step
constexpr int W = 65535; // the row sends nothing

// step, channel, command index, next, failure, re-arm, alternate, 0, 0
constexpr int kPortableTable[][9] = {
    {0, 0, kLcZqConnect, 1, N, N, 2, 0, 0},          {1, 0, W, 2, 20, 1, 0, 0, 0},
    {2, 0, kLcZqSlotAddresses, 3, N, N, 0, 0, 0},    {3, 0, W, 4, 20, 3, 20, 0, 0},
    {4, 0, kLcPreConnect, 5, N, N, 8, 0, 0},         {5, 0, W, 6, 20, 5, 0, 0, 0},
    {6, 0, kLcConnect, 7, N, N, 0, 0, 0},            {7, 0, W, 8, 20, 7, 0, 0, 0},
    {8, 0, kLcModelCode, 9, N, N, 0, 0, 0},          {9, 0, W, 10, 20, 9, 0, 0, 0},
    {10, 0, kLcVersion, 11, N, N, 0, 0, 0},          {11, 0, W, 12, 20, 11, 0, 0, 0},
    {12, 0, kLcDestination, 13, N, N, 0, 0, 0},      {13, 0, W, 20, 20, 13, 0, 0, 0},
    {20, 0, W, 21, 200, N, 0, 0, 0},
    {21, 0, kLcAntAtt, 22, N, N, 0, 0, 0},           {22, 0, W, 27, 91, 22, 0, 0, 0},
    {27, 0, kLcReceiverName, 28, N, N, 0, 0, 0},     {28, 0, W, 29, 91, 28, 0, 0, 0},
    {29, 0, kLcDelayAdjust, 30, N, N, 0, 0, 0},      {30, 0, W, 39, 91, 30, 0, 0, 0},
    {39, 0, kLcStatus, 40, N, N, 0, 0, 0},           {40, 0, W, 41, 91, 40, 64, 0, 0},
    {41, 1, kLcBand, 42, N, N, 0, 0, 0},             {42, 1, W, 43, 91, 42, 0, 0, 0},
    {43, 1, kLcGpCh, 44, N, N, 0, 0, 0},             {44, 1, W, 47, 91, 44, 0, 0, 0},
    {47, 1, kLcCodecMode, 48, N, N, 0, 0, 0},        {48, 1, W, 49, 91, 48, 0, 0, 0},
    {49, 1, kLcAfOutput, 50, N, N, 0, 0, 0},         {50, 1, W, 57, 91, 50, 0, 0, 0},
    {57, 1, kLcRfRemote, 58, N, N, 0, 0, 0},         {58, 1, W, 60, 91, 58, 0, 0, 0},
    {60, 1, kLcEncryptionMode, 61, N, N, 0, 0, 0},   {61, 1, W, 62, 91, 61, 0, 0, 0},
    {62, 1, kLcPassword, 63, N, N, 0, 0, 0},         {63, 1, W, 64, 91, 63, 0, 0, 0},
    {64, 0, kLcStatus, 65, N, N, 0, 0, 0},           {65, 0, W, 66, 91, 65, 89, 0, 0},
    {66, 2, kLcBand, 67, N, N, 0, 0, 0},             {67, 2, W, 68, 91, 67, 0, 0, 0},
    {68, 2, kLcGpCh, 69, N, N, 0, 0, 0},             {69, 2, W, 72, 91, 69, 0, 0, 0},
    {72, 2, kLcCodecMode, 73, N, N, 0, 0, 0},        {73, 2, W, 75, 91, 73, 0, 0, 0},
    {75, 2, kLcAfOutput, 74, N, N, 0, 0, 0},         {74, 2, W, 82, 91, 74, 0, 0, 0},
    {82, 2, kLcRfRemote, 83, N, N, 0, 0, 0},         {83, 2, W, 85, 91, 83, 0, 0, 0},
    {85, 2, kLcEncryptionMode, 86, N, N, 0, 0, 0},   {86, 2, W, 87, 91, 86, 0, 0, 0},
    {87, 2, kLcPassword, 88, N, N, 0, 0, 0},         {88, 2, W, 89, 91, 88, 0, 0, 0},
    {89, 0, kLcStatus, 90, N, N, 0, 0, 0},           {90, 0, W, 91, 200, 90, 0, 0, 0},
    {91, 0, W, 199, 200, N, 0, 0, 0},
    {199, 0, 0, 0, 0, 0, 0, 0, 0},                   {200, 0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr int kBaseUnitTable[][9] = {
    {250, 0, kLcZqConnect, 251, N, N, 252, 0, 0},    {251, 0, W, 252, 256, 251, 0, 0, 0},
    {252, 0, kLcZqModelCode, 253, N, N, 0, 0, 0},    {253, 0, W, 254, 256, 253, 0, 0, 0},
    {254, 0, kLcZqVersion, 255, N, N, 0, 0, 0},      {255, 0, W, 256, 256, 255, 0, 0, 0},
    {256, 0, W, 257, 281, N, 0, 0, 0},
    {257, 0, kLcZqAntAtt, 258, N, N, 0, 0, 0},       {258, 0, W, 259, 279, 258, 0, 0, 0},
    {259, 0, kLcZqAntDc, 260, N, N, 0, 0, 0},        {260, 0, W, 261, 279, 260, 0, 0, 0},
    {261, 0, kLcZqAnalogOut, 262, N, N, 0, 0, 0},    {262, 0, W, 263, 279, 262, 0, 0, 0},
    {263, 0, kLcZqAesEbu, 264, N, N, 0, 0, 0},       {264, 0, W, 265, 279, 264, 0, 0, 0},
    {265, 0, kLcZqSyncSource, 266, N, N, 0, 0, 0},   {266, 0, W, 267, 279, 266, 0, 0, 0},
    {267, 0, kLcZqPhones, 268, N, N, 0, 0, 0},       {268, 0, W, 269, 279, 268, 0, 0, 0},
    {269, 0, kLcZqName, 270, N, N, 0, 0, 0},         {270, 0, W, 271, 279, 270, 0, 0, 0},
    {271, 0, kLcZqAlertFunction, 272, N, N, 0, 0, 0}, {272, 0, W, 273, 279, 272, 0, 0, 0},
    {273, 0, kLcZqQlSensitivity, 274, N, N, 277, 0, 0}, {274, 0, W, 277, 279, 274, 0, 0, 0},
    {277, 0, kLcZqStatus, 278, N, N, 0, 0, 0},       {278, 0, W, 279, 279, 278, 0, 0, 0},
    {279, 0, W, 280, 281, N, 0, 0, 0},
    {280, 0, 0, 0, 0, 0, 0, 0, 0},                   {281, 0, 0, 0, 0, 0, 0, 0, 0},
};

// A wait step's label and the marks its failure sets.
struct WaitMarks {
    int step;
    const char* label;
    int receiverByte; // -1: none
    std::uint8_t receiverBits;
    std::uint16_t baseUnitBits;
};
constexpr int kCh1 = 3, kCh2 = 8;
const WaitMarks kWaitMarks[] = {
    {1, "TID_DEZ_ZQ_CONNECT_REQUEST", -1, 0, 0},
    {3, "TID_DEZ_ZQ_RECEIVER_IP_REQUEST", -1, 0, 0},
    {5, "TID_DEZ_PRE_CONNECT_REQUEST", -1, 0, 0},
    {7, "TID_DEZ_CONNECT_REQUEST", -1, 0, 0},
    {9, "TID_DEZ_MODELNAME_REQUEST", -1, 0, 0},
    {11, "TID_DEZ_VERSION_REQUEST", -1, 0, 0},
    {13, "TID_DEZ_DESTCODE_REQUEST", -1, 0, 0},
    {22, "TID_DEZ_ANT_ATT_SEND", rxmark::kUnit1, rxmark::AntAttA | rxmark::AntAttB, 0},
    {28, "TID_DEZ_RECEIVER_NAME_SEND", rxmark::kUnit1, rxmark::ReceiverName, 0},
    {30, "TID_DEZ_DELAY_ADJUST_SEND", rxmark::kUnit2, rxmark::DelayAdjust, 0},
    {40, "TID_CH1_POWER_STATUS_REQUEST", -1, 0, 0},
    {42, "TID_DEZ_BAND_SELECT_SEND", kCh1, rxmark::ChBand, 0},
    {44, "TID_CH1_GPCH_SEND", kCh1, rxmark::Group | rxmark::Channel, 0},
    {48, "TID_CODEC_MODE_SEND", kCh1, rxmark::CodecMode, 0},
    {50, "TID_CH_UNBAL_OUT_SEND", kCh1 + 1, rxmark::AfOutput, 0},
    {58, "TID_CH1_RF_REMOTE_SEND", kCh1 + 2, rxmark::RfRemote, 0},
    {61, "TID_CH_ENCRYPT_MODE_SEND", -1, 0, 0},
    {63, "TID_CH_PASSWORD_SEND", kCh1, rxmark::EncryptionMode | rxmark::Password, 0},
    {65, "TID_CH1_POWER_STATUS_REQUEST", -1, 0, 0},
    {67, "TID_DEZ_BAND_SELECT_SEND", kCh2, rxmark::ChBand, 0},
    {69, "TID_CH1_GPCH_SEND", kCh2, rxmark::Group | rxmark::Channel, 0},
    {73, "TID_CODEC_MODE_SEND", kCh2, rxmark::CodecMode, 0},
    {74, "TID_CH_UNBAL_OUT_SEND", kCh2 + 1, rxmark::AfOutput, 0},
    {83, "TID_CH1_RF_REMOTE_SEND", kCh2 + 2, rxmark::RfRemote, 0},
    {86, "TID_CH_ENCRYPT_MODE_SEND", -1, 0, 0},
    {88, "TID_CH_PASSWORD_SEND", kCh2, rxmark::EncryptionMode | rxmark::Password, 0},
    {90, "TID_DEZ_SETTING_TWO_CHECK", -1, 0, 0},
    {251, "TID_ZQ_CONNECT_REQUEST", -1, 0, 0},
    {253, "TID_ZQ_MODELCODE_REQUEST", -1, 0, 0},
    {255, "TID_DEZ_VERSION_REQUEST", -1, 0, 0},
    {258, "TID_ZQ_ANT_ATT_CHECK", -1, 0, zqmark::AntAttA | zqmark::AntAttB},
    {260, "TID_ZQ_ANT_DC_OUTPUT_SEND", -1, 0, zqmark::AntDcOutput},
    {262, "TID_ZQ_ANALOG_OUTPUT_LEV_SEND", -1, 0, zqmark::AnalogOutLevel},
    {264, "TID_ZQ_AE_EBU_LVL_MIC_SEND", -1, 0, zqmark::AesEbuLevel},
    {266, "TID_ZQ_WORD_SYNC_SOUR_SEND", -1, 0, zqmark::SyncSource},
    {268, "TID_ZQ_HP_MONITOR_MOD_SEND", -1, 0, zqmark::PhonesOutput},
    {270, "TID_ZQ_NAME_SEND", -1, 0, zqmark::Name},
    {272, "TID_ZQ_ALERT_FUNCT_SEND", -1, 0, zqmark::AlertFunction},
    {274, "TID_ZQ_QL_SENSITIVITY_SEND", -1, 0, zqmark::QlSensitivity},
    {278, "TID_DEZ_SETTING_TWO_CHECK", -1, 0, 0},
};

const WaitMarks* waitMarksOf(int step)
{
    for (const WaitMarks& w : kWaitMarks)
        if (w.step == step)
            return &w;
    return nullptr;
}

bool baseUnitMode(const CLoadSettings& d) { return loadMode(d) == LOAD_SINGLE_BASE_UNIT; }

// ---- Work of single steps ----

// Before a send: false when the step goes on without its request (armed here).
bool beforeSend(CLoadSettings& d, int step, const int* row)
{
    DeviceFrame& devices = d.m_frame.Devices();
    switch (step) {
    case 0: {
        d.m_device.m_saved.preLoad = d.m_device.m_saved.receiver;
        d.m_at.currentIndex = std::max(0, receiverIndexOf(target()));
        BaseUnitRecord* zq = holdingBaseUnit(d, target());
        if (!zq || receiverIndexOf(target()) < 0 || !d.m_device.SelectCurrentReceiver()) {
            d.m_summaryText = QStringLiteral("An expected error has occurred.");
            next(d, CLoadSettings::kStepFailed);
            return false;
        }
        d.m_device.m_currentBaseUnit = zq;
        d.m_verdict.baseUnitError = 0;
        zq->compareMarks = 0;
        d.m_at.slotDiffers.fill(0);
        d.m_device.m_saved.baseUnit = *zq;
        d.m_at.savedModelCode = d.m_device.m_currentReceiver->modelCode;
        d.m_at.savedDestinationCode = d.m_device.m_currentReceiver->destinationCode;
        std::memset(d.m_device.m_currentReceiver->compareMarks, 0, rxmark::kUsedBytes);
        d.m_at.singleTargetAddress = zq->address;
        d.m_verdict.baseUnitConnectSkipped = devices.IsZqDisconnected(zq->address) ? 0 : 1;
        break;
    }
    case 4:
        std::memset(d.m_device.m_currentReceiver->compareMarks, 0, rxmark::kUsedBytes);
        d.m_at.targetConnected = devices.IsReceiverDisconnected(target()) ? 0 : 1;
        if (d.m_at.targetConnected) {
            next(d, row[6]);
            return false;
        }
        return true;
    case 21:
        d.m_device.BackupCurrentReceiver();
        d.m_at.currentModelCode = d.m_device.m_currentReceiver->modelCode;
        TakeReceiverSnapshot(d.m_device.m_saved.snapshotBefore, *d.m_device.m_currentReceiver, d.m_device.m_ch1, d.m_device.m_ch2);
        return true;
    case 250: {
        int index = -1;
        for (int j = 0; j < g_baseUnitCount; ++j)
            if (g_baseUnitIps[j] == target())
                index = j;
        BaseUnitRecord* zq = index < 0 ? nullptr : d.m_data.Devices().FindBaseUnit(target());
        if (!zq) {
            d.m_summaryText = QStringLiteral("An expected error has occurred.");
            next(d, 281);
            return false;
        }
        d.m_at.currentIndex = d.m_at.currentBaseUnitIndex = index;
        d.m_device.m_currentBaseUnit = zq;
        d.m_at.savedModelCode = zq->modelCode;
        zq->compareMarks = 0;
        d.m_verdict.baseUnitConnectSkipped = devices.IsZqDisconnected(zq->address) ? 0 : 1;
        break;
    }
    case 257:
        d.m_device.m_saved.baseUnitBefore = *d.m_device.m_currentBaseUnit;
        return true;
    case 273:
        if (!d.m_data.IsBaseUnitVersionSupported(target())) {
            arm(d, row[6], loadDelays().settle);
            return false;
        }
        return true;
    case 277:
        d.m_device.BackupCurrentBaseUnit();
        return true;
    }
    if ((step == 0 || step == 250) && d.m_verdict.baseUnitConnectSkipped) {
        next(d, row[6]);
        return false;
    }
    return true;
}

int destinationOf(const CLoadSettings& d, int step)
{
    if (baseUnitMode(d))
        return kDestBaseUnit;
    return step <= 3 ? kDestSingleTarget : kDestReceiver;
}

// Success work of a wait step; returns the step to go on with.
int afterSuccess(CLoadSettings& d, int step, const int* row)
{
    switch (step) {
    case 3:
        for (int s = 0; s < 3; ++s)
            if (d.m_device.m_currentBaseUnit->slotAddresses[s] != d.m_device.m_saved.baseUnit.slotAddresses[s])
                d.m_at.slotDiffers[std::size_t(s)] = d.m_at.slotDiffers[3] = 1;
        return d.m_at.slotDiffers[3] ? row[6] : row[3];
    case 9:
        if (d.m_device.m_currentReceiver->modelCode != d.m_at.savedModelCode) {
            d.m_verdict.modelMatches = 0;
            d.m_device.m_currentReceiver->modelCode = d.m_at.savedModelCode;
        }
        break;
    case 13:
        if (d.m_device.m_currentReceiver->destinationCode != d.m_at.savedDestinationCode) {
            d.m_device.m_currentReceiver->compareMarks[rxmark::kUnit1] |= rxmark::Destination;
            d.m_device.m_currentReceiver->destinationCode = d.m_at.savedDestinationCode;
            d.m_verdict.destinationMatches = 0;
        }
        break;
    case 40:
    case 65: {
        const std::uint8_t bit = step == 40 ? 0x01 : 0x02;
        const bool on = d.m_device.m_currentReceiver->receiverBlock.channelPresence & bit;
        d.m_device.RestoreCurrentReceiver();
        return on ? row[3] : row[6];
    }
    case 253:
        if (d.m_device.m_currentBaseUnit->modelCode != d.m_at.savedModelCode) {
            d.m_verdict.baseUnitModelMatches = 0;
            d.m_device.m_currentBaseUnit->modelCode = d.m_at.savedModelCode;
        }
        break;
    }
    return row[3];
}

void portableVerdict(CLoadSettings& d)
{
    ReceiverRecord* rx = d.m_device.m_currentReceiver;
    BaseUnitRecord* zq = d.m_device.m_currentBaseUnit;
    singleReceiverMarks(d, *rx);
    if (d.m_verdict.baseUnitError) {
        d.m_verdict.baseUnitError = 0;
        d.m_verdict.deviceResponded = d.m_verdict.allReceiversResponded = 0;
        zq->compareMarks |= zqmark::NoResponse;
        rx->compareMarks[rxmark::kNoResponse] = 1;
    }
    const bool slotDiffers = d.m_at.slotDiffers[3] != 0;
    if (slotDiffers) {
        zq->compareMarks |= zqmark::NoResponse;
        rx->compareMarks[rxmark::kNoResponse] = 1;
        for (int s = 0; s < 3; ++s)
            if (d.m_at.slotDiffers[std::size_t(s)])
                zq->compareMarks |= std::uint16_t(zqmark::Slot1 << s);
    }
    d.m_device.RestoreBaseUnitSlots();
    identityVerdict(d, target(), false, d.m_verdict.allModelsMatch, "DEZ-H07C");
    ++d.m_counts.progressCount;
    d.SetProgressPosition(30);
    const bool flags
        = d.m_verdict.allReceiversResponded && d.m_verdict.allDestinationsMatch && d.m_verdict.allModelsMatch;
    if (flags && d.m_verdict.noRegionError && !slotDiffers) {
        d.m_verdict.allReceiversResponded = d.m_verdict.allApplied = 1;
        showLoading(d, rx->receiverBlock.name, rx->address);
        next(d, 21);
        return;
    }
    if (d.m_verdict.noRegionError) {
        if (!d.m_verdict.allReceiversResponded || slotDiffers)
            d.m_summaryText += singleNoResponseText(g_location == 1);
        if (!d.m_verdict.allDestinationsMatch)
            d.m_summaryText += QStringLiteral("A setting of \"Receiver Model\" does not accord with the receiver.\n");
        if (!flags)
            d.m_summaryText += confirmMarksText();
    } else {
        showBusy(d);
    }
    next(d, CLoadSettings::kStepFailed);
}

void baseUnitVerdict(CLoadSettings& d)
{
    BaseUnitRecord* zq = d.m_device.m_currentBaseUnit;
    if (d.m_verdict.error) {
        d.m_verdict.error = 0;
        d.m_verdict.baseUnitResponded = 0;
    }
    baseUnitMarks(d, *zq);
    identityVerdict(d, target(), true, d.m_verdict.allBaseUnitModelsMatch, "ZQ-51");
    ++d.m_counts.progressCount;
    d.SetProgressPosition(30);
    if (d.m_verdict.allBaseUnitsRespond && d.m_verdict.allBaseUnitModelsMatch && d.m_verdict.noRegionError) {
        d.m_verdict.allBaseUnitsRespond = d.m_verdict.allApplied = 1;
        showLoading(d, zq->baseUnitBlock.name, zq->address);
        next(d, 257);
        return;
    }
    if (d.m_verdict.noRegionError) {
        if (!d.m_verdict.allBaseUnitsRespond)
            d.m_summaryText += singleNoResponseText(g_location == 1);
        d.m_summaryText += confirmMarksText();
    } else {
        showBusy(d);
    }
    next(d, 281);
}

void baseUnitCompare(CLoadSettings& d)
{
    ++d.m_counts.progressCount;
    d.SetProgressPosition(60);
    BaseUnitRecord* zq = d.m_device.m_currentBaseUnit;
    d.m_device.m_saved.baseUnitAfter = *zq;
    if (d.m_verdict.error) {
        d.m_verdict.error = 0;
        d.m_verdict.baseUnitResponded = d.m_verdict.allBaseUnitsRespond = 0;
    } else {
        d.m_device.MarkBaseUnitDifferences(*zq);
        // The slot marks and the model mark do not count.
        const std::uint16_t m = zq->compareMarks;
        if ((m & 0x00FD) != 0 || ((m >> 8) & (0x01 | 0x02 | 0x04 | 0x40)) != 0)
            d.m_verdict.allApplied = 0;
        d.m_device.RestoreBaseUnitKeepMarks();
    }
    if (d.m_verdict.allBaseUnitsRespond && d.m_verdict.allApplied) {
        d.SetStatusText(QStringLiteral("The process of loading settings is finished."));
        next(d, 280);
    } else {
        d.m_summaryText += failedSomeText();
        next(d, 281);
    }
}

void finish(CLoadSettings& d, bool loaded, bool viaTable)
{
    d.engine().Stop();
    const bool zqMode = baseUnitMode(d);
    DeviceFrame& devices = d.m_frame.Devices();
    if (!loaded && viaTable && !zqMode) {
        // The receiver's and the base unit's records from before the load.
        d.m_device.m_saved.receiver = d.m_device.m_saved.preLoad;
        d.m_device.RestoreReceiverSettingsAndModel();
        d.m_device.RestoreBaseUnitKeepMarks();
    }
    d.SetProgressPosition(100);
    if (zqMode)
        d.CloseListEditor();
    else if (loaded)
        d.RefreshAllChannelRows();
    platform::sendMessage(d.m_frame.GetPropertyListWnd(), WM_LOAD_SETTINGS_RESULT, 0, 0);
    d.HideCancel();
    if (!loaded)
        ShowMessageBox(d.m_summaryText, QStringLiteral("Load settings"), MsgIconError, MsgButtonsOk);
    sendLogMessage(d.m_frame.GetMessageLogWnd(), QStringLiteral("Dezodazizevedar"),
                   (loaded ? QStringLiteral("Single load settings(%1) was finished.")
                           : QStringLiteral("Single load settings(%1) was failed."))
                       .arg(d.m_frame.GetSingleSettingFileName()));
    if (zqMode) {
        d.m_goOnline = (!devices.IsZqDisconnected(target()) && d.m_verdict.baseUnitConnectSkipped) ? 1 : 0;
        if (!d.m_verdict.baseUnitConnectSkipped)
            devices.CloseDeviceSockets(target());
    } else {
        const bool up = !devices.IsReceiverDisconnected(target());
        d.m_goOnline
            = (up && (loaded ? d.m_at.targetConnected : (d.m_at.targetConnected || d.m_verdict.baseUnitConnectSkipped)))
            ? 1
            : 0;
        if (!d.m_verdict.baseUnitConnectSkipped && d.m_at.singleTargetAddress)
            devices.CloseDeviceSockets(d.m_at.singleTargetAddress);
        if (!d.m_at.targetConnected)
            devices.CloseDeviceSockets(target());
    }
    d.done(CLoadSettings::kIdOk);
}

std::uint32_t waitPoll(int step)
{
    switch (step) {
    case 1: case 3: case 5: case 7: case 9: case 11: case 251: case 253: case 255: return loadDelays().poll;
    }
    return loadDelays().next;
}

} // namespace

bool RunSingleBaseUnitStep(CLoadSettings& d, int step)
{
    const bool zqMode = baseUnitMode(d);
    const auto* table = zqMode ? kBaseUnitTable : kPortableTable;
    const int rows = zqMode ? int(std::size(kBaseUnitTable)) : int(std::size(kPortableTable));
    const int index = CLoadSettings::FindStepRow(table, rows, step);
    if (index < 0) {
        d.m_summaryText = QStringLiteral("An expected error has occurred.");
        finish(d, false, false);
        return true;
    }
    d.m_failureNote.clear();
    const int* row = table[index];
    switch (step) {
    case 20: portableVerdict(d); return true;
    case 91: compareSingleReceiver(d); return true;
    case 256: baseUnitVerdict(d); return true;
    case 279: baseUnitCompare(d); return true;
    case CLoadSettings::kStepLoaded:
    case 280: finish(d, true, true); return true;
    case CLoadSettings::kStepFailed:
    case 281: finish(d, false, true); return true;
    }
    if (row[2] != W) {
        if (!beforeSend(d, step, row))
            return true;
        // The status reads go to the unit whatever the channel.
        const int channel = row[2] == kLcStatus ? 0 : row[1];
        d.SendTableRequest(row[2], destinationOf(d, step), true, channel);
        arm(d, row[3], step == 39 || step == 64 ? loadDelays().powerSaveRead : loadDelays().next);
        return true;
    }
    const Reply reply = awaitReply(d, step, waitPoll(step));
    if (reply == Reply::Pending)
        return true;
    if (reply == Reply::Ok) {
        const int to = afterSuccess(d, step, row);
        arm(d, to, step == 63 || step == 88 || step == 274 ? loadDelays().settle : loadDelays().next);
        return true;
    }
    if (step == 40 || step == 65)
        d.m_device.RestoreCurrentReceiver();
    const WaitMarks* w = waitMarksOf(step);
    if (w) {
        if (w->receiverByte >= 0 && d.m_device.m_currentReceiver)
            d.m_device.m_currentReceiver->compareMarks[w->receiverByte] |= w->receiverBits;
        if (w->baseUnitBits && d.m_device.m_currentBaseUnit)
            d.m_device.m_currentBaseUnit->compareMarks |= w->baseUnitBits;
    }
    const std::uint32_t address = zqMode || step <= 3 ? d.m_at.singleTargetAddress : target();
    d.AppendFailure(zqMode ? target() : address, w ? w->label : "");
    if (step == 1 || step == 3)
        d.m_verdict.baseUnitError = 1;
    else
        d.m_verdict.error = 1;
    next(d, row[4]);
    return true;
}
