#pragma once
// The dialog of the switch to online: connects and checks every registered
// device (DeviceCheckMachine, the online variant) and closes with IDOK after the
// last one, or with IDCANCEL when a slot receiver's registration hit the
// receiver limit. Its bar counts the devices checked out of all registered
// ones. It shows no result: the frame's report state and the link's lost
// notices carry them.
#include "devices/DeviceCheckMachine.h"
#include "devices/DeviceProcessDialog.h"

class DeviceFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class COnlineProc : public DeviceProcessDialog {
public:
    static constexpr int kTemplateId = 30007;
    static constexpr int kTextId = 1062;
    static constexpr int kProgressId = 1410;

    explicit COnlineProc(DeviceFrame& frame, QWidget* parent = nullptr);

    QString text() const;
    QProgressBar* progressBar() const { return m_bar; }
    DeviceCheckMachine& chain() { return m_chain; }

protected:
    void Begin() override;

private:
    DeviceCheckMachine m_chain;
    void showDevice(std::uint8_t kind, int index);

    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_complete;
    QPushButton* m_ng;
};

// The switch's modal run, with g_onlineProcRunning set around it; the dialog's result.
int RunOnlineProc(DeviceFrame& frame, QWidget* parent = nullptr);
