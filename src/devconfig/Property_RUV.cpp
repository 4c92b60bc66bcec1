/*
 * Draws one channel's status strip and keeps it current from messages. WM_BIND_CHANNEL ties the
 * pane to a receiver and channel and registers it as a listener on the receiver's socket; later
 * status messages recompute the meters from the records and repaint. Records are looked up by
 * address and id each time, not held as pointers, so a removed device simply leaves the strip
 * blank. Painting uses the meter values stored by the last update, while texts, alerts and icons
 * are worked out afresh from the record in Draw.
 */
#include "devconfig/Property_RUV.h"

#include "config/Config.h"
#include "controls/Skin.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "devices/ProcedureFlags.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "model/FirmwareGates.h"
#include "platform/AnsiText.h"
#include "status/StatusConversions.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <ctime>

namespace {
// Skin images are read once per process: the pane repaints on every status.
const QPixmap& pixmap(const char* name)
{
    // The reference returned below points into this cache, so callers use it at once, before
    // another insert can rearrange the entries. A null pixmap is kept too, so a missing image is
    // not loaded again at each repaint.
    static QHash<QString, QPixmap> cache;
    const QString key = QString::fromLatin1(name);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QPixmap::fromImage(skin::load(QStringLiteral("skin//StatusView//") + key)));
    return *it;
}

const QColor kText(214, 214, 214);
} // namespace

CProperty_RUV::CProperty_RUV(const PropertyWindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_peak(std::time(nullptr))
{
    setObjectName(QStringLiteral("320"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    now = [] { return std::int64_t(std::time(nullptr)); };
    m_peak = AfPeakHold(now());
}

CProperty_RUV::~CProperty_RUV()
{
    // The socket knows this pane by its handle, so the pane unregisters before the handle is
    // closed. The socket may already be gone, hence the lookup.
    if (m_bound)
        if (CMMSocket* s = m_context.frame->GetSocketManager()->FindReceiverSocket(m_address))
            platform::sendMessage(s->handle(), linkmsg::WM_UNREGISTER_LISTENER, handle(), 0);
    closeHandle();
}

ReceiverRecord* CProperty_RUV::receiver() const
{
    return m_context.frame->GetDataManager()->Devices().FindReceiver(m_address);
}

ChannelRecord* CProperty_RUV::channel() const
{
    return m_channelId < 0 ? nullptr : m_context.frame->GetDataManager()->Devices().FindChannel(m_channelId);
}

bool CProperty_RUV::online() const { return m_context.frame->IsOnline(); }

void CProperty_RUV::SetTransmitterName(const QString& text)
{
    m_display = text;
    // These two texts are display states, not names. Storing them would lose the real name that
    // updateDisplayText passes on.
    if (text != QLatin1String("NO DATA") && text != QLatin1String("SLEEP"))
        m_storedName = text;
    m_toolTip = text;
    // Escaping keeps a name containing markup characters from being shown as rich text.
    setToolTip(text.toHtmlEscaped());
    repaint();
}

void CProperty_RUV::SetGpChTexts(const QString& gpCh, const QString& frequency)
{
    m_gpCh = gpCh;
    m_frequency = frequency;
}

void CProperty_RUV::TakeHistory(const std::deque<int>& history, int counter)
{
    m_history = history;
    // Drops from the front, where the oldest values are, until kHistory remain.
    while (int(m_history.size()) > kHistory)
        m_history.pop_front();
    m_counter = counter;
}

// Turns the record's raw levels into segment counts for Draw. m_channelMissing must be set before
// afLive, and m_af before the peak is fed, because each is used by the next.
void CProperty_RUV::computeMeters(const ReceiverRecord& rx, const ChannelRecord& ch)
{
    m_rfA = LevelToSegments(ch.channelStatus.rfLevelA);
    m_rfB = LevelToSegments(ch.channelStatus.rfLevelB);
    m_channelMissing = IsChannelAbsent(rx, m_channelId);
    const bool afLive = m_statusValid && online() && !m_lost && !m_channelMissing;
    m_af = AfLevelToSegments(ch.channelStatus.afLevel, afLive);
    // Extended-status receivers supply a separate value for the peak; for the others the AF level
    // itself is used.
    m_peak.Feed(IsExtendedStatusReceiver(&rx) ? AfLevelToSegments(ch.channelStatus.status23, afLive) : m_af);
    m_battery = BatteryToSegments(ch.transmitterSettings.battery, ch.transmitterSettings.batteryValid);
    m_linkClass = LinkQualityLevel(ch.transmitterStatus.linkQuality);
    m_antenna = ch.channelStatus.status4;
}

void CProperty_RUV::updateDisplayText(const ChannelRecord& ch)
{
    const TransmitterDisplayText t = ComputeTransmitterDisplayText(ch, m_storedName, online());
    m_display = t.text;
    m_sleepName = t.sleepName;
    // The tooltip is set only when the text differs, because this also runs on each paint.
    if (m_display != m_toolTip) {
        m_toolTip = m_display;
        setToolTip(m_display.toHtmlEscaped());
    }
}

// Points the pane at a channel and reloads its texts. A full bind also reads the connection state
// and restarts the quality history; a reload leaves both alone.
void CProperty_RUV::bind(std::uint32_t address, std::int32_t id, bool full)
{
    m_address = address;
    ReceiverRecord* rx = receiver();
    if (!rx)
        return;
    m_receiverName = platform::ansiFieldToString(rx->receiverBlock.name);
    ChannelRecord* ch = m_context.frame->GetDataManager()->Devices().FindChannel(id);
    m_channelId = id;
    if (!ch)
        return;
    if (full) {
        m_lost = m_context.frame->IsReceiverDisconnected(address);
        CMMSocket* s = m_context.frame->GetSocketManager()->FindReceiverSocket(address);
        m_statusValid = s && !s->state.linkLost;
        m_history.clear();
    }
    m_storedName = platform::ansiFieldToString(ch->transmitterSettings.transmitterName);
    setWindowTitle(QStringLiteral("Active"));
    updateDisplayText(*ch);
    const int band = hasUnitBand(rx->modelCode) ? rx->receiverBlock.band : ch->channelStatus.band;
    const QString label = m_context.shell->FormatGpChLabel(rx->destinationCode, band, ch->channelStatus.group,
                                                           ch->channelStatus.channelNumber);
    if (label.isEmpty()) {
        m_gpCh.clear();
        m_frequency.clear();
        return;
    }
    const int tilde = label.indexOf(QLatin1Char('~'));
    m_gpCh = tilde < 0 ? label : label.left(tilde);
    m_frequency = tilde < 0 ? QString() : label.mid(tilde + 1);
    computeMeters(*rx, *ch);
    if (full)
        m_history.push_back(MeterBarsOf(ch->channelStatus.meterWord));
}

void CProperty_RUV::statusUpdate()
{
    // A status that arrives shows the receiver is answering, so the lost mark is cleared even
    // before the records are checked.
    m_lost = false;
    ReceiverRecord* rx = receiver();
    ChannelRecord* ch = channel();
    if (!rx || !ch)
        return;
    computeMeters(*rx, *ch);
    // Thins out the history: ten updates raise the counter from 0 to 10, and the eleventh stores a
    // value and starts again at 0.
    if (m_counter < 10) {
        ++m_counter;
    } else {
        m_counter = 0;
        if (int(m_history.size()) >= kHistory)
            m_history.pop_front();
        m_history.push_back(MeterBarsOf(ch->channelStatus.meterWord));
    }
    repaint();
}

platform::Result CProperty_RUV::onMessage(platform::Message& message)
{
    switch (message.id) {
    case WM_BIND_CHANNEL: {
        // A bound pane ignores the address and id of a further bind and only refreshes
        // m_statusValid.
        if (m_bound) {
            CMMSocket* s = m_context.frame->GetSocketManager()->FindReceiverSocket(m_address);
            m_statusValid = s && !s->state.linkLost;
            return 0;
        }
        bind(std::uint32_t(message.wParam), std::int32_t(message.lParam), true);
        // Without a channel the pane stays unbound, so a later message can try again.
        if (!channel())
            return 0;
        m_bound = true;
        repaint();
        if (CMMSocket* s = m_context.frame->GetSocketManager()->FindReceiverSocket(m_address))
            platform::sendMessage(s->handle(), linkmsg::WM_REGISTER_LISTENER, handle(), 0);
        return 0;
    }
    case WM_RELOAD_CHANNEL_TEXTS:
        bind(std::uint32_t(message.wParam), std::int32_t(message.lParam), false);
        repaint();
        return 0;
    case linkmsg::WM_CHANNEL_STATUS_CHANGED:
        statusUpdate();
        return 0;
    case linkmsg::WM_RECEIVER_CONNECTION:
        // Connection messages for other receivers must not touch this pane's state.
        if (std::uint32_t(message.lParam) == m_address)
            m_lost = message.wParam == 1;
        repaint();
        return 0;
    default:
        return MessageTarget::onMessage(message);
    }
}

void CProperty_RUV::closeEvent(QCloseEvent* e)
{
    m_history.clear();
    QWidget::closeEvent(e);
}

void CProperty_RUV::paintEvent(QPaintEvent*)
{
    // The strip is composed off screen and copied in one go, which avoids flicker. Qt does not
    // erase the background here because of WA_OpaquePaintEvent, so Draw has to fill it.
    QPixmap buffer(size());
    {
        // The inner scope ends this painter before the buffer is drawn to the widget.
        QPainter p(&buffer);
        Draw(p);
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

void CProperty_RUV::image(QPainter& p, const char* name, int x, int y)
{
    // The name is recorded even when its image is null and nothing gets drawn.
    m_drawn << QString::fromLatin1(name);
    const QPixmap& pm = pixmap(name);
    if (!pm.isNull())
        p.drawPixmap(x, y, pm);
}

void CProperty_RUV::drawMeter(QPainter& p, const ChannelRecord& ch, bool)
{
    // The first 28 segments are green and the rest red. The marker counts from 1, so marker 28
    // lands at x 149, exactly on segment index 27, and marker 29 is the first red one.
    for (int i = 0; i < m_af; ++i)
        image(p, i <= 27 ? "AFPEAK_green.png" : "AFPEAK_red.png", 14 + 5 * i, 73);
    const int marker = m_peak.Marker(g_afPeakHold, now());
    if (marker >= 0)
        image(p, marker > 28 ? "AFPEAK_red.png" : "AFPEAK_green.png", 9 + 5 * marker, 73);
    if (ch.channelStatus.channelAlerts & 0x01)
        image(p, "AFPEAK_on.png", 177, 72);
}

// The AF area in a live state: the meter, or the alert that replaces it.
void CProperty_RUV::drawAfArea(QPainter& p, const ReceiverRecord& rx, ChannelRecord& ch, int phase)
{
    const bool muted = ch.channelStatus.afOutput == 0;
    const int code = m_alert.Advance(AfAlertMode(ch, rx.modelCode), phase);
    // The fills for codes 2 and 5 take the size of the background image, so they cover exactly the
    // meter area.
    const QSize bkg = pixmap("AFPEAK_bkg.png").size();
    switch (code) {
    case 0:
        drawMeter(p, ch, muted);
        break;
    case 2:
        p.fillRect(QRect(QPoint(12, 72), bkg), QColor(13, 13, 13));
        break;
    case 3:
        image(p, "ENCRYPTION_ALERT.bmp", 12, 72);
        break;
    case 4:
        image(p, "CODEC_ALERT.bmp", 12, 72);
        break;
    case 1:
    case 5:
        // An unmuted channel with an alert shows no meter.
        if (muted) {
            drawMeter(p, ch, muted);
            if (code == 5) {
                p.fillRect(QRect(QPoint(12, 72), bkg), QColor(255, 0, 73, 76));
                QFont small(QStringLiteral("Arial"));
                small.setPointSize(8);
                p.setFont(small);
                p.setPen(kText);
                p.drawText(75, 74 + QFontMetrics(small).ascent(), QStringLiteral("Muting"));
            }
        }
        break;
    default:
        break;
    }
}

// Paints from back to front. The background is always filled, but nothing more is drawn while a
// record is missing or the pane is unbound.
void CProperty_RUV::Draw(QPainter& p)
{
    m_drawn.clear();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, 263, 102), QColor(48, 48, 48));
    ReceiverRecord* rx = receiver();
    ChannelRecord* ch = channel();
    if (!ch || !rx)
        return;
    m_channelMissing = IsChannelAbsent(*rx, m_channelId);
    if (!m_bound)
        return;
    const bool connecting = g_devicesConnected != 0;
    const bool isOnline = online();
    // Live means online, not connecting, not lost and with the channel present. Levels, alerts and
    // history are shown only then; their background images are drawn regardless.
    const bool live = isOnline && !connecting && !m_lost && !m_channelMissing;
    // A phase callback that is not set counts as phase 0.
    const int a = phaseA ? phaseA() : 0;
    const int b = phaseB ? phaseB() : 0;
    const std::uint8_t flags = ch->channelStatus.channelAlerts;

    updateDisplayText(*ch);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(kText);
    const QFontMetrics fm(font);
    p.drawText(12, 13 + fm.ascent(), m_gpCh);
    p.drawText(110, 13 + fm.ascent(), m_frequency);
    // A sleeping transmitter shows "SLEEP" in phase 0 of phaseB and its display text in the other
    // phases.
    p.drawText(12, 29 + fm.ascent(), m_sleepName && b == 0 ? QStringLiteral("SLEEP") : m_display);

    image(p, "RF_level_bkg.png", 31, 49);
    image(p, "RF_off.png", 12, 49);
    if (live) {
        // Bit 0x04 wins over 0x20 when both are set, so only one image covers the RF lamp.
        if (flags & 0x04)
            image(p, "RF_on.png", 12, 49);
        else if (flags & 0x20)
            image(p, "RF_ALERT_PEAK.png", 12, 49);
        if (m_antenna == 1)
            image(p, "RF_level_a.png", 34, 50);
        else
            image(p, "RF_level_b.png", 34, 59);
        for (int i = 0; i < m_rfA; ++i)
            image(p, "RF_level.png", 42 + 5 * i, 50);
        for (int i = 0; i < m_rfB; ++i)
            image(p, "RF_level.png", 42 + 5 * i, 58);
    }
    image(p, live && (flags & 0x08) ? "QL_on.png" : "QL_off.png", 97, 49);
    image(p, "QL_bkg.png", 116, 49);
    if (live && !m_history.empty()) {
        QPolygonF points;
        const int n = std::min<int>(int(m_history.size()), kHistory);
        // The newest value sits at x 146 and each older one 3 pixels further left, so three values
        // fall at 140, 143 and 146.
        for (int i = n - 1; i >= 0; --i) // oldest first
            points << QPointF(146 - 3 * i, 50 + m_history[m_history.size() - 1 - i]);
        p.setPen(QPen(QColor(179, 179, 179), 1));
        p.drawPolyline(points);
    }
    image(p, "AFPEAK_bkg.png", 12, 72);
    image(p, "AFPEAK_off.png", 177, 72);
    if (live)
        drawAfArea(p, *rx, *ch, a);
    const BatteryIcon battery = ComputeBatteryIcon(*ch, live, a != 0);
    if (battery.kind == BatteryIcon::Empty) {
        image(p, "icon_battery_1.png", 156, 49);
    } else if (battery.kind == BatteryIcon::Level) {
        image(p, "icon_battery_white.png", 156, 49);
        // Segments grow to the left from x 182: level 3 fills 182, 179 and 176. Below level 2 the
        // outline stays empty.
        if (battery.level >= 2)
            for (int i = 0; i < battery.level; ++i)
                image(p, "icon_battery_seg_white.png", 182 - 3 * i, 53);
    }
    image(p, "icon_RF_POWER.png", 191, 49);
    // Only the bits from 12 up select the letter: 0x2000 shifts to 2 and shows M. Other values
    // leave the plain icon.
    switch (ch->transmitterSettings.rfPower >> 12) {
    case 1: image(p, "icon_RF_POWER_L.png", 191, 49); break;
    case 2: image(p, "icon_RF_POWER_M.png", 191, 49); break;
    case 4: image(p, "icon_RF_POWER_H.png", 191, 49); break;
    default: break;
    }
    const std::uint8_t remote = ch->transmitterStatus.rfRemoteState;
    // States 0 and 2 draw no link icon. State 1 shows the quality unless the low four bits of
    // status0 are 1 or the channel is not live, which show the lost icon.
    if (remote != 0 && remote != 2 && !connecting) {
        if ((remote == 1 && (ch->transmitterStatus.status0 & 0x0F) == 1) || !live) {
            image(p, "icon_LQI_linkl_lost.png", 222, 49);
        } else if (remote == 1) {
            static const char* const lqi[] = {"icon_LQI_0.png", "icon_LQI_1.png", "icon_LQI_2.png", "icon_LQI_3.png"};
            // m_linkClass indexes a table of four, so it must stay within 0 to 3.
            image(p, lqi[m_linkClass], 222, 49);
        }
    }
    // This does not ask for a live channel: a lost receiver still gets here, and m_lost is passed
    // on for ComputeSyncIcon to judge.
    if (isOnline && !connecting && m_statusValid) {
        const SyncIcon sync = ComputeSyncIcon(rx->receiverBlock.syncSource, a != 0, m_lost);
        if (sync == SyncIcon::Internal)
            image(p, "icon_INT.png", 222, 74);
        else if (sync == SyncIcon::External)
            image(p, "icon_EXT.png", 222, 74);
    }
}
