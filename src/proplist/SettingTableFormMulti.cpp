// Changes of several rows at once (the grid's multi-row edits and the status
// viewer's group control): the rows are walked one by one on the form's
// timers, each through the single-row handler, under the progress dialog.
#include "proplist/SettingTableForm.h"

#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/XListCtrl.h"
#include "devices/DeviceFrame.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"
#include "proplist/SecureKeyWaitMulti.h"
#include "proplist/SetTblAlertSetting.h"
#include "proplist/SetTblGpChSelection.h"
#include "proplist/SetTblSettingChange.h"

namespace {

// Applies one change to many rows. The handlers check the request, settle questions that need
// asking only once, then copy the request into m_groupRequest and start a walk. Each timer tick
// runs one state of onGroupStep: kStart, then kApply, kWait and kNext per row, then kLast and
// kEnd; offline, kWait is left out. The walk shares m_groupIndex, m_bAbort and m_bReplied, and
// endGroupMessages clears the group flags when it ends. Alert, group channel and online secure key
// changes skip the walk and use one dialog for all rows.
enum GroupStep : int { kStart = 1000, kApply = 1100, kWait = 1200, kNext = 1300, kLast = 1400, kEnd = 1500 };
constexpr std::uint32_t kOnlineStepMs = 11;
constexpr std::uint32_t kOfflineStepMs = 1;
// How often kWait looks again while the reply to the current row is outstanding.
constexpr std::uint32_t kReplyPollMs = 50;
// Upper limit, in dB, for the relative steps P3ATT and M3ATT in kApply; the lower limit is 0.
constexpr int kMaxAtt = 48;
const QString kNotApplied = QStringLiteral(
    "Some settings are not applied to devices.\nSettings which are not applied are indicated by yellow on Property "
    "List.");

// For these columns OnComboBoxChangeMulti stores the first row's destination and band block as the
// reference before the walk, and reports m_bValueRefused after it.
bool planColumn(int column)
{
    return column == 14 || column == 15 || column == 17 || column == 18 || column == 26 || column == 38
           || column == 39;
}

} // namespace

// True means the request must be dropped. The row count is checked before the loop, so that rows[]
// is not read past kMaxChannelRows. One negative row refuses the whole group. Callers may rely on
// rows[0] existing afterwards.
bool CSettingTableForm::refuseGroup(const GroupControlRequest& request) const
{
    if (request.column < 0 || request.rowCount <= 0 || request.rowCount > kMaxChannelRows)
        return true;
    for (int i = 0; i < request.rowCount; ++i)
        if (request.rows[i] < 0)
            return true;
    return false;
}

// The walk's steps run from timers and read m_groupRequest, so the request has to be copied before
// runGroupWalk. Clearing rowFlags forgets which receivers SkipRepeatedReceiverRow has already let
// through.
void CSettingTableForm::copyGroup(const GroupControlRequest& request, bool clearMarkers)
{
    m_groupRequest = request;
    if (clearMarkers)
        std::fill(std::begin(m_groupRequest.rowFlags), std::end(m_groupRequest.rowFlags), 0);
    m_groupIndex = 0;
}

// Only raises a flag. onGroupStep looks at it in kApply and kNext, so a row already sent is first
// waited for in kWait.
int CSettingTableForm::OnMultiChangeAbort()
{
    m_bAbort = true;
    return 0;
}

// The first timer is armed before Run, as the steps run while the dialog is up; callers restore
// redraw and read results right after this returns. The argument sets only the delay before
// kStart, since onGroupStep asks online() itself.
void CSettingTableForm::runGroupWalk(bool isOnline)
{
    setOneShotTimer(kStart, isOnline ? kOnlineStepMs : kOfflineStepMs);
    m_progressDialog->SetShowAbort(true);
    m_progressDialog->Run();
}

int CSettingTableForm::OnEditBoxChangeMulti(const GroupControlRequest& request)
{
    if (refuseGroup(request))
        return 0;
    // Stays set until endGroupMessages. m_bAbort has to be cleared here too, or a leftover abort
    // would end the walk at its first kApply.
    m_bMultiChangeBusy = true;
    m_bAbort = false;
    SetGridRedraw(false);
    copyGroup(request);
    m_bGroupChange = online();
    runGroupWalk(online());
    SetGridRedraw(true);
    return 0;
}

// Uses the same walk as the edit box; kApply tells them apart by the request's kind. The busy flag
// drops a spin request that arrives while an earlier one is still walking.
int CSettingTableForm::OnSpinChangeMulti(const GroupControlRequest& request)
{
    if (m_bGroupSpinBusy || refuseGroup(request))
        return 0;
    m_bGroupSpinBusy = true;
    OnEditBoxChangeMulti(request);
    m_bGroupSpinBusy = false;
    return 0;
}

// Columns 12, 24 and 27 open one dialog for all rows and collect a result per row; column 43 walks
// the rows; other columns do nothing.
int CSettingTableForm::OnButtonClickedMulti(const GroupControlRequest& request)
{
    if (refuseGroup(request))
        return 0;
    CDataManager* d = data();
    const int column = request.column;
    if (column == 12 || column == 24 || column == 27) {
        if (!d || !m_context.frame)
            return 0;
        m_bMultiChangeBusy = true;
        // No walk follows, but groupRowDisconnected reads the column from here: 12 makes it test
        // the base unit, 24 and 27 the receiver.
        m_groupRequest.column = column;
        // The rows' receivers (and channels) go into one dialog, the row as key.
        struct Row {
            int row;
            ChannelRecord* ch;
            ReceiverRecord* rx;
        };
        std::vector<Row> rows;
        for (int i = 0; i < request.rowCount; ++i) {
            const int row = request.rows[i];
            ChannelRecord* ch = GetRowRecord(row);
            ReceiverRecord* rx = ch ? d->FindReceiver(d->FindReceiverIpByChannel(ch->id)) : nullptr;
            // Rows without a channel or receiver are dropped here, so the loops below can use both
            // pointers unchecked.
            if (rx)
                rows.push_back({row, ch, rx});
        }
        std::unique_ptr<CSetTblAlertSetting> alert;
        std::unique_ptr<CSetTblGpChSelection> gpch;
        int code = 0;
        if (column == 27) {
            gpch = std::make_unique<CSetTblGpChSelection>(*m_context.frame, this);
            for (const Row& r : rows)
                gpch->AddChannel(*r.rx, r.row, *r.ch);
            code = gpch->Run();
        } else {
            alert = std::make_unique<CSetTblAlertSetting>(*m_context.frame, this);
            for (const Row& r : rows)
                alert->AddEntry(*r.rx, r.row);
            code = alert->Run();
        }
        // Offline there are no per-row results to read, so only the views are told. Column 27
        // notifies whatever the dialog returned, the alert columns only on code 1.
        if (!online()) {
            for (const Row& r : rows) {
                if (column == 27) {
                    notifyStatusViewer(linkmsg::WM_GPCH_CHANGED, r.rx->address, platform::LParam(r.ch->id));
                    notifyStatusViewer(WM_ONLINE_STATE_CHANGED, 0, 0);
                    sendToSelf(linkmsg::WM_CHANNEL_STATUS_CHANGED, platform::WParam(r.ch->id));
                } else if (code == 1) {
                    notifyStatusViewer(WM_ONLINE_STATE_CHANGED, 0, 0);
                    if (column == 12)
                        RefreshBaseUnitRows(*r.rx);
                    else
                        refreshBothChannels(*r.rx);
                }
            }
            m_bMultiChangeBusy = false;
            return 0;
        }
        // Cancel of the alert dialog leaves the cells as they are.
        if (column != 27 && code != 1) {
            m_bMultiChangeBusy = false;
            return 0;
        }
        bool failed = false;
        for (const Row& r : rows) {
            // A disconnected row keeps its marker as it is and doesn't count as a failure.
            if (groupRowDisconnected(r.row))
                continue;
            int result = 0;
            if (column == 27) {
                result = gpch->GetResult(r.row);
            } else {
                // For column 12 the result is looked up under the base unit's address, falling
                // back to the receiver's address when no base unit is found.
                const BaseUnitRecord* bu = column == 12 ? d->FindBaseUnit(r.rx->address) : nullptr;
                result = alert->GetResult(r.row, bu ? std::uint32_t(bu->address) : std::uint32_t(r.rx->address));
            }
            if (result == 1) {
                markCell(r.row, column, false);
            } else {
                failed = true;
                if (m_grid->GetCellText(r.row, column) != u"NO FUNCTION")
                    markCell(r.row, column, true);
            }
            m_rowNeedsFullRefresh[std::size_t(r.row)] = true;
        }
        if (failed) {
            const QString text = column == 27 ? kNotApplied
                                              : QStringLiteral("Some settings are not applied to devices.\nSettings "
                                                               "which are not applied are indicated by yellow on "
                                                               "setting list.");
            ShowMessageBox(text, m_grid->GetColumnName(column), MsgIconError, MsgButtonsOk);
        }
        m_bMultiChangeBusy = false;
        return 0;
    }
    if (column != 43)
        return 0;
    // Nothing is reset after this walk returns; endGroupMessages clears the flags set here.
    copyGroup(request);
    m_bGroupChange = true;
    m_bAbort = false;
    m_bMultiChangeBusy = true;
    runGroupWalk(true);
    return 0;
}

// Settles whatever concerns the group as a whole (confirmations, password, reference values)
// before the first row is touched, then walks the rows. Every early exit after this point has to
// go through abandon.
int CSettingTableForm::OnComboBoxChangeMulti(const GroupControlRequest& request)
{
    if (refuseGroup(request))
        return 0;
    CDataManager* d = data();
    const int column = request.column;
    m_bMultiChangeBusy = true;
    m_bAbort = false;
    SetGridRedraw(false);
    // Undoes the redraw lock and the busy flag set above. It returns 0 so that an exit can be
    // written as one return statement.
    const auto abandon = [&] {
        SetGridRedraw(true);
        m_bMultiChangeBusy = false;
        m_bGroupEncryption = false;
        return 0;
    };
    if (column == 29) {
        m_bGroupEncryption = true;
        m_bEncryptionAsked = false;
        m_bPasswordEntered = false;
    }
    m_bBandBlockFirmwareWarning = false;
    // The markers are kept as handed over and cleared below for columns 1 to 23 only, which covers
    // the columns 14 to 23 that SkipRepeatedReceiverRow looks at.
    copyGroup(request, false);
    for (int i = 0; i < request.rowCount; ++i)
        if (column >= 1 && column <= 23)
            m_groupRequest.rowFlags[i] = 0;
    // A row without a channel record calls off the whole group before anything is changed. One
    // matching receiver is enough to raise the warning flag: version 1.11 raises it, 1.12 doesn't.
    if (column == 17) {
        for (int i = 0; i < request.rowCount; ++i) {
            const ChannelRecord* ch = request.rows[i] < kPropertyListRowCount ? GetRowRecord(request.rows[i]) : nullptr;
            if (!ch || !d)
                return abandon();
            const ReceiverRecord* rx = d->FindReceiver(d->FindReceiverIpByChannel(ch->id));
            if (rx && rx->modelCode == kModelDezM08CK && ParseReceiverVersion(rx) < 1.12)
                m_bBandBlockFirmwareWarning = true;
        }
    }
    const int first = request.firstRow >= 0 ? request.firstRow : request.rows[0];
    const ChannelRecord* firstChannel = GetRowRecord(first);

    if (column == 29) {
        const int mode = FindValueOfText(g_encryptionTexts, request.text);
        // Asked once for all rows. A negative mode means no change, and the first row's cell gets
        // back the text of its stored mode.
        m_encryptionMode = ConfirmEncryptionChange(mode);
        const auto restoreFirst = [&] {
            if (firstChannel)
                m_grid->SetItemText(first, 29, FindEncryptionText(firstChannel->channelStatus.encryptionMode));
        };
        if (m_encryptionMode < 0) {
            restoreFirst();
            return abandon();
        }
        // Mode 3 online needs no walk: the dialog takes all channels and its results are read back
        // by row. abandon serves as the normal exit here, since it resets the same flags.
        if (online() && m_encryptionMode == 3 && m_context.frame) {
            CSecureKeyWaitMulti dialog(*m_context.frame, this);
            for (int i = 0; i < request.rowCount; ++i)
                if (const ChannelRecord* ch = GetRowRecord(request.rows[i]))
                    dialog.AddChannel(ch->id, request.rows[i], m_grid->GetCellText(request.rows[i], 16));
            dialog.Run();
            bool failed = false;
            for (int i = 0; i < request.rowCount; ++i) {
                const int row = request.rows[i];
                if (groupRowDisconnected(row))
                    continue;
                if (dialog.GetResult(row) == 1) {
                    markCell(row, 29, false);
                } else {
                    failed = true;
                    markCell(row, 29, true);
                }
                m_rowNeedsFullRefresh[std::size_t(row)] = true;
            }
            if (failed)
                ShowMessageBox(kNotApplied, m_grid->GetColumnName(29), MsgIconError, MsgButtonsOk);
            dialog.ClearChannels();
            return abandon();
        }
        if (m_encryptionMode == 2 && AskEncryptionPassword() < 0) {
            restoreFirst();
            return abandon();
        }
        runGroupWalk(online());
        // endGroupMessages leaves this flag alone, so it is cleared here, after the last row has
        // been handled.
        m_bGroupEncryption = false;
        SetGridRedraw(true);
        return 0;
    }

    m_bGroupChange = true;
    if (planColumn(column)) {
        const ReceiverRecord* rx =
            firstChannel && d ? d->FindReceiver(d->FindReceiverIpByChannel(firstChannel->id)) : nullptr;
        if (!rx) {
            m_bGroupChange = false;
            return abandon();
        }
        m_refDestination = rx->destinationCode;
        // For this model the destination code also stands in as the band block; other models carry
        // their own.
        m_refBandBlock = rx->modelCode == kModelDezH07CK ? rx->destinationCode : rx->receiverBlock.bandBlock;
        // Cleared before the walk because it is read after it; endGroupMessages doesn't touch it.
        m_bValueRefused = false;
    }
    if (column == 30) {
        m_bValueRefused = false;
        m_bGroupCodec = true;
        // Asked only online. Any answer but 1 drops the group and marks the first row for a full
        // refresh.
        if (online()
            && ShowMessageBox(QStringLiteral("Change the receiver's codec mode and send the setting to the "
                                             "transmitter.\r\nHowever, if Corvalink does not link, will change only "
                                             "the receiver's codec\r\nmode setting. Are you sure?"),
                              m_grid->GetColumnName(30), MsgIconQuestion, MsgButtonsYesNo)
                   != 1) {
            m_bGroupChange = m_bCellChangeBusy = m_bGroupCodec = false;
            if (first >= 0 && first < kPropertyListRowCount)
                m_rowNeedsFullRefresh[std::size_t(first)] = true;
            return abandon();
        }
    }
    runGroupWalk(column == 30 || online());
    m_bGroupCodec = false;
    if ((planColumn(column) || column == 30) && m_bValueRefused)
        ShowMessageBox(kNotApplied, m_grid->GetColumnName(column), MsgIconError, MsgButtonsOk);
    SetGridRedraw(true);
    return 0;
}

// Online, lets a receiver's setting through once per group, though several rows may show that
// receiver. The marker sits at the first row with the same address in column 1. With rows 4 and 5
// on one address, row 4 finds entry 0 unmarked, marks it and is handled; row 5 finds entry 0
// marked and is skipped. Column 18 is exempt, so each of its rows is handled.
bool CSettingTableForm::SkipRepeatedReceiverRow(int row)
{
    const int column = m_groupRequest.column;
    if (!online() || column < 14 || column > 23 || column == 18)
        return false;
    const QString address = m_grid->GetCellText(row, 1);
    for (int i = 0; i < m_groupRequest.rowCount; ++i) {
        if (m_grid->GetCellText(m_groupRequest.rows[i], 1) != address)
            continue;
        if (m_groupRequest.rowFlags[i])
            return true;
        m_groupRequest.rowFlags[i] = 1;
        return false;
    }
    return false;
}

// Columns 4 to 12 depend on the base unit, and a missing one counts as disconnected; other columns
// depend on the receiver. Offline, or without a channel record, the answer is false, which is why
// kApply checks the record separately.
bool CSettingTableForm::groupRowDisconnected(int row) const
{
    if (!online() || !m_context.frame)
        return false;
    const ChannelRecord* ch = GetRowRecord(row);
    CDataManager* d = data();
    if (!ch || !d)
        return false;
    const std::uint32_t address = d->FindReceiverIpByChannel(ch->id);
    const int column = m_groupRequest.column;
    if (column >= 4 && column <= 12) {
        const BaseUnitRecord* bu = d->FindBaseUnit(address);
        return !bu || m_context.frame->IsZqDisconnected(bu->address);
    }
    return m_context.frame->IsReceiverDisconnected(address);
}

void CSettingTableForm::sendGroupProgress(int percent, bool finished)
{
    if (m_groupRequest.rowCount <= 0)
        return;
    // The index is limited because kNext can push it to rowCount, one past the last row.
    const int row = m_groupRequest.rows[std::min(m_groupIndex, m_groupRequest.rowCount - 1)];
    const int column = m_groupRequest.column;
    const QString title = column >= 0 && column < kPropertyListColumnCount
                              ? QString::fromLatin1(g_propertyListColumns[std::size_t(column)].caption)
                              : QString();
    QString item;
    // Only columns 26 to 47 name a channel. Even ids are CH1 and odd ones CH2, so id 6 shows CH1
    // and id 7 shows CH2.
    if (column >= 26 && column <= 47)
        if (const ChannelRecord* ch = GetRowRecord(row))
            item = ch->id % 2 == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2");
    m_progressDialog->SendProgress(percent, finished, title, m_grid->GetCellText(row, 16), item);
}

// Runs one state per timer tick. Every state but kEnd must arm the next timer before returning, or
// the walk would stop with the progress dialog still up.
void CSettingTableForm::onGroupStep(int step)
{
    const bool isOnline = online();
    const std::uint32_t stepMs = isOnline ? kOnlineStepMs : kOfflineStepMs;
    const int count = m_groupRequest.rowCount;
    const int row = count > 0 ? m_groupRequest.rows[std::min(m_groupIndex, count - 1)] : -1;
    switch (step) {
    case kStart:
        if (isOnline)
            sendGroupProgress(0, false);
        setOneShotTimer(kApply, stepMs);
        return;
    case kApply: {
        // Abort stops before the next row.
        if (m_bAbort) {
            setOneShotTimer(kNext, 1);
            return;
        }
        // Cleared before the handler sends anything, so that kWait can't take the previous row's
        // reply for this one's.
        m_bReplied = false;
        if (SkipRepeatedReceiverRow(row) || !GetRowRecord(row) || groupRowDisconnected(row)) {
            setOneShotTimer(kNext, 1);
            return;
        }
        CellChangeRequest change{.kind = m_groupRequest.kind, .row = row, .column = m_groupRequest.column,
                                 .text = m_groupRequest.text};
        int result = 0;
        switch (m_groupRequest.kind) {
        case CellEditorKind::Edit: result = OnEditBoxChange(change); break;
        case CellEditorKind::DropDown: result = OnComboBoxChange(change); break;
        case CellEditorKind::Button: result = change.column == 43 ? OnButtonClicked(change) : -1; break;
        case CellEditorKind::Spin: {
            change.value = m_groupRequest.value;
            change.secondValue = m_groupRequest.secondValue;
            change.unit = m_groupRequest.unit;
            // These two are relative steps, so each row starts from its own shown value instead of
            // a common one. "46dB" plus 3 gives 49 and is held at 48; "2dB" minus 3 gives -1 and
            // is held at 0.
            if (m_groupRequest.text == u"P3ATT" || m_groupRequest.text == u"M3ATT") {
                QString shown = m_grid->GetCellText(row, 40);
                shown.remove(QStringLiteral("dB"));
                int v = shown.trimmed().toInt() + (m_groupRequest.text == u"P3ATT" ? 3 : -3);
                v = std::clamp(v, 0, kMaxAtt);
                change.value = v;
                change.text = QString::asprintf("%ddB", v);
                m_grid->SetSpinValue(row, 40, v);
            }
            result = change.unit == u"dB" || change.unit == u"Hz" ? OnSpinChange(change, false) : -1;
            break;
        }
        default: result = -1; break;
        }
        // Offline there is no reply to wait for, and a negative result means nothing was started,
        // so both go straight to the next row.
        if (!isOnline || result < 0) {
            setOneShotTimer(kNext, 1);
            return;
        }
        m_rowNeedsFullRefresh[std::size_t(row)] = true;
        setOneShotTimer(kWait, kOnlineStepMs);
        return;
    }
    case kWait:
        // Tested first, since a row whose device has dropped out would otherwise keep polling for
        // a reply. Moving on also needs m_bCellChangeBusy to be clear, not just the reply.
        if (groupRowDisconnected(row)) {
            setOneShotTimer(kNext, 1);
        } else if (!m_bReplied || m_bCellChangeBusy) {
            setOneShotTimer(kWait, kReplyPollMs);
        } else {
            setOneShotTimer(kNext, kOnlineStepMs);
        }
        return;
    case kNext:
        // The index isn't advanced on abort, so the percentage stays at the rows before this one:
        // index 2 of 8 shows 25.
        if (m_bAbort) {
            sendGroupProgress(count > 0 ? m_groupIndex * 100 / count : 0, false);
            setOneShotTimer(kEnd, kOnlineStepMs);
            return;
        }
        ++m_groupIndex;
        if (m_groupIndex < count) {
            // Integer division rounds down: 3 of 8 rows done shows 37.
            sendGroupProgress(m_groupIndex * 100 / count, false);
            m_rowNeedsFullRefresh[std::size_t(m_groupRequest.rows[m_groupIndex])] = true;
            setOneShotTimer(kApply, stepMs);
        } else {
            setOneShotTimer(kLast, stepMs);
        }
        return;
    case kLast:
        // Moves the index back from count to the last row, so that the 100 percent report names
        // that row.
        m_groupIndex = count - 1;
        sendGroupProgress(100, false);
        m_groupIndex = 0;
        setOneShotTimer(kEnd, stepMs);
        return;
    case kEnd:
        sendGroupProgress(100, true);
        endGroupMessages();
        return;
    default:
        return;
    }
}

// Each message is shown at most once per walk, as its flag is cleared right after. The caption
// needs m_groupRequest.column, so the request must still be the one just walked.
void CSettingTableForm::endGroupMessages()
{
    const QString caption = m_grid->GetColumnName(m_groupRequest.column);
    if (m_bAbort) {
        ShowMessageBox(QStringLiteral("      Aborted.      "), caption, MsgIconError, MsgButtonsOk);
        m_bAbort = false;
    }
    if (m_bGroupFailed) {
        ShowMessageBox(kNotApplied, caption, MsgIconError, MsgButtonsOk);
        m_bGroupFailed = false;
    }
    m_bGroupCodec = false;
    m_bMultiChangeBusy = false;
    m_bGroupChange = false;
    m_bBandBlockFirmwareWarning = false;
}
