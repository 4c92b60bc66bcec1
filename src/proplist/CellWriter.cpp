/*
 * Turns the text of an edited cell into values in the device records. WriteCellValue picks a
 * writer by the column's definition; a result of 0 or more is the value written, while -1 means
 * either that the text was refused or that the writer has already finished the change itself.
 * Offline, a new model, destination or band also resets the dependent band, group and channel, and
 * the rows and the status viewer are told by message. In a group edit, a row that cannot take the
 * value is marked and reported to the group through refuse(). Encryption keeps its answers between
 * rows, so BeginGroupEncryption has to run before the first row of a group.
 */
#include "proplist/CellWriter.h"

#include "proplist/CellEdits.h"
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

using namespace proplist;

namespace {

// The part before the first blank, or the whole text when there is none.
QString levelPartOf(const QString& text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

// The ids of a packed record, copied out (the record is not aligned).
std::array<std::int32_t, 2> channelIdsOf(const ReceiverRecord& rx) { return {rx.channelIds[0], rx.channelIds[1]}; }

} // namespace

namespace proplist {

// For these models writeSimpleValue stores input level code 1 whatever text was chosen.
bool micOnlyTransmitter(int model)
{
    return model == kTransmitterZov31 || model == kTransmitterZov32 || model == kTransmitterZov32K
           || model == kTransmitterZov33K;
}

// Reads the number after the first blank: "X 50mW" becomes " 50mW", then " 50", then 50. Text
// without a number there gives 0, because toInt returns 0 on failure.
int milliwattsOf(const QString& text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    QString mw = blank < 0 ? text : text.mid(blank);
    mw.remove(QLatin1Char('m')).remove(QLatin1Char('W'));
    return mw.trimmed().toInt();
}

// The channel number within its receiver, 1 or 2, from the id's parity: id 6 is channel 1, id 7 is
// channel 2.
std::uint8_t channelOf(const ChannelRecord& ch) { return std::uint8_t(ch.id % 2 + 1); }

} // namespace proplist


void CellWriter::sendToSelf(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    platform::sendMessage(m_view.listHandle(), id, w, l);
}

// Does nothing without a frame, so callers need not check for one.
void CellWriter::notifyStatusViewer(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    if (m_context.frame)
        platform::sendMessage(m_context.frame->GetStatusViewerWnd(), id, w, l);
}

// Receiver values appear on the rows of both channels, so a change made on one row has to refresh
// the other too.
void CellWriter::refreshBothChannels(const ReceiverRecord& rx)
{
    for (std::int32_t id : channelIdsOf(rx))
        sendToSelf(WM_REFRESH_CHANNEL, platform::WParam(id));
}

// With both set, each channel of the receiver is announced; otherwise just the one passed in, if
// any. The closing notice goes out in either case.
void CellWriter::announceGpCh(const ReceiverRecord& rx, bool both, const ChannelRecord* only)
{
    if (both) {
        for (std::int32_t id : channelIdsOf(rx))
            notifyStatusViewer(linkmsg::WM_GPCH_CHANGED, rx.address, platform::LParam(id));
    } else if (only) {
        notifyStatusViewer(linkmsg::WM_GPCH_CHANGED, rx.address, platform::LParam(only->id));
    }
    notifyStatusViewer(WM_ONLINE_STATE_CHANGED, 0, 0);
}

void CellWriter::refreshChannelRows(const ReceiverRecord& rx, int column)
{
    CDataManager* d = m_model.data();
    for (std::int32_t id : channelIdsOf(rx))
        if (ChannelRecord* c = d->Devices().FindChannel(id)) {
            // Rows are found by the channel record itself, not by position. A channel without a
            // row is still refreshed, just not marked.
            const int row = m_grid->FindRowByObject(c);
            if (row >= 0)
                cells().markCell(row, column, false);
            sendToSelf(WM_REFRESH_CHANNEL, platform::WParam(id));
        }
}

// Settles whether one row of a group edit can take the value. A refusal marks the cell and counts
// against the group; acceptance clears the mark and releases the busy flag, so the caller can go
// straight on to write.
bool CellWriter::takeGroupRow(int row, int column, bool fits)
{
    cells().markCell(row, column, !fits);
    if (!fits) {
        m_model.group().refuse();
        return false;
    }
    m_model.setCellChangeBusy(false);
    return true;
}

// A base unit's values are shared by the receivers in its slots, so the rows of each occupied slot
// are refreshed. Does nothing for a receiver that is not portable or has no base unit.
void CellWriter::RefreshBaseUnitRows(const ReceiverRecord& rx)
{
    CDataManager* d = m_model.data();
    const BaseUnitRecord* bu = d && rx.modelCode == kModelDezH07CK ? d->Devices().FindBaseUnit(rx.address) : nullptr;
    if (!bu)
        return;
    for (int s = 0; s < 3; ++s) {
        if (!bu->slotUsed[s])
            continue;
        if (const ReceiverRecord* slot = d->Devices().FindReceiver(bu->slotAddresses[s]))
            refreshBothChannels(*slot);
    }
}

// Returns 1 for an accepted change, not the written value, and -1 when there is no base unit to
// write to.
int CellWriter::WriteBaseUnitValue(CellChangeRequest& change, ReceiverRecord* rx)
{
    CDataManager* d = m_model.data();
    const ColumnDef& def = columnDef(change.column);
    if (!rx || rx->modelCode != kModelDezH07CK || def.edit == CellEdit::None)
        return -1;
    BaseUnitRecord* bu = d->Devices().FindBaseUnit(rx->address);
    if (!bu)
        return -1;
    const bool valueWritten = def.write({bu, rx, nullptr}, change.text) >= 0;
    // Name and alert dialog cells carry on even when the column's write function returns a
    // negative value; for other edits that means refused.
    if (def.edit != CellEdit::Name && def.edit != CellEdit::AlertDialog && !valueWritten)
        return -1;
    m_model.setCellChangeBusy(false);
    RefreshBaseUnitRows(*rx);
    return 1;
}

// Handles the columns without a writer of their own, through the write function in the column's
// definition. Returns the written value, or -1 when the text is refused.
int CellWriter::writeSimpleValue(const CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch)
{
    const int column = change.column;
    const ColumnDef& def = columnDef(column);
    if (!def.isValueCell())
        return -1;
    TransmitterSettingsBlock& tx = ch.transmitterSettings;
    // A row whose list holds a single entry cannot take LINE from a group edit, so the row is
    // refused before anything is written.
    if (def.edit == CellEdit::InputLevel && m_model.group().active() && change.text == u"LINE"
        && m_grid->GetComboCount(change.row, column) == 1) {
        cells().markCell(change.row, column, true);
        m_model.group().refuse();
        return -1;
    }
    // Nothing is written when either the cell or the new text says the transmitter has no phantom
    // function.
    if (def.edit == CellEdit::Phantom
        && (m_grid->GetCellText(change.row, column) == kNoFunction || change.text == kNoFunction))
        return -1;
    int v = -1;
    if (def.edit == CellEdit::InputLevel && micOnlyTransmitter(tx.transmitterModel)) {
        v = 1;
        // Only the high four bits hold the level, so the low ones are kept: 0x23 becomes 0x13.
        tx.inputLevel = std::uint8_t((tx.inputLevel & 0x0F) | 0x10);
    } else {
        v = def.write({nullptr, &rx, &ch}, change.text);
    }
    if (v < 0)
        return -1;
    // A portable receiver has one attenuation for both antennas.
    if (def.edit == CellEdit::AntennaAtt && rx.modelCode == kModelDezH07CK)
        rx.receiverBlock.antAttA = rx.receiverBlock.antAttB = std::uint8_t(v);
    if (def.edit == CellEdit::RfRemote && !m_model.online())
        notifyStatusViewer(WM_REDRAW_STATUS, 0, 0);
    // Offline no reply will come to finish a receiver change, so the busy flag is released and
    // both rows are refreshed here.
    if (!m_model.online() && def.owner == CellOwner::Receiver) {
        m_model.setCellChangeBusy(false);
        refreshBothChannels(rx);
    }
    return v;
}

// Stores power and level together in one field and returns the milliwatts alone.
int CellWriter::writeRfPower(CellChangeRequest& change, ChannelRecord& ch)
{
    TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const int mw = milliwattsOf(change.text);
    QString level = levelPartOf(change.text);
    QString found = change.text;
    // In a group edit, rows can name the same power by different levels, so the row's own list is
    // searched by milliwatts. For a request of "X 50mW", a row offering "Y 50mW" takes that entry
    // and its level Y; a row with no 50 mW entry is refused.
    if (m_model.group().active()) {
        found.clear();
        for (int i = 0; i < m_grid->GetComboCount(change.row, col::RfPower); ++i) {
            const QString s = m_grid->GetComboString(change.row, col::RfPower, i);
            if (milliwattsOf(s) == mw) {
                found = s;
                break;
            }
        }
        if (found.isEmpty()) {
            cells().markCell(change.row, col::RfPower, true);
            m_model.group().refuse();
            return -1;
        }
        level = levelPartOf(found);
    }
    // Bits 0 to 9 hold the milliwatts, bits 10 and 11 are kept, and the level code starts at bit
    // 12. With 50 mW, level code 2 and an old value of 0x0400 the result is 0x2432.
    tx.rfPower = std::uint16_t((tx.rfPower & 0x0C00) | (mw & 0x3FF) | (RfPowerLevelCode(level) << 12));
    if (!m_model.online()) {
        notifyStatusViewer(WM_REDRAW_STATUS, 0, 0);
        // The cell gets the row's own entry, which may differ from the requested text. Returning
        // -1 keeps WriteCellValue from overwriting it with change.text.
        if (m_model.group().active()) {
            m_grid->SetItemText(change.row, col::RfPower, found);
            cells().markCell(change.row, col::RfPower, false);
            m_model.setCellChangeBusy(false);
            return -1;
        }
    }
    return tx.rfPower & 0x3FF;
}

// Online only the model code is recorded. Offline the new type also resets the settings that
// belonged to the old one, and the row is filled again from the record.
int CellWriter::writeTransmitterType(CellChangeRequest& change, ChannelRecord& ch)
{
    TransmitterSettingsBlock& tx = ch.transmitterSettings;
    tx.transmitterModel = std::uint8_t(TransmitterModelCode(change.text));
    if (m_model.online())
        return -1;
    CDataManager* d = m_model.data();
    std::memset(ch.transmitterType.typeName, 0, sizeof ch.transmitterType.typeName);
    platform::stringToAnsiField(change.text, ch.transmitterType.typeName);
    if (const TransmitterTypeRecord* type = d->TransmitterTypes().FindTransmitterType(change.text))
        std::memcpy(ch.transmitterType.typeFileName, type->fileName, sizeof ch.transmitterType.typeFileName);
    // The stored name belonged to the previous transmitter, so the record and the channel label
    // both go back to the no-data text.
    std::memset(tx.transmitterName, 0, sizeof tx.transmitterName);
    platform::stringToAnsiField(QStringLiteral("NO DATA"), tx.transmitterName);
    if (m_context.services)
        m_context.services->SetChannelLabel(ch.id, QStringLiteral("NO DATA"));
    // Clears the level code in the top four bits, keeping the lower twelve, before the default
    // power for this location is set.
    tx.rfPower = std::uint16_t(tx.rfPower & 0x0FFF);
    SetDefaultRfPower(ch, g_location);
    tx.powerSave = 1;
    // The remaining settings start from fixed values: input level code 1 with the low four bits
    // kept, bits 1 and 2 of the switches cleared, no attenuation and the lowest low-cut value.
    tx.inputLevel = std::uint8_t((tx.inputLevel & 0x0F) | 0x10);
    tx.switches = std::uint8_t(tx.switches & ~0x06);
    tx.att = 0;
    tx.lcf = 0;
    if (m_context.definitions)
        m_context.definitions->ReadRuvFile(ch);
    m_transmitterCells.FillTransmitterCells(ch);
    notifyStatusViewer(WM_REDRAW_STATUS, 0, 0);
    return -1;
}

// Offline only, since a connected receiver's model is not a matter of choice. Returns -1 on
// success too, because the cell and the dependent values are written here.
int CellWriter::writeReceiverType(CellChangeRequest& change, ReceiverRecord& rx)
{
    if (m_model.online())
        return -1;
    CDataManager* d = m_model.data();
    ChannelPlanTree& plan = d->ChannelPlan();
    // The old model comes from the cell, so the grid must still show the previous text at this
    // point. If it already showed the new one, old and new type would match and the channel plan
    // would not be reset.
    const int oldModel = ReceiverModelCode(m_grid->GetCellText(change.row, col::ReceiverType));
    const int oldType = oldModel == kModelDezM08CK ? 1 : oldModel == kModelDezH07CK ? 2 : 0;
    const bool portable = d->Devices().FindBaseUnit(rx.address) != nullptr;
    const ModelTableEntry* entry = nullptr;
    for (const ModelTableEntry& m : g_receiverModels) {
        if (!m.available || m.modelName != change.text)
            continue;
        // A portable receiver, one with a base unit, can only become another portable model.
        // Others can move between types 0 and 1 but not to portable.
        if (portable ? (m.portable && oldType == 2) : (!m.portable && oldType != 2)) {
            entry = &m;
            break;
        }
    }
    // No model fits this row: the cell is marked, its current text is set again and the group is
    // told.
    if (!entry) {
        cells().markCell(change.row, col::ReceiverType, true);
        m_grid->SetItemText(change.row, col::ReceiverType, m_grid->GetCellText(change.row, col::ReceiverType));
        m_model.group().refuse();
        return -1;
    }
    rx.modelCode = std::uint8_t(entry->modelCode);
    cells().markCell(change.row, col::ReceiverType, false);
    m_model.setCellChangeBusy(false);
    const int newType = entry->receiverType;
    ChannelRecord* chs[2] = {d->Devices().FindChannel(rx.channelIds[0]), d->Devices().FindChannel(rx.channelIds[1])};
    // Models of the same type share the band layout, so group, channel and band are kept when the
    // type stays the same.
    if (newType != oldType) {
        int group = 0, channel = 0;
        if (newType == 0) {
            // Type 0 holds its band on the receiver, so the channels' own band and codec fields
            // are set to 255. The other branch does the reverse: the channels get the band and the
            // receiver's field gets 255.
            for (ChannelRecord* c : chs)
                if (c) {
                    c->channelStatus.codecMode = 255;
                    c->channelStatus.band = 255;
                }
            const int dest = g_location == 1 ? 6 : plan.GetDestinationCodeForReceiverType(0);
            const int band = plan.GetBandCodeFiltered(dest, g_location == 1 ? 4 : 0, 0);
            rx.receiverBlock.bandBlock = std::uint8_t(dest);
            rx.destinationCode = std::uint8_t(dest);
            rx.receiverBlock.band = std::uint8_t(band);
            // Group and channel are only overwritten when the plan has a default for this
            // destination and band.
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
        announceGpCh(rx, true);
    }
    refreshBothChannels(rx);
    // Sent after the records are complete, so the analyzer sees the new model together with its
    // new channels.
    if (m_context.analyzer)
        platform::sendMessage(m_context.analyzer->Handle(), linkmsg::WM_DEVICE_LIST_CHANGED, 0, 0);
    m_grid->SetItemText(change.row, col::ReceiverType, change.text);
    return -1;
}

// Online the record is not changed, and only the analyzer is told. Offline the destination decides
// band, group and channel, so both channels of the receiver start again from the plan's defaults.
int CellWriter::writeDestination(CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch)
{
    CDataManager* d = m_model.data();
    ChannelPlanTree& plan = d->ChannelPlan();
    const int code = m_model.planLists().FindDestinationCode(change.text);
    if (m_model.group().active()) {
        // The receiver type selects the destination list; a group row is accepted only if that
        // list contains the code.
        const int type = rx.modelCode == kModelDezM08CK ? 1 : rx.modelCode == kModelDezH07CK ? 2 : 0;
        const PlanList* list = PlanLists::listOf(m_model.planLists().full().destinations, type);
        const bool known = list && std::any_of(list->begin(), list->end(), [&](const PlanEntry& e) { return e.code == code; });
        if (!takeGroupRow(change.row, col::Destination, known))
            return -1;
    }
    if (code < 0)
        return -1;
    if (!m_model.online()) {
        rx.destinationCode = std::uint8_t(code);
        const int band = plan.GetBandCodeFiltered(code, g_location == 1 && code == 6 ? 4 : 0, 0);
        // Models below kModelDezM08CK have one band for the whole receiver. The others keep a band
        // block on the receiver and a band on each channel.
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
        for (std::int32_t id : channelIdsOf(rx))
            if (ChannelRecord* c = d->Devices().FindChannel(id)) {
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

// Online the code is returned right after it is stored. Offline a band inside the new block is
// chosen and both channels move to its default group and channel.
int CellWriter::writeBandBlock(CellChangeRequest& change, ReceiverRecord& rx)
{
    CDataManager* d = m_model.data();
    ChannelPlanTree& plan = d->ChannelPlan();
    const int code = m_model.planLists().FindBandBlockCode(change.text);
    if (code < 0)
        return -1;
    // A band block is only valid within a destination, so each group row is checked against its
    // own receiver's destination.
    if (m_model.group().active() && !takeGroupRow(change.row, col::BandBlock, plan.HasBandBlock(rx.destinationCode, code)))
        return -1;
    rx.receiverBlock.bandBlock = std::uint8_t(code);
    if (m_model.online())
        return code;
    const int band = plan.GetBandCodeFiltered(rx.destinationCode, 0, code);
    int group = 0, channel = 0;
    if (plan.GetDefaultGroupChannel(rx.destinationCode, band, group, channel) < 0)
        return -1;
    for (std::int32_t id : channelIdsOf(rx))
        if (ChannelRecord* c = d->Devices().FindChannel(id)) {
            c->channelStatus.band = std::uint8_t(band);
            c->currentBand = std::uint8_t(band);
            c->channelStatus.group = std::uint8_t(group);
            c->channelStatus.channelNumber = std::uint16_t(channel);
            if (code == 3)
                c->channelStatus.codecMode = 0;
        }
    announceGpCh(rx, true);
    refreshChannelRows(rx, col::BandBlock);
    // The cell has been refreshed by message, so -1 tells WriteCellValue to leave it alone.
    return -1;
}

// The band belongs to the receiver, so offline both channels get the new band's default group and
// channel.
int CellWriter::writeUtilityBand(CellChangeRequest& change, ReceiverRecord& rx)
{
    CDataManager* d = m_model.data();
    // Rows with another destination than the group's reference row are refused, before the text is
    // looked up.
    if (m_model.group().active() && !takeGroupRow(change.row, col::UtilityBand, rx.destinationCode == m_model.group().referenceDestination()))
        return -1;
    const int band = m_model.planLists().FindBandCode(change.text);
    if (band < 0)
        return -1;
    rx.receiverBlock.band = std::uint8_t(band);
    if (m_model.online())
        return band;
    int group = 0, channel = 0;
    if (d->ChannelPlan().GetDefaultGroupChannel(rx.destinationCode, band, group, channel) < 0)
        return -1;
    for (std::int32_t id : channelIdsOf(rx))
        if (ChannelRecord* c = d->Devices().FindChannel(id)) {
            c->channelStatus.group = std::uint8_t(group);
            c->channelStatus.channelNumber = std::uint16_t(channel);
        }
    announceGpCh(rx, true);
    refreshChannelRows(rx, col::UtilityBand);
    return -1;
}

// Unlike the utility band, this band belongs to a single channel: the receiver's other channel
// keeps its band, group and channel.
int CellWriter::writeReceiverBand(CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch)
{
    if (m_model.group().active()) {
        // The group's reference is compared with the destination for a portable receiver and with
        // the band block for the others.
        const int reference = rx.modelCode == kModelDezH07CK ? rx.destinationCode : rx.receiverBlock.bandBlock;
        if (!takeGroupRow(change.row, col::ReceiverBand, reference == m_model.group().referenceBandBlock()))
            return -1;
    }
    const int band = m_model.planLists().FindBandCode(change.text);
    if (band < 0)
        return -1;
    ch.channelStatus.band = std::uint8_t(band);
    ch.currentBand = std::uint8_t(band);
    if (m_model.online())
        return band;
    int group = 0, channel = 0;
    if (m_model.data()->ChannelPlan().GetDefaultGroupChannel(rx.destinationCode, band, group, channel) < 0)
        return -1;
    ch.channelStatus.group = std::uint8_t(group);
    ch.channelStatus.channelNumber = std::uint16_t(channel);
    announceGpCh(rx, false, &ch);
    cells().markCell(change.row, col::ReceiverBand, false);
    sendToSelf(WM_REFRESH_CHANNEL, platform::WParam(ch.id));
    return -1;
}

// Clears what was asked for an earlier group, so the question and the password prompt each appear
// once for the coming rows.
void CellWriter::BeginGroupEncryption()
{
    m_groupEncryption = true;
    m_encryptionAsked = false;
    m_passwordEntered = false;
}

// Returns the mode to go on with, or -1. In a group the question is shown for the first row, and
// later rows pass without it.
int CellWriter::ConfirmEncryptionChange(int mode)
{
    if (m_groupEncryption && m_encryptionAsked)
        return mode;
    QString question;
    switch (mode) {
    case 1: question = QStringLiteral("Are you sure you want to stop encryption about selected channels?"); break;
    case 2: question = QStringLiteral("Are you sure you want to unify the password of selected channels?"); break;
    case 3: question = QStringLiteral("Are you sure you want to update secure key about selected channels?"); break;
    // A text that matches none of the three modes is refused without a question.
    default: return -1;
    }
    const int answer = ShowMessageBox(question, QStringLiteral("Encryption"), MsgIconQuestion, MsgButtonsYesNo);
    m_encryptionAsked = true;
    return answer == 1 ? mode : -1;
}

// In a group, the password typed for the first row is kept in m_password and used for the rows
// after it.
int CellWriter::AskEncryptionPassword()
{
    if (m_groupEncryption && m_passwordEntered)
        return 1;
    CSetPwdForm form(m_view.dialogParent());
    form.SetTitle(QStringLiteral("Password"));
    form.SetPassword(QString());
    const int code = form.Run();
    m_password = form.GetPassword().trimmed();
    m_passwordEntered = true;
    return code == 1 ? 1 : -1;
}

void CellWriter::SendEncryptionPassword(ChannelRecord& channel, const QString& password, int row)
{
    // The field has a fixed length: a shorter password is filled up with blanks and a longer one
    // is cut. This makes up for the blanks trimmed when the password was entered.
    const QString padded = password.leftJustified(CSetPwdForm::kLength, QLatin1Char(' '), true);
    platform::stringToAnsiField(padded, channel.channelStatus.encryptionPassword);
    if (!m_model.online())
        return;
    const std::uint32_t address = m_model.data()->Devices().FindReceiverIpByChannel(channel.id);
    // The password has a command of its own, sent apart from the encryption mode.
    m_view.sendCellRequest(row, col::Encryption, address, kKindReceiver, channelOf(channel), cmd::EncryptionPassword, true);
}

// Mode 1 stops encryption, 2 sets a shared password and 3 updates the secure key. Mode 2 needs the
// password first, and online mode 3 is carried out entirely by its own dialog.
int CellWriter::writeEncryption(CellChangeRequest& change, ChannelRecord& ch)
{
    const int value = FindValueOfText(g_encryptionTexts, change.text);
    if (ConfirmEncryptionChange(value) < 0) {
        // The grid may already show the new choice, so the text is set back from the record.
        m_grid->SetItemText(change.row, col::Encryption, FindEncryptionText(ch.channelStatus.encryptionMode));
        return -1;
    }
    // Ends a change whose password prompt was cancelled. Besides restoring the text it sends the
    // abort message to the list, so the multi-row change hears of it, and releases the busy flag.
    const auto cancelled = [&] {
        m_grid->SetItemText(change.row, col::Encryption, FindEncryptionText(ch.channelStatus.encryptionMode));
        sendToSelf(platform::registerMessage("WM_MULTI_CHANGE_ABORT"), 1, 0);
        m_model.setCellChangeBusy(false);
        return -1;
    };
    if (!m_model.online()) {
        if (value == 2) {
            if (AskEncryptionPassword() < 0)
                return cancelled();
            SendEncryptionPassword(ch, m_password, change.row);
        }
        // Offline the mode is stored after the prompt, so cancelling leaves the record's mode as
        // it was.
        ch.channelStatus.encryptionMode = std::uint8_t(value);
        m_model.setCellChangeBusy(false);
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
        CSecureKeyWaitMulti dialog(*m_context.frame, m_view.dialogParent());
        dialog.AddChannel(ch.id, change.row, m_grid->GetCellText(change.row, col::ReceiverName));
        dialog.Run();
        // The result is looked up by row and has to be read before ClearChannels empties the
        // dialog's list.
        const bool ok = dialog.GetResult(change.row) == 1;
        dialog.ClearChannels();
        m_model.setCellChangeBusy(false);
        if (ok) {
            cells().markCell(change.row, col::Encryption, false);
            return 3;
        }
        ShowMessageBox(kNotAppliedText, m_grid->GetColumnName(col::Encryption), MsgIconError, MsgButtonsOk);
        cells().markCell(change.row, col::Encryption, true);
        return -1;
    }
    return 1;
}

// Both records are required, even for base unit columns. Model, destination and transmitter type
// return directly because their writers update the grid themselves or leave it alone.
int CellWriter::WriteCellValue(CellChangeRequest& change, ReceiverRecord* rx, ChannelRecord* ch)
{
    if (!rx || !ch)
        return -1;
    int result = -1;
    const int column = change.column;
    const ColumnDef& def = columnDef(column);
    if (def.owner == CellOwner::BaseUnit) {
        result = WriteBaseUnitValue(change, rx);
    } else {
        switch (def.edit) {
        case CellEdit::ReceiverType: return writeReceiverType(change, *rx);
        case CellEdit::Destination: return writeDestination(change, *rx, *ch);
        case CellEdit::TransmitterType: return writeTransmitterType(change, *ch);
        case CellEdit::BandBlock: result = writeBandBlock(change, *rx); break;
        case CellEdit::UtilityBand: result = writeUtilityBand(change, *rx); break;
        case CellEdit::ReceiverBand: result = writeReceiverBand(change, *rx, *ch); break;
        case CellEdit::Encryption: result = writeEncryption(change, *ch); break;
        case CellEdit::RfPower: result = writeRfPower(change, *ch); break;
        default: result = writeSimpleValue(change, *rx, *ch); break;
        }
    }
    // Offline the accepted text goes into the cell at once. Online the cell is not touched here,
    // and a result of -1 leaves whatever the writer has put there.
    if (result >= 0 && !m_model.online())
        m_grid->SetItemText(change.row, column, change.text);
    return result;
}
