/*
 * Decides what the transmitter pane shows from a channel's records and the blink phase. The
 * Compute functions and AfAlertMode keep no state; AfAlertSequence and AfPeakHold remember their
 * last step between calls, so each channel needs its own. The mode from AfAlertMode is what
 * AfAlertSequence::Advance steps through.
 */
#include "devconfig/TransmitterPaneLogic.h"

#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "status/StatusConversions.h"

namespace {
const QString kNoData = QStringLiteral("NO DATA");
const QString kSleep = QStringLiteral("SLEEP");

// Draw codes per alert mode; a 0 starts the sequence over.
constexpr int kSequences[8][4] = {
    {0, 0, 0, 0}, {5, 1, 0, 0}, {4, 2, 0, 0}, {5, 4, 2, 0},
    {3, 2, 0, 0}, {5, 3, 2, 0}, {4, 3, 2, 0}, {5, 4, 3, 2},
};
} // namespace

// The first test that fits wins, so the order matters. With powerSave 2, status3 nonzero, the low
// nibble of status0 zero and status4 at 1, the label is returned as a sleep name.
TransmitterDisplayText ComputeTransmitterDisplayText(const ChannelRecord& channel, const QString& storedName,
                                                     bool online)
{
    if (!online)
        return {storedName, false};
    const TransmitterSettingsBlock& settings = channel.transmitterSettings;
    const TransmitterStatusBlock& tx = channel.transmitterStatus;
    const bool awake = settings.powerSave == 0 || settings.powerSave == 1;
    if (settings.batteryValid == 1)
        return {platform::ansiFieldToString(settings.transmitterName), false};
    if (tx.status3 == 0)
        return {awake ? kNoData : kSleep, false};
    if ((tx.status0 & 0x0F) != 0 || awake)
        return {kNoData, false};
    if (tx.status4 == 1)
        return {platform::ansiFieldToString(tx.transmitterLabel), true};
    return {kSleep, false};
}

int AfAlertMode(const ChannelRecord& channel, int receiverModel)
{
    const std::uint8_t flags = channel.channelStatus.channelAlerts;
    int mode = (flags & 0x10) ? 4 : 0;
    // Alerts 0x50 on model 4 with output 0 give 4 + 2 + 1 = 7; on model 3 the codec part drops out
    // and leaves 5.
    if (receiverModel > 3 && (flags & 0x40))
        mode += 2;
    if (channel.channelStatus.afOutput == 0)
        mode += 1;
    return mode;
}

int AfAlertSequence::Advance(int mode, int blinkPhase)
{
    if (mode < 0 || mode > 7)
        mode = 0;
    // A new mode shows its first code at once and takes the present phase as seen, so the next
    // step waits for a phase change.
    if (mode != m_mode) {
        m_mode = mode;
        m_step = 0;
        m_drawCode = kSequences[mode][0];
        m_phaseSeen = blinkPhase;
        return m_drawCode;
    }
    if (mode != 0 && blinkPhase != m_phaseSeen) {
        m_phaseSeen = blinkPhase;
        // Mode 3 runs 5, 4, 2 and meets the 0, then starts again; mode 7 has no 0 and wraps at the
        // fourth step.
        if (++m_step >= 4 || kSequences[mode][m_step] == 0)
            m_step = 0;
        m_drawCode = kSequences[mode][m_step];
    }
    return m_drawCode;
}

int AfPeakHold::Marker(int peakHold, std::int64_t now)
{
    if (peakHold == 1)
        return m_accumulator;
    if (peakHold != 0)
        return -1;
    // The window is over: the marker may fall to the highest value fed since the last take.
    if (now - m_lastTime >= 2) {
        m_held = m_accumulator;
        m_accumulator = 1;
        m_lastTime = now;
    }
    // A value as high as the marker moves it at once, without restarting the window.
    if (m_accumulator >= m_held) {
        m_held = m_accumulator;
        m_accumulator = 1;
    }
    return m_held;
}

BatteryIcon ComputeBatteryIcon(const ChannelRecord& channel, bool live, bool blinkPhase)
{
    const TransmitterSettingsBlock& settings = channel.transmitterSettings;
    if (!live || settings.batteryValid != 1 || (settings.battery & 0x1F) == 20)
        return {};
    // Both top bits set blink the outline, whatever the level says.
    if ((settings.battery & 0xC0) == 0xC0)
        return blinkPhase ? BatteryIcon{BatteryIcon::Empty, 0} : BatteryIcon{};
    const int level = BatteryToSegments(settings.battery, settings.batteryValid);
    if (level < 0)
        return {};
    return {BatteryIcon::Level, level};
}

SyncIcon ComputeSyncIcon(std::uint8_t syncByte, bool blinkPhase, bool receiverLost)
{
    const bool reported = (syncByte >> 4) != 0;
    switch (syncByte & 0x0F) {
    case 0:
        return reported ? SyncIcon::External : SyncIcon::Internal;
    case 1:
        return SyncIcon::Internal;
    case 2:
        if (reported || blinkPhase || receiverLost)
            return SyncIcon::External;
        return SyncIcon::None;
    default:
        return SyncIcon::None;
    }
}
