/*
 * Carries out the edits made in the cells of the property list. Each handler checks the edit, puts
 * the value into the model, and when online sends a request and shows the new text. The answer
 * comes back through a CellReplyTarget to OnCellReply(), which settles receiver and base-unit
 * cells by itself. A transmitter cell also needs the value confirmed in the channel record:
 * startConfirmation() sets a timer, and onConfirmationTimer() polls and, when time runs out, calls
 * the same handler again as a resend. Serial numbers tie replies to the one pending confirmation
 * in m_confirm.
 */
#include "proplist/CellEdits.h"

#include "proplist/CellWriter.h"
#include "proplist/RowCells.h"
#include "proplist/RowSequences.h"

#include "proplist/ColumnTable.h"
#include "proplist/PropListLog.h"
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

// The first look at a transmitter's value comes 500 ms after the request, then one every 50 ms
// until 1500 ms have passed, which leaves room for about 20 more looks before the request is sent
// again.
constexpr std::uint32_t kConfirmFirstMs = 500;
constexpr std::uint32_t kConfirmPollMs = 50;
constexpr std::uint32_t kConfirmWindowMs = 1500;
// With the first request that makes four attempts of about 1.5 seconds, so a transmitter that
// never confirms is given up after about six seconds.
constexpr int kMaxResends = 3;

bool transmitterColumn(int column) { return columnDef(column).owner == CellOwner::Transmitter; }

// The reply of one request, delivered to the edits with the cell it belongs to.
class CellReplyTarget : public QObject, public platform::MessageTarget {
public:
    // A child of the model object, so a target whose reply never comes is deleted with the model
    // at the latest.
    CellReplyTarget(QObject* parent, CellEdits& edits, int row, int column, std::uint64_t serial)
        : QObject(parent), m_edits(edits), m_row(row), m_column(column), m_serial(serial)
    {
    }
    ~CellReplyTarget() override { closeHandle(); }

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        if (m.id != linkmsg::WM_DEVICE_REPLY)
            return 0;
        // The handle is closed first so that no second message arrives, and deletion is put off
        // because this object's own method is still running.
        closeHandle();
        deleteLater();
        m_edits.OnCellReply(m_row, m_column, int(m.wParam), int(m.lParam), m_serial);
        return 0;
    }

private:
    CellEdits& m_edits;
    int m_row, m_column;
    std::uint64_t m_serial;
};

} // namespace

// Sends one request for a cell and returns its serial number, also when sending failed. The caller
// hands that number to startConfirmation(), which needs it to recognise the reply.
std::uint64_t CellEdits::sendCellRequest(int row, int column, std::uint32_t address, std::uint8_t kind,
                                                 std::uint8_t channel, std::uint8_t command, bool isSet)
{
    const std::uint64_t serial = m_nextSerial++;
    DeviceRequest request;
    InitDeviceRequest(request, g_networkTimeout);
    request.address = address;
    request.kind = kind;
    request.channel = channel;
    request.isSet = isSet ? 1 : 0;
    request.command = command;
    CMSocketManager* sockets = m_context.frame ? m_context.frame->GetSocketManager() : nullptr;
    CMMSocket* socket = nullptr;
    if (sockets)
        socket = kind == kKindBaseUnit ? sockets->FindZqSocket(address) : sockets->FindReceiverSocket(address);
    auto* target = new CellReplyTarget(&m_model, *this, row, column, serial);
    if (!socket || !SendDeviceRequest(socket->handle(), target->handle(), request)) {
        // Nobody would ever answer: the cell is marked at once, and the
        // refresh does not stay off for good.
        delete target;
        // The caller has not yet passed this serial to startConfirmation(), so the OnCellReply()
        // below cannot match it against m_confirm. Keeping the number here lets
        // startConfirmation() see that the request has already failed.
        m_failedAtOnce = serial;
        OnCellReply(row, column, command, kLinkTimeout, serial);
    }
    return serial;
}

// Takes the result of one request. The command decides whether the edit counts as answered, the
// serial whether the pending confirmation is meant, and the column whether the cell is marked
// here.
void CellEdits::OnCellReply(int row, int column, int command, int result, std::uint64_t serial)
{
    bool replied = false;
    switch (command) {
    case cmd::Status: case cmd::zq::AntAtt: case cmd::CustomPlanCheck: case cmd::BandBlock: case cmd::CodecMode:
    case cmd::TxSendCodecMode: case cmd::TxCodecResult:
    // Base-unit commands share these codes (zq::AntDcOutput is Band, and so on).
    case cmd::Band: case cmd::AntAtt: case cmd::AntDcOutput: case cmd::SyncSource: case cmd::ReceiverName:
    case cmd::DelayAdjust: case cmd::AlertFunctions: case cmd::QlSensitivity: case cmd::EncryptionMode:
    case cmd::BalOutLevel: case cmd::UnbalOutAtt: case cmd::GroundLift: case cmd::AfOutput: case cmd::RfRemote:
        m_model.setCellChangeBusy(false);
        replied = true;
        break;
    case cmd::TxPowerSave: case cmd::TxRfPower: case cmd::TxRfPower + 1: case cmd::TxLcf: case cmd::TxPhantom:
    case cmd::TxAtt: case cmd::TxName: case cmd::TxInputLevel: case cmd::TxTimeReset: case cmd::TxInternalSg:
    case cmd::TxPowerLock:
        // Busy stays set for these: onConfirmationTimer() clears it once the transmitter's value
        // is confirmed or the resends are used up.
        replied = true;
        break;
    default:
        // The password (34) is followed by the mode (33), which decides.
        break;
    }
    if (replied)
        m_model.group().setReplied(true);
    // A late reply to an earlier attempt must not count for the current one. If request 7 was sent
    // again as 8, the reply to 7 leaves the confirmation untouched.
    if (m_confirm.active && serial == m_confirm.serial) {
        m_confirm.replied = true;
        m_confirm.result = result;
    }
    // A reply does not prove that a transmitter took the value, so those cells get their mark from
    // onConfirmationTimer() instead.
    if (!replied || transmitterColumn(column) || row < 0 || row >= kPropertyListRowCount)
        return;
    if (result != kLinkDone) {
        cells().markCell(row, column, true);
        if (m_model.group().active())
            m_model.group().fail();
    } else {
        cells().markCell(row, column, false);
    }
}

// The gate each handler passes before it touches the model. The context is complete only when this
// returns true; after false, some of its fields may be filled and others not.
bool CellEdits::editAllowed(const CellChangeRequest& change, CellContext& out)
{
    if (change.row < 0 || change.column < col::Number || change.row >= kPropertyListRowCount
        || change.column >= kPropertyListColumnCount || !m_grid->IsCellEnabled(change.row, change.column))
        return false;
    CDataManager* d = m_model.data();
    out.ch = m_model.channelAt(change.row);
    if (!d || !out.ch)
        return false;
    // A waiting sequence of the row runs: nothing nests inside it.
    if (m_sequences.RowSequenceRunning(change.row)) {
        // The edit is dropped, and the row is flagged for a full refresh.
        m_model.setNeedsFullRefresh(change.row, true);
        return false;
    }
    out.address = d->Devices().FindReceiverIpByChannel(out.ch->id);
    out.rx = d->Devices().FindReceiver(out.address);
    return out.rx != nullptr;
}

// Returns -1 when the edit was refused and 0 when it was taken. A 0 says nothing about the device,
// whose answer comes later through OnCellReply().
int CellEdits::OnComboBoxChange(const CellChangeRequest& request, bool resend)
{
    CellContext at;
    if (!editAllowed(request, at))
        return -1;
    CellChangeRequest change = request;
    const ColumnDef& def = columnDef(change.column);
    m_model.setCellChangeBusy(true);
    // The value goes into the model before any request is sent. The request built in
    // sendCellRequest() is given only a command and an address, no value.
    const int written = m_writer.WriteCellValue(change, at.rx, at.ch);
    if (written < 0) {
        m_model.setCellChangeBusy(false);
        return -1;
    }
    // Offline the model is the final place of the value: nothing is sent, busy ends at once, and
    // only the views that show the value are told.
    if (!m_model.online()) {
        m_model.setCellChangeBusy(false);
        if (def.edit == CellEdit::InputLevel)
            m_writer.sendToSelf(WM_REFRESH_CHANNEL, platform::WParam(at.ch->id));
        if (def.edit == CellEdit::AfOutput) {
            // Written to the channel record and to the row's copy alike, so that the two agree: 0
            // for muting, 255 for any other choice.
            const std::uint8_t af = change.text == u"MUTING" ? 0 : 255;
            at.ch->channelStatus.afOutput = af;
            m_model.copy(change.row).afOutput = af;
            m_writer.notifyStatusViewer(WM_REDRAW_STATUS, platform::WParam(reinterpret_cast<quintptr>(at.ch)), 0);
            if (m_context.pages)
                platform::sendMessage(m_context.pages->SimpleStatusViewerHandle(), WM_SSV_MUTE_CHANGED,
                                      platform::WParam(at.ch->id), platform::LParam(at.ch->pageRows[0]));
        }
        return 0;
    }
    if (def.edit == CellEdit::Encryption && at.ch->channelStatus.encryptionMode == 3) {
        m_model.setCellChangeBusy(false);
        m_model.setNeedsFullRefresh(change.row, true);
        return 0;
    }
    QString text = change.text;
    if (def.edit == CellEdit::RfPower) {
        // The stored word holds the level in its top four bits and the milliwatts in its low ten.
        // 0x2032 gives level 2 and 0x032, so the text ends in "50mW". The rebuilt text goes into
        // the change as well, so the grid, the confirmation and a resend use the same wording.
        const std::uint16_t w = at.ch->transmitterSettings.rfPower;
        text = QStringLiteral("%1 %2mW").arg(RfPowerLevelText(w >> 12)).arg(w & 0x3FF);
        change.text = text;
    }
    if (!resend) {
        m_lastText = text;
        m_grid->SetItemText(change.row, change.column, text);
    }
    // Band block and codec changes are handed to the row sequences, which start with busy still
    // set. No single request is sent from here for them.
    if (def.edit == CellEdit::BandBlock) {
        m_sequences.startBandBlockSequence(change, *at.rx);
        return 0;
    }
    if (def.edit == CellEdit::CodecMode) {
        m_sequences.startCodecChange(change, *at.rx, *at.ch, written);
        return 0;
    }
    // A column without a command has nothing to send, so the edit counts as answered here;
    // otherwise busy would wait for a reply that cannot come.
    if (def.command == 0) {
        m_model.setCellChangeBusy(false);
        m_model.group().setReplied(true);
        return 0;
    }
    std::uint32_t address = at.address;
    std::uint8_t kind = kKindReceiver;
    if (def.owner == CellOwner::BaseUnit) {
        const BaseUnitRecord* bu = m_model.data()->Devices().FindBaseUnit(at.address);
        address = bu ? bu->address : 0;
        kind = kKindBaseUnit;
    }
    const std::uint64_t serial = sendCellRequest(change.row, change.column, address, kind,
                                                 def.perChannel ? channelOf(*at.ch) : 0, def.command);
    if (transmitterColumn(change.column))
        startConfirmation(change, text, serial);
    return 0;
}

// Only name columns are edited as text. The name goes into the record of its owner: receiver,
// transmitter or base unit.
int CellEdits::OnEditBoxChange(const CellChangeRequest& change, bool resend)
{
    CellContext at;
    const ColumnDef& def = columnDef(change.column);
    if (def.edit != CellEdit::Name)
        return -1;
    if (!editAllowed(change, at))
        return -1;
    CDataManager* d = m_model.data();
    BaseUnitRecord* bu = nullptr;
    if (def.owner == CellOwner::BaseUnit) {
        // A base-unit name is accepted only for a receiver of this one model that also has a base
        // unit on record. This is settled before busy is set, so the refusal has nothing to undo.
        bu = at.rx->modelCode == kModelDezH07CK ? d->Devices().FindBaseUnit(at.address) : nullptr;
        if (!bu)
            return -1;
    }
    m_model.setCellChangeBusy(true);
    // At most 16 bytes; a shorter name is padded with zero bytes.
    char* field = def.owner == CellOwner::Receiver      ? at.rx->receiverBlock.name
                : def.owner == CellOwner::Transmitter ? at.ch->transmitterSettings.transmitterName
                                                      : bu->baseUnitBlock.name;
    std::memset(field, 0, 16);
    platform::stringToAnsiField(change.text, field, 16);
    // Offline no reply will bring the other views up to date, so each kind of owner refreshes its
    // own rows and labels here.
    if (!m_model.online()) {
        m_grid->SetItemText(change.row, change.column, change.text);
        m_model.setCellChangeBusy(false);
        PropertyListServices* services = m_context.services.get();
        const platform::Handle grapher = services ? services->GrapherWnd() : platform::kNoHandle;
        if (def.owner == CellOwner::Receiver) {
            if (services)
                services->SetReceiverLabel(at.address, platform::ansiFieldToString(at.rx->receiverBlock.name));
            m_writer.refreshBothChannels(*at.rx);
            platform::sendMessage(grapher, WM_DISPLAY_SETTING_PREVIEW, 0, g_displaySettings.zuRadavOrevize);
            if (services && services->IsScanParameterVisible() && m_context.analyzer)
                platform::sendMessage(m_context.analyzer->Handle(), linkmsg::WM_DEVICE_LIST_CHANGED, 0, 0);
        } else if (def.owner == CellOwner::Transmitter) {
            if (services)
                services->SetChannelLabel(at.ch->id, change.text);
            platform::sendMessage(grapher, WM_DISPLAY_SETTING_PREVIEW, 0, g_displaySettings.zuRadavOrevize);
        } else {
            m_writer.RefreshBaseUnitRows(*at.rx);
            if (services)
                services->SetReceiverLabel(bu->address, platform::ansiFieldToString(bu->baseUnitBlock.name));
        }
        return 0;
    }
    // The name's request, to the base unit or the receiver, of the channel for a transmitter.
    const std::uint32_t address = bu ? std::uint32_t(bu->address) : at.address;
    const std::uint64_t serial = sendCellRequest(change.row, change.column, address, bu ? kKindBaseUnit : kKindReceiver,
                                                 def.perChannel ? channelOf(*at.ch) : 0, def.command);
    if (!resend) {
        m_lastText = change.text;
        QString shown = change.text;
        // A receiver or base unit without a name is shown by its address in angle brackets, while
        // m_lastText keeps the empty text that was entered. An empty transmitter name stays empty
        // in the grid.
        if (shown.isEmpty() && def.owner != CellOwner::Transmitter)
            shown = QLatin1Char('<') + dottedAddress(address) + QLatin1Char('>');
        m_grid->SetItemText(change.row, change.column, shown);
    }
    if (def.owner == CellOwner::Transmitter)
        startConfirmation(change, change.text, serial);
    return 0;
}

int CellEdits::OnSpinChange(const CellChangeRequest& request, bool fromGrid, bool resend)
{
    CellContext at;
    const ColumnDef& def = columnDef(request.column);
    if (def.edit != CellEdit::UnbalOutSpin && def.edit != CellEdit::AttSpin && def.edit != CellEdit::LcfSpin)
        return -1;
    if (!editAllowed(request, at))
        return -1;
    CellChangeRequest change = request;
    m_model.setCellChangeBusy(true);
    TransmitterSettingsBlock& tx = at.ch->transmitterSettings;
    QString text = change.text;
    if (def.edit == CellEdit::AttSpin) {
        // The limit is a signed byte, so 0xFF means -1 and not 255. With a limit of 10, an entered
        // 12 becomes 10 and its text "10dB", and the corrected change is what a resend repeats.
        const int maximum = int(std::int8_t(at.ch->transmitterType.attMax));
        if (change.value > maximum) {
            change.value = maximum;
            text = QString::asprintf("%d%s", maximum, "dB");
            change.text = text;
        }
        tx.att = std::uint8_t(change.value);
    } else if (def.edit == CellEdit::LcfSpin) {
        tx.lcf = std::uint8_t(change.value);
    } else {
        // The model holds the step and not the shown value: 9 is stored as 3, 10 also as 3, and
        // anything negative as 0.
        at.ch->channelStatus.unbalOutAtt = std::uint8_t(std::max(change.value, 0) / 3);
    }
    // The operator's own new value replaces a pending confirmation.
    if (fromGrid && m_confirm.active) {
        m_view.stopStepTimer(kConfirmTimer);
        m_confirm = TxConfirmation{};
    }
    if (!m_model.online()) {
        m_grid->SetItemText(change.row, change.column, text);
        m_model.setCellChangeBusy(false);
        return 0;
    }
    if (!resend) {
        m_lastText = text;
        m_grid->SetItemText(change.row, change.column, text);
    }
    const std::uint64_t serial =
        sendCellRequest(change.row, change.column, at.address, kKindReceiver, channelOf(*at.ch), def.command);
    if (def.owner == CellOwner::Transmitter)
        startConfirmation(change, text, serial);
    return 0;
}

int CellEdits::OnButtonClicked(const CellChangeRequest& change, bool resend)
{
    CellContext at;
    if (!editAllowed(change, at))
        return -1;
    const ColumnDef& def = columnDef(change.column);
    switch (def.edit) {
    case CellEdit::AlertDialog: {
        CSetTblAlertSetting dialog(*m_context.frame, m_view.dialogParent());
        dialog.AddEntry(*at.rx, change.row);
        dialog.Run();
        const BaseUnitRecord* bu
            = def.owner == CellOwner::BaseUnit ? m_model.data()->Devices().FindBaseUnit(at.address) : nullptr;
        // The dialog keeps a result for each row and address. A base-unit column is looked up
        // under the base unit's address, any other under the receiver's.
        const int result = dialog.GetResult(change.row, bu ? std::uint32_t(bu->address) : at.address);
        if (m_model.online()) {
            // Only 1 counts as applied; every other result marks the cell and tells the operator.
            // Offline there is no such verdict, and only the views are refreshed.
            if (result == 1) {
                cells().markCell(change.row, change.column, false);
            } else {
                qCInfo(lcPropList, "not applied: %s of row %d", qPrintable(m_grid->GetColumnName(change.column)),
                       change.row);
                ShowMessageBox(QStringLiteral("Some settings are not applied to devices.\nSettings which are not "
                                              "applied are indicated by yellow on setting list."),
                               m_grid->GetColumnName(change.column), MsgIconError, MsgButtonsOk);
                cells().markCell(change.row, change.column, true);
            }
        } else {
            m_writer.notifyStatusViewer(WM_ONLINE_STATE_CHANGED, 0, 0);
            if (def.owner == CellOwner::BaseUnit)
                m_writer.RefreshBaseUnitRows(*at.rx);
            else
                m_writer.refreshBothChannels(*at.rx);
        }
        return 0;
    }
    case CellEdit::GpChDialog: {
        // Busy stays set for as long as the dialog runs and is cleared after the result has been
        // marked, whichever way it went.
        m_model.setCellChangeBusy(true);
        CSetTblGpChSelection dialog(*m_context.frame, m_view.dialogParent());
        dialog.AddChannel(*at.rx, change.row, *at.ch);
        dialog.Run();
        const int result = dialog.GetResult(change.row);
        if (result == 1) {
            cells().markCell(change.row, col::GpCh, false);
        } else {
            qCInfo(lcPropList, "not applied: GP/CH of row %d", change.row);
            ShowMessageBox(kNotAppliedText, m_grid->GetColumnName(col::GpCh), MsgIconError, MsgButtonsOk);
            cells().markCell(change.row, col::GpCh, true);
        }
        m_model.setCellChangeBusy(false);
        if (!m_model.online()) {
            m_writer.notifyStatusViewer(linkmsg::WM_GPCH_CHANGED, at.address, platform::LParam(at.ch->id));
            m_writer.notifyStatusViewer(WM_ONLINE_STATE_CHANGED, 0, 0);
            m_writer.sendToSelf(WM_REFRESH_CHANNEL, platform::WParam(at.ch->id));
        }
        return 0;
    }
    case CellEdit::TimeReset: {
        m_model.setCellChangeBusy(true);
        TransmitterSettingsBlock& tx = at.ch->transmitterSettings;
        tx.status5[0] = tx.status5[1] = 0;
        // Both parts were just set to zero, so this is "00:00", the text the confirmation later
        // looks for.
        const QString text = QString::asprintf("%02d:%02d", tx.status5[0], tx.status5[1]);
        if (!resend) {
            m_lastText = text;
            m_grid->SetItemText(change.row, col::Time, text);
        }
        const std::uint64_t serial =
            sendCellRequest(change.row, col::Time, at.address, kKindReceiver, channelOf(*at.ch), def.command);
        startConfirmation(change, text, serial);
        return 0;
    }
    default:
        return -1;
    }
}

// Begins, or after a resend renews, the wait for a transmitter to show the new value. There is one
// m_confirm, so a new edit takes the place of a pending one.
void CellEdits::startConfirmation(const CellChangeRequest& change, const QString& text, std::uint64_t serial)
{
    // A resend keeps the change, the text and above all the resend count; only the serial, the
    // reply state and the start time are set anew below.
    if (!m_inResend) {
        m_confirm = TxConfirmation{};
        m_confirm.active = true;
        m_confirm.change = change;
        m_confirm.text = text;
    }
    m_confirm.serial = serial;
    // A request without a socket window was answered before it got here.
    m_confirm.replied = serial == m_failedAtOnce;
    // Without a reply the 4 is only a filler: onConfirmationTimer() does not look at the result
    // until replied is set, and OnCellReply() writes the real one together with that flag.
    m_confirm.result = m_confirm.replied ? kLinkTimeout : 4;
    m_confirm.setTime = m_view.timers().now();
    m_view.startStepTimer(kConfirmTimer, kConfirmFirstMs);
}

// One step of the confirmation, with four ways out: confirmed, look again shortly, give up, or
// send again. Confirming and giving up both end busy and settle the cell's mark.
void CellEdits::onConfirmationTimer()
{
    if (!m_confirm.active)
        return;
    const int row = m_confirm.change.row;
    const int column = m_confirm.change.column;
    const ChannelRecord* ch = m_model.channelAt(row);
    if (!ch) {
        m_confirm = TxConfirmation{};
        return;
    }
    // Both are needed: the reply to the current request, and the channel record showing the value.
    // A matching value alone could be the one the handler itself wrote to the model.
    if (m_confirm.replied && IsTransmitterSettingConfirmed(*ch, column, m_confirm.text, m_confirm.result)) {
        m_model.setCellChangeBusy(false);
        m_confirm = TxConfirmation{};
        cells().markCell(row, column, false);
        return;
    }
    // The time runs from the latest request, since startConfirmation() sets it anew on each
    // resend.
    if (transmitterColumn(column) && platform::ticksBetween(m_confirm.setTime, m_view.timers().now()) < kConfirmWindowMs) {
        m_view.startStepTimer(kConfirmTimer, kConfirmPollMs);
        return;
    }
    if (m_confirm.resendCount >= kMaxResends) {
        if (m_model.group().active())
            m_model.group().refuse();
        m_model.setCellChangeBusy(false);
        m_confirm = TxConfirmation{};
        cells().markCell(row, column, true);
        return;
    }
    ++m_confirm.resendCount;
    const CellChangeRequest again = m_confirm.change;
    // Tells startConfirmation() to carry on with the same confirmation. Without it each resend
    // would reset the count to 0, and a silent transmitter would be asked without end.
    m_inResend = true;
    switch (again.kind) {
    case CellEditorKind::Edit: OnEditBoxChange(again, true); break;
    case CellEditorKind::DropDown: OnComboBoxChange(again, true); break;
    case CellEditorKind::Button: OnButtonClicked(again, true); break;
    case CellEditorKind::Spin: OnSpinChange(again, false, true); break;
    default: m_confirm = TxConfirmation{}; break;
    }
    m_inResend = false;
}

bool CellEdits::IsTransmitterSettingConfirmed(const ChannelRecord& ch, int column, const QString& text,
                                                      int result) const
{
    // Each column brings its own test, because the value sits in a different field and is worded
    // differently. The test also learns whether the request itself succeeded.
    return columnDef(column).confirmed(ch, text, result == kLinkDone);
}
