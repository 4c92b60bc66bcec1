/*
 * Drives the dialog that acquires the secure key of one channel, one timed step at a time. begin
 * arms the status check or, in stop-only mode, the stop request; OnStep then alternates between
 * steps that send a request and steps that read its reply. The normal path is link check, start,
 * polling and the switch of the encryption mode, and polling that stays busy turns into a stop.
 * Apart from the operator's cancel, each path ends in finishWith. Address, channel and stop-only
 * mode have to be set before the first show.
 */
#include "proplist/SecureKeyWait.h"

#include "controls/MessageBox.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "proplist/SecureKeySteps.h"
#include "platform/AnsiText.h"

#include <QLabel>
#include <QPushButton>

using namespace securekey;

namespace {
const QString kCaption = QStringLiteral("Encryption - ");
constexpr std::uint32_t kFirstStepMs = 100;
constexpr std::uint32_t kFirstStopStepMs = 300;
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
    // Ok occupies the same rectangle as Cancel, so it has to stay hidden while Cancel is in use.
    m_ok->hide();
}

void CSecureKeyWait::showEvent(QShowEvent* event)
{
    ReceiverStepDialog::showEvent(event);
    // Only the first show starts the run; showing the same dialog again must not arm a second
    // chain of steps.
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
    return data ? data->Devices().FindReceiver(m_address) : nullptr;
}

// m_channel counts from 1 and channelIds from 0, so channel 2 reads index 1. Numbers other than 1
// and 2 give null, which OnStep reports as a communication error.
ChannelRecord* CSecureKeyWait::channel() const
{
    const ReceiverRecord* rx = receiver();
    if (!rx || m_channel < 1 || m_channel > 2)
        return nullptr;
    return m_frame.GetDataManager()->Devices().FindChannel(rx->channelIds[m_channel - 1]);
}

void CSecureKeyWait::OnButton2()
{
    if (!Finished())
        Finish(2); // Cancel: no message, the result code means nothing
}

void CSecureKeyWait::finishWith(int code)
{
    m_resultCode = code;
    MessageAside(SecureKeyResultMessage(code), kCaption + m_title, SecureKeyResultIcon(code), MsgButtonsOk);
    Finish(1);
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
    // The index is in range, because channel() has already turned down numbers other than 1 and 2.
    const std::uint8_t* status = rx->secureKeyStatus[m_channel - 1];
    const bool ok = ReplyOk();
    switch (step) {
    case kReadStatus:
        SendRequest(m_address, 0, false, cmd::Status, kStatusRead);
        return;
    case kStatusRead:
        if (StillWaiting(step))
            return;
        if (!ok)
            finishWith(kSecureKeyCommunicationError);
        else if (IsTransmitterLinkUp(*ch))
            Arm(kStart, kPollMs);
        else
            finishWith(kSecureKeyLinkDown);
        return;
    case kStart:
        // The command byte goes into the record first, since SendRequest is given no value.
        rx->secureKeyMode = kStartCommand;
        SendRequest(m_address, m_channel, true, cmd::SecureKey, kStarted);
        return;
    case kStarted:
        if (StillWaiting(step))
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
        SendRequest(m_address, m_channel, false, cmd::SecureKeyStatus, step + 1);
        return;
    case kPolled:
        if (StillWaiting(step))
            return;
        if (!ok) {
            finishWith(kSecureKeyCommunicationError);
        } else if (status[0] == kBusy) {
            // m_polls starts at 6, so five busy replies each lead to another poll a second later,
            // and the sixth switches to the stop request.
            if (--m_polls > 0) {
                Arm(kPoll, kStatusPollMs);
            } else {
                m_polls = kStopPolls;
                Arm(kStop, kPollMs);
            }
        } else if (status[1] == kKeyAcquired) {
            // The key has arrived and only the encryption mode is left to set, so the operator can
            // no longer cancel.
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
        SendRequest(m_address, m_channel, true, cmd::EncryptionMode, kModeSet);
        return;
    case kModeSet:
        if (StillWaiting(step))
            return;
        finishWith(ok ? kSecureKeyAcquired : kSecureKeyCommunicationError);
        return;
    case kStop:
        rx->secureKeyMode = kStopCommand;
        SendRequest(m_address, m_channel, true, cmd::SecureKey, kStopped);
        return;
    case kStopped:
        if (StillWaiting(step))
            return;
        if (ok) {
            m_polls = kStopPolls;
            Arm(kStopPoll, kPollMs);
        } else {
            finishWith(kSecureKeyCommunicationError);
        }
        return;
    case kStopPolled: {
        if (StillWaiting(step))
            return;
        // After a polling timeout the run counts as failed even when the stop is confirmed; in
        // stop-only mode a cancelled acquisition is the expected end. With two stop polls, the
        // first busy reply asks once more after a second and the second one ends the run with this
        // code.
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
