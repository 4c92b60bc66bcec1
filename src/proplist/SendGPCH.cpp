/*
 * Runs a modal dialog as a timed state machine that writes a group and channel setting to a
 * receiver and can then pass it on to the channel's transmitter. showEvent arms the first step,
 * and OnStep does one step per call: a step that sends a request names the step that handles the
 * reply, and that one arms what comes next. Once the transmitter has accepted the start,
 * m_transferOpen keeps the closing steps running even over a lost connection, so that the end
 * request still goes out. The setters must have run before the dialog is shown, because the steps
 * read the stored values.
 */
#include "proplist/SendGPCH.h"

#include "controls/MessageBox.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "model/ModelTables.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {
const QString kCaption = QStringLiteral("Group/Channel Setting");
const QString kCommunicationError = QStringLiteral("The communication error occurred.");
const QString kLinkDisconnected =
    QStringLiteral("A remote communication between the receiver and the transmitter is disconnected.");
constexpr int kIconNoImage = 240;
constexpr int kEndedDisconnected = 2;

// Up to kTransferEnded the steps come in pairs, one that sends and one that handles the answer.
// The numeric order matters: OnStep tests the range kEndTransfer to kClose to recognise the
// closing steps.
enum Step {
    kSetGpCh = 0, kGpChSet = 1, kReadStatus = 2, kStatusRead = 3,
    kStartTransfer = 4, kTransferStarted = 5, kPollTransfer = 6, kTransferPolled = 7,
    kEndTransfer = 8, kTransferEnded = 9, kClose = 10, kCommunicationFailed = 11,
};
} // namespace

CSendGPCH::CSendGPCH(DeviceFrame& frame, QWidget* parent) : ReceiverStepDialog(frame, QRect(6, 6, 204, 101), parent)
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(kCaption);
    placeCentred(QSize(220, 140));
    // Invisible until the operator agrees to the transfer, yet modal.
    setWindowOpacity(0.0);
    m_text = makeText(1427, QString(), QRect(83, 31, 100, 15));
    makeButton(1, QStringLiteral("OK"), QRect(60, 66, 100, 26))->hide();
    makeButton(2, QStringLiteral("Cancel"), QRect(60, 66, 100, 26))->hide();
}

void CSendGPCH::showEvent(QShowEvent* event)
{
    ReceiverStepDialog::showEvent(event);
    // The sequence starts on the first show only; m_polls, m_result and m_transferOpen are not
    // reset for a second run.
    if (m_begun)
        return;
    m_begun = true;
    Arm(kSetGpCh, kPollMs);
}

void CSendGPCH::message(const QString& text, int icon)
{
    MessageAside(text, kCaption, icon, MsgButtonsOk);
}

void CSendGPCH::OnStep(int step)
{
    if (Finished())
        return;
    CDataManager* data = m_frame.GetDataManager();
    // The records are looked up again on each step rather than kept between steps, so a record
    // that has gone shows up as null. An index above 1 also gives a null channel, which ends the
    // run below.
    ReceiverRecord* rx = data ? data->Devices().FindReceiver(m_address) : nullptr;
    ChannelRecord* ch = rx && m_index < 2 ? data->Devices().FindChannel(rx->channelIds[m_index]) : nullptr;
    const bool closing = step >= kEndTransfer && step <= kClose;
    // The closing steps skip this check while a transfer is open. Without that exemption a lost
    // connection would bring the message up again at kEndTransfer and the end request would not be
    // sent.
    if (!(closing && m_transferOpen) && (m_frame.IsReceiverDisconnected(m_address) || !ch)) {
        message(kCommunicationError, MsgIconError);
        if (m_transferOpen && ch) {
            // The transmitter still runs the transfer: end it before we go.
            m_endCode = kEndedDisconnected;
            Arm(kEndTransfer, kPollMs);
        } else {
            Finish(kEndedDisconnected);
        }
        return;
    }
    // Requests count channels from 1 while m_index counts from 0, so index 1 becomes channel 2.
    const std::uint8_t channel = std::uint8_t(m_index + 1);
    const bool ok = ReplyOk();
    switch (step) {
    case kSetGpCh:
        // SendRequest is not given the values, only the address, channel and command, so the
        // record must hold the new setting before the call.
        ch->currentBand = m_band;
        ch->channelStatus.group = m_group;
        ch->channelStatus.channelNumber = m_channelNumber;
        SendRequest(m_address, channel, true, cmd::GroupChannel, kGpChSet);
        return;
    case kGpChSet:
        if (StillWaiting(step))
            return;
        if (ok) {
            Arm(kReadStatus, kPollMs);
            return;
        }
        message(QStringLiteral("Because %1 is busy, it is impossible to change the setting of Group/Channel..Please "
                               "change setting of Group/Channel of it again.")
                    .arg(GetModelName(rx->modelCode)),
                MsgIconError);
        m_result = 0; // the receiver did not take the group/channel
        Arm(kEndTransfer, kPollMs);
        return;
    case kReadStatus:
        // The status is asked for with channel 0, unlike the channel requests around it. Its
        // answer decides whether the transmitter can be reached.
        SendRequest(m_address, 0, false, cmd::Status, kStatusRead);
        return;
    case kStatusRead:
        if (StillWaiting(step))
            return;
        if (!ok) {
            // No transfer has been started yet, so this path reports the error and finishes
            // without an end request.
            Arm(kCommunicationFailed, kPollMs);
        } else if (!IsTransmitterLinkUp(*ch)) {
            // With the transmitter out of reach the run ends quietly and m_result stays 1, since
            // the receiver itself took the setting. Declining the question below ends the same
            // way.
            Arm(kEndTransfer, kPollMs);
        } else if (MessageAside(
                       QStringLiteral("Do you want to send the Group/Channel setting of the receiver to the transmitter?"),
                       kCaption, MsgIconQuestion, MsgButtonsYesNo)
                   != 1) {
            Arm(kEndTransfer, kPollMs);
        } else {
            m_shown = true;
            setWindowOpacity(1.0);
            recentre();
            m_text->setText(QStringLiteral("Now setting..."));
            Arm(kStartTransfer, kPollMs);
        }
        return;
    case kStartTransfer:
        SendRequest(m_address, channel, true, cmd::TxSendGroupChannel, kTransferStarted);
        return;
    case kTransferStarted:
        if (StillWaiting(step))
            return;
        if (ok) {
            // From here on a lost connection leads to kEndTransfer instead of finishing at once.
            m_transferOpen = true;
            Arm(kPollTransfer, kPollMs);
        } else {
            message(kLinkDisconnected, MsgIconError);
            Arm(kEndTransfer, kPollMs);
        }
        return;
    case kPollTransfer:
        SendRequest(m_address, channel, false, cmd::TxGroupChannelResult, kTransferPolled);
        return;
    case kTransferPolled:
        if (!StillWaiting(step))
            transferPolled(*ch, ok);
        return;
    case kEndTransfer:
        SendRequest(m_address, channel, true, cmd::TxCommand90, kTransferEnded);
        return;
    case kTransferEnded:
        if (StillWaiting(step))
            return;
        Arm(kClose, kPollMs);
        return;
    // The code is 1 unless the connection was lost during an open transfer, which set it to 2.
    case kClose: Finish(m_endCode); return;
    case kCommunicationFailed:
        message(kCommunicationError, MsgIconError);
        Finish(1);
        return;
    default: return;
    }
}

// The transmitter's report on the transfer: poll again while it is busy.
void CSendGPCH::transferPolled(const ChannelRecord& ch, bool ok)
{
    if (!ok) {
        // Unlike a failed status read, the transfer is open here.
        message(kCommunicationError, MsgIconError);
        Arm(kEndTransfer, kPollMs);
        return;
    }
    // The first byte tells whether the transmitter is still working; the second is the outcome and
    // counts only once the first is 0.
    const std::uint8_t busy = ch.gpChResult[0];
    const std::uint8_t outcome = ch.gpChResult[1];
    if (busy == 1) {
        // The first five busy answers each arm another poll 1000 ms later; the sixth brings the
        // time-out message, so the waits add up to about five seconds plus the reply times.
        if (++m_polls < kTransferPolls) {
            Arm(kPollTransfer, kTransferPollMs);
        } else {
            message(QStringLiteral("The setting of Group/Channel to the transmitter was not completed in time."),
                    MsgIconError);
            Arm(kEndTransfer, kPollMs);
        }
        return;
    }
    if (busy != 0) {
        message(QStringLiteral("The result of GP/CH is strange"), MsgIconError);
        Arm(kEndTransfer, kPollMs);
        return;
    }
    reportOutcome(outcome);
    Arm(kEndTransfer, kPollMs);
}

// The transmitter's answer to the transfer, told to the operator.
void CSendGPCH::reportOutcome(std::uint8_t outcome)
{
    // Only the three mismatches, 2 to 4, turn the result to 0. A broken link, outcome 0, still
    // gives 1, and an unknown outcome leaves the 1 that held when the transfer began.
    switch (outcome) {
    case 0: message(kLinkDisconnected, MsgIconError); m_result = 1; break;
    case 1:
        message(QStringLiteral("It succeeded in the setting of Group/Channel to Transmitter."), kIconNoImage);
        m_result = 1;
        break;
    case 2:
        message(QStringLiteral("The band setting of the receiver and the transmitter is unmatch."),
                MsgIconInformation);
        m_result = 0;
        break;
    case 3:
        message(QStringLiteral("The group setting of the receiver and the transmitter is unmatch."),
                MsgIconInformation);
        m_result = 0;
        break;
    case 4:
        message(QStringLiteral("The channel setting of the receiver and the transmitter is unmatch."),
                MsgIconInformation);
        m_result = 0;
        break;
    default: message(QStringLiteral("The status of GP/CH is strange"), MsgIconError); break;
    }
}
