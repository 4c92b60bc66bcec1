#include "devices/DeviceConnectProc.h"

#include "devices/ProcedureFlags.h"
#include "platform/ModalSeam.h"

#include <QLabel>

CDeviceConnectProc::CDeviceConnectProc(DeviceFrame& frame, std::uint32_t address, QWidget* parent)
    : DeviceProcessDialog(QStringLiteral("Connect to a device"), parent),
      m_sequence(frame, DeviceCheckSequence::Mode::Reconnect, address, nullptr,
                 {[this](const QString& t) { m_text->setText(t); },
                  [this](int code) {
                      Finish(code == DeviceCheckSequence::kIdOk ? QDialog::Accepted : QDialog::Rejected);
                  }})
{
    setObjectName(QString::number(kTemplateId));
    m_text = makeText(kTextId, QRect(22, 18, 240, 36));
}

QString CDeviceConnectProc::text() const
{
    return m_text->text();
}

void CDeviceConnectProc::Begin()
{
    m_sequence.Start();
}

int RunDeviceConnectProc(DeviceFrame& frame, std::uint32_t address, QWidget* parent)
{
    CDeviceConnectProc dialog(frame, address, parent);
    g_reconnectPausesRecording = 1;
    g_reconnectRunning = 1;
    g_deviceProcessRunning = 1;
    const int result = platform::ModalSeam::exec(dialog);
    g_deviceProcessRunning = 0;
    g_reconnectRunning = 0;
    g_reconnectPausesRecording = 0;
    return result;
}
