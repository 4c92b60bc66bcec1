/*
 * Applies one requested change to several rows of the property list. The entry points check the
 * request, copy it into m_groupRequest and start a walk under the progress dialog; the alert and
 * GpCh columns, and encryption mode 3 online, use one dialog for all rows instead. The walk is a
 * chain of one-shot timers: onGroupStep hands a row to the single-row handler in CellEdits, waits
 * for the reply when online, then moves on. The model's GroupEdit carries flags between the walk
 * and those handlers, and endGroupMessages clears them together with the busy mark.
 */
#include "proplist/MultiRowEdits.h"

#include "proplist/CellEdits.h"
#include "proplist/CellWriter.h"
#include "proplist/ColumnTable.h"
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

using namespace proplist;

namespace {

// The steps double as timer ids. A full run goes kStart, then kApply, kWait (online) and kNext for
// a row, then kLast and kEnd. IsGroupStep accepts multiples of 100 from kStart to kEnd, so a new
// step has to fit that pattern.
enum GroupStep : int { kStart = 1000, kApply = 1100, kWait = 1200, kNext = 1300, kLast = 1400, kEnd = 1500 };
constexpr std::uint32_t kOnlineStepMs = 11;
constexpr std::uint32_t kOfflineStepMs = 1;
constexpr std::uint32_t kReplyPollMs = 50;
constexpr int kMaxAtt = 48;

} // namespace

// True means the request must not be started. The row count is tested before the loop, which
// bounds the reads of rows; later code relies on rows[0] existing and on no row being negative.
bool MultiRowEdits::refuseGroup(const GroupControlRequest& request) const
{
    if (request.column < col::Number || request.rowCount <= 0 || request.rowCount > kMaxChannelRows)
        return true;
    for (int i = 0; i < request.rowCount; ++i)
        if (request.rows[i] < 0)
            return true;
    return false;
}

// Takes a private copy, since the timer steps read the request long after the entry point received
// it. Cleared flags mean that no receiver has been served yet, see SkipRepeatedReceiverRow.
void MultiRowEdits::copyGroup(const GroupControlRequest& request, bool clearMarkers)
{
    m_groupRequest = request;
    if (clearMarkers)
        std::fill(std::begin(m_groupRequest.rowFlags), std::end(m_groupRequest.rowFlags), 0);
    m_groupIndex = 0;
}

// Only raises a flag. The walk looks at it in kApply and kNext, so a row whose request is already
// under way is still waited for before the walk stops.
int MultiRowEdits::OnMultiChangeAbort()
{
    m_bAbort = true;
    return 0;
}

// The first timer is armed before the dialog runs, so the steps arrive while it is open. Callers
// restore the grid and read the group's flags right after this returns, so they count on Run
// lasting until the walk is over. isOnline picks just the delay before kStart; later steps ask the
// model.
void MultiRowEdits::runGroupWalk(bool isOnline)
{
    m_view.startStepTimer(kStart, isOnline ? kOnlineStepMs : kOfflineStepMs);
    m_progressDialog->SetShowAbort(true);
    m_progressDialog->Run();
}

// The busy mark set here is cleared by endGroupMessages at the end of the walk, not on return. The
// spin edits come through here too: the kind in the request decides which single-row handler
// kApply calls.
int MultiRowEdits::OnEditBoxChangeMulti(const GroupControlRequest& request)
{
    if (refuseGroup(request))
        return 0;
    m_model.setMultiChangeBusy(true);
    m_bAbort = false;
    m_view.SetGridRedraw(false);
    copyGroup(request);
    m_model.group().setActive(m_model.online());
    runGroupWalk(m_model.online());
    m_view.SetGridRedraw(true);
    return 0;
}

// The flag drops a further spin change that arrives while the walk of the first one is still
// running under its dialog.
int MultiRowEdits::OnSpinChangeMulti(const GroupControlRequest& request)
{
    if (m_bGroupSpinBusy || refuseGroup(request))
        return 0;
    m_bGroupSpinBusy = true;
    OnEditBoxChangeMulti(request);
    m_bGroupSpinBusy = false;
    return 0;
}

// Alert and GpCh columns collect all rows into one dialog and read a result per row afterwards. A
// time reset is walked row by row, and any other column does nothing.
int MultiRowEdits::OnButtonClickedMulti(const GroupControlRequest& request)
{
    if (refuseGroup(request))
        return 0;
    CDataManager* d = m_model.data();
    const int column = request.column;
    const ColumnDef& def = columnDef(column);
    const bool gpCh = def.edit == CellEdit::GpChDialog;
    if (def.edit == CellEdit::AlertDialog || gpCh) {
        if (!d || !m_context.frame)
            return 0;
        m_model.setMultiChangeBusy(true);
        // No full copy of the request is made on this path, but groupRowDisconnected reads the
        // column from m_groupRequest to choose between base unit and receiver.
        m_groupRequest.column = column;
        // The rows' receivers (and channels) go into one dialog, the row as key.
        struct Row {
            int row;
            ChannelRecord* ch;
            ReceiverRecord* rx;
        };
        // Rows without a channel or a known receiver are left out here, so they get neither a
        // dialog entry nor a mark later.
        std::vector<Row> rows;
        for (int i = 0; i < request.rowCount; ++i) {
            const int row = request.rows[i];
            ChannelRecord* ch = m_model.channelAt(row);
            ReceiverRecord* rx = ch ? d->Devices().FindReceiver(d->Devices().FindReceiverIpByChannel(ch->id)) : nullptr;
            if (rx)
                rows.push_back({row, ch, rx});
        }
        std::unique_ptr<CSetTblAlertSetting> alert;
        std::unique_ptr<CSetTblGpChSelection> gpch;
        int code = 0;
        if (gpCh) {
            gpch = std::make_unique<CSetTblGpChSelection>(*m_context.frame, m_view.dialogParent());
            for (const Row& r : rows)
                gpch->AddChannel(*r.rx, r.row, *r.ch);
            code = gpch->Run();
        } else {
            alert = std::make_unique<CSetTblAlertSetting>(*m_context.frame, m_view.dialogParent());
            for (const Row& r : rows)
                alert->AddEntry(*r.rx, r.row);
            code = alert->Run();
        }
        // Offline no results are read per row and no cell is marked; the viewers and rows are just
        // told to refresh. For GpCh that happens whatever the dialog returned, for alerts only
        // when it returned 1.
        if (!m_model.online()) {
            for (const Row& r : rows) {
                if (gpCh) {
                    m_writer.notifyStatusViewer(linkmsg::WM_GPCH_CHANGED, r.rx->address, platform::LParam(r.ch->id));
                    m_writer.notifyStatusViewer(WM_ONLINE_STATE_CHANGED, 0, 0);
                    m_writer.sendToSelf(WM_REFRESH_CHANNEL, platform::WParam(r.ch->id));
                } else if (code == 1) {
                    m_writer.notifyStatusViewer(WM_ONLINE_STATE_CHANGED, 0, 0);
                    if (def.owner == CellOwner::BaseUnit)
                        m_writer.RefreshBaseUnitRows(*r.rx);
                    else
                        m_writer.refreshBothChannels(*r.rx);
                }
            }
            m_model.setMultiChangeBusy(false);
            return 0;
        }
        // Cancel of the alert dialog leaves the cells as they are.
        if (!gpCh && code != 1) {
            m_model.setMultiChangeBusy(false);
            return 0;
        }
        bool failed = false;
        for (const Row& r : rows) {
            if (groupRowDisconnected(r.row))
                continue;
            int result = 0;
            if (gpCh) {
                result = gpch->GetResult(r.row);
            } else {
                const BaseUnitRecord* bu = def.owner == CellOwner::BaseUnit ? d->Devices().FindBaseUnit(r.rx->address) : nullptr;
                // Alert results are looked up by row and address: the base unit's address for a
                // base unit column if one is found, otherwise the receiver's.
                result = alert->GetResult(r.row, bu ? std::uint32_t(bu->address) : std::uint32_t(r.rx->address));
            }
            if (result == 1) {
                cells().markCell(r.row, column, false);
            } else {
                failed = true;
                // A cell showing NO FUNCTION is not marked, although its row still counts towards
                // the notice below.
                if (m_grid->GetCellText(r.row, column) != u"NO FUNCTION")
                    cells().markCell(r.row, column, true);
            }
            m_model.setNeedsFullRefresh(r.row, true);
        }
        if (failed) {
            const QString text = gpCh ? kNotAppliedText
                                              : QStringLiteral("Some settings are not applied to devices.\nSettings "
                                                               "which are not applied are indicated by yellow on "
                                                               "setting list.");
            ShowMessageBox(text, m_grid->GetColumnName(column), MsgIconError, MsgButtonsOk);
        }
        m_model.setMultiChangeBusy(false);
        return 0;
    }
    if (def.edit != CellEdit::TimeReset)
        return 0;
    copyGroup(request);
    // Group mode is switched on whether or not the model is online, unlike in
    // OnEditBoxChangeMulti.
    m_model.group().setActive(true);
    m_bAbort = false;
    m_model.setMultiChangeBusy(true);
    runGroupWalk(true);
    return 0;
}

// Everything that needs a question or a check of the whole group happens here, before the walk
// starts. Encryption has its own branch and returns from it; the other columns share the walk at
// the end.
int MultiRowEdits::OnComboBoxChangeMulti(const GroupControlRequest& request)
{
    if (refuseGroup(request))
        return 0;
    CDataManager* d = m_model.data();
    const int column = request.column;
    const ColumnDef& def = columnDef(column);
    m_model.setMultiChangeBusy(true);
    m_bAbort = false;
    m_view.SetGridRedraw(false);
    // Common exit when no walk is run: it undoes the redraw lock, the busy mark and the group
    // encryption, which endGroupMessages or the code after the walk would otherwise do. It leaves
    // the group's active and codec flags alone, so callers that set them reset them first.
    const auto abandon = [&] {
        m_view.SetGridRedraw(true);
        m_model.setMultiChangeBusy(false);
        m_writer.EndGroupEncryption();
        return 0;
    };
    if (def.edit == CellEdit::Encryption) {
        m_writer.BeginGroupEncryption();
    }
    m_model.group().setBandBlockFirmwareWarning(false);
    // The caller's row flags are kept here, then cleared for the columns from IpAddress to
    // DelayAdjust, so that repeated rows of one receiver are judged afresh.
    copyGroup(request, false);
    for (int i = 0; i < request.rowCount; ++i)
        if (column >= col::IpAddress && column <= col::DelayAdjust)
            m_groupRequest.rowFlags[i] = 0;
    // One row out of range or without a channel gives up the whole change before any row is
    // touched. A single kModelDezM08CK receiver with a version below 1.12 is enough to set the
    // warning for the group.
    if (def.edit == CellEdit::BandBlock) {
        for (int i = 0; i < request.rowCount; ++i) {
            const ChannelRecord* ch = request.rows[i] < kPropertyListRowCount ? m_model.channelAt(request.rows[i]) : nullptr;
            if (!ch || !d)
                return abandon();
            const ReceiverRecord* rx = d->Devices().FindReceiver(d->Devices().FindReceiverIpByChannel(ch->id));
            if (rx && rx->modelCode == kModelDezM08CK && ParseReceiverVersion(rx) < 1.12)
                m_model.group().setBandBlockFirmwareWarning(true);
        }
    }
    // The first row supplies the reference values and is the one whose cell is restored on
    // refusal. Without a valid firstRow it is rows[0], which exists because refuseGroup turns away
    // empty requests.
    const int first = request.firstRow >= 0 ? request.firstRow : request.rows[0];
    const ChannelRecord* firstChannel = m_model.channelAt(first);

    if (def.edit == CellEdit::Encryption) {
        const int mode = FindValueOfText(g_encryptionTexts, request.text);
        const int encryptionMode = m_writer.ConfirmEncryptionChange(mode);
        // Puts the recorded mode back into the first row's cell when the change is declined, so
        // the grid does not keep showing the text that was picked.
        const auto restoreFirst = [&] {
            if (firstChannel)
                m_grid->SetItemText(first, col::Encryption, FindEncryptionText(firstChannel->channelStatus.encryptionMode));
        };
        if (encryptionMode < 0) {
            restoreFirst();
            return abandon();
        }
        // Mode 3 online is carried out for all channels by one dialog instead of a walk. Its
        // results are marked row by row, and abandon is the regular way out here, not a sign of
        // failure.
        if (m_model.online() && encryptionMode == 3 && m_context.frame) {
            CSecureKeyWaitMulti dialog(*m_context.frame, m_view.dialogParent());
            for (int i = 0; i < request.rowCount; ++i)
                if (const ChannelRecord* ch = m_model.channelAt(request.rows[i]))
                    dialog.AddChannel(ch->id, request.rows[i], m_grid->GetCellText(request.rows[i], col::ReceiverName));
            dialog.Run();
            bool failed = false;
            for (int i = 0; i < request.rowCount; ++i) {
                const int row = request.rows[i];
                if (groupRowDisconnected(row))
                    continue;
                if (dialog.GetResult(row) == 1) {
                    cells().markCell(row, col::Encryption, false);
                } else {
                    failed = true;
                    cells().markCell(row, col::Encryption, true);
                }
                m_model.setNeedsFullRefresh(row, true);
            }
            if (failed)
                ShowMessageBox(kNotAppliedText, m_grid->GetColumnName(col::Encryption), MsgIconError, MsgButtonsOk);
            dialog.ClearChannels();
            return abandon();
        }
        // The password is obtained before the walk starts; a negative answer stops the change with
        // no row altered.
        if (encryptionMode == 2 && m_writer.AskEncryptionPassword() < 0) {
            restoreFirst();
            return abandon();
        }
        runGroupWalk(m_model.online());
        m_writer.EndGroupEncryption();
        m_view.SetGridRedraw(true);
        return 0;
    }

    m_model.group().setActive(true);
    // The first row's destination and band block become the reference for the others, so without
    // its receiver there is nothing to compare with and the change is given up. For kModelDezH07CK
    // the destination code also serves as the band block.
    if (def.groupChecked()) {
        const ReceiverRecord* rx = firstChannel && d
            ? d->Devices().FindReceiver(d->Devices().FindReceiverIpByChannel(firstChannel->id))
            : nullptr;
        if (!rx) {
            m_model.group().setActive(false);
            return abandon();
        }
        m_model.group().setReference(rx->destinationCode,
                                     rx->modelCode == kModelDezH07CK ? rx->destinationCode : rx->receiverBlock.bandBlock);
        m_model.group().clearRefused();
    }
    if (def.edit == CellEdit::CodecMode) {
        // Refusals left from an earlier group must go, because the flag is read after the walk to
        // decide on the notice.
        m_model.group().clearRefused();
        m_model.group().setCodec(true);
        if (m_model.online()
            && ShowMessageBox(QStringLiteral("Change the receiver's codec mode and send the setting to the "
                                             "transmitter.\r\nHowever, if Corvalink does not link, will change only "
                                             "the receiver's codec\r\nmode setting. Are you sure?"),
                              m_grid->GetColumnName(col::CodecMode), MsgIconQuestion, MsgButtonsYesNo)
                   != 1) {
            // Any answer but 1 takes back the group flags set above and asks for a full refresh of
            // the first row, so that its cell shows the record again.
            m_model.group().setActive(false);
            m_model.group().setCodec(false);
            m_model.setCellChangeBusy(false);
            if (first >= 0 && first < kPropertyListRowCount)
                m_model.setNeedsFullRefresh(first, true);
            return abandon();
        }
    }
    runGroupWalk(def.edit == CellEdit::CodecMode || m_model.online());
    m_model.group().setCodec(false);
    // Refused values are reported here, after the walk, while failed requests are reported by
    // endGroupMessages at its end.
    if ((def.groupChecked() || def.edit == CellEdit::CodecMode) && m_model.group().refused())
        ShowMessageBox(kNotAppliedText, m_grid->GetColumnName(column), MsgIconError, MsgButtonsOk);
    m_view.SetGridRedraw(true);
    return 0;
}

// Receiver columns are shared by the rows of one receiver, so online the change is sent once per
// address. The flag sits on the first group row with that address: for addresses A, A, B the first
// row sets flag 0, the second finds it set and is skipped, and the third sets flag 2.
bool MultiRowEdits::SkipRepeatedReceiverRow(int row)
{
    const int column = m_groupRequest.column;
    if (!m_model.online() || column < col::ReceiverType || column > col::DelayAdjust
        || columnDef(column).edit == CellEdit::UtilityBand)
        return false;
    const QString address = m_grid->GetCellText(row, col::IpAddress);
    for (int i = 0; i < m_groupRequest.rowCount; ++i) {
        if (m_grid->GetCellText(m_groupRequest.rows[i], col::IpAddress) != address)
            continue;
        if (m_groupRequest.rowFlags[i])
            return true;
        m_groupRequest.rowFlags[i] = 1;
        return false;
    }
    return false;
}

// Offline this is false, so no row is skipped for its connection. Columns from ZqName to ZqAlert
// depend on the base unit, and a missing base unit counts as disconnected; the other columns
// depend on the receiver.
bool MultiRowEdits::groupRowDisconnected(int row) const
{
    if (!m_model.online() || !m_context.frame)
        return false;
    const ChannelRecord* ch = m_model.channelAt(row);
    CDataManager* d = m_model.data();
    if (!ch || !d)
        return false;
    const std::uint32_t address = d->Devices().FindReceiverIpByChannel(ch->id);
    const int column = m_groupRequest.column;
    if (column >= col::ZqName && column <= col::ZqAlert) {
        const BaseUnitRecord* bu = d->Devices().FindBaseUnit(address);
        return !bu || m_context.frame->IsZqDisconnected(bu->address);
    }
    return m_context.frame->IsReceiverDisconnected(address);
}

void MultiRowEdits::sendGroupProgress(int percent, bool finished)
{
    if (m_groupRequest.rowCount <= 0)
        return;
    // The index is held to the last row because it may have reached the row count.
    const int row = m_groupRequest.rows[std::min(m_groupIndex, m_groupRequest.rowCount - 1)];
    const int column = m_groupRequest.column;
    const QString title = column >= col::Number && column < kPropertyListColumnCount
                              ? QString::fromLatin1(g_propertyListColumns[std::size_t(column)].caption)
                              : QString();
    QString item;
    // These columns belong to a channel, so the progress names it too: an even channel id is CH1,
    // an odd one CH2.
    if (column >= col::ReceiverBand && column <= col::RfRemote)
        if (const ChannelRecord* ch = m_model.channelAt(row))
            item = ch->id % 2 == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2");
    m_progressDialog->SendProgress(percent, finished, title, m_grid->GetCellText(row, col::ReceiverName), item);
}

// The timers are one-shot, so every path through a step other than kEnd has to start the next one,
// or the walk stops with the busy mark still set.
void MultiRowEdits::onGroupStep(int step)
{
    const bool isOnline = m_model.online();
    const std::uint32_t stepMs = isOnline ? kOnlineStepMs : kOfflineStepMs;
    const int count = m_groupRequest.rowCount;
    const int row = count > 0 ? m_groupRequest.rows[std::min(m_groupIndex, count - 1)] : -1;
    switch (step) {
    case kStart:
        if (isOnline)
            sendGroupProgress(0, false);
        m_view.startStepTimer(kApply, stepMs);
        return;
    case kApply: {
        // Abort stops before the next row.
        if (m_bAbort) {
            m_view.startStepTimer(kNext, 1);
            return;
        }
        // Reset before the handler runs; a reply flag left from the previous row would let kWait
        // move on at once.
        m_model.group().setReplied(false);
        // The repeat test comes first and marks the receiver as served even if the row then proves
        // disconnected; its other rows are passed over as well.
        if (SkipRepeatedReceiverRow(row) || !m_model.channelAt(row) || groupRowDisconnected(row)) {
            m_view.startStepTimer(kNext, 1);
            return;
        }
        CellChangeRequest change{.kind = m_groupRequest.kind, .row = row, .column = m_groupRequest.column,
                                 .text = m_groupRequest.text};
        int result = 0;
        switch (m_groupRequest.kind) {
        case CellEditorKind::Edit: result = m_edits.OnEditBoxChange(change); break;
        case CellEditorKind::DropDown: result = m_edits.OnComboBoxChange(change); break;
        case CellEditorKind::Button:
            result = columnDef(change.column).edit == CellEdit::TimeReset ? m_edits.OnButtonClicked(change) : -1;
            break;
        case CellEditorKind::Spin: {
            change.value = m_groupRequest.value;
            change.secondValue = m_groupRequest.secondValue;
            change.unit = m_groupRequest.unit;
            // These two texts are relative steps of 3 dB from the row's own shown value, so rows
            // may end up with different results. A cell showing 47dB with P3ATT gives 50, held to
            // 48; 2dB with M3ATT gives -1, held to 0.
            if (m_groupRequest.text == u"P3ATT" || m_groupRequest.text == u"M3ATT") {
                QString shown = m_grid->GetCellText(row, col::Att);
                shown.remove(QStringLiteral("dB"));
                int v = shown.trimmed().toInt() + (m_groupRequest.text == u"P3ATT" ? 3 : -3);
                v = std::clamp(v, 0, kMaxAtt);
                change.value = v;
                change.text = QString::asprintf("%ddB", v);
                m_grid->SetSpinValue(row, col::Att, v);
            }
            result = change.unit == u"dB" || change.unit == u"Hz" ? m_edits.OnSpinChange(change, false) : -1;
            break;
        }
        default: result = -1; break;
        }
        // Offline there is no reply to wait for, and a negative result means the row's handler did
        // not go ahead, so both go straight to the next row.
        if (!isOnline || result < 0) {
            m_view.startStepTimer(kNext, 1);
            return;
        }
        m_model.setNeedsFullRefresh(row, true);
        m_view.startStepTimer(kWait, kOnlineStepMs);
        return;
    }
    case kWait:
        // Polls every 50 ms until the reply is in and the cell change is no longer busy. There is
        // no limit on the polls, so whoever handles a reply must set the replied flag; otherwise
        // only a disconnect moves the walk on.
        if (groupRowDisconnected(row)) {
            m_view.startStepTimer(kNext, 1);
        } else if (!m_model.group().replied() || m_model.cellChangeBusy()) {
            m_view.startStepTimer(kWait, kReplyPollMs);
        } else {
            m_view.startStepTimer(kNext, kOnlineStepMs);
        }
        return;
    case kNext:
        // An abort goes directly to kEnd, leaving out kLast, and reports the share reached: at
        // index 2 of 8 rows that is 25 percent.
        if (m_bAbort) {
            sendGroupProgress(count > 0 ? m_groupIndex * 100 / count : 0, false);
            m_view.startStepTimer(kEnd, kOnlineStepMs);
            return;
        }
        // The percentage counts finished rows in whole numbers: with 3 rows it reads 33 after the
        // first and 66 after the second. The 100 comes from kLast.
        ++m_groupIndex;
        if (m_groupIndex < count) {
            sendGroupProgress(m_groupIndex * 100 / count, false);
            m_model.setNeedsFullRefresh(m_groupRequest.rows[m_groupIndex], true);
            m_view.startStepTimer(kApply, stepMs);
        } else {
            m_view.startStepTimer(kLast, stepMs);
        }
        return;
    case kLast:
        // Steps back onto the last row so that the full bar is shown with that row's name, then
        // rewinds the index.
        m_groupIndex = count - 1;
        sendGroupProgress(100, false);
        m_groupIndex = 0;
        m_view.startStepTimer(kEnd, stepMs);
        return;
    case kEnd:
        sendGroupProgress(100, true);
        endGroupMessages();
        return;
    default:
        return;
    }
}

// Abort and failure are separate notices and both can appear. The busy and group flags are cleared
// after the boxes, so the list still counts as busy while they are open.
void MultiRowEdits::endGroupMessages()
{
    const QString caption = m_grid->GetColumnName(m_groupRequest.column);
    if (m_bAbort) {
        ShowMessageBox(QStringLiteral("      Aborted.      "), caption, MsgIconError, MsgButtonsOk);
        m_bAbort = false;
    }
    if (m_model.group().failed()) {
        ShowMessageBox(kNotAppliedText, caption, MsgIconError, MsgButtonsOk);
        m_model.group().clearFailed();
    }
    m_model.group().setCodec(false);
    m_model.setMultiChangeBusy(false);
    m_model.group().setActive(false);
    m_model.group().setBandBlockFirmwareWarning(false);
}

// The view is called during construction for the dialog's parent and the list's handle, so it must
// already be able to supply both. View, writer and edits are kept as references and have to
// outlive this object.
MultiRowEdits::MultiRowEdits(PropertyListModel& model, CXListCtrl& grid, RowCells& cells, MultiRowView& view,
                             CellWriter& writer, CellEdits& edits)
    : PropertyListPart(model, grid, cells), m_view(view), m_writer(writer), m_edits(edits),
      m_progressDialog(std::make_unique<CSetTblSettingChange>(view.dialogParent()))
{
    m_progressDialog->SetNotifyWindow(view.listHandle());
}

// Defined here because the header only forward-declares the progress dialog's class, and
// unique_ptr needs the full type to delete it.
MultiRowEdits::~MultiRowEdits() = default;

// Picks the walk's timers out of the others: 1200 is a step, while 1250 and 1600 are not.
bool MultiRowEdits::IsGroupStep(int timerId) { return timerId >= kStart && timerId <= kEnd && timerId % 100 == 0; }
