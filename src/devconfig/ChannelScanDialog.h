#pragma once
// What the active and the clear channel scan share: the receiver channel,
// the two runs of one dialog object (start, then stop after the operator
// cancelled), the scan result, the band copy, group and channel saved when
// the start run opens, and the look of a small "Waiting..." dialog,
// and the steps both take alike.
#include "link/LinkTables.h"
#include "proplist/ReceiverStepDialog.h"

struct ChannelRecord;
struct ReceiverRecord;

class ChannelScanDialog : public ReceiverStepDialog {
public:
    static constexpr int kModeStart = 0;
    static constexpr int kModeStop = 1;
    // The channel's operating-mode byte once the scan is over.
    static constexpr std::uint8_t kNormalOperation = 4;
    static constexpr std::uint32_t kStatusPollMs = 1000;

    // Network byte order.
    void SetAddress(std::uint32_t address) { m_address = address; }
    // 0 CH1, 1 CH2.
    void SetChannelIndex(int index) { m_index = index; }
    void SetMode(int mode) { m_mode = mode; }
    // Opens the dialog for one run of the mode set; IDOK or IDCANCEL.
    int DoModal();

    const ScanResult& GetScanResult() const { return m_result; }
    int PollCount() const { return m_polls; }

protected:
    // The steps both scans take; each adds its own numbers between them.
    enum Step {
        kStart = 1, kStarted = 2, kStop = 3, kStopped = 4,
        kPoll = 10, kPolled = 11, kResult = 20, kResultRead = 21,
        kTake = 30, kTaken = 31, kRestore = 40, kRestored = 41, kRestoreNone = 50, kRestoredNone = 51,
        kNotDetected = 60, kCancelled = 61, kClose = 100, kFailed = 101,
    };

    // scanCode: the sub-code of the scan's start and result commands.
    ChannelScanDialog(DeviceFrame& frame, const QString& caption, int textId, std::uint8_t scanCode,
                      QWidget* parent);

    // The run's first step: the start run saves the channel's values and
    // starts the scan, the stop run stops it.
    virtual void OnOpen();
    void saveValues();
    // Takes the steps that are alike in both scans; false for any other step.
    bool sharedStep(int step);
    // The start or stop reply: the status polls begin.
    void scanAcknowledged(int step);
    // A status reply: on to overStep once the scan is over, to limitStep
    // after limit polls, else the next poll.
    void polled(int step, int overStep, int limit, int limitStep);

    ReceiverRecord* receiver() const;
    ChannelRecord* channel() const;
    std::uint8_t channelByte() const { return std::uint8_t(m_index + 1); }
    // Start (sub-code 1 or 2), stop, or the result get; the reply of a
    // command-37 request brings the global result into this dialog's.
    void sendScan(bool isSet, std::uint8_t subCode, int waitStep);
    void sendStatus(int waitStep);
    // The channel record's band copy, group and channel, then SET 32.
    void sendGpCh(std::uint8_t band, std::uint8_t group, std::uint16_t channel, int waitStep);
    void sendSavedGpCh(int waitStep) { sendGpCh(m_savedBand, m_savedGroup, m_savedChannel, waitStep); }
    // The wait of a step: true once its reply came back good (a scan
    // reply's result is then copied); false while it waits (re-armed) or
    // after a bad reply, which fails the run.
    bool answered(int step);
    // The end texts: finished; Cancel hidden, OK shown.
    void showEnd(const QString& text);
    void showTimeOver(const QString& text);
    void communicationError();

    void OnButton2() override;
    void keyPressEvent(QKeyEvent* event) override;

    std::uint32_t m_address = 0;
    int m_index = 0;
    int m_mode = kModeStart;
    ScanResult m_result;
    bool m_finished = false;
    int m_polls = 0;
    std::uint8_t m_savedBand = 0;
    std::uint8_t m_savedGroup = 0;
    std::uint16_t m_savedChannel = 0;
    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;

private:
    QString m_caption;
    std::uint8_t m_scanCode;
    bool m_scanRequest = false;
};
