#pragma once
// The add-check dialog: connects and checks the device just added online
// (DeviceCheckMachine, add-check variant) and waits at the end for the operator's COMPLETE.
#include "devices/DeviceCheckMachine.h"
#include "devices/DeviceProcessDialog.h"

#include <optional>

class DeviceFrame;
class QLabel;
class QPushButton;

class CDeviceAddProc : public DeviceProcessDialog {
public:
    static constexpr int kTemplateId = 107;
    static constexpr int kTextId = 30020;

    // `address` in network order; `workingCopy` the base unit's entered slots.
    CDeviceAddProc(DeviceFrame& frame, std::uint32_t address, const BaseUnitRecord* workingCopy,
                   QWidget* parent = nullptr);

    QString text() const;
    QPushButton* completeButton() const { return m_complete; }
    DeviceCheckMachine& sequence() { return m_sequence; }

protected:
    void Begin() override;

private:
    void ended(int code);

    DeviceCheckMachine m_sequence;
    std::uint32_t m_address;
    std::optional<BaseUnitRecord> m_workingCopy;
    QLabel* m_text;
    QPushButton* m_complete;
};
