// Bringing built rows up to date from the records the status polls changed.
// A cell is written only when its value differs from the row's copy
// (incremental) or from what the cell shows (full); an open drop-down is
// never overwritten, the row is remembered and refreshed whole when it closes.
#include "proplist/SettingTableForm.h"

#include "controls/IpAddressEdit.h"
#include "controls/XListCtrl.h"
#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"
#include "model/ModelTables.h"
#include "model/TransmitterTypes.h"
#include "platform/AnsiText.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace {

const QString kNoFunction = QStringLiteral("NO FUNCTION");
const QString kNoData = QStringLiteral("NO DATA");
constexpr std::uint8_t kDataValid = 1;

QString dotted(std::uint32_t networkAddress) { return IpAddressEdit::toDotted(ntohl(networkAddress)); }

// Compares all N bytes, so a difference behind a terminating zero also counts as a change. The
// copy's extra last byte is not compared.
template <std::size_t N>
bool sameName(const std::array<char, N + 1>& copy, const char (&name)[N])
{
    return std::memcmp(copy.data(), name, N) == 0;
}

// The copy is one byte longer than the field, so it stays zero-terminated even when the name fills
// all N bytes.
template <std::size_t N>
void takeName(std::array<char, N + 1>& copy, const char (&name)[N])
{
    copy.fill(0);
    std::memcpy(copy.data(), name, N);
}

// The address in angle brackets stands in only when all 16 bytes are zero; one non-zero byte
// anywhere makes the field itself the text.
QString nameText(const char (&name)[16], std::uint32_t address)
{
    const bool empty = std::all_of(std::begin(name), std::end(name), [](char c) { return c == 0; });
    return empty ? QLatin1Char('<') + dotted(address) + QLatin1Char('>') : platform::ansiFieldToString(name);
}

// Joins the flags and the bytes that follow them into one block, so a single comparison finds a
// change in either. With 8 flags at most 12 further bytes fit; what is left over is cut off, and
// unused places stay zero.
template <std::size_t N>
std::array<std::uint8_t, 20> alertBlock(const std::uint8_t (&flags)[N], const std::uint8_t* rest, std::size_t restSize)
{
    std::array<std::uint8_t, 20> out{};
    std::memcpy(out.data(), flags, N);
    std::memcpy(out.data() + N, rest, std::min(restSize, out.size() - N));
    return out;
}

// Any value other than 0 and 1 reads as LOW.
QString qlText(int value)
{
    return value == 0 ? QStringLiteral("HIGH") : value == 1 ? QStringLiteral("MID") : QStringLiteral("LOW");
}

} // namespace

// Returns true, and counts the write in m_cellWrites, only when SetItemText reports a change.
// Callers can therefore pass an unchanged text without raising the count.
bool CSettingTableForm::writeCell(int row, int column, const QString& text)
{
    if (m_grid->SetItemText(row, column, text) == 0)
        return false;
    ++m_cellWrites;
    return true;
}

// Brings one cell with a value table up to date and returns whether it went on to write. A full
// refresh turns the shown text back into a value and compares that; an incremental one trusts the
// row's copy and does not read the cell.
bool CSettingTableForm::refreshTableCell(int row, int column, ValueTextTable table, int value, std::uint8_t& copy,
                                         bool full, DropDown dropped)
{
    const int shown = full ? FindValueOfText(table, m_grid->GetCellText(row, column)) : copy;
    if (shown == value)
        return false;
    // With DropDown::Overwrite the open list is not even looked at. Otherwise the cell and its
    // copy stay as they are, so the difference is still there after the list closes; only an
    // incremental pass with Defer marks the row for that later refresh.
    if (dropped != DropDown::Overwrite && m_grid->IsComboDroppedAt(row, column)) {
        if (!full && dropped == DropDown::Defer)
            m_rowRefreshDeferred[std::size_t(row)] = true;
        return false;
    }
    const QString text = TextOfValue(table, value);
    // A value the table does not know is shown as such; the copy keeps the last known value.
    if (text.isEmpty()) {
        writeCell(row, column, kNoData);
        return true;
    }
    writeCell(row, column, text);
    copy = std::uint8_t(value);
    return true;
}

// ---------------------------------------------------------------- entry points

platform::Result CSettingTableForm::OnChannelStatusChanged(std::int32_t channelId, bool full)
{
    if (m_bCellChangeBusy)
        return 0;
    // Only a flag is kept, not the channel: showEvent refreshes every bound row in full, which
    // covers whatever was missed.
    if (paneHidden()) {
        m_statusMissedWhileHidden = true;
        return 0;
    }
    const bool isOnline = online();
    // These three conditions hold back a refresh only while online; offline the row is refreshed
    // regardless of them.
    if (isOnline && (m_bMultiChangeBusy || g_deviceProcessRunning || g_versionInfoRunning))
        return 0;
    CDataManager* d = data();
    ChannelRecord* ch = d ? d->FindChannel(channelId) : nullptr;
    if (!ch || m_pageIndex < 0 || m_pageIndex >= 17)
        return 0;
    // The record check catches a row number the channel has on this page while the grid row is
    // still empty or bound to another channel.
    const int row = ch->pageRows[m_pageIndex];
    if (row < 0 || row >= kPropertyListRowCount || GetRowRecord(row) != ch)
        return 0;
    const std::uint32_t address = d->FindReceiverIpByChannel(ch->id);
    ReceiverRecord* rx = address ? d->FindReceiver(address) : nullptr;
    if (!rx)
        return 0;
    // Stays null for other models, so the disconnect test below asks about a base unit only for a
    // kModelDezH07CK receiver, whose base unit is found under the receiver's own address.
    const BaseUnitRecord* bu = nullptr;
    if (rx->modelCode == kModelDezH07CK) {
        bu = d->FindBaseUnit(address);
        if (!bu)
            return 0;
    }
    // Both members must be set before the cell helpers run; refreshTransmitterCells reads
    // m_buildLinkReady for the time and the power switch state.
    m_buildDisconnected = disconnected(address);
    m_buildLinkReady = linkReady(address);
    if (isOnline && (m_buildDisconnected || (bu && m_context.frame->IsZqDisconnected(bu->address))))
        ApplyCellEnableRules(row, m_bUnlocked, true);

    RefreshBaseUnitCells(address, row);
    // Also sets m_refreshType, which the utility and channel refreshes read. On false that member
    // was not renewed, so the remaining cells are left alone.
    if (!refreshReceiverCells(row, *rx, *ch, full))
        return 0;
    refreshUtilityCells(row, *rx, full);
    refreshChannelCells(row, *rx, *ch, full);
    refreshTransmitterCells(row, *ch, full);
    // Comes last because the refreshes above can turn cells into lists or spin editors; the rules
    // then apply to the cells as they finally stand.
    ApplyCellEnableRules(row, m_bUnlocked, false);
    return 0;
}

// Catches up on status changes that arrived while the pane was hidden. If the pane still counts as
// hidden, the flag stays set for a later show.
void CSettingTableForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_statusMissedWhileHidden || paneHidden())
        return;
    // Every row shows its records' current values at once.
    m_statusMissedWhileHidden = false;
    for (int row = 0; row < kPropertyListRowCount; ++row)
        if (const ChannelRecord* ch = GetRowRecord(row))
            OnChannelStatusChanged(ch->id, true);
}

// Goes from the base unit through its three slots to the receivers, and from each receiver to its
// two channels, so one call touches at most six rows. Only the base unit's columns are rewritten,
// and only where the grid row really holds that channel.
platform::Result CSettingTableForm::OnZqStatusChanged(std::uint32_t baseUnitAddress)
{
    CDataManager* d = data();
    const BaseUnitRecord* bu = d ? d->FindBaseUnit(baseUnitAddress) : nullptr;
    if (!bu || m_pageIndex < 0 || m_pageIndex >= 17)
        return 0;
    if (paneHidden()) {
        m_statusMissedWhileHidden = true;
        return 0;
    }
    for (int slot = 0; slot < 3; ++slot) {
        if (!bu->slotUsed[slot])
            continue;
        const ReceiverRecord* rx = d->FindReceiver(bu->slotAddresses[slot]);
        if (!rx)
            continue;
        for (int n = 0; n < 2; ++n) {
            const std::int32_t id = rx->channelIds[n];
            const ChannelRecord* ch = d->FindChannel(id);
            const int row = ch ? ch->pageRows[m_pageIndex] : -1;
            if (row >= 0 && row < kPropertyListRowCount && GetRowRecord(row) == ch)
                RefreshBaseUnitCells(rx->address, row);
        }
    }
    return 0;
}

// ---------------------------------------------------------------- base unit

void CSettingTableForm::RefreshBaseUnitCells(std::uint32_t address, int row)
{
    CDataManager* d = data();
    if (!d || row < 0 || row >= kPropertyListRowCount)
        return;
    BaseUnitRecord* bu = d->GetDeviceType(address) == kModelDezH07CK ? d->FindBaseUnit(address) : nullptr;
    if (!bu) {
        for (int c = 4; c <= 13; ++c)
            writeCell(row, c, kNoFunction);
        return;
    }
    RowSettingCopy& copy = m_copies[std::size_t(row)];
    BaseUnitBlock& b = bu->baseUnitBlock;
    // The copy alone is not enough here: a name of all zeros is shown as the address, which the
    // copy does not hold. Comparing the text as well catches a changed address.
    if (!sameName(copy.zqName, b.name) || m_grid->GetCellText(row, 4) != nameText(b.name, bu->address)) {
        writeCell(row, 4, nameText(b.name, bu->address));
        takeName(copy.zqName, b.name);
    }
    refreshTableCell(row, 5, g_antAttTexts, b.antAttA, copy.zqAntAttA, false);
    refreshTableCell(row, 6, g_antAttTexts, b.antAttB, copy.zqAntAttB, false);
    refreshTableCell(row, 7, g_antDcTexts, b.antDcOutput, copy.zqAntDc, false);
    refreshTableCell(row, 8, g_outLevelTexts, b.analogOutLevel, copy.zqAnalogOut, false);
    refreshTableCell(row, 9, g_aesLevelTexts, b.aesEbuLevel, copy.zqAesLevel, false);
    // Only the low four bits select the text: 0x12 is shown as value 2.
    refreshTableCell(row, 10, g_syncSourceTexts, b.syncSource & 0x0F, copy.zqSyncSource, false);
    refreshTableCell(row, 11, g_phonesOutputTexts, b.phonesOutput, copy.zqPhones, false);
    const auto alerts = alertBlock(b.alertFunctions, b.status33, sizeof b.status33);
    // A change in the status bytes also leads here, although the text depends on the alert flags
    // alone: ALL ON needs every flag non-zero, and a single zero gives Custom.
    if (alerts != copy.zqAlertBlock) {
        const bool allOn = std::all_of(std::begin(b.alertFunctions), std::end(b.alertFunctions),
                                       [](std::uint8_t f) { return f != 0; });
        writeCell(row, 12, allOn ? QStringLiteral("ALL ON") : QStringLiteral("Custom"));
        copy.zqAlertBlock = alerts;
    }
    // Offline with no device process running the setting is shown whatever the version; in the
    // other cases the base unit's version decides.
    if ((!online() && !g_deviceProcessRunning) || IsBaseUnitVersionSupported(bu, d->host())) {
        if (b.qlAlertSensitivity != copy.zqQlAlertSens) {
            if (m_grid->IsComboDroppedAt(row, 13)) {
                // The copy must keep its old value here. The refresh after the list closes
                // compares with the copy again, even when it is a full one, and would otherwise
                // find nothing to write.
                m_rowRefreshDeferred[std::size_t(row)] = true;
            } else {
                writeCell(row, 13, qlText(b.qlAlertSensitivity));
                copy.zqQlAlertSens = b.qlAlertSensitivity;
            }
        }
    } else {
        writeCell(row, 13, kNoFunction);
    }
}

// ---------------------------------------------------------------- receiver

bool CSettingTableForm::refreshReceiverCells(int row, ReceiverRecord& rx, ChannelRecord& ch, bool full)
{
    CDataManager* d = data();
    RowSettingCopy& copy = m_copies[std::size_t(row)];
    ReceiverBlock& b = rx.receiverBlock;
    const bool portable = d->FindBaseUnit(rx.address) != nullptr;
    // An incremental refresh uses this choice by model code: 1, 2, or 0 for all others. A full
    // refresh replaces it with the type from the model table when a matching entry exists.
    int type = rx.modelCode == kModelDezM08CK ? 1 : rx.modelCode == kModelDezH07CK ? 2 : 0;
    if (full) {
        // The model named by column 14 gives the type the row was built for.
        int oldType = 0;
        // Reads the model back from the cell, so the type the row was built with can be compared
        // with the record's type even though it is not stored in the row's copy.
        const int shownModel = ReceiverModelCode(m_grid->GetCellText(row, 14));
        // One pass finds both types. Entries count only if they are available and agree on whether
        // a base unit exists at this address. There is no early exit, so the last match wins; with
        // no match oldType stays 0.
        for (const ModelTableEntry& m : g_receiverModels) {
            if (m.available && bool(m.portable) == portable && m.modelCode == shownModel)
                oldType = m.receiverType;
            if (m.available && bool(m.portable) == portable && m.modelCode == rx.modelCode)
                type = m.receiverType;
        }
        if (oldType != type) {
            // The type decides which cells are lists; build the receiver's and channel's cells again.
            int builtType = 0;
            // The receiver's cells go first, because builtType and bandBlockOf(row) are read for
            // the channel's cells after this call.
            fillReceiverCells(row, &rx, builtType);
            fillChannelCells(row, ch, &rx, builtType, bandBlockOf(row));
            ++m_cellWrites;
        }
    }

    // With type 0 the band belongs to the receiver and is shared by its channels; with the other
    // types each channel has its own.
    const int band = type == 0 ? b.band : ch.channelStatus.band;
    // Code 0 means no destination is set; the first region of the plan then serves for both the
    // check below and the name in column 15.
    int destination = rx.destinationCode;
    if (destination == 0 && !d->ChannelPlan().regions.empty())
        destination = d->ChannelPlan().regions.front().destinationCode;
    // Both start at -1, so a lookup that finds nothing is recognised below. The numbers themselves
    // are not used any further here.
    int group = -1, channel = -1;
    d->ChannelPlan().GetDefaultGroupChannel(destination, band, group, channel);
    if (group < 0 || channel < 0)
        return false;

    // 15: destination (full refresh only, and not while a procedure gave up).
    if (full && !g_deviceProcedureGaveUp && m_grid->GetCellText(row, 15) != m_planLists.GetDestinationName(destination))
        writeCell(row, 15, m_planLists.GetDestinationName(destination));

    // 17: band block.
    if (type == 1) {
        const int shown = full ? m_planLists.FindBandBlockCode(m_grid->GetCellText(row, 17)) : copy.bandBlock;
        if (shown != b.bandBlock) {
            // Writing column 17 also replaces the list in column 26, so the whole step waits while
            // this drop-down is open.
            if (m_grid->IsComboDroppedAt(row, 17)) {
                if (!full)
                    m_rowRefreshDeferred[std::size_t(row)] = true;
            } else {
                // An open band list still offers the bands of the old block; it is closed before
                // listCombo gives the cell the new ones.
                if (m_grid->IsComboDroppedAt(row, 26))
                    m_grid->CloseComboBox();
                writeCell(row, 17, m_planLists.GetBandBlockName(b.bandBlock));
                copy.bandBlock = b.bandBlock;
                m_rowBandBlock[std::size_t(row)] = b.bandBlock;
                if (const PlanList* list = PlanLists::listOf(m_planLists.recommended().bands, b.bandBlock)) {
                    listCombo(row, 26, PlanLists::namesOf(*list),
                              m_planLists.FindBandIndex(b.bandBlock, ch.channelStatus.band));
                    m_grid->SetItemText(row, 26, m_planLists.GetBandName(ch.channelStatus.band));
                    // With fewer than two bands there is nothing to choose.
                    if (list->size() < 2)
                        m_grid->EnableCell(row, 26, 0);
                }
                // Modes count from 0, so the number of entries is the highest mode plus one: a
                // highest mode of 2 gives 3 entries.
                int maxMode = 0;
                if (GetMaxCodecModeOf(&rx, d->host(), maxMode))
                    tableCombo(row, 30, g_codecModeTexts, ch.channelStatus.codecMode, maxMode + 1);
            }
        }
    }

    // 18: utility band.
    if (type == 0) {
        const int shown = full ? m_planLists.FindBandCode(m_grid->GetCellText(row, 18)) : copy.utilityBand;
        if (shown != b.band) {
            if (m_grid->IsComboDroppedAt(row, 18)) {
                if (!full)
                    m_rowRefreshDeferred[std::size_t(row)] = true;
            } else {
                writeCell(row, 18, m_planLists.GetBandName(b.band));
                copy.utilityBand = b.band;
                // These values make the row's group and channel number differ from the record's.
                // The next incremental comparison in refreshChannelCells, normally later in the
                // same pass, then writes columns 27 and 28 again for the new band.
                copy.group = 255;
                copy.channelNumber = 0xFFFF;
            }
        }
    }

    // 16: receiver name.
    const QString name = nameText(b.name, rx.address);
    // A full refresh compares the finished text, an incremental one the raw name bytes.
    if (full ? m_grid->GetCellText(row, 16) != name : !sameName(copy.receiverName, b.name)) {
        writeCell(row, 16, name);
        takeName(copy.receiverName, b.name);
    }
    // Handed on through a member: refreshUtilityCells and refreshChannelCells read it and must run
    // after this point.
    m_refreshType = type;
    return true;
}

// Refreshes columns 19 to 25 and needs the type left in m_refreshType by refreshReceiverCells.
void CSettingTableForm::refreshUtilityCells(int row, ReceiverRecord& rx, bool full)
{
    CDataManager* d = data();
    RowSettingCopy& copy = m_copies[std::size_t(row)];
    ReceiverBlock& b = rx.receiverBlock;
    const int type = m_refreshType;
    // The exception to sparing open lists: a changed value is written at once, and an open list in
    // either cell is closed even when its value did not change.
    for (int c : {19, 20}) {
        refreshTableCell(row, c, g_antAttTexts, c == 19 ? b.antAttA : b.antAttB, c == 19 ? copy.antAttA : copy.antAttB,
                         full, DropDown::Overwrite);
        if (m_grid->IsComboDroppedAt(row, c))
            m_grid->CloseComboBox();
    }
    if (type == 2) {
        writeCell(row, 21, kNoFunction);
        writeCell(row, 22, kNoFunction);
    } else {
        refreshTableCell(row, 21, g_antDcTexts, b.antDcOutput, copy.antDc, full);
        refreshTableCell(row, 22, g_syncSourceTexts, b.syncSource & 0x0F, copy.syncSource, full);
    }
    refreshTableCell(row, 23, g_delayAdjustTexts, b.delayAdjust, copy.delayAdjust, full);

    const auto alerts = alertBlock(b.alertFunctions, b.status32, sizeof b.status32);
    // Written on each full refresh, otherwise only when a flag or a following status byte changed.
    if (full || alerts != copy.alertBlock) {
        if (rx.modelCode == kModelDezH07CK) {
            writeCell(row, 24, kNoFunction);
        } else {
            // The eighth flag counts only for kModelDezM08CK. With seven flags set and the eighth
            // zero, that model shows Custom while the others show ALL ON.
            const int flags = rx.modelCode == kModelDezM08CK ? 8 : 7;
            const bool allOn =
                std::all_of(b.alertFunctions, b.alertFunctions + flags, [](std::uint8_t f) { return f != 0; });
            writeCell(row, 24, allOn ? QStringLiteral("ALL ON") : QStringLiteral("Custom"));
        }
        copy.alertBlock = alerts;
    }

    if (rx.modelCode == kModelDezH07CK || !IsQlAlertSensSupported(&rx, d->host())) {
        writeCell(row, 25, kNoFunction);
    } else if (b.qlAlertSensitivity != copy.qlAlertSens) {
        // A full refresh compares with the copy here too. The copy therefore stays old while the
        // list is open, and the row is marked in both modes.
        if (m_grid->IsComboDroppedAt(row, 25)) {
            m_rowRefreshDeferred[std::size_t(row)] = true;
        } else {
            writeCell(row, 25, qlText(b.qlAlertSensitivity));
            copy.qlAlertSens = b.qlAlertSensitivity;
        }
    }
}

// ---------------------------------------------------------------- channel

void CSettingTableForm::refreshChannelCells(int row, ReceiverRecord& rx, ChannelRecord& ch, bool full)
{
    RowSettingCopy& copy = m_copies[std::size_t(row)];
    ChannelStatusBlock& s = ch.channelStatus;
    const int type = m_refreshType;
    const int model = rx.modelCode;
    // Besides answering, this marks the row, so callers put it after the value comparison: an open
    // list whose value is already right then causes no later refresh.
    const auto deferIfDropped = [&](int column) {
        if (!m_grid->IsComboDroppedAt(row, column))
            return false;
        if (!full)
            m_rowRefreshDeferred[std::size_t(row)] = true;
        return true;
    };

    // 26: the channel's band.
    if (type != 0) {
        const int shown = full ? m_planLists.FindBandCode(m_grid->GetCellText(row, 26)) : copy.band;
        if (shown != s.band) {
            writeCell(row, 26, m_planLists.GetBandName(s.band));
            copy.band = s.band;
            // The text is written even under an open list. The reset of group and channel number
            // is skipped in that case, since the full refresh after closing compares column 27 by
            // its text and does not need it.
            if (m_grid->IsComboDroppedAt(row, 26)) {
                m_rowRefreshDeferred[std::size_t(row)] = true;
            } else {
                copy.group = 255;
                copy.channelNumber = 0xFFFF;
            }
        }
    } else if (full) {
        writeCell(row, 26, kNoFunction);
    }

    // 27, 28: the status row's GP/CH and frequency.
    const CQKBForm* statusRow = nullptr;
    if (m_context.pages)
        if (const CQKBBaseForm* page = m_context.pages->GetPage(m_context.pages->VisiblePageIndex()))
            statusRow = page->FindRowByChannel(ch.id);
    const QString gpCh = statusRow ? statusRow->GetGpChText() : QString();
    // An incremental pass compares the record's numbers, a full one the text of column 27. Column
    // 28 has no check of its own and is written along with 27.
    const bool gpChChanged =
        full ? m_grid->GetCellText(row, 27) != gpCh : (s.group != copy.group || s.channelNumber != copy.channelNumber);
    if (gpChChanged) {
        writeCell(row, 27, gpCh);
        writeCell(row, 28, statusRow ? statusRow->GetFrequencyText() : QString());
        copy.group = s.group;
        copy.channelNumber = s.channelNumber;
    }

    refreshTableCell(row, 29, g_encryptionTexts, s.encryptionMode, copy.encryption, full);
    if (type != 0)
        refreshTableCell(row, 30, g_codecModeTexts, s.codecMode, copy.codecMode, full);
    else if (full)
        writeCell(row, 30, kNoFunction);
    // With type 2 column 31 is left untouched here.
    if (type != 2)
        refreshTableCell(row, 31, g_outLevelTexts, s.balOutLevel, copy.balOut, full);

    // 32: UNBAL Out ATT, 0-7 in 3 dB steps.
    if (model == kModelDezM08C) {
        // Corrected in the record, so later readers of the channel also get 0 instead of a step
        // beyond 7.
        if (s.unbalOutAtt > 7)
            s.unbalOutAtt = 0;
        const QString text = QString::asprintf("%ddB", 3 * s.unbalOutAtt);
        if (full ? m_grid->GetCellText(row, 32) != text : s.unbalOutAtt != copy.unbalOutAtt) {
            // An editor already in the cell only gets a new value; otherwise one is built for 0 to
            // 21 dB in steps of 3. It is given decibels, not the step number: step 4 is passed as
            // 12 and shown as 12dB.
            if (m_grid->IsUnbalOutAttEditable(row)) {
                m_grid->SetSpinValue(row, 32, 3 * s.unbalOutAtt);
                writeCell(row, 32, text);
            } else {
                m_grid->ClearCellEditors(row, 32);
                m_grid->SetCellSpinEdit(row, 32, 1, text, 0, 21, 3 * s.unbalOutAtt, 3, QStringLiteral("dB"), {}, 2);
                ++m_cellWrites;
            }
            copy.unbalOutAtt = s.unbalOutAtt;
        }
    } else {
        writeCell(row, 32, kNoFunction);
    }

    // 33: Ground Lift, 0 or 1.
    if (model == kModelDezM08C || model == kModelDezM08CK) {
        if (s.groundLift > 1)
            s.groundLift = 0;
        const int shown = full ? FindValueOfText(g_groundLiftTexts, m_grid->GetCellText(row, 33)) : copy.groundLift;
        // A cell that is not a list, for instance after NO FUNCTION, is turned into one whatever
        // its value; comparing values alone would leave it without choices.
        if (!m_grid->IsCellCombo(row, 33)) {
            tableCombo(row, 33, g_groundLiftTexts, s.groundLift);
            copy.groundLift = s.groundLift;
            ++m_cellWrites;
        } else if (shown != s.groundLift && !deferIfDropped(33)) {
            writeCell(row, 33, TextOfValue(g_groundLiftTexts, s.groundLift));
            copy.groundLift = s.groundLift;
        }
    } else {
        writeCell(row, 33, kNoFunction);
    }

    // 34: AF output, 0 muting, 255 unmuting.
    if (!online() || IsAfOutputSupported(&rx)) {
        const int shown = full ? FindValueOfText(g_afOutputTexts, m_grid->GetCellText(row, 34)) : copy.afOutput;
        if (!m_grid->IsCellCombo(row, 34)) {
            tableCombo(row, 34, g_afOutputTexts, s.afOutput);
            copy.afOutput = s.afOutput;
            ++m_cellWrites;
        } else if (shown != s.afOutput && !deferIfDropped(34)) {
            // The copy takes any value, but only 0 and 255 have a text; with another value the
            // cell keeps what it shows.
            copy.afOutput = s.afOutput;
            if (s.afOutput == 0 || s.afOutput == 255)
                writeCell(row, 34, TextOfValue(g_afOutputTexts, s.afOutput));
        }
    } else {
        writeCell(row, 34, kNoFunction);
        copy.afOutput = 255;
    }
}

// ---------------------------------------------------------------- transmitter

void CSettingTableForm::refreshTransmitterCells(int row, ChannelRecord& ch, bool full)
{
    CDataManager* d = data();
    RowSettingCopy& copy = m_copies[std::size_t(row)];
    TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const TransmitterStatusBlock& st = ch.transmitterStatus;
    const bool isOnline = online();
    const bool dataValid = tx.batteryValid == kDataValid;
    const int nibble = st.status0 & 0x0F;
    // Most blocks below ask this before comparing values, so on an incremental pass an open list
    // marks the row even if its value turns out to be unchanged.
    const auto dropped = [&](int column) {
        if (!m_grid->IsComboDroppedAt(row, column))
            return false;
        if (!full)
            m_rowRefreshDeferred[std::size_t(row)] = true;
        return true;
    };
    // Sets the text when it differs from what the cell shows.
    const auto show = [&](int column, const QString& text) { writeCell(row, column, text); };

    // 35: transmitter type; offline a different type rebuilds 35-45.
    if (!full) {
        if (tx.transmitterModel != copy.transmitterModel) {
            show(35, TransmitterTypeName(ch, *d));
            copy.transmitterModel = tx.transmitterModel;
        }
    } else if (isOnline) {
        show(35, TransmitterTypeName(ch, *d));
        copy.transmitterModel = tx.transmitterModel;
    } else {
        // The model is read back from the shown type name. Only a real difference rebuilds the
        // columns, because a new type brings other lists and ranges.
        if (TransmitterModelCode(m_grid->GetCellText(row, 35)) != tx.transmitterModel) {
            fillTransmitterColumns(row, ch, true);
            ++m_cellWrites;
        }
        copy.transmitterModel = tx.transmitterModel;
    }

    // 36: transmitter name.
    const QString name = transmitterNameText(ch);
    show(36, name);
    copy.transmitterName = name;

    // 37: power save.
    if (!dropped(37)) {
        QString text;
        if (!isOnline) {
            // Offline a 0 is replaced by 1 in the record itself, so the setting and the shown text
            // agree from then on.
            if (tx.powerSave == 0)
                tx.powerSave = 1;
            text = TextOfValue(g_powerSaveTexts, tx.powerSave);
        } else if (!dataValid && nibble == 1) {
            text = kNoData;
        } else {
            text = TextOfValue(g_powerSaveTexts, tx.powerSave);
        }
        if (text.isEmpty())
            text = kNoData;
        if (text != copy.powerSave || (full && text != m_grid->GetCellText(row, 37))) {
            show(37, text);
            copy.powerSave = text;
        }
    }

    // 38: RF power.
    if (!dropped(38)) {
        // Puts the shown power into the copy, so RefreshRfPowerCell compares with the cell rather
        // than with an older copy. The part after the first space loses its m and W: a text ending
        // in " 50mW" gives 50, and NO DATA gives 0.
        if (full) {
            QString shown = m_grid->GetCellText(row, 38);
            shown = shown.mid(shown.indexOf(QLatin1Char(' ')) + 1).remove(QLatin1Char('m')).remove(QLatin1Char('W'));
            copy.rfPower = std::uint8_t(shown.toInt());
        }
        RefreshRfPowerCell(ch);
    }

    // 39: input level.
    if (!dropped(39)) {
        // The level sits in the upper four bits: 0x20 gives 2. Levels other than 1 and 2 have no
        // text, so the cell keeps what it shows.
        const int level = tx.inputLevel >> 4;
        QString text;
        if (isOnline && !dataValid)
            text = kNoData;
        else if (level == 1 || level == 2)
            text = TextOfValue(g_inputLevelTexts, level);
        else
            text = m_grid->GetCellText(row, 39);
        if (full ? text != m_grid->GetCellText(row, 39) : text != copy.inputLevel) {
            show(39, text);
            copy.inputLevel = text;
        }
    }

    // 40: ATT.
    {
        QString text;
        const int level = tx.inputLevel >> 4;
        if (isOnline && !dataValid) {
            text = kNoData;
        } else if (isOnline ? copy.inputLevel != u"MIC" : level == 2) {
            text = QStringLiteral("---");
        } else {
            text = QString::asprintf("%ddB", int(tx.att));
            if (text != m_grid->GetCellText(row, 40) && tx.att <= 48)
                m_grid->SetSpinValue(row, 40, tx.att);
        }
        if (text != copy.att || text != m_grid->GetCellText(row, 40)) {
            show(40, text);
            copy.att = text;
        }
    }

    // 41: low-cut filter.
    {
        QString text;
        if (isOnline && !dataValid) {
            text = kNoData;
        } else {
            // The value counts in steps of 5 Hz, so 20 is shown as 100Hz.
            text = tx.lcf == 0 ? QStringLiteral("OFF") : QString::asprintf("%dHz", 5 * tx.lcf);
            if (text != m_grid->GetCellText(row, 41)) {
                // The spin value is a position in the type's filter list, not a frequency. The
                // count is limited by the list's real size, and position 0 is used for OFF, for a
                // list shorter than two and for a value not found.
                const std::vector<std::uint8_t>& lcf = ch.transmitterType.lcfEntries;
                const int n = std::min<int>(ch.transmitterType.lcfCount, int(lcf.size()));
                int position = 0;
                if (tx.lcf != 0 && n >= 2)
                    for (int i = 0; i < n; ++i)
                        if (lcf[std::size_t(i)] == tx.lcf)
                            position = i;
                m_grid->SetSpinValue(row, 41, position);
            }
        }
        if (text != copy.lcf || text != m_grid->GetCellText(row, 41)) {
            show(41, text);
            copy.lcf = text;
        }
    }

    // 42: +48V.
    if (!dropped(42)) {
        // The upper four bits choose the text: 0x10 and 0x20 give table values 1 and 2. Below 16
        // they are 0, shown as NO FUNCTION; from 48 on they are 3 or more, and the cell is blank.
        const int v = tx.phantomSwitch >> 4;
        QString text;
        if (isOnline && !dataValid)
            text = kNoData;
        else if (tx.phantomSwitch >= 48)
            text = QString();
        else if (tx.phantomSwitch < 16)
            text = kNoFunction;
        else
            text = TextOfValue(g_phantomPowerTexts, v);
        if (isOnline && dataValid && v >= 1 && v <= 2) {
            const QString shown = m_grid->GetCellText(row, 42);
            // A cell that last said NO FUNCTION or NO DATA gets its choices back once a real value
            // arrives. List positions start at 0, hence v - 1.
            if (shown == kNoFunction || shown == kNoData) {
                listCombo(row, 42, TextsOf(g_phantomPowerTexts), v - 1);
                ++m_cellWrites;
            }
        }
        if (text != copy.phantom) {
            show(42, text);
            copy.phantom = text;
        }
    }

    // 43: time on the transmitter.
    if (!isOnline || (m_buildLinkReady && !dataValid)) {
        show(43, kNoData);
        // 255 marks that no time is shown, so the next valid time differs from the copy and
        // replaces NO DATA.
        copy.time[0] = copy.time[1] = 255;
    } else if (tx.status5[0] != copy.time[0] || tx.status5[1] != copy.time[1]) {
        // The remainder keeps each part to two digits.
        show(43, QString::asprintf("%02d:%02d", tx.status5[0] % 100, tx.status5[1] % 100));
        copy.time[0] = tx.status5[0];
        copy.time[1] = tx.status5[1];
    }

    // 44, 45: internal SG and power switch lock.
    for (int column : {44, 45}) {
        if (dropped(column))
            continue;
        // Bit 2 belongs to column 44 and bit 1 to column 45: a value of 4 gives 1 for the first
        // and 0 for the second. Bit 0 is the power switch state used for column 46.
        const int bit = (tx.switches >> (column == 44 ? 2 : 1)) & 1;
        QString text = TextOfValue(column == 44 ? g_internalSgTexts : g_powerSwLockTexts, bit);
        if (isOnline && d->IsTransmitterItemNoData(ch, column))
            text = kNoData;
        show(column, text);
        (column == 44 ? copy.internalSg : copy.powerSwLock) = std::uint8_t(bit);
    }

    // 46: power switch state (shown only).
    std::uint8_t state = 255;
    if (isOnline)
        state = !m_buildLinkReady ? 255 : dataValid && tx.switches > 63 ? std::uint8_t(tx.switches & 1) : 254;
    else
        state = m_buildLinkReady && dataValid ? std::uint8_t(tx.switches & 1) : 255;
    if (state != copy.powerSwState) {
        show(46, state == 0 ? QStringLiteral("OFF") : state == 1 ? QStringLiteral("ON")
                 : state == 254 ? kNoData : QString());
        copy.powerSwState = state;
    }

    // 47: RF remote.
    if (full || st.rfRemoteState != copy.rfRemote) {
        // State 2 is shown like 0, and the copy then holds 0. A record that stays at 2 therefore
        // passes the outer test each time, and the comparison with the shown text below prevents a
        // needless write.
        const int remote = st.rfRemoteState == 2 ? 0 : st.rfRemoteState;
        if (!dropped(47)) {
            if (FindValueOfText(g_rfRemoteTexts, m_grid->GetCellText(row, 47)) != remote) {
                const QString text = TextOfValue(g_rfRemoteTexts, remote);
                show(47, text.isEmpty() ? kNoData : text);
            }
            // Skipped while the list is open, so the change is still seen afterwards.
            copy.rfRemote = std::uint8_t(remote);
        }
    }
}

// Finds the row itself and so can be called with a channel alone; a channel without a row on this
// page is ignored. It does not look for an open list: refreshTransmitterCells checks that before
// calling.
void CSettingTableForm::RefreshRfPowerCell(ChannelRecord& ch)
{
    CDataManager* d = data();
    const int row = d && m_pageIndex >= 0 && m_pageIndex < 17 ? ch.pageRows[m_pageIndex] : -1;
    if (row < 0 || row >= kPropertyListRowCount)
        return;
    RowSettingCopy& copy = m_copies[std::size_t(row)];
    const TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const bool isOnline = online();
    RfPowerTable table;
    d->ApplyRfPowerTable(ch, table);
    QStringList powers;
    // Each entry packs the level above bit 12 and the milliwatts into the low ten bits: 0x2032 is
    // level 2 with 50 mW. At most three entries are used.
    for (int i = 0; i < table.count && i < 3; ++i)
        powers << QStringLiteral("%1 %2mW").arg(RfPowerLevelText(table.entries[i] >> 12)).arg(table.entries[i] & 0x3FF);
    const int level = tx.rfPower >> 12;
    const int mw = tx.rfPower & 0x3FF;
    QString text;
    if (isOnline && tx.batteryValid != kDataValid)
        text = kNoData;
    else if (level == 1 || level == 2 || level == 4)
        text = QStringLiteral("%1 %2mW").arg(RfPowerLevelText(level)).arg(mw);
    else
        text = isOnline ? kNoData : QString();
    // The copy holds only the low byte, where 306 mW and 50 mW both read 50, so the text must
    // match as well before the cell is skipped.
    if ((mw & 0xFF) == copy.rfPower && text == m_grid->GetCellText(row, 38))
        return;
    if (!powers.isEmpty()) {
        // The list follows the transmitter type; keep the cell a combo of it.
        const XListCellData* cell = m_grid->GetCell(row, 38);
        // The list is rebuilt only when its entries differ from the cell's present ones. A text
        // not among them gives -1 from indexOf, and max turns that into the first entry.
        if (!cell || cell->strings != powers) {
            listCombo(row, 38, powers, std::max(0, int(powers.indexOf(text))), tx.batteryValid == kDataValid || !isOnline);
            FillRfPowerList(row, powers);
        }
    }
    // Comes after the list is rebuilt, because the entry selected there may be just the fallback;
    // this puts the actual power or NO DATA in the cell.
    writeCell(row, 38, text);
    copy.rfPower = std::uint8_t(mw & 0xFF);
}
