#pragma once
// The dialog of the switch to online: connects and checks every registered
// device (DeviceCheckMachine, the online variant) and closes with IDOK after the
// last one, or with IDCANCEL when a slot receiver's registration hit the
// receiver limit. It shows no result: the frame's report state and the
// link's lost notices carry them.
#include "devices/DeviceCheckMachine.h"
#include "devices/DeviceProcessDialog.h"

class DeviceFrame;
class QLabel;
class QPushButton;

class COnlineProc : public DeviceProcessDialog {
public:
    static constexpr int kTemplateId = 30007;
    static constexpr int kTextId = 1062;

    explicit COnlineProc(DeviceFrame& frame, QWidget* parent = nullptr);

    QString text() const;
    DeviceCheckMachine& chain() { return m_chain; }

protected:
    void Begin() override;

private:
    DeviceCheckMachine m_chain;
    QLabel* m_text;
    QPushButton* m_complete;
    QPushButton* m_ng;
};

// The switch's modal run, with g_onlineProcRunning set around it; the dialog's result.
int RunOnlineProc(DeviceFrame& frame, QWidget* parent = nullptr);
