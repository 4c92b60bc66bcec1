/*
 * Supplies the steps and texts shared by the load sequences, which derive from LoadSequenceSupport
 * and work on one LoadRun, reached through `d`. A send step queues a request and arms its wait
 * step; the wait step polls and either re-arms itself or lets the caller choose the next step.
 * Identity replies are checked against codes stored before the first request, so
 * prepareSingleReceiver or its equivalent has to run before compareStoredModel and
 * compareStoredDestination. Findings collect the sentences for the user, while the verdict
 * collects the flags that decide between the loaded and the failed step.
 */
#include "loadsettings/LoadSequenceSupport.h"

#include "config/Config.h"
#include "controls/XListHelpers.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/LinkState.h"
#include "loadsettings/LoadRecords.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"

#include <cstring>

using namespace loadseq;

namespace loadseq {

// The text is a function-local static, built on the first call, so the returned reference stays
// valid for the rest of the program. The other fixed sentences work the same way.
const QString& regionErrorText()
{
    static const QString text = QStringLiteral(
        "Dezodazizevedar detected region error.\nPlease select the correct region from \"Region setting\".");
    return text;
}

const QString& typeMismatchText()
{
    static const QString text =
        QStringLiteral("A setting of \"Receiver Type\" does not accord with the receiver.\n");
    return text;
}

const QString& notAppliedText()
{
    static const QString text = QStringLiteral("Some settings are not applied to devices.\nSettings which are not "
                                               "applied are indicated by yellow on Property List.\n");
    return text;
}

const QString& confirmMarksText()
{
    static const QString text =
        QStringLiteral("Please confirm settings which are indicated by yellow on property list.\n");
    return text;
}

QString versionUnmatchText(const char* model)
{
    // The length is capped at four characters, so the version field needs no terminating zero. A
    // field holding "1.20" with no zero after it gives exactly "1.20".
    const QString minimum = QString::fromLatin1(g_minFirmwareVersion, int(qstrnlen(g_minFirmwareVersion, 4)));
    return QStringLiteral("Dezodazizevedar detected version unmatch with %1.\nPlease update the firmware of %1 to Ver.%2 "
                          "or later.")
        .arg(QLatin1String(model), minimum);
}

QString singleNoResponseText(bool baseUnits)
{
    if (baseUnits)
        return QStringLiteral(
            "A receiver or a base unit does not response to Dezodazizevedar.\nThere is problem of ip address settings or "
            "a receiver, base unit is powered off.\nPlease change an ip address for it or edit an ip address for "
            "it.\nIt is possible to edit an ip address on \"Device information\" dialog.\n");
    return QStringLiteral(
        "A receiver does not response to Dezodazizevedar.\nThere is problem of ip address settings or a receiver is "
        "powered off.\nPlease change an ip address for it or edit an ip address for it.\nIt is possible to edit an ip "
        "address on \"Device information\" dialog.\n");
}

std::uint32_t target() { return std::uint32_t(g_loadTargetAddress); }

int receiverIndexOf(std::uint32_t address)
{
    // The first match wins. Callers have to test for -1 before they use the result as an index.
    for (int i = 0; i < g_receiverCount; ++i)
        if (g_receiverIps[i] == address)
            return i;
    return -1;
}


const QString& failedSomeText()
{
    static const QString text = QStringLiteral(
        "Dezodazizevedar failed to load some settings to a device.\nThey are  indicated by yellow on Property List.\n");
    return text;
}

} // namespace loadseq

void LoadSequenceSupport::sendToReceiver(int commandIndex, int channel, int waitStep, bool keep)
{
    // The request goes out before the wait step is armed, so the first poll already has a request
    // to look for. `keep` and `channel` change places here compared with this method's own
    // parameter order.
    d.SendTableRequest(commandIndex, kDestReceiver, keep, channel);
    next(waitStep);
}

Reply LoadSequenceSupport::awaitReply(int step, std::uint32_t pollMs)
{
    // Only a pending reply arms a step, and it arms the same one again. On Pending the caller must
    // return without arming anything; on any other reply the caller has to arm the next step
    // itself, or the run stands still.
    const Reply reply = d.engine().Poll();
    if (reply == Reply::Pending)
        arm(step, pollMs);
    return reply;
}

QString LoadSequenceSupport::deviceName(const char* name16, std::uint32_t address)
{
    QString name = AnsiFieldToString(16, name16);
    if (name.isEmpty())
        name = QStringLiteral("<") + d.DottedAddress(address) + QStringLiteral(">");
    // Ampersands are doubled because the status line treats its text as a control label and
    // removes one of each pair. A device named "A&B" travels as "A&&B" and is shown as "A&B".
    return DoubleAmpersands(name);
}

void LoadSequenceSupport::showLoading(const char* name16, std::uint32_t address)
{
    d.SetStatusText(QStringLiteral("Now loading settings of \"") + deviceName(name16, address)
                    + QStringLiteral("\"..."));
}

void LoadSequenceSupport::singleReceiverMarks(ReceiverRecord& rx, bool destination)
{
    LoadVerdict& v = d.Verdict();
    // The receiver is closed first, because the questions below ask for its finished verdict.
    // Destination and model marks share one byte and are added with |=, so both can stand at once;
    // the no-response mark has a byte of its own.
    v.CloseReceiver(destination);
    if (!v.ReceiverResponded())
        rx.compareMarks[rxmark::kNoResponse] = 1;
    if (destination && !v.ReceiverDestinationMatches())
        rx.compareMarks[rxmark::kUnit1] |= rxmark::Destination;
    if (!v.ReceiverModelMatches())
        rx.compareMarks[rxmark::kUnit1] |= rxmark::ModelCode;
}

void LoadSequenceSupport::baseUnitMarks(BaseUnitRecord& zq)
{
    LoadVerdict& v = d.Verdict();
    v.CloseBaseUnit();
    if (!v.BaseUnitResponded())
        zq.compareMarks |= zqmark::NoResponse;
    if (!v.BaseUnitModelMatches())
        zq.compareMarks |= zqmark::ModelCode;
}

void LoadSequenceSupport::identityVerdict(std::uint32_t address, bool baseUnit, bool modelsMatch, const char* model)
{
    const LinkState* sock = d.Frame().FindLoadSocket(address, baseUnit).state;
    // A device without a socket state gets no region or version sentence, since nothing is known
    // of either.
    if (sock && !sock->regionOk) {
        d.Findings().AddSummary(regionErrorText());
        d.Verdict().RegionRefused();
    }
    // A wrong model hides the version sentence, but not the region sentence above. Only region and
    // version problems refuse the region, so a caller must test the model match separately from
    // RegionAccepted().
    if (!modelsMatch) {
        d.Findings().AddSummary(typeMismatchText());
    } else if (sock && !sock->versionOk) {
        d.Findings().AddSummary(versionUnmatchText(model));
        d.Verdict().RegionRefused();
    }
}

void LoadSequenceSupport::compareStoredModel()
{
    ReceiverRecord* rx = d.Device().Receiver();
    // The reply has written the device's code into the record. With 3 stored and 5 read back, the
    // difference goes to the verdict and the record returns to 3, so the user's setting survives
    // the check.
    if (rx->modelCode != d.At().StoredModel()) {
        d.Verdict().ReceiverModelDiffers();
        rx->modelCode = std::uint8_t(d.At().StoredModel());
    }
}

void LoadSequenceSupport::compareStoredDestination()
{
    ReceiverRecord* rx = d.Device().Receiver();
    if (rx->destinationCode != d.At().StoredDestination()) {
        rx->compareMarks[rxmark::kUnit1] |= rxmark::Destination;
        rx->destinationCode = std::uint8_t(d.At().StoredDestination());
        d.Verdict().ReceiverDestinationDiffers();
    }
}

void LoadSequenceSupport::prepareSingleReceiver()
{
    ReceiverRecord* rx = d.Device().Receiver();
    // The codes must be kept before any identity request, because the replies overwrite them in
    // the record and the later comparison needs the originals.
    d.At().NoteModel(rx->modelCode);
    d.At().KeepStoredCodes(*rx);
    std::memset(rx->compareMarks, 0, rxmark::kUsedBytes);
}

void LoadSequenceSupport::connectTarget(int commandIndex, int waitStep)
{
    // The connection state is noted in both branches, so the end of a load can tell a connection
    // that was there before from one the load opened. Step 8 is the model request in the portable
    // receiver table, which a connected target may enter directly.
    if (d.Frame().Devices().IsReceiverDisconnected(target())) {
        d.At().NoteTargetConnected(false);
        sendToReceiver(commandIndex, 0, waitStep);
    } else {
        d.At().NoteTargetConnected(true);
        next(8);
    }
}

void LoadSequenceSupport::showBusy()
{
    d.Frame().SetBusy();
    platform::sendMessage(d.Frame().Devices().GetDeviceListWnd(), WM_DEVICE_BUSY, 0, 0);
}

BaseUnitRecord* LoadSequenceSupport::holdingBaseUnit(std::uint32_t address)
{
    // Base units are tried in the order of g_baseUnitIps and the first with a matching slot is
    // returned. An address without a record is passed over.
    for (int j = 0; j < g_baseUnitCount; ++j)
        if (BaseUnitRecord* zq = d.Data().Devices().FindBaseUnit(g_baseUnitIps[j]))
            for (int s = 0; s < 3; ++s)
                if (zq->slotAddresses[s] == address)
                    return zq;
    return nullptr;
}

int LoadSequenceSupport::loadMode()
{
    return d.Frame().GetLoadMode();
}

bool LoadSequenceSupport::singleTransmitter()
{
    const int mode = loadMode();
    return mode == LOAD_SINGLE_TRANSMITTER || mode == LOAD_SINGLE_TRANSMITTER_VIA_BASE;
}

bool LoadSequenceSupport::isSelection()
{
    const int mode = loadMode();
    return mode == LOAD_SELECTED || mode == LOAD_SELECTED_SPARE;
}

LoadCheckTable& LoadSequenceSupport::checks()
{
    return d.Frame().GetLoadCheckTable();
}

void LoadSequenceSupport::compareSingleReceiver()
{
    d.Progress().Count();
    d.Progress().SetPosition(60);
    d.Device().SelectCurrentReceiver();
    ReceiverRecord* rx = d.Device().Receiver();
    // The picture of the read-back has to be taken before RestoreCurrentReceiver puts the sent
    // settings back over it.
    d.Device().PictureReceiverAfter(*rx);
    // After a failed step there is no complete read-back to compare, so the receiver is counted as
    // lost and only the marks set by the failed step itself tell what went wrong.
    if (d.Verdict().TakeStepFailure()) {
        d.Verdict().ReceiverLost();
    } else {
        d.Device().MarkReceiverDifferences(*rx);
        if (HasSettingMarks(*rx))
            d.Verdict().SettingNotApplied();
        d.Device().RestoreCurrentReceiver();
    }
    if (d.Verdict().AllReceiversResponded() && d.Verdict().AllApplied()) {
        d.SetStatusText(QStringLiteral("The process of loading settings is finished."));
        next(LoadRun::kStepLoaded);
    } else {
        d.Findings().AddSummary(failedSomeText());
        next(LoadRun::kStepFailed);
    }
}
