#include "loadsettings/LoadSequenceSupport.h"

#include "controls/XListHelpers.h"
#include "loadsettings/LoadRecords.h"
#include "model/AddressTables.h"
#include "model/FirmwareGates.h"

namespace loadseq {

void sendToReceiver(CLoadSettings& d, int commandIndex, int channel, int waitStep, bool keep)
{
    d.SendTableRequest(commandIndex, kDestReceiver, keep, channel);
    next(d, waitStep);
}

int awaitReply(CLoadSettings& d, int step, std::uint32_t pollMs)
{
    switch (d.engine().Poll()) {
    case DeviceStepEngine::Reply::Pending: arm(d, step, pollMs); return 0;
    case DeviceStepEngine::Reply::Ok: return 2;
    case DeviceStepEngine::Reply::Failed: break;
    }
    return 1;
}

QString deviceName(const CLoadSettings& d, const char* name16, std::uint32_t address)
{
    QString name = AnsiFieldToString(16, name16);
    if (name.isEmpty())
        name = QStringLiteral("<") + d.DottedAddress(address) + QStringLiteral(">");
    return DoubleAmpersands(name);
}

void showLoading(CLoadSettings& d, const char* name16, std::uint32_t address)
{
    d.SetStatusText(QStringLiteral("Now loading settings of \"") + deviceName(d, name16, address)
                    + QStringLiteral("\"..."));
}

int loadMode(const CLoadSettings& d) { return d.m_frame.GetLoadMode(); }

bool isSelection(const CLoadSettings& d)
{
    const int mode = loadMode(d);
    return mode == LOAD_SELECTED || mode == LOAD_SELECTED_SPARE;
}

LoadCheckTable& checks(CLoadSettings& d) { return d.m_frame.GetLoadCheckTable(); }

int receiverIndexOf(std::uint32_t address)
{
    for (int i = 0; i < g_receiverCount; ++i)
        if (g_receiverIps[i] == address)
            return i;
    return -1;
}

} // namespace loadseq

namespace loadseq {

const QString& failedSomeText()
{
    static const QString text = QStringLiteral(
        "Dezodazizevedar failed to load some settings to a device.\nThey are  indicated by yellow on Property List.\n");
    return text;
}

void compareSingleReceiver(CLoadSettings& d)
{
    ++d.m_progressCount;
    d.SetProgressPosition(60);
    d.SelectCurrentReceiver();
    ReceiverRecord* rx = d.m_currentReceiver;
    TakeReceiverSnapshot(d.m_snapshotAfter, *rx, d.m_ch1, d.m_ch2);
    if (d.m_error) {
        d.m_error = 0;
        d.m_deviceResponded = d.m_allReceiversResponded = 0;
    } else {
        d.MarkReceiverDifferences(*rx);
        if (HasSettingMarks(*rx))
            d.m_allApplied = 0;
        d.RestoreCurrentReceiver();
    }
    if (d.m_allReceiversResponded && d.m_allApplied) {
        d.SetStatusText(QStringLiteral("The process of loading settings is finished."));
        next(d, CLoadSettings::kStepLoaded);
    } else {
        d.m_summaryText += failedSomeText();
        next(d, CLoadSettings::kStepFailed);
    }
}

} // namespace loadseq
