#pragma once
// Acquires the secure key of one receiver channel from its transmitter and,
// when it arrives, switches the channel's encryption to SECURE KEY; in
// stop-only mode it only tells the receiver to stop an acquisition. The
// run ends with OK after its SecureKeyResult has been shown, or with
// Cancel at once when the operator cancels.
#include "proplist/ReceiverStepDialog.h"
#include "proplist/SecureKeyResult.h"

struct ChannelRecord;
struct ReceiverRecord;

class CSecureKeyWait : public ReceiverStepDialog {
public:
    static constexpr int kTemplate = 187;

    explicit CSecureKeyWait(DeviceFrame& frame, QWidget* parent = nullptr);

    // Network byte order.
    void SetAddress(std::uint32_t address) { m_address = address; }
    void SetChannel(std::uint8_t channel) { m_channel = channel; }
    void SetStopOnly(bool stopOnly) { m_stopOnly = stopOnly; }

    // A SecureKeyResult, valid after the run ended with OK.
    int GetResultCode() const { return m_resultCode; }
    const QString& GetTitle() const { return m_title; }

protected:
    void showEvent(QShowEvent* event) override;
    void OnStep(int step) override;
    void OnButton2() override;

private:
    void begin();
    ReceiverRecord* receiver() const;
    ChannelRecord* channel() const;
    // Shows the code's message, keeps the code and ends with OK.
    void finishWith(int code);

    std::uint32_t m_address = 0;
    std::uint8_t m_channel = 1;
    bool m_stopOnly = false;
    int m_resultCode = kSecureKeyCommunicationError;
    QString m_title;
    int m_polls = 0;
    bool m_begun = false;
    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};
