/*
 * Fills a grid row from the records of its base unit, receiver, channel and transmitter, and
 * brings it up to date when they change. Binding and status notices walk through the same cell
 * functions and differ in the pass they hand down: a build installs editors and seeds the row's
 * setting copy, a plain refresh mostly compares with that copy, a full refresh mostly with the
 * texts on screen. The order of the walk matters, because the receiver's cells settle the type and
 * the band block that the channel's cells use. The enable rules follow once the cells are in
 * place.
 */
#include "proplist/RowFill.h"

#include "proplist/CellEnableRules.h"
#include "proplist/PropertyListPages.h"
#include "proplist/RowCells.h"
#include "proplist/TransmitterCells.h"

#include "proplist/ColumnTable.h"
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
#include "status/StatusConversions.h"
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

using proplist::kNoFunction;

namespace {

// A 16-byte name, or "<a.b.c.d>" when every byte is zero.
QString nameOrAddress(const char (&name)[16], std::uint32_t address)
{
    // A single non-zero byte anywhere makes the field count as a name, even when its first byte is
    // zero.
    const bool empty = std::all_of(std::begin(name), std::end(name), [](char c) { return c == 0; });
    return empty ? QLatin1Char('<') + dottedAddress(address) + QLatin1Char('>') : platform::ansiFieldToString(name);
}

template <std::size_t N>
std::array<std::uint8_t, 20> alertCopy(const std::uint8_t (&flags)[N], const std::uint8_t* rest, std::size_t restSize)
{
    // Flags and the status bytes behind them are joined into one value, so that one comparison
    // notices a change in either. After 8 flags at most 12 bytes of the rest fit; what a shorter
    // rest leaves open stays zero. N must not exceed 20.
    std::array<std::uint8_t, 20> out{};
    std::memcpy(out.data(), flags, N);
    std::memcpy(out.data() + N, rest, std::min(restSize, out.size() - N));
    return out;
}

// QL alert sensitivity's combo: "LOW", "MID", "HIGH" for 2, 1, 0.
const QStringList& qlChoices()
{
    // The rows run opposite to the stored values, so callers select row 2 - value: "HIGH" is
    // stored as 0 and stands in row 2.
    static const QStringList choices{QStringLiteral("LOW"), QStringLiteral("MID"), QStringLiteral("HIGH")};
    return choices;
}

QString qlText(int value)
{
    // Every value other than 0 and 1 reads as "LOW".
    return value == 0 ? QStringLiteral("HIGH") : value == 1 ? QStringLiteral("MID") : QStringLiteral("LOW");
}

} // namespace

platform::Result RowFill::OnChannelStatusChanged(std::int32_t channelId, bool full)
{
    // A notice that arrives during a cell change is dropped. One for a hidden pane leaves a mark
    // in the model, so that the missed state is known later. Online, a running multi change,
    // device process or version query drops the notice as well.
    if (m_model.cellChangeBusy())
        return 0;
    if (m_model.paneHidden()) {
        m_model.setStatusMissed(true);
        return 0;
    }
    const bool isOnline = m_model.online();
    if (isOnline && (m_model.multiChangeBusy() || g_deviceProcessRunning || g_versionInfoRunning))
        return 0;
    CDataManager* d = m_model.data();
    ChannelRecord* ch = d ? d->Devices().FindChannel(channelId) : nullptr;
    // A null channel gives row -1, so beyond the check below both the channel and the data manager
    // are known to exist.
    const int row = listedRow(ch);
    if (row < 0)
        return 0;
    const std::uint32_t address = d->Devices().FindReceiverIpByChannel(ch->id);
    ReceiverRecord* rx = address ? d->Devices().FindReceiver(address) : nullptr;
    if (!rx)
        return 0;
    const BaseUnitRecord* bu = nullptr;
    // The base unit is looked up with the receiver's own address. Without its record the refresh
    // would write "NO FUNCTION" over the base unit's cells, so the row is left as it stands.
    if (rx->modelCode == kModelDezH07CK) {
        bu = d->Devices().FindBaseUnit(address);
        if (!bu)
            return 0;
    }
    m_link.disconnected = m_model.disconnected(address);
    m_link.ready = m_model.linkReady(address);
    // A lost link to the receiver or its base unit is applied to the cells before the walk,
    // because the walk can end early below and would then not reach the rules at the end.
    if (isOnline && (m_link.disconnected || (bu && m_context.frame->IsZqDisconnected(bu->address))))
        m_enableRules.ApplyCellEnableRules(row, m_model.unlocked(), true);

    const FillPass pass = full ? FillPass::FullRefresh : FillPass::Refresh;
    BaseUnitCells(address, row, pass);
    int type = 0;
    // On false the channel's and transmitter's cells keep what they show. The type is an output
    // that channelCells needs, so this call has to come first.
    if (!receiverCells(row, *rx, *ch, pass, type))
        return 0;
    channelCells(row, *ch, rx, type, pass);
    m_transmitterCells.Fill(row, *ch, pass, m_link);
    m_enableRules.ApplyCellEnableRules(row, m_model.unlocked(), false);
    return 0;
}

platform::Result RowFill::OnZqStatusChanged(std::uint32_t baseUnitAddress)
{
    // The pass is a plain refresh, which leaves the base unit's name alone; OnBaseUnitRenamed
    // takes care of that cell.
    forListedRowsOf(baseUnitAddress,
                    [this](const ReceiverRecord& rx, int row) { BaseUnitCells(rx.address, row, FillPass::Refresh); });
    return 0;
}

platform::Result RowFill::OnBaseUnitRenamed(std::uint32_t baseUnitAddress)
{
    CDataManager* d = m_model.data();
    const BaseUnitRecord* bu = d ? d->Devices().FindBaseUnit(baseUnitAddress) : nullptr;
    if (bu)
        forListedRowsOf(baseUnitAddress, [this, bu](const ReceiverRecord&, int row) {
            // FullRefresh is what makes the name cell compare and write; with a plain refresh the
            // new name would not appear.
            baseUnitNameCell(row, *bu, FillPass::FullRefresh);
        });
    return 0;
}

void RowFill::forListedRowsOf(std::uint32_t baseUnitAddress, const std::function<void(const ReceiverRecord&, int)>& f)
{
    CDataManager* d = m_model.data();
    const BaseUnitRecord* bu = d ? d->Devices().FindBaseUnit(baseUnitAddress) : nullptr;
    if (!bu || m_model.pageIndex() < 0 || m_model.pageIndex() >= 17)
        return;
    // A closed list shows every row's current values once it is shown again.
    if (m_model.paneHidden()) {
        m_model.setStatusMissed(true);
        return;
    }
    // Three slots with one receiver each and two channels per receiver give up to six rows. Unused
    // slots, receivers without a record and channels that are not on the current page are passed
    // over, and the function runs once for each row that remains.
    for (int slot = 0; slot < 3; ++slot) {
        const ReceiverRecord* rx = bu->slotUsed[slot] ? d->Devices().FindReceiver(bu->slotAddresses[slot]) : nullptr;
        for (int n = 0; rx && n < 2; ++n)
            if (const int row = listedRow(d->Devices().FindChannel(rx->channelIds[n])); row >= 0)
                f(*rx, row);
    }
}

int RowFill::listedRow(const ChannelRecord* ch) const
{
    // The page index is checked first because it is used as an index into pageRows.
    if (!ch || m_model.pageIndex() < 0 || m_model.pageIndex() >= 17)
        return -1;
    // pageRows tells where the channel belongs, channelAt what is bound there now. Both must
    // agree, otherwise a refresh would write this channel's values into a row that still belongs
    // to another one.
    const int row = ch->pageRows[m_model.pageIndex()];
    return row >= 0 && row < kPropertyListRowCount && m_model.channelAt(row) == ch ? row : -1;
}

platform::Result RowFill::OnChannelRenamed(std::int32_t channelId)
{
    // A closed list shows every row's current values once it is shown again.
    if (m_model.paneHidden()) {
        m_model.setStatusMissed(true);
        return 0;
    }
    CDataManager* d = m_model.data();
    ChannelRecord* ch = d ? d->Devices().FindChannel(channelId) : nullptr;
    const int row = listedRow(ch);
    if (row < 0)
        return 0;
    // FullRefresh again, because a plain refresh passes over the name cell.
    if (ReceiverRecord* rx = d->Devices().FindReceiver(d->Devices().FindReceiverIpByChannel(ch->id)))
        receiverNameCell(row, *rx, FillPass::FullRefresh);
    return 0;
}

platform::Result RowFill::OnBindChannel(std::int32_t channelId, std::uint32_t address)
{
    // Cleared before any exit, so that even a bind that finds no row lets online status notices
    // through again.
    m_model.setMultiChangeBusy(false);
    CDataManager* d = m_model.data();
    ChannelRecord* ch = d ? d->Devices().FindChannel(channelId) : nullptr;
    // listedRow cannot serve here: it also demands that the row already holds the channel, which
    // is only so once the bind is done.
    const int row = ch && m_model.pageIndex() >= 0 && m_model.pageIndex() < 17 ? ch->pageRows[m_model.pageIndex()] : -1;
    if (row < 0 || row >= kPropertyListRowCount) {
        m_view.redrawGrid();
        return 0;
    }
    m_model.setNeedsFullRefresh(row, true);
    // Redrawing stays off while the cells are replaced. ApplyDisplaySetting turns it on again at
    // the end, and the early return below does so itself; any further exit in between has to do
    // the same, or the grid would stay frozen.
    m_view.SetGridRedraw(false);

    ReceiverRecord* rx = d->Devices().FindReceiver(address);
    m_link.disconnected = m_model.disconnected(address);
    m_link.ready = m_model.linkReady(address);
    if (m_model.online()) {
        // Online, a row that already holds this channel is not built again; only the mark for a
        // full refresh set above remains. A row with another channel is emptied first through the
        // list's own message. Offline, the row is built anew in either case.
        if (m_model.channelAt(row) == ch) {
            m_view.SetGridRedraw(true);
            return 0;
        }
        if (m_model.channelAt(row))
            platform::sendMessage(m_view.listHandle(), linkmsg::WM_UNREGISTER_LISTENER, platform::WParam(row));
    }

    // The number comes from the channel's row on page 0, whichever page is shown: row 11 there
    // gives 12.
    cells().plainCell(row, col::Number, QString::number(ch->pageRows[0] + 1));
    m_grid->SetRowObject(row, ch, ch->id);
    // Bound before the cells are filled, in the model as well as in the grid, since listedRow asks
    // the model which channel a row holds.
    m_model.bindRow(row, ch);
    cells().plainCell(row, col::IpAddress, dottedAddress(address));
    BaseUnitCells(address, row, FillPass::Build);
    // Without a receiver record the type stays 0 and the receiver's own cells are not built; the
    // channel's band and codec cells then read "NO FUNCTION".
    int receiverType = 0;
    if (rx)
        receiverCells(row, *rx, *ch, FillPass::Build, receiverType);
    channelCells(row, *ch, rx, receiverType, FillPass::Build);
    m_transmitterCells.Fill(row, *ch, FillPass::Build, m_link);

    m_enableRules.ApplyCellEnableRules(row, m_model.unlocked(), true);
    // The parity of the id tells the receiver's two channels apart: 6 stands for channel 0, 7 for
    // channel 1.
    m_pages.ApplyLoadResultMarks(rx, ch->id % 2, row);
    m_pages.ApplyDisplaySetting(row);
    return 0;
}

void RowFill::BaseUnitCells(std::uint32_t address, int row, FillPass pass)
{
    CDataManager* d = m_model.data();
    if (!d || row < 0 || row >= kPropertyListRowCount)
        return;
    const bool build = pass == FillPass::Build;
    const bool portable = d->Devices().GetDeviceType(address) == kModelDezH07CK;
    BaseUnitRecord* bu = portable ? d->Devices().FindBaseUnit(address) : nullptr;
    // No base unit can mean two things here: the receiver is not portable, or its base unit has no
    // record. A refresh writes the text for both, starting at the name, while a build makes plain
    // cells only for the first and starts at the address.
    if (!bu) {
        // The build leaves the cells of a portable receiver whose base unit is not known yet.
        if (!build)
            for (int c = col::ZqName; c <= col::ZqQlAlertSens; ++c)
                cells().writeCell(row, c, kNoFunction);
        else if (!portable)
            for (int c = col::ZqIpAddress; c <= col::ZqQlAlertSens; ++c)
                cells().plainCell(row, c, kNoFunction);
        return;
    }
    RowSettingCopy& copy = m_model.copy(row);
    BaseUnitBlock& b = bu->baseUnitBlock;
    if (build) {
        cells().plainCell(row, col::ZqIpAddress, dottedAddress(bu->address));
        QStringList models;
        // Only entries with the base unit's own model code are listed, so its model stands in row
        // 0, which is the one selected.
        for (const ModelTableEntry& m : g_baseUnitModels)
            if (m.available && m.modelCode == bu->modelCode)
                models << m.modelName;
        cells().listCombo(row, col::BaseUnitType, models, 0);
    }
    baseUnitNameCell(row, *bu, pass);
    // This relies on the columns between these two being consecutive, and on their readers needing
    // nothing but the base unit, since the receiver and channel pointers are null.
    for (int c = col::ZqAntAttA; c <= col::ZqPhones; ++c)
        valueCell(row, c, {bu, nullptr, nullptr}, pass);

    const auto alerts = alertCopy(b.alertFunctions, b.status33, sizeof b.status33);
    // The text depends on the flags alone, while the comparison below also covers the status
    // bytes. A change in those writes the same text again, which writeCell does not count.
    const bool allOn =
        std::all_of(std::begin(b.alertFunctions), std::end(b.alertFunctions), [](std::uint8_t f) { return f != 0; });
    const QString alertText = allOn ? QStringLiteral("ALL ON") : QStringLiteral("Custom");
    if (build) {
        m_grid->ClearCellEditors(row, col::ZqAlert);
        m_grid->SetCellButton(row, col::ZqAlert, &alertText, QStringLiteral("..."));
    } else if (alerts != copy.zqAlertBlock) {
        cells().writeCell(row, col::ZqAlert, alertText);
    }
    copy.zqAlertBlock = alerts;

    const bool supported = IsBaseUnitVersionSupported(bu, d->host());
    // A value above 2 is replaced by 0 in the record itself before it becomes a row, because 2 - 3
    // would give -1. The copy takes the corrected value.
    if (build && supported) {
        if (b.qlAlertSensitivity > 2)
            b.qlAlertSensitivity = 0;
        cells().listCombo(row, col::ZqQlAlertSens, qlChoices(), 2 - b.qlAlertSensitivity);
        copy.zqQlAlertSens = b.qlAlertSensitivity;
    } else if (build) {
        cells().listCombo(row, col::ZqQlAlertSens, {kNoFunction}, 0);
    } else if (!supported && (m_model.online() || g_deviceProcessRunning)) {
        cells().writeCell(row, col::ZqQlAlertSens, kNoFunction);
    } else {
        qlAlertCell(row, col::ZqQlAlertSens, b.qlAlertSensitivity, copy.zqQlAlertSens);
    }
}

void RowFill::valueCell(int row, int column, const CellRecords& records, FillPass pass,
                        RowCells::DropDown dropped)
{
    // The column's definition supplies the reader, the text table and the member of the setting
    // copy that belongs to the cell. The caller has to fill in those records that the reader looks
    // at.
    const ColumnDef& def = columnDef(column);
    const int value = def.read(records);
    std::uint8_t& copy = m_model.copy(row).*def.copy;
    if (pass == FillPass::Build) {
        cells().tableCombo(row, column, *def.values, value);
        // The copy is one byte, so readers have to stay within 0 to 255: a value of 256 would be
        // kept as 0 and look changed at the next plain refresh.
        copy = std::uint8_t(value);
    } else {
        cells().refreshTableCell(row, column, *def.values, value, copy, pass == FillPass::FullRefresh, dropped);
    }
}

void RowFill::antennaAndSyncCells(int row, ReceiverRecord& rx, FillPass pass, bool noFunction)
{
    const CellRecords records{nullptr, &rx, nullptr};
    for (int c : {col::AntAttA, col::AntAttB}) {
        // A refresh overwrites an open antenna drop-down and closes it.
        valueCell(row, c, records, pass, RowCells::DropDown::Overwrite);
        // The list is closed even if the value did not change.
        if (pass != FillPass::Build && m_grid->IsComboDroppedAt(row, c))
            m_grid->editors().closeComboBox();
    }
    for (int c : {col::AntDc, col::SyncSource}) {
        const ColumnDef& def = columnDef(c);
        // noFunction affects only these two columns; the attenuators and the delay are filled for
        // every receiver. The build still seeds the copy with the real value, although the cell
        // does not show it.
        if (!noFunction) {
            valueCell(row, c, records, pass);
        } else if (pass == FillPass::Build) {
            cells().plainCell(row, c, kNoFunction);
            m_model.copy(row).*def.copy = std::uint8_t(def.read(records));
        } else {
            cells().writeCell(row, c, kNoFunction);
        }
    }
    valueCell(row, col::DelayAdjust, records, pass);
}

void RowFill::qlAlertCell(int row, int column, std::uint8_t value, std::uint8_t& copy)
{
    // The comparison uses the copy whatever the pass. With an open list the copy stays behind on
    // purpose, so that the deferred refresh finds the difference again. With the list closed, a
    // value of 1 against a copy of 0 writes "MID" and moves the copy to 1.
    if (value == copy)
        return;
    if (m_grid->IsComboDroppedAt(row, column)) {
        m_model.setRefreshDeferred(row, true);
        return;
    }
    cells().writeCell(row, column, qlText(value));
    copy = value;
}

// ---- The receiver's and the channel's cells: one walk for the build and every refresh ----

bool RowFill::receiverCells(int row, ReceiverRecord& rx, ChannelRecord& ch, FillPass pass, int& type)
{
    const bool build = pass == FillPass::Build;
    CDataManager* d = m_model.data();
    const bool portable = d->Devices().FindBaseUnit(rx.address) != nullptr;
    // Set before any exit, because the caller reads the type. In a full refresh this call may also
    // rebuild all cells of the receiver and the channel.
    type = receiverTypeCell(row, rx, ch, portable, pass);

    ChannelPlanTree& plan = d->ChannelPlan();
    int destination = rx.destinationCode;
    // A receiver that has no destination yet is shown with the plan's first region; its record is
    // not changed.
    if (destination == 0 && !plan.regions.empty())
        destination = plan.regions.front().destinationCode;
    if (!build) {
        // A band the plan has no default GP/CH for leaves the row as it is.
        const int band = type == 0 ? rx.receiverBlock.band : ch.channelStatus.band;
        int group = -1, channel = -1;
        plan.GetDefaultGroupChannel(destination, band, group, channel);
        if (group < 0 || channel < 0)
            return false;
    }
    destinationCell(row, type, destination, pass);
    // The band block goes before the utility band and the channel's band, because it stores the
    // row's band block from which both take their lists.
    bandBlockCell(row, rx, ch, type, destination, pass);
    utilityBandCell(row, rx, type, pass);
    receiverNameCell(row, rx, pass);
    // The build goes by the model, a refresh by the type the row shows.
    antennaAndSyncCells(row, rx, pass, build ? rx.modelCode == kModelDezH07CK : type == 2);
    alertCells(row, rx, pass);
    return true;
}

int RowFill::receiverTypeCell(int row, ReceiverRecord& rx, ChannelRecord& ch, bool portable, FillPass pass)
{
    // 14: the models of the receiver's kind; the model's row gives the receiver type.
    if (pass == FillPass::Build) {
        QStringList models;
        // If no listed model matches, the first row is selected and the type returned is 0.
        int index = 0, type = 0;
        for (const ModelTableEntry& m : g_receiverModels) {
            if (!m.available || bool(m.portable) != portable)
                continue;
            if (m.modelCode == rx.modelCode) {
                index = int(models.size());
                type = m.receiverType;
            }
            models << m.modelName;
        }
        cells().listCombo(row, col::ReceiverType, models, index);
        return type;
    }
    // A plain refresh goes by the model code alone and ends here. A full one takes the type from
    // the model table below, when the table has an entry for the receiver.
    int type = rx.modelCode == kModelDezM08CK ? 1 : rx.modelCode == kModelDezH07CK ? 2 : 0;
    if (pass != FillPass::FullRefresh)
        return type;
    // The model the column shows gives the type the row was built for.
    int oldType = 0;
    // A refresh does not rewrite this column, so its text still names the model of the last build.
    // With no matching entry the old type counts as 0.
    const int shownModel = ReceiverModelCode(m_grid->GetCellText(row, col::ReceiverType));
    for (const ModelTableEntry& m : g_receiverModels) {
        if (m.available && bool(m.portable) == portable && m.modelCode == shownModel)
            oldType = m.receiverType;
        if (m.available && bool(m.portable) == portable && m.modelCode == rx.modelCode)
            type = m.receiverType;
    }
    if (oldType != type) {
        // The type decides which cells are lists; build the receiver's and channel's cells again.
        int builtType = 0;
        // The nested call uses the build pass, which returns from this function before the
        // comparison, so the recursion goes one level deep. Afterwards the caller continues its
        // full refresh over the new cells.
        receiverCells(row, rx, ch, FillPass::Build, builtType);
        channelCells(row, ch, &rx, builtType, FillPass::Build);
        // Installing editors does not count as a write by itself, so the change is counted here.
        m_model.countCellWrite();
    }
    return type;
}

void RowFill::destinationCell(int row, int type, int destination, FillPass pass)
{
    // 15: destination; a refresh writes it only when full, and not while a procedure gave up.
    const PlanLists& plans = m_model.planLists();
    const QString name = plans.GetDestinationName(destination);
    if (pass == FillPass::Build) {
        // The list belongs to the receiver type and may be absent or lack this destination. The
        // name is therefore set as text afterwards, so that the cell shows it in those cases too.
        if (const PlanList* list = PlanLists::listOf(plans.recommended().destinations, type))
            cells().listCombo(row, col::Destination, PlanLists::namesOf(*list), plans.FindDestinationIndex(type, destination));
        else
            m_grid->ClearCellEditors(row, col::Destination);
        m_grid->SetItemText(row, col::Destination, name);
    } else if (pass == FillPass::FullRefresh && !g_deviceProcedureGaveUp && m_grid->GetCellText(row, col::Destination) != name) {
        cells().writeCell(row, col::Destination, name);
    }
}

void RowFill::bandBlockCell(int row, ReceiverRecord& rx, ChannelRecord& ch, int type, int destination, FillPass pass)
{
    // 17: band block, a list of type 1 only; the row keeps the band block its bands are listed from.
    const PlanLists& plans = m_model.planLists();
    const ReceiverBlock& b = rx.receiverBlock;
    RowSettingCopy& copy = m_model.copy(row);
    if (pass == FillPass::Build) {
        int bandBlock = -1;
        // Type 1 lists its bands from its own band block. The other types have no choice of block,
        // so the first one of the destination's full list stands in, or -1 when there is none.
        if (type == 1) {
            bandBlock = b.bandBlock;
            if (const PlanList* list = PlanLists::listOf(plans.recommended().bandBlocks, destination))
                cells().listCombo(row, col::BandBlock, PlanLists::namesOf(*list), plans.FindBandBlockIndex(destination, bandBlock));
            else
                m_grid->ClearCellEditors(row, col::BandBlock);
            m_grid->SetItemText(row, col::BandBlock, plans.GetBandBlockName(bandBlock));
        } else {
            cells().plainCell(row, col::BandBlock, kNoFunction);
            // Without any band block the bands have no list (column 18 then offers nothing).
            const PlanList* all = PlanLists::listOf(plans.full().bandBlocks, destination);
            bandBlock = all && !all->empty() ? all->front().code : -1;
        }
        // The copy keeps the receiver's own code while the model keeps the one used for listing. A
        // type 0 receiver with code 4, at a destination whose first block is 2, leaves 4 in the
        // copy and 2 in the model.
        copy.bandBlock = b.bandBlock;
        m_model.setBandBlock(row, bandBlock);
        return;
    }
    if (type != 1)
        return;
    const bool full = pass == FillPass::FullRefresh;
    const int shown = full ? plans.FindBandBlockCode(m_grid->GetCellText(row, col::BandBlock)) : copy.bandBlock;
    if (shown == b.bandBlock)
        return;
    if (deferIfDropped(row, col::BandBlock, full))
        return;
    // An open band list still offers the bands of the old block, so it is closed before the list
    // is replaced below.
    if (m_grid->IsComboDroppedAt(row, col::ReceiverBand))
        m_grid->editors().closeComboBox();
    cells().writeCell(row, col::BandBlock, plans.GetBandBlockName(b.bandBlock));
    copy.bandBlock = b.bandBlock;
    m_model.setBandBlock(row, b.bandBlock);
    // A new block means a different choice of bands, so the combo is built again and not just its
    // text. With fewer than two bands there is nothing to choose and the cell is disabled.
    if (const PlanList* list = PlanLists::listOf(plans.recommended().bands, b.bandBlock)) {
        cells().listCombo(row, col::ReceiverBand, PlanLists::namesOf(*list), plans.FindBandIndex(b.bandBlock, ch.channelStatus.band));
        m_grid->SetItemText(row, col::ReceiverBand, plans.GetBandName(ch.channelStatus.band));
        if (list->size() < 2)
            m_grid->EnableCell(row, col::ReceiverBand, 0);
    }
    // The codec list is built again along with the bands. Modes count from 0, so a highest mode of
    // 2 asks for 3 rows. If the highest mode cannot be told, the old list stays.
    int maxMode = 0;
    if (GetMaxCodecModeOf(&rx, m_model.data()->host(), maxMode))
        cells().tableCombo(row, col::CodecMode, g_codecModeTexts, ch.channelStatus.codecMode, maxMode + 1);
}

void RowFill::utilityBandCell(int row, ReceiverRecord& rx, int type, FillPass pass)
{
    // 18: the unit's band, a list of type 0 only.
    const PlanLists& plans = m_model.planLists();
    const ReceiverBlock& b = rx.receiverBlock;
    RowSettingCopy& copy = m_model.copy(row);
    if (pass == FillPass::Build) {
        if (type == 0) {
            // bandBlockCell has set this earlier in the same walk; for type 0 it is the
            // destination's first block, not the receiver's own.
            const int bandBlock = m_model.bandBlock(row);
            if (const PlanList* list = PlanLists::listOf(plans.recommended().bands, bandBlock))
                cells().listCombo(row, col::UtilityBand, PlanLists::namesOf(*list), plans.FindBandIndex(bandBlock, b.band));
            else
                m_grid->ClearCellEditors(row, col::UtilityBand);
            m_grid->SetItemText(row, col::UtilityBand, plans.GetBandName(b.band));
        } else {
            cells().plainCell(row, col::UtilityBand, kNoFunction);
        }
        copy.utilityBand = b.band;
        return;
    }
    if (type != 0)
        return;
    const bool full = pass == FillPass::FullRefresh;
    const int shown = full ? plans.FindBandCode(m_grid->GetCellText(row, col::UtilityBand)) : copy.utilityBand;
    if (shown == b.band)
        return;
    // Returning before the copy changes keeps the difference alive for the refresh that follows
    // once the list is closed.
    if (deferIfDropped(row, col::UtilityBand, full))
        return;
    cells().writeCell(row, col::UtilityBand, plans.GetBandName(b.band));
    copy.utilityBand = b.band;
    // These values void the copy of GP/CH. Unless the channel reports exactly them, gpChCells
    // finds a difference later in the walk and writes GP/CH and frequency for the new band.
    copy.group = 255;
    copy.channelNumber = 0xFFFF;
}

void RowFill::receiverNameCell(int row, ReceiverRecord& rx, FillPass pass)
{
    // 16: receiver name. A plain refresh leaves it: renames come announced.
    const QString name = nameOrAddress(rx.receiverBlock.name, rx.address);
    if (pass == FillPass::Build)
        cells().editCell(row, col::ReceiverName, name);
    else if (pass == FillPass::FullRefresh && m_grid->GetCellText(row, col::ReceiverName) != name)
        cells().writeCell(row, col::ReceiverName, name);
}

void RowFill::baseUnitNameCell(int row, const BaseUnitRecord& bu, FillPass pass)
{
    // The base unit's name. A plain refresh leaves it: renames come announced.
    const QString name = nameOrAddress(bu.baseUnitBlock.name, bu.address);
    if (pass == FillPass::Build)
        cells().editCell(row, col::ZqName, name);
    else if (pass == FillPass::FullRefresh && m_grid->GetCellText(row, col::ZqName) != name)
        cells().writeCell(row, col::ZqName, name);
}

void RowFill::alertCells(int row, ReceiverRecord& rx, FillPass pass)
{
    // 24, 25: alerts and QL alert sensitivity; a portable receiver has neither.
    const bool build = pass == FillPass::Build;
    RowSettingCopy& copy = m_model.copy(row);
    ReceiverBlock& b = rx.receiverBlock;
    const bool portable = rx.modelCode == kModelDezH07CK;
    const auto alerts = alertCopy(b.alertFunctions, b.status32, sizeof b.status32);
    // Model kModelDezM08CK has 8 alert flags, the others 7. For those a zero in the eighth byte
    // does not turn "ALL ON" into "Custom", though a change there is still noticed through the
    // joined copy.
    const int flags = rx.modelCode == kModelDezM08CK ? 8 : 7;
    const bool allOn = std::all_of(b.alertFunctions, b.alertFunctions + flags, [](std::uint8_t f) { return f != 0; });
    const QString alertText = portable ? kNoFunction : allOn ? QStringLiteral("ALL ON") : QStringLiteral("Custom");
    if (build && portable) {
        cells().plainCell(row, col::Alert, kNoFunction);
    } else if (build) {
        m_grid->ClearCellEditors(row, col::Alert);
        m_grid->SetCellButton(row, col::Alert, &alertText, QStringLiteral("..."));
    } else if (pass == FillPass::FullRefresh || alerts != copy.alertBlock) {
        cells().writeCell(row, col::Alert, alertText);
    }
    copy.alertBlock = alerts;

    const bool supported = !portable && IsQlAlertSensSupported(&rx, m_model.data()->host());
    if (build && portable) {
        cells().plainCell(row, col::QlAlertSens, kNoFunction);
    } else if (build && supported) {
        // The record itself is corrected, since 3 or more would select a negative row.
        if (b.qlAlertSensitivity >= 3)
            b.qlAlertSensitivity = 0;
        cells().listCombo(row, col::QlAlertSens, qlChoices(), 2 - b.qlAlertSensitivity);
        copy.qlAlertSens = b.qlAlertSensitivity;
    } else if (build) {
        // The copy is not seeded here, because the single row of this list stands for no level.
        cells().listCombo(row, col::QlAlertSens, {kNoFunction}, 0);
    } else if (!supported) {
        cells().writeCell(row, col::QlAlertSens, kNoFunction);
    } else {
        qlAlertCell(row, col::QlAlertSens, b.qlAlertSensitivity, copy.qlAlertSens);
    }
}

void RowFill::channelCells(int row, ChannelRecord& ch, ReceiverRecord* rx, int type, FillPass pass)
{
    const bool build = pass == FillPass::Build;
    const bool full = pass == FillPass::FullRefresh;
    RowSettingCopy& copy = m_model.copy(row);
    ChannelStatusBlock& s = ch.channelStatus;
    const int model = rx ? rx->modelCode : 0;
    // The band comes before GP/CH: when it changes, it voids the copy's group and channel number,
    // and gpChCells has to see that in the same walk.
    channelBandCell(row, ch, type, pass);
    gpChCells(row, ch, rx, pass);

    const CellRecords records{nullptr, rx, &ch};
    valueCell(row, col::Encryption, records, pass);
    codecCell(row, ch, rx, type, pass);
    // 31: BAL out level; the build goes by the model, a refresh by the type the row shows.
    if (build ? model != kModelDezH07CK : type != 2) {
        valueCell(row, col::BalOutLevel, records, pass);
    } else if (build) {
        cells().plainCell(row, col::BalOutLevel, kNoFunction);
        copy.balOut = s.balOutLevel;
    }
    unbalOutCell(row, ch, model, pass);
    groundLiftCell(row, ch, model, pass);

    // 34: AF output, 0 muting, 255 unmuting.
    const bool afOutput = !m_model.online() || IsAfOutputSupported(rx);
    if (!afOutput && build) {
        cells().plainCell(row, col::AfOutput, kNoFunction);
        copy.afOutput = s.afOutput;
        return;
    }
    if (!afOutput) {
        cells().writeCell(row, col::AfOutput, kNoFunction);
        copy.afOutput = 255;
        return;
    }
    const int shown = full ? FindValueOfText(g_afOutputTexts, m_grid->GetCellText(row, col::AfOutput)) : copy.afOutput;
    // The cell may still be a plain "NO FUNCTION" from a time when the output was not supported. A
    // refresh then installs the combo, because a text alone would leave nothing to choose from,
    // and counts the change itself.
    if (build || !m_grid->IsCellCombo(row, col::AfOutput)) {
        cells().tableCombo(row, col::AfOutput, g_afOutputTexts, s.afOutput);
        copy.afOutput = s.afOutput;
        if (!build)
            m_model.countCellWrite();
    } else if (shown != s.afOutput && !deferIfDropped(row, col::AfOutput, full)) {
        // The copy follows any value, the text only 0 and 255. Another value leaves the cell as it
        // is, and plain refreshes do not come back to it until it changes again.
        copy.afOutput = s.afOutput;
        if (s.afOutput == 0 || s.afOutput == 255)
            cells().writeCell(row, col::AfOutput, TextOfValue(g_afOutputTexts, s.afOutput));
    }
}

bool RowFill::deferIfDropped(int row, int column, bool full)
{
    // True tells the caller to leave both the cell and its copy alone. Only a plain refresh marks
    // the row for later.
    if (!m_grid->IsComboDroppedAt(row, column))
        return false;
    if (!full)
        m_model.setRefreshDeferred(row, true);
    return true;
}

void RowFill::channelBandCell(int row, ChannelRecord& ch, int type, FillPass pass)
{
    // 26: the channel's band, a list unless the receiver has a unit band.
    const PlanLists& plans = m_model.planLists();
    RowSettingCopy& copy = m_model.copy(row);
    const ChannelStatusBlock& s = ch.channelStatus;
    if (pass == FillPass::Build) {
        if (type != 0) {
            const int bandBlock = m_model.bandBlock(row);
            if (const PlanList* list = PlanLists::listOf(plans.recommended().bands, bandBlock))
                cells().listCombo(row, col::ReceiverBand, PlanLists::namesOf(*list), plans.FindBandIndex(bandBlock, s.band));
            else
                m_grid->ClearCellEditors(row, col::ReceiverBand);
            m_grid->SetItemText(row, col::ReceiverBand, plans.GetBandName(s.band));
            // One band or none leaves no choice, so the cell is disabled and takes the disabled
            // colours, unless it carries the mark of a failed setting. A cell that is already
            // disabled is passed over.
            if (m_grid->GetComboCount(row, col::ReceiverBand) < 2 && m_grid->IsCellEnabled(row, col::ReceiverBand)) {
                m_grid->EnableCell(row, col::ReceiverBand, 0);
                cells().disabledLook(row, col::ReceiverBand);
            }
        } else {
            cells().plainCell(row, col::ReceiverBand, kNoFunction);
        }
        copy.band = s.band;
        return;
    }
    const bool full = pass == FillPass::FullRefresh;
    if (type == 0) {
        if (full)
            cells().writeCell(row, col::ReceiverBand, kNoFunction);
        return;
    }
    const int shown = full ? plans.FindBandCode(m_grid->GetCellText(row, col::ReceiverBand)) : copy.band;
    if (shown == s.band)
        return;
    // The text is written even while the band list is open; the row is then also marked for
    // another refresh. With the list closed, the copy of GP/CH is voided, so that its cell and the
    // frequency are written for the new band.
    cells().writeCell(row, col::ReceiverBand, plans.GetBandName(s.band));
    copy.band = s.band;
    if (m_grid->IsComboDroppedAt(row, col::ReceiverBand)) {
        m_model.setRefreshDeferred(row, true);
    } else {
        copy.group = 255;
        copy.channelNumber = 0xFFFF;
    }
}

void RowFill::gpChCells(int row, ChannelRecord& ch, const ReceiverRecord* rx, FillPass pass)
{
    // 27, 28: GP/CH and frequency, from the records as the status viewer shows them.
    RowSettingCopy& copy = m_model.copy(row);
    const ChannelStatusBlock& s = ch.channelStatus;
    // Without a receiver the texts are left as they are by default, and the cells are still built.
    const GpChTexts texts = rx ? ChannelGpChTexts(m_context.shell, *rx, ch) : GpChTexts{};
    if (pass == FillPass::Build) {
        m_grid->ClearCellEditors(row, col::GpCh);
        m_grid->SetCellButton(row, col::GpCh, &texts.gpCh, QStringLiteral("..."));
        cells().plainCell(row, col::Frequency, texts.frequency);
    } else if (pass == FillPass::FullRefresh ? m_grid->GetCellText(row, col::GpCh) != texts.gpCh
                                             : s.group != copy.group || s.channelNumber != copy.channelNumber) {
        cells().writeCell(row, col::GpCh, texts.gpCh);
        cells().writeCell(row, col::Frequency, texts.frequency);
    } else {
        return;
    }
    copy.group = s.group;
    copy.channelNumber = s.channelNumber;
}

void RowFill::codecCell(int row, ChannelRecord& ch, ReceiverRecord* rx, int type, FillPass pass)
{
    // 30: codec mode, a list up to the receiver's highest mode unless it has a unit band.
    RowSettingCopy& copy = m_model.copy(row);
    const ChannelStatusBlock& s = ch.channelStatus;
    if (pass != FillPass::Build) {
        // A refresh changes only the selected mode's text; the rows of the list stay as the build
        // or a change of band block made them.
        if (type != 0)
            cells().refreshTableCell(row, col::CodecMode, g_codecModeTexts, s.codecMode, copy.codecMode,
                                     pass == FillPass::FullRefresh);
        else if (pass == FillPass::FullRefresh)
            cells().writeCell(row, col::CodecMode, kNoFunction);
        return;
    }
    int maxMode = 0;
    if (type != 0) {
        // Without a receiver or a known highest mode the build puts no editor into the cell, but
        // the copy below still takes the mode.
        if (rx && GetMaxCodecModeOf(rx, m_model.data()->host(), maxMode))
            cells().tableCombo(row, col::CodecMode, g_codecModeTexts, s.codecMode, maxMode + 1);
    } else {
        cells().plainCell(row, col::CodecMode, kNoFunction);
    }
    copy.codecMode = s.codecMode;
}

void RowFill::unbalOutCell(int row, ChannelRecord& ch, int model, FillPass pass)
{
    // 32: UNBAL Out ATT, 0-7 in 3 dB steps.
    RowSettingCopy& copy = m_model.copy(row);
    ChannelStatusBlock& s = ch.channelStatus;
    const bool build = pass == FillPass::Build;
    if (model != kModelDezM08C && build) {
        cells().plainCell(row, col::UnbalOutAtt, kNoFunction);
        copy.unbalOutAtt = s.unbalOutAtt;
        return;
    }
    if (model != kModelDezM08C) {
        cells().writeCell(row, col::UnbalOutAtt, kNoFunction);
        return;
    }
    // 7 is the highest step, since 3 * 7 = 21 is the upper end of the spin box. A refresh puts 0
    // into the record for anything above.
    if (!build && s.unbalOutAtt > 7)
        s.unbalOutAtt = 0;
    // A stored 4 reads "12dB".
    const QString text = QString::asprintf("%ddB", 3 * s.unbalOutAtt);
    if (!build && (pass == FillPass::FullRefresh ? m_grid->GetCellText(row, col::UnbalOutAtt) == text
                                                  : s.unbalOutAtt == copy.unbalOutAtt))
        return;
    // An editable cell keeps its spin box, which needs the new number as well as the new text.
    // Otherwise the spin box is installed anew, from 0 to 21 in steps of 3, and a refresh counts
    // this as a write.
    if (!build && m_grid->IsUnbalOutAttEditable(row)) {
        m_grid->SetSpinValue(row, col::UnbalOutAtt, 3 * s.unbalOutAtt);
        cells().writeCell(row, col::UnbalOutAtt, text);
    } else {
        m_grid->ClearCellEditors(row, col::UnbalOutAtt);
        m_grid->SetCellSpinEdit(row, col::UnbalOutAtt, 1, text, 0, 21, 3 * s.unbalOutAtt, 3, QStringLiteral("dB"), {}, 2);
        if (!build)
            m_model.countCellWrite();
    }
    copy.unbalOutAtt = s.unbalOutAtt;
}

void RowFill::groundLiftCell(int row, ChannelRecord& ch, int model, FillPass pass)
{
    // 33: Ground Lift, 0 or 1.
    RowSettingCopy& copy = m_model.copy(row);
    ChannelStatusBlock& s = ch.channelStatus;
    const bool build = pass == FillPass::Build;
    if (model != kModelDezM08C && model != kModelDezM08CK) {
        // The build seeds the copy although the cell shows no value; a refresh only writes the
        // text and leaves the copy.
        if (build) {
            cells().plainCell(row, col::GroundLift, kNoFunction);
            copy.groundLift = s.groundLift;
        } else {
            cells().writeCell(row, col::GroundLift, kNoFunction);
        }
        return;
    }
    // Values above 1 become 0 in the record, so the comparison and the text below work with the
    // corrected value.
    if (!build && s.groundLift > 1)
        s.groundLift = 0;
    const bool full = pass == FillPass::FullRefresh;
    const int shown = full ? FindValueOfText(g_groundLiftTexts, m_grid->GetCellText(row, col::GroundLift)) : copy.groundLift;
    // A cell without its combo gets one in a refresh too, whatever value it shows.
    if (build || !m_grid->IsCellCombo(row, col::GroundLift)) {
        cells().tableCombo(row, col::GroundLift, g_groundLiftTexts, s.groundLift);
        copy.groundLift = s.groundLift;
        if (!build)
            m_model.countCellWrite();
    } else if (shown != s.groundLift && !deferIfDropped(row, col::GroundLift, full)) {
        cells().writeCell(row, col::GroundLift, TextOfValue(g_groundLiftTexts, s.groundLift));
        copy.groundLift = s.groundLift;
    }
}
