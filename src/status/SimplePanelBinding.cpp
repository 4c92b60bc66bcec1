/*
 * Ties a panel to one channel and turns the channel's current records into a SimplePanelView.
 * bind() stores the ids and two pointers, and later calls look the records up again through the
 * frame's data manager. isLive() gates the parts that need a working connection, in view() and in
 * phaseKey() alike, so the key and the picture follow the same condition.
 */
#include "status/SimplePanelBinding.h"

#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "status/ChannelFeed.h"
#include "status/StatusConversions.h"
#include "status/StatusMessages.h"
#include "status/StatusRowLayout.h"

#include <algorithm>
#include <deque>
#include <iterator>

// The update and histories are kept as bare pointers, so they must stay valid until unbind() or
// the next bind(). The connection state is copied here, and later changes to update->disconnected
// need setDisconnected() to take effect. Without an update the channel counts as disconnected.
void SimplePanelBinding::bind(std::uint32_t address, std::int32_t channelId, const SimpleStatusUpdate* update,
                              const SimpleHistories* histories)
{
    m_bound = true;
    m_address = address;
    m_channelId = channelId;
    m_update = update;
    m_histories = histories;
    m_disconnected = update ? update->disconnected : 1;
}

void SimplePanelBinding::unbind()
{
    m_bound = false;
    m_address = 0;
    m_channelId = -1;
    m_update = nullptr;
    m_histories = nullptr;
}

bool SimplePanelBinding::setDisconnected(int disconnected)
{
    if (m_disconnected == disconnected)
        return false;
    m_disconnected = disconnected;
    return true;
}

CDataManager* SimplePanelBinding::data() const
{
    return m_context.frame ? m_context.frame->GetDataManager() : nullptr;
}

ChannelRecord* SimplePanelBinding::channel() const
{
    CDataManager* d = data();
    return d && m_bound && m_channelId >= 0 ? d->Devices().FindChannel(m_channelId) : nullptr;
}

ReceiverRecord* SimplePanelBinding::receiver() const
{
    CDataManager* d = data();
    return d && m_bound && m_address ? d->Devices().FindReceiver(m_address) : nullptr;
}

bool SimplePanelBinding::online() const
{
    return m_context.frame && m_context.frame->IsOnline();
}

int SimplePanelBinding::allTunersRow() const
{
    const ChannelRecord* ch = channel();
    return ch ? ch->pageRows[0] : -1;
}

bool SimplePanelBinding::isLive() const
{
    const ReceiverRecord* rx = receiver();
    // g_devicesConnected has to be zero for a live panel. rx is tested first because it is
    // dereferenced for IsChannelAbsent() at the end.
    return rx && channel() && online() && !g_devicesConnected && !m_disconnected && !IsChannelAbsent(*rx, m_channelId);
}

int SimplePanelBinding::stateAction() const
{
    const ChannelRecord* ch = channel();
    const ReceiverRecord* rx = receiver();
    if (!ch || !rx)
        return 0;
    const std::uint8_t status0 = ch->channelStatus.status0;
    const bool muted = ch->channelStatus.afOutput == kAfMuted;
    const bool encryption = (status0 & 0x10) != 0;
    const bool codec = (status0 & 0x40) != 0 && rx->modelCode >= kModelDezM08CK;
    // The conditions add up as bits: muted with encryption gives 1 + 4 = 5. The blink phase is
    // then chosen by the condition count for that code, and is 0 without a shell.
    const int code = (muted ? 1 : 0) + (codec ? 2 : 0) + (encryption ? 4 : 0);
    if (code == 0)
        return 0;
    const int k = AfConditionCount(code);
    return AfIndicationActionOf(code, m_context.shell ? m_context.shell->BlinkPhase(k) : 0);
}

int SimplePanelBinding::phaseKey(const SimplePanelGeometry& g, bool batteryPhase, bool sleepPhase) const
{
    if (!isLive())
        return 0;
    int key = 1;
    // The action starts at bit 1 and must stay below 16, or it would run into the battery phase in
    // bit 5. Action 3 with the battery phase on gives 1 + 6 + 32 = 39.
    if (g.shows(kSsvAfBar))
        key |= stateAction() << 1;
    const ChannelRecord* ch = channel();
    if (g.shows(kSsvBattery) && ch && (ch->transmitterSettings.battery & 0xC0) == 0xC0)
        key |= (batteryPhase ? 1 : 0) << 5;
    if (g.shows(kSsvRowLabel) && m_update && m_update->nameFlag)
        key |= (sleepPhase ? 1 : 0) << 6;
    return key;
}

SimplePanelView SimplePanelBinding::view(const SimplePanelGeometry& g, bool batteryPhase, bool sleepPhase) const
{
    SimplePanelView v;
    if (!m_bound)
        return v;
    const ChannelRecord* ch = channel();
    const bool live = isLive();
    v.live = live;
    const std::uint8_t status0 = ch ? ch->channelStatus.status0 : 0;
    if (g.shows(kSsvNumber))
        v.row = allTunersRow();
    if (g.shows(kSsvDeviceLabel) && ch) {
        v.hasDeviceLabel = true;
        const auto& field = ch->transmitterSettings.transmitterName;
        // The cache is keyed by the name's bytes, not by the channel, so it still holds after a
        // rebind. transmitterName must not be longer than the 16 bytes of the cached field.
        if (!std::equal(std::begin(field), std::end(field), m_deviceLabel.field.begin())) {
            std::copy(std::begin(field), std::end(field), m_deviceLabel.field.begin());
            m_deviceLabel.text = platform::ansiFieldToString(field);
        }
        v.deviceLabel = m_deviceLabel.text;
    }
    if (g.shows(kSsvRowLabel) && m_update) {
        v.hasRowLabel = true;
        v.rowToolTip = m_update->label;
        v.rowLabel = m_update->nameFlag && live && !sleepPhase ? QStringLiteral("SLEEP") : m_update->label;
    }
    if (g.shows(kSsvQl))
        v.ql = live && (status0 & 0x08);
    if (g.shows(kSsvGraph) && live && m_histories) {
        // Points are copied from the back of the history, so when it holds more than
        // kSimpleHistoryMax entries those at the front are left out.
        const std::deque<int>& history = m_histories->scale[g.scale()];
        for (auto it = history.rbegin(); it != history.rend() && v.graphPoints < kSimpleHistoryMax; ++it)
            v.graph[std::size_t(v.graphPoints++)] = *it;
    }
    if (g.shows(kSsvMeters) && live && m_update) {
        v.lit[0] = m_update->rfA;
        v.lit[1] = m_update->rfB;
        v.highlighted = m_update->indicator == 1 ? 0 : 1;
    }
    // Bit 0x04 wins over 0x20: a status of 0x24 gives 1, and 0x20 alone gives 2.
    if (g.shows(kSsvRf))
        v.rf = !live ? 0 : (status0 & 0x04) ? 1 : (status0 & 0x20) ? 2 : 0;
    if (g.shows(kSsvAfPeak))
        v.afPeak = live && (status0 & 0x01);
    if (g.shows(kSsvAfBar) && g.stack().block >= 0) {
        v.block = true;
        v.muted = ch && ch->channelStatus.afOutput == kAfMuted;
        // Only the upper four bits of inputLevel are passed on, so 0x35 counts as 3.
        v.afSegments =
            live && ch ? SimpleAfBarSegments(ch->channelStatus.afLevel, ch->transmitterSettings.inputLevel >> 4) : 0;
        v.action = live ? stateAction() : 0;
    }
    if (g.shows(kSsvBattery) && live && ch && m_update)
        v.battery = SimpleBatteryImage(m_update->battery, ch->transmitterSettings.batteryValid,
                                       ch->transmitterSettings.battery, batteryPhase);
    return v;
}

void SimplePanelBinding::announceAfOutput(const QString& afOutput) const
{
    if (m_context.feed && m_bound)
        m_context.feed->AnnounceAfOutput({m_channelId, -1, afOutput});
}
