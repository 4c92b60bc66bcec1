#pragma once
// The reconnect dialog: connects and checks one registered device again
// (DeviceCheckMachine, reconnect variant) and closes itself at the end.
#include "devices/DeviceCheckMachine.h"
#include "devices/DeviceProcessDialog.h"

class DeviceFrame;
class QLabel;

class CDeviceConnectProc : public DeviceProcessDialog {
public:
    static constexpr int kTemplateId = 227;
    static constexpr int kTextId = 1791;

    // `address` in network order: a receiver, a remote unit, a base unit or one of its slot receivers.
    CDeviceConnectProc(DeviceFrame& frame, std::uint32_t address, QWidget* parent = nullptr);

    QString text() const;
    DeviceCheckMachine& sequence() { return m_sequence; }
    std::uint32_t target() const { return m_address; }

protected:
    void Begin() override;

private:
    DeviceCheckMachine m_sequence;
    std::uint32_t m_address;
    QLabel* m_text;
};

// The device list's reconnect: the recording pause and the running flags
// around the modal dialog (the sequence ends the pause itself).
int RunDeviceConnectProc(DeviceFrame& frame, std::uint32_t address, QWidget* parent = nullptr);
