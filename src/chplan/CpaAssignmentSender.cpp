/*
 * Writes band, group and channel from the assignment rows into receivers, one row at a time, as a
 * state machine driven by the step engine's timer. Each tick enters OnTimer, which looks up the
 * row's records afresh and hands the state to one of the step methods; these write the record,
 * send a request or check its answer, and arm the next state. Offline only the records change and
 * the viewers are told. The list decides which rows are sent, while the row vector supplies their
 * values under the same index. Reset must precede a new run if the synchronise question is to be
 * asked again.
 */
#include "chplan/CpaAssignmentSender.h"

#include "controls/CustomXTListCtrl.h"
#include "controls/MessageBox.h"
#include "controls/MultiChangeProgress.h"
#include "controls/PaneMessages.h"
#include "controls/SequenceDialog.h"
#include "controls/XListHelpers.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceStepEngine.h"
#include "link/CommandTable.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/CpaParameterDatabase.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "platform/AnsiText.h"
#include "proplist/ReceiverStepDialog.h"
#include "proplist/SetTblSettingChange.h"

#include <QtEndian>

namespace {

const QString kCaption = QStringLiteral("Assign channels to receivers");

// The values matter as well as the names: OnTimer picks the step method by comparing ranges. Below
// kGpChBegin is band work, up to kStatusRead is GP/CH work, below kRowFailed is transmitter work,
// and the rest ends a row. A new state needs a number inside its handler's range; kBegin and kAsk
// are picked out by name first.
enum State {
    kBegin = 10,
    kBandBlock = 20,
    kBandBlockSet = 30,
    kBand = 100,
    kBandSet = 110,
    kGpChBegin = 200,
    kGpCh = 210,
    kGpChSet = 211,
    kReadStatus = 220,
    kStatusRead = 221,
    kAsk = 230,
    kLeaveTransmitter = 240,
    kTransmitterLeft = 241,
    kSendTransmitter = 250,
    kTransmitterSent = 251,
    kReadTransmitter = 260,
    kTransmitterRead = 261,
    kRowFailed = 299,
    kRowDone = 300,
    kEnd = 400,
};

constexpr int kResultBusy = 3; // the receiver did not take the request

// True when the band is kept in each channel's status, so the band request names channel 1 or 2.
// Otherwise one band serves the whole receiver and the request goes to channel 0.
bool keepsChannelBand(std::uint8_t model)
{
    return !hasUnitBand(model);
}

} // namespace

CpaAssignmentSender::CpaAssignmentSender(QWidget& page, DeviceFrame* frame, const CpaParameterDatabase& params,
                                         const std::vector<CpaAssignRow>& rows, const CCustomXTListCtrl& list)
    : m_frame(frame), m_params(params), m_rows(rows), m_list(list)
{
    m_engine = std::make_unique<DeviceStepEngine>([this](int state) { OnTimer(state); });
    m_progress = std::make_unique<CSetTblSettingChange>(&page);
    m_progress->SetNotifyWindow(handle());
}

// The engine goes first because its callback calls OnTimer on this object, which uses the progress
// window. The window goes next, as it holds this object's handle for notifications, and the handle
// is closed last.
CpaAssignmentSender::~CpaAssignmentSender()
{
    m_engine.reset();
    m_progress.reset();
    closeHandle();
}

// Besides stopping the engine, this clears m_asked and m_synchronise, which StartSending leaves
// alone. Without it a second run would keep the previous answer and go straight from kAsk to the
// band steps.
void CpaAssignmentSender::Reset()
{
    m_engine->Stop();
    m_currentRow = -1;
    m_processed = m_rowsToSend = 0;
    m_asked = m_synchronise = m_aborted = m_done = 0;
    m_retries = 0;
}

// A row is to be sent when its column 4 has text. Pass -1 to search from the top; -1 comes back
// when no such row is left. The result also indexes m_rows, so list and vector must be in the same
// order.
int CpaAssignmentSender::nextRowToSend(int after) const
{
    for (int r = after + 1; r < m_list.topLevelItemCount(); ++r)
        if (!m_list.topLevelItem(r)->text(4).isEmpty())
            return r;
    return -1;
}

void CpaAssignmentSender::StartSending()
{
    m_currentRow = nextRowToSend(-1);
    m_rowsToSend = 0;
    // The rows are counted beforehand to give progressPercent its divisor.
    for (int r = m_currentRow; r >= 0; r = nextRowToSend(r))
        ++m_rowsToSend;
    m_processed = 0;
    m_retries = 0;
    m_aborted = 0;
    m_done = 0;
    m_rowFailed = false;
    m_failures.clear();
    // With nothing to send the run is done at once: no step is armed and no progress window opens,
    // and progressPercent never divides by zero.
    if (m_rowsToSend == 0) {
        m_done = 1;
        return;
    }
    m_engine->Resume();
    m_engine->Arm(kBegin, 1);
}

namespace {

QString receiverName(const ReceiverRecord* rx, std::uint32_t address)
{
    QString name = rx ? platform::ansiFieldToString(rx->receiverBlock.name) : QString();
    if (name.isEmpty()) {
        // The address is in network order, so it is converted first; its first byte in memory then
        // sits in the top eight bits and is printed first.
        const std::uint32_t a = qFromBigEndian(address);
        name = QStringLiteral("<%1.%2.%3.%4>").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
    }
    return DoubleAmpersands(name);
}

} // namespace

void CpaAssignmentSender::sendProgress(int percent, bool finished)
{
    if (m_currentRow < 0)
        return;
    // Needs an entry in m_rows for the current list row; only a negative index is caught here.
    const CpaAssignRow& row = m_rows[size_t(m_currentRow)];
    const CDataManager* data = m_params.dataManager();
    if (m_frame && m_frame->GetDataManager())
        data = m_frame->GetDataManager();
    auto record = std::make_unique<MultiChangeProgress>();
    record->percent = percent;
    record->finished = finished ? 1 : 0;
    record->title = kCaption;
    record->deviceName = receiverName(data ? data->Devices().FindReceiver(row.address) : nullptr, row.address);
    record->item = (row.channelId & 1) == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2");
    // The record goes with the message and is freed after it.
    platform::sendMessage(m_progress->handle(),
                          platform::Message(platform::registerMessage(kMultiChangeProgressName), 0, 0,
                                            std::move(record)));
}

// The request carries no setting, only address, channel and command, so callers put the new values
// in the record before they call this. Without a socket for the receiver the engine is still
// called, with kNoHandle.
void CpaAssignmentSender::send(std::uint32_t address, std::uint8_t channel, bool isSet, std::uint8_t command)
{
    CMSocketManager* sockets = m_frame ? m_frame->GetSocketManager() : nullptr;
    const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(address) : nullptr;
    m_engine->Send(socket ? socket->handle() : platform::kNoHandle, address, kKindReceiver, channel, isSet, command);
}

// Returns true while the answer is pending, after arming the same state again, so the caller must
// simply return. False means that the engine's Result can be examined.
bool CpaAssignmentSender::waiting(int state)
{
    if (m_engine->Poll() != DeviceStepEngine::Reply::Pending)
        return false;
    m_engine->Arm(state, kStepMs);
    return true;
}

platform::Handle CpaAssignmentSender::statusViewer() const
{
    if (m_notify.statusViewer != platform::kNoHandle || !m_frame)
        return m_notify.statusViewer;
    return m_frame->GetStatusViewerWnd();
}

// Callers hold m_recordLock. Where the band belongs to the whole receiver, the rows for CH1 and
// CH2 write the same field, so the later row's band stays.
void CpaAssignmentSender::writeBandField(ReceiverRecord& rx, ChannelRecord& ch, int band)
{
    if (keepsChannelBand(rx.modelCode))
        ch.channelStatus.band = std::uint8_t(band);
    else
        rx.receiverBlock.band = std::uint8_t(band);
}

void CpaAssignmentSender::showFailures()
{
    if (m_failures.isEmpty())
        return;
    SequenceDialog::MessageAside(QStringLiteral("These channels were not set:\n") + m_failures.join(QLatin1Char('\n')),
                                 kCaption, MsgIconError, MsgButtonsOk);
}

void CpaAssignmentSender::OnTimer(int state)
{
    if (m_currentRow < 0 || m_currentRow >= static_cast<int>(m_rows.size()))
        return;
    // Rebuilt on every tick, so a receiver or channel that disappears, or a change between online
    // and offline, is noticed at the next step and no record pointer is kept between steps.
    RowContext r{m_rows[size_t(m_currentRow)]};
    const CDataManager* data = m_frame && m_frame->GetDataManager() ? m_frame->GetDataManager()
                                                                      : m_params.dataManager();
    r.rx = data ? data->Devices().FindReceiver(r.row.address) : nullptr;
    r.ch = data ? data->Devices().FindChannel(r.row.channelId) : nullptr;
    r.online = m_frame && m_frame->IsOnline();
    // Even ids are CH1 and odd ones CH2: id 6 gives n = 1, id 7 gives n = 2.
    r.n = (r.row.channelId & 1) == 0 ? 1 : 2;
    r.blockModel = r.row.modelCode == kModelDezM08CK;
    // A receiver gone from the list since the rows were built counts as lost.
    const bool disconnected = r.online && (m_frame->IsReceiverDisconnected(r.row.address) || !r.rx || !r.ch);

    // A lost receiver, or offline one no longer registered: nothing to write.
    const bool gone = (disconnected && state != kRowFailed) || (!r.online && (!r.rx || !r.ch));
    // kRowDone and kEnd must still run for a lost receiver. If they were caught here too, kRowDone
    // would arm itself for ever and the remaining rows would never be reached. The step methods
    // after this point can rely on both record pointers being set.
    if (gone && state != kRowDone && state != kEnd) {
        m_rowFailed = true;
        m_engine->Arm(kRowDone, kStepMs);
        return;
    }
    if (state == kBegin || state == kAsk)
        rowStartStep(state, r);
    else if (state < kGpChBegin)
        bandStep(state, r);
    else if (state <= kStatusRead)
        gpChStep(state, r);
    else if (state < kRowFailed)
        transmitterStep(state, r);
    else
        rowEndStep(state);
}

// Counts finished rows only and drops the fraction: 1 of 3 rows gives 33. m_rowsToSend must not be
// zero.
int CpaAssignmentSender::progressPercent() const
{
    return static_cast<int>(static_cast<float>(m_processed) / static_cast<float>(m_rowsToSend) * 100.0f);
}

// m_done is set however the window came to close. The caller arms the next step before this call,
// so that the steps have something to run on while the window is open.
void CpaAssignmentSender::runProgress()
{
    m_progressOpen = true;
    m_progress->Run();
    m_progressOpen = false;
    m_done = 1;
}

// A band block or band request; offline only the record changes and GP/CH follows.
void CpaAssignmentSender::sendBand(const RowContext& r, std::uint8_t channel, std::uint8_t command, int answered)
{
    if (!r.online) {
        m_engine->Arm(kGpChBegin, kStepMs);
        return;
    }
    send(r.row.address, channel, true, command);
    m_engine->Arm(answered, kStepMs);
}

// A row begins: online the synchronise question first (asked once per run).
void CpaAssignmentSender::rowStartStep(int state, const RowContext& r)
{
    switch (state) {
    case kBegin:
        if (r.online) {
            m_engine->Arm(kAsk, kStepMs);
            return;
        }
        m_engine->Arm(kBand, kStepMs);
        // Later offline rows come through kBegin while the window is still open, and must not run
        // it a second time.
        if (!m_progressOpen) {
            m_progress->SetShowAbort(false);
            runProgress();
        }
        return;
    case kAsk:
        // Rows after the first skip both the question and the opening of the window, which is
        // already running.
        if (m_asked) {
            m_engine->Arm(r.blockModel ? kBandBlock : kBand, kStepMs);
            return;
        }
        m_asked = 1;
        m_synchronise =
            SequenceDialog::MessageAside(
                QStringLiteral("Do you want to synchronize transmitter's GP/CH setting with receiver?"), kCaption,
                MsgIconQuestion, MsgButtonsYesNo)
                    == 1
                ? 1
                : 0;
        m_engine->Arm(r.blockModel ? kBandBlock : kBand, kStepMs);
        m_progress->SetShowAbort(true);
        runProgress();
        return;
    }
}

void CpaAssignmentSender::bandStep(int state, const RowContext& r)
{
    // The block models go through kBandBlock first, then kBand. If the connection drops between
    // the two, sendBand jumps to the GP/CH steps, where the offline branch writes block and band
    // together.
    switch (state) {
    case kBandBlock:
        {
            std::lock_guard lock(m_recordLock);
            r.rx->receiverBlock.bandBlock = std::uint8_t(r.row.bandBlock);
        }
        sendBand(r, 0, cmd::BandBlock, kBandBlockSet);
        return;
    case kBand:
        sendProgress(progressPercent(), false);
        {
            std::lock_guard lock(m_recordLock);
            writeBandField(*r.rx, *r.ch, r.row.band);
        }
        sendBand(r, keepsChannelBand(r.row.modelCode) ? r.n : 0, cmd::Band, kBandSet);
        return;
    case kBandBlockSet:
    case kBandSet:
        if (waiting(state))
            return;
        if (m_engine->Result() != 0)
            m_rowFailed = true;
        // A refused band marks the row as failed but does not end it; GP/CH is still tried.
        m_engine->Arm(state == kBandBlockSet ? kBand : kGpChBegin, kStepMs);
        return;
    }
}

void CpaAssignmentSender::gpChStep(int state, const RowContext& r)
{
    switch (state) {
    case kGpChBegin: m_engine->Arm(kGpCh, kStepMs); return;
    case kGpCh: {
        {
            std::lock_guard lock(m_recordLock);
            writeBandField(*r.rx, *r.ch, r.row.band);
            r.ch->channelStatus.group = std::uint8_t(r.row.group);
            r.ch->channelStatus.channelNumber = std::uint16_t(r.row.channel);
            if (!r.online) {
                if (r.blockModel)
                    r.rx->receiverBlock.bandBlock = std::uint8_t(r.row.bandBlock);
                r.ch->currentBand = std::uint8_t(r.row.band);
            }
        }
        // The lock's scope has ended by now, so the windows told here are not called with
        // m_recordLock held.
        if (!r.online) {
            platform::sendMessage(statusViewer(), linkmsg::WM_GPCH_CHANGED, r.row.address,
                                  platform::LParam(r.row.channelId));
            platform::sendMessage(m_notify.propertyList, WM_REFRESH_CHANNEL,
                                  platform::WParam(r.row.channelId), 0);
            m_engine->Arm(kRowDone, kStepMs);
            return;
        }
        send(r.row.address, r.n, true, cmd::GroupChannel);
        m_engine->Arm(kGpChSet, kStepMs);
        return;
    }
    case kGpChSet:
        if (waiting(state))
            return;
        // Success leads to reading the status back. A busy receiver fails the row but still gets
        // the kLeaveTransmitter request, while any other result ends the row through kRowFailed.
        if (m_engine->Result() == 0) {
            m_engine->Arm(kReadStatus, kStepMs);
        } else if (m_engine->Result() == kResultBusy) {
            m_rowFailed = true;
            m_engine->Arm(kLeaveTransmitter, kStepMs);
        } else {
            m_rowFailed = true;
            m_engine->Arm(kRowFailed, kStepMs);
        }
        return;
    case kReadStatus:
        send(r.row.address, 0, false, cmd::Status);
        m_engine->Arm(kStatusRead, kStepMs);
        return;
    case kStatusRead: {
        if (waiting(state))
            return;
        if (m_engine->Result() != 0) {
            m_rowFailed = true;
            m_engine->Arm(kRowFailed, kStepMs);
            return;
        }
        const int band = keepsChannelBand(r.rx->modelCode) ? r.ch->channelStatus.band : r.rx->receiverBlock.band;
        // The record already held the row's values when the set was sent, so a difference here
        // means that they were overwritten since. The band is read from the same place
        // writeBandField puts it.
        const bool taken = band == r.row.band && r.ch->channelStatus.group == r.row.group
                           && r.ch->channelStatus.channelNumber == r.row.channel;
        if (!taken) {
            m_rowFailed = true;
            m_engine->Arm(kRowDone, kStepMs);
        } else if (!m_synchronise) {
            m_engine->Arm(kLeaveTransmitter, kStepMs);
        } else {
            // A transmitter is only written when its link is up; otherwise the row ends without
            // being marked as failed.
            m_engine->Arm(IsTransmitterLinkUp(*r.ch) ? kSendTransmitter : kRowDone, kStepMs);
        }
        return;
    }
    }
}

// The transmitter synchronised with its receiver channel, or left alone.
void CpaAssignmentSender::transmitterStep(int state, const RowContext& r)
{
    switch (state) {
    case kLeaveTransmitter:
        send(r.row.address, r.n, true, cmd::TxCommand90);
        m_engine->Arm(kTransmitterLeft, kStepMs);
        return;
    case kTransmitterLeft:
        if (waiting(state))
            return;
        m_engine->Arm(kRowDone, kStepMs);
        return;
    case kSendTransmitter:
        send(r.row.address, r.n, true, cmd::TxSendGroupChannel);
        m_engine->Arm(kTransmitterSent, kStepMs);
        return;
    case kTransmitterSent:
        if (waiting(state))
            return;
        if (m_engine->Result() != 0)
            m_rowFailed = true;
        m_engine->Arm(m_engine->Result() == 0 ? kReadTransmitter : kRowDone, kStepMs);
        return;
    case kReadTransmitter:
        send(r.row.address, r.n, false, cmd::TxGroupChannelResult);
        m_engine->Arm(kTransmitterRead, kStepMs);
        return;
    case kTransmitterRead:
        if (waiting(state))
            return;
        if (m_engine->Result() != 0) {
            m_rowFailed = true;
            m_engine->Arm(kRowFailed, kStepMs);
        } else if (r.ch->gpChResult[0] == 1 && ++m_retries < kTransmitterReads) {
            m_engine->Arm(kReadTransmitter, kTransmitterReadMs);
        } else {
            m_engine->Arm(kRowDone, kStepMs);
        }
        return;
    }
}

void CpaAssignmentSender::rowEndStep(int state)
{
    switch (state) {
    case kRowFailed: m_engine->Arm(kRowDone, kStepMs); return;
    case kRowDone: {
        // Failed rows count as processed too, so the percentage moves on regardless.
        ++m_processed;
        if (m_rowFailed) {
            const QTreeWidgetItem* item = m_list.topLevelItem(m_currentRow);
            m_failures << item->text(1) + QLatin1Char(' ') + item->text(2);
        }
        m_rowFailed = false;
        m_retries = 0;
        // An abort takes effect only here, between rows, so a row already begun runs through its
        // remaining steps first.
        if (m_aborted) {
            sendProgress(progressPercent(), false);
            m_engine->Arm(kEnd, kAbortedEndMs);
            return;
        }
        const int next = nextRowToSend(m_currentRow);
        if (next < 0) {
            m_engine->Arm(kEnd, kStepMs);
            return;
        }
        // The index moves before the progress is sent, so the window names the row about to start
        // while the percentage covers those finished: after the first of four rows it shows 25.
        m_currentRow = next;
        sendProgress(progressPercent(), false);
        m_engine->Arm(kBegin, kStepMs);
        return;
    }
    case kEnd:
        // The closing progress record and m_done come before showFailures, so the run already
        // counts as done when the list of failed channels appears.
        sendProgress(100, true);
        m_done = 1;
        platform::sendMessage(statusViewer(), WM_ONLINE_STATE_CHANGED, 0, 0);
        platform::sendMessage(statusViewer(), WM_REDRAW_STATUS, 0, 0);
        showFailures();
        return;
    }
}

platform::Result CpaAssignmentSender::onMessage(platform::Message& message)
{
    if (message.id == platform::registerMessage(kMultiChangeAbortName)) {
        // The flag is set before the message box, so a row that ends while the box is open already
        // sees the abort.
        m_aborted = 1;
        SequenceDialog::MessageAside(QStringLiteral("      Aborted.      "), kCaption, MsgIconError, MsgButtonsOk);
        return 0;
    }
    return platform::MessageTarget::onMessage(message);
}
