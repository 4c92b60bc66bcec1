/*
 * Runs the two slow edits of a property list row, a new band block and a new codec mode, as chains
 * of timed steps. A start method fills m_sequence and arms the first step; the step engine then
 * calls onSequenceStep, which finds the records again and passes the step to bandBlockStep or
 * codecStep. A request step calls send, which arms a wait step, and that step uses replied to
 * re-arm itself until the answer is in. Both chains finish in endSequence, which empties
 * m_sequence for the next edit.
 */
#include "proplist/RowSequences.h"

#include "proplist/RowCells.h"

#include "config/Config.h"
#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/XListCtrl.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceStepEngine.h"
#include "devices/ProcedureFlags.h"
#include "devices/TreeDeviceForm.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/FirmwareGates.h"
#include "model/ModelTables.h"
#include "model/NotAppliedMarks.h"
#include "model/TransmitterTypes.h"
#include "platform/AnsiText.h"
#include "platform/TimerService.h"
#include "proplist/PropertyListMessages.h"
#include "proplist/SecureKeyWaitMulti.h"
#include "proplist/SetPwdForm.h"
#include "proplist/SetTblAlertSetting.h"
#include "proplist/SetTblGpChSelection.h"
#include "proplist/SetTblSettingChange.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

namespace {

// The numbers matter: onSequenceStep gives steps below kCodecStatus to bandBlockStep and the
// others to codecStep, and codecStep reaches the wait of kCodecSet and kCodecOnlySet as step + 1,
// so 40 waits at 41 and 50 at 51.
enum Step : int {
    kBandStatus = 10, kBandStatusWait, kBandSet = 20, kBandSetWait,
    kCodecStatus = 30, kCodecStatusWait,
    kCodecSet = 40, kCodecSetWait, kCodecSend, kCodecSendWait, kCodecPoll, kCodecPollWait,
    kCodecOnlySet = 50, kCodecOnlySetWait, kCodecCheck, kCodecCheckWait,
    // The outcome reported to the progress display.
    kCodecProgressTimer = 1600,
};
enum SequenceKind : int { kNoSequence = 0, kBandBlockSequence = 1, kCodecSequence = 2 };

constexpr std::uint32_t kWaitMs = 10;
constexpr std::uint32_t kCodecPollSpacingMs = 1000;
constexpr int kCodecPolls = 6;
constexpr int kBandBlockWithModeOne = 3;
constexpr double kBandBlockFirmware = 1.12;

} // namespace

bool RowSequences::RowSequenceRunning(int row) const
{
    return m_sequence.kind != 0 && m_sequence.change.row == row;
}

// The new block must already be in rx, because the value to send is read from the record. The copy
// in m_sequence survives a status reply that overwrites the record.
void RowSequences::startBandBlockSequence(const CellChangeRequest& change, ReceiverRecord& rx)
{
    m_sequence = RowSequence{};
    m_sequence.kind = kBandBlockSequence;
    m_sequence.change = change;
    m_sequence.address = rx.address;
    m_sequence.value = rx.receiverBlock.bandBlock;
    if (!m_engine)
        m_engine = std::make_unique<DeviceStepEngine>([this](int step) { onSequenceStep(step); });
    m_engine->Resume();
    // Block 3 goes through a status first, since the question that may follow looks at the
    // channels' codec modes. Another block, 2 for example, is set at once and without a question.
    m_engine->Arm(m_sequence.value == kBandBlockWithModeOne ? kBandStatus : kBandSet, 1);
}

bool RowSequences::codecLinkUp(const ChannelRecord& ch) const
{
    const TransmitterStatusBlock& t = ch.transmitterStatus;
    if (t.rfRemoteState != 1 || (t.status0 & 0x0F) != 0)
        return false;
    const std::uint8_t b24 = t.status21[3], b25 = t.status21[4];
    // The high half of status0 decides how many of the two bytes must reach 2. With status0 at
    // 0x10 the pair 2 and 0 passes, because the first byte is enough; with 0x20 the same pair
    // fails.
    return (t.status0 >> 4) == 1 ? b24 >= 2 : b24 >= 2 && b25 >= 2;
}

void RowSequences::startCodecChange(const CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch,
                                         int mode)
{
    if (!m_model.group().codec()) {
        const int answer = ShowMessageBox(
            QStringLiteral("Change the receiver's codec mode and send the setting to the transmitter.\r\nHowever, if "
                           "Corvalink does not link, will change only the receiver's codec\r\nmode setting. Are you "
                           "sure?"),
            m_grid->GetColumnName(col::CodecMode), MsgIconQuestion, MsgButtonsYesNo);
        // Declining starts no sequence, so the busy flag has to be released here and not in the
        // final step.
        if (answer != 1) {
            m_model.setCellChangeBusy(false);
            m_model.setNeedsFullRefresh(change.row, true);
            return;
        }
    }
    m_sequence = RowSequence{};
    m_sequence.kind = kCodecSequence;
    m_sequence.change = change;
    m_sequence.address = rx.address;
    m_sequence.channelId = ch.id;
    m_sequence.value = mode;
    // Drops the mark of an earlier failed change; the reporting step sets it again if this change
    // fails too. Ids alternate between a receiver's channels, so id 6 uses the byte of channel 1
    // and id 7 that of channel 2.
    rx.compareMarks[rxmark::channelByte(ch.id % 2 + 1, 4)] &= std::uint8_t(~rxmark::TxCodecMode);
    if (m_context.services && !m_model.group().codec())
        m_context.services->ReportProgress(0, false, m_grid->GetColumnName(col::CodecMode), m_grid->GetCellText(change.row, col::ReceiverName),
                                           ch.id % 2 == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2"));
    if (!m_engine)
        m_engine = std::make_unique<DeviceStepEngine>([this](int step) { onSequenceStep(step); });
    m_engine->Resume();
    const bool supported = rx.modelCode == kModelDezM08CK || rx.modelCode == kModelDezH07CK;
    // Other models go straight to the reporting step, so the busy flag, the cell mark and the
    // progress display are settled in the same place as for a real change.
    m_engine->Arm(supported ? kCodecStatus : kCodecProgressTimer, 1);
    if (!supported)
        m_sequence.polls = -1; // ends failed without a request
}

// The records are looked up at every step, because a pointer kept across the waits could outlive
// its record.
void RowSequences::onSequenceStep(int step)
{
    CDataManager* d = m_model.data();
    ReceiverRecord* rx = d ? d->Devices().FindReceiver(m_sequence.address) : nullptr;
    ChannelRecord* ch = d && m_sequence.channelId >= 0 ? d->Devices().FindChannel(m_sequence.channelId) : nullptr;
    // A vanished receiver ends the sequence, but the reporting step is let through without one.
    // codecDone arms that very step, so turning it away here would arm it again without end.
    if (m_sequence.kind == kNoSequence || (!rx && step != kCodecProgressTimer)) {
        if (m_sequence.kind == kCodecSequence)
            codecDone(false);
        else
            endSequence();
        return;
    }
    if (step < kCodecStatus)
        bandBlockStep(step, *d, *rx);
    else
        codecStep(step, rx, ch);
}

// A missing socket does not end the sequence here: the engine is given kNoHandle and the wait step
// is armed all the same, so the outcome is read through replied as usual.
void RowSequences::send(std::uint8_t command, std::uint8_t channel, bool isSet, int wait)
{
    CMSocketManager* sockets = m_context.frame ? m_context.frame->GetSocketManager() : nullptr;
    const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(m_sequence.address) : nullptr;
    const platform::Handle window = socket ? socket->handle() : platform::kNoHandle;
    m_engine->Send(window, m_sequence.address, kKindReceiver, channel, isSet, command);
    m_engine->Arm(wait, kWaitMs);
}

// While the reply is pending the wait step is armed again and ok stays untouched, so a caller must
// return on false without reading it.
bool RowSequences::replied(int wait, bool& ok)
{
    const DeviceStepEngine::Reply r = m_engine->Poll();
    if (r == DeviceStepEngine::Reply::Pending) {
        m_engine->Arm(wait, kWaitMs);
        return false;
    }
    ok = r == DeviceStepEngine::Reply::Ok;
    return true;
}

// From here on polls is no longer a count. It carries the outcome, 1 or -1, to
// kCodecProgressTimer, which takes a value above 0 as success.
void RowSequences::codecDone(bool ok)
{
    m_sequence.polls = ok ? 1 : -1;
    m_engine->Arm(kCodecProgressTimer, 1);
}

// Band block: a status first when the new block forces MODE1, then the question.
void RowSequences::bandBlockStep(int step, CDataManager& dm, ReceiverRecord& receiver)
{
    CDataManager* d = &dm;
    ReceiverRecord* rx = &receiver;
    const int row = m_sequence.change.row;
    bool ok = false;
    switch (step) {
    case kBandStatus: send(cmd::Status, 0, false, kBandStatusWait); return;
    case kBandStatusWait: {
        if (!replied(kBandStatusWait, ok))
            return;
        // A failed status does not stop the change; it skips the question, and the set request
        // goes out next.
        if (ok) {
            bool ask = false;
            QString question;
            if (!m_model.group().active()) {
                const ChannelRecord* c1 = d->Devices().FindChannel(rx->channelIds[0]);
                const ChannelRecord* c2 = d->Devices().FindChannel(rx->channelIds[1]);
                const bool notModeOne = (c1 && c1->channelStatus.codecMode != 0) || (c2 && c2->channelStatus.codecMode != 0);
                // One channel outside mode 0 is enough to ask, but only for this model below 1.12.
                // With modes 0 and 1, firmware 1.11 asks and 1.12 does not.
                ask = notModeOne && rx->modelCode == kModelDezM08CK && ParseReceiverVersion(rx) < kBandBlockFirmware;
                question = QStringLiteral("Changing to this setting, Codec mode will change to \"Mode 1\". Are you sure?");
            } else {
                ask = m_model.group().bandBlockFirmwareWarning();
                question = QStringLiteral("Changing to this setting, Codec mode for DEZ-M08CK with version 1.11 or "
                                          "earlier will change to \"Mode 1\". Are you sure?");
            }
            if (ask && ShowMessageBox(question, QStringLiteral("Band Block"), MsgIconQuestion, MsgButtonsYesNo) != 1) {
                m_model.setCellChangeBusy(false);
                m_model.setNeedsFullRefresh(row, true);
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
        m_model.setCellChangeBusy(false);
        cells().markCell(row, col::BandBlock, !ok);
        if (!ok && m_model.group().active())
            m_model.group().fail();
        endSequence();
        return;
    default:
        return;
    }
}

// Codec mode: with the RF remote link up the transmitter takes it too.
void RowSequences::codecStep(int step, ReceiverRecord* rx, ChannelRecord* ch)
{
    const std::uint8_t channel = ch ? std::uint8_t(ch->id % 2 + 1) : 0;
    const int row = m_sequence.change.row;
    bool ok = false;
    switch (step) {
    case kCodecStatus: send(cmd::Status, 0, false, kCodecStatusWait); return;
    case kCodecStatusWait:
        if (!replied(kCodecStatusWait, ok))
            return;
        // The link decides the path. With it the receiver is set, the mode is sent on to the
        // transmitter and the result is polled; without it, or after a failed status, only the
        // receiver is set and its status read again.
        m_sequence.linkUp = ok && ch && codecLinkUp(*ch);
        m_engine->Arm(m_sequence.linkUp ? kCodecSet : kCodecOnlySet, 1);
        return;
    case kCodecSet:
    case kCodecOnlySet:
        if (!ch)
            return codecDone(false);
        ch->channelStatus.codecMode = std::uint8_t(m_sequence.value);
        send(cmd::CodecMode, channel, true, step + 1);
        return;
    case kCodecSetWait:
    case kCodecOnlySetWait:
        if (!replied(step, ok))
            return;
        if (!ok)
            return codecDone(false);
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
        // A first byte of 0 makes the result final, and the second byte then tells success by a 1.
        // Anything else, a failed request included, uses up a poll: polls 1 to 5 are followed by
        // another after a second, and the sixth gives up.
        if (ok && ch && ch->codecResult[0] == 0)
            return codecDone(ch->codecResult[1] == 1);
        if (m_sequence.polls >= kCodecPolls)
            return codecDone(false);
        m_engine->Arm(kCodecPoll, kCodecPollSpacingMs);
        return;
    case kCodecCheck: send(cmd::Status, 0, false, kCodecCheckWait); return;
    case kCodecCheckWait:
        if (!replied(kCodecCheckWait, ok))
            return;
        // On the receiver-only path an accepted set is not enough: after a new status the channel
        // record must still hold the requested mode.
        return codecDone(ok && ch && ch->channelStatus.codecMode == m_sequence.value);
    case kCodecProgressTimer: {
        // The outcome of the codec change, reported to the progress display.
        const bool success = m_sequence.polls > 0;
        // Either record may be missing if it was removed during a wait. The mark is then skipped,
        // while the cell, the busy flag and the progress display are still handled.
        if (rx && ch && !success)
            rx->compareMarks[rxmark::channelByte(ch->id % 2 + 1, 4)] |= rxmark::TxCodecMode;
        cells().markCell(row, col::CodecMode, !success);
        if (!success) {
            if (m_model.group().active())
                m_model.group().refuse();
        }
        m_model.setCellChangeBusy(false);
        if (m_context.services && !m_model.group().codec()) {
            const QString title = m_grid->GetColumnName(col::CodecMode);
            const QString device = m_grid->GetCellText(row, col::ReceiverName);
            const QString item = m_sequence.channelId % 2 == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2");
            m_context.services->ReportProgress(100, false, title, device, item);
            m_context.services->ReportProgress(100, true, title, device, item);
        }
        endSequence();
        return;
    }
    default:
        return;
    }
}

// Reached after success, failure and a declined band block question alike, so the group's replied
// flag is set in each case. The row is used before m_sequence is reset, because the reset loses
// it.
void RowSequences::endSequence()
{
    m_model.group().setReplied(true);
    if (m_sequence.change.row >= 0 && m_sequence.change.row < kPropertyListRowCount)
        m_model.setNeedsFullRefresh(m_sequence.change.row, true);
    m_sequence = RowSequence{};
    if (m_engine)
        m_engine->Stop();
}

RowSequences::RowSequences(PropertyListModel& model, CXListCtrl& grid, RowCells& cells)
    : PropertyListPart(model, grid, cells)
{
}

// Defined here because the header only forward-declares DeviceStepEngine, and the unique_ptr needs
// the complete type to delete it.
RowSequences::~RowSequences() = default;
