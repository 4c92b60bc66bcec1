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
    d.SendTableRequest(commandIndex, kDestReceiver, keep, channel);
    next(waitStep);
}

Reply LoadSequenceSupport::awaitReply(int step, std::uint32_t pollMs)
{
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
    return DoubleAmpersands(name);
}

void LoadSequenceSupport::showLoading(const char* name16, std::uint32_t address)
{
    d.SetStatusText(QStringLiteral("Now loading settings of \"") + deviceName(name16, address)
                    + QStringLiteral("\"..."));
}

void LoadSequenceSupport::singleReceiverMarks(ReceiverRecord& rx, bool destination)
{
    if (d.m_verdict.error) {
        d.m_verdict.error = 0;
        d.m_verdict.deviceResponded = 0;
    }
    if (!d.m_verdict.deviceResponded) {
        d.m_verdict.allReceiversResponded = 0;
        rx.compareMarks[rxmark::kNoResponse] = 1;
    }
    if (destination && !d.m_verdict.destinationMatches) {
        d.m_verdict.allDestinationsMatch = 0;
        rx.compareMarks[rxmark::kUnit1] |= rxmark::Destination;
    }
    if (!d.m_verdict.modelMatches) {
        d.m_verdict.allModelsMatch = 0;
        rx.compareMarks[rxmark::kUnit1] |= rxmark::ModelCode;
    }
}

void LoadSequenceSupport::baseUnitMarks(BaseUnitRecord& zq)
{
    if (!d.m_verdict.baseUnitResponded) {
        d.m_verdict.allBaseUnitsRespond = 0;
        zq.compareMarks |= zqmark::NoResponse;
    }
    if (!d.m_verdict.baseUnitModelMatches) {
        d.m_verdict.allBaseUnitModelsMatch = 0;
        zq.compareMarks |= zqmark::ModelCode;
    }
}

void LoadSequenceSupport::identityVerdict(std::uint32_t address, bool baseUnit, bool modelsMatch, const char* model)
{
    const LinkState* sock = d.Frame().FindLoadSocket(address, baseUnit).state;
    if (sock && !sock->regionOk) {
        d.Findings().AddSummary(regionErrorText());
        d.m_verdict.noRegionError = 0;
    }
    if (!modelsMatch) {
        d.Findings().AddSummary(typeMismatchText());
    } else if (sock && !sock->versionOk) {
        d.Findings().AddSummary(versionUnmatchText(model));
        d.m_verdict.noRegionError = 0;
    }
}

void LoadSequenceSupport::prepareSingleReceiver()
{
    ReceiverRecord* rx = d.Device().Receiver();
    d.m_at.currentModelCode = rx->modelCode;
    d.m_at.savedModelCode = rx->modelCode;
    d.m_at.savedDestinationCode = rx->destinationCode;
    std::memset(rx->compareMarks, 0, rxmark::kUsedBytes);
}

void LoadSequenceSupport::connectTarget(int commandIndex, int waitStep)
{
    if (d.Frame().Devices().IsReceiverDisconnected(target())) {
        d.m_at.targetConnected = 0;
        sendToReceiver(commandIndex, 0, waitStep);
    } else {
        d.m_at.targetConnected = 1;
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
    d.Device().PictureReceiverAfter(*rx);
    if (d.m_verdict.error) {
        d.m_verdict.error = 0;
        d.m_verdict.deviceResponded = d.m_verdict.allReceiversResponded = 0;
    } else {
        d.Device().MarkReceiverDifferences(*rx);
        if (HasSettingMarks(*rx))
            d.m_verdict.allApplied = 0;
        d.Device().RestoreCurrentReceiver();
    }
    if (d.m_verdict.allReceiversResponded && d.m_verdict.allApplied) {
        d.SetStatusText(QStringLiteral("The process of loading settings is finished."));
        next(LoadRun::kStepLoaded);
    } else {
        d.Findings().AddSummary(failedSomeText());
        next(LoadRun::kStepFailed);
    }
}
