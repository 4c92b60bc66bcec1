// One-row edits of the property list: the new value into the records and,
// online, the set request that carries it to the device. Each request
// remembers the cell it was sent for, so its reply marks that cell and no
// other, however many requests are in flight.
#include "proplist/SettingTableForm.h"

#include "config/Config.h"
#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/XListCtrl.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/ModelTables.h"
#include "model/NotAppliedMarks.h"
#include "model/TransmitterTypes.h"
#include "platform/AnsiText.h"
#include "platform/ModalSeam.h"
#include "platform/TimerService.h"
#include "proplist/SecureKeyWaitMulti.h"
#include "proplist/SetPwdForm.h"
#include "proplist/SetTblAlertSetting.h"
#include "proplist/SetTblGpChSelection.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace {

// A cell showing this text offers no setting. Phantom power edits leave it alone, and the marking
// after a load passes over it.
const QString kNoFunction = QStringLiteral("NO FUNCTION");
const QString kNotAppliedText = QStringLiteral(
    "Some settings are not applied to devices.\nSettings which are not applied are indicated by yellow on Property "
    "List.");
// One timer id is enough, because m_confirm holds a single pending confirmation and a new request
// takes its place.
constexpr int kConfirmTimer = 2100;
// The first look at the record comes 500 ms after a request, later ones every 50 ms. When 1500 ms
// have passed without confirmation the request goes out again, at most three times. A transmitter
// that never confirms therefore costs four windows, about 6 seconds, before its cell is marked.
constexpr std::uint32_t kConfirmFirstMs = 500;
constexpr std::uint32_t kConfirmPollMs = 50;
constexpr std::uint32_t kConfirmWindowMs = 1500;
constexpr int kMaxResends = 3;
// The value batteryValid must have before a time reset counts as confirmed.
constexpr std::uint8_t kDataValid = 1;
// Transmitter models whose input level is always MIC.
bool micOnlyTransmitter(int model)
{
    return model == kTransmitterZov31 || model == kTransmitterZov32 || model == kTransmitterZov32K
           || model == kTransmitterZov33K;
}

QString dotted(std::uint32_t networkAddress) { return IpAddressEdit::toDotted(ntohl(networkAddress)); }

// The milliwatts of an RF power text: from its first blank on, without "m" and "W".
int milliwattsOf(const QString& text)
{
    // The cut keeps the blank itself, and the trim at the end drops it. "HIGH 50mW" becomes "
    // 50mW" and then 50, while "50mW" without a blank is read whole. Text that is not a number
    // gives 0, not an error.
    const int blank = text.indexOf(QLatin1Char(' '));
    QString mw = blank < 0 ? text : text.mid(blank);
    mw.remove(QLatin1Char('m')).remove(QLatin1Char('W'));
    return mw.trimmed().toInt();
}

// Counterpart of milliwattsOf: the level name in front of the first blank, or the whole text when
// there is no blank.
QString levelPartOf(const QString& text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

// Commands of the columns that send as they are (everything but the sequences).
struct ColumnCommand {
    int column;
    std::uint8_t command;
    // True when the request must name channel 1 or 2. With false, channel 0 is sent, for values
    // that belong to the receiver or base unit as a whole.
    bool perChannel;
};
// Only OnComboBoxChange looks here; the edit, spin and button handlers name their commands
// directly. Columns 17 and 30 are absent because they start sequences of their own. Columns that
// share a command, such as 5 and 6 or 19 and 20, send identical requests, so a request does not
// tell which of the two cells was edited.
constexpr ColumnCommand kColumnCommands[] = {
    {4, cmd::zq::Name, false},          {5, cmd::zq::AntAtt, false},       {6, cmd::zq::AntAtt, false},
    {7, cmd::zq::AntDcOutput, false},   {8, cmd::zq::AnalogOutLevel, false}, {9, cmd::zq::AesEbuLevel, false},
    {10, cmd::zq::SyncSource, false},   {11, cmd::zq::PhonesOutput, false}, {13, cmd::zq::QlSensitivity, false},
    {16, cmd::ReceiverName, false},     {18, cmd::Band, false},            {19, cmd::AntAtt, false},
    {20, cmd::AntAtt, false},           {21, cmd::AntDcOutput, false},     {22, cmd::SyncSource, false},
    {23, cmd::DelayAdjust, false},      {25, cmd::QlSensitivity, false},   {26, cmd::Band, true},
    {29, cmd::EncryptionMode, true},    {31, cmd::BalOutLevel, true},      {32, cmd::UnbalOutAtt, true},
    {33, cmd::GroundLift, true},        {34, cmd::AfOutput, true},         {36, cmd::TxName, true},
    {37, cmd::TxPowerSave, true},       {38, cmd::TxRfPower, true},        {39, cmd::TxInputLevel, true},
    {40, cmd::TxAtt, true},             {41, cmd::TxLcf, true},            {42, cmd::TxPhantom, true},
    {43, cmd::TxTimeReset, true},       {44, cmd::TxInternalSg, true},     {45, cmd::TxPowerLock, true},
    {47, cmd::RfRemote, true},
};
const ColumnCommand* commandOfColumn(int column)
{
    for (const ColumnCommand& c : kColumnCommands)
        if (c.column == column)
            return &c;
    // Null is an ordinary answer: the caller then has nothing to send and ends the change at once.
    return nullptr;
}

// The ids of a packed record, copied out (the record is not aligned).
std::array<std::int32_t, 2> channelIdsOf(const ReceiverRecord& rx) { return {rx.channelIds[0], rx.channelIds[1]}; }

// For these columns a reply alone does not settle the cell. OnCellReply leaves their colour
// untouched, and onConfirmationTimer marks them once the channel record shows the value or the
// resends are used up. Column 47 lies outside the range.
bool transmitterColumn(int column) { return column >= 35 && column <= 46; }

// An even id is channel 1 and an odd id channel 2: id 6 gives 6 % 2 + 1 = 1, id 7 gives 2.
std::uint8_t channelOf(const ChannelRecord& ch) { return std::uint8_t(ch.id % 2 + 1); }

// The reply of one request, delivered to the form with the cell it belongs to.
class CellReplyTarget : public QObject, public platform::MessageTarget {
public:
    // The form is the QObject parent, so a target whose reply never comes is destroyed with the
    // form, and the stored reference has no longer life than the form it points to.
    CellReplyTarget(CSettingTableForm& form, int row, int column, std::uint64_t serial)
        : QObject(&form), m_form(form), m_row(row), m_column(column), m_serial(serial)
    {
    }
    ~CellReplyTarget() override { closeHandle(); }

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        // Other messages are swallowed without ending the wait; the target stays open for its
        // reply.
        if (m.id != linkmsg::WM_DEVICE_REPLY)
            return 0;
        // Closing the handle first makes this a one-shot target. The object is still running its
        // own message handler, so it is only scheduled for deletion, and its members stay valid
        // for the call that follows.
        closeHandle();
        deleteLater();
        m_form.OnCellReply(m_row, m_column, int(m.wParam), int(m.lParam), m_serial);
        return 0;
    }

private:
    CSettingTableForm& m_form;
    int m_row, m_column;
    std::uint64_t m_serial;
};

} // namespace

// ---------------------------------------------------------------- requests and marks

std::uint64_t CSettingTableForm::sendCellRequest(int row, int column, std::uint32_t address, std::uint8_t kind,
                                                 std::uint8_t channel, std::uint8_t command, bool isSet)
{
    // The serial tells apart several requests for the same cell. After a resend, a late reply to
    // the earlier send carries an old serial and cannot pass for the current one.
    const std::uint64_t serial = m_nextSerial++;
    DeviceRequest request;
    InitDeviceRequest(request, g_networkTimeout);
    // The fields set here name the device, the channel and the command, but not the new value. The
    // handlers therefore write the value into the record before they call this method.
    request.address = address;
    request.kind = kind;
    request.channel = channel;
    request.isSet = isSet ? 1 : 0;
    request.command = command;
    CMSocketManager* sockets = m_context.frame ? m_context.frame->GetSocketManager() : nullptr;
    CMMSocket* socket = nullptr;
    if (sockets)
        socket = kind == kKindBaseUnit ? sockets->FindZqSocket(address) : sockets->FindReceiverSocket(address);
    // After a successful send the target looks after itself and goes away with its reply. When the
    // send fails it is still owned here and deleted below.
    auto* target = new CellReplyTarget(*this, row, column, serial);
    if (!socket || !SendDeviceRequest(socket->handle(), target->handle(), request)) {
        // Nobody would ever answer: the cell is marked at once, and the
        // refresh does not stay off for good.
        delete target;
        // A confirmation for this request can only be started after this method returns, so
        // OnCellReply cannot match the serial against m_confirm yet. startConfirmation compares
        // its serial with this field instead and treats the request as already answered.
        m_failedAtOnce = serial;
        OnCellReply(row, column, command, kLinkTimeout, serial);
    }
    // The serial is returned for a failed send too, so callers can start a confirmation without a
    // separate error path.
    return serial;
}

// Success paints the cell in the normal enabled colours, which also wipes an earlier failure mark.
// Callers therefore use it for cells that are enabled.
void CSettingTableForm::markCell(int row, int column, bool failed)
{
    if (failed)
        m_grid->SetCellColors(row, column, xlist::kFailedText, xlist::kFailedBack);
    else
        m_grid->SetCellColors(row, column, xlist::kEnabledText, xlist::kEnabledBack);
}

// Takes in the outcome of one request in three steps: the form's busy and replied flags, the
// pending confirmation when the serial matches, and the cell colour for columns that are not
// confirmed through the transmitter. sendCellRequest also calls it directly when nothing could be
// sent.
void CSettingTableForm::OnCellReply(int row, int column, int command, int result, std::uint64_t serial)
{
    bool replied = false;
    switch (command) {
    case cmd::Status: case cmd::zq::AntAtt: case cmd::CustomPlanCheck: case cmd::BandBlock: case cmd::CodecMode:
    case cmd::TxSendCodecMode: case cmd::TxCodecResult:
    case 18: case 19: case 20: case 21: case 22: case 23: case 25: case 30: case 33: case 36: case 40: case 41:
    case 43: case 48:
        // These commands are finished with their reply, so the cell change ends here. The next
        // group counts as replied but leaves the busy flag set; for transmitter columns
        // onConfirmationTimer clears it, whether the value was confirmed or not.
        m_bCellChangeBusy = false;
        replied = true;
        break;
    case 81: case 82: case 83: case 84: case 85: case 87: case 91: case 92: case 93: case 94: case 95:
        replied = true;
        break;
    default:
        // The password (34) is followed by the mode (33), which decides.
        break;
    }
    if (replied)
        m_bReplied = true;
    // Only the newest send counts. A resend stores a new serial in m_confirm, so a delayed reply
    // to an earlier attempt changes nothing here. The check stands before the early return below
    // because transmitter columns leave there.
    if (m_confirm.active && serial == m_confirm.serial) {
        m_confirm.replied = true;
        m_confirm.result = result;
    }
    // The row was remembered when the request was sent, so it is checked against the table size
    // before the grid is touched.
    if (!replied || transmitterColumn(column) || row < 0 || row >= kPropertyListRowCount)
        return;
    if (result != kLinkDone) {
        markCell(row, column, true);
        // One failed row is enough to make the group count as failed; a later row that succeeds
        // does not take this back.
        if (m_bGroupChange)
            m_bGroupFailed = true;
    } else {
        markCell(row, column, false);
    }
}

// ---------------------------------------------------------------- helpers

void CSettingTableForm::sendToSelf(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    platform::sendMessage(handle(), id, w, l);
}

void CSettingTableForm::notifyStatusViewer(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    // Without a frame there is no viewer to tell, and the call does nothing.
    if (m_context.frame)
        platform::sendMessage(m_context.frame->GetStatusViewerWnd(), id, w, l);
}

void CSettingTableForm::refreshBothChannels(const ReceiverRecord& rx)
{
    // Receiver settings show up in the rows of both channels, so a change made through one row has
    // to refresh the other as well.
    for (std::int32_t id : channelIdsOf(rx))
        sendToSelf(linkmsg::WM_CHANNEL_STATUS_CHANGED, platform::WParam(id));
}

// Tells the status viewer about new group and channel values, one message for each channel
// concerned. With both set, the last argument is ignored and may be left out. The general state
// message follows in each case, so it comes after the channel messages. Call this only when the
// records are complete.
void CSettingTableForm::announceGpCh(const ReceiverRecord& rx, bool both, const ChannelRecord* only)
{
    if (both) {
        for (std::int32_t id : channelIdsOf(rx))
            notifyStatusViewer(linkmsg::WM_GPCH_CHANGED, rx.address, platform::LParam(id));
    } else if (only) {
        notifyStatusViewer(linkmsg::WM_GPCH_CHANGED, rx.address, platform::LParam(only->id));
    }
    notifyStatusViewer(WM_ONLINE_STATE_CHANGED, 0, 0);
}

void CSettingTableForm::refreshChannelRows(const ReceiverRecord& rx, int column)
{
    CDataManager* d = data();
    for (std::int32_t id : channelIdsOf(rx))
        if (ChannelRecord* c = d->FindChannel(id)) {
            // Rows are found through the channel record, not by counting from the edited row. A
            // channel that is not in the list gets no colour, but its status change is still
            // announced.
            const int row = m_grid->FindRowByObject(c);
            if (row >= 0)
                markCell(row, column, false);
            sendToSelf(linkmsg::WM_CHANNEL_STATUS_CHANGED, platform::WParam(id));
        }
}

// A group change offers one text to many rows, and a device may not be able to take it. Such a row
// is marked and m_bValueRefused remembers that at least one was left out. The writers call this
// before they store anything, so a refused row keeps its old values. After a refusal
// OnComboBoxChange clears the busy flag, because the writer then returns -1.
bool CSettingTableForm::takeGroupRow(int row, int column, bool fits)
{
    markCell(row, column, !fits);
    if (!fits) {
        m_bValueRefused = true;
        return false;
    }
    m_bCellChangeBusy = false;
    return true;
}

bool CSettingTableForm::RowSequenceRunning(int row) const
{
    // Kind 0 means that no sequence is running. Only then may the stored row number be ignored, as
    // it can be left from an earlier one.
    return m_sequence.kind != 0 && m_sequence.change.row == row;
}

// The common gate of the handlers. On true, the channel record, the receiver record and the
// address in out are all set, so callers use them without further tests. On false, out may be
// partly filled and must not be used.
bool CSettingTableForm::editAllowed(const CellChangeRequest& change, CellContext& out)
{
    // The range tests come first, so the grid is not asked about a cell outside the table.
    if (change.row < 0 || change.column < 0 || change.row >= kPropertyListRowCount
        || change.column >= kPropertyListColumnCount || !m_grid->IsCellEnabled(change.row, change.column))
        return false;
    CDataManager* d = data();
    out.ch = GetRowRecord(change.row);
    if (!d || !out.ch)
        return false;
    // A waiting sequence of the row runs: nothing nests inside it.
    if (RowSequenceRunning(change.row)) {
        // The edit is dropped, not queued. The flag asks for a full refresh of the row, since the
        // operator's text was not taken over.
        m_rowNeedsFullRefresh[std::size_t(change.row)] = true;
        return false;
    }
    out.address = d->FindReceiverIpByChannel(out.ch->id);
    out.rx = d->FindReceiver(out.address);
    return out.rx != nullptr;
}

void CSettingTableForm::RefreshBaseUnitRows(const ReceiverRecord& rx)
{
    CDataManager* d = data();
    // Only this model can have a base unit behind it. For other models the pointer stays null and
    // nothing is refreshed.
    const BaseUnitRecord* bu = d && rx.modelCode == kModelDezH07CK ? d->FindBaseUnit(rx.address) : nullptr;
    if (!bu)
        return;
    // A base unit has three slots, and its values appear in the rows of each receiver plugged into
    // it. Changing one row must therefore refresh both channels of each used slot, not just the
    // receiver that was edited.
    for (int s = 0; s < 3; ++s) {
        if (!bu->slotUsed[s])
            continue;
        if (const ReceiverRecord* slot = d->FindReceiver(bu->slotAddresses[s]))
            refreshBothChannels(*slot);
    }
}

// ---------------------------------------------------------------- the writer

int CSettingTableForm::WriteBaseUnitValue(CellChangeRequest& change, ReceiverRecord* rx)
{
    CDataManager* d = data();
    // Returns 1 when a value was taken and -1 when nothing was written; callers look only at the
    // sign. Column 3 is refused here although it falls into the base unit range of WriteCellValue.
    if (!rx || rx->modelCode != kModelDezH07CK || change.column == 3)
        return -1;
    BaseUnitRecord* bu = d->FindBaseUnit(rx->address);
    if (!bu)
        return -1;
    BaseUnitBlock& b = bu->baseUnitBlock;
    // A text that is not in the table gives a negative number. Each case tests this before the
    // narrowing to one byte, where -1 would turn into 255.
    const auto value = [&](ValueTextTable table) { return FindValueOfText(table, change.text); };
    int v = 0;
    switch (change.column) {
    // The name is stored by OnEditBoxChange and the alert settings are handled by a dialog.
    // Nothing is written for them here, but they count as taken and the rows are refreshed.
    case 4: case 12: break;
    case 5: v = value(g_antAttTexts); if (v < 0) return -1; b.antAttA = std::uint8_t(v); break;
    case 6: v = value(g_antAttTexts); if (v < 0) return -1; b.antAttB = std::uint8_t(v); break;
    case 7: v = value(g_antDcTexts); if (v < 0) return -1; b.antDcOutput = std::uint8_t(v); break;
    case 8: v = value(g_outLevelTexts); if (v < 0) return -1; b.analogOutLevel = std::uint8_t(v); break;
    case 9: v = value(g_aesLevelTexts); if (v < 0) return -1; b.aesEbuLevel = std::uint8_t(v); break;
    case 10:
        v = value(g_syncSourceTexts);
        if (v < 0)
            return -1;
        // The source sits in the low four bits, and the high four are kept. A byte 0x30 with the
        // new value 2 becomes 0x32.
        b.syncSource = std::uint8_t((b.syncSource & 0xF0) | (v & 0x0F));
        break;
    case 11: v = value(g_phonesOutputTexts); if (v < 0) return -1; b.phonesOutput = std::uint8_t(v); break;
    // Only the values 0, 1 and 2 are valid; a table entry above that is treated like an unknown
    // text.
    case 13: v = value(g_qlAlertSensTexts); if (v < 0 || v > 2) return -1; b.qlAlertSensitivity = std::uint8_t(v); break;
    default: return -1;
    }
    m_bCellChangeBusy = false;
    RefreshBaseUnitRows(*rx);
    return 1;
}

// Writes values that need no look into the channel plan. The return value is the code that was
// stored, 0 included, or -1 when the text is unknown or refused; in that case the record stays as
// it was. Several values share a byte with others, so those cases replace only their own bits.
int CSettingTableForm::writeSimpleValue(const CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch)
{
    ReceiverBlock& u = rx.receiverBlock;
    ChannelStatusBlock& s = ch.channelStatus;
    TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const auto value = [&](ValueTextTable table) { return FindValueOfText(table, change.text); };
    int v = -1;
    switch (change.column) {
    case 19: case 20:
        v = value(g_antAttTexts);
        if (v < 0)
            return -1;
        // The H07CK model keeps both attenuations equal, so an edit in either column writes both
        // fields. On other models each column changes its own field only.
        if (change.column == 19 || rx.modelCode == kModelDezH07CK)
            u.antAttA = std::uint8_t(v);
        if (change.column == 20 || rx.modelCode == kModelDezH07CK)
            u.antAttB = std::uint8_t(v);
        break;
    case 21: v = value(g_antDcTexts); if (v >= 0) u.antDcOutput = std::uint8_t(v); break;
    case 22: v = value(g_syncSourceTexts); if (v >= 0) u.syncSource = std::uint8_t((u.syncSource & 0xF0) | (v & 0x0F)); break;
    case 23: v = value(g_delayAdjustTexts); if (v >= 0) u.delayAdjust = std::uint8_t(v); break;
    // A value above 2 is turned into -1, so it is neither stored nor reported as written.
    case 25: v = value(g_qlAlertSensTexts); if (v > 2) v = -1; if (v >= 0) u.qlAlertSensitivity = std::uint8_t(v); break;
    case 30: v = value(g_codecModeTexts); if (v >= 0) s.codecMode = std::uint8_t(v); break;
    case 31: v = value(g_outLevelTexts); if (v >= 0) s.balOutLevel = std::uint8_t(v); break;
    case 33: v = value(g_groundLiftTexts); if (v >= 0) s.groundLift = std::uint8_t(v); break;
    case 34: v = value(g_afOutputTexts); if (v >= 0) s.afOutput = std::uint8_t(v); break;
    case 37: v = value(g_powerSaveTexts); if (v >= 0) tx.powerSave = std::uint8_t(v); break;
    case 39:
        // A drop-down with a single entry leaves no choice of input level. A group change that
        // brings LINE to such a row is refused and marked, before the level is written.
        if (m_bGroupChange && change.text == u"LINE" && m_grid->GetComboCount(change.row, 39) == 1) {
            markCell(change.row, 39, true);
            m_bValueRefused = true;
            return -1;
        }
        // For the models that only know MIC the text is ignored and value 1 is stored.
        v = micOnlyTransmitter(tx.transmitterModel) ? 1 : value(g_inputLevelTexts);
        if (v >= 0)
            tx.inputLevel = std::uint8_t((tx.inputLevel & 0x0F) | (v << 4));
        break;
    case 42:
        // Either the row has no phantom function or the text being applied says so. In both cases
        // the field stays unchanged, and the row gets no failure mark.
        if (m_grid->GetCellText(change.row, 42) == kNoFunction || change.text == kNoFunction)
            return -1;
        v = value(g_phantomPowerTexts);
        if (v >= 0)
            tx.phantomSwitch = std::uint8_t((tx.phantomSwitch & 0x0F) | (v << 4));
        break;
    case 44:
        v = value(g_internalSgTexts);
        if (v >= 0)
            tx.switches = std::uint8_t((tx.switches & ~0x04) | ((v & 1) << 2));
        break;
    case 45:
        v = value(g_powerSwLockTexts);
        if (v >= 0)
            tx.switches = std::uint8_t((tx.switches & ~0x02) | ((v & 1) << 1));
        break;
    case 47:
        v = value(g_rfRemoteTexts);
        if (v >= 0) {
            ch.transmitterStatus.rfRemoteState = std::uint8_t(v);
            if (!online())
                notifyStatusViewer(WM_REDRAW_STATUS, 0, 0);
        }
        break;
    default: return -1;
    }
    // These columns hold receiver-wide values. Offline no request and no reply follow, so both
    // channel rows are refreshed from here.
    if (v >= 0 && !online() && change.column >= 19 && change.column <= 25) {
        m_bCellChangeBusy = false;
        refreshBothChannels(rx);
    }
    return v;
}

// Stores power and level together and returns the milliwatts on success. A power of 0 is still
// success; only a negative result means that the caller has nothing more to do.
int CSettingTableForm::writeRfPower(CellChangeRequest& change, ChannelRecord& ch)
{
    TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const int mw = milliwattsOf(change.text);
    QString level = levelPartOf(change.text);
    QString found = change.text;
    // In a group change the rows are matched by milliwatts alone, because the same power can carry
    // another level name on another transmitter. The row's own list supplies the text and thus the
    // level. A row that does not offer the power is marked and keeps its value.
    if (m_bGroupChange) {
        found.clear();
        for (int i = 0; i < m_grid->GetComboCount(change.row, 38); ++i) {
            const QString s = m_grid->GetComboString(change.row, 38, i);
            if (milliwattsOf(s) == mw) {
                found = s;
                break;
            }
        }
        if (found.isEmpty()) {
            markCell(change.row, 38, true);
            m_bValueRefused = true;
            return -1;
        }
        level = levelPartOf(found);
    }
    // Bits 0 to 9 hold the milliwatts, bits 10 and 11 are preserved, and the level code starts at
    // bit 12. Level code 2 with 50 mW gives 0x2032 when the preserved bits are 0.
    tx.rfPower = std::uint16_t((tx.rfPower & 0x0C00) | (mw & 0x3FF) | (RfPowerLevelCode(level) << 12));
    if (!online()) {
        notifyStatusViewer(WM_REDRAW_STATUS, 0, 0);
        // The cell is finished here with the row's own text, and -1 keeps WriteCellValue from
        // overwriting it with the text of the group. So this -1 is not a failure.
        if (m_bGroupChange) {
            m_grid->SetItemText(change.row, 38, found);
            markCell(change.row, 38, false);
            m_bCellChangeBusy = false;
            return -1;
        }
    }
    return tx.rfPower & 0x3FF;
}

// Always returns -1, since no request belongs to this column. Online only the model code is
// stored. Offline no transmitter can report its settings, so the rest of the record is reset to
// defaults that suit the new type.
int CSettingTableForm::writeTransmitterType(CellChangeRequest& change, ChannelRecord& ch)
{
    TransmitterSettingsBlock& tx = ch.transmitterSettings;
    tx.transmitterModel = std::uint8_t(TransmitterModelCode(change.text));
    if (online())
        return -1;
    CDataManager* d = data();
    // The whole field is cleared first, so no end of a longer old type name can remain behind the
    // new one.
    std::memset(ch.transmitterType.typeName, 0, sizeof ch.transmitterType.typeName);
    platform::stringToAnsiField(change.text, ch.transmitterType.typeName);
    if (const TransmitterTypeRecord* type = d->FindTransmitterType(change.text))
        std::memcpy(ch.transmitterType.typeFileName, type->fileName, sizeof ch.transmitterType.typeFileName);
    std::memset(tx.transmitterName, 0, sizeof tx.transmitterName);
    platform::stringToAnsiField(QStringLiteral("NO DATA"), tx.transmitterName);
    if (m_context.services)
        m_context.services->SetChannelLabel(ch.id, QStringLiteral("NO DATA"));
    // The level code in the top four bits is dropped before the default power is chosen.
    tx.rfPower = std::uint16_t(tx.rfPower & 0x0FFF);
    SetDefaultRfPower(ch, g_location);
    tx.powerSave = 1;
    // The high four bits get input level 1, the value used for the MIC-only models. The mask in
    // the next line switches off internal SG and the power switch lock together: 0x04 and 0x02
    // make 0x06.
    tx.inputLevel = std::uint8_t((tx.inputLevel & 0x0F) | 0x10);
    tx.switches = std::uint8_t(tx.switches & ~0x06);
    tx.att = 0;
    tx.lcf = 0;
    if (m_context.definitions)
        m_context.definitions->ReadRuvFile(ch);
    // The cells are filled after the defaults and the definition file, so they show the finished
    // record.
    FillTransmitterCells(ch);
    notifyStatusViewer(WM_REDRAW_STATUS, 0, 0);
    return -1;
}

// Works offline only, because a connected receiver's model cannot be chosen by the operator. It
// returns -1 on all paths: the method marks and fills its own cell, and there is no request to
// send.
int CSettingTableForm::writeReceiverType(CellChangeRequest& change, ReceiverRecord& rx)
{
    if (online())
        return -1;
    CDataManager* d = data();
    ChannelPlanTree& plan = d->ChannelPlan();
    // The old type comes from the text still in the cell, which is why the new text is written
    // only at the end. The types are 1 for M08CK, 2 for H07CK and 0 for the others.
    const int oldModel = ReceiverModelCode(m_grid->GetCellText(change.row, 14));
    const int oldType = oldModel == kModelDezM08CK ? 1 : oldModel == kModelDezH07CK ? 2 : 0;
    const bool portable = d->FindBaseUnit(rx.address) != nullptr;
    const ModelTableEntry* entry = nullptr;
    for (const ModelTableEntry& m : g_receiverModels) {
        if (!m.available || m.modelName != change.text)
            continue;
        // A receiver with a base unit record at its address may only change to a portable model,
        // and one without may only change to a model that is neither portable nor replaces a type
        // 2. The search goes on after a name that matches but does not fit, so an entry further
        // down with the same name can still be chosen.
        if (portable ? (m.portable && oldType == 2) : (!m.portable && oldType != 2)) {
            entry = &m;
            break;
        }
    }
    if (!entry) {
        markCell(change.row, 14, true);
        m_grid->SetItemText(change.row, 14, m_grid->GetCellText(change.row, 14));
        m_bValueRefused = true;
        return -1;
    }
    rx.modelCode = std::uint8_t(entry->modelCode);
    markCell(change.row, 14, false);
    m_bCellChangeBusy = false;
    const int newType = entry->receiverType;
    ChannelRecord* chs[2] = {d->FindChannel(rx.channelIds[0]), d->FindChannel(rx.channelIds[1])};
    // Destination, band, group and channel depend on the type, not on the single model. A change
    // within the same type leaves them as they are.
    if (newType != oldType) {
        int group = 0, channel = 0;
        if (newType == 0) {
            for (ChannelRecord* c : chs)
                if (c) {
                    // Type 0 takes its band from the receiver block, so band and codec mode of the
                    // channels are set to 255. The other types do the reverse: they set the
                    // channel fields and put 255 into the receiver's band.
                    c->channelStatus.codecMode = 255;
                    c->channelStatus.band = 255;
                }
            // With g_location 1, destination 6 and the filter value 4 go together.
            // writeDestination uses the same pair, so the two places must be changed together.
            const int dest = g_location == 1 ? 6 : plan.GetDestinationCodeForReceiverType(0);
            const int band = plan.GetBandCodeFiltered(dest, g_location == 1 ? 4 : 0, 0);
            rx.receiverBlock.bandBlock = std::uint8_t(dest);
            rx.destinationCode = std::uint8_t(dest);
            rx.receiverBlock.band = std::uint8_t(band);
            if (plan.GetDefaultGroupChannel(dest, band, group, channel) >= 0)
                for (ChannelRecord* c : chs)
                    if (c) {
                        c->channelStatus.group = std::uint8_t(group);
                        c->channelStatus.channelNumber = std::uint16_t(channel);
                        c->currentBand = std::uint8_t(band);
                    }
        } else {
            const int dest = plan.GetDestinationCodeForReceiverType(newType);
            const int band = plan.GetBandCodeFiltered(dest, 0, 0);
            rx.destinationCode = std::uint8_t(dest);
            rx.receiverBlock.bandBlock = std::uint8_t(plan.GetBandBlockCodeOfBand(dest, band));
            rx.receiverBlock.band = 255;
            if (plan.GetDefaultGroupChannel(dest, band, group, channel) < 0)
                return -1;
            for (ChannelRecord* c : chs)
                if (c) {
                    c->channelStatus.group = std::uint8_t(group);
                    c->channelStatus.channelNumber = std::uint16_t(channel);
                    c->channelStatus.codecMode = 0;
                    c->channelStatus.band = std::uint8_t(band);
                    c->currentBand = std::uint8_t(band);
                }
        }
        // Announced only now, when the records of both channels carry the new group and channel.
        announceGpCh(rx, true);
    }
    refreshBothChannels(rx);
    if (m_context.analyzer)
        platform::sendMessage(m_context.analyzer->Handle(), linkmsg::WM_DEVICE_LIST_CHANGED, 0, 0);
    m_grid->SetItemText(change.row, 14, change.text);
    return -1;
}

// Returns -1 on all paths, so OnComboBoxChange sends no request for this column. Offline the new
// destination pulls along band, group and channel from the plan, since the old ones may not exist
// there. Online these records are left alone and only the analyzer is told.
int CSettingTableForm::writeDestination(CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch)
{
    CDataManager* d = data();
    ChannelPlanTree& plan = d->ChannelPlan();
    const int code = m_planLists.FindDestinationCode(change.text);
    if (m_bGroupChange) {
        // In a group change the text may come from a receiver of another type. The row accepts it
        // only if the code is among the destinations listed for its own type.
        const int type = rx.modelCode == kModelDezM08CK ? 1 : rx.modelCode == kModelDezH07CK ? 2 : 0;
        const PlanList* list = PlanLists::listOf(m_planLists.full().destinations, type);
        const bool known = list && std::any_of(list->begin(), list->end(), [&](const PlanEntry& e) { return e.code == code; });
        if (!takeGroupRow(change.row, 15, known))
            return -1;
    }
    if (code < 0)
        return -1;
    if (!online()) {
        rx.destinationCode = std::uint8_t(code);
        const int band = plan.GetBandCodeFiltered(code, g_location == 1 && code == 6 ? 4 : 0, 0);
        // Receivers below this model code have one band for the whole unit. From it on, the
        // receiver block holds a band block, and the band is kept for each channel. The comparison
        // relies on the type 0 models having the smaller codes.
        if (rx.modelCode < kModelDezM08CK) {
            rx.receiverBlock.band = std::uint8_t(band);
            ch.channelStatus.band = std::uint8_t(band);
        } else {
            rx.receiverBlock.bandBlock = std::uint8_t(plan.GetBandBlockCodeOfBand(code, band));
            ch.channelStatus.band = std::uint8_t(band);
            ch.currentBand = std::uint8_t(band);
        }
        int group = 0, channel = 0;
        if (plan.GetDefaultGroupChannel(code, band, group, channel) < 0)
            return -1;
        // Both channels share the destination, so both get the default group and channel, not just
        // the one whose row was edited.
        for (std::int32_t id : channelIdsOf(rx))
            if (ChannelRecord* c = d->FindChannel(id)) {
                c->channelStatus.group = std::uint8_t(group);
                c->channelStatus.channelNumber = std::uint16_t(channel);
                if (rx.modelCode >= kModelDezM08CK) {
                    c->channelStatus.band = std::uint8_t(band);
                    c->currentBand = std::uint8_t(band);
                }
            }
        announceGpCh(rx, true);
        refreshBothChannels(rx);
    }
    if (m_context.analyzer)
        platform::sendMessage(m_context.analyzer->Handle(), linkmsg::WM_DEVICE_LIST_CHANGED, 0, 0);
    return -1;
}

// Online the block code is returned, so that OnComboBoxChange starts the sequence for this column.
// Offline the whole change happens here: band, group and channel are taken from the plan for both
// channels, and -1 says that nothing is left to do.
int CSettingTableForm::writeBandBlock(CellChangeRequest& change, ReceiverRecord& rx)
{
    CDataManager* d = data();
    ChannelPlanTree& plan = d->ChannelPlan();
    const int code = m_planLists.FindBandBlockCode(change.text);
    if (code < 0)
        return -1;
    // Checked before the first write, so a receiver whose destination lacks this block keeps its
    // settings.
    if (m_bGroupChange && !takeGroupRow(change.row, 17, plan.HasBandBlock(rx.destinationCode, code)))
        return -1;
    rx.receiverBlock.bandBlock = std::uint8_t(code);
    if (online())
        return code;
    // The band is chosen within the new block, and the default group and channel in turn belong to
    // that band. The three must be derived in this order.
    const int band = plan.GetBandCodeFiltered(rx.destinationCode, 0, code);
    int group = 0, channel = 0;
    if (plan.GetDefaultGroupChannel(rx.destinationCode, band, group, channel) < 0)
        return -1;
    for (std::int32_t id : channelIdsOf(rx))
        if (ChannelRecord* c = d->FindChannel(id)) {
            c->channelStatus.band = std::uint8_t(band);
            c->currentBand = std::uint8_t(band);
            c->channelStatus.group = std::uint8_t(group);
            c->channelStatus.channelNumber = std::uint16_t(channel);
            if (code == 3)
                c->channelStatus.codecMode = 0;
        }
    announceGpCh(rx, true);
    refreshChannelRows(rx, 17);
    return -1;
}

int CSettingTableForm::writeUtilityBand(CellChangeRequest& change, ReceiverRecord& rx)
{
    CDataManager* d = data();
    // A band belongs to the plan of one destination. In a group change only rows with the
    // reference destination can take it.
    if (m_bGroupChange && !takeGroupRow(change.row, 18, rx.destinationCode == m_refDestination))
        return -1;
    const int band = m_planLists.FindBandCode(change.text);
    if (band < 0)
        return -1;
    // Stored before the online test, because the request that follows carries no value of its own.
    rx.receiverBlock.band = std::uint8_t(band);
    if (online())
        return band;
    int group = 0, channel = 0;
    if (d->ChannelPlan().GetDefaultGroupChannel(rx.destinationCode, band, group, channel) < 0)
        return -1;
    for (std::int32_t id : channelIdsOf(rx))
        if (ChannelRecord* c = d->FindChannel(id)) {
            c->channelStatus.group = std::uint8_t(group);
            c->channelStatus.channelNumber = std::uint16_t(channel);
        }
    // The announcement comes after the loop, so the viewer finds both channels already changed.
    announceGpCh(rx, true);
    refreshChannelRows(rx, 18);
    return -1;
}

int CSettingTableForm::writeReceiverBand(CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch)
{
    if (m_bGroupChange) {
        // What has to match depends on the model: the H07CK is compared by destination, the others
        // by band block. Both are held against the same reference field.
        const int reference = rx.modelCode == kModelDezH07CK ? rx.destinationCode : rx.receiverBlock.bandBlock;
        if (!takeGroupRow(change.row, 26, reference == m_refBandBlock))
            return -1;
    }
    const int band = m_planLists.FindBandCode(change.text);
    if (band < 0)
        return -1;
    ch.channelStatus.band = std::uint8_t(band);
    ch.currentBand = std::uint8_t(band);
    if (online())
        return band;
    int group = 0, channel = 0;
    if (data()->ChannelPlan().GetDefaultGroupChannel(rx.destinationCode, band, group, channel) < 0)
        return -1;
    ch.channelStatus.group = std::uint8_t(group);
    ch.channelStatus.channelNumber = std::uint16_t(channel);
    // Here the band belongs to a single channel, so the other channel of the receiver is neither
    // changed nor announced.
    announceGpCh(rx, false, &ch);
    markCell(change.row, 26, false);
    sendToSelf(linkmsg::WM_CHANNEL_STATUS_CHANGED, platform::WParam(ch.id));
    return -1;
}

// Returns the mode when the operator agrees and -1 when not; a mode outside 1 to 3 also gives -1,
// without a question. In a group the question appears once, and the following rows pass straight
// through.
int CSettingTableForm::ConfirmEncryptionChange(int mode)
{
    if (m_bGroupEncryption && m_bEncryptionAsked)
        return mode;
    QString question;
    switch (mode) {
    case 1: question = QStringLiteral("Are you sure you want to stop encryption about selected channels?"); break;
    case 2: question = QStringLiteral("Are you sure you want to unify the password of selected channels?"); break;
    case 3: question = QStringLiteral("Are you sure you want to update secure key about selected channels?"); break;
    default: return -1;
    }
    const int answer = ShowMessageBox(question, QStringLiteral("Encryption"), MsgIconQuestion, MsgButtonsYesNo);
    m_bEncryptionAsked = true;
    return answer == 1 ? mode : -1;
}

// Returns 1 when a password is at hand in m_password and -1 when the dialog was left without one.
// In a group the dialog opens once, and later rows reuse the stored text. It is trimmed here and
// brought to its fixed length by SendEncryptionPassword.
int CSettingTableForm::AskEncryptionPassword()
{
    if (m_bGroupEncryption && m_bPasswordEntered)
        return 1;
    CSetPwdForm form(this);
    form.SetTitle(QStringLiteral("Password"));
    form.SetPassword(QString());
    const int code = form.Run();
    m_password = form.GetPassword().trimmed();
    m_bPasswordEntered = true;
    return code == 1 ? 1 : -1;
}

void CSettingTableForm::SendEncryptionPassword(ChannelRecord& channel, const QString& password, int row)
{
    // The last argument also cuts longer texts, so the result has exactly kLength characters:
    // short passwords are filled up with blanks on the right.
    const QString padded = password.leftJustified(CSetPwdForm::kLength, QLatin1Char(' '), true);
    platform::stringToAnsiField(padded, channel.channelStatus.encryptionPassword);
    if (!online())
        return;
    // Offline the record is all there is to change. Online this request goes out before the mode
    // request, which OnComboBoxChange sends after writeEncryption has returned, so the password
    // precedes the mode that uses it.
    const std::uint32_t address = data()->FindReceiverIpByChannel(channel.id);
    sendCellRequest(row, 29, address, kKindReceiver, channelOf(channel), cmd::EncryptionPassword);
}

int CSettingTableForm::writeEncryption(CellChangeRequest& change, ChannelRecord& ch)
{
    const int value = FindValueOfText(g_encryptionTexts, change.text);
    m_encryptionMode = m_bGroupEncryption ? ConfirmEncryptionChange(value) : ConfirmEncryptionChange(value);
    if (m_encryptionMode < 0) {
        // The record still holds the previous mode at this point, so its text puts the cell back
        // to what it showed before.
        m_grid->SetItemText(change.row, 29, FindEncryptionText(ch.channelStatus.encryptionMode));
        return -1;
    }
    const auto cancelled = [&] {
        m_grid->SetItemText(change.row, 29, FindEncryptionText(ch.channelStatus.encryptionMode));
        sendToSelf(platform::registerMessage("WM_MULTI_CHANGE_ABORT"), 1, 0);
        m_bCellChangeBusy = false;
        return -1;
    };
    if (!online()) {
        if (value == 2) {
            if (AskEncryptionPassword() < 0)
                return cancelled();
            SendEncryptionPassword(ch, m_password, change.row);
        }
        ch.channelStatus.encryptionMode = std::uint8_t(value);
        m_bCellChangeBusy = false;
        return value;
    }
    ch.channelStatus.encryptionMode = std::uint8_t(value);
    if (value == 2) {
        if (AskEncryptionPassword() < 0)
            return cancelled();
        SendEncryptionPassword(ch, m_password, change.row);
        return 2;
    }
    if (value == 3) {
        if (!m_context.frame)
            return -1;
        // Mode 3 is a key update that runs inside the dialog, and the call returns when the dialog
        // is closed. The result is looked up by row, with 1 as success. OnComboBoxChange later
        // sees mode 3 in the record and sends no further request.
        CSecureKeyWaitMulti dialog(*m_context.frame, this);
        dialog.AddChannel(ch.id, change.row, m_grid->GetCellText(change.row, 16));
        dialog.Run();
        const bool ok = dialog.GetResult(change.row) == 1;
        dialog.ClearChannels();
        m_bCellChangeBusy = false;
        if (ok) {
            markCell(change.row, 29, false);
            return 3;
        }
        ShowMessageBox(kNotAppliedText, m_grid->GetColumnName(29), MsgIconError, MsgButtonsOk);
        markCell(change.row, 29, true);
        return -1;
    }
    return 1;
}

// Picks the writer for the column. A negative result tells the handler to stop, which can mean a
// refused value or a writer that has completed the change itself. Columns 14, 15 and 35 return
// directly because their writers always give -1 and see to the cells on their own.
int CSettingTableForm::WriteCellValue(CellChangeRequest& change, ReceiverRecord* rx, ChannelRecord* ch)
{
    if (!rx || !ch)
        return -1;
    int result = -1;
    const int column = change.column;
    if (column >= 2 && column <= 13)
        result = WriteBaseUnitValue(change, rx);
    else if (column == 14)
        return writeReceiverType(change, *rx);
    else if (column == 15)
        return writeDestination(change, *rx, *ch);
    else if (column == 17)
        result = writeBandBlock(change, *rx);
    else if (column == 18)
        result = writeUtilityBand(change, *rx);
    else if (column == 26)
        result = writeReceiverBand(change, *rx, *ch);
    else if (column == 29)
        result = writeEncryption(change, *ch);
    else if (column == 35)
        return writeTransmitterType(change, *ch);
    else if (column == 38)
        result = writeRfPower(change, *ch);
    else
        result = writeSimpleValue(change, *rx, *ch);
    // Offline the cell can show the new text as soon as the record has it. Online OnComboBoxChange
    // sets the text, because it may rebuild it first.
    if (result >= 0 && !online())
        m_grid->SetItemText(change.row, column, change.text);
    return result;
}

// ---------------------------------------------------------------- the handlers

int CSettingTableForm::OnComboBoxChange(const CellChangeRequest& request, bool resend)
{
    CellContext at;
    if (!editAllowed(request, at))
        return -1;
    // Worked on as a copy: the RF power text is rewritten below, and this form is the one kept for
    // the confirmation.
    CellChangeRequest change = request;
    // Set before the write. It is cleared below when the value is refused or the form is offline;
    // otherwise the reply or the confirmation ends the change.
    m_bCellChangeBusy = true;
    const int written = WriteCellValue(change, at.rx, at.ch);
    if (written < 0) {
        m_bCellChangeBusy = false;
        return -1;
    }
    if (!online()) {
        m_bCellChangeBusy = false;
        if (change.column == 39)
            sendToSelf(linkmsg::WM_CHANNEL_STATUS_CHANGED, platform::WParam(at.ch->id));
        if (change.column == 34) {
            // Replaces the table value written a moment ago: MUTING is stored as 0 and any other
            // text as 255. The row's copy gets the same value, so record and copy agree.
            const std::uint8_t af = change.text == u"MUTING" ? 0 : 255;
            at.ch->channelStatus.afOutput = af;
            m_copies[std::size_t(change.row)].afOutput = af;
            notifyStatusViewer(WM_REDRAW_STATUS, platform::WParam(reinterpret_cast<quintptr>(at.ch)), 0);
            if (m_context.pages)
                platform::sendMessage(m_context.pages->SimpleStatusViewerHandle(), WM_SSV_MUTE_CHANGED,
                                      platform::WParam(at.ch->id), platform::LParam(at.ch->pageRows[0]));
        }
        return 0;
    }
    // The dialog has already dealt with the secure key. Only the full refresh of the row remains.
    if (change.column == 29 && at.ch->channelStatus.encryptionMode == 3) {
        m_bCellChangeBusy = false;
        m_rowNeedsFullRefresh[std::size_t(change.row)] = true;
        return 0;
    }
    QString text = change.text;
    if (change.column == 38) {
        const std::uint16_t w = at.ch->transmitterSettings.rfPower;
        // The text is built again from the record, so level and power match what was stored, even
        // if a group change brought another level name. A word of 0x2032 gives the name of level 2
        // followed by "50mW".
        text = QStringLiteral("%1 %2mW").arg(RfPowerLevelText(w >> 12)).arg(w & 0x3FF);
        change.text = text;
    }
    // A resend repeats an earlier change. It must not replace the memory of the last edit or write
    // into the cell again.
    if (!resend) {
        m_lastText = text;
        m_grid->SetItemText(change.row, change.column, text);
        m_lastChange = change;
    }
    // Columns 17 and 30 take more than one request, so their own sequences take over from here and
    // the single request below is not sent.
    if (change.column == 17) {
        startBandBlockSequence(change, *at.rx);
        return 0;
    }
    if (change.column == 30) {
        startCodecChange(change, *at.rx, *at.ch, written);
        return 0;
    }
    const ColumnCommand* command = commandOfColumn(change.column);
    if (!command) {
        // No reply will come for a column without a command, so the change is ended here and
        // counts as answered.
        m_bCellChangeBusy = false;
        m_bReplied = true;
        return 0;
    }
    std::uint32_t address = at.address;
    std::uint8_t kind = kKindReceiver;
    if (change.column >= 3 && change.column <= 13) {
        // Base unit values go to the base unit's own address and socket, not to the receiver whose
        // row was edited.
        const BaseUnitRecord* bu = data()->FindBaseUnit(at.address);
        address = bu ? bu->address : 0;
        kind = kKindBaseUnit;
    }
    const std::uint64_t serial = sendCellRequest(change.row, change.column, address, kind,
                                                 command->perChannel ? channelOf(*at.ch) : 0, command->command);
    if (transmitterColumn(change.column))
        startConfirmation(change, text, serial);
    return 0;
}

// Handles the three name columns: 4 for the base unit, 16 for the receiver and 36 for the
// transmitter. Other columns are turned away before editAllowed, which can flag the row for a full
// refresh.
int CSettingTableForm::OnEditBoxChange(const CellChangeRequest& change, bool resend)
{
    CellContext at;
    if (change.column != 4 && change.column != 16 && change.column != 36)
        return -1;
    if (!editAllowed(change, at))
        return -1;
    CDataManager* d = data();
    BaseUnitRecord* bu = nullptr;
    if (change.column == 4) {
        // Column 4 needs a base unit. The early return guarantees that bu is set wherever that
        // column is handled further down.
        bu = at.rx->modelCode == kModelDezH07CK ? d->FindBaseUnit(at.address) : nullptr;
        if (!bu)
            return -1;
    }
    m_bCellChangeBusy = true;
    // At most 16 bytes; a shorter name is padded with zero bytes.
    char* field = change.column == 16 ? at.rx->receiverBlock.name
                : change.column == 36 ? at.ch->transmitterSettings.transmitterName
                                      : bu->baseUnitBlock.name;
    std::memset(field, 0, 16);
    platform::stringToAnsiField(change.text, field, 16);
    if (!online()) {
        m_grid->SetItemText(change.row, change.column, change.text);
        m_bCellChangeBusy = false;
        // Offline no device reports the new name back, so labels and previews in the other windows
        // are brought up to date from here.
        PropertyListServices* services = m_context.services.get();
        const platform::Handle grapher = services ? services->GrapherWnd() : platform::kNoHandle;
        if (change.column == 16) {
            if (services)
                services->SetReceiverLabel(at.address, platform::ansiFieldToString(at.rx->receiverBlock.name));
            refreshBothChannels(*at.rx);
            platform::sendMessage(grapher, WM_DISPLAY_SETTING_PREVIEW, 0, g_displaySettings.zuRadavOrevize);
            if (services && services->IsScanParameterVisible() && m_context.analyzer)
                platform::sendMessage(m_context.analyzer->Handle(), linkmsg::WM_DEVICE_LIST_CHANGED, 0, 0);
        } else if (change.column == 36) {
            if (services)
                services->SetChannelLabel(at.ch->id, change.text);
            platform::sendMessage(grapher, WM_DISPLAY_SETTING_PREVIEW, 0, g_displaySettings.zuRadavOrevize);
        } else {
            RefreshBaseUnitRows(*at.rx);
            if (services)
                services->SetReceiverLabel(bu->address, platform::ansiFieldToString(bu->baseUnitBlock.name));
        }
        return 0;
    }
    std::uint64_t serial = 0;
    if (change.column == 16)
        serial = sendCellRequest(change.row, 16, at.address, kKindReceiver, 0, cmd::ReceiverName);
    else if (change.column == 36)
        serial = sendCellRequest(change.row, 36, at.address, kKindReceiver, channelOf(*at.ch), cmd::TxName);
    else
        serial = sendCellRequest(change.row, 4, bu->address, kKindBaseUnit, 0, cmd::zq::Name);
    if (!resend) {
        m_lastChange = change;
        m_lastText = change.text;
        // Only the display changes: a receiver or base unit without a name is shown by its address
        // in angle brackets, while m_lastText and the record keep the empty name. An empty
        // transmitter name stays empty in the cell.
        QString shown = change.text;
        if (shown.isEmpty() && change.column != 36)
            shown = QLatin1Char('<') + dotted(change.column == 4 ? bu->address : at.address) + QLatin1Char('>');
        m_grid->SetItemText(change.row, change.column, shown);
    }
    if (change.column == 36)
        startConfirmation(change, change.text, serial);
    return 0;
}

// Handles the numeric columns 32, 40 and 41. The flag fromGrid marks the operator's own edit, and
// onConfirmationTimer passes false for its resends, since the two treat a pending confirmation
// differently.
int CSettingTableForm::OnSpinChange(const CellChangeRequest& request, bool fromGrid, bool resend)
{
    CellContext at;
    if (request.column != 32 && request.column != 40 && request.column != 41)
        return -1;
    if (!editAllowed(request, at))
        return -1;
    CellChangeRequest change = request;
    m_bCellChangeBusy = true;
    TransmitterSettingsBlock& tx = at.ch->transmitterSettings;
    QString text = change.text;
    std::uint8_t command = 0;
    if (change.column == 40) {
        // The limit belongs to the transmitter type and is read as a signed byte. With a limit of
        // 24, a value of 30 is cut to 24 and the text becomes "24dB", so record, cell and
        // confirmation agree.
        const int maximum = int(std::int8_t(at.ch->transmitterType.attMax));
        if (change.value > maximum) {
            change.value = maximum;
            text = QString::asprintf("%d%s", maximum, "dB");
            change.text = text;
        }
        tx.att = std::uint8_t(change.value);
        command = cmd::TxAtt;
    } else if (change.column == 41) {
        // Stored as a count of 5 Hz steps with 0 for off, which is how
        // IsTransmitterSettingConfirmed reads it back.
        tx.lcf = std::uint8_t(change.value);
        command = cmd::TxLcf;
    } else {
        // Stored in units of three: 12 becomes 4. A negative value is raised to 0 first, so the
        // byte cannot wrap around.
        at.ch->channelStatus.unbalOutAtt = std::uint8_t(std::max(change.value, 0) / 3);
        command = cmd::UnbalOutAtt;
    }
    // The operator's own new value replaces a pending confirmation.
    if (fromGrid && m_confirm.active) {
        // A resend must not come through here: clearing m_confirm would lose its count and the
        // change that is being repeated.
        stopTimer(kConfirmTimer);
        m_confirm = TxConfirmation{};
    }
    if (!online()) {
        m_grid->SetItemText(change.row, change.column, text);
        m_bCellChangeBusy = false;
        return 0;
    }
    if (!resend) {
        m_lastChange = change;
        m_lastText = text;
        m_grid->SetItemText(change.row, change.column, text);
    }
    const std::uint64_t serial =
        sendCellRequest(change.row, change.column, at.address, kKindReceiver, channelOf(*at.ch), command);
    // Column 32 is a receiver value, so its reply alone marks the cell. The two transmitter
    // columns wait for the record to show the value.
    if (change.column != 32)
        startConfirmation(change, text, serial);
    return 0;
}

// Columns 12, 24 and 27 open a dialog and read back its result for this row. Column 43 sends a
// time reset and is confirmed like the other transmitter values.
int CSettingTableForm::OnButtonClicked(const CellChangeRequest& change, bool resend)
{
    CellContext at;
    if (!editAllowed(change, at))
        return -1;
    switch (change.column) {
    case 12:
    case 24: {
        CSetTblAlertSetting dialog(*m_context.frame, this);
        dialog.AddEntry(*at.rx, change.row);
        dialog.Run();
        const BaseUnitRecord* bu = change.column == 12 ? data()->FindBaseUnit(at.address) : nullptr;
        // For column 12 the result is looked up under the base unit's address, otherwise under the
        // receiver's.
        const int result = dialog.GetResult(change.row, bu ? std::uint32_t(bu->address) : at.address);
        if (online()) {
            if (result == 1) {
                markCell(change.row, change.column, false);
            } else {
                ShowMessageBox(QStringLiteral("Some settings are not applied to devices.\nSettings which are not "
                                              "applied are indicated by yellow on setting list."),
                               m_grid->GetColumnName(change.column), MsgIconError, MsgButtonsOk);
                markCell(change.row, change.column, true);
            }
        } else {
            // Offline there is no device that could fail to take the settings, so the result is
            // not marked. The rows and the viewer are refreshed from the records.
            notifyStatusViewer(WM_ONLINE_STATE_CHANGED, 0, 0);
            if (change.column == 12)
                RefreshBaseUnitRows(*at.rx);
            else
                refreshBothChannels(*at.rx);
        }
        return 0;
    }
    case 27: {
        // Held for the whole time the dialog is open and cleared after the result has been marked.
        m_bCellChangeBusy = true;
        CSetTblGpChSelection dialog(*m_context.frame, this);
        dialog.AddChannel(*at.rx, change.row, *at.ch);
        dialog.Run();
        const int result = dialog.GetResult(change.row);
        if (result == 1) {
            markCell(change.row, 27, false);
        } else {
            ShowMessageBox(kNotAppliedText, m_grid->GetColumnName(27), MsgIconError, MsgButtonsOk);
            markCell(change.row, 27, true);
        }
        m_bCellChangeBusy = false;
        if (!online()) {
            notifyStatusViewer(linkmsg::WM_GPCH_CHANGED, at.address, platform::LParam(at.ch->id));
            notifyStatusViewer(WM_ONLINE_STATE_CHANGED, 0, 0);
            sendToSelf(linkmsg::WM_CHANNEL_STATUS_CHANGED, platform::WParam(at.ch->id));
        }
        return 0;
    }
    case 43: {
        m_bCellChangeBusy = true;
        TransmitterSettingsBlock& tx = at.ch->transmitterSettings;
        // The text made from these two bytes is "00:00". The confirmation later looks at the same
        // bytes, but also asks for valid transmitter data.
        tx.status5[0] = tx.status5[1] = 0;
        const QString text = QString::asprintf("%02d:%02d", tx.status5[0], tx.status5[1]);
        if (!resend) {
            m_lastChange = change;
            m_lastText = text;
            m_grid->SetItemText(change.row, 43, text);
        }
        const std::uint64_t serial =
            sendCellRequest(change.row, 43, at.address, kKindReceiver, channelOf(*at.ch), cmd::TxTimeReset);
        startConfirmation(change, text, serial);
        return 0;
    }
    default:
        return -1;
    }
}

// ---------------------------------------------------------------- transmitter confirmation

void CSettingTableForm::startConfirmation(const CellChangeRequest& change, const QString& text, std::uint64_t serial)
{
    // A resend keeps the existing record, so its count goes on growing and the original change
    // stays in place. Only the serial, the result and the start time are renewed.
    if (!m_inResend) {
        m_confirm = TxConfirmation{};
        m_confirm.active = true;
        m_confirm.change = change;
        m_confirm.text = text;
    }
    m_confirm.serial = serial;
    // A request without a socket window was answered before it got here.
    m_confirm.replied = serial == m_failedAtOnce;
    // The initial result is not evaluated while replied is false, because onConfirmationTimer
    // tests that flag first.
    m_confirm.result = m_confirm.replied ? kLinkTimeout : 4;
    // Each send opens a new window of its own, so a resend gets the full waiting time again.
    m_confirm.setTime = timerService().now();
    setOneShotTimer(kConfirmTimer, kConfirmFirstMs);
}

// Decides in a fixed order: confirmed, keep waiting, give up, send again. The timer fires once per
// start, so each path that goes on waiting has to start it anew, here or through
// startConfirmation.
void CSettingTableForm::onConfirmationTimer()
{
    if (!m_confirm.active)
        return;
    const int row = m_confirm.change.row;
    const int column = m_confirm.change.column;
    const ChannelRecord* ch = GetRowRecord(row);
    if (!ch) {
        m_confirm = TxConfirmation{};
        return;
    }
    // Both are needed, the reply to the newest request and a record that shows the wanted value.
    if (m_confirm.replied && IsTransmitterSettingConfirmed(*ch, column, m_confirm.text, m_confirm.result)) {
        m_bCellChangeBusy = false;
        m_confirm = TxConfirmation{};
        markCell(row, column, false);
        return;
    }
    // A reply that reports failure also lets the window run out before the next attempt. Columns
    // outside the transmitter range do not wait here.
    if (transmitterColumn(column) && platform::ticksBetween(m_confirm.setTime, timerService().now()) < kConfirmWindowMs) {
        setOneShotTimer(kConfirmTimer, kConfirmPollMs);
        return;
    }
    // Reached after the first request and three resends have all gone unconfirmed. In a group
    // change the row then counts as refused.
    if (m_confirm.resendCount >= kMaxResends) {
        if (m_bGroupChange)
            m_bValueRefused = true;
        m_bCellChangeBusy = false;
        m_confirm = TxConfirmation{};
        markCell(row, column, true);
        return;
    }
    ++m_confirm.resendCount;
    // A copy, so the handlers do not hold a reference into m_confirm while startConfirmation
    // updates it.
    const CellChangeRequest again = m_confirm.change;
    // Set only around the handler call. startConfirmation reads it to tell a resend from a new
    // edit; if it stayed set, the next edit would keep the old change and count.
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

// Compares the wanted text with the channel's record and returns true only when they agree. A
// failed result rules out confirmation, except for column 39, which depends on valid transmitter
// data instead.
bool CSettingTableForm::IsTransmitterSettingConfirmed(const ChannelRecord& ch, int column, const QString& text,
                                                      int result) const
{
    if ((column != 39 && result != kLinkDone) || column < 35 || column > 45)
        return false;
    const TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const TransmitterStatusBlock& st = ch.transmitterStatus;
    // Removes each character of the second argument wherever it occurs, then reads the rest:
    // "12dB" gives 12. Text that is not a number gives 0.
    const auto number = [](QString t, const char* strip) {
        for (const char* c = strip; *c; ++c)
            t.remove(QLatin1Char(*c));
        return t.trimmed().toInt();
    };
    switch (column) {
    case 37: {
        // ACTIVE is 1 and SLEEP is 3; any other text stands for 0.
        const int wanted = text == u"ACTIVE" ? 1 : text == u"SLEEP" ? 3 : 0;
        if (wanted != tx.powerSave)
            return false;
        // A sleeping transmitter reports no data.
        return wanted != 3 || ((st.status0 & 0x0F) == 0 && tx.batteryValid == 0);
    }
    case 38: return milliwattsOf(text) == (tx.rfPower & 0x3FF);
    case 39:
        // Without valid data from the transmitter the stored level proves nothing, so the check
        // stays open until data arrive.
        if (tx.batteryValid == 0)
            return false;
        if (micOnlyTransmitter(tx.transmitterModel))
            return (tx.inputLevel >> 4) == 1;
        return (tx.inputLevel >> 4) == FindValueOfText(g_inputLevelTexts, text);
    case 40: return number(text, "dB") == int(tx.att);
    // OFF matches only 0. Other texts are compared in steps of 5 Hz, so "100Hz" matches a stored
    // 20.
    case 41: return text == u"OFF" ? tx.lcf == 0 : number(text, "Hz") == 5 * int(tx.lcf);
    case 42: return FindValueOfText(g_phantomPowerTexts, text) == (tx.phantomSwitch >> 4);
    case 43: return tx.status5[0] == 0 && tx.status5[1] == 0 && tx.batteryValid == kDataValid;
    // Compares one bit of the shared byte, the same one writeSimpleValue sets: bit 2 here and bit
    // 1 for the lock in the next case.
    case 44: return FindValueOfText(g_internalSgTexts, text) == ((tx.switches >> 2) & 1);
    case 45: return FindValueOfText(g_powerSwLockTexts, text) == ((tx.switches >> 1) & 1);
    case 35:
    case 36: return platform::ansiFieldToString(tx.transmitterName) == text;
    default: return false;
    }
}

// ---------------------------------------------------------------- load results

platform::Result CSettingTableForm::OnLoadSettingsResult()
{
    CDataManager* d = data();
    if (!d)
        return 0;
    for (int row = 0; row < std::min(m_grid->GetItemCount(), kPropertyListRowCount); ++row) {
        in_addr parsed{};
        // A row whose text is not an IPv4 address is skipped. inet_pton delivers network byte
        // order, the order in which the records keep their addresses.
        if (inet_pton(AF_INET, m_grid->GetCellText(row, 1).toLatin1().constData(), &parsed) != 1)
            continue;
        const ReceiverRecord* rx = d->FindReceiver(parsed.s_addr);
        if (!rx)
            continue;
        // The value 2 stands for both channels and remains in force in load mode 5 or without
        // services.
        int which = 2;
        if (m_context.services && m_context.services->LoadMode() != 5) {
            // A receiver takes up two rows, so row / 2 is its place in the load results: rows 4
            // and 5 both ask for entry 2. If exactly one flag is set, only that channel is marked;
            // both or neither lead to both.
            const bool ch1 = m_context.services->LoadResultFlag(row / 2, 1);
            const bool ch2 = m_context.services->LoadResultFlag(row / 2, 2);
            which = ch1 && !ch2 ? 0 : !ch1 && ch2 ? 1 : 2;
            ApplyLoadResultMarks(rx, which, row);
            if (which == 0)
                ++row;
            continue;
        }
        ApplyLoadResultMarks(rx, which, row);
    }
    // Redrawing is allowed again only when all marks are in place, so the list is painted once in
    // its final state.
    SetGridRedraw(true);
    m_grid->viewport()->update();
    return 0;
}

// Repaints the rows of one receiver after a load: first the normal colours, then the marks for
// settings that were not applied. A value of 0 for which limits this to channel 1, a value of 1 to
// channel 2, and any other value takes both.
void CSettingTableForm::ApplyLoadResultMarks(const ReceiverRecord* rx, int which, int)
{
    CDataManager* d = data();
    if (!rx || !d)
        return;
    const BaseUnitRecord* bu = rx->modelCode == kModelDezH07CK ? d->FindBaseUnit(rx->address) : nullptr;
    for (int index = 0; index < 2; ++index) {
        if ((which == 0 && index == 1) || (which == 1 && index == 0))
            continue;
        const ChannelRecord* ch = d->FindChannel(rx->channelIds[index]);
        // The row is looked up through the channel record, so a channel that is not in the list is
        // simply passed over.
        const int row = ch ? m_grid->FindRowByObject(ch) : -1;
        if (row < 0)
            continue;
        // Puts each cell from column 1 on back to the colours of its enabled or disabled state.
        // This must come before the marks below, which it would otherwise paint over.
        for (int c = 1; c < kPropertyListColumnCount; ++c) {
            const bool on = m_grid->IsCellEnabled(row, c) != 0;
            m_grid->SetCellColors(row, c, on ? xlist::kEnabledText : xlist::kDisabledText,
                                  on ? xlist::kEnabledBack : xlist::kDisabledBack);
        }
        // The channel number passed here counts from 1, hence index + 1. Cells already flagged as
        // failed and cells without a function are not marked again.
        for (int column : notAppliedColumns(*rx, bu, index + 1)) {
            const XListCellData* cell = m_grid->GetCell(row, column);
            if (cell && !cell->failed && m_grid->GetCellText(row, column) != kNoFunction)
                markCell(row, column, true);
        }
    }
}
