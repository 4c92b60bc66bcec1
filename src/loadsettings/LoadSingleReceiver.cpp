// The single receiver load (mode 4): one fixed receiver's settings, as a
// single-setting view wrote them into its records, go to the device. The
// receiver is connected only when it is not; a failure puts back the
// settings from before the load.
#include "loadsettings/LoadAllSequence.h"

#include "config/Config.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/LinkState.h"
#include "link/SocketMessages.h"
#include "loadsettings/LoadRecords.h"
#include "loadsettings/LoadSequenceSupport.h"
#include "model/DataManager.h"

#include <cstring>

using namespace loadseq;

namespace {

const QString kProduct = QStringLiteral("Dezodazizevedar");

std::uint32_t target() { return std::uint32_t(g_loadTargetAddress); }

void step6(CLoadSettings& d)
{
    // The caller's BackupReceiverSettings: what the records held before the file was written into them.
    d.m_preLoadBackup = d.m_backup;
    const int index = receiverIndexOf(target());
    if (index < 0) {
        d.m_summaryText += QStringLiteral("An expected error has occurred.");
        next(d, CLoadSettings::kStepFailed);
        return;
    }
    d.m_currentIndex = index;
    d.SelectCurrentReceiver();
    ReceiverRecord* rx = d.m_currentReceiver;
    d.m_currentModelCode = rx->modelCode;
    d.m_savedModelCode = rx->modelCode;
    d.m_savedDestinationCode = rx->destinationCode;
    std::memset(rx->compareMarks, 0, rxmark::kUsedBytes);
    if (d.m_frame.Devices().IsReceiverDisconnected(target())) {
        d.m_targetConnected = 0;
        sendToReceiver(d, kLcConnect, 0, 7);
    } else {
        d.m_targetConnected = 1;
        next(d, 8);
    }
}

void step20(CLoadSettings& d)
{
    if (d.m_error) {
        d.m_error = 0;
        d.m_deviceResponded = 0;
    }
    ReceiverRecord* rx = d.m_currentReceiver;
    if (!d.m_deviceResponded) {
        d.m_allReceiversResponded = 0;
        rx->compareMarks[rxmark::kNoResponse] = 1;
    }
    if (!d.m_destinationMatches) {
        d.m_allDestinationsMatch = 0;
        rx->compareMarks[rxmark::kUnit1] |= rxmark::Destination;
    }
    if (!d.m_modelMatches) {
        d.m_allModelsMatch = 0;
        rx->compareMarks[rxmark::kUnit1] |= rxmark::ModelCode;
    }
    const LinkState* s = d.m_frame.FindLoadSocket(target(), false).state;
    if (s && !s->regionOk) {
        d.m_summaryText +=
            QStringLiteral("Dezodazizevedar detected region error.\nPlease select the correct region from \"Region setting\".");
        d.m_noRegionError = 0;
    }
    if (!d.m_allModelsMatch) {
        d.m_summaryText += QStringLiteral("A setting of \"Receiver Type\" does not accord with the receiver.\n");
    } else if (s && !s->versionOk) {
        d.m_summaryText += QStringLiteral("Dezodazizevedar detected version unmatch with DEZ-M07C.\nPlease update the "
                                          "firmware of DEZ-M07C to Ver.%1 or later.")
                               .arg(QString::fromLatin1(g_minFirmwareVersion, int(qstrnlen(g_minFirmwareVersion, 4))));
        d.m_noRegionError = 0;
    }
    ++d.m_progressCount;
    d.SetProgressPosition(30);
    if (d.m_allReceiversResponded && d.m_allDestinationsMatch && d.m_allModelsMatch && d.m_noRegionError) {
        d.m_allApplied = 1;
        showLoading(d, rx->receiverBlock.name, rx->address);
        next(d, 21);
        return;
    }
    if (d.m_noRegionError) {
        if (!d.m_allReceiversResponded)
            d.m_summaryText += QStringLiteral(
                "A receiver does not response to Dezodazizevedar.\nThere is problem of ip address settings or a receiver "
                "is powered off.\nPlease change an ip address for it or edit an ip address for it.\nIt is possible to "
                "edit an ip address on \"Device information\" dialog.\n");
        if (!d.m_allDestinationsMatch)
            d.m_summaryText += QStringLiteral("A setting of \"Receiver Model\" does not accord with the receiver.\n");
        if (!d.m_allReceiversResponded || !d.m_allDestinationsMatch || !d.m_allModelsMatch)
            d.m_summaryText += QStringLiteral("Please confirm settings which are indicated by yellow on property list.\n");
    } else {
        d.m_frame.SetBusy();
        platform::sendMessage(d.m_frame.Devices().GetDeviceListWnd(), WM_DEVICE_BUSY, 0, 0);
    }
    next(d, CLoadSettings::kStepFailed);
}


void finish(CLoadSettings& d, bool loaded)
{
    d.engine().Stop();
    d.SetProgressPosition(100);
    if (!loaded) {
        // The settings from before the load, with the model and destination codes when both are known.
        d.m_backup = d.m_preLoadBackup;
        d.RestoreReceiverSettingsAndModel();
    }
    d.RefreshAllChannelRows();
    platform::sendMessage(d.m_frame.GetPropertyListWnd(), WM_LOAD_SETTINGS_RESULT, 0, 0);
    d.HideCancel();
    if (!loaded)
        ShowMessageBox(d.m_summaryText.isEmpty() ? failedSomeText() : d.m_summaryText, QStringLiteral("Load settings"),
                       MsgIconError, MsgButtonsOk);
    const QString file = d.m_frame.GetSingleSettingFileName();
    sendLogMessage(d.m_frame.GetMessageLogWnd(), kProduct,
                   (loaded ? QStringLiteral("Single load settings(%1) was finished.")
                           : QStringLiteral("Single load settings(%1) was failed."))
                       .arg(file));
    DeviceFrame& devices = d.m_frame.Devices();
    d.m_goOnline = (!devices.IsReceiverDisconnected(target()) && d.m_targetConnected) ? 1 : 0;
    if (!d.m_targetConnected)
        devices.CloseDeviceSockets(target());
    d.done(CLoadSettings::kIdOk);
}

} // namespace

bool RunSingleReceiverStep(CLoadSettings& d, int step)
{
    switch (step) {
    case 6: step6(d); return true;
    case 20: step20(d); return true;
    case 91: compareSingleReceiver(d); return true;
    case CLoadSettings::kStepLoaded: finish(d, true); return true;
    case CLoadSettings::kStepFailed: finish(d, false); return true;
    }
    return RunReceiverCheckOrSendStep(d, step);
}
