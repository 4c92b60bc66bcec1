#pragma once
// The add-check dialog: connects and checks the device just added online
// (DeviceCheckSequence) and waits at the end for the operator's COMPLETE.
#include "devices/DeviceCheckSequence.h"
#include "devices/DeviceProcessDialog.h"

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
    DeviceCheckSequence& sequence() { return m_sequence; }

protected:
    void Begin() override;

private:
    void ended(int code);

    DeviceCheckSequence m_sequence;
    QLabel* m_text;
    QPushButton* m_complete;
};
