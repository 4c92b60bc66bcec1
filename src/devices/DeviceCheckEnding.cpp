/*
 * Turns the outcome of a device check into messages, log lines and dialogs, and tells the other
 * windows about it. AddCheckVerdict and EvaluateReconnect judge the state of the receiver sockets
 * together with the process report, while FinishReconnect restarts monitoring and shows what the
 * user has to know about mismatches, changed base units and address conflicts. The report flags
 * they read are written while DeviceCheckChain runs, so these methods belong after the checks.
 */
#include "devices/DeviceCheckEnding.h"

#include "config/Config.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/SequenceDialog.h"
#include "devices/CollectCustomCheckDlg.h"
#include "devices/DeviceCheckQueue.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "devices/DeviceTreeTexts.h"
#include "devices/ProcedureFlags.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "platform/ModalSeam.h"

#include <arpa/inet.h>

#include <vector>

const QString DeviceCheckEnding::kEnabledText = QStringLiteral("Communication was enabled.");

namespace {

const QString kReconnectCaption = QStringLiteral("Connect to a device");

QString regionText()
{
    return QStringLiteral("Dezodazizevedar detected region error.\nPlease select the correct region from \"Region "
                          "setting\".");
}

QString versionText()
{
    // Reads at most 4 characters, so the version field may fill its width without a terminating
    // zero.
    const QString version = QString::fromLatin1(g_minFirmwareVersion, int(qstrnlen(g_minFirmwareVersion, 4)));
    return QStringLiteral("Dezodazizevedar detected version unmatch with DEZ-M07C.\nPlease update the firmware of "
                          "DEZ-M07C to Ver.%1 or later.")
        .arg(version);
}

QString notAvailableText()
{
    return QStringLiteral("Dezodazizevedar detected non-available receiver.\nPlease confirm the custom setting.");
}

} // namespace

// Returns the first text that applies, in the order region, firmware, availability; an empty
// string means that nothing was found. Without a socket only availability is tested, and that flag
// speaks for the whole run, not for this receiver alone.
QString DeviceCheckEnding::AddCheckVerdict(std::uint32_t receiver) const
{
    const CMMSocket* socket = m_frame.GetSocketManager()->FindReceiverSocket(receiver);
    if (socket && !socket->state.destinationKnown)
        return regionText();
    if (socket && !socket->state.versionOk)
        return versionText();
    if (!m_frame.GetDeviceProcessReport().m_receiversAvailable)
        return notAvailableText();
    return {};
}

// Looks at the registered receivers that have a socket, not just the one being reconnected, and
// stops at the first problem. On false the user has seen the message and the program has been told
// to go offline.
bool DeviceCheckEnding::EvaluateReconnect(const DeviceCheckQueue& queue, bool failed) const
{
    CDataManager& data = *m_frame.GetDataManager();
    if (queue.IsBaseUnit())
        if (const BaseUnitRecord* unit = data.Devices().FindBaseUnit(queue.Target()); unit && unit->slotsChanged)
            platform::sendMessage(m_frame.GetStatusViewerWnd(), WM_REBUILD_ALL_TUNERS);
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    QString text;
    bool firstPassed = false;
    for (int i = 0; i < g_receiverCount && text.isEmpty(); ++i) {
        const CMMSocket* socket = sockets.FindReceiverSocket(g_receiverIps[i]);
        if (!socket)
            continue;
        if (!socket->state.destinationKnown)
            text = regionText();
        else if (!socket->state.versionOk)
            text = versionText();
        else if (!firstPassed) {
            // The availability flag belongs to the whole run, so one test is enough, made at the
            // first receiver that passes the other two. If the flag is 0 there, its text wins over
            // a region or version error of a later receiver.
            firstPassed = true;
            if (!m_frame.GetDeviceProcessReport().m_receiversAvailable)
                text = notAvailableText();
        }
    }
    if (!text.isEmpty()) {
        SequenceDialog::MessageAside(text, kReconnectCaption, MsgIconError, MsgButtonsOk);
        // Offline at once; the gave-up state lasts until the program is offline,
        // which the frame's refresh makes so.
        g_deviceProcedureGaveUp = 1;
        m_frame.TakeOffline();
        platform::sendMessage(m_frame.GetDeviceListWnd(), WM_DEVICE_BUSY);
        platform::sendMessage(m_frame.GetStatusViewerWnd(), WM_RESTART_MONITORING);
        return false;
    }
    const std::uint32_t current = queue.Address();
    const CMMSocket* socket = sockets.FindReceiverSocket(current);
    // A custom mismatch does not count as a failure in the check chain, so `failed` alone would
    // let such a receiver be logged as enabled.
    if (!failed && socket && socket->state.customSettingOk)
        if (const ReceiverRecord* receiver = data.Devices().FindReceiver(current))
            LogEnabled(receiver->receiverBlock.name, current);
    return true;
}

void DeviceCheckEnding::LogEnabled(const char* name16, std::uint32_t address) const
{
    sendLogMessage(m_frame.GetMessageLogWnd(), DeviceTreeTexts::DeviceLabel(name16, address), kEnabledText);
}

void DeviceCheckEnding::FinishReconnect(std::uint32_t address, bool failed) const
{
    CDataManager& data = *m_frame.GetDataManager();
    const platform::Handle recorder = m_frame.GetRecorderFormWnd();
    // Comes before every return below, so monitoring restarts and the pause flag is cleared for
    // base units and remote units, and after a mismatch too.
    platform::sendMessage(recorder, WM_RECORDER_DEVICES_CONNECTED);
    platform::sendMessage(recorder, WM_RESTART_MONITORING);
    g_reconnectPausesRecording = 0;
    if (data.Devices().FindRemoteUnit(address) || data.Devices().IsBaseUnitRegistered(address))
        return;
    CMMSocket* socket = m_frame.GetSocketManager()->FindReceiverSocket(address);
    if (m_frame.GetDeviceProcessReport().m_customMismatchFound) {
        // The receiver is shut out before the dialog opens, not once the user has closed it.
        if (socket) {
            platform::sendMessage(socket->handle(), linkmsg::WM_POLL_RECEIVER, 0);
            platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_STOP);
            socket->ShutOutForCustomMismatch();
        }
        const ReceiverRecord* receiver = data.Devices().FindReceiver(address);
        std::vector<CCollectCustomCheckDlg::MismatchRow> rows;
        // The address is in network byte order, so after ntohl the lowest byte is the last number
        // of the dotted form: an address ending in .7 gives 7. With no record the name stays
        // empty.
        rows.push_back({std::uint8_t(ntohl(address) & 0xFF), DeviceTreeTexts::DottedAddress(address),
                        receiver ? platform::ansiFieldToString(receiver->receiverBlock.name) : QString()});
        SequenceDialog::RunAside([&] {
            CCollectCustomCheckDlg dialog(data, CCollectCustomCheckDlg::kModeCustomMismatch, nullptr, std::move(rows));
            platform::ModalSeam::exec(dialog);
        });
        platform::sendMessage(m_frame.GetDeviceListWnd(), linkmsg::WM_RECEIVER_CONNECTION, 1, address);
        // After a mismatch no listener is told of an activated channel, and the base unit and
        // conflict dialogs are not shown.
        return;
    }
    if (!failed && socket)
        for (platform::Handle listener : socket->listeners())
            platform::sendMessage(listener, WM_CHANNEL_ACTIVATED);
    if (data.Devices().IsAnyBaseUnitChanged()) {
        SequenceDialog::RunAside([&] {
            CCollectCustomCheckDlg dialog(data, CCollectCustomCheckDlg::kModeBaseUnits);
            platform::ModalSeam::exec(dialog);
        });
    }
    std::vector<std::uint32_t> conflicts;
    conflicts = data.Queues().ConflictAddresses();
    if (!conflicts.empty()) {
        SequenceDialog::RunAside([&] {
            CCollectCustomCheckDlg dialog(data, CCollectCustomCheckDlg::kModeConflicts);
            platform::ModalSeam::exec(dialog);
        });
        // Cleared only once the dialog has closed, since it is given `data` and not the local
        // copy. Left in place, the same conflicts would bring the dialog up again at the next
        // reconnect.
        data.Queues().ClearConflictAddresses();
    }
}
