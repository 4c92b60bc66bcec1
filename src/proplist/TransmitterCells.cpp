/*
 * Fills the transmitter columns of one channel's row from its settings and status blocks. Fill
 * collects the row's state in a Pass and hands it to one method per cell or group of cells: the
 * build kinds create editors, the refresh kinds mostly write just what differs from the row's copy
 * of the texts and values last shown. Later cells depend on earlier ones, so the order matters.
 * FillTransmitterCells rebuilds a row from outside such a pass, and RefreshRfPowerCell serves both
 * the pass and callers that have just the channel.
 */
#include "proplist/TransmitterCells.h"

#include "proplist/CellEnableRules.h"
#include "proplist/CellWriter.h"
#include "proplist/RowCells.h"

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
using proplist::kNoData;
using proplist::kDataValid;

namespace {

// The power save value for which the name cell can show SLEEP and the list selects its second
// entry.
constexpr std::uint8_t kPowerSaveSleep = 3;
// Larger attenuation bytes are built as 0, so the spin editor does not start beyond this limit.
constexpr int kMaxAtt = 48;

// The RF power choices of the channel's transmitter type.
QStringList rfPowerTexts(CDataManager& d, ChannelRecord& ch)
{
    RfPowerTable table;
    d.Transmitters().ApplyRfPowerTable(ch, table);
    QStringList powers;
    // An entry packs the level into the top four bits and the milliwatts into the low ten: 0x2032
    // is level 2 with 50 mW. Three choices are the maximum, which fits the indexes 0 to 2 picked
    // in rfPowerCell.
    for (int i = 0; i < table.count && i < 3; ++i)
        powers << QStringLiteral("%1 %2mW").arg(RfPowerLevelText(table.entries[i] >> 12)).arg(table.entries[i] & 0x3FF);
    return powers;
}

// The remote state the RF remote cell shows (2 is shown as 0).
int remoteValue(const TransmitterStatusBlock& st) { return st.rfRemoteState == 2 ? 0 : st.rfRemoteState; }

QString powerSwitchText(std::uint8_t state)
{
    // 254 means no data; 255 and other values give an empty text.
    return state == 0 ? QStringLiteral("OFF") : state == 1 ? QStringLiteral("ON") : state == 254 ? kNoData : QString();
}

} // namespace

// The row being filled and what every cell of it looks at.
struct TransmitterCells::Pass {
    int row;
    ChannelRecord& ch;
    FillPass kind;
    CDataManager& d;
    // These are references into the model, so a value corrected by one cell method is seen by the
    // next ones and stays in the record.
    RowSettingCopy& copy;
    TransmitterSettingsBlock& tx;
    const TransmitterStatusBlock& st;
    bool isOnline;
    bool dataValid;

    // True for a rebuild as well, so cells that treat the two differently must ask rebuild() in
    // addition.
    bool build() const { return kind == FillPass::Build || kind == FillPass::Rebuild; }
    bool rebuild() const { return kind == FillPass::Rebuild; }
    bool full() const { return kind == FillPass::FullRefresh; }
};

void TransmitterCells::Fill(int row, ChannelRecord& ch, FillPass kind, RowLink link)
{
    // Stored before the cells run, because the name, attenuation, low cut and other cells read the
    // link from the member. The model must have data when Fill is called.
    m_link = link;
    CDataManager* d = m_model.data();
    Pass p{row, ch, kind, *d, m_model.copy(row), ch.transmitterSettings, ch.transmitterStatus,
           m_model.online(), ch.transmitterSettings.batteryValid == kDataValid};
    // The type comes first, since building the input level reads the type cell's text. The input
    // level comes before the attenuation, which online reads the input text just copied.
    typeCell(p);
    nameCell(p);
    powerSaveCell(p);
    rfPowerCell(p);
    inputLevelCell(p);
    attCell(p);
    lcfCell(p);
    phantomCell(p);
    timeCell(p);
    switchCells(p);
    // A rebuild leaves the power switch state and the RF remote as they are.
    if (p.rebuild())
        return;
    powerSwitchStateCell(p);
    remoteCell(p);
}

bool TransmitterCells::dropped(const Pass& p, int column)
{
    // An open list is left alone, so that a refresh does not overwrite it while the user is
    // choosing.
    if (!m_grid->IsComboDroppedAt(p.row, column))
        return false;
    // Outside a full refresh the row is noted as deferred, so the skipped update is not forgotten.
    if (!p.full())
        m_model.setRefreshDeferred(p.row, true);
    return true;
}

void TransmitterCells::typeCell(Pass& p)
{
    TransmitterSettingsBlock& tx = p.tx;
    // Online the type is reported by the transmitter and shown as plain text; offline the user
    // picks it from a list.
    if (p.build()) {
        if (p.isOnline)
            cells().plainCell(p.row, col::TransmitterType, TransmitterTypeName(p.ch, p.d));
        else
            offlineTypeCombo(p);
    } else if (!p.full()) {
        if (tx.transmitterModel != p.copy.transmitterModel)
            cells().writeCell(p.row, col::TransmitterType, TransmitterTypeName(p.ch, p.d));
    } else if (p.isOnline) {
        cells().writeCell(p.row, col::TransmitterType, TransmitterTypeName(p.ch, p.d));
    } else if (TransmitterModelCode(m_grid->GetCellText(p.row, col::TransmitterType)) != tx.transmitterModel) {
        // Offline another type brings other cells: build them again.
        Fill(p.row, p.ch, FillPass::Rebuild, m_link);
        m_model.countCellWrite();
    }
    // Recorded after the cell was handled, as the offline list may have replaced an unknown model
    // with the default one.
    p.copy.transmitterModel = tx.transmitterModel;
}

void TransmitterCells::offlineTypeCombo(Pass& p)
{
    ChannelRecord& ch = p.ch;
    TransmitterSettingsBlock& tx = p.tx;
    // Without definitions the name comes from the model code alone.
    QString name = m_context.definitions ? ResolveTransmitterType(ch, p.d, *m_context.definitions)
                                         : OnlineTransmitterTypeName(tx.transmitterModel);
    if (name == u"Unknown") {
        // An unknown type is turned into a concrete default in the record itself, so that the
        // cells after this one have type data to work with.
        tx.transmitterModel = kTransmitterRuvF07;
        name = QStringLiteral("RUV-F07");
        // Reading the definitions can change the phantom setting, so the old one is kept aside. If
        // both are non-zero and differ, the old upper nibble returns and the new lower one stays:
        // old 0x21 and new 0x13 give 0x23.
        const int oldPhantom = tx.phantomSwitch >> 4;
        // Clearing first leaves zeros behind a default that is shorter than the field.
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
    // A name missing from the list leaves the first type selected.
    int index = 0;
    for (int i = 0; i < p.d.TransmitterTypes().TransmitterTypeCount(); ++i) {
        const QString type = platform::ansiFieldToString(p.d.TransmitterTypes().GetTransmitterTypeAt(i)->typeName, 16);
        if (type == name)
            index = i;
        types << type;
    }
    cells().listCombo(p.row, col::TransmitterType, types, index);
    // With no types there is no entry to select, so the name is written as text.
    if (types.isEmpty())
        m_grid->SetItemText(p.row, col::TransmitterType, name);
}

void TransmitterCells::nameCell(Pass& p)
{
    const QString name = transmitterNameText(p.ch);
    if (p.build())
        cells().editCell(p.row, col::TransmitterName, name);
    else
        cells().writeCell(p.row, col::TransmitterName, name);
    // Recorded on refreshes as well as on builds, so the copy keeps up with the cell.
    p.copy.transmitterName = name;
}

void TransmitterCells::powerSaveCell(Pass& p)
{
    TransmitterSettingsBlock& tx = p.tx;
    // Online a missing transmitter counts as no data here only when the low four bits of status0
    // are 1; in other states the stored value is shown.
    const bool noData = p.isOnline && !p.dataValid && (p.st.status0 & 0x0F) == 1;
    // Offline an unset value becomes 1 in the record, so that the list has a valid choice. On a
    // refresh this waits while the list is open.
    if (!p.isOnline && tx.powerSave == 0 && (p.build() || !dropped(p, col::PowerSave)))
        tx.powerSave = 1;
    if (p.build()) {
        cells().listCombo(p.row, col::PowerSave, TextsOf(g_powerSaveTexts), tx.powerSave == kPowerSaveSleep ? 1 : 0);
        // Read back from the grid, so the copy holds exactly the text the list shows and later
        // comparisons match.
        p.copy.powerSave = m_grid->GetCellText(p.row, col::PowerSave);
        if (noData) {
            m_grid->SetItemText(p.row, col::PowerSave, kNoData);
            p.copy.powerSave = kNoData;
        }
        return;
    }
    if (dropped(p, col::PowerSave))
        return;
    QString text = noData ? kNoData : TextOfValue(g_powerSaveTexts, tx.powerSave);
    // A value without a text of its own is shown as no data instead of an empty cell.
    if (text.isEmpty())
        text = kNoData;
    // A full refresh also compares with the cell itself, which catches a text that was changed
    // without the copy following.
    if (text != p.copy.powerSave || (p.full() && text != m_grid->GetCellText(p.row, col::PowerSave))) {
        cells().writeCell(p.row, col::PowerSave, text);
        p.copy.powerSave = text;
    }
}

void TransmitterCells::rfPowerCell(Pass& p)
{
    TransmitterSettingsBlock& tx = p.tx;
    if (!p.build()) {
        if (dropped(p, col::RfPower))
            return;
        if (p.full()) {
            // A full refresh takes the copy from what the cell shows: the part after the first
            // space, without the unit, so a text ending in "50mW" gives 50. "NO DATA" leaves no
            // number and gives 0.
            QString shown = m_grid->GetCellText(p.row, col::RfPower);
            shown = shown.mid(shown.indexOf(QLatin1Char(' ')) + 1).remove(QLatin1Char('m')).remove(QLatin1Char('W'));
            p.copy.rfPower = std::uint8_t(shown.toInt());
        }
        RefreshRfPowerCell(p.ch);
        return;
    }
    const QStringList powers = rfPowerTexts(p.d, p.ch);
    // Without choices a first build shows no data and drops the row's stored choices, while a
    // rebuild leaves the cell as it is.
    if (powers.isEmpty()) {
        if (!p.rebuild()) {
            cells().plainCell(p.row, col::RfPower, kNoData);
            m_model.removeRfPowerChoices(p.row);
        }
        p.copy.rfPower = 2;
        return;
    }
    // A level of 0 means no power was set. The location's default goes into the record before the
    // index is derived from it.
    if ((tx.rfPower >> 12) == 0)
        SetDefaultRfPower(p.ch, g_location);
    const int mw = tx.rfPower & 0x3FF;
    // 1 mW selects the first entry, 50 mW the third and other values the second. The next line
    // caps this for short lists: with two choices, 50 mW selects the second.
    int index = mw == 1 ? 0 : mw == 50 ? 2 : 1;
    index = std::min(index, int(powers.size()) - 1);
    cells().listCombo(p.row, col::RfPower, powers, index, p.dataValid || !p.isOnline);
    cells().FillRfPowerList(p.row, powers);
    p.copy.rfPower = std::uint8_t(tx.rfPower & 0xFF);
    // On a first build a disconnected row without a ready link shows the selected power as text,
    // even when no valid data has arrived.
    if (!p.rebuild() && m_link.disconnected && !m_link.ready)
        m_grid->SetItemText(p.row, col::RfPower, powers[index]);
}

void TransmitterCells::inputLevelCell(Pass& p)
{
    TransmitterSettingsBlock& tx = p.tx;
    if (!p.build()) {
        if (dropped(p, col::InputLevel))
            return;
        const int level = tx.inputLevel >> 4;
        const QString shown = m_grid->GetCellText(p.row, col::InputLevel);
        // Starting from the shown text means that an unknown level leaves the cell unchanged.
        QString text = shown;
        if (p.isOnline && !p.dataValid)
            text = kNoData;
        else if (level == 1 || level == 2)
            text = TextOfValue(g_inputLevelTexts, level);
        // A full refresh compares with the grid, the lighter one with the copy.
        if (p.full() ? text != shown : text != p.copy.inputLevel) {
            cells().writeCell(p.row, col::InputLevel, text);
            p.copy.inputLevel = text;
        }
        return;
    }
    // Types with ZOV in their name take just the microphone input, so their list has one entry and
    // the stored level is not consulted.
    const bool zov = m_grid->GetCellText(p.row, col::TransmitterType).contains(QStringLiteral("ZOV"));
    const QStringList inputs = zov ? QStringList{QStringLiteral("MIC")} : TextsOf(g_inputLevelTexts);
    int level = zov ? 1 : tx.inputLevel >> 4;
    // An unset level becomes 1 in the record and the lower four bits are kept: 0x05 turns into
    // 0x15.
    if (level != 1 && level != 2 && (tx.inputLevel >> 4) == 0) {
        tx.inputLevel = std::uint8_t((tx.inputLevel & 0x0F) | 0x10);
        level = 1;
    }
    int inputIndex = level - 1;
    // A rebuild clamps an unknown level to the list while a first build does not. With two
    // choices, level 5 selects the second on a rebuild; on a first build index 4 is out of range
    // and the cell shows no data.
    if (p.rebuild() && level != 1 && level != 2)
        inputIndex = std::min(level, int(inputs.size())) - 1;
    const bool inputShown = !p.rebuild() || !p.isOnline || p.dataValid;
    cells().listCombo(p.row, col::InputLevel, inputs, inputIndex, inputShown);
    // Guards the index into inputs below, which would otherwise run outside the list.
    if (inputIndex < 0 || inputIndex >= inputs.size()) {
        m_grid->SetItemText(p.row, col::InputLevel, kNoData);
        p.copy.inputLevel = kNoData;
    } else {
        p.copy.inputLevel = inputShown ? inputs[inputIndex] : kNoData;
    }
}

void TransmitterCells::attCell(Pass& p)
{
    if (p.build()) {
        fillAttCell(p.row, p.ch);
        return;
    }
    const TransmitterSettingsBlock& tx = p.tx;
    QString text;
    // Online the decision rests on the input text that inputLevelCell has just recorded, offline
    // on the level in the record. The attenuation applies to the microphone input, so line level
    // shows dashes.
    if (p.isOnline && !p.dataValid) {
        text = kNoData;
    } else if (p.isOnline ? p.copy.inputLevel != u"MIC" : (tx.inputLevel >> 4) == 2) {
        text = QStringLiteral("---");
    } else {
        text = QString::asprintf("%ddB", int(tx.att));
        // The spin editor is moved along with the text, so that editing starts from the value
        // shown; bytes above 48 do not reach it.
        if (text != m_grid->GetCellText(p.row, col::Att) && tx.att <= 48)
            m_grid->SetSpinValue(p.row, col::Att, tx.att);
    }
    if (text != p.copy.att || text != m_grid->GetCellText(p.row, col::Att)) {
        cells().writeCell(p.row, col::Att, text);
        p.copy.att = text;
    }
}

void TransmitterCells::lcfCell(Pass& p)
{
    if (p.build()) {
        fillLcfCell(p.row, p.ch);
        return;
    }
    const TransmitterSettingsBlock& tx = p.tx;
    QString text;
    if (p.isOnline && !p.dataValid) {
        text = kNoData;
    } else {
        // The low cut is stored in steps of 5 Hz: 20 is shown as 100Hz and 0 as OFF.
        text = tx.lcf == 0 ? QStringLiteral("OFF") : QString::asprintf("%dHz", 5 * tx.lcf);
        if (text != m_grid->GetCellText(p.row, col::Lcf)) {
            const std::vector<std::uint8_t>& lcf = p.ch.transmitterType.lcfEntries;
            const int n = std::min<int>(p.ch.transmitterType.lcfCount, int(lcf.size()));
            // The editor holds a position in the type's list and not the frequency. OFF, a list
            // with fewer than two entries, or a value not found all give position 0.
            int position = 0;
            if (tx.lcf != 0 && n >= 2)
                for (int i = 0; i < n; ++i)
                    if (lcf[std::size_t(i)] == tx.lcf)
                        position = i;
            m_grid->SetSpinValue(p.row, col::Lcf, position);
        }
    }
    if (text != p.copy.lcf || text != m_grid->GetCellText(p.row, col::Lcf)) {
        cells().writeCell(p.row, col::Lcf, text);
        p.copy.lcf = text;
    }
}

void TransmitterCells::phantomCell(Pass& p)
{
    const TransmitterSettingsBlock& tx = p.tx;
    const int v = tx.phantomSwitch >> 4;
    if (p.build()) {
        if (p.isOnline && !p.dataValid) {
            // A reachable transmitter without valid settings shows no data; with the link lost or
            // not ready the cell reads as having no function.
            cells().plainCell(p.row, col::Phantom,
                              !m_link.disconnected && m_link.ready ? kNoData : kNoFunction);
        } else if (v == 0) {
            cells().plainCell(p.row, col::Phantom, kNoFunction);
            cells().disabledLook(p.row, col::Phantom);
        } else {
            const QStringList phantom = TextsOf(g_phantomPowerTexts);
            // The nibble counts from 1 and the list from 0. A value past the list gets a plain
            // text cell, since there is no entry to select.
            if (v <= phantom.size())
                cells().listCombo(p.row, col::Phantom, phantom, v - 1);
            else
                cells().plainCell(p.row, col::Phantom, kNoData);
        }
        p.copy.phantom = m_grid->GetCellText(p.row, col::Phantom);
        return;
    }
    if (dropped(p, col::Phantom))
        return;
    // The limits 48 and 16 test the upper nibble on the whole byte: 3 and more gives an empty
    // text, 0 means no function, and 1 and 2 are looked up.
    QString text;
    if (p.isOnline && !p.dataValid)
        text = kNoData;
    else if (tx.phantomSwitch >= 48)
        text = QString();
    else if (tx.phantomSwitch < 16)
        text = kNoFunction;
    else
        text = TextOfValue(g_phantomPowerTexts, v);
    // The cell may have been built as plain text before the settings arrived. Once a usable value
    // is reported it becomes a list, so that the user can change it.
    if (p.isOnline && p.dataValid && v >= 1 && v <= 2) {
        const QString shown = m_grid->GetCellText(p.row, col::Phantom);
        if (shown == kNoFunction || shown == kNoData) {
            cells().listCombo(p.row, col::Phantom, TextsOf(g_phantomPowerTexts), v - 1);
            m_model.countCellWrite();
        }
    }
    if (text != p.copy.phantom) {
        cells().writeCell(p.row, col::Phantom, text);
        p.copy.phantom = text;
    }
}

void TransmitterCells::timeCell(Pass& p)
{
    const TransmitterSettingsBlock& tx = p.tx;
    // Offline there is no running time to show. Online, missing data counts only once the link is
    // ready.
    const bool noData = !p.isOnline || (m_link.ready && !p.dataValid);
    // The remainder keeps both parts at two digits, so the text has a fixed width.
    const QString time = noData ? kNoData : QString::asprintf("%02d:%02d", tx.status5[0] % 100, tx.status5[1] % 100);
    if (p.build()) {
        // Old editors go first, then the cell gets the time text together with its Reset button.
        m_grid->ClearCellEditors(p.row, col::Time);
        m_grid->SetCellButton(p.row, col::Time, &time, QStringLiteral("Reset"));
    } else if (noData) {
        cells().writeCell(p.row, col::Time, time);
    } else if (tx.status5[0] != p.copy.time[0] || tx.status5[1] != p.copy.time[1]) {
        cells().writeCell(p.row, col::Time, time);
    } else {
        return;
    }
    // The build keeps 0 for no time, a refresh 255.
    const std::uint8_t none = p.build() ? 0 : 255;
    // 255 differs from the values of a normal time, so the first time reported after a refresh
    // without data is written, even 00:00.
    p.copy.time[0] = noData ? none : tx.status5[0];
    p.copy.time[1] = noData ? none : tx.status5[1];
}

void TransmitterCells::switchCells(Pass& p)
{
    const TransmitterSettingsBlock& tx = p.tx;
    for (int column : {col::InternalSg, col::PowerSwLock}) {
        const ColumnDef& def = columnDef(column);
        // The column table's reader gets just the channel, so the readers of these two columns
        // must do without the other two pointers.
        const int bit = def.read({nullptr, nullptr, &p.ch});
        bool noData = p.isOnline && p.d.Transmitters().IsTransmitterItemNoData(p.ch, column);
        if (p.build()) {
            cells().tableCombo(p.row, column, *def.values, bit);
            // A rebuild judges by the row's own data: it must be valid and one of the two top bits
            // of the switches set, otherwise the list's text is replaced.
            if (p.rebuild())
                noData = p.isOnline && !(p.dataValid && (tx.switches & 0xC0) != 0);
            if (noData)
                m_grid->SetItemText(p.row, column, kNoData);
        } else {
            if (dropped(p, column))
                continue;
            cells().writeCell(p.row, column, noData ? kNoData : TextOfValue(*def.values, bit));
        }
        // The definition names the copy's field through a member pointer, so one loop serves both
        // columns.
        p.copy.*def.copy = std::uint8_t(bit);
    }
}

void TransmitterCells::powerSwitchStateCell(Pass& p)
{
    const TransmitterSettingsBlock& tx = p.tx;
    // Online a refresh takes the switch only once the transmitter reported it.
    const bool known = p.dataValid && (p.build() || !p.isOnline || tx.switches > 63);
    // 0 and 1 are the switch itself, 254 is shown as no data and 255 as an empty cell. Online
    // without a ready link the cell stays empty.
    std::uint8_t state = 255;
    if (p.isOnline)
        state = !m_link.ready ? 255 : known ? std::uint8_t(tx.switches & 1) : 254;
    else
        state = m_link.ready && p.dataValid ? std::uint8_t(tx.switches & 1) : 255;
    if (p.build())
        cells().plainCell(p.row, col::PowerSwState, powerSwitchText(state));
    else if (state != p.copy.powerSwState)
        cells().writeCell(p.row, col::PowerSwState, powerSwitchText(state));
    p.copy.powerSwState = state;
}

void TransmitterCells::remoteCell(Pass& p)
{
    // The shown value is used for list and copy, so a raw state of 2 is recorded as 0.
    const int remote = remoteValue(p.st);
    if (p.build()) {
        cells().tableCombo(p.row, col::RfRemote, g_rfRemoteTexts, remote);
        p.copy.rfRemote = std::uint8_t(remote);
        return;
    }
    // The copy holds the shown value but is compared with the raw state here. A raw 2 therefore
    // gets past this test on each refresh, and the text comparison below keeps the cell from being
    // rewritten.
    if ((!p.full() && p.st.rfRemoteState == p.copy.rfRemote) || dropped(p, col::RfRemote))
        return;
    if (FindValueOfText(g_rfRemoteTexts, m_grid->GetCellText(p.row, col::RfRemote)) != remote) {
        const QString text = TextOfValue(g_rfRemoteTexts, remote);
        cells().writeCell(p.row, col::RfRemote, text.isEmpty() ? kNoData : text);
    }
    p.copy.rfRemote = std::uint8_t(remote);
}

void TransmitterCells::FillTransmitterCells(ChannelRecord& channel)
{
    // The channel keeps a row number for each page, so a page index outside 0 to 16 or a negative
    // row means there is nothing to fill.
    const int row = m_model.pageIndex() >= 0 && m_model.pageIndex() < 17 ? channel.pageRows[m_model.pageIndex()] : -1;
    if (row < 0 || row >= kPropertyListRowCount || !m_model.data())
        return;
    const std::uint32_t address = m_model.data()->Devices().FindReceiverIpByChannel(channel.id);
    Fill(row, channel, FillPass::Rebuild, {m_model.disconnected(address), m_model.linkReady(address)});
    // The rebuild leaves out the power switch state and the RF remote; the full refresh requested
    // here brings them up to date.
    m_model.setNeedsFullRefresh(row, true);
    // Runs after the fill, so that the editors just rebuilt get their enabled state.
    m_enableRules.ApplyCellEnableRules(row, m_model.unlocked(), true);
}

QString TransmitterCells::transmitterNameText(ChannelRecord& ch) const
{
    const TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const TransmitterStatusBlock& st = ch.transmitterStatus;
    // Offline the channel's label as the status viewer shows it.
    if (!m_model.online())
        return BuildChannelLabel(ch, false).text;
    if (!m_link.ready)
        return kNoData;
    // Valid settings carry the name itself; the tests after this one decide between no data and a
    // sleeping transmitter.
    if (tx.batteryValid == kDataValid)
        return platform::ansiFieldToString(tx.transmitterName);
    // Without a reported status just the stored power save setting can tell sleep from no data.
    if (st.status3 == 0)
        return tx.powerSave == kPowerSaveSleep ? QStringLiteral("SLEEP") : kNoData;
    // Past this test the power save is neither 0 nor 1 and the low nibble is 0. The label is then
    // used if status4 says it is there: status4 of 1 shows the label, other values show SLEEP.
    if ((st.status0 & 0x0F) != 0 || tx.powerSave == 0 || tx.powerSave == 1)
        return kNoData;
    return st.status4 == 1 ? platform::ansiFieldToString(st.transmitterLabel) : QStringLiteral("SLEEP");
}

void TransmitterCells::fillAttCell(int row, ChannelRecord& ch)
{
    RowSettingCopy& copy = m_model.copy(row);
    const TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const TransmitterTypeBlock& type = ch.transmitterType;
    // Bytes of 128 and more are negative (two's complement, as the ATT byte itself).
    const auto signedByte = [](std::uint8_t b) { return int(std::int8_t(b)); };
    // With the top bit set the step is given in tenths: 0x9E holds 30 and gives 3. Without the
    // bit, 0x03 is 3 directly.
    const int step = (type.attStep & 0x80) ? (type.attStep & 0x7F) / 10 : (type.attStep & 0x7F);
    const int value = tx.att > kMaxAtt ? 0 : tx.att;
    m_grid->ClearCellEditors(row, col::Att);
    m_grid->SetCellSpinEdit(row, col::Att, 1, QString(), signedByte(type.attMin), signedByte(type.attMax), value, step,
                            QStringLiteral("dB"), {}, 2);
    m_grid->SetItemText(row, col::Att, QString::asprintf("%d%s", value, "dB"));
    QString replacing;
    // The editor keeps its value while a replacing text covers it. Line input is tested last, so
    // its dashes win over the texts for a missing link or missing data.
    if (m_model.online()) {
        if (!m_link.ready)
            replacing = QStringLiteral("0dB");
        else if (tx.batteryValid != kDataValid)
            replacing = kNoData;
    }
    if ((tx.inputLevel >> 4) == 2)
        replacing = QStringLiteral("---");
    if (!replacing.isEmpty())
        m_grid->SetItemText(row, col::Att, replacing);
    copy.att = replacing.isEmpty() ? QString::asprintf("%ddB", int(std::int8_t(tx.att))) : replacing;
}

void TransmitterCells::fillLcfCell(int row, ChannelRecord& ch)
{
    RowSettingCopy& copy = m_model.copy(row);
    const TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const std::vector<std::uint8_t>& lcf = ch.transmitterType.lcfEntries;
    // The count is limited to the entries present, so the indexes below stay inside the vector.
    const int n = std::min<int>(ch.transmitterType.lcfCount, int(lcf.size()));
    // Without entries there is no range for an editor; the cell is left as it is and the copy is
    // emptied.
    if (n < 1) {
        copy.lcf.clear();
        return;
    }
    // A value not in the list selects the last entry, which is why the search can stop one short
    // of it.
    int position = n - 1;
    for (int i = 0; i < n - 1; ++i)
        if (lcf[std::size_t(i)] == tx.lcf) {
            position = i;
            break;
        }
    m_grid->ClearCellEditors(row, col::Lcf);
    // The editor runs over the positions 0 to n - 1 and gets the entries as a table to show in
    // their place.
    m_grid->SetCellSpinEdit(row, col::Lcf, 1, QString(), 0, n - 1, position, 1, QStringLiteral("Hz"),
                            std::span<const std::uint8_t>(lcf.data(), std::size_t(n)), 3);
    const int entry = lcf[std::size_t(position)];
    m_grid->SetItemText(row, col::Lcf, entry == 0 ? QStringLiteral("OFF") : QString::asprintf("%d%s", 5 * entry, "Hz"));
    QString replacing;
    if (m_model.online())
        replacing = !m_link.ready ? QStringLiteral("OFF") : tx.batteryValid != kDataValid ? kNoData : QString();
    if (!replacing.isEmpty())
        m_grid->SetItemText(row, col::Lcf, replacing);
    copy.lcf = replacing.isEmpty() ? QString::asprintf("%dHz", int(tx.lcf)) : replacing;
}

void TransmitterCells::RefreshRfPowerCell(ChannelRecord& ch)
{
    CDataManager* d = m_model.data();
    // Finds the row itself, because callers may have just the channel.
    const int row = d && m_model.pageIndex() >= 0 && m_model.pageIndex() < 17 ? ch.pageRows[m_model.pageIndex()] : -1;
    if (row < 0 || row >= kPropertyListRowCount)
        return;
    RowSettingCopy& copy = m_model.copy(row);
    const TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const bool isOnline = m_model.online();
    const QStringList powers = rfPowerTexts(*d, ch);
    const int level = tx.rfPower >> 12;
    const int mw = tx.rfPower & 0x3FF;
    QString text;
    // Valid levels are 1, 2 and 4. Another level reads as no data online and as an empty cell
    // offline.
    if (isOnline && tx.batteryValid != kDataValid)
        text = kNoData;
    else if (level == 1 || level == 2 || level == 4)
        text = QStringLiteral("%1 %2mW").arg(RfPowerLevelText(level)).arg(mw);
    else
        text = isOnline ? kNoData : QString();
    // The copy holds just the low byte of the power, so 300 mW and 44 mW look the same there. The
    // text is compared as well to tell them apart.
    if ((mw & 0xFF) == copy.rfPower && text == m_grid->GetCellText(row, col::RfPower))
        return;
    if (!powers.isEmpty()) {
        // The list follows the transmitter type; keep the cell a combo of it.
        const XListCellData* cell = m_grid->GetCell(row, col::RfPower);
        if (!cell || cell->strings != powers) {
            // indexOf gives -1 for a text that is not in the list; max turns that into the first
            // entry.
            cells().listCombo(row, col::RfPower, powers, std::max(0, int(powers.indexOf(text))), tx.batteryValid == kDataValid || !isOnline);
            cells().FillRfPowerList(row, powers);
        }
    }
    // Written after the list was set up, so the cell shows the reported power even when it is not
    // one of the choices.
    cells().writeCell(row, col::RfPower, text);
    copy.rfPower = std::uint8_t(mw & 0xFF);
}
