/*
 * Holds the step engine's common half for both channel scans: send the start or stop, wait for its
 * reply, poll the status each second until the channel is back in normal operation, then move to
 * the step the derived scan named. Requests carry the number of the step that handles their reply,
 * and answered is the gate such a step passes before it uses any data. The channel record is
 * shared state: it is read for the status and the saved values, and written before a group and
 * channel are sent. One object serves a start run and then a stop run, so DoModal resets only what
 * belongs to a single run.
 */
#include "devconfig/ChannelScanDialog.h"

#include "controls/MessageBox.h"
#include "devconfig/PairingTable.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
// Only the first poll after an acknowledged start or stop comes this soon; the later ones wait
// kStatusPollMs.
constexpr std::uint32_t kFirstPollMs = 100;
constexpr std::uint32_t kStartDelayMs = 100;
constexpr std::uint32_t kStopDelayMs = 300;
} // namespace

ChannelScanDialog::ChannelScanDialog(DeviceFrame& frame, const QString& caption, int textId, std::uint8_t scanCode,
                                     QWidget* parent)
    : ReceiverStepDialog(frame, QRect(6, 6, 203, 100), parent), m_caption(caption), m_scanCode(scanCode)
{
    setWindowTitle(caption);
    placeCentred(QSize(220, 140));
    m_text = makeText(textId, QStringLiteral("Waiting..."), QRect(83, 31, 100, 15));
    m_ok = makeButton(kIdOk, QStringLiteral("OK"), QRect(60, 66, 100, 26));
    // OK and Cancel share one rectangle, so only one of them may be visible at a time; DoModal,
    // showEnd and showTimeOver switch between them.
    makeButton(kIdCancel, QStringLiteral("Cancel"), QRect(60, 66, 100, 26));
    connect(m_ok, &QPushButton::clicked, this, [this] { Finish(QDialog::Accepted); });
}

// The mode, address and channel index must be set before the call. The saved band, group and
// channel are left alone, since a stop run needs the ones its start run saved.
int ChannelScanDialog::DoModal()
{
    StartRun();
    m_text->setText(QStringLiteral("Waiting..."));
    m_ok->hide();
    m_button2->show();
    // A stop run cannot be cancelled itself; showEnd enables the button again.
    m_button2->setEnabled(m_mode != kModeStop);
    m_finished = false;
    m_polls = 0;
    OnOpen();
    return Run();
}

void ChannelScanDialog::OnOpen()
{
    // A reply the start run still waited for died with its engine, so the
    // stop goes out at once.
    if (m_mode == kModeStart) {
        // Saved before the scan starts, because sendGpCh later overwrites these fields in the
        // record.
        saveValues();
        Arm(kStart, kStartDelayMs);
    } else {
        Arm(kStop, kStopDelayMs);
    }
}

bool ChannelScanDialog::sharedStep(int step)
{
    switch (step) {
    case kStart:
        sendScan(true, m_scanCode, kStarted);
        return true;
    case kStop:
        sendScan(true, cmd::scan::Stop, kStopped);
        return true;
    case kStarted:
    case kStopped:
        scanAcknowledged(step);
        return true;
    case kPoll:
        sendStatus(kPolled);
        return true;
    case kResult:
        sendScan(false, m_scanCode, kResultRead);
        return true;
    case kRestore:
        sendSavedGpCh(kRestored);
        return true;
    case kRestoreNone:
        sendSavedGpCh(kRestoredNone);
        return true;
    case kNotDetected:
        showEnd(QStringLiteral("Not Detect"));
        return true;
    case kCancelled:
        showEnd(QStringLiteral("Canceled"));
        return true;
    case kClose:
        Finish(QDialog::Accepted);
        return true;
    case kFailed:
        communicationError();
        return true;
    default:
        return false;
    }
}

void ChannelScanDialog::scanAcknowledged(int step)
{
    // A stop that got no reply from a receiver known to be disconnected fails here, before
    // answered can go on waiting.
    if (step == kStopped && !ReplyArrived() && m_frame.IsReceiverDisconnected(m_address)) {
        Arm(kFailed, kPollMs);
        return;
    }
    if (!answered(step))
        return;
    m_polls = 0;
    Arm(kPoll, kFirstPollMs);
}

// The end of the scan is tested before the limit, so a scan that is over at the last poll still
// counts as done. With a limit of 60, the first 59 busy replies each arm another poll and the 60th
// leads to limitStep.
void ChannelScanDialog::polled(int step, int overStep, int limit, int limitStep)
{
    if (!answered(step))
        return;
    const ChannelRecord* ch = channel();
    if (!ch)
        Arm(kFailed, kPollMs);
    else if (ch->channelStatus.status2 == kNormalOperation)
        Arm(overStep, kPollMs);
    else if (++m_polls >= limit)
        Arm(limitStep, kPollMs);
    else
        Arm(kPoll, kStatusPollMs);
}

void ChannelScanDialog::saveValues()
{
    if (const ChannelRecord* ch = channel()) {
        m_savedBand = ch->currentBand;
        m_savedGroup = ch->channelStatus.group;
        m_savedChannel = ch->channelStatus.channelNumber;
    }
}

ReceiverRecord* ChannelScanDialog::receiver() const
{
    CDataManager* data = m_frame.GetDataManager();
    return data ? data->Devices().FindReceiver(m_address) : nullptr;
}

ChannelRecord* ChannelScanDialog::channel() const
{
    ReceiverRecord* rx = receiver();
    // The index is checked before it is used on channelIds, which is read for two channels. A
    // receiver found also means that the data manager exists, so it is not tested again.
    return rx && m_index >= 0 && m_index < 2 ? m_frame.GetDataManager()->Devices().FindChannel(rx->channelIds[m_index])
                                             : nullptr;
}

void ChannelScanDialog::sendScan(bool isSet, std::uint8_t subCode, int waitStep)
{
    DeviceRequest r;
    InitDeviceRequest(r, 0);
    r.address = m_address;
    r.kind = kKindReceiver;
    r.channel = channelByte();
    r.isSet = isSet ? 1 : 0;
    r.command = cmd::Scan;
    r.subCode = subCode;
    // A stop also carries the channel's current band and group; the start and the result get leave
    // these bytes as InitDeviceRequest set them.
    if (subCode == cmd::scan::Stop) {
        if (const ChannelRecord* ch = channel()) {
            r.extra[4] = ch->currentBand;
            r.extra[5] = ch->channelStatus.group;
        }
    }
    // Tells answered whether the coming reply belongs to a scan command, so it must be set with
    // every request sent.
    m_scanRequest = true;
    SendRequest(r, waitStep);
}

// Sent with channel 0 rather than channelByte, unlike the other requests here.
void ChannelScanDialog::sendStatus(int waitStep)
{
    m_scanRequest = false;
    SendRequest(m_address, 0, false, cmd::Status, waitStep);
}

// The request is given no values of its own, so the record has to hold the new band, group and
// channel before SendRequest is called.
void ChannelScanDialog::sendGpCh(std::uint8_t band, std::uint8_t group, std::uint16_t number, int waitStep)
{
    if (ChannelRecord* ch = channel()) {
        ch->currentBand = band;
        ch->channelStatus.group = group;
        ch->channelStatus.channelNumber = number;
    }
    m_scanRequest = false;
    SendRequest(m_address, channelByte(), true, cmd::GroupChannel, waitStep);
}

bool ChannelScanDialog::answered(int step)
{
    if (StillWaiting(step))
        return false;
    if (!ReplyOk()) {
        Arm(kFailed, kPollMs);
        return false;
    }
    // g_scanResult is copied only for scan commands; a status or group and channel reply leaves
    // the dialog's earlier result as it was, which kTake still needs.
    if (m_scanRequest)
        m_result = g_scanResult;
    return true;
}

void ChannelScanDialog::showEnd(const QString& text)
{
    m_text->setText(text);
    // From here on the Cancel command, which Escape can still give, ends the run as Accepted.
    m_finished = true;
    m_button2->setEnabled(true);
    m_button2->hide();
    m_ok->show();
}

// m_finished is not set, so in a start run Escape still ends as Rejected, while OK gives Accepted.
void ChannelScanDialog::showTimeOver(const QString& text)
{
    m_text->setText(text);
    m_button2->hide();
    m_ok->show();
}

void ChannelScanDialog::communicationError()
{
    // The box is shown first and the run finished after it, with Accepted, so a failed run does
    // not look like an operator's cancel.
    RunAside([this] {
        ShowMessageBox(QStringLiteral("The communication error occurred."), m_caption, MsgIconError, MsgButtonsOk);
    });
    Finish(QDialog::Accepted);
}

void ChannelScanDialog::OnButton2()
{
    Finish(m_finished ? QDialog::Accepted : QDialog::Rejected);
}

// Escape is the Cancel command, also while the button is hidden (the
// time-over text); not while it is disabled (the stop run).
void ChannelScanDialog::keyPressEvent(QKeyEvent* event)
{
    // The key event is accepted and not passed to the base class, so no other key handling can
    // close the dialog.
    event->accept();
    if (event->key() == Qt::Key_Escape && m_button2->isEnabled())
        OnButton2();
}
