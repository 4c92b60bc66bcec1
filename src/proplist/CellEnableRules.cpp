/*
 * Works out for each cell of a property list row whether it may be edited, and sets the grid to
 * match. ApplyCellEnableRules condenses a row's channel, receiver and base unit records into a
 * RowFacts value, and allows() hands the column's rule to the base unit, receiver or transmitter
 * predicate. Some transmitter rules read text already in the grid, so a row's cells have to be
 * filled before its rules are applied. The lock and mode handlers at the end store the new lock
 * state in the model first and then reapply every row with it.
 */
#include "proplist/CellEnableRules.h"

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
using proplist::kNoData;

// What the rules of one row look at.
struct RowFacts {
    CDataManager* d = nullptr;
    const ChannelRecord* ch = nullptr;
    // Null when no receiver lists the channel; address and model then stay 0.
    const ReceiverRecord* rx = nullptr;
    // Looked up for portable receivers only, by the receiver's address.
    const BaseUnitRecord* bu = nullptr;
    std::uint32_t address = 0;
    int model = 0;
    bool isOnline = false;
    bool portable = false;
    bool rxDisconnected = false;
    // Online, this is also true when no base unit was found.
    bool zqDisconnected = false;
    // A portable receiver's channel that is there.
    bool present = false;
    bool scanning = false;
    bool inputOk = false;
    bool txReported = false;
    bool remoteReady = false;
};

namespace {

// The connection test counts only online; offline, being portable is enough for the first two
// rules.
bool baseUnitRule(EnableRule rule, const RowFacts& f)
{
    switch (rule) {
    case EnableRule::BaseUnitOffline: return !f.isOnline && f.portable;
    case EnableRule::BaseUnit: return f.portable && !(f.isOnline && f.zqDisconnected);
    // BaseUnitQl lands here: the same test as BaseUnit plus a sufficient base unit version.
    default: return f.portable && !(f.isOnline && f.zqDisconnected) && IsBaseUnitVersionSupported(f.bu, f.d->host());
    }
}

// Most rules are looser offline, where only the records change. Online they also require a device
// that can take the request: not scanning, channel present, firmware able.
bool receiverRule(EnableRule rule, const RowFacts& f)
{
    const bool dual = f.model == kModelDezM08CK;
    switch (rule) {
    case EnableRule::OfflineOnly: return !f.isOnline;
    case EnableRule::BandBlock: return dual && !(f.isOnline && f.scanning);
    case EnableRule::UtilityBand: return !dual && !f.portable && !(f.isOnline && f.scanning);
    case EnableRule::NotPortable: return !f.portable;
    case EnableRule::Alert: return !f.portable && (!f.isOnline || IsExtendedStatusReceiver(f.rx));
    case EnableRule::QlAlert:
        return f.d->Devices().GetDeviceType(f.address) != kModelDezH07CK && IsQlAlertSensSupported(f.rx, f.d->host());
    case EnableRule::ReceiverBand:
        if (!f.isOnline)
            return dual || f.portable;
        return (dual || (f.portable && f.present)) && !f.scanning;
    // Presence is only tested for portables, so other receivers are held back by scanning alone.
    case EnableRule::GpCh: return !f.isOnline || (!(f.portable && !f.present) && !f.scanning);
    case EnableRule::Encryption: return !f.isOnline || !f.portable || f.present;
    case EnableRule::Codec:
        if (!f.isOnline)
            return dual || f.portable;
        return (dual || (f.portable && f.present)) && IsCodecModeSettable(f.rx, f.d->host(), true);
    case EnableRule::UnbalOut: return f.model == kModelDezM08C;
    case EnableRule::GroundLift: return f.model == kModelDezM08C || dual;
    case EnableRule::AfOutput:
        if (!f.isOnline)
            return true;
        return f.portable ? f.present : IsAfOutputSupported(f.rx);
    case EnableRule::Remote: return !(f.isOnline && f.portable && !f.present);
    default: return true;
    }
}

} // namespace

// Offline nearly everything is open. Online the transmitter must accept remote control and have
// reported a value that this program can show, otherwise there is nothing sound to change from.
bool CellEnableRules::transmitterRule(EnableRule rule, const RowFacts& f, int row) const
{
    const auto text = [&](int c) { return m_grid->GetCellText(row, c); };
    switch (rule) {
    case EnableRule::TxReported: return !f.isOnline || f.txReported;
    case EnableRule::TxReportedInput: return !f.isOnline || (f.txReported && f.inputOk);
    case EnableRule::TxReportedOnline: return f.isOnline && f.txReported;
    default: break;
    }
    if (!f.isOnline) {
        if (rule == EnableRule::TxAtt)
            return text(col::InputLevel) == u"MIC";
        if (rule == EnableRule::TxPhantom)
            return text(col::Phantom) != kNoFunction;
        return true;
    }
    const TransmitterSettingsBlock& tx = f.ch->transmitterSettings;
    // The column whose text is checked for the no-data mark below; a rule not named here falls to
    // Phantom.
    const int column = rule == EnableRule::TxPowerSave ? col::PowerSave
                       : rule == EnableRule::TxRfPower ? col::RfPower
                       : rule == EnableRule::TxAtt     ? col::Att
                       : rule == EnableRule::TxLcf     ? col::Lcf
                                                       : col::Phantom;
    if (!f.remoteReady || text(column) == kNoData)
        return false;
    switch (rule) {
    case EnableRule::TxPowerSave: return tx.powerSave == 1 || tx.powerSave == 3;
    case EnableRule::TxRfPower: {
        // The level code sits in the top four bits: 0x2032 gives 2 and is accepted, 0x3032 gives 3
        // and is not.
        const int level = tx.rfPower >> 12;
        return level == 1 || level == 2 || level == 4;
    }
    case EnableRule::TxAtt: return text(col::InputLevel) == u"MIC" && f.inputOk;
    case EnableRule::TxLcf: {
        const auto& lcf = f.ch->transmitterType.lcfEntries;
        const int n = std::min<int>(f.ch->transmitterType.lcfCount, int(lcf.size()));
        // The count is tested first because the index n - 1 needs at least one entry. Taking the
        // smaller and larger of the first and last entries makes the range work for tables in
        // rising or falling order.
        return n > 0 && tx.lcf >= std::min(lcf.front(), lcf[std::size_t(n - 1)])
            && tx.lcf <= std::max(lcf.front(), lcf[std::size_t(n - 1)]);
    }
    default: return text(col::Phantom) != kNoFunction && (tx.phantomSwitch >> 4) <= 2;
    }
}

// Base unit rules are decided before the receiver's connection is looked at, since they have a
// connection test of their own.
bool CellEnableRules::allows(const ColumnDef& def, const RowFacts& f, int row) const
{
    switch (def.rule) {
    case EnableRule::Never: return false;
    case EnableRule::BaseUnitOffline:
    case EnableRule::BaseUnit:
    case EnableRule::BaseUnitQl: return baseUnitRule(def.rule, f);
    default: break;
    }
    if (f.rxDisconnected)
        return false;
    // OfflineOnly has no case in transmitterRule, so transmitter columns with that rule go to
    // receiverRule as well.
    if (def.owner == CellOwner::Transmitter && def.rule != EnableRule::OfflineOnly)
        return transmitterRule(def.rule, f, row);
    return receiverRule(def.rule, f);
}

void CellEnableRules::ApplyCellEnableRules(int row, bool enabled, bool updateButtonText)
{
    if (updateButtonText)
        m_lockButton.setText(enabled ? QStringLiteral("Lock Settings") : QStringLiteral("Unlock Settings"));
    CDataManager* d = m_model.data();
    const int first = row < 0 ? 0 : row;
    // An empty grid gives last = -1, and the loop does not run.
    const int last = row < 0 ? std::min(m_grid->GetItemCount(), kPropertyListRowCount) - 1 : row;
    if (row >= kPropertyListRowCount)
        return;
    const int lastColumn = m_grid->GetColumnCount() - 1;
    for (int r = first; r <= last; ++r) {
        const ChannelRecord* ch = m_model.channelAt(r);
        if (!ch || !d)
            continue;
        const RowFacts facts = factsOf(*d, *ch);
        // Columns before IpAddress are left as they are. With enabled false the rule is not even
        // evaluated and the cell is closed.
        for (int c = col::IpAddress; c <= lastColumn; ++c)
            m_grid->EnableCell(r, c, enabled && allows(columnDef(c), facts, r) ? 1 : 0);
        // A band list with fewer than two entries offers no choice, so this overrides the rule and
        // must come after the loop.
        if (m_grid->GetComboCount(r, col::ReceiverBand) < 2)
            m_grid->EnableCell(r, col::ReceiverBand, 0);
    }
}

// Missing records are tolerated: without a receiver, address and model are 0 and the portable
// facts are false.
RowFacts CellEnableRules::factsOf(CDataManager& d, const ChannelRecord& ch) const
{
    RowFacts f;
    f.d = &d;
    f.ch = &ch;
    for (const auto& candidate : d.Devices().Receivers())
        if (candidate->channelIds[0] == ch.id || candidate->channelIds[1] == ch.id) {
            f.rx = candidate.get();
            break;
        }
    f.isOnline = m_model.online();
    f.address = f.rx ? f.rx->address : 0;
    f.model = f.rx ? f.rx->modelCode : 0;
    f.portable = f.model == kModelDezH07CK;
    f.rxDisconnected = f.isOnline && m_context.frame->IsReceiverDisconnected(f.address);
    // The channel id's parity picks the presence bit: id 6 tests 0x01, id 7 tests 0x02.
    f.present = f.portable && f.rx && (f.rx->receiverBlock.channelPresence & ((ch.id % 2) == 0 ? 0x01 : 0x02)) != 0;
    f.scanning = m_context.analyzer && m_context.analyzer->IsReceiverScanning(f.address);
    f.bu = f.portable ? d.Devices().FindBaseUnit(f.address) : nullptr;
    f.zqDisconnected = f.isOnline && (!f.bu || m_context.frame->IsZqDisconnected(f.bu->address));
    const TransmitterSettingsBlock& tx = ch.transmitterSettings;
    const TransmitterStatusBlock& st = ch.transmitterStatus;
    const int nibble = st.status0 & 0x0F;
    // The high four bits are the input level code; 0x23 gives 2, which counts as usable.
    const int inputLevel = tx.inputLevel >> 4;
    f.inputOk = inputLevel == 1 || inputLevel == 2;
    f.txReported = IsExtendedStatusReceiver(f.rx) && st.status3 != 0 && tx.batteryValid == 1 && nibble == 0;
    f.remoteReady = st.rfRemoteState == 1 && nibble == 0;
    return f;
}

// Locking takes effect at once; only unlocking has to pass the password prompt, and a cancelled
// prompt changes nothing.
void CellEnableRules::OnLockButton()
{
    // Open editors are closed before the cells under them can be disabled.
    m_grid->CloseInPlaceControls();
    if (!m_model.unlocked()) {
        if (!m_view.AskSettingLockAccess())
            return;
    }
    m_model.setUnlocked(!m_model.unlocked());
    ApplyCellEnableRules(-1, m_model.unlocked(), true);
}

// With the setting lock on, the rows are locked and the button can open them. With it off, the
// rows are open and the button is disabled, as there is nothing to unlock.
platform::Result CellEnableRules::OnSettingLockChanged()
{
    m_model.setUnlocked(!g_settingLockOn);
    ApplyCellEnableRules(-1, m_model.unlocked(), true);
    m_lockButton.setEnabled(g_settingLockOn != 0);
    return 0;
}

// Locks the rows again, but only while the setting lock is on and the pane is visible. A missing
// paneVisible callback counts as not visible.
platform::Result CellEnableRules::OnSettingLockRefresh()
{
    if (!g_settingLockOn || !m_context.paneVisible || !m_context.paneVisible())
        return 0;
    m_model.setUnlocked(false);
    ApplyCellEnableRules(-1, false, true);
    m_lockButton.setEnabled(true);
    return 0;
}

// The lock itself does not change here, so the button text is left alone. States other than 0 and
// 1 do nothing.
platform::Result CellEnableRules::OnOnlineStateChanged(int state)
{
    // Many rules follow the mode; every row is set for the new one at once.
    if (state == 0 || state == 1)
        ApplyCellEnableRules(-1, m_model.unlocked(), false);
    return 0;
}
