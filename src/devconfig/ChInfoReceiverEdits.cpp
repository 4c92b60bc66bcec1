// The receiver column's edits and commands of a channel page: band, GP/CH,
// the scans, encryption, codec, outputs, RF remote with its information
// exchange, and the pairing wizard.
#include "devconfig/ChInfoReceiverEdits.h"

#include "devconfig/ChInfoForm.h"
#include "devconfig/ChInfoReceiverColumn.h"
#include "devconfig/ChInfoTransmitterColumn.h"

#include "controls/DarkTheme.h"
#include "controls/DspOptComboBox.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/XListHelpers.h"
#include "devconfig/ChannelScanActive.h"
#include "devconfig/ChannelScanClear.h"
#include "devconfig/PaneControls.h"
#include "devconfig/PlanChannelText.h"
#include "devconfig/PropertyPairingWizard.h"
#include "devconfig/PropertyGpChSelection.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "model/FirmwareGates.h"
#include "platform/AnsiText.h"
#include "proplist/SecureKeyWait.h"
#include "proplist/SetPwdForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QSpinBox>

namespace {
// A codec transfer to the transmitter is polled up to six times with a pause of 1000 ms after each
// unfinished poll, so onCodec gives up after six seconds of pauses plus the time the replies take.
constexpr int kCodecTransferPolls = 6;
constexpr std::uint32_t kCodecTransferPollMs = 1000;
// Lowest value that status21[3], and for transmitter kinds other than 1 also status21[4], must
// have before onCodec offers to pass the codec mode on to the transmitter.
constexpr int kCodecCapable = 2;
constexpr std::uint8_t kTransmitterKindOne = 1;
// Interval at which informationStep looks again for a reply. Each look is a separate one-shot
// timer, so the event loop stays free between them.
constexpr std::uint32_t kExchangeStepMs = 10;
const QString kCodecCaption = QStringLiteral("Codec mode");
const QString kLinkDisconnected =
    QStringLiteral("A remote communication between the receiver and the transmitter is disconnected.");
} // namespace

// Moves the channel to another band together with that band's default group and channel number,
// since the old pair belongs to the old band. The current band, the entry without function and a
// band without a default pair all end here without touching the record.
void ChInfoReceiverEdits::onBand(int index)
{
    ReceiverRecord* rx = m_form.receiver();
    ChannelRecord* ch = m_form.channel();
    if (!rx || !ch || index < 0)
        return;
    const int band = m_form.m_column->m_band->itemData(index).toInt();
    if (band == ch->channelStatus.band || band == kNoFunctionData)
        return;
    // Both start at -1 so that a lookup which fills in nothing is caught by the test below; the
    // casts to unsigned fields further down would otherwise turn -1 into 255 or 65535.
    int group = -1, number = -1;
    m_form.m_context.frame->GetDataManager()->ChannelPlan().GetDefaultGroupChannel(rx->destinationCode, band, group, number);
    if (group < 0 || number < 0)
        return;
    const bool online = m_form.m_context.frame->IsOnline();
    // Band, group and number change in one edit, so the record does not pair the new band with the
    // old group. The -1 stands where other edits pass a change kind; the offline notice for this
    // edit is sent below as change::kGpCh.
    m_form.set(cmd::Band, -1, [&](ChannelRecord& c) {
        c.channelStatus.band = std::uint8_t(band);
        c.currentBand = std::uint8_t(band);
        c.channelStatus.group = std::uint8_t(group);
        c.channelStatus.channelNumber = std::uint16_t(number);
    });
    m_form.m_column->m_shownBand = band;
    if (online)
        return;
    // Offline, no device reply will follow that could update the page, so the labels are redrawn
    // and the page's window is told directly.
    m_form.ShowGpChLabels(rx->destinationCode);
    platform::sendMessage(m_form.m_window, linkmsg::WM_GPCH_CHANGED, m_form.m_address, platform::LParam(m_form.m_channelId));
    platform::sendMessage(m_form.m_window, WM_OFFLINE_SETTING_CHANGED, platform::WParam(m_form.m_channel), change::kGpCh);
}

// Lets the user pick group and channel in a modal dialog, with the page's refresh stopped
// meanwhile. Online, the refresh is started again whatever the dialog returned, and the page picks
// up the outcome from there; offline, the labels and notices follow only when the dialog was
// accepted.
void ChInfoReceiverEdits::onGpCh()
{
    ReceiverRecord* rx = m_form.receiver();
    ChannelRecord* ch = m_form.channel();
    if (!rx || !ch)
        return;
    m_form.stopRefresh();
    CPropertyGpChSelection dialog(*m_form.m_context.frame, &m_form);
    dialog.SetDestinationCode(rx->destinationCode);
    dialog.SetAddress(m_form.m_address);
    // The dialogs count channels from 0 while the page counts from 1, so page channel 1 is passed
    // as index 0. onScan and onPairing convert in the same way.
    dialog.SetChannelIndex(m_form.m_channel - 1);
    dialog.SetBand(m_form.bandInUse());
    dialog.SetGroup(ch->channelStatus.group);
    dialog.SetChannel(ch->channelStatus.channelNumber);
    const int code = dialog.DoModal();
    if (m_form.m_context.frame->IsOnline()) {
        m_form.armRefresh();
        return;
    }
    if (code != QDialog::Accepted)
        return;
    m_form.ShowGpChLabels(rx->destinationCode);
    platform::sendMessage(m_form.m_window, linkmsg::WM_GPCH_CHANGED, m_form.m_address, platform::LParam(m_form.m_channelId));
    platform::sendMessage(m_form.m_window, WM_OFFLINE_SETTING_CHANGED, platform::WParam(m_form.m_channel), change::kGpCh);
}

// Runs the active or the clear scan through their common base class. When the dialog ends as
// rejected, the same object is run a second time in stop mode, so it keeps the address and channel
// index set before the first run.
void ChInfoReceiverEdits::onScan(bool active)
{
    std::unique_ptr<ChannelScanDialog> dialog;
    if (active)
        dialog = std::make_unique<CChannelScanActive>(*m_form.m_context.frame, &m_form);
    else
        dialog = std::make_unique<CChannelScanClear>(*m_form.m_context.frame, &m_form);
    dialog->SetAddress(m_form.m_address);
    dialog->SetChannelIndex(m_form.m_channel - 1);
    dialog->SetMode(ChannelScanDialog::kModeStart);
    if (dialog->DoModal() == QDialog::Rejected) {
        dialog->SetMode(ChannelScanDialog::kModeStop);
        dialog->DoModal();
    }
}

// Asks before encryption is stopped. The click has already moved the radio button, so each way out
// that changes nothing calls ShowEncryption with the earlier mode to move it back.
void ChInfoReceiverEdits::onEncryptionOff()
{
    ChannelRecord* ch = m_form.channel();
    // Read before ShowEncryption is called with the new mode, so that it still names the mode to
    // return to when the user says no.
    const int previous = m_form.m_column->m_shownMode;
    if (!ch || previous == kEncryptionOff) {
        m_form.m_column->ShowEncryption(previous);
        return;
    }
    m_form.m_column->ShowEncryption(kEncryptionOff);
    m_form.stopRefresh();
    // The message box returns 1 for Yes; any other result, including closing the box, counts as a
    // refusal and restores both the display and the refresh.
    if (ShowMessageBox(QStringLiteral("\nStop encryption?"), QStringLiteral("Encryption - ") + m_form.m_caption,
                       MsgIconQuestion, MsgButtonsYesNo)
        != 1) {
        m_form.m_column->ShowEncryption(previous);
        m_form.armRefresh();
        return;
    }
    m_form.set(cmd::EncryptionMode, change::kAny, [](ChannelRecord& c) { c.channelStatus.encryptionMode = kEncryptionOff; });
    m_form.m_column->ShowEncryption(kEncryptionOff);
}

// Takes a new password and switches the mode to password encryption. The extra question appears
// only when the password differs from the stored one; accepting the form with an unchanged
// password still sends the password and the mode. Cancelling the form or answering no restores the
// earlier mode and restarts the refresh.
void ChInfoReceiverEdits::onEncryptionPassword()
{
    ChannelRecord* ch = m_form.channel();
    const int previous = m_form.m_column->m_shownMode;
    if (!ch)
        return;
    m_form.m_column->ShowEncryption(kEncryptionPassword);
    m_form.stopRefresh();
    // The stored password is padded with blanks, so both sides are trimmed; otherwise "abc" would
    // differ from its own padded form and the change question would appear without a change.
    const QString current = platform::ansiFieldToString(ch->channelStatus.encryptionPassword).trimmed();
    CSetPwdForm form(&m_form);
    form.SetTitle(m_form.m_caption);
    form.SetPassword(current);
    bool ok = form.Run() == QDialog::Accepted;
    const QString typed = form.GetPassword().trimmed();
    if (ok && typed != current)
        ok = ShowMessageBox(QStringLiteral("              Change password?              "),
                            QStringLiteral("Encryption - ") + m_form.m_caption, MsgIconQuestion, MsgButtonsYesNo)
             == 1;
    if (!ok) {
        m_form.m_column->ShowEncryption(previous);
        m_form.armRefresh();
        return;
    }
    // The field is sent as exactly eight characters: "abc" gets five blanks appended, a longer
    // text is cut after the eighth character, and an empty text becomes eight blanks.
    const QString padded = typed.leftJustified(8, QLatin1Char(' '), true);
    // The password goes before the mode, so that password encryption is not requested while the
    // record still holds the old password.
    m_form.set(cmd::EncryptionPassword, -1, [&](ChannelRecord& c) {
        platform::stringToAnsiField(padded, c.channelStatus.encryptionPassword);
    });
    m_form.set(cmd::EncryptionMode, change::kAny, [](ChannelRecord& c) { c.channelStatus.encryptionMode = kEncryptionPassword; });
    m_form.m_column->ShowEncryption(kEncryptionPassword);
}

// Offline, this is a plain mode change. Online, the mode depends on a key procedure run by the
// wait dialog, and the display goes back to the earlier mode if that is rejected or ends with a
// result code other than 0.
void ChInfoReceiverEdits::onEncryptionSecureKey()
{
    ChannelRecord* ch = m_form.channel();
    const int previous = m_form.m_column->m_shownMode;
    if (!ch)
        return;
    m_form.m_column->ShowEncryption(kEncryptionSecureKey);
    if (!m_form.m_context.frame->IsOnline()) {
        m_form.set(cmd::EncryptionMode, change::kAny,
            [](ChannelRecord& c) { c.channelStatus.encryptionMode = kEncryptionSecureKey; });
        return;
    }
    m_form.stopRefresh();
    CSecureKeyWait wait(*m_form.m_context.frame, &m_form);
    wait.SetAddress(m_form.m_address);
    wait.SetChannel(std::uint8_t(m_form.m_channel));
    const int code = wait.Run();
    if (code == QDialog::Rejected) {
        // A rejected wait is followed by a second dialog in stop-only mode for the same address
        // and channel, before the record and the display go back to the earlier mode.
        CSecureKeyWait stop(*m_form.m_context.frame, &m_form);
        stop.SetAddress(m_form.m_address);
        stop.SetChannel(std::uint8_t(m_form.m_channel));
        stop.SetStopOnly(true);
        stop.Run();
        // The channel is looked up again instead of reusing ch, because two dialogs have run since
        // it was fetched. A channel that is gone is skipped.
        if (ChannelRecord* c = m_form.channel())
            c->channelStatus.encryptionMode = std::uint8_t(previous);
        m_form.m_column->ShowEncryption(previous);
    } else if (wait.GetResultCode() != 0) {
        m_form.m_column->ShowEncryption(previous);
    }
    m_form.armRefresh();
}

// Waits for the reply of one request, letting other windows go on; a
// request that cannot be sent (no socket window) ends at once with result 5.
bool ChInfoReceiverEdits::waitForReply(std::uint8_t command, bool isSet, std::uint8_t channelByte, int& result)
{
    // Both fields are reset before the request goes out. If this were done afterwards, a reply
    // delivered in between would be wiped and the loop below would go on waiting for it.
    m_waitArrived = false;
    m_waitResult = kLinkFailed;
    if (!m_form.m_requester.Request(m_form.device(), channelByte, isSet, command)) {
        result = kLinkTimeout;
        return false;
    }
    // OnReply ends this loop from inside processEvents, and it does so only while m_codecRunning
    // is set. The loop has no time limit of its own: besides a reply, only going offline or losing
    // the receiver ends it, both reported as kLinkTimeout.
    while (!m_waitArrived) {
        if (!m_form.m_context.frame->IsOnline() || m_form.disconnected()) {
            result = kLinkTimeout;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    result = m_waitResult;
    return result == kLinkDone;
}

// Changes the receiver's codec mode and, if the linked transmitter can take it, passes the mode
// on. Online this is one long sequence inside the handler: read the status, ask, set the receiver,
// send to the transmitter, then poll for the outcome. Each step waits in waitForReply, which keeps
// handling events.
void ChInfoReceiverEdits::onCodec(int index)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || index < 0 || m_form.modelClass() == 0)
        return;
    const std::uint8_t mode = index == 1 ? 1 : index == 2 ? 2 : 0;
    m_form.stopRefresh();
    if (!m_form.m_context.frame->IsOnline()) {
        m_form.set(cmd::CodecMode, change::kAny, [&](ChannelRecord& c) { c.channelStatus.codecMode = mode; });
        m_form.m_column->m_shownCodec = mode;
        return;
    }
    // Must be set before the first waitForReply, as OnReply hands over replies only while it is
    // true. No path returns between here and the reset at the end, so the flag cannot stay set.
    m_codecRunning = true;
    int result = 0;
    // The status is read first so that the decision about the transmitter rests on its present
    // state. A failed read does not stop the edit; it only rules out the transfer to the
    // transmitter.
    waitForReply(cmd::Status, false, 0, result);
    // Fetched again because events were handled during the wait. It may be null now, which the
    // following lines allow for.
    ch = m_form.channel();
    // The conditional mixes an existing object with a temporary, so t refers to a copy made at
    // this moment, or to a default block without a channel. Replies that arrive later do not alter
    // it.
    const TransmitterStatusBlock& t = ch ? ch->transmitterStatus : TransmitterStatusBlock{};
    // The high four bits of status0 select the capability test and the low four must be 0. With
    // status0 = 0x10 the kind is 1 and first = 2 is enough; with 0x20 the kind is 2 and both bytes
    // must reach 2.
    const std::uint8_t kind = std::uint8_t(t.status0 >> 4);
    const std::uint8_t first = t.status21[3], second = t.status21[4];
    const bool capable = kind == kTransmitterKindOne ? first >= kCodecCapable : first >= kCodecCapable && second >= kCodecCapable;
    const bool toTransmitter = ch && result == kLinkDone && t.rfRemoteState == 1 && (t.status0 & 0x0F) == 0 && capable;
    const QString question =
        toTransmitter ? QStringLiteral("Are you sure to change the receiver's codec mode\r\nsetting, and send the setting to the transmitter?")
                      : QStringLiteral("Are you sure to change the receiver's codec mode setting?");
    if (ch && ShowMessageBox(question, kCodecCaption, MsgIconQuestion, MsgButtonsYesNo) == 1) {
        {
            // The record is shared with the requester, hence the lock. The mode has to be in the
            // record before waitForReply sends the command, because the request itself takes no
            // value.
            std::lock_guard lock(m_form.m_requester.lock());
            ch->channelStatus.codecMode = mode;
        }
        m_form.m_column->m_shownCodec = mode;
        const bool taken = waitForReply(cmd::CodecMode, true, std::uint8_t(m_form.m_channel), result);
        // The transmitter is addressed only after the receiver has accepted the mode; if the
        // receiver's set fails, the sequence ends here.
        if (toTransmitter && taken) {
            if (!waitForReply(cmd::TxSendCodecMode, true, std::uint8_t(m_form.m_channel), result)) {
                ShowMessageBox(kLinkDisconnected, kCodecCaption, MsgIconError, MsgButtonsOk);
            } else {
                bool done = false;
                for (int poll = 0; poll < kCodecTransferPolls && !done; ++poll) {
                    // codecResult[0] equal to 0 means the transfer has finished, and only then
                    // does codecResult[1] count, with 1 for success. A failed request and an
                    // unfinished transfer are treated alike: pause, then poll again.
                    if (waitForReply(cmd::TxCodecResult, false, std::uint8_t(m_form.m_channel), result) && m_form.channel()
                        && m_form.channel()->codecResult[0] == 0) {
                        done = true;
                        if (m_form.channel()->codecResult[1] == 1)
                            ShowMessageBox(QStringLiteral("It succeeded in the setting of Codec mode to Transmitter."),
                                           kCodecCaption, MsgIconInformation, MsgButtonsOk);
                        else
                            ShowMessageBox(kLinkDisconnected, kCodecCaption, MsgIconError, MsgButtonsOk);
                        break;
                    }
                    QElapsedTimer waited;
                    waited.start();
                    // Pauses by pumping events rather than sleeping, so windows repaint and
                    // replies are still delivered during the second between two polls.
                    while (waited.elapsed() < kCodecTransferPollMs)
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                }
                if (!done)
                    ShowMessageBox(QStringLiteral("The setting of Codec mode to the transmitter was not completed in time."),
                                   kCodecCaption, MsgIconError, MsgButtonsOk);
            }
        }
    } else if (ch) {
        // After a refusal the list still shows the user's choice, so it is set back to the mode in
        // the record. A mode that is not in the list falls back to the first entry.
        const int at = m_form.m_column->m_codec->indexOfValue(ch->channelStatus.codecMode);
        m_form.m_column->m_codec->setCurrentIndex(at < 0 ? 0 : at);
    }
    m_codecRunning = false;
    m_form.armRefresh();
}

// Index 1 selects level 1 and any other entry level 0. A choice equal to the record ends before
// set, so picking the same entry again causes no request.
void ChInfoReceiverEdits::onBal(int index)
{
    const ReceiverRecord* rx = m_form.receiver();
    const ChannelRecord* ch = m_form.channel();
    if (!rx || !ch || index < 0 || rx->modelCode == kModelDezH07CK)
        return;
    const std::uint8_t value = std::uint8_t(index == 1 ? 1 : 0);
    if (value == ch->channelStatus.balOutLevel)
        return;
    m_form.set(cmd::BalOutLevel, change::kAny, [&](ChannelRecord& c) { c.channelStatus.balOutLevel = value; });
    m_form.m_column->m_shownBal = value;
}

// Takes the attenuation as a step count from 0 to kUnbalMax, not in dB. The record and the display
// change first; after that, offline sends a change notice and online sends a request for
// kModelDezM08C.
void ChInfoReceiverEdits::onUnbal(int value)
{
    const ReceiverRecord* rx = m_form.receiver();
    ChannelRecord* ch = m_form.channel();
    if (!rx || !ch || value < 0 || value > CChInfoForm::kUnbalMax || value == ch->channelStatus.unbalOutAtt)
        return;
    {
        // The lock covers just the write and is released before the display, the message and the
        // request, which may run other code.
        std::lock_guard lock(m_form.m_requester.lock());
        ch->channelStatus.unbalOutAtt = std::uint8_t(value);
    }
    m_form.m_column->ShowUnbal();
    if (!m_form.m_context.frame->IsOnline())
        platform::sendMessage(m_form.m_window, WM_OFFLINE_SETTING_CHANGED, platform::WParam(m_form.m_channel), change::kAny);
    else if (rx->modelCode == kModelDezM08C)
        m_form.m_requester.Request(m_form.device(), std::uint8_t(m_form.m_channel), true, cmd::UnbalOutAtt);
}

// Turns typed dB text into the step count that onUnbal expects. Text that fails the page's
// validation leaves everything as it is, including the focus.
void ChInfoReceiverEdits::onUnbalEntered()
{
    const QString text = m_form.m_column->m_unbal->text();
    if (!m_form.ValidateNumberEntry(text))
        return;
    QString digits = text;
    digits.remove(QLatin1Char('d')).remove(QLatin1Char('B'));
    // "12dB" is read as 12, rounded to the step and divided by it, so a result of 3 stands for 3 *
    // kUnbalStepDb. Values too large are held at kUnbalMax here; a negative one is turned away by
    // the range check in onUnbal.
    const int value = std::min(RoundToStep(digits.toInt(), CChInfoForm::kUnbalStepDb) / CChInfoForm::kUnbalStepDb, CChInfoForm::kUnbalMax);
    onUnbal(value);
    m_form.m_column->m_ground->setFocus();
}

// Applies to two models only; for others the choice is dropped without a change to the record.
void ChInfoReceiverEdits::onGroundLift(int index)
{
    const ReceiverRecord* rx = m_form.receiver();
    const ChannelRecord* ch = m_form.channel();
    if (!rx || !ch || index < 0 || (rx->modelCode != kModelDezM08C && rx->modelCode != kModelDezM08CK))
        return;
    const std::uint8_t value = std::uint8_t(index == 1 ? 1 : 0);
    if (value == ch->channelStatus.groundLift)
        return;
    m_form.set(cmd::GroundLift, change::kAny, [&](ChannelRecord& c) { c.channelStatus.groundLift = value; });
    m_form.m_column->m_shownGround = value;
}

void ChInfoReceiverEdits::onAfOutput(int index)
{
    const ChannelRecord* ch = m_form.channel();
    // A list with fewer than two entries offers nothing to choose between, so its selection is not
    // taken as an edit.
    if (!ch || index < 0 || m_form.m_column->m_af->count() < 2)
        return;
    const std::uint8_t value = index == 1 ? kAfUnmuting : 0;
    if (value == ch->channelStatus.afOutput)
        return;
    const bool supported = m_form.m_context.frame->GetDataManager()->IsAfOutputSupported(m_form.m_address);
    // Support is required only online; offline the setting can be stored for a device whose
    // support is not established.
    if (m_form.m_context.frame->IsOnline() && !supported)
        return;
    m_form.set(cmd::AfOutput, change::kAfOutput, [&](ChannelRecord& c) { c.channelStatus.afOutput = value; });
    m_form.m_column->m_shownAf = value;
}

// Switching on starts a timed exchange that also reads the transmitter's information, run by
// informationStep; switching off is a single request. The new state is in the record before either
// path, as Request has no parameter for it.
void ChInfoReceiverEdits::onRfRemote(int value)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || value == ch->transmitterStatus.rfRemoteState)
        return;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterStatus.rfRemoteState = std::uint8_t(value);
    }
    m_form.m_column->m_shownRemote = value;
    if (!m_form.m_context.frame->IsOnline()) {
        platform::sendMessage(m_form.m_window, WM_OFFLINE_SETTING_CHANGED, platform::WParam(m_form.m_channel), change::kAny);
        // The status viewer is a separate window and gets its own redraw message; offline there is
        // no device reply to prompt it.
        platform::sendMessage(m_form.m_context.statusViewer, WM_REDRAW_STATUS, 0, 0);
        return;
    }
    if (value == kRemoteOn) {
        // Set before the timer starts, so that OnReply already claims the replies when the first
        // request goes out.
        m_exchange = true;
        m_form.setOneShotTimer(kTimerRemoteOn, 1);
        return;
    }
    m_form.m_requester.Request(m_form.device(), std::uint8_t(m_form.m_channel), true, cmd::RfRemote);
}

// RF remote on, then the transmitter's information; a request that cannot
// be sent ends the exchange at once.
void ChInfoReceiverEdits::informationStep(int timer)
{
    const auto end = [this] {
        m_exchange = false;
        m_form.armRefresh();
    };
    // Resets the reply fields before sending, as waitForReply does. A request that cannot be sent
    // is recorded as a reply that has arrived with kLinkTimeout, so the next timer step needs no
    // special case and ends the exchange.
    const auto send = [this](std::uint8_t command, bool isSet) {
        m_replyArrived = false;
        m_replyResult = kLinkFailed;
        if (!m_form.m_requester.Request(m_form.device(), std::uint8_t(m_form.m_channel), isSet, command)) {
            m_replyArrived = true;
            m_replyResult = kLinkTimeout;
        }
    };
    // Each timer number is a state: 400 sends RF remote on, 500 waits for that reply and asks for
    // the information, 600 waits for the information. A waiting state starts its own timer again
    // every 10 ms until OnReply reports a reply, so no nested event loop is needed.
    switch (timer) {
    case kTimerRemoteOn:
        if (ChannelRecord* ch = m_form.channel())
            ch->transmitterStatus.rfRemoteState = kRemoteOn;
        send(cmd::RfRemote, true);
        m_form.setOneShotTimer(kTimerRemoteOnReply, kExchangeStepMs);
        return;
    case kTimerRemoteOnReply:
        if (!m_replyArrived) {
            m_form.setOneShotTimer(kTimerRemoteOnReply, kExchangeStepMs);
            return;
        }
        // Without RF remote the information cannot be fetched, so a failed reply ends the exchange
        // and goes back to the normal refresh.
        if (m_replyResult != kLinkDone) {
            end();
            return;
        }
        send(cmd::TransmitterInfo, false);
        m_form.setOneShotTimer(kTimerInformationReply, kExchangeStepMs);
        return;
    case kTimerInformationReply:
        if (!m_replyArrived) {
            m_form.setOneShotTimer(kTimerInformationReply, kExchangeStepMs);
            return;
        }
        // With m_force set, refreshTransmitter redraws the attenuation and low cut fields of a
        // valid transmitter even if their values look unchanged.
        if (m_replyResult == kLinkDone)
            m_form.m_force = true;
        end();
        return;
    }
}

// The transmitter section and the RF remote buttons are reloaded whatever the wizard's outcome,
// since a pairing can have changed part of the state before it was left. Online, the refresh then
// starts after 1 ms.
void ChInfoReceiverEdits::onPairing()
{
    m_form.stopRefresh();
    CPropertyPairingWizard wizard(*m_form.m_context.frame, &m_form);
    wizard.SetAddress(m_form.m_address);
    wizard.SetChannelIndex(m_form.m_channel - 1);
    wizard.Run();
    m_form.ReloadTransmitterSection();
    m_form.m_column->ShowRfRemote();
    if (m_form.m_context.frame->IsOnline())
        m_form.setOneShotTimer(kPaneRefreshTimer, 1);
}

// Hands a device reply to the exchange that is waiting for it. The codec sequence is asked first,
// then the information exchange; a command outside the running exchange's own list returns false
// and is left to the caller.
bool ChInfoReceiverEdits::OnReply(int command, int result)
{
    const bool sequence = m_codecRunning
                          && (command == cmd::Status || command == cmd::CodecMode || command == cmd::TxSendCodecMode
                              || command == cmd::TxCodecResult);
    if (sequence) {
        // The result is stored before the arrival flag, so whoever sees the flag finds the
        // matching result.
        m_waitResult = result;
        m_waitArrived = true;
        return true;
    }
    if (m_exchange && (command == cmd::RfRemote || command == cmd::TransmitterInfo)) {
        m_replyResult = result;
        m_replyArrived = true;
        return true;
    }
    return false;
}

// Puts the exchange in the state it has after a successful RF remote reply, so the
// kTimerRemoteOnReply step goes on to the information request at once. No timer is started here;
// that step still has to be triggered.
void ChInfoReceiverEdits::BeginInformationRead()
{
    m_exchange = true;
    m_replyArrived = true;
    m_replyResult = kLinkDone;
}
