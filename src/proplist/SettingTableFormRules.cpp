// Which cells of a row may be edited, by model, firmware, connection and the edit lock.
#include "proplist/SettingTableForm.h"

#include "controls/XListCtrl.h"
#include "devices/DeviceFrame.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"

#include <QPushButton>

namespace {

// The rules below compare grid texts with these two, so they have to match what the fill code
// writes into the cells.
const QString kNoFunction = QStringLiteral("NO FUNCTION");
const QString kNoData = QStringLiteral("NO DATA");

} // namespace

// A negative row applies the rules to the whole list, otherwise just to that row. A cell ends up
// editable when the list is unlocked and its column's rule allows it. The button text is set
// before the range check, so a row past the end still updates the button.
void CSettingTableForm::ApplyCellEnableRules(int row, bool enabled, bool updateButtonText)
{
    if (updateButtonText)
        m_lockButton->setText(enabled ? QStringLiteral("Lock Settings") : QStringLiteral("Unlock Settings"));
    CDataManager* d = data();
    const int first = row < 0 ? 0 : row;
    // An empty grid gives last = -1 and the loop does not run; 10 items give rows 0 to 9.
    const int last = row < 0 ? std::min(m_grid->GetItemCount(), kPropertyListRowCount) - 1 : row;
    if (row >= kPropertyListRowCount)
        return;
    const int lastColumn = m_grid->GetColumnCount() - 1;
    const bool isOnline = online();
    for (int r = first; r <= last; ++r) {
        const ChannelRecord* ch = GetRowRecord(r);
        if (!ch || !d)
            continue;
        const ReceiverRecord* rx = nullptr;
        // A receiver owns two channels, so either id may match. Without a match, address and model
        // stay 0 and the rules see no known model.
        for (const auto& candidate : d->Receivers())
            if (candidate->channelIds[0] == ch->id || candidate->channelIds[1] == ch->id) {
                rx = candidate.get();
                break;
            }
        const std::uint32_t address = rx ? rx->address : 0;
        const int model = rx ? rx->modelCode : 0;
        const bool model6 = model == kModelDezH07CK;
        const bool rxDisconnected = isOnline && m_context.frame->IsReceiverDisconnected(address);
        // Presence is one bit per channel: an even channel id tests 0x01, an odd one 0x02. For
        // other models present stays false, so the rules ask it together with model6.
        const bool present =
            model6 && rx && (rx->receiverBlock.channelPresence & ((ch->id % 2) == 0 ? 0x01 : 0x02)) != 0;
        const bool scanning = m_context.analyzer && m_context.analyzer->IsReceiverScanning(address);
        const BaseUnitRecord* bu = model6 ? d->FindBaseUnit(address) : nullptr;
        const TransmitterSettingsBlock& tx = ch->transmitterSettings;
        const TransmitterStatusBlock& st = ch->transmitterStatus;
        const int nibble = st.status0 & 0x0F;
        // The level sits in the upper four bits: 0x20 gives 2.
        const int inputLevel = tx.inputLevel >> 4;
        const bool inputOk = inputLevel == 1 || inputLevel == 2;
        const auto text = [&](int c) { return m_grid->GetCellText(r, c); };
        const bool txReported =
            IsExtendedStatusReceiver(rx) && st.status3 != 0 && tx.batteryValid == 1 && nibble == 0;
        const bool remoteReady = st.rfRemoteState == 1 && nibble == 0;

        // Two switches in a fixed order: columns 1 to 13, 28 and 46 are decided before the
        // receiver's connection is looked at, the rest after it. Moving a column across the
        // rxDisconnected test changes whether a lost receiver locks it.
        const auto rule = [&](int c) -> bool {
            switch (c) {
            case 1: case 2: case 28: case 46:
                return false;
            case 3:
                return !isOnline && model6;
            case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: {
                // Online the base unit must be found and connected. Column 13 also passes a
                // firmware gate, which applies offline too.
                bool on = model6;
                if (isOnline)
                    on = on && bu && !m_context.frame->IsZqDisconnected(bu->address);
                if (c == 13)
                    on = on && IsBaseUnitVersionSupported(bu, d->host());
                return on;
            }
            default:
                break;
            }
            if (rxDisconnected)
                return false;
            switch (c) {
            case 14: case 15: case 35:
                return !isOnline;
            case 17:
                return model == kModelDezM08CK && !(isOnline && scanning);
            case 18:
                return model != kModelDezM08CK && !model6 && !(isOnline && scanning);
            case 21: case 22: case 31:
                return !model6;
            case 24:
                return !model6 && (!isOnline || IsExtendedStatusReceiver(rx));
            case 25:
                return d->GetDeviceType(address) != kModelDezH07CK && IsQlAlertSensSupported(rx, d->host());
            case 26:
                if (!isOnline)
                    return model == kModelDezM08CK || model6;
                return (model == kModelDezM08CK || (model6 && present)) && !scanning;
            case 27:
                if (!isOnline)
                    return true;
                return !(model6 && !present) && !scanning;
            case 29:
                return !isOnline || !model6 || present;
            case 30:
                if (!isOnline)
                    return model == kModelDezM08CK || model6;
                return (model == kModelDezM08CK || (model6 && present)) && IsCodecModeSettable(rx, d->host(), true);
            case 32:
                return model == kModelDezM08C;
            case 33:
                return model == kModelDezM08C || model == kModelDezM08CK;
            case 34:
                if (!isOnline)
                    return true;
                return model6 ? present : IsAfOutputSupported(rx);
            case 36: case 39: case 43: case 44: case 45:
                if (!isOnline)
                    return c != 43;
                return txReported && (c != 39 || inputOk);
            case 37: case 38: case 40: case 41: case 42: {
                // Some of these rules read the cell texts of columns 39 and 42, so the row has to
                // be filled before the rules run.
                if (!isOnline) {
                    if (c == 40)
                        return text(39) == u"MIC";
                    if (c == 42)
                        return text(42) != kNoFunction;
                    return true;
                }
                if (!remoteReady || text(c) == kNoData)
                    return false;
                const int phantom = tx.phantomSwitch >> 4;
                const auto& lcf = ch->transmitterType.lcfEntries;
                switch (c) {
                case 37: return tx.powerSave == 1 || tx.powerSave == 3;
                case 38: {
                    // The level is in the top four bits: 0x4032 gives 4, which is accepted; 0 and
                    // 3 are refused.
                    const int level = tx.rfPower >> 12;
                    return level == 1 || level == 2 || level == 4;
                }
                case 40: return text(39) == u"MIC" && inputOk;
                case 41: {
                    // The count is capped by the vector's size so that the last index stays valid,
                    // and n > 0 is tested before front() is used. Taking min and max of the two
                    // ends accepts ascending and descending lists alike.
                    const int n = std::min<int>(ch->transmitterType.lcfCount, int(lcf.size()));
                    return n > 0 && tx.lcf >= std::min(lcf.front(), lcf[std::size_t(n - 1)])
                        && tx.lcf <= std::max(lcf.front(), lcf[std::size_t(n - 1)]);
                }
                default: return text(42) != kNoFunction && phantom <= 2;
                }
            }
            case 47:
                return !(isOnline && model6 && !present);
            default: // 16, 19, 20, 23
                return true;
            }
        };
        for (int c = 1; c <= lastColumn; ++c)
            m_grid->EnableCell(r, c, enabled && rule(c) ? 1 : 0);
        // A list with fewer than two choices offers nothing to change. This has to follow the
        // loop, which would enable the cell again.
        if (m_grid->GetComboCount(r, 26) < 2)
            m_grid->EnableCell(r, 26, 0);
    }
}
