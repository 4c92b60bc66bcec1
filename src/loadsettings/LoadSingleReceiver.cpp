// The single receiver load (mode 4): one fixed receiver's settings, as a
// single-setting view wrote them into its records, go to the device. The
// receiver is connected only when it is not; a failure puts back the
// settings from before the load.
#include "loadsettings/LoadSingleReceiver.h"
#include "loadsettings/LoadAllSequence.h"

#include "config/Config.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/SocketMessages.h"
#include "loadsettings/LoadRecords.h"
#include "loadsettings/LoadRunView.h"
#include "loadsettings/LoadSequenceSupport.h"
#include "model/DataManager.h"

using namespace loadseq;

namespace {

const QString kProduct = QStringLiteral("Dezodazizevedar");

} // namespace

// The backup is taken before the index check because a failed run ends in finish(false), which
// returns to that backup even when the receiver was not found. On success connectTarget names
// FixedConnectWait as the following step, and RunStep hands that one to m_receiverChecks.
void LoadSingleReceiver::fixedTake()
{
    // The caller's BackupReceiverSettings: what the records held before the file was written into them.
    d.Device().KeepPreLoadBackup();
    const int index = receiverIndexOf(target());
    if (index < 0) {
        d.Findings().AddSummary(QStringLiteral("An expected error has occurred."));
        next(LoadRun::kStepFailed);
        return;
    }
    d.At().TakeReceiver(index);
    d.Device().SelectCurrentReceiver();
    prepareSingleReceiver();
    connectTarget(kLcConnect, loadall::FixedConnectWait);
}

// Reached after the receiver's checks. The marks and the identity verdict come first, since the
// gate below reads the flags they are judged by. Sending starts only when the response,
// destination, model and region checks have all passed.
void LoadSingleReceiver::fixedVerdict()
{
    ReceiverRecord* rx = d.Device().Receiver();
    singleReceiverMarks(*rx);
    identityVerdict(target(), false, d.Verdict().AllReceiverModelsMatch(), "DEZ-M07C");
    d.Progress().Count();
    d.Progress().SetPosition(30);
    if (d.Verdict().AllReceiversResponded() && d.Verdict().AllDestinationsMatch() && d.Verdict().AllReceiverModelsMatch()
        && d.Verdict().RegionAccepted()) {
        d.Verdict().StartSending();
        showLoading(rx->receiverBlock.name, rx->address);
        next(loadall::SendFixedTake);
        return;
    }
    // The texts add up: a receiver that did not answer gets the no-response text and then the hint
    // to look at the marks. With the region not accepted, no text is added here and showBusy is
    // called instead.
    if (d.Verdict().RegionAccepted()) {
        if (!d.Verdict().AllReceiversResponded())
            d.Findings().AddSummary(singleNoResponseText(false));
        if (!d.Verdict().AllDestinationsMatch())
            d.Findings().AddSummary(QStringLiteral("A setting of \"Receiver Model\" does not accord with the receiver.\n"));
        if (!d.Verdict().AllReceiversResponded() || !d.Verdict().AllDestinationsMatch() || !d.Verdict().AllReceiverModelsMatch())
            d.Findings().AddSummary(confirmMarksText());
    } else {
        showBusy();
    }
    next(LoadRun::kStepFailed);
}

// On failure the records are put back before the channel rows are refreshed and the property list
// is told, so both work from the restored settings.
void LoadSingleReceiver::finish(bool loaded)
{
    d.engine().Stop();
    d.Progress().SetPosition(100);
    if (!loaded) {
        // The settings from before the load, with the model and destination codes when both are known.
        d.Device().ReturnToPreLoadBackup();
        d.Device().RestoreReceiverSettingsAndModel();
    }
    d.RefreshAllChannelRows();
    platform::sendMessage(d.Frame().GetPropertyListWnd(), WM_LOAD_SETTINGS_RESULT, 0, 0);
    d.HideCancel();
    // An empty summary falls back to the general failure text, so the message box has something to
    // say.
    if (!loaded)
        d.Ask(d.Findings().Summary().isEmpty() ? failedSomeText() : d.Findings().Summary(), MsgIconError, MsgButtonsOk);
    const QString file = d.Frame().GetSingleSettingFileName();
    sendLogMessage(d.Frame().GetMessageLogWnd(), kProduct,
                   (loaded ? QStringLiteral("Single load settings(%1) was finished.")
                           : QStringLiteral("Single load settings(%1) was failed."))
                       .arg(file));
    DeviceFrame& devices = d.Frame().Devices();
    // The flag is worked out before the sockets are closed, as closing them may change what
    // IsReceiverDisconnected reports.
    d.SetGoOnline((!devices.IsReceiverDisconnected(target()) && d.At().TargetConnected()) ? 1 : 0);
    if (!d.At().TargetConnected())
        devices.CloseDeviceSockets(target());
    d.End(LoadRunView::kEndOk);
}

// The steps listed here are taken before the shared all-devices sequence sees them; that is how
// this load puts in its own start, verdict, compare and finish. Any other step goes to
// m_receiverChecks, whose answer tells whether the step was known.
bool LoadSingleReceiver::RunStep(int step)
{
    switch (step) {
    case loadall::FixedTake: fixedTake(); return true;
    case loadall::FixedVerdict: fixedVerdict(); return true;
    case loadall::SendFixedDone: compareSingleReceiver(); return true;
    case LoadRun::kStepLoaded: finish(true); return true;
    case LoadRun::kStepFailed: finish(false); return true;
    }
    return m_receiverChecks.ReceiverCheckOrSendStep(step);
}
