#pragma once
// The look and manners shared by the small dialogs that run a step sequence
// with one receiver (secure key, GP/CH to the transmitter): a title bar
// without close box, a black client area with a framed dark panel, Enter,
// Escape and Alt+F4 swallowed, except that Escape works as button 2 while
// that button can be pressed. The steps run on the shared step engine, whose
// timer ids are the step numbers.
#include "controls/SequenceDialog.h"
#include "devices/DeviceStepEngine.h"

#include <cstdint>
#include <memory>

struct ChannelRecord;
struct DeviceRequest;
class DeviceFrame;
class QLabel;
class QPushButton;

// The RF remote link to the channel's transmitter is up: the third byte of
// the transmitter block is 1 and the low four bits of its first byte are 0.
bool IsTransmitterLinkUp(const ChannelRecord& channel);

// The dialogs' client area (theme::fillDialogClient), with a panel of the
// dialog colour framed in 3-D at `panel`; a null `panel` lies 6 pixels
// inside the client edge, whatever the client's size.
void PaintDialogPanel(QWidget& dialog, const QRect& panel);

class ReceiverStepDialog : public SequenceDialog {
public:
    // Reply wait steps re-arm at this interval; a send step's wait follows after it.
    static constexpr std::uint32_t kPollMs = 10;

    ReceiverStepDialog(DeviceFrame& frame, QRect panel, QWidget* parent);

    // The clock of the steps (tests step a manual one); kept for later runs.
    void SetTimerService(platform::TimerService& service);
    // The last request's reply has come (or there is none).
    bool ReplyArrived() const { return m_engine->ReplyArrived(); }

protected:
    virtual void OnStep(int step) = 0;
    // Button 2 was pressed (or Escape arrived as its command).
    virtual void OnButton2() {}

    // Sends one request of kind receiver to `address` through its socket
    // window; `waitStep` looks for the reply shortly.
    void SendRequest(std::uint32_t address, std::uint8_t channel, bool isSet, std::uint8_t command, int waitStep);
    // The same for a request the dialog filled (kind, address, sub-code, extra bytes).
    void SendRequest(const DeviceRequest& request, int waitStep);
    // True while the last request waits for its reply (`step` re-armed).
    bool StillWaiting(int step);
    bool ReplyOk() const { return m_engine->Result() == 0; }
    void Arm(int step, std::uint32_t ms) { m_engine->Arm(step, ms); }
    // A fresh engine for a new modal run of the same dialog.
    void StartRun();
    // Ends the modal run; no step runs afterwards.
    void Finish(int code);

    QLabel* makeText(int id, const QString& text, const QRect& geometry);
    QPushButton* makeButton(int id, const QString& text, const QRect& geometry);
    // Centred on the owner or the screen, with the window size the dialog is
    // given (caption and frame included, platform::dialogClientSize).
    void placeCentred(QSize windowSize);
    // Centred again at its size.
    void recentre();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override {}

    DeviceFrame& m_frame;
    std::unique_ptr<DeviceStepEngine> m_engine;
    QPushButton* m_button2 = nullptr;

private:
    QRect m_panel;
    platform::TimerService* m_timers = nullptr;
};
