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

using proplist::kNoFunction;

namespace {

// A 16-byte name, or "<a.b.c.d>" when every byte is zero.
QString nameOrAddress(const char (&name)[16], std::uint32_t address)
{
    const bool empty = std::all_of(std::begin(name), std::end(name), [](char c) { return c == 0; });
    return empty ? QLatin1Char('<') + dottedAddress(address) + QLatin1Char('>') : platform::ansiFieldToString(name);
}

template <std::size_t N>
std::array<char, N + 1> nameCopy(const char (&name)[N])
{
    std::array<char, N + 1> out{};
    std::memcpy(out.data(), name, N);
    return out;
}

template <std::size_t N>
bool sameName(const std::array<char, N + 1>& copy, const char (&name)[N])
{
    return std::memcmp(copy.data(), name, N) == 0;
}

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

QString qlText(int value)
{
    return value == 0 ? QStringLiteral("HIGH") : value == 1 ? QStringLiteral("MID") : QStringLiteral("LOW");
}

} // namespace

platform::Result RowFill::OnChannelStatusChanged(std::int32_t channelId, bool full)
{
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
    if (!ch || m_model.pageIndex() < 0 || m_model.pageIndex() >= 17)
        return 0;
    const int row = ch->pageRows[m_model.pageIndex()];
    if (row < 0 || row >= kPropertyListRowCount || m_model.channelAt(row) != ch)
        return 0;
    const std::uint32_t address = d->Devices().FindReceiverIpByChannel(ch->id);
    ReceiverRecord* rx = address ? d->Devices().FindReceiver(address) : nullptr;
    if (!rx)
        return 0;
    const BaseUnitRecord* bu = nullptr;
    if (rx->modelCode == kModelDezH07CK) {
        bu = d->Devices().FindBaseUnit(address);
        if (!bu)
            return 0;
    }
    m_link.disconnected = m_model.disconnected(address);
    m_link.ready = m_model.linkReady(address);
    if (isOnline && (m_link.disconnected || (bu && m_context.frame->IsZqDisconnected(bu->address))))
        m_enableRules.ApplyCellEnableRules(row, m_model.unlocked(), true);

    BaseUnitCells(address, row, FillPass::Refresh);
    if (!refreshReceiverCells(row, *rx, *ch, full))
        return 0;
    refreshUtilityCells(row, *rx, full);
    refreshChannelCells(row, *rx, *ch, full);
    m_transmitterCells.Fill(row, *ch, full ? FillPass::FullRefresh : FillPass::Refresh, m_link);
    m_enableRules.ApplyCellEnableRules(row, m_model.unlocked(), false);
    return 0;
}

platform::Result RowFill::OnZqStatusChanged(std::uint32_t baseUnitAddress)
{
    CDataManager* d = m_model.data();
    const BaseUnitRecord* bu = d ? d->Devices().FindBaseUnit(baseUnitAddress) : nullptr;
    if (!bu || m_model.pageIndex() < 0 || m_model.pageIndex() >= 17)
        return 0;
    if (m_model.paneHidden()) {
        m_model.setStatusMissed(true);
        return 0;
    }
    for (int slot = 0; slot < 3; ++slot) {
        if (!bu->slotUsed[slot])
            continue;
        const ReceiverRecord* rx = d->Devices().FindReceiver(bu->slotAddresses[slot]);
        if (!rx)
            continue;
        for (int n = 0; n < 2; ++n) {
            const std::int32_t id = rx->channelIds[n];
            const ChannelRecord* ch = d->Devices().FindChannel(id);
            const int row = ch ? ch->pageRows[m_model.pageIndex()] : -1;
            if (row >= 0 && row < kPropertyListRowCount && m_model.channelAt(row) == ch)
                BaseUnitCells(rx->address, row, FillPass::Refresh);
        }
    }
    return 0;
}

bool RowFill::refreshReceiverCells(int row, ReceiverRecord& rx, ChannelRecord& ch, bool full)
{
    CDataManager* d = m_model.data();
    RowSettingCopy& copy = m_model.copy(row);
    ReceiverBlock& b = rx.receiverBlock;
    const bool portable = d->Devices().FindBaseUnit(rx.address) != nullptr;
    int type = rx.modelCode == kModelDezM08CK ? 1 : rx.modelCode == kModelDezH07CK ? 2 : 0;
    if (full) {
        // The model named by column 14 gives the type the row was built for.
        int oldType = 0;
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
            fillReceiverCells(row, &rx, builtType);
            fillChannelCells(row, ch, &rx, builtType, bandBlockOf(row));
            m_model.countCellWrite();
        }
    }

    const int band = type == 0 ? b.band : ch.channelStatus.band;
    int destination = rx.destinationCode;
    if (destination == 0 && !d->ChannelPlan().regions.empty())
        destination = d->ChannelPlan().regions.front().destinationCode;
    int group = -1, channel = -1;
    d->ChannelPlan().GetDefaultGroupChannel(destination, band, group, channel);
    if (group < 0 || channel < 0)
        return false;

    // 15: destination (full refresh only, and not while a procedure gave up).
    if (full && !g_deviceProcedureGaveUp && m_grid->GetCellText(row, col::Destination) != m_model.planLists().GetDestinationName(destination))
        cells().writeCell(row, col::Destination, m_model.planLists().GetDestinationName(destination));

    // 17: band block.
    if (type == 1) {
        const int shown = full ? m_model.planLists().FindBandBlockCode(m_grid->GetCellText(row, col::BandBlock)) : copy.bandBlock;
        if (shown != b.bandBlock) {
            if (m_grid->IsComboDroppedAt(row, col::BandBlock)) {
                if (!full)
                    m_model.setRefreshDeferred(row, true);
            } else {
                if (m_grid->IsComboDroppedAt(row, col::ReceiverBand))
                    m_grid->editors().closeComboBox();
                cells().writeCell(row, col::BandBlock, m_model.planLists().GetBandBlockName(b.bandBlock));
                copy.bandBlock = b.bandBlock;
                m_model.setBandBlock(row, b.bandBlock);
                if (const PlanList* list = PlanLists::listOf(m_model.planLists().recommended().bands, b.bandBlock)) {
                    cells().listCombo(row, col::ReceiverBand, PlanLists::namesOf(*list),
                              m_model.planLists().FindBandIndex(b.bandBlock, ch.channelStatus.band));
                    m_grid->SetItemText(row, col::ReceiverBand, m_model.planLists().GetBandName(ch.channelStatus.band));
                    if (list->size() < 2)
                        m_grid->EnableCell(row, col::ReceiverBand, 0);
                }
                int maxMode = 0;
                if (GetMaxCodecModeOf(&rx, d->host(), maxMode))
                    cells().tableCombo(row, col::CodecMode, g_codecModeTexts, ch.channelStatus.codecMode, maxMode + 1);
            }
        }
    }

    // 18: utility band.
    if (type == 0) {
        const int shown = full ? m_model.planLists().FindBandCode(m_grid->GetCellText(row, col::UtilityBand)) : copy.utilityBand;
        if (shown != b.band) {
            if (m_grid->IsComboDroppedAt(row, col::UtilityBand)) {
                if (!full)
                    m_model.setRefreshDeferred(row, true);
            } else {
                cells().writeCell(row, col::UtilityBand, m_model.planLists().GetBandName(b.band));
                copy.utilityBand = b.band;
                copy.group = 255;
                copy.channelNumber = 0xFFFF;
            }
        }
    }

    // 16: receiver name.
    const QString name = nameOrAddress(b.name, rx.address);
    if (full ? m_grid->GetCellText(row, col::ReceiverName) != name : !sameName(copy.receiverName, b.name)) {
        cells().writeCell(row, col::ReceiverName, name);
        copy.receiverName = nameCopy(b.name);
    }
    m_refreshType = type;
    return true;
}

void RowFill::refreshUtilityCells(int row, ReceiverRecord& rx, bool full)
{
    CDataManager* d = m_model.data();
    RowSettingCopy& copy = m_model.copy(row);
    ReceiverBlock& b = rx.receiverBlock;
    const int type = m_refreshType;
    antennaAndSyncCells(row, rx, full ? FillPass::FullRefresh : FillPass::Refresh, type == 2);

    const auto alerts = alertCopy(b.alertFunctions, b.status32, sizeof b.status32);
    if (full || alerts != copy.alertBlock) {
        if (rx.modelCode == kModelDezH07CK) {
            cells().writeCell(row, col::Alert, kNoFunction);
        } else {
            const int flags = rx.modelCode == kModelDezM08CK ? 8 : 7;
            const bool allOn =
                std::all_of(b.alertFunctions, b.alertFunctions + flags, [](std::uint8_t f) { return f != 0; });
            cells().writeCell(row, col::Alert, allOn ? QStringLiteral("ALL ON") : QStringLiteral("Custom"));
        }
        copy.alertBlock = alerts;
    }

    if (rx.modelCode == kModelDezH07CK || !IsQlAlertSensSupported(&rx, d->host())) {
        cells().writeCell(row, col::QlAlertSens, kNoFunction);
    } else {
        qlAlertCell(row, col::QlAlertSens, b.qlAlertSensitivity, copy.qlAlertSens);
    }
}

void RowFill::refreshChannelCells(int row, ReceiverRecord& rx, ChannelRecord& ch, bool full)
{
    RowSettingCopy& copy = m_model.copy(row);
    ChannelStatusBlock& s = ch.channelStatus;
    const int type = m_refreshType;
    const int model = rx.modelCode;
    const auto deferIfDropped = [&](int column) {
        if (!m_grid->IsComboDroppedAt(row, column))
            return false;
        if (!full)
            m_model.setRefreshDeferred(row, true);
        return true;
    };

    // 26: the channel's band.
    if (type != 0) {
        const int shown = full ? m_model.planLists().FindBandCode(m_grid->GetCellText(row, col::ReceiverBand)) : copy.band;
        if (shown != s.band) {
            cells().writeCell(row, col::ReceiverBand, m_model.planLists().GetBandName(s.band));
            copy.band = s.band;
            if (m_grid->IsComboDroppedAt(row, col::ReceiverBand)) {
                m_model.setRefreshDeferred(row, true);
            } else {
                copy.group = 255;
                copy.channelNumber = 0xFFFF;
            }
        }
    } else if (full) {
        cells().writeCell(row, col::ReceiverBand, kNoFunction);
    }

    // 27, 28: the status row's GP/CH and frequency.
    const CQKBForm* statusRow = nullptr;
    if (m_context.pages)
        if (const CQKBBaseForm* page = m_context.pages->GetPage(m_context.pages->VisiblePageIndex()))
            statusRow = page->FindRowByChannel(ch.id);
    const QString gpCh = statusRow ? statusRow->GetGpChText() : QString();
    const bool gpChChanged =
        full ? m_grid->GetCellText(row, col::GpCh) != gpCh : (s.group != copy.group || s.channelNumber != copy.channelNumber);
    if (gpChChanged) {
        cells().writeCell(row, col::GpCh, gpCh);
        cells().writeCell(row, col::Frequency, statusRow ? statusRow->GetFrequencyText() : QString());
        copy.group = s.group;
        copy.channelNumber = s.channelNumber;
    }

    const CellRecords records{nullptr, &rx, &ch};
    const FillPass pass = full ? FillPass::FullRefresh : FillPass::Refresh;
    valueCell(row, col::Encryption, records, pass);
    if (type != 0)
        cells().refreshTableCell(row, col::CodecMode, g_codecModeTexts, s.codecMode, copy.codecMode, full);
    else if (full)
        cells().writeCell(row, col::CodecMode, kNoFunction);
    if (type != 2)
        valueCell(row, col::BalOutLevel, records, pass);

    // 32: UNBAL Out ATT, 0-7 in 3 dB steps.
    if (model == kModelDezM08C) {
        if (s.unbalOutAtt > 7)
            s.unbalOutAtt = 0;
        const QString text = QString::asprintf("%ddB", 3 * s.unbalOutAtt);
        if (full ? m_grid->GetCellText(row, col::UnbalOutAtt) != text : s.unbalOutAtt != copy.unbalOutAtt) {
            if (m_grid->IsUnbalOutAttEditable(row)) {
                m_grid->SetSpinValue(row, col::UnbalOutAtt, 3 * s.unbalOutAtt);
                cells().writeCell(row, col::UnbalOutAtt, text);
            } else {
                m_grid->ClearCellEditors(row, col::UnbalOutAtt);
                m_grid->SetCellSpinEdit(row, col::UnbalOutAtt, 1, text, 0, 21, 3 * s.unbalOutAtt, 3, QStringLiteral("dB"), {}, 2);
                m_model.countCellWrite();
            }
            copy.unbalOutAtt = s.unbalOutAtt;
        }
    } else {
        cells().writeCell(row, col::UnbalOutAtt, kNoFunction);
    }

    // 33: Ground Lift, 0 or 1.
    if (model == kModelDezM08C || model == kModelDezM08CK) {
        if (s.groundLift > 1)
            s.groundLift = 0;
        const int shown = full ? FindValueOfText(g_groundLiftTexts, m_grid->GetCellText(row, col::GroundLift)) : copy.groundLift;
        if (!m_grid->IsCellCombo(row, col::GroundLift)) {
            cells().tableCombo(row, col::GroundLift, g_groundLiftTexts, s.groundLift);
            copy.groundLift = s.groundLift;
            m_model.countCellWrite();
        } else if (shown != s.groundLift && !deferIfDropped(col::GroundLift)) {
            cells().writeCell(row, col::GroundLift, TextOfValue(g_groundLiftTexts, s.groundLift));
            copy.groundLift = s.groundLift;
        }
    } else {
        cells().writeCell(row, col::GroundLift, kNoFunction);
    }

    // 34: AF output, 0 muting, 255 unmuting.
    if (!m_model.online() || IsAfOutputSupported(&rx)) {
        const int shown = full ? FindValueOfText(g_afOutputTexts, m_grid->GetCellText(row, col::AfOutput)) : copy.afOutput;
        if (!m_grid->IsCellCombo(row, col::AfOutput)) {
            cells().tableCombo(row, col::AfOutput, g_afOutputTexts, s.afOutput);
            copy.afOutput = s.afOutput;
            m_model.countCellWrite();
        } else if (shown != s.afOutput && !deferIfDropped(col::AfOutput)) {
            copy.afOutput = s.afOutput;
            if (s.afOutput == 0 || s.afOutput == 255)
                cells().writeCell(row, col::AfOutput, TextOfValue(g_afOutputTexts, s.afOutput));
        }
    } else {
        cells().writeCell(row, col::AfOutput, kNoFunction);
        copy.afOutput = 255;
    }
}

int RowFill::bandBlockOf(int row) const { return m_model.bandBlock(row); }

platform::Result RowFill::OnBindChannel(std::int32_t channelId, std::uint32_t address)
{
    m_model.setMultiChangeBusy(false);
    CDataManager* d = m_model.data();
    ChannelRecord* ch = d ? d->Devices().FindChannel(channelId) : nullptr;
    const int row = ch && m_model.pageIndex() >= 0 && m_model.pageIndex() < 17 ? ch->pageRows[m_model.pageIndex()] : -1;
    if (row < 0 || row >= kPropertyListRowCount) {
        m_view.redrawGrid();
        return 0;
    }
    m_model.setNeedsFullRefresh(row, true);
    m_view.SetGridRedraw(false);

    ReceiverRecord* rx = d->Devices().FindReceiver(address);
    m_link.disconnected = m_model.disconnected(address);
    m_link.ready = m_model.linkReady(address);
    if (m_model.online()) {
        if (m_model.channelAt(row) == ch) {
            m_view.SetGridRedraw(true);
            return 0;
        }
        if (m_model.channelAt(row))
            platform::sendMessage(m_view.listHandle(), linkmsg::WM_UNREGISTER_LISTENER, platform::WParam(row));
    }

    cells().plainCell(row, col::Number, QString::number(ch->pageRows[0] + 1));
    m_grid->SetRowObject(row, ch, ch->id);
    m_model.bindRow(row, ch);
    cells().plainCell(row, col::IpAddress, dottedAddress(address));
    BaseUnitCells(address, row, FillPass::Build);
    int receiverType = 0;
    if (rx)
        fillReceiverCells(row, rx, receiverType);
    fillChannelCells(row, *ch, rx, receiverType, bandBlockOf(row));
    m_transmitterCells.Fill(row, *ch, FillPass::Build, m_link);

    m_enableRules.ApplyCellEnableRules(row, m_model.unlocked(), true);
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
    const QString name = nameOrAddress(b.name, bu->address);
    if (build) {
        cells().plainCell(row, col::ZqIpAddress, dottedAddress(bu->address));
        QStringList models;
        for (const ModelTableEntry& m : g_baseUnitModels)
            if (m.available && m.modelCode == bu->modelCode)
                models << m.modelName;
        cells().listCombo(row, col::BaseUnitType, models, 0);
        cells().editCell(row, col::ZqName, name);
        copy.zqName = nameCopy(b.name);
    } else if (!sameName(copy.zqName, b.name) || m_grid->GetCellText(row, col::ZqName) != name) {
        cells().writeCell(row, col::ZqName, name);
        copy.zqName = nameCopy(b.name);
    }
    for (int c = col::ZqAntAttA; c <= col::ZqPhones; ++c)
        valueCell(row, c, {bu, nullptr, nullptr}, pass);

    const auto alerts = alertCopy(b.alertFunctions, b.status33, sizeof b.status33);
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
    const ColumnDef& def = columnDef(column);
    const int value = def.read(records);
    std::uint8_t& copy = m_model.copy(row).*def.copy;
    if (pass == FillPass::Build) {
        cells().tableCombo(row, column, *def.values, value);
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
        if (pass != FillPass::Build && m_grid->IsComboDroppedAt(row, c))
            m_grid->editors().closeComboBox();
    }
    for (int c : {col::AntDc, col::SyncSource}) {
        const ColumnDef& def = columnDef(c);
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
    if (value == copy)
        return;
    if (m_grid->IsComboDroppedAt(row, column)) {
        m_model.setRefreshDeferred(row, true);
        return;
    }
    cells().writeCell(row, column, qlText(value));
    copy = value;
}

void RowFill::fillReceiverCells(int row, ReceiverRecord* rx, int& receiverType)
{
    CDataManager* d = m_model.data();
    RowSettingCopy& copy = m_model.copy(row);
    ReceiverBlock& b = rx->receiverBlock;
    const std::uint32_t address = rx->address;
    // The models of the receiver's kind: portable when it sits in a base unit.
    const bool portable = d->Devices().FindBaseUnit(address) != nullptr;

    cells().editCell(row, col::ReceiverName, nameOrAddress(b.name, address));
    copy.receiverName = nameCopy(b.name);

    // 14: model; its row gives the receiver type.
    QStringList models;
    int index = 0;
    receiverType = 0;
    for (const ModelTableEntry& m : g_receiverModels) {
        if (!m.available || bool(m.portable) != portable)
            continue;
        if (m.modelCode == rx->modelCode) {
            index = int(models.size());
            receiverType = m.receiverType;
        }
        models << m.modelName;
    }
    cells().listCombo(row, col::ReceiverType, models, index);

    // 15: destination.
    const ChannelPlanTree& plan = d->ChannelPlan();
    int destination = rx->destinationCode;
    if (destination == 0 && !plan.regions.empty())
        destination = plan.regions.front().destinationCode;
    if (const PlanList* list = PlanLists::listOf(m_model.planLists().recommended().destinations, receiverType))
        cells().listCombo(row, col::Destination, PlanLists::namesOf(*list), m_model.planLists().FindDestinationIndex(receiverType, destination));
    else
        m_grid->ClearCellEditors(row, col::Destination);
    m_grid->SetItemText(row, col::Destination, m_model.planLists().GetDestinationName(destination));

    // 17: band block.
    int bandBlock = -1;
    if (receiverType == 1) {
        bandBlock = b.bandBlock;
        if (const PlanList* list = PlanLists::listOf(m_model.planLists().recommended().bandBlocks, destination))
            cells().listCombo(row, col::BandBlock, PlanLists::namesOf(*list), m_model.planLists().FindBandBlockIndex(destination, bandBlock));
        else
            m_grid->ClearCellEditors(row, col::BandBlock);
        m_grid->SetItemText(row, col::BandBlock, m_model.planLists().GetBandBlockName(bandBlock));
    } else {
        cells().plainCell(row, col::BandBlock, kNoFunction);
        // Without any band block the bands have no list (column 18 then offers nothing).
        const PlanList* all = PlanLists::listOf(m_model.planLists().full().bandBlocks, destination);
        bandBlock = all && !all->empty() ? all->front().code : -1;
    }
    copy.bandBlock = b.bandBlock;
    m_model.setBandBlock(row, bandBlock);

    // 18: unit band.
    if (receiverType == 0) {
        if (const PlanList* list = PlanLists::listOf(m_model.planLists().recommended().bands, bandBlock))
            cells().listCombo(row, col::UtilityBand, PlanLists::namesOf(*list), m_model.planLists().FindBandIndex(bandBlock, b.band));
        else
            m_grid->ClearCellEditors(row, col::UtilityBand);
        m_grid->SetItemText(row, col::UtilityBand, m_model.planLists().GetBandName(b.band));
    } else {
        cells().plainCell(row, col::UtilityBand, kNoFunction);
    }
    copy.utilityBand = b.band;

    const bool model6 = rx->modelCode == kModelDezH07CK;
    antennaAndSyncCells(row, *rx, FillPass::Build, model6);
    copy.alertBlock = alertCopy(b.alertFunctions, b.status32, sizeof b.status32);
    if (model6) {
        cells().plainCell(row, col::Alert, kNoFunction);
        cells().plainCell(row, col::QlAlertSens, kNoFunction);
        return;
    }
    const int flags = rx->modelCode == kModelDezM08CK ? 8 : 7;
    const bool allOn = std::all_of(b.alertFunctions, b.alertFunctions + flags, [](std::uint8_t f) { return f != 0; });
    m_grid->ClearCellEditors(row, col::Alert);
    const QString alertText = allOn ? QStringLiteral("ALL ON") : QStringLiteral("Custom");
    m_grid->SetCellButton(row, col::Alert, &alertText, QStringLiteral("..."));
    if (IsQlAlertSensSupported(rx, d->host())) {
        if (b.qlAlertSensitivity >= 3)
            b.qlAlertSensitivity = 0;
        cells().listCombo(row, col::QlAlertSens, qlChoices(), 2 - b.qlAlertSensitivity);
        copy.qlAlertSens = b.qlAlertSensitivity;
    } else {
        cells().listCombo(row, col::QlAlertSens, {kNoFunction}, 0);
    }
}

void RowFill::fillChannelCells(int row, ChannelRecord& ch, ReceiverRecord* rx, int receiverType,
                                         int bandBlock)
{
    CDataManager* d = m_model.data();
    RowSettingCopy& copy = m_model.copy(row);
    ChannelStatusBlock& s = ch.channelStatus;
    const int model = rx ? rx->modelCode : 0;

    // 26: the channel's band.
    if (receiverType != 0) {
        if (const PlanList* list = PlanLists::listOf(m_model.planLists().recommended().bands, bandBlock))
            cells().listCombo(row, col::ReceiverBand, PlanLists::namesOf(*list), m_model.planLists().FindBandIndex(bandBlock, s.band));
        else
            m_grid->ClearCellEditors(row, col::ReceiverBand);
        m_grid->SetItemText(row, col::ReceiverBand, m_model.planLists().GetBandName(s.band));
        if (m_grid->GetComboCount(row, col::ReceiverBand) < 2 && m_grid->IsCellEnabled(row, col::ReceiverBand)) {
            m_grid->EnableCell(row, col::ReceiverBand, 0);
            cells().disabledLook(row, col::ReceiverBand);
        }
    } else {
        cells().plainCell(row, col::ReceiverBand, kNoFunction);
    }
    copy.band = s.band;

    // 27, 28: the status row's GP/CH and frequency.
    const CQKBForm* statusRow = nullptr;
    if (m_context.pages)
        if (const CQKBBaseForm* page = m_context.pages->GetPage(m_context.pages->VisiblePageIndex()))
            statusRow = page->FindRowByChannel(ch.id);
    m_grid->ClearCellEditors(row, col::GpCh);
    const QString gpCh = statusRow ? statusRow->GetGpChText() : QString();
    m_grid->SetCellButton(row, col::GpCh, &gpCh, QStringLiteral("..."));
    copy.group = s.group;
    copy.channelNumber = s.channelNumber;
    cells().plainCell(row, col::Frequency, statusRow ? statusRow->GetFrequencyText() : QString());

    const CellRecords records{nullptr, rx, &ch};
    valueCell(row, col::Encryption, records, FillPass::Build);

    int maxMode = 0;
    if (receiverType != 0) {
        if (rx && GetMaxCodecModeOf(rx, d->host(), maxMode))
            cells().tableCombo(row, col::CodecMode, g_codecModeTexts, s.codecMode, maxMode + 1);
    } else {
        cells().plainCell(row, col::CodecMode, kNoFunction);
    }
    copy.codecMode = s.codecMode;

    if (model == kModelDezH07CK) {
        cells().plainCell(row, col::BalOutLevel, kNoFunction);
        copy.balOut = s.balOutLevel;
    } else {
        valueCell(row, col::BalOutLevel, records, FillPass::Build);
    }

    if (model == kModelDezM08C) {
        m_grid->ClearCellEditors(row, col::UnbalOutAtt);
        m_grid->SetCellSpinEdit(row, col::UnbalOutAtt, 1, QString::asprintf("%ddB", 3 * s.unbalOutAtt), 0, 21, 3 * s.unbalOutAtt, 3,
                                QStringLiteral("dB"), {}, 2);
    } else {
        cells().plainCell(row, col::UnbalOutAtt, kNoFunction);
    }
    copy.unbalOutAtt = s.unbalOutAtt;

    if (model == kModelDezM08C || model == kModelDezM08CK)
        cells().tableCombo(row, col::GroundLift, g_groundLiftTexts, s.groundLift);
    else
        cells().plainCell(row, col::GroundLift, kNoFunction);
    copy.groundLift = s.groundLift;

    if (!m_model.online() || IsAfOutputSupported(rx))
        cells().tableCombo(row, col::AfOutput, g_afOutputTexts, s.afOutput);
    else
        cells().plainCell(row, col::AfOutput, kNoFunction);
    copy.afOutput = s.afOutput;
}
