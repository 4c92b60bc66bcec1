/*
 * Converts a channel's raw status values to display segments and keeps them for the painter. The
 * level meters follow each status converted, the bars and trend move on at a slower count, and the
 * AF peak is gathered in a running value that holdPeak passes on to the held one.
 */
#include "status/StatusRowMeters.h"

#include "config/Config.h"
#include "model/DeviceRecords.h"
#include "model/FirmwareGates.h"
#include "status/StatusConversions.h"

#include <algorithm>

namespace {
// Receivers with the extended status report their AF peak apart from the level.
int peakSegments(const ReceiverRecord& rx, const ChannelRecord& ch, int af, bool afLive)
{
    return IsExtendedStatusReceiver(&rx) ? AfLevelToSegments(ch.channelStatus.status23, afLive) : af;
}
} // namespace

void StatusRowMeters::bind(const ChannelRecord& ch, bool afLive)
{
    // Cleared before the append below, so the new trend starts with exactly one point.
    m_history.clear();
    m_meterCounter = 0;
    m_rfA = LevelToSegments(ch.channelStatus.rfLevelA);
    m_rfB = LevelToSegments(ch.channelStatus.rfLevelB);
    m_af = AfLevelToSegments(ch.channelStatus.afLevel, afLive);
    m_battery = BatteryToSegments(ch.transmitterSettings.battery, ch.transmitterSettings.batteryValid);
    m_linkQuality = LinkQualityLevel(ch.transmitterStatus.linkQuality);
    m_indicator = ch.channelStatus.status3;
    m_meterBars = MeterBarsOf(ch.channelStatus.meterWord);
    m_history.append(m_meterBars);
}

void StatusRowMeters::convert(const ReceiverRecord& rx, const ChannelRecord& ch, bool afLive)
{
    m_rfA = LevelToSegments(ch.channelStatus.rfLevelA);
    m_rfB = LevelToSegments(ch.channelStatus.rfLevelB);
    m_af = AfLevelToSegments(ch.channelStatus.afLevel, afLive);
    // Needs m_af from the line above, which stands in as the peak for receivers without the
    // extended status.
    m_afPeak = std::uint8_t(std::max<int>(m_afPeak, peakSegments(rx, ch, m_af, afLive)));
    m_battery = BatteryToSegments(ch.transmitterSettings.battery, ch.transmitterSettings.batteryValid);
    m_linkQuality = LinkQualityLevel(ch.transmitterStatus.linkQuality);
    m_indicator = ch.channelStatus.status3;
}

void StatusRowMeters::copyFrom(const StatusRowMeters& all, const ReceiverRecord& rx, const ChannelRecord& ch,
                               bool afLive)
{
    m_rfA = all.m_rfA;
    m_rfB = all.m_rfB;
    m_af = all.m_af;
    // Otherwise this row gathers its own running peak, because holdPeak sets it back to 1 at the
    // row's own times.
    if (g_afPeakHold == 1)
        m_afPeak = all.m_afPeak;
    else
        m_afPeak = std::uint8_t(std::max<int>(m_afPeak, peakSegments(rx, ch, m_af, afLive)));
    m_battery = all.m_battery;
    m_linkQuality = all.m_linkQuality;
    m_indicator = all.m_indicator;
    m_history = all.m_history;
    m_meterBars = all.m_meterBars;
}

bool StatusRowMeters::countStatus(std::uint16_t meterWord)
{
    // The counter climbs from 0 to 10 in ten calls; the eleventh refreshes and starts again at 0.
    if (m_meterCounter < kMeterRefreshCount) {
        ++m_meterCounter;
        return false;
    }
    m_meterCounter = 0;
    m_meterBars = MeterBarsOf(meterWord);
    m_history.append(m_meterBars);
    return true;
}

void StatusRowMeters::holdPeak(std::int64_t nowSecond)
{
    if (nowSecond - m_lastPeakSecond >= 1) {
        m_heldPeak = m_afPeak;
        m_afPeak = 1;
        m_lastPeakSecond = nowSecond;
    }
    // With 5 held, a running 7 is taken over at once, while a running 3 waits for the next second.
    if (m_afPeak >= m_heldPeak) {
        m_heldPeak = m_afPeak;
        m_afPeak = 1;
    }
}
