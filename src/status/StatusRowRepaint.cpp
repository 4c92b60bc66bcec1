#include "status/StatusRowRepaint.h"

#include "model/DeviceRecords.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusPartners.h"
#include "status/StatusRowLayout.h"

#include <algorithm>

unsigned ChangedRowParts(const RowLook& a, const RowLook& b)
{
    if (a.disconnected != b.disconnected)
        return kAllRowParts; // live or not: every part
    unsigned parts = 0;
    const unsigned status0 = unsigned(a.status0 ^ b.status0);
    if (a.rfA != b.rfA || a.rfB != b.rfB || a.indicator != b.indicator || (status0 & 0x24))
        parts |= kRowPartRf;
    if ((status0 & 0x08) || a.meterBars != b.meterBars || a.history != b.history)
        parts |= kRowPartQl;
    if (a.af != b.af || a.afPeak != b.afPeak || a.heldPeak != b.heldPeak || (status0 & 0x51) || a.afOutput != b.afOutput
        || a.frameBlink[1] != b.frameBlink[1] || a.frameBlink[2] != b.frameBlink[2]
        || a.frameBlink[3] != b.frameBlink[3])
        parts |= kRowPartAf;
    if (a.battery != b.battery || a.batteryByte != b.batteryByte || a.batteryValid != b.batteryValid
        || a.linkQuality != b.linkQuality || a.pairing != b.pairing || a.transmitter0 != b.transmitter0
        || a.rfPower != b.rfPower || a.syncSource != b.syncSource || a.blink500 != b.blink500)
        parts |= kRowPartIcons;
    if (parts == 0 && (status0 || a.frameBlink[0] != b.frameBlink[0]))
        return kAllRowParts;
    return parts;
}

RowLook StatusRowRepaint::lookOf(const ReceiverRecord& rx, const ChannelRecord& ch) const
{
    const StatusRowMeters& meters = m_row.meters();
    RowLook look;
    look.rfA = meters.rfA();
    look.rfB = meters.rfB();
    look.af = meters.af();
    look.battery = meters.battery();
    look.linkQuality = meters.linkQuality();
    look.meterBars = meters.meterBars();
    look.history = meters.meterHistory();
    look.afPeak = meters.afPeak();
    look.heldPeak = meters.heldPeak();
    look.indicator = meters.indicator();
    look.status0 = ch.channelStatus.status0;
    look.afOutput = ch.channelStatus.afOutput;
    look.pairing = ch.transmitterStatus.rfRemoteState;
    look.transmitter0 = ch.transmitterStatus.status0;
    look.batteryByte = ch.transmitterSettings.battery;
    look.batteryValid = ch.transmitterSettings.batteryValid;
    look.rfPower = ch.transmitterSettings.rfPower;
    look.syncSource = rx.receiverBlock.syncSource;
    look.disconnected = m_row.binding().isDisconnected();
    look.nameFlag = m_row.label().nameFlag();
    look.blink500 = m_page.blinkPhase500();
    look.blink1000 = m_page.blinkPhase1000();
    for (int m = 1; m < 4 && m_context.shell; ++m)
        look.frameBlink[m] = m_context.shell->BlinkPhase(m);
    look.label = m_row.label().text();
    return look;
}

void StatusRowRepaint::request(const ReceiverRecord& rx, const ChannelRecord& ch)
{
    RowLook look = lookOf(rx, ch);
    if (look == m_requested && !m_stale)
        return;
    // The texts are redrawn only when the label or its "SLEEP" blink changed.
    const bool whole = look.label != m_requested.label || look.nameFlag != m_requested.nameFlag
                       || (look.nameFlag && look.blink1000 != m_requested.blink1000);
    m_pendingParts |= m_stale ? kAllRowParts : ChangedRowParts(m_requested, look);
    m_stale = false;
    m_requested = std::move(look);
    m_page.frames().request(m_row, whole);
}

QRegion StatusRowRepaint::takeLiveRegion()
{
    const unsigned parts = m_pendingParts;
    m_pendingParts = 0;
    const std::uint16_t word = m_row.displaySetting();
    const StatusRowLayout l = ComputeStatusRowLayout(word, StatusRowLeft(word, m_page.nameColumnWidth()));
    const auto span = [](int from, int to) { return QRect(from, 0, std::max(0, to - from), CQKBForm::kHeight); };
    QRegion live;
    if (parts & kRowPartRf)
        live += span(l.rfIndicator, l.ql);
    if (parts & kRowPartQl)
        live += span(l.ql, l.separator);
    // The mute button is a window of its own: the AF part starts after it.
    if (parts & kRowPartAf)
        live += span(l.afColumn, l.battery);
    if (parts & kRowPartIcons)
        live += span(l.battery, kStatusPaintWidth);
    return live;
}
