#include "proplist/MultiRowEdits.h"

#include "proplist/SettingTableForm.h"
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

enum GroupStep : int { kStart = 1000, kApply = 1100, kWait = 1200, kNext = 1300, kLast = 1400, kEnd = 1500 };
constexpr std::uint32_t kOnlineStepMs = 11;
constexpr std::uint32_t kOfflineStepMs = 1;
constexpr std::uint32_t kReplyPollMs = 50;
constexpr int kMaxAtt = 48;

bool planColumn(int column)
{
    return column == col::ReceiverType || column == col::Destination || column == col::BandBlock
           || column == col::UtilityBand || column == col::ReceiverBand || column == col::RfPower
           || column == col::InputLevel;
}

} // namespace

bool MultiRowEdits::refuseGroup(const GroupControlRequest& request) const
{
    if (request.column < col::Number || request.rowCount <= 0 || request.rowCount > kMaxChannelRows)
        return true;
    for (int i = 0; i < request.rowCount; ++i)
        if (request.rows[i] < 0)
            return true;
    return false;
}

void MultiRowEdits::copyGroup(const GroupControlRequest& request, bool clearMarkers)
{
    m_groupRequest = request;
    if (clearMarkers)
        std::fill(std::begin(m_groupRequest.rowFlags), std::end(m_groupRequest.rowFlags), 0);
    m_groupIndex = 0;
}

int MultiRowEdits::OnMultiChangeAbort()
{
    m_bAbort = true;
    return 0;
}

void MultiRowEdits::runGroupWalk(bool isOnline)
{
    m_form.setOneShotTimer(kStart, isOnline ? kOnlineStepMs : kOfflineStepMs);
    m_progressDialog->SetShowAbort(true);
    m_progressDialog->Run();
}

int MultiRowEdits::OnEditBoxChangeMulti(const GroupControlRequest& request)
{
    if (refuseGroup(request))
        return 0;
    m_state.multiChangeBusy = true;
    m_bAbort = false;
    m_form.SetGridRedraw(false);
    copyGroup(request);
    m_state.groupChange = m_form.online();
    runGroupWalk(m_form.online());
    m_form.SetGridRedraw(true);
    return 0;
}

int MultiRowEdits::OnSpinChangeMulti(const GroupControlRequest& request)
{
    if (m_bGroupSpinBusy || refuseGroup(request))
        return 0;
    m_bGroupSpinBusy = true;
    OnEditBoxChangeMulti(request);
    m_bGroupSpinBusy = false;
    return 0;
}

int MultiRowEdits::OnButtonClickedMulti(const GroupControlRequest& request)
{
    if (refuseGroup(request))
        return 0;
    CDataManager* d = m_form.data();
    const int column = request.column;
    if (column == col::ZqAlert || column == col::Alert || column == col::GpCh) {
        if (!d || !m_context.frame)
            return 0;
        m_state.multiChangeBusy = true;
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
            ChannelRecord* ch = m_form.GetRowRecord(row);
            ReceiverRecord* rx = ch ? d->Devices().FindReceiver(d->Devices().FindReceiverIpByChannel(ch->id)) : nullptr;
            if (rx)
                rows.push_back({row, ch, rx});
        }
        std::unique_ptr<CSetTblAlertSetting> alert;
        std::unique_ptr<CSetTblGpChSelection> gpch;
        int code = 0;
        if (column == col::GpCh) {
            gpch = std::make_unique<CSetTblGpChSelection>(*m_context.frame, &m_form);
            for (const Row& r : rows)
                gpch->AddChannel(*r.rx, r.row, *r.ch);
            code = gpch->Run();
        } else {
            alert = std::make_unique<CSetTblAlertSetting>(*m_context.frame, &m_form);
            for (const Row& r : rows)
                alert->AddEntry(*r.rx, r.row);
            code = alert->Run();
        }
        if (!m_form.online()) {
            for (const Row& r : rows) {
                if (column == col::GpCh) {
                    m_form.writer().notifyStatusViewer(linkmsg::WM_GPCH_CHANGED, r.rx->address, platform::LParam(r.ch->id));
                    m_form.writer().notifyStatusViewer(WM_ONLINE_STATE_CHANGED, 0, 0);
                    m_form.writer().sendToSelf(WM_REFRESH_CHANNEL, platform::WParam(r.ch->id));
                } else if (code == 1) {
                    m_form.writer().notifyStatusViewer(WM_ONLINE_STATE_CHANGED, 0, 0);
                    if (column == col::ZqAlert)
                        m_form.writer().RefreshBaseUnitRows(*r.rx);
                    else
                        m_form.writer().refreshBothChannels(*r.rx);
                }
            }
            m_state.multiChangeBusy = false;
            return 0;
        }
        // Cancel of the alert dialog leaves the cells as they are.
        if (column != col::GpCh && code != 1) {
            m_state.multiChangeBusy = false;
            return 0;
        }
        bool failed = false;
        for (const Row& r : rows) {
            if (groupRowDisconnected(r.row))
                continue;
            int result = 0;
            if (column == col::GpCh) {
                result = gpch->GetResult(r.row);
            } else {
                const BaseUnitRecord* bu = column == col::ZqAlert ? d->Devices().FindBaseUnit(r.rx->address) : nullptr;
                result = alert->GetResult(r.row, bu ? std::uint32_t(bu->address) : std::uint32_t(r.rx->address));
            }
            if (result == 1) {
                cells().markCell(r.row, column, false);
            } else {
                failed = true;
                if (m_grid->GetCellText(r.row, column) != u"NO FUNCTION")
                    cells().markCell(r.row, column, true);
            }
            m_state.rowNeedsFullRefresh[std::size_t(r.row)] = true;
        }
        if (failed) {
            const QString text = column == col::GpCh ? kNotAppliedText
                                              : QStringLiteral("Some settings are not applied to devices.\nSettings "
                                                               "which are not applied are indicated by yellow on "
                                                               "setting list.");
            ShowMessageBox(text, m_grid->GetColumnName(column), MsgIconError, MsgButtonsOk);
        }
        m_state.multiChangeBusy = false;
        return 0;
    }
    if (column != col::Time)
        return 0;
    copyGroup(request);
    m_state.groupChange = true;
    m_bAbort = false;
    m_state.multiChangeBusy = true;
    runGroupWalk(true);
    return 0;
}

int MultiRowEdits::OnComboBoxChangeMulti(const GroupControlRequest& request)
{
    if (refuseGroup(request))
        return 0;
    CDataManager* d = m_form.data();
    const int column = request.column;
    m_state.multiChangeBusy = true;
    m_bAbort = false;
    m_form.SetGridRedraw(false);
    const auto abandon = [&] {
        m_form.SetGridRedraw(true);
        m_state.multiChangeBusy = false;
        m_state.groupEncryption = false;
        return 0;
    };
    if (column == col::Encryption) {
        m_state.groupEncryption = true;
        m_state.encryptionAsked = false;
        m_state.passwordEntered = false;
    }
    m_state.bandBlockFirmwareWarning = false;
    copyGroup(request, false);
    for (int i = 0; i < request.rowCount; ++i)
        if (column >= col::IpAddress && column <= col::DelayAdjust)
            m_groupRequest.rowFlags[i] = 0;
    if (column == col::BandBlock) {
        for (int i = 0; i < request.rowCount; ++i) {
            const ChannelRecord* ch = request.rows[i] < kPropertyListRowCount ? m_form.GetRowRecord(request.rows[i]) : nullptr;
            if (!ch || !d)
                return abandon();
            const ReceiverRecord* rx = d->Devices().FindReceiver(d->Devices().FindReceiverIpByChannel(ch->id));
            if (rx && rx->modelCode == kModelDezM08CK && ParseReceiverVersion(rx) < 1.12)
                m_state.bandBlockFirmwareWarning = true;
        }
    }
    const int first = request.firstRow >= 0 ? request.firstRow : request.rows[0];
    const ChannelRecord* firstChannel = m_form.GetRowRecord(first);

    if (column == col::Encryption) {
        const int mode = FindValueOfText(g_encryptionTexts, request.text);
        m_state.encryptionMode = m_form.writer().ConfirmEncryptionChange(mode);
        const auto restoreFirst = [&] {
            if (firstChannel)
                m_grid->SetItemText(first, col::Encryption, FindEncryptionText(firstChannel->channelStatus.encryptionMode));
        };
        if (m_state.encryptionMode < 0) {
            restoreFirst();
            return abandon();
        }
        if (m_form.online() && m_state.encryptionMode == 3 && m_context.frame) {
            CSecureKeyWaitMulti dialog(*m_context.frame, &m_form);
            for (int i = 0; i < request.rowCount; ++i)
                if (const ChannelRecord* ch = m_form.GetRowRecord(request.rows[i]))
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
                m_state.rowNeedsFullRefresh[std::size_t(row)] = true;
            }
            if (failed)
                ShowMessageBox(kNotAppliedText, m_grid->GetColumnName(col::Encryption), MsgIconError, MsgButtonsOk);
            dialog.ClearChannels();
            return abandon();
        }
        if (m_state.encryptionMode == 2 && m_form.writer().AskEncryptionPassword() < 0) {
            restoreFirst();
            return abandon();
        }
        runGroupWalk(m_form.online());
        m_state.groupEncryption = false;
        m_form.SetGridRedraw(true);
        return 0;
    }

    m_state.groupChange = true;
    if (planColumn(column)) {
        const ReceiverRecord* rx = firstChannel && d
            ? d->Devices().FindReceiver(d->Devices().FindReceiverIpByChannel(firstChannel->id))
            : nullptr;
        if (!rx) {
            m_state.groupChange = false;
            return abandon();
        }
        m_state.refDestination = rx->destinationCode;
        m_state.refBandBlock = rx->modelCode == kModelDezH07CK ? rx->destinationCode : rx->receiverBlock.bandBlock;
        m_state.valueRefused = false;
    }
    if (column == col::CodecMode) {
        m_state.valueRefused = false;
        m_state.groupCodec = true;
        if (m_form.online()
            && ShowMessageBox(QStringLiteral("Change the receiver's codec mode and send the setting to the "
                                             "transmitter.\r\nHowever, if Corvalink does not link, will change only "
                                             "the receiver's codec\r\nmode setting. Are you sure?"),
                              m_grid->GetColumnName(col::CodecMode), MsgIconQuestion, MsgButtonsYesNo)
                   != 1) {
            m_state.groupChange = m_state.cellChangeBusy = m_state.groupCodec = false;
            if (first >= 0 && first < kPropertyListRowCount)
                m_state.rowNeedsFullRefresh[std::size_t(first)] = true;
            return abandon();
        }
    }
    runGroupWalk(column == col::CodecMode || m_form.online());
    m_state.groupCodec = false;
    if ((planColumn(column) || column == col::CodecMode) && m_state.valueRefused)
        ShowMessageBox(kNotAppliedText, m_grid->GetColumnName(column), MsgIconError, MsgButtonsOk);
    m_form.SetGridRedraw(true);
    return 0;
}

bool MultiRowEdits::SkipRepeatedReceiverRow(int row)
{
    const int column = m_groupRequest.column;
    if (!m_form.online() || column < col::ReceiverType || column > col::DelayAdjust || column == col::UtilityBand)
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

bool MultiRowEdits::groupRowDisconnected(int row) const
{
    if (!m_form.online() || !m_context.frame)
        return false;
    const ChannelRecord* ch = m_form.GetRowRecord(row);
    CDataManager* d = m_form.data();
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
    const int row = m_groupRequest.rows[std::min(m_groupIndex, m_groupRequest.rowCount - 1)];
    const int column = m_groupRequest.column;
    const QString title = column >= col::Number && column < kPropertyListColumnCount
                              ? QString::fromLatin1(g_propertyListColumns[std::size_t(column)].caption)
                              : QString();
    QString item;
    if (column >= col::ReceiverBand && column <= col::RfRemote)
        if (const ChannelRecord* ch = m_form.GetRowRecord(row))
            item = ch->id % 2 == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2");
    m_progressDialog->SendProgress(percent, finished, title, m_grid->GetCellText(row, col::ReceiverName), item);
}

void MultiRowEdits::onGroupStep(int step)
{
    const bool isOnline = m_form.online();
    const std::uint32_t stepMs = isOnline ? kOnlineStepMs : kOfflineStepMs;
    const int count = m_groupRequest.rowCount;
    const int row = count > 0 ? m_groupRequest.rows[std::min(m_groupIndex, count - 1)] : -1;
    switch (step) {
    case kStart:
        if (isOnline)
            sendGroupProgress(0, false);
        m_form.setOneShotTimer(kApply, stepMs);
        return;
    case kApply: {
        // Abort stops before the next row.
        if (m_bAbort) {
            m_form.setOneShotTimer(kNext, 1);
            return;
        }
        m_state.replied = false;
        if (SkipRepeatedReceiverRow(row) || !m_form.GetRowRecord(row) || groupRowDisconnected(row)) {
            m_form.setOneShotTimer(kNext, 1);
            return;
        }
        CellChangeRequest change{.kind = m_groupRequest.kind, .row = row, .column = m_groupRequest.column,
                                 .text = m_groupRequest.text};
        int result = 0;
        switch (m_groupRequest.kind) {
        case CellEditorKind::Edit: result = m_form.edits().OnEditBoxChange(change); break;
        case CellEditorKind::DropDown: result = m_form.edits().OnComboBoxChange(change); break;
        case CellEditorKind::Button: result = change.column == col::Time ? m_form.edits().OnButtonClicked(change) : -1; break;
        case CellEditorKind::Spin: {
            change.value = m_groupRequest.value;
            change.secondValue = m_groupRequest.secondValue;
            change.unit = m_groupRequest.unit;
            if (m_groupRequest.text == u"P3ATT" || m_groupRequest.text == u"M3ATT") {
                QString shown = m_grid->GetCellText(row, col::Att);
                shown.remove(QStringLiteral("dB"));
                int v = shown.trimmed().toInt() + (m_groupRequest.text == u"P3ATT" ? 3 : -3);
                v = std::clamp(v, 0, kMaxAtt);
                change.value = v;
                change.text = QString::asprintf("%ddB", v);
                m_grid->SetSpinValue(row, col::Att, v);
            }
            result = change.unit == u"dB" || change.unit == u"Hz" ? m_form.edits().OnSpinChange(change, false) : -1;
            break;
        }
        default: result = -1; break;
        }
        if (!isOnline || result < 0) {
            m_form.setOneShotTimer(kNext, 1);
            return;
        }
        m_state.rowNeedsFullRefresh[std::size_t(row)] = true;
        m_form.setOneShotTimer(kWait, kOnlineStepMs);
        return;
    }
    case kWait:
        if (groupRowDisconnected(row)) {
            m_form.setOneShotTimer(kNext, 1);
        } else if (!m_state.replied || m_state.cellChangeBusy) {
            m_form.setOneShotTimer(kWait, kReplyPollMs);
        } else {
            m_form.setOneShotTimer(kNext, kOnlineStepMs);
        }
        return;
    case kNext:
        if (m_bAbort) {
            sendGroupProgress(count > 0 ? m_groupIndex * 100 / count : 0, false);
            m_form.setOneShotTimer(kEnd, kOnlineStepMs);
            return;
        }
        ++m_groupIndex;
        if (m_groupIndex < count) {
            sendGroupProgress(m_groupIndex * 100 / count, false);
            m_state.rowNeedsFullRefresh[std::size_t(m_groupRequest.rows[m_groupIndex])] = true;
            m_form.setOneShotTimer(kApply, stepMs);
        } else {
            m_form.setOneShotTimer(kLast, stepMs);
        }
        return;
    case kLast:
        m_groupIndex = count - 1;
        sendGroupProgress(100, false);
        m_groupIndex = 0;
        m_form.setOneShotTimer(kEnd, stepMs);
        return;
    case kEnd:
        sendGroupProgress(100, true);
        endGroupMessages();
        return;
    default:
        return;
    }
}

void MultiRowEdits::endGroupMessages()
{
    const QString caption = m_grid->GetColumnName(m_groupRequest.column);
    if (m_bAbort) {
        ShowMessageBox(QStringLiteral("      Aborted.      "), caption, MsgIconError, MsgButtonsOk);
        m_bAbort = false;
    }
    if (m_state.groupFailed) {
        ShowMessageBox(kNotAppliedText, caption, MsgIconError, MsgButtonsOk);
        m_state.groupFailed = false;
    }
    m_state.groupCodec = false;
    m_state.multiChangeBusy = false;
    m_state.groupChange = false;
    m_state.bandBlockFirmwareWarning = false;
}

MultiRowEdits::MultiRowEdits(CSettingTableForm& form)
    : PropertyListPart(form), m_progressDialog(std::make_unique<CSetTblSettingChange>(&form))
{
    m_progressDialog->SetNotifyWindow(form.handle());
}

MultiRowEdits::~MultiRowEdits() = default;

bool MultiRowEdits::IsGroupStep(int timerId) { return timerId >= kStart && timerId <= kEnd && timerId % 100 == 0; }
