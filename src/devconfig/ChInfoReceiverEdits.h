#pragma once
// The receiver column's edits and commands of a channel page: band, GP/CH,
// the scans, encryption, codec, outputs, RF remote with its information
// exchange, and the pairing wizard. The controls are the page's.
#include <cstdint>

class CChInfoForm;

class ChInfoReceiverEdits {
public:
    static constexpr int kNoFunctionData = 255;
    static constexpr std::uint8_t kEncryptionOff = 1, kEncryptionPassword = 2, kEncryptionSecureKey = 3;
    static constexpr std::uint8_t kAfUnmuting = 255;
    static constexpr std::uint8_t kRemoteOn = 1;
    // The information exchange's steps, run on the page's timers.
    static constexpr int kTimerRemoteOn = 400;
    static constexpr int kTimerRemoteOnReply = 500;
    static constexpr int kTimerInformationReply = 600;

    explicit ChInfoReceiverEdits(CChInfoForm& form) : m_form(form) {}

    // A device reply that one of the running exchanges waits for; false when none takes it.
    bool OnReply(int command, int result);

    void onBand(int index);
    void onGpCh();
    void onScan(bool active);
    void onEncryptionOff();
    void onEncryptionPassword();
    void onEncryptionSecureKey();
    void onCodec(int index);
    void onBal(int index);
    void onUnbal(int value);
    void onUnbalEntered();
    void onGroundLift(int index);
    void onAfOutput(int index);
    void onRfRemote(int value);
    void onPairing();
    // Timers 400-600: RF remote on, then the transmitter's information.
    void informationStep(int timer);
    // The RF remote came on by itself: the exchange goes straight to the information read.
    void BeginInformationRead();

private:
    bool waitForReply(std::uint8_t command, bool isSet, std::uint8_t channel, int& result);

    CChInfoForm& m_form;
    bool m_codecRunning = false;
    bool m_waitArrived = false;
    int m_waitResult = 4;
    // The transmitter-information exchange after RF remote on (timers 400-600).
    bool m_exchange = false;
    bool m_replyArrived = false;
    int m_replyResult = 4;
};
