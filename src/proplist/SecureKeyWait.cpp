#include "proplist/SecureKeyWait.h"

#include "controls/MessageBox.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString kCaption = QStringLiteral("Encryption - ");
constexpr std::uint8_t kStartCommand = 1;
constexpr std::uint8_t kStopCommand = 2;
constexpr std::uint8_t kEncryptionSecureKey = 3;
constexpr std::uint32_t kFirstStepMs = 100;
constexpr std::uint32_t kFirstStopStepMs = 300;

enum Step {
    kReadStatus = 1000, kStatusRead = 1001,
    kStart = 1200, kStarted = 1201,
    kPoll = 1300, kPolled = 1301, kSetMode = 1302, kModeSet = 1303,
    kStop = 1400, kStopped = 1401,
    kStopPoll = 1500, kStopPolled = 1501,
};

// Byte values of the secure-key status.
constexpr std::uint8_t kBusy = 1;
constexpr std::uint8_t kKeyLinkDown = 0;
constexpr std::uint8_t kKeyAcquired = 1;
constexpr std::uint8_t kKeyTransmitterNotSet = 2;
constexpr std::uint8_t kKeyCancelled = 3;
} // namespace

CSecureKeyWait::CSecureKeyWait(DeviceFrame& frame, QWidget* parent)
    : ReceiverStepDialog(frame, QRect(6, 6, 204, 101), parent)
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(kCaption);
    placeCentred(QSize(220, 140));
    m_text = makeText(1428, QStringLiteral("Waiting..."), QRect(83, 31, 100, 15));
    makeButton(2, QStringLiteral("Cancel"), QRect(60, 66, 100, 26));
    m_ok = makeButton(1, QStringLiteral("Ok"), QRect(60, 66, 100, 26));
    m_ok->hide();
}

void CSecureKeyWait::showEvent(QShowEvent* event)
{
    ReceiverStepDialog::showEvent(event);
    if (!m_begun) {
        m_begun = true;
        begin();
    }
}

void CSecureKeyWait::begin()
{
    const ReceiverRecord* rx = receiver();
    m_title = (rx ? platform::ansiFieldToString(rx->receiverBlock.name) : QString()) + QStringLiteral(" / ")
              + QStringLiteral("CH%1").arg(m_channel);
    setWindowTitle(kCaption + m_title);
    if (m_stopOnly) {
        m_button2->hide();
        Arm(kStop, kFirstStopStepMs);
    } else {
        Arm(kReadStatus, kFirstStepMs);
    }
}

ReceiverRecord* CSecureKeyWait::receiver() const
{
    CDataManager* data = m_frame.GetDataManager();
    return data ? data->FindReceiver(m_address) : nullptr;
}

ChannelRecord* CSecureKeyWait::channel() const
{
    const ReceiverRecord* rx = receiver();
    if (!rx || m_channel < 1 || m_channel > 2)
        return nullptr;
    return m_frame.GetDataManager()->FindChannel(rx->channelIds[m_channel - 1]);
}

void CSecureKeyWait::OnButton2()
{
    if (!Finished())
        Finish(2); // Cancel: no message, the result code means nothing
}

void CSecureKeyWait::finishWith(int code)
{
    m_resultCode = code;
    ShowMessageBox(SecureKeyResultMessage(code), kCaption + m_title, SecureKeyResultIcon(code), MsgButtonsOk);
    Finish(1);
}

bool CSecureKeyWait::stillWaiting(int step)
{
    if (m_engine->Poll() != DeviceStepEngine::Reply::Pending)
        return false;
    Arm(step, kPollMs);
    return true;
}

void CSecureKeyWait::OnStep(int step)
{
    if (Finished())
        return;
    // The receiver or its channel may have been removed while we waited.
    ReceiverRecord* rx = receiver();
    ChannelRecord* ch = channel();
    if (!rx || !ch) {
        finishWith(kSecureKeyCommunicationError);
        return;
    }
    const std::uint8_t* status = rx->secureKeyStatus[m_channel - 1];
    const bool ok = m_engine->Result() == 0;
    switch (step) {
    case kReadStatus:
        SendRequest(m_address, 0, false, cmd::Status);
        Arm(kStatusRead, kPollMs);
        return;
    case kStatusRead:
        if (stillWaiting(step))
            return;
        if (!ok)
            finishWith(kSecureKeyCommunicationError);
        else if (IsTransmitterLinkUp(*ch))
            Arm(kStart, kPollMs);
        else
            finishWith(kSecureKeyLinkDown);
        return;
    case kStart:
        rx->secureKeyMode = kStartCommand;
        SendRequest(m_address, m_channel, true, cmd::SecureKey);
        Arm(kStarted, kPollMs);
        return;
    case kStarted:
        if (stillWaiting(step))
            return;
        if (ok) {
            m_polls = kStartPolls;
            Arm(kPoll, kPollMs);
        } else {
            // A receiver that refuses the start has no link to the transmitter.
            finishWith(m_engine->Result() == 3 ? kSecureKeyLinkDown : kSecureKeyCommunicationError);
        }
        return;
    case kPoll:
    case kStopPoll:
        SendRequest(m_address, m_channel, false, cmd::SecureKeyStatus);
        Arm(step + 1, kPollMs);
        return;
    case kPolled:
        if (stillWaiting(step))
            return;
        if (!ok) {
            finishWith(kSecureKeyCommunicationError);
        } else if (status[0] == kBusy) {
            if (--m_polls > 0) {
                Arm(kPoll, kStatusPollMs);
            } else {
                m_polls = kStopPolls;
                Arm(kStop, kPollMs);
            }
        } else if (status[1] == kKeyAcquired) {
            m_button2->setEnabled(false);
            Arm(kSetMode, kPollMs);
        } else if (status[1] == kKeyLinkDown) {
            finishWith(kSecureKeyLinkDown);
        } else if (status[1] == kKeyTransmitterNotSet) {
            finishWith(kSecureKeyTransmitterNotSet);
        } else if (status[1] == kKeyCancelled) {
            finishWith(kSecureKeyCancelled);
        } else {
            finishWith(kSecureKeyFailed);
        }
        return;
    case kSetMode:
        ch->channelStatus.encryptionMode = kEncryptionSecureKey;
        SendRequest(m_address, m_channel, true, cmd::EncryptionMode);
        Arm(kModeSet, kPollMs);
        return;
    case kModeSet:
        if (stillWaiting(step))
            return;
        finishWith(ok ? kSecureKeyAcquired : kSecureKeyCommunicationError);
        return;
    case kStop:
        rx->secureKeyMode = kStopCommand;
        SendRequest(m_address, m_channel, true, cmd::SecureKey);
        Arm(kStopped, kPollMs);
        return;
    case kStopped:
        if (stillWaiting(step))
            return;
        if (ok) {
            m_polls = kStopPolls;
            Arm(kStopPoll, kPollMs);
        } else {
            finishWith(kSecureKeyCommunicationError);
        }
        return;
    case kStopPolled: {
        if (stillWaiting(step))
            return;
        const int unconfirmed = m_stopOnly ? kSecureKeyCancelled : kSecureKeyFailed;
        if (!ok)
            finishWith(kSecureKeyCommunicationError);
        else if (status[0] == kBusy)
            (--m_polls > 0) ? Arm(kStopPoll, kStatusPollMs) : finishWith(unconfirmed);
        else if (status[1] == kKeyCancelled)
            finishWith(unconfirmed);
        else
            finishWith(kSecureKeyFailed);
        return;
    }
    default: return;
    }
}
