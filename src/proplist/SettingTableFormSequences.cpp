// The property list's waiting sequences (band block, codec mode) as steps of
// the step engine: no nested message loop runs, the rest of the program goes
// on, and further edits of the row are refused until the sequence ends. Also
// column 0 by the display setting and the notices of the other panes.
#include "proplist/SettingTableForm.h"

#include "config/Config.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/XListCtrl.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceStepEngine.h"
#include "devices/TreeDeviceForm.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"
#include "model/NotAppliedMarks.h"
#include "status/QKBBaseForm.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// A wait step is its request step plus one, and the codec set steps rely on it by arming step + 1.
// Keep the pairs adjacent when adding steps.
enum Step : int {
    kBandStatus = 10, kBandStatusWait, kBandSet = 20, kBandSetWait,
    kCodecStatus = 30, kCodecStatusWait,
    kCodecSet = 40, kCodecSetWait, kCodecSend, kCodecSendWait, kCodecPoll, kCodecPollWait,
    kCodecOnlySet = 50, kCodecOnlySetWait, kCodecCheck, kCodecCheckWait,
};
enum SequenceKind : int { kNoSequence = 0, kBandBlockSequence = 1, kCodecSequence = 2 };

// Pause before a reply is looked for, and between further looks while it is pending.
constexpr std::uint32_t kWaitMs = 10;
constexpr std::uint32_t kCodecPollSpacingMs = 1000;
constexpr int kCodecPolls = 6;
constexpr int kBandBlockWithModeOne = 3;
constexpr double kBandBlockFirmware = 1.12;
constexpr int kPageLabelTimer = 3000;
// Serves as a step number of the engine beside the Step values, so it must not collide with one of
// them.
constexpr int kCodecProgressTimer = 1600;

} // namespace

// ---------------------------------------------------------------- band block

void CSettingTableForm::startBandBlockSequence(const CellChangeRequest& change, ReceiverRecord& rx)
{
    // The caller has already put the new block into rx. It is copied into the sequence because a
    // status reply may overwrite the record before the block is sent.
    m_sequence = RowSequence{};
    m_sequence.kind = kBandBlockSequence;
    m_sequence.change = change;
    m_sequence.address = rx.address;
    m_sequence.value = rx.receiverBlock.bandBlock;
    // The engine is created on first use and kept for later sequences of both kinds.
    if (!m_engine)
        m_engine = std::make_unique<DeviceStepEngine>([this](int step) { onSequenceStep(step); });
    // endSequence leaves the engine stopped, so it is resumed before the first step is armed.
    m_engine->Resume();
    // Block 3 asks for a status first, since the question about the codec mode depends on the
    // current modes; other blocks are sent straight away.
    m_engine->Arm(m_sequence.value == kBandBlockWithModeOne ? kBandStatus : kBandSet, 1);
}

// The remote state must be 1 and the low four bits of status0 zero. An upper nibble of 1 then
// needs just the first level to reach 2, other values need both. With levels 3 and 1, status0 0x10
// counts as linked and 0x20 does not.
bool CSettingTableForm::codecLinkUp(const ChannelRecord& ch) const
{
    const TransmitterStatusBlock& t = ch.transmitterStatus;
    if (t.rfRemoteState != 1 || (t.status0 & 0x0F) != 0)
        return false;
    const std::uint8_t b24 = t.status21[3], b25 = t.status21[4];
    return (t.status0 >> 4) == 1 ? b24 >= 2 : b24 >= 2 && b25 >= 2;
}

// ---------------------------------------------------------------- codec mode

void CSettingTableForm::startCodecChange(const CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch,
                                         int mode)
{
    // In a group codec change this question is skipped. If the user declines, no sequence starts
    // and the record stays as it is; the busy flag is released here because no later step will do
    // it.
    if (!m_bGroupCodec) {
        const int answer = ShowMessageBox(
            QStringLiteral("Change the receiver's codec mode and send the setting to the transmitter.\r\nHowever, if "
                           "Corvalink does not link, will change only the receiver's codec\r\nmode setting. Are you "
                           "sure?"),
            m_grid->GetColumnName(30), MsgIconQuestion, MsgButtonsYesNo);
        if (answer != 1) {
            m_bCellChangeBusy = false;
            m_rowNeedsFullRefresh[std::size_t(change.row)] = true;
            return;
        }
    }
    m_sequence = RowSequence{};
    m_sequence.kind = kCodecSequence;
    m_sequence.change = change;
    m_sequence.address = rx.address;
    m_sequence.channelId = ch.id;
    m_sequence.value = mode;
    // The not-applied mark is taken away for the new attempt; the result step sets it again on
    // failure.
    rx.compareMarks[rxmark::channelByte(ch.id % 2 + 1, 4)] &= std::uint8_t(~rxmark::TxCodecMode);
    if (m_context.services && !m_bGroupCodec)
        m_context.services->ReportProgress(0, false, m_grid->GetColumnName(30), m_grid->GetCellText(change.row, 16),
                                           ch.id % 2 == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2"));
    if (!m_engine)
        m_engine = std::make_unique<DeviceStepEngine>([this](int step) { onSequenceStep(step); });
    m_engine->Resume();
    // Other models skip the requests and go straight to the result step, which still has to run to
    // mark the cell and release the busy flag.
    const bool supported = rx.modelCode == kModelDezM08CK || rx.modelCode == kModelDezH07CK;
    m_engine->Arm(supported ? kCodecStatus : kCodecProgressTimer, 1);
    if (!supported)
        m_sequence.polls = -1; // ends failed without a request
}

// ---------------------------------------------------------------- the steps

void CSettingTableForm::onSequenceStep(int step)
{
    // Runs one step and returns; the step arms its successor or ends the sequence. Receiver,
    // channel and socket are looked up again on every call, because the rest of the program runs
    // between steps and a pointer kept from an earlier step could be stale.
    CDataManager* d = data();
    ReceiverRecord* rx = d ? d->FindReceiver(m_sequence.address) : nullptr;
    ChannelRecord* ch = d && m_sequence.channelId >= 0 ? d->FindChannel(m_sequence.channelId) : nullptr;
    CMSocketManager* sockets = m_context.frame ? m_context.frame->GetSocketManager() : nullptr;
    const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(m_sequence.address) : nullptr;
    const platform::Handle window = socket ? socket->handle() : platform::kNoHandle;
    // Channel numbers on the link start at 1: id 6 gives 1, id 7 gives 2. 0 stands for a channel
    // that was not found.
    const std::uint8_t channel = ch ? std::uint8_t(ch->id % 2 + 1) : 0;
    const int row = m_sequence.change.row;
    // Sends the request and arms the step that waits for its reply.
    const auto send = [&](std::uint8_t command, std::uint8_t on, bool isSet, int wait) {
        m_engine->Send(window, m_sequence.address, kKindReceiver, on, isSet, command);
        m_engine->Arm(wait, kWaitMs);
    };
    // True once the reply is in; `ok` then tells whether it succeeded.
    const auto replied = [&](int wait, bool& ok) {
        // While the reply is pending the same wait step is armed again, so a caller that gets
        // false must return without arming anything else.
        const DeviceStepEngine::Reply r = m_engine->Poll();
        if (r == DeviceStepEngine::Reply::Pending) {
            m_engine->Arm(wait, kWaitMs);
            return false;
        }
        ok = r == DeviceStepEngine::Reply::Ok;
        return true;
    };
    // From here on polls no longer counts; it carries the outcome, 1 for success and -1 for
    // failure, to the result step.
    const auto codecDone = [&](bool ok) {
        m_sequence.polls = ok ? 1 : -1;
        m_engine->Arm(kCodecProgressTimer, 1);
    };
    bool ok = false;
    // The codec result step is exempt from the receiver check. It copes with a missing receiver,
    // and sending it through codecDone would arm the same step over and over.
    if (m_sequence.kind == kNoSequence || (!rx && step != kCodecProgressTimer)) {
        if (m_sequence.kind == kCodecSequence)
            codecDone(false);
        else
            endSequence();
        return;
    }
    switch (step) {
    // Band block: a status first when the new block forces MODE1, then the question.
    case kBandStatus: send(cmd::Status, 0, false, kBandStatusWait); return;
    case kBandStatusWait: {
        if (!replied(kBandStatusWait, ok))
            return;
        // The question can come up only after a successful status. After a failed one the block is
        // sent without asking.
        if (ok) {
            bool ask = false;
            QString question;
            if (!m_bGroupChange) {
                const ChannelRecord* c1 = d->FindChannel(rx->channelIds[0]);
                const ChannelRecord* c2 = d->FindChannel(rx->channelIds[1]);
                // Codec mode 0 is "Mode 1", so a channel with another value would be changed by
                // the new block.
                const bool notModeOne = (c1 && c1->channelStatus.codecMode != 0) || (c2 && c2->channelStatus.codecMode != 0);
                // Version 1.11 is below the limit and asks; 1.12 does not.
                ask = notModeOne && rx->modelCode == kModelDezM08CK && ParseReceiverVersion(rx) < kBandBlockFirmware;
                question = QStringLiteral("Changing to this setting, Codec mode will change to \"Mode 1\". Are you sure?");
            } else {
                // A group change covers several receivers, so a flag prepared beforehand decides
                // instead of this receiver's version.
                ask = m_bBandBlockFirmwareWarning;
                question = QStringLiteral("Changing to this setting, Codec mode for DEZ-M08CK with version 1.11 or "
                                          "earlier will change to \"Mode 1\". Are you sure?");
            }
            // An answer other than 1 cancels before the block is sent, and the full refresh brings
            // the row's cells back in line with the record.
            if (ask && ShowMessageBox(question, QStringLiteral("Band Block"), MsgIconQuestion, MsgButtonsYesNo) != 1) {
                m_bCellChangeBusy = false;
                m_rowNeedsFullRefresh[std::size_t(row)] = true;
                endSequence();
                return;
            }
        }
        m_engine->Arm(kBandSet, 1);
        return;
    }
    case kBandSet:
        // The status may have brought the old block back.
        rx->receiverBlock.bandBlock = std::uint8_t(m_sequence.value);
        send(cmd::BandBlock, 0, true, kBandSetWait);
        return;
    case kBandSetWait:
        if (!replied(kBandSetWait, ok))
            return;
        m_bCellChangeBusy = false;
        // The cell is marked when the set failed and unmarked when it succeeded. A group change
        // also remembers that one of its rows failed.
        markCell(row, 17, !ok);
        if (!ok && m_bGroupChange)
            m_bGroupFailed = true;
        endSequence();
        return;

    // Codec mode: with the RF remote link up the transmitter takes it too.
    case kCodecStatus: send(cmd::Status, 0, false, kCodecStatusWait); return;
    case kCodecStatusWait:
        if (!replied(kCodecStatusWait, ok))
            return;
        // Evaluated after the status reply, so that it uses fresh link data. A failed status
        // counts as no link, and then just the receiver's mode is changed.
        m_sequence.linkUp = ok && ch && codecLinkUp(*ch);
        m_engine->Arm(m_sequence.linkUp ? kCodecSet : kCodecOnlySet, 1);
        return;
    // Both routes send the same request. Arming step + 1 keeps them apart: 40 goes on to 41, 50 to
    // 51.
    case kCodecSet:
    case kCodecOnlySet:
        if (!ch)
            return codecDone(false);
        ch->channelStatus.codecMode = std::uint8_t(m_sequence.value);
        send(cmd::CodecMode, channel, true, step + 1);
        return;
    case kCodecSetWait:
    case kCodecOnlySetWait:
        // Passing the current step lets a pending reply come back to the right one of the two
        // waits.
        if (!replied(step, ok))
            return;
        if (!ok)
            return codecDone(false);
        // With the link up the mode goes on to the transmitter; otherwise a status reads back what
        // the receiver took.
        m_engine->Arm(step == kCodecSetWait ? kCodecSend : kCodecCheck, 1);
        return;
    case kCodecSend:
        ch->channelStatus.codecMode = std::uint8_t(m_sequence.value);
        send(cmd::TxSendCodecMode, channel, true, kCodecSendWait);
        return;
    case kCodecSendWait:
        if (!replied(kCodecSendWait, ok))
            return;
        if (!ok)
            return codecDone(false);
        // The transmitter's answer arrives later than the receiver's reply, so the result is asked
        // for repeatedly, counting from 0.
        m_sequence.polls = 0;
        m_engine->Arm(kCodecPoll, 1);
        return;
    case kCodecPoll:
        ++m_sequence.polls;
        send(cmd::TxCodecResult, channel, false, kCodecPollWait);
        return;
    case kCodecPollWait:
        if (!replied(kCodecPollWait, ok))
            return;
        // A first byte of 0 means the result is final, and the second byte is 1 on success. With
        // another first byte, or after a failed reply, the query is repeated.
        if (ok && ch && ch->codecResult[0] == 0)
            return codecDone(ch->codecResult[1] == 1);
        // The count was raised before the request, so the sixth query without a final result ends
        // as a failure. That makes five pauses of one second, plus the time for the replies.
        if (m_sequence.polls >= kCodecPolls)
            return codecDone(false);
        m_engine->Arm(kCodecPoll, kCodecPollSpacingMs);
        return;
    case kCodecCheck: send(cmd::Status, 0, false, kCodecCheckWait); return;
    case kCodecCheckWait:
        if (!replied(kCodecCheckWait, ok))
            return;
        // An accepted request is not enough here: the mode in the receiver's status must equal the
        // one sent.
        return codecDone(ok && ch && ch->channelStatus.codecMode == m_sequence.value);
    case kCodecProgressTimer: {
        // The outcome of the codec change, reported to the progress display.
        const bool success = m_sequence.polls > 0;
        // Receiver or channel may be gone by now, so the mark is set only where both still exist.
        if (rx && ch && !success)
            rx->compareMarks[rxmark::channelByte(ch->id % 2 + 1, 4)] |= rxmark::TxCodecMode;
        markCell(row, 30, !success);
        if (!success) {
            if (m_bGroupChange)
                m_bValueRefused = true;
        }
        m_bCellChangeBusy = false;
        if (m_context.services && !m_bGroupCodec) {
            const QString title = m_grid->GetColumnName(30);
            const QString device = m_grid->GetCellText(row, 16);
            // Taken from the sequence and not from ch, which may be null in this step.
            const QString item = m_sequence.channelId % 2 == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2");
            m_context.services->ReportProgress(100, false, title, device, item);
            m_context.services->ReportProgress(100, true, title, device, item);
        }
        // Has to come last, because it resets the sequence whose row and channel were used above.
        endSequence();
        return;
    }
    default:
        return;
    }
}

void CSettingTableForm::endSequence()
{
    m_bReplied = true;
    // The row is read before the reset below discards it, and its range is checked because it
    // indexes the refresh flags.
    if (m_sequence.change.row >= 0 && m_sequence.change.row < kPropertyListRowCount)
        m_rowNeedsFullRefresh[std::size_t(m_sequence.change.row)] = true;
    m_sequence = RowSequence{};
    if (m_engine)
        m_engine->Stop();
}

// ---------------------------------------------------------------- timers, keys

void CSettingTableForm::onTimer(int id)
{
    // Stopping first makes the timers one-shot and lets a handler start the same id again without
    // it being stopped afterwards.
    stopTimer(id);
    if (id == 2100)
        onConfirmationTimer();
    else if (id >= 1000 && id <= 1500 && id % 100 == 0)
        onGroupStep(id);
    else if (id == kPageLabelTimer)
        showPageNameLabel();
}

void CSettingTableForm::showPageNameLabel()
{
    if (!m_context.pages)
        return;
    // Without a visible page the label is left unchanged.
    if (const CQKBBaseForm* page = m_context.pages->GetPage(m_context.pages->VisiblePageIndex()))
        showPageName(*page);
}

bool CSettingTableForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter presses the focused Lock or Clear Indication button, as Space does.
    if ((watched == m_lockButton || watched == m_clearButton)
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // Press and release are both translated, so that the button sees a complete Space stroke
        // and clicks.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QKeyEvent space(event->type(), Qt::Key_Space, key->modifiers(), QStringLiteral(" "));
            // sendEvent works synchronously, so the event may live on the stack. The new event
            // passes this filter again, but as Space it falls through to the button; returning
            // true then swallows the original Enter.
            QCoreApplication::sendEvent(watched, &space);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- column 0

void CSettingTableForm::ApplyDisplaySetting(int onlyRow)
{
    // The visible page gives the label width, with page 0 as the fallback. With no page at all,
    // labels are left out and a width of 30 is assumed.
    const CQKBBaseForm* page = nullptr;
    if (m_context.pages) {
        page = m_context.pages->GetPage(m_context.pages->VisiblePageIndex());
        if (!page)
            page = m_context.pages->GetPage(0);
    }
    const std::uint8_t flags = m_displaySetting;
    // Redrawing is held back until redrawGrid, so the column does not repaint for each row.
    SetGridRedraw(false);
    for (int r = 0; r < std::min(m_grid->GetItemCount(), kPropertyListRowCount); ++r) {
        const ChannelRecord* ch = GetRowRecord(r);
        // A single row limits just the texts; width and flags below apply to the whole column in
        // either case.
        if (!ch || (onlyRow >= 0 && r != onlyRow))
            continue;
        // Page rows count from 0, the display from 1.
        QString text = QString::number(ch->pageRows[0] + 1);
        if ((flags & CXListCtrl::kShowLabel) && page)
            text += QStringLiteral("       ") + CTreeDeviceForm::ChannelLabel(*ch);
        m_grid->SetItemText(r, 0, text);
    }
    const int w = page ? page->nameColumnWidth() : 30;
    int width = 0;
    const bool numbers = flags & CXListCtrl::kShowNumber;
    const bool labels = flags & CXListCtrl::kShowLabel;
    // With number and label the width is the name column plus 25, held between 55 and 175: 200
    // gives 175, 100 gives 125, 20 gives 55. With neither flag set the width stays 0 and the
    // column closes up.
    if (numbers && labels)
        width = w > 150 ? 175 : w >= 30 ? w + 25 : 55;
    else if (numbers)
        width = g_propertyListColumns[0].width;
    else if (labels)
        width = std::clamp(w, 30, 150);
    m_grid->SetDisplayFlags(flags);
    m_grid->SetColumnWidth(0, width);
    m_grid->UpdateHeaderToolTips();
    redrawGrid();
}

platform::Result CSettingTableForm::OnDeviceListChanged()
{
    CDataManager* d = data();
    SetGridRedraw(false);
    // Numbers and addresses are written again for the filled rows; rows without a channel record
    // keep their texts.
    for (int r = 0; r < std::min(m_grid->GetItemCount(), kPropertyListRowCount); ++r) {
        const ChannelRecord* ch = GetRowRecord(r);
        if (!ch)
            continue;
        m_grid->SetItemText(r, 0, QString::number(ch->pageRows[0] + 1));
        // The address is looked up by channel on each call, because the channel's receiver may
        // have changed; 0 stands in when there is no data.
        const std::uint32_t address = d ? d->FindReceiverIpByChannel(ch->id) : 0;
        m_grid->SetItemText(r, 1, dottedAddress(address));
    }
    redrawGrid();
    return 0;
}

platform::Result CSettingTableForm::OnTransmitterTypeChanged(std::int32_t channelId, std::uint32_t address)
{
    CDataManager* d = data();
    const ReceiverRecord* rx = d ? d->FindReceiver(address) : nullptr;
    if (!rx)
        return 0;
    // The channel's parity picks one of the receiver's two slots: id 7 takes channelIds[1]. The
    // record comes from the receiver at the given address and not from the id itself.
    ChannelRecord* ch = d->FindChannel(rx->channelIds[channelId % 2]);
    const int row = ch ? m_grid->FindRowByObject(ch) : -1;
    // A row whose address cell is still empty is skipped, as is a channel that has no row in the
    // grid.
    if (row >= 0 && !m_grid->GetCellText(row, 1).isEmpty())
        FillTransmitterCells(*ch);
    return 0;
}
