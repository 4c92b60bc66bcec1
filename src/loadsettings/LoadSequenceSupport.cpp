#include "loadsettings/LoadSequenceSupport.h"

#include "controls/XListHelpers.h"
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
