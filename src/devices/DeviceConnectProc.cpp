/*
 * Runs the check sequence for one address inside a dialog. Begin starts it, the text hook shows
 * its messages on the label, and the end callback finishes the dialog, accepted for kIdOk and
 * rejected for any other code.
 */
#include "devices/DeviceConnectProc.h"

#include "devices/ProcedureFlags.h"

#include <QLabel>

CDeviceConnectProc::CDeviceConnectProc(DeviceFrame& frame, std::uint32_t address, QWidget* parent)
    : DeviceProcessDialog(QStringLiteral("Connect to a device"), parent),
      m_sequence(frame, CheckVariant::Reconnect(),
                 [this](int code) {
                     Finish(code == DeviceCheckMachine::kIdOk ? QDialog::Accepted : QDialog::Rejected);
                 }),
      m_address(address)
{
    // The hook reads m_text when it is called, so no text may arrive before the label is made
    // below.
    m_sequence.SetTextHook([this](const QString& t) { m_text->setText(t); });
    setObjectName(QString::number(kTemplateId));
    m_text = makeText(kTextId, QRect(22, 18, 240, 36));
}

QString CDeviceConnectProc::text() const
{
    return m_text->text();
}

void CDeviceConnectProc::Begin()
{
    m_sequence.StartOne(m_address);
}

int RunDeviceConnectProc(DeviceFrame& frame, std::uint32_t address, QWidget* parent)
{
    CDeviceConnectProc dialog(frame, address, parent);
    // The flags go up before Run and come down after it.
    g_reconnectPausesRecording = 1;
    g_reconnectRunning = 1;
    g_deviceProcessRunning = 1;
    const int result = dialog.Run();
    g_deviceProcessRunning = 0;
    g_reconnectRunning = 0;
    g_reconnectPausesRecording = 0;
    return result;
}
