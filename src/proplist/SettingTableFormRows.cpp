// The row build: every cell of a channel's row from its records.
#include "proplist/SettingTableForm.h"

#include "config/Config.h"
#include "controls/IpAddressEdit.h"
#include "controls/XListCtrl.h"
#include "devices/DeviceFrame.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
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

// Marks a setting the row's device does not have. NO DATA below is mainly for a setting that
// exists but whose value is missing or not in its table.
const QString kNoFunction = QStringLiteral("NO FUNCTION");
const QString kNoData = QStringLiteral("NO DATA");
// Edit box of a name cell: child, visible, auto-scrolling, selection kept, any case.
constexpr int kNameEditStyle = 0x50000180;
// Compared for equality with batteryValid, so any other value, not just 0, counts as no valid
// transmitter data.
constexpr std::uint8_t kDataValid = 1;
constexpr std::uint8_t kPowerSaveSleep = 3;
// Largest attenuation fillAttCell accepts: a stored 48 is shown as 48, while 49 and above are
// shown as 0.
constexpr int kMaxAtt = 48;

// The argument is in network byte order, so it is swapped to host order before it is formatted.
QString dotted(std::uint32_t networkAddress) { return IpAddressEdit::toDotted(ntohl(networkAddress)); }

// A 16-byte name, or "<a.b.c.d>" when every byte is zero.
QString nameOrAddress(const char (&name)[16], std::uint32_t address)
{
    // All 16 bytes are tested, so a name with a zero first byte but other bytes set does not count
    // as empty.
    const bool empty = std::all_of(std::begin(name), std::end(name), [](char c) { return c == 0; });
    return empty ? QLatin1Char('<') + dotted(address) + QLatin1Char('>') : platform::ansiFieldToString(name);
}

// The array has one byte more than the field and starts out zeroed, so the copy ends in a zero
// even when all N bytes of the name are in use.
template <std::size_t N>
std::array<char, N + 1> nameCopy(const char (&name)[N])
{
    std::array<char, N + 1> out{};
    std::memcpy(out.data(), name, N);
    return out;
}

// Joins the alert flags and the status bytes that follow them into one 20-byte block. N must not
// exceed 20. With N = 8, at most 12 bytes of rest are taken; if rest is shorter, the tail stays
// zero.
template <std::size_t N>
std::array<std::uint8_t, 20> alertCopy(const std::uint8_t (&flags)[N], const std::uint8_t* rest, std::size_t restSize)
{
    std::array<std::uint8_t, 20> out{};
    std::memcpy(out.data(), flags, N);
    std::memcpy(out.data() + N, rest, std::min(restSize, out.size() - N));
    return out;
}

// QL alert sensitivity's combo: "LOW", "MID", "HIGH" for 2, 1, 0.
const QStringList& qlChoices()
{
    static const QStringList choices{QStringLiteral("LOW"), QStringLiteral("MID"), QStringLiteral("HIGH")};
    return choices;
}

} // namespace

// The level is the top four bits of a power entry. Levels other than 1, 2 and 4 give an empty
// text.
QString RfPowerLevelText(int level)
{
    switch (level) {
    case 1: return QStringLiteral("Low");
    case 2: return QStringLiteral("Mid");
    case 4: return QStringLiteral("High");
    default: return {};
    }
}

// Reverses RfPowerLevelText for its three texts. The match is exact and anything else gives 1, so
// a level such as 3 does not survive the round trip: it becomes an empty text and then 1.
int RfPowerLevelCode(const QString& text)
{
    if (text == u"Mid")
        return 2;
    if (text == u"High")
        return 4;
    return 1;
}

// ---------------------------------------------------------------- cell helpers

void CSettingTableForm::plainCell(int row, int column, const QString& text)
{
    // The cell may still hold an edit box, combo or button from an earlier build of this row, so
    // that goes before the plain text is set.
    m_grid->ClearCellEditors(row, column);
    m_grid->SetItemText(row, column, text);
}

void CSettingTableForm::editCell(int row, int column, const QString& text)
{
    m_grid->ClearCellEditors(row, column);
    m_grid->SetCellEdit(row, column, 1, kNameEditStyle);
    m_grid->SetItemText(row, column, text);
}

// The list is passed on by address and several callers hand in temporaries, so it is valid for the
// duration of the call only. The index may be -1 when a value was not found. A false show is used
// for online rows whose transmitter data is not valid.
void CSettingTableForm::listCombo(int row, int column, const QStringList& texts, int index, bool show)
{
    m_grid->ClearCellEditors(row, column);
    m_grid->SetCellCombo(row, column, &texts, 1, index, nullptr, show ? 1 : 0);
}

// Here value is the device's code, not a position; RowOfValue finds its row in the table. NO DATA
// has to be set after listCombo, which builds the cell anew.
void CSettingTableForm::tableCombo(int row, int column, ValueTextTable table, int value, int count)
{
    const int index = RowOfValue(table, value);
    listCombo(row, column, TextsOf(table, count), index);
    // A value the table does not know is shown, never used as an index.
    if (index < 0)
        m_grid->SetItemText(row, column, kNoData);
}

void CSettingTableForm::disabledLook(int row, int column)
{
    // A cell that does not exist is skipped, and one marked failed keeps its own colours, so the
    // disabled look does not hide the failure.
    const XListCellData* cell = m_grid->GetCell(row, column);
    if (cell && !cell->failed)
        m_grid->SetCellColors(row, column, xlist::kDisabledText, xlist::kDisabledBack);
}

// True when the receiver has a socket and that socket's customSettingState is not 0. A missing
// frame, socket manager or socket counts as not ready.
bool CSettingTableForm::linkReady(std::uint32_t address) const
{
    const CMSocketManager* sockets = m_context.frame ? m_context.frame->GetSocketManager() : nullptr;
    const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(address) : nullptr;
    return socket && socket->customSettingState != 0;
}

// Returns what fillReceiverCells stored for the row. The row is not range-checked here, so the
// caller must have done that.
int CSettingTableForm::bandBlockOf(int row) const { return m_rowBandBlock[std::size_t(row)]; }

// ---------------------------------------------------------------- the build

platform::Result CSettingTableForm::OnBindChannel(std::int32_t channelId, std::uint32_t address)
{
    m_bMultiChangeBusy = false;
    CDataManager* d = data();
    ChannelRecord* ch = d ? d->FindChannel(channelId) : nullptr;
    // An unknown channel or a page index outside 0 to 16 gives -1, which takes the same exit as a
    // row outside the grid: redraw, with no cell touched.
    const int row = ch && m_pageIndex >= 0 && m_pageIndex < 17 ? ch->pageRows[m_pageIndex] : -1;
    if (row < 0 || row >= kPropertyListRowCount) {
        redrawGrid();
        return 0;
    }
    // Set before the check for an unchanged row below, so a row that is not rebuilt is flagged as
    // well.
    m_rowNeedsFullRefresh[std::size_t(row)] = true;
    SetGridRedraw(false);

    ReceiverRecord* rx = d->FindReceiver(address);
    // These two members hold the connection state for this build. The transmitter column helpers
    // read them instead of asking again, so they must be set before any of those helpers runs.
    m_buildDisconnected = disconnected(address);
    m_buildLinkReady = linkReady(address);
    if (online()) {
        // While online, a row already bound to this channel is left as it is. If it holds another
        // record, its listener is unregistered by row number first, before SetRowObject below
        // replaces the binding.
        if (GetRowRecord(row) == ch) {
            SetGridRedraw(true);
            return 0;
        }
        if (GetRowRecord(row))
            platform::sendMessage(handle(), linkmsg::WM_UNREGISTER_LISTENER, platform::WParam(row));
    }

    // The number comes from the channel's row on page 0, whatever page is being built: pageRows[0]
    // = 4 shows as 5 on all of them.
    plainCell(row, 0, QString::number(ch->pageRows[0] + 1));
    m_grid->SetRowObject(row, ch, ch->id);
    plainCell(row, 1, dotted(address));
    FillBaseUnitCells(address, row);
    int receiverType = 0;
    if (rx)
        fillReceiverCells(row, rx, receiverType);
    // Must follow fillReceiverCells, which sets receiverType and the row's band block. Without a
    // receiver record the type stays 0, and the band block is then not used for column 26.
    fillChannelCells(row, *ch, rx, receiverType, bandBlockOf(row));
    fillTransmitterColumns(row, *ch, false);

    // The fill steps clear and recreate cells, so the passes that work on the finished row come
    // last.
    ApplyCellEnableRules(row, m_bUnlocked, true);
    ApplyLoadResultMarks(rx, ch->id % 2, row);
    ApplyDisplaySetting(row);
    return 0;
}

void CSettingTableForm::FillBaseUnitCells(std::uint32_t address, int row)
{
    CDataManager* d = data();
    if (!d || row < 0 || row >= kPropertyListRowCount)
        return;
    RowSettingCopy& copy = m_copies[std::size_t(row)];
    // Columns 2 to 13 belong to the base unit. For any other device type they all read NO
    // FUNCTION, and the row's copy keeps its earlier base unit values.
    if (d->GetDeviceType(address) != kModelDezH07CK) {
        for (int c = 2; c <= 13; ++c)
            plainCell(row, c, kNoFunction);
        return;
    }
    // The device type can be known before the record exists; in that case the cells stay as they
    // are.
    BaseUnitRecord* bu = d->FindBaseUnit(address);
    if (!bu)
        return;
    BaseUnitBlock& b = bu->baseUnitBlock;
    plainCell(row, 2, dotted(bu->address));
    // Only names that match the unit's own model code are collected, so position 0 is the right
    // choice and the combo offers no change to another model.
    QStringList models;
    for (const ModelTableEntry& m : g_baseUnitModels)
        if (m.available && m.modelCode == bu->modelCode)
            models << m.modelName;
    listCombo(row, 3, models, 0);
    editCell(row, 4, nameOrAddress(b.name, bu->address));
    copy.zqName = nameCopy(b.name);
    tableCombo(row, 5, g_antAttTexts, b.antAttA);
    copy.zqAntAttA = b.antAttA;
    tableCombo(row, 6, g_antAttTexts, b.antAttB);
    copy.zqAntAttB = b.antAttB;
    tableCombo(row, 7, g_antDcTexts, b.antDcOutput);
    copy.zqAntDc = b.antDcOutput;
    tableCombo(row, 8, g_outLevelTexts, b.analogOutLevel);
    copy.zqAnalogOut = b.analogOutLevel;
    tableCombo(row, 9, g_aesLevelTexts, b.aesEbuLevel);
    copy.zqAesLevel = b.aesEbuLevel;
    // Only the low four bits select the source: 0x21 is looked up as 1. The copy is masked in the
    // same way, so it matches the cell.
    tableCombo(row, 10, g_syncSourceTexts, b.syncSource & 0x0F);
    copy.zqSyncSource = b.syncSource & 0x0F;
    tableCombo(row, 11, g_phonesOutputTexts, b.phonesOutput);
    copy.zqPhones = b.phonesOutput;
    // A single flag of 0 is enough to change the button's text from ALL ON to Custom.
    const bool allOn = std::all_of(std::begin(b.alertFunctions), std::end(b.alertFunctions),
                                   [](std::uint8_t f) { return f != 0; });
    m_grid->ClearCellEditors(row, 12);
    const QString alertText = allOn ? QStringLiteral("ALL ON") : QStringLiteral("Custom");
    m_grid->SetCellButton(row, 12, &alertText, QStringLiteral("..."));
    copy.zqAlertBlock = alertCopy(b.alertFunctions, b.status33, sizeof b.status33);
    if (IsBaseUnitVersionSupported(bu, d->host())) {
        // A value above 2 is reset in the record itself, not just in the cell. Otherwise a 3 would
        // give position 2 - 3 = -1.
        if (b.qlAlertSensitivity > 2)
            b.qlAlertSensitivity = 0;
        // The list runs opposite to the codes, hence 2 minus the value: code 0 selects position 2,
        // HIGH, and code 2 selects position 0, LOW.
        listCombo(row, 13, qlChoices(), 2 - b.qlAlertSensitivity);
        copy.zqQlAlertSens = b.qlAlertSensitivity;
    } else {
        listCombo(row, 13, {kNoFunction}, 0);
    }
}

// Fills columns 14 to 25. It also hands back the receiver type and stores the row's band block,
// both of which fillChannelCells needs, and it may reset an out-of-range alert sensitivity in the
// record.
void CSettingTableForm::fillReceiverCells(int row, ReceiverRecord* rx, int& receiverType)
{
    CDataManager* d = data();
    RowSettingCopy& copy = m_copies[std::size_t(row)];
    ReceiverBlock& b = rx->receiverBlock;
    const std::uint32_t address = rx->address;
    // The models of the receiver's kind: portable when it sits in a base unit.
    const bool portable = d->FindBaseUnit(address) != nullptr;

    editCell(row, 16, nameOrAddress(b.name, address));
    copy.receiverName = nameCopy(b.name);

    // 14: model; its row gives the receiver type.
    QStringList models;
    int index = 0;
    receiverType = 0;
    for (const ModelTableEntry& m : g_receiverModels) {
        if (!m.available || bool(m.portable) != portable)
            continue;
        if (m.modelCode == rx->modelCode) {
            // Taken before the name is appended, so the current list size is the position this
            // model is about to get. If no model matches, position and receiver type both stay 0.
            index = int(models.size());
            receiverType = m.receiverType;
        }
        models << m.modelName;
    }
    listCombo(row, 14, models, index);

    // 15: destination.
    const ChannelPlanTree& plan = d->ChannelPlan();
    // A destination code of 0 is replaced by that of the plan's first region. This affects only
    // the lookups here; the record keeps its 0.
    int destination = rx->destinationCode;
    if (destination == 0 && !plan.regions.empty())
        destination = plan.regions.front().destinationCode;
    if (const PlanList* list = PlanLists::listOf(m_planLists.recommended().destinations, receiverType))
        listCombo(row, 15, PlanLists::namesOf(*list), m_planLists.FindDestinationIndex(receiverType, destination));
    else
        m_grid->ClearCellEditors(row, 15);
    // Set whether or not there is a list, so a destination missing from the recommended list still
    // shows its name.
    m_grid->SetItemText(row, 15, m_planLists.GetDestinationName(destination));

    // 17: band block.
    int bandBlock = -1;
    // Only type 1 has a band block of its own. Other types borrow the first block of the
    // destination's full list, or -1 if there is none, because the band lists are looked up by
    // block.
    if (receiverType == 1) {
        bandBlock = b.bandBlock;
        if (const PlanList* list = PlanLists::listOf(m_planLists.recommended().bandBlocks, destination))
            listCombo(row, 17, PlanLists::namesOf(*list), m_planLists.FindBandBlockIndex(destination, bandBlock));
        else
            m_grid->ClearCellEditors(row, 17);
        m_grid->SetItemText(row, 17, m_planLists.GetBandBlockName(bandBlock));
    } else {
        plainCell(row, 17, kNoFunction);
        // Without any band block the bands have no list (column 18 then offers nothing).
        const PlanList* all = PlanLists::listOf(m_planLists.full().bandBlocks, destination);
        bandBlock = all && !all->empty() ? all->front().code : -1;
    }
    copy.bandBlock = b.bandBlock;
    // The copy takes the record's raw block, while this takes the block actually used for lookups.
    // The two can differ for receivers that are not type 1.
    m_rowBandBlock[std::size_t(row)] = bandBlock;

    // 18: unit band.
    if (receiverType == 0) {
        if (const PlanList* list = PlanLists::listOf(m_planLists.recommended().bands, bandBlock))
            listCombo(row, 18, PlanLists::namesOf(*list), m_planLists.FindBandIndex(bandBlock, b.band));
        else
            m_grid->ClearCellEditors(row, 18);
        m_grid->SetItemText(row, 18, m_planLists.GetBandName(b.band));
    } else {
        plainCell(row, 18, kNoFunction);
    }
    copy.utilityBand = b.band;

    tableCombo(row, 19, g_antAttTexts, b.antAttA);
    copy.antAttA = b.antAttA;
    tableCombo(row, 20, g_antAttTexts, b.antAttB);
    copy.antAttB = b.antAttB;
    // For this model antenna DC, sync source, alerts and QL sensitivity are shown in the base unit
    // columns 7, 10, 12 and 13, so the receiver's own columns for them read NO FUNCTION.
    const bool model6 = rx->modelCode == kModelDezH07CK;
    if (model6) {
        plainCell(row, 21, kNoFunction);
        plainCell(row, 22, kNoFunction);
    } else {
        tableCombo(row, 21, g_antDcTexts, b.antDcOutput);
        tableCombo(row, 22, g_syncSourceTexts, b.syncSource & 0x0F);
    }
    copy.antDc = b.antDcOutput;
    copy.syncSource = b.syncSource & 0x0F;
    tableCombo(row, 23, g_delayAdjustTexts, b.delayAdjust);
    copy.delayAdjust = b.delayAdjust;
    copy.alertBlock = alertCopy(b.alertFunctions, b.status32, sizeof b.status32);
    if (model6) {
        plainCell(row, 24, kNoFunction);
        plainCell(row, 25, kNoFunction);
        return;
    }
    // One model has eight alert flags and the others seven. For those others the eighth byte must
    // not turn ALL ON into Custom.
    const int flags = rx->modelCode == kModelDezM08CK ? 8 : 7;
    const bool allOn = std::all_of(b.alertFunctions, b.alertFunctions + flags, [](std::uint8_t f) { return f != 0; });
    m_grid->ClearCellEditors(row, 24);
    const QString alertText = allOn ? QStringLiteral("ALL ON") : QStringLiteral("Custom");
    m_grid->SetCellButton(row, 24, &alertText, QStringLiteral("..."));
    if (IsQlAlertSensSupported(rx, d->host())) {
        // As for the base unit, an unknown value is reset to 0 in the record, which keeps the
        // position 2 - value within the list.
        if (b.qlAlertSensitivity >= 3)
            b.qlAlertSensitivity = 0;
        listCombo(row, 25, qlChoices(), 2 - b.qlAlertSensitivity);
        copy.qlAlertSens = b.qlAlertSensitivity;
    } else {
        listCombo(row, 25, {kNoFunction}, 0);
    }
}

// Fills columns 26 to 34 and the matching copies. rx may be null; the model is then 0, which
// matches none of the models tested below.
void CSettingTableForm::fillChannelCells(int row, ChannelRecord& ch, ReceiverRecord* rx, int receiverType,
                                         int bandBlock)
{
    CDataManager* d = data();
    RowSettingCopy& copy = m_copies[std::size_t(row)];
    ChannelStatusBlock& s = ch.channelStatus;
    const int model = rx ? rx->modelCode : 0;

    // 26: the channel's band.
    if (receiverType != 0) {
        if (const PlanList* list = PlanLists::listOf(m_planLists.recommended().bands, bandBlock))
            listCombo(row, 26, PlanLists::namesOf(*list), m_planLists.FindBandIndex(bandBlock, s.band));
        else
            m_grid->ClearCellEditors(row, 26);
        m_grid->SetItemText(row, 26, m_planLists.GetBandName(s.band));
        // With fewer than two bands there is nothing to choose, so the cell is disabled and
        // coloured to match.
        if (m_grid->GetComboCount(row, 26) < 2 && m_grid->IsCellEnabled(row, 26)) {
            m_grid->EnableCell(row, 26, 0);
            disabledLook(row, 26);
        }
    } else {
        plainCell(row, 26, kNoFunction);
    }
    copy.band = s.band;

    // 27, 28: the status row's GP/CH and frequency.
    const CQKBForm* statusRow = nullptr;
    // Group, channel and frequency texts are taken from the row on the visible status page. If the
    // channel has no row there, both cells are built with empty text.
    if (m_context.pages)
        if (const CQKBBaseForm* page = m_context.pages->GetPage(m_context.pages->VisiblePageIndex()))
            statusRow = page->FindRowByChannel(ch.id);
    m_grid->ClearCellEditors(row, 27);
    const QString gpCh = statusRow ? statusRow->GetGpChText() : QString();
    m_grid->SetCellButton(row, 27, &gpCh, QStringLiteral("..."));
    copy.group = s.group;
    copy.channelNumber = s.channelNumber;
    plainCell(row, 28, statusRow ? statusRow->GetFrequencyText() : QString());

    tableCombo(row, 29, g_encryptionTexts, s.encryptionMode);
    copy.encryption = s.encryptionMode;

    int maxMode = 0;
    if (receiverType != 0) {
        // Modes count from 0, so the number of choices is the highest mode plus one: a maximum of
        // 1 leaves two. If the maximum cannot be determined, the cell is not rebuilt.
        if (rx && GetMaxCodecModeOf(rx, d->host(), maxMode))
            tableCombo(row, 30, g_codecModeTexts, s.codecMode, maxMode + 1);
    } else {
        plainCell(row, 30, kNoFunction);
    }
    copy.codecMode = s.codecMode;

    if (model == kModelDezH07CK)
        plainCell(row, 31, kNoFunction);
    else
        tableCombo(row, 31, g_outLevelTexts, s.balOutLevel);
    copy.balOut = s.balOutLevel;

    // The record counts steps of 3 dB while the cell works in dB: a stored 4 shows as 12dB, and
    // the cell's range of 0 to 21 covers steps 0 to 7.
    if (model == kModelDezM08C) {
        m_grid->ClearCellEditors(row, 32);
        m_grid->SetCellSpinEdit(row, 32, 1, QString::asprintf("%ddB", 3 * s.unbalOutAtt), 0, 21, 3 * s.unbalOutAtt, 3,
                                QStringLiteral("dB"), {}, 2);
    } else {
        plainCell(row, 32, kNoFunction);
    }
    copy.unbalOutAtt = s.unbalOutAtt;

    if (model == kModelDezM08C || model == kModelDezM08CK)
        tableCombo(row, 33, g_groundLiftTexts, s.groundLift);
    else
        plainCell(row, 33, kNoFunction);
    copy.groundLift = s.groundLift;

    // Offline the choice is offered for any receiver; online it depends on what the receiver
    // supports.
    if (!online() || IsAfOutputSupported(rx))
        tableCombo(row, 34, g_afOutputTexts, s.afOutput);
    else
        plainCell(row, 34, kNoFunction);
    copy.afOutput = s.afOutput;
}

void CSettingTableForm::FillTransmitterCells(ChannelRecord& channel)
{
    // Same lookup as in OnBindChannel: a channel without a row on the current page is ignored.
    const int row = m_pageIndex >= 0 && m_pageIndex < 17 ? channel.pageRows[m_pageIndex] : -1;
    if (row < 0 || row >= kPropertyListRowCount || !data())
        return;
    const std::uint32_t address = data()->FindReceiverIpByChannel(channel.id);
    // The connection state is read afresh because the members may still hold that of another row
    // built earlier.
    m_buildDisconnected = disconnected(address);
    m_buildLinkReady = linkReady(address);
    // With rebuild set, the columns from 35 to 45 are refilled; 46 and 47 are left to the full
    // build.
    fillTransmitterColumns(row, channel, true);
    m_rowNeedsFullRefresh[std::size_t(row)] = true;
    ApplyCellEnableRules(row, m_bUnlocked, true);
}

QString CSettingTableForm::transmitterNameText(ChannelRecord& ch) const
{
    const TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const TransmitterStatusBlock& st = ch.transmitterStatus;
    // Offline the status page's text is reused, so both views show the same name.
    if (!online()) {
        const CQKBForm* statusRow = nullptr;
        if (m_context.pages)
            if (const CQKBBaseForm* page = m_context.pages->GetPage(m_context.pages->VisiblePageIndex()))
                statusRow = page->FindRowByChannel(ch.id);
        if (statusRow)
            return statusRow->GetTransmitterNameText();
        // Without a status row, the name as a status row would show it.
        return platform::ansiFieldToString(tx.transmitterName).remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    }
    // From here on the first test that applies decides. No ready link gives NO DATA; valid data
    // gives the stored name; the status bytes are consulted only after that.
    if (!m_buildLinkReady)
        return kNoData;
    if (tx.batteryValid == kDataValid)
        return platform::ansiFieldToString(tx.transmitterName);
    if (st.status3 == 0)
        return tx.powerSave == kPowerSaveSleep ? QStringLiteral("SLEEP") : kNoData;
    // For example, status3 = 1, low bits of status0 = 0, powerSave = 3 and status4 = 0 pass this
    // test and end as SLEEP. With status4 = 1 the label from the status block is shown instead.
    if ((st.status0 & 0x0F) != 0 || tx.powerSave == 0 || tx.powerSave == 1)
        return kNoData;
    return st.status4 == 1 ? platform::ansiFieldToString(st.transmitterLabel) : QStringLiteral("SLEEP");
}

// The order of the columns matters: the input level reads the type text from column 35. On the
// way, missing values are filled in on the channel record itself, not just in the cells. A false
// rebuild is the full build from OnBindChannel.
void CSettingTableForm::fillTransmitterColumns(int row, ChannelRecord& ch, bool rebuild)
{
    CDataManager* d = data();
    RowSettingCopy& copy = m_copies[std::size_t(row)];
    TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const TransmitterStatusBlock& st = ch.transmitterStatus;
    const bool isOnline = online();
    const bool dataValid = tx.batteryValid == kDataValid;
    const int nibble = st.status0 & 0x0F;

    // 35: transmitter type.
    if (isOnline) {
        plainCell(row, 35, TransmitterTypeName(ch, *d));
    } else {
        QString name = m_context.definitions ? ResolveTransmitterType(ch, *d, *m_context.definitions)
                                             : OnlineTransmitterTypeName(tx.transmitterModel);
        // Offline, an unknown type is replaced in the record by RUV-F07, and its definition is
        // then read, so that the later columns have ranges and lists to work with.
        if (name == u"Unknown") {
            tx.transmitterModel = kTransmitterRuvF07;
            name = QStringLiteral("RUV-F07");
            // Reading the definition can change the phantom setting. The earlier upper four bits
            // are put back if both old and new are nonzero and differ: 0x20 before and 0x13 after
            // gives 0x23.
            const int oldPhantom = tx.phantomSwitch >> 4;
            std::memset(ch.transmitterType.typeName, 0, sizeof ch.transmitterType.typeName);
            std::memcpy(ch.transmitterType.typeName, g_defaultTransmitterType,
                        std::min(sizeof ch.transmitterType.typeName, sizeof g_defaultTransmitterType));
            if (m_context.definitions)
                m_context.definitions->ReadRuvFile(ch);
            const int newPhantom = tx.phantomSwitch >> 4;
            if (oldPhantom != 0 && newPhantom != 0 && oldPhantom != newPhantom)
                tx.phantomSwitch = std::uint8_t((tx.phantomSwitch & 0x0F) | (oldPhantom << 4));
        }
        QStringList types;
        int index = 0;
        for (int i = 0; i < d->TransmitterTypeCount(); ++i) {
            const QString type = platform::ansiFieldToString(d->GetTransmitterTypeAt(i)->typeName, 16);
            if (type == name)
                index = i;
            types << type;
        }
        listCombo(row, 35, types, index);
        // With no types there is no combo entry to show, so the resolved name is written directly.
        if (types.isEmpty())
            m_grid->SetItemText(row, 35, name);
    }
    copy.transmitterModel = tx.transmitterModel;

    // 36: transmitter name.
    const QString name = transmitterNameText(ch);
    editCell(row, 36, name);
    copy.transmitterName = name;
    // Offline, a power save of 0 becomes 1 in the record. The combo shows its first entry for
    // both; only kPowerSaveSleep selects the second.
    if (!isOnline && tx.powerSave == 0)
        tx.powerSave = 1;

    // 37: power save.
    listCombo(row, 37, TextsOf(g_powerSaveTexts), tx.powerSave == kPowerSaveSleep ? 1 : 0);
    copy.powerSave = m_grid->GetCellText(row, 37);
    // Overrides the combo's text after it is built, and the copy with it, so that both agree.
    // Other values of the low status bits keep the combo's text.
    if (isOnline && !dataValid && nibble == 1) {
        m_grid->SetItemText(row, 37, kNoData);
        copy.powerSave = kNoData;
    }

    // 38: RF power.
    RfPowerTable table;
    d->ApplyRfPowerTable(ch, table);
    QStringList powers;
    // The top four bits of an entry are the level and the low ten bits the power in mW: 0x2032
    // becomes "Mid 50mW". No more than three entries are used.
    for (int i = 0; i < table.count && i < 3; ++i)
        powers << QStringLiteral("%1 %2mW").arg(RfPowerLevelText(table.entries[i] >> 12)).arg(table.entries[i] & 0x3FF);
    if (powers.isEmpty()) {
        // A full build clears the cell and drops the row's saved choices. A rebuild leaves both as
        // they were.
        if (!rebuild) {
            plainCell(row, 38, kNoData);
            RemoveRfPowerChoices(row);
        }
        copy.rfPower = 2;
    } else {
        // A stored power without a level has not been set yet, so a default goes into the record
        // before the mW value is read from it.
        if ((tx.rfPower >> 12) == 0)
            SetDefaultRfPower(ch, g_location);
        const int mw = tx.rfPower & 0x3FF;
        // 1 mW selects the first entry, 50 mW the third and anything else the second. The result
        // is then limited to the list: 50 mW with two entries selects the second.
        int index = mw == 1 ? 0 : mw == 50 ? 2 : 1;
        index = std::min(index, int(powers.size()) - 1);
        listCombo(row, 38, powers, index, dataValid || !isOnline);
        FillRfPowerList(row, powers);
        copy.rfPower = std::uint8_t(tx.rfPower & 0xFF);
        // The combo may have been built with show off because the data is not valid. On a full
        // build of a disconnected row the text is written anyway.
        if (!rebuild && m_buildDisconnected && !m_buildLinkReady)
            m_grid->SetItemText(row, 38, powers[index]);
    }

    // 39: input level.
    const QString typeText = m_grid->GetCellText(row, 35);
    const bool zov = typeText.contains(QStringLiteral("ZOV"));
    const QStringList inputs = zov ? QStringList{QStringLiteral("MIC")} : TextsOf(g_inputLevelTexts);
    int level = zov ? 1 : tx.inputLevel >> 4;
    // The level sits in the upper four bits. A stored 0 becomes 1 in the record with the lower
    // bits kept: 0x05 turns into 0x15. For ZOV types level is already 1, so the record is not
    // changed.
    if (level != 1 && level != 2 && (tx.inputLevel >> 4) == 0) {
        tx.inputLevel = std::uint8_t((tx.inputLevel & 0x0F) | 0x10);
        level = 1;
    }
    int inputIndex = level - 1;
    // A rebuild limits a level beyond the list to the last entry. A full build keeps the position,
    // and if that lies past the end the cell shows NO DATA below.
    if (rebuild && level != 1 && level != 2)
        inputIndex = std::min(level, int(inputs.size())) - 1;
    const bool inputShown = !rebuild || !isOnline || dataValid;
    listCombo(row, 39, inputs, inputIndex, inputShown);
    if (inputIndex < 0 || inputIndex >= inputs.size()) {
        m_grid->SetItemText(row, 39, kNoData);
        copy.inputLevel = kNoData;
    } else {
        copy.inputLevel = inputShown ? inputs[inputIndex] : kNoData;
    }

    fillAttCell(row, ch);
    fillLcfCell(row, ch);

    // 42: +48V.
    const int v = tx.phantomSwitch >> 4;
    if (isOnline && !dataValid) {
        plainCell(row, 42, !m_buildDisconnected && m_buildLinkReady ? kNoData : kNoFunction);
    } else if (v == 0) {
        plainCell(row, 42, kNoFunction);
        disabledLook(row, 42);
    } else {
        const QStringList phantom = TextsOf(g_phantomPowerTexts);
        if (v <= phantom.size())
            listCombo(row, 42, phantom, v - 1);
        else
            plainCell(row, 42, kNoData);
    }
    copy.phantom = m_grid->GetCellText(row, 42);

    // 43: time.
    m_grid->ClearCellEditors(row, 43);
    QString time;
    // The stored time is shown while online if the data is valid or the link is not ready.
    // Otherwise the copy's two bytes are zeroed along with the NO DATA text.
    if (!isOnline || (m_buildLinkReady && !dataValid)) {
        time = kNoData;
        copy.time[0] = copy.time[1] = 0;
    } else {
        // The remainder by 100 keeps each part to two digits, so 125 shows as 25; the copy keeps
        // the full byte.
        time = QString::asprintf("%02d:%02d", tx.status5[0] % 100, tx.status5[1] % 100);
        copy.time[0] = tx.status5[0];
        copy.time[1] = tx.status5[1];
    }
    m_grid->SetCellButton(row, 43, &time, QStringLiteral("Reset"));

    // 44, 45: internal SG and power switch lock.
    const int sg = (tx.switches >> 2) & 1;
    const int lock = (tx.switches >> 1) & 1;
    tableCombo(row, 44, g_internalSgTexts, sg);
    tableCombo(row, 45, g_powerSwLockTexts, lock);
    if (rebuild) {
        // On a rebuild either of the two top bits must be set for these settings to count as
        // reported. The full build asks the data manager instead, using the column number.
        const bool reported = dataValid && (tx.switches & 0xC0) != 0;
        if (isOnline && !reported) {
            m_grid->SetItemText(row, 44, kNoData);
            m_grid->SetItemText(row, 45, kNoData);
        }
    } else if (isOnline) {
        if (d->IsTransmitterItemNoData(ch, 44))
            m_grid->SetItemText(row, 44, kNoData);
        if (d->IsTransmitterItemNoData(ch, 45))
            m_grid->SetItemText(row, 45, kNoData);
    }
    copy.internalSg = std::uint8_t(sg);
    copy.powerSwLock = std::uint8_t(lock);
    if (rebuild)
        return;

    // 46: power switch state (shown only).
    std::uint8_t state = 255;
    if (isOnline)
        state = !m_buildLinkReady ? 255 : dataValid ? std::uint8_t(tx.switches & 1) : 254;
    else
        state = m_buildLinkReady && dataValid ? std::uint8_t(tx.switches & 1) : 255;
    plainCell(row, 46, state == 0 ? QStringLiteral("OFF") : state == 1 ? QStringLiteral("ON")
                       : state == 254 ? kNoData : QString());
    copy.powerSwState = state;

    // 47: RF remote.
    const int remote = st.rfRemoteState == 2 ? 0 : st.rfRemoteState;
    tableCombo(row, 47, g_rfRemoteTexts, remote);
    copy.rfRemote = std::uint8_t(remote);
}

void CSettingTableForm::fillAttCell(int row, ChannelRecord& ch)
{
    RowSettingCopy& copy = m_copies[std::size_t(row)];
    const TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const TransmitterTypeBlock& type = ch.transmitterType;
    // Bytes of 128 and more are negative (two's complement, as the ATT byte itself).
    const auto signedByte = [](std::uint8_t b) { return int(std::int8_t(b)); };
    // With the top bit set the step is in tenths: 0x9E holds 30 and gives 3. Without it the value
    // is used directly, so 0x03 also gives 3.
    const int step = (type.attStep & 0x80) ? (type.attStep & 0x7F) / 10 : (type.attStep & 0x7F);
    const int value = tx.att > kMaxAtt ? 0 : tx.att;
    m_grid->ClearCellEditors(row, 40);
    m_grid->SetCellSpinEdit(row, 40, 1, QString(), signedByte(type.attMin), signedByte(type.attMax), value, step,
                            QStringLiteral("dB"), {}, 2);
    m_grid->SetItemText(row, 40, QString::asprintf("%d%s", value, "dB"));
    // The text that replaces the value, if any. The input level test comes last and so wins over
    // the link and data tests; it also applies offline.
    QString replacing;
    if (online()) {
        if (!m_buildLinkReady)
            replacing = QStringLiteral("0dB");
        else if (tx.batteryValid != kDataValid)
            replacing = kNoData;
    }
    if ((tx.inputLevel >> 4) == 2)
        replacing = QStringLiteral("---");
    if (!replacing.isEmpty())
        m_grid->SetItemText(row, 40, replacing);
    copy.att = replacing.isEmpty() ? QString::asprintf("%ddB", int(std::int8_t(tx.att))) : replacing;
}

void CSettingTableForm::fillLcfCell(int row, ChannelRecord& ch)
{
    RowSettingCopy& copy = m_copies[std::size_t(row)];
    const TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const std::vector<std::uint8_t>& lcf = ch.transmitterType.lcfEntries;
    // The declared count is limited to the entries actually held, so the lookups below stay inside
    // the vector.
    const int n = std::min<int>(ch.transmitterType.lcfCount, int(lcf.size()));
    if (n < 1) {
        copy.lcf.clear();
        return;
    }
    // The last position is the fallback for a value that is not found, which is why the loop need
    // not test the last entry.
    int position = n - 1;
    for (int i = 0; i < n - 1; ++i)
        if (lcf[std::size_t(i)] == tx.lcf) {
            position = i;
            break;
        }
    m_grid->ClearCellEditors(row, 41);
    // The spin runs over positions 0 to n - 1, not over frequencies; the entries are passed along
    // so that a position can be turned into its text.
    m_grid->SetCellSpinEdit(row, 41, 1, QString(), 0, n - 1, position, 1, QStringLiteral("Hz"),
                            std::span<const std::uint8_t>(lcf.data(), std::size_t(n)), 3);
    const int entry = lcf[std::size_t(position)];
    // Entries are in units of 5 Hz: 20 shows as 100Hz, and 0 means the filter is off.
    m_grid->SetItemText(row, 41, entry == 0 ? QStringLiteral("OFF") : QString::asprintf("%d%s", 5 * entry, "Hz"));
    QString replacing;
    if (online())
        replacing = !m_buildLinkReady ? QStringLiteral("OFF") : tx.batteryValid != kDataValid ? kNoData : QString();
    if (!replacing.isEmpty())
        m_grid->SetItemText(row, 41, replacing);
    copy.lcf = replacing.isEmpty() ? QString::asprintf("%dHz", int(tx.lcf)) : replacing;
}

void CSettingTableForm::FillRfPowerList(int row, const QStringList& texts)
{
    // Removing the old list first keeps at most one list per row.
    RemoveRfPowerChoices(row);
    m_rfPowerChoices.push_back({row, texts});
}

void CSettingTableForm::RemoveRfPowerChoices(int row)
{
    std::erase_if(m_rfPowerChoices, [row](const RfPowerChoiceList& e) { return e.row == row; });
}

void CSettingTableForm::ClearRfPowerChoices() { m_rfPowerChoices.clear(); }
