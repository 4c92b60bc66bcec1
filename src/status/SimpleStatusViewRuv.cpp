#include "status/SimpleStatusViewRuv.h"

#include "config/Config.h"
#include "controls/Skin.h"
#include "controls/ThemeButton.h"
#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"
#include "platform/AnsiText.h"
#include "status/MuteRequests.h"
#include "status/SimpleStatusImages.h"
#include "status/StatusConversions.h"
#include "status/StatusMessages.h"
#include "status/StatusRowLayout.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>
#include <cstring>
#include <deque>
#include <functional>
#include <map>

namespace {
const QColor kBackground(56, 56, 56);
const QColor kSelected(0, 120, 222);
const QColor kText(230, 230, 230);
const QColor kNumberBox(91, 91, 91);
const QColor kNumberBoxSelected(142, 142, 142);
const QColor kInactive(6, 6, 6);
const QColor kAlert(255, 15, 15);
const QColor kWarning(255, 223, 0);
const QColor kSegmentOff(30, 30, 30);
const QColor kSegmentOn(221, 221, 221);
const QColor kAxis(48, 48, 48);
const QColor kGraphLine(180, 180, 180);
const QColor kBarOff(0, 52, 20);
const QColor kBarTopOff(66, 29, 22);
const QColor kBarOn(0, 210, 0);
const QColor kBarTopOn(200, 0, 15);
const QColor kMutingFill(255, 15, 15, 127);
const QColor kStateText(214, 214, 214);

constexpr int kMargin[] = {4, 4, 4};
constexpr int kButtonSize[] = {26, 26, 52};
constexpr int kMeterSegment[] = {6, 17, 16};
constexpr int kMeterGap[] = {2, 3, 4};
constexpr int kLabelFont[] = {16, 18, 24};
constexpr int kBoxFont[] = {18, 24, 36};
constexpr int kLetterFont[] = {16, 20, 32};
constexpr int kAfPeakFont[] = {16, 16, 30};
constexpr double kCodecPoints[] = {7.5, 7.5, 13.5};
constexpr double kMutingPoints[] = {10.5, 10.5, 19.5};
constexpr int kGraphStep[] = {8, 8, 16};
constexpr int kGraphPen[] = {2, 2, 4};
// AF bar and state texts: x without and with the Mute button.
constexpr int kBarX[2][3] = {{25, 25, 50}, {41, 41, 82}};
constexpr int kStateX[2][3] = {{22, 22, 44}, {38, 38, 76}};

// Fonts are made once: a paint asks for the same few over and over. Never
// freed, so that none outlives the font cache at exit.
const QFont& cachedFont(int key, const std::function<QFont()>& make)
{
    static auto* fonts = new std::map<int, QFont>;
    auto it = fonts->find(key);
    if (it == fonts->end())
        it = fonts->emplace(key, make()).first;
    return it->second;
}

const QFont& arial(int pixels, bool bold)
{
    return cachedFont(pixels * 2 + (bold ? 1 : 0), [&] {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(std::max(1, pixels * 3 / 4)); // the sizes are cell heights; the glyphs are smaller
        f.setBold(bold);
        return f;
    });
}

const QFont& arialPoints(double points)
{
    return cachedFont(-1 - int(points * 10), [&] {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(points);
        f.setBold(true);
        return f;
    });
}

QString cutToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    QString t = text;
    while (!t.isEmpty() && metrics.horizontalAdvance(t) > width)
        t.chop(1);
    return t;
}
} // namespace

CSimpleStatusViewRuv::CSimpleStatusViewRuv(const StatusContext& context, int slot, QWidget* parent)
    : QWidget(parent), m_context(context), m_slot(slot)
{
    setObjectName(QStringLiteral("ssvPanel%1").arg(slot));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_stack = ComputeSimpleStack(m_word, m_scale);
    resize(SimplePanelWidth(m_scale), m_stack.height);
    hide();
}

CSimpleStatusViewRuv::~CSimpleStatusViewRuv()
{
    closeHandle();
}

CDataManager* CSimpleStatusViewRuv::data() const
{
    return m_context.frame ? m_context.frame->GetDataManager() : nullptr;
}

ChannelRecord* CSimpleStatusViewRuv::channel() const
{
    CDataManager* d = data();
    return d && m_bound && m_channelId >= 0 ? d->Devices().FindChannel(m_channelId) : nullptr;
}

ReceiverRecord* CSimpleStatusViewRuv::receiver() const
{
    CDataManager* d = data();
    return d && m_bound && m_address ? d->Devices().FindReceiver(m_address) : nullptr;
}

bool CSimpleStatusViewRuv::online() const
{
    return m_context.frame && m_context.frame->IsOnline();
}

bool CSimpleStatusViewRuv::channelOff(const ReceiverRecord& rx) const
{
    return IsChannelAbsent(rx, m_channelId);
}

int CSimpleStatusViewRuv::AllTunersRow() const
{
    const ChannelRecord* ch = channel();
    return ch ? ch->pageRows[0] : -1;
}

void CSimpleStatusViewRuv::Bind(std::uint32_t address, std::int32_t channelId, const SimpleStatusUpdate* update,
                                const SimpleHistories* histories)
{
    m_bound = true;
    m_address = address;
    m_channelId = channelId;
    m_update = update;
    m_histories = histories;
    m_disconnected = update ? update->disconnected : 1;
    m_lastKey = -1;
    m_viewValid = false;
    updateMuteButton();
    QWidget::update();
}

void CSimpleStatusViewRuv::Unbind()
{
    m_bound = false;
    m_address = 0;
    m_channelId = -1;
    m_update = nullptr;
    m_histories = nullptr;
    m_selected = false;
    m_deviceToolTip.clear();
    m_rowToolTip.clear();
    if (m_muteButton)
        m_muteButton->hide();
    hide();
}

void CSimpleStatusViewRuv::SetScale(int scale)
{
    m_scale = std::clamp(scale, 0, kSimpleScaleCount - 1);
    m_stack = ComputeSimpleStack(m_word, m_scale);
    m_muteImage = -1;
    resize(SimplePanelWidth(m_scale), m_stack.height);
    updateMuteButton();
    update();
}

void CSimpleStatusViewRuv::SetDisplayWord(std::uint16_t word)
{
    m_word = word;
    SetScale(m_scale);
}

void CSimpleStatusViewRuv::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void CSimpleStatusViewRuv::SetDisconnected(int disconnected)
{
    if (m_disconnected == disconnected)
        return;
    m_disconnected = disconnected;
    update();
}

bool CSimpleStatusViewRuv::IsLive() const
{
    const ReceiverRecord* rx = receiver();
    return rx && channel() && online() && !g_devicesConnected && !m_disconnected && !channelOff(*rx);
}

int CSimpleStatusViewRuv::StateAction() const
{
    const ChannelRecord* ch = channel();
    const ReceiverRecord* rx = receiver();
    if (!ch || !rx)
        return 0;
    const std::uint8_t status0 = ch->channelStatus.status0;
    const bool muted = ch->channelStatus.afOutput == kAfMuted;
    const bool encryption = (status0 & 0x10) != 0;
    const bool codec = (status0 & 0x40) != 0 && rx->modelCode >= kModelDezM08CK;
    const int code = (muted ? 1 : 0) + (codec ? 2 : 0) + (encryption ? 4 : 0);
    if (code == 0)
        return 0;
    const int k = AfConditionCount(code);
    return AfIndicationActionOf(code, m_context.shell ? m_context.shell->BlinkPhase(k) : 0);
}

int CSimpleStatusViewRuv::phaseKey() const
{
    if (!IsLive())
        return 0;
    int key = 1;
    if (m_word & kSsvAfBar)
        key |= StateAction() << 1;
    const ChannelRecord* ch = channel();
    if ((m_word & kSsvBattery) && ch && (ch->transmitterSettings.battery & 0xC0) == 0xC0)
        key |= (m_batteryPhase ? 1 : 0) << 5;
    if ((m_word & kSsvRowLabel) && m_update && m_update->nameFlag)
        key |= (m_sleepPhase ? 1 : 0) << 6;
    return key;
}

bool CSimpleStatusViewRuv::Tick(bool batteryPhase, bool sleepPhase)
{
    if (!m_bound || !isVisible())
        return false;
    if (IsLive()) {
        m_batteryPhase = batteryPhase;
        m_sleepPhase = sleepPhase;
    } else {
        // Not live: both phases rest, and the panel is drawn once more without its live parts.
        m_batteryPhase = m_sleepPhase = false;
    }
    const int key = phaseKey();
    if (!m_dirty && key == m_lastKey)
        return false;
    m_dirty = false;
    m_lastKey = key;
    updateMuteButton();
    const View now = currentView();
    if (m_viewValid && now == m_view)
        return false;
    const QRegion changed = m_viewValid ? changedRegion(m_view, now) : QRegion(rect());
    m_view = now;
    m_viewValid = true;
    update(changed);
    return true;
}

CSimpleStatusViewRuv::View CSimpleStatusViewRuv::currentView() const
{
    View v;
    if (!m_bound)
        return v;
    const ChannelRecord* ch = channel();
    const bool live = IsLive();
    v.live = live;
    const std::uint8_t status0 = ch ? ch->channelStatus.status0 : 0;
    if (m_word & kSsvNumber)
        v.row = AllTunersRow();
    if ((m_word & kSsvDeviceLabel) && ch) {
        v.hasDeviceLabel = true;
        v.deviceLabel = platform::ansiFieldToString(ch->transmitterSettings.transmitterName);
    }
    if ((m_word & kSsvRowLabel) && m_update) {
        v.hasRowLabel = true;
        v.rowToolTip = m_update->label;
        v.rowLabel = m_update->nameFlag && live && !m_sleepPhase ? QStringLiteral("SLEEP") : m_update->label;
    }
    if (m_word & kSsvQl)
        v.ql = live && (status0 & 0x08);
    if ((m_word & kSsvGraph) && live && m_histories) {
        const std::deque<int>& history = m_histories->scale[m_scale];
        for (auto it = history.rbegin(); it != history.rend() && v.graphPoints < kSimpleHistoryMax; ++it)
            v.graph[std::size_t(v.graphPoints++)] = *it;
    }
    if ((m_word & kSsvMeters) && live && m_update) {
        v.lit[0] = m_update->rfA;
        v.lit[1] = m_update->rfB;
        v.highlighted = m_update->indicator == 1 ? 0 : 1;
    }
    if (m_word & kSsvRf)
        v.rf = !live ? 0 : (status0 & 0x04) ? 1 : (status0 & 0x20) ? 2 : 0;
    if (m_word & kSsvAfPeak)
        v.afPeak = live && (status0 & 0x01);
    if ((m_word & kSsvAfBar) && m_stack.block >= 0) {
        v.block = true;
        v.muted = ch && ch->channelStatus.afOutput == kAfMuted;
        v.afSegments =
            live && ch ? SimpleAfBarSegments(ch->channelStatus.afLevel, ch->transmitterSettings.inputLevel >> 4) : 0;
        v.action = live ? StateAction() : 0;
    }
    if ((m_word & kSsvBattery) && live && ch && m_update)
        v.battery = SimpleBatteryImage(m_update->battery, ch->transmitterSettings.batteryValid,
                                       ch->transmitterSettings.battery, m_batteryPhase);
    return v;
}

QRect CSimpleStatusViewRuv::numberRect() const { return QRect(0, 0, width(), m_stack.numberBox); }

QRect CSimpleStatusViewRuv::labelRect(int y) const
{
    const int mx = kMargin[m_scale];
    return QRect(mx, y, width() - 2 * mx, SimpleHeightsOf(m_scale).label);
}

QRect CSimpleStatusViewRuv::boxRect(int y, int height) const
{
    const int mx = kMargin[m_scale];
    return QRect(mx, y, width() - 2 * mx, height - 2);
}

QRect CSimpleStatusViewRuv::graphRect() const
{
    const int mx = kMargin[m_scale];
    return QRect(mx, m_stack.graph, width() - 2 * mx, SimpleHeightsOf(m_scale).graph - 4);
}

QRect CSimpleStatusViewRuv::metersRect() const
{
    const int mx = kMargin[m_scale];
    return QRect(mx, m_stack.meters, width() - 2 * mx, SimpleHeightsOf(m_scale).meters - 4);
}

QRect CSimpleStatusViewRuv::meterSegmentRect(int meter, int segment) const
{
    const int s = m_scale;
    const QRect area = metersRect();
    const int inner = width() - 2 * kMargin[s];
    const int bottom = area.bottom() - (kLetterFont[s] + 2);
    const int y = bottom - (segment + 1) * (kMeterSegment[s] + kMeterGap[s]) + kMeterGap[s];
    return QRect(area.left() + 4 + meter * (inner / 2), y, inner / 2 - 8, kMeterSegment[s]);
}

QRect CSimpleStatusViewRuv::meterLetterRect(int meter) const
{
    const int s = m_scale;
    const QRect area = metersRect();
    const int inner = width() - 2 * kMargin[s];
    const int letterHeight = kLetterFont[s] + 2;
    return QRect(area.left() + 4 + meter * (inner / 2), area.bottom() - letterHeight, inner / 2 - 8, letterHeight);
}

// The state display and the AF bar inside it.
QRect CSimpleStatusViewRuv::blockRect() const
{
    const int withButton = (m_word & kSsvMuteButton) ? 1 : 0;
    const int mx = kMargin[m_scale];
    const int stateX = kStateX[withButton][m_scale];
    const int barX = kBarX[withButton][m_scale];
    const QRect area(stateX, m_stack.block, width() - mx - stateX, SimpleHeightsOf(m_scale).block - 4);
    const QRect bars(barX, m_stack.barFirst, width() - mx - barX, m_stack.barStep * 6 - 2);
    return area.united(bars);
}

QRect CSimpleStatusViewRuv::batteryRect() const
{
    return QRect(0, m_stack.battery, width(), std::max(0, height() - m_stack.battery));
}

QRegion CSimpleStatusViewRuv::changedRegion(const View& was, const View& now) const
{
    const SimpleElementHeights& h = SimpleHeightsOf(m_scale);
    QRegion r;
    if (was.row != now.row)
        r += numberRect();
    if (was.hasDeviceLabel != now.hasDeviceLabel || was.deviceLabel != now.deviceLabel)
        r += labelRect(m_stack.deviceLabel);
    if (was.hasRowLabel != now.hasRowLabel || was.rowLabel != now.rowLabel || was.rowToolTip != now.rowToolTip)
        r += labelRect(m_stack.rowLabel);
    if (was.ql != now.ql)
        r += boxRect(m_stack.ql, h.ql);
    if (was.graphPoints != now.graphPoints || was.graph != now.graph)
        r += graphRect();
    // The meters change a few segments at a time: only those are drawn again.
    for (int m = 0; m < 2; ++m) {
        const int from = std::clamp(std::min(was.lit[m], now.lit[m]), 0, 8);
        const int to = std::clamp(std::max(was.lit[m], now.lit[m]), 0, 8);
        if (from < to)
            r += meterSegmentRect(m, from).united(meterSegmentRect(m, to - 1));
        if (was.highlighted != now.highlighted && (was.highlighted == m || now.highlighted == m))
            r += meterLetterRect(m);
    }
    if (was.rf != now.rf)
        r += boxRect(m_stack.rf, h.rf);
    if (was.afPeak != now.afPeak)
        r += boxRect(m_stack.afPeak, h.afPeak);
    if (was.block != now.block || was.muted != now.muted || was.action != now.action
        || was.afSegments != now.afSegments)
        r += blockRect();
    if (was.battery != now.battery)
        r += batteryRect();
    // Views that differ only where nothing is drawn (the live flag alone): paint
    // the whole panel, so that the record of the paint follows too.
    if (r.isEmpty())
        r += rect();
    return r;
}

// The parts that stay between paints: background, number box, the frames of
// the graph and meters, their marks and letters, and the boxes unlit.
void CSimpleStatusViewRuv::drawBackdrop(QPainter& p, bool selected) const
{
    const int s = m_scale;
    const SimpleElementHeights& h = SimpleHeightsOf(s);
    p.fillRect(rect(), selected ? kSelected : kBackground);
    if (m_word & kSsvNumber)
        p.fillRect(numberRect(), selected ? kNumberBoxSelected : kNumberBox);
    const auto box = [&](int y, int height, const QString& text, int font) {
        const QRect r = boxRect(y, height);
        p.fillRect(r, kInactive);
        p.setFont(arial(font, true));
        p.setPen(kText);
        p.drawText(r, Qt::AlignCenter, text);
    };
    if (m_word & kSsvQl)
        box(m_stack.ql, h.ql, QStringLiteral("QL"), kBoxFont[s]);
    if (m_word & kSsvGraph) {
        const QRect area = graphRect();
        p.fillRect(area, kInactive);
        const QRect in = area.adjusted(3, 3, -3, -3);
        p.setPen(kAxis);
        p.drawLine(in.left(), in.bottom(), in.right(), in.bottom());
        p.drawLine(in.right(), in.top(), in.right(), in.bottom());
    }
    if (m_word & kSsvMeters) {
        p.fillRect(metersRect(), kInactive);
        p.setFont(arial(kLetterFont[s], false));
        p.setPen(kSegmentOff);
        for (int m = 0; m < 2; ++m) {
            for (int seg = 0; seg < 8; ++seg)
                p.fillRect(meterSegmentRect(m, seg), kSegmentOff);
            p.drawText(meterLetterRect(m), Qt::AlignCenter, m == 0 ? QStringLiteral("a") : QStringLiteral("b"));
        }
    }
    if (m_word & kSsvRf)
        box(m_stack.rf, h.rf, QStringLiteral("RF"), kBoxFont[s]);
    if (m_word & kSsvAfPeak)
        box(m_stack.afPeak, h.afPeak, QStringLiteral("AF/PEAK"), kAfPeakFont[s]);
}

// Shared by every panel of the same size, scale, display word and selection,
// and drawn again only when one of those is new. Never freed, like the fonts.
const QImage& CSimpleStatusViewRuv::backdrop() const
{
    struct Entry {
        QSize size;
        qreal ratio;
        int scale;
        std::uint16_t word;
        bool selected;
        QImage image;
    };
    static auto* cache = new std::deque<Entry>;
    const qreal ratio = devicePixelRatioF();
    for (const Entry& e : *cache)
        if (e.size == size() && e.ratio == ratio && e.scale == m_scale && e.word == m_word && e.selected == m_selected)
            return e.image;
    // Scales and words come and go; a handful is all that is ever in use.
    if (cache->size() >= 8)
        cache->pop_front();
    // Opaque, so that a paint copies it rather than blending it pixel by pixel.
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    drawBackdrop(p, m_selected);
    p.end();
    cache->push_back(Entry{size(), ratio, m_scale, m_word, m_selected, std::move(image)});
    return cache->back().image;
}

const QString& CSimpleStatusViewRuv::cutLabel(CutLabel& cache, const QString& full) const
{
    if (cache.scale != m_scale || cache.full != full) {
        cache.full = full;
        cache.scale = m_scale;
        cache.shown = cutToWidth(full, QFontMetrics(arial(kLabelFont[m_scale], false)), SimpleLabelWidth(m_scale));
    }
    return cache.shown;
}

void CSimpleStatusViewRuv::paintEvent(QPaintEvent* event)
{
    if (m_frozen)
        return;
    // A paint of the whole panel draws what holds now; a partial one draws
    // the view the tick compared, whose other parts are on screen already.
    const QRegion& region = event->region();
    if (!m_viewValid || (QRegion(rect()) - region).isEmpty()) {
        m_view = currentView();
        m_viewValid = true;
        m_dirty = false;
        m_lastKey = phaseKey();
    }
    const View& v = m_view;
    QPainter p(this);
    m_painted = Painted{};
    if (!m_bound) {
        p.fillRect(rect(), m_selected ? kSelected : kBackground);
        return;
    }
    m_painted.live = v.live;
    // One rectangle at a time: under a plain rectangular clip the painter
    // blits and fills directly instead of span by span.
    const QImage& back = backdrop();
    const qreal ratio = back.devicePixelRatio();
    for (const QRect& r : region) {
        p.setClipRect(r);
        p.drawImage(r, back, QRectF(r.topLeft() * ratio, r.size() * ratio));
        paintParts(p, v, r);
    }
    updateMuteButton();
}

// The AF block: the level bar, or the state that replaces it.
void CSimpleStatusViewRuv::paintBlock(QPainter& p, const View& v, const QRect& clip)
{
    const int s = m_scale;
    const int w = width();
    const int mx = kMargin[s];
    const SimpleElementHeights& h = SimpleHeightsOf(s);
    const bool drawn = clip.intersects(blockRect());
    const int withButton = (m_word & kSsvMuteButton) ? 1 : 0;
    const int barX = kBarX[withButton][s];
    const int stateX = kStateX[withButton][s];
    const QRect area(stateX, m_stack.block, w - mx - stateX, h.block - 4);
    const auto drawBar = [&](int segments) {
        for (int i = 0; i < 3 && drawn; ++i) {
            const int y = m_stack.barFirst + (2 - i) * m_stack.barStep * 2;
            const bool top = i == 2;
            const QColor c = i < segments ? (top ? kBarTopOn : kBarOn) : (top ? kBarTopOff : kBarOff);
            p.fillRect(QRect(barX, y, w - mx - barX, m_stack.barStep * 2 - 2), c);
        }
        m_painted.afSegments = segments;
    };
    const int action = v.action;
    m_painted.action = action;
    if (!v.live || action == 0) {
        drawBar(v.afSegments);
    } else if (action == kAfActionMuting) {
        drawBar(v.afSegments);
        if (drawn) {
            p.fillRect(area, kMutingFill);
            p.setFont(arialPoints(kMutingPoints[s]));
            p.setPen(kStateText);
            p.drawText(area, Qt::AlignCenter, QStringLiteral("Muting"));
        }
        m_painted.mutingText = true;
    } else if (action == kAfActionNone) {
        if (v.muted)
            drawBar(v.afSegments);
    } else {
        if (drawn)
            p.fillRect(area, kInactive);
        if (action == kAfActionCodec) {
            if (drawn) {
                p.setFont(arialPoints(kCodecPoints[s]));
                p.setPen(kStateText);
                p.drawText(area, Qt::AlignCenter, QStringLiteral("CODEC\nUNMATCH"));
            }
            m_painted.codecText = true;
        } else if (action == kAfActionEncryption) {
            const QImage& icon = SimpleStatusImages::instance().encryption(s);
            if (drawn && !icon.isNull())
                p.drawImage(QPoint(area.left(), area.top() + (area.height() - icon.height()) / 2), icon);
            m_painted.encryptionIcon = true;
        }
    }
}

// What a view adds to the backdrop inside `clip`; the record of the paint
// is kept whole whatever the clip.
void CSimpleStatusViewRuv::paintParts(QPainter& p, const View& v, const QRect& clip)
{
    const int s = m_scale;
    const int w = width();
    const SimpleElementHeights& h = SimpleHeightsOf(s);
    const auto shows = [&](const QRect& r) { return clip.intersects(r); };

    if (v.row >= 0 && shows(numberRect())) {
        const bool alone = !(m_word & (kSsvDeviceLabel | kSsvRowLabel));
        static constexpr int kAloneShift[] = {4, 3, 12};
        static constexpr int kShift[] = {-2, 3, -5};
        p.setFont(arial(m_stack.numberFont, true));
        p.setPen(kText);
        p.drawText(numberRect().translated(0, alone ? kAloneShift[s] : kShift[s]), Qt::AlignCenter,
                   QString::number(v.row + 1));
    }
    const auto drawLabel = [&](int y, CutLabel& cut, const QString& full, QRect& where) {
        where = labelRect(y);
        const QString& shown = cutLabel(cut, full);
        if (shows(where)) {
            p.setFont(arial(kLabelFont[s], false));
            p.setPen(kText);
            p.drawText(where, Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
        return shown;
    };
    if (v.hasDeviceLabel) {
        m_painted.deviceLabel = drawLabel(m_stack.deviceLabel, m_deviceCut, v.deviceLabel, m_deviceLabelRect);
        m_deviceToolTip = v.deviceLabel;
    }
    if (v.hasRowLabel) {
        m_painted.rowLabel = drawLabel(m_stack.rowLabel, m_rowCut, v.rowLabel, m_rowLabelRect);
        m_rowToolTip = v.rowToolTip;
    }
    // The boxes lit; unlit they are in the backdrop.
    const auto box = [&](int y, int height, const QString& text, const QColor& fill, const QColor& pen, int font) {
        const QRect r = boxRect(y, height);
        if (!shows(r))
            return;
        p.fillRect(r, fill);
        p.setFont(arial(font, true));
        p.setPen(pen);
        p.drawText(r, Qt::AlignCenter, text);
    };
    if (v.ql)
        box(m_stack.ql, h.ql, QStringLiteral("QL"), kAlert, kText, kBoxFont[s]);

    if (v.graphPoints > 0) {
        m_painted.graphPoints = v.graphPoints;
        const QRect in = graphRect().adjusted(3, 3, -3, -3);
        if (shows(graphRect())) {
            QPolygon line;
            for (int i = 0; i < v.graphPoints; ++i)
                line << QPoint(in.right() - i * kGraphStep[s], in.top() + std::max(0, v.graph[std::size_t(i)]));
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(kGraphLine, kGraphPen[s]));
            p.drawPolyline(line);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }

    if ((m_word & kSsvMeters) && shows(metersRect())) {
        for (int m = 0; m < 2; ++m) {
            for (int seg = 0; seg < std::min(v.lit[m], 8); ++seg)
                if (const QRect r = meterSegmentRect(m, seg); shows(r))
                    p.fillRect(r, kSegmentOn);
            if (const QRect letter = meterLetterRect(m); v.highlighted == m && shows(letter)) {
                p.fillRect(letter, kInactive);
                p.setFont(arial(kLetterFont[s], false));
                p.setPen(kText);
                p.drawText(letter, Qt::AlignCenter, m == 0 ? QStringLiteral("a") : QStringLiteral("b"));
            }
        }
    }

    if (v.rf == 1)
        box(m_stack.rf, h.rf, QStringLiteral("RF"), kAlert, kText, kBoxFont[s]);
    else if (v.rf == 2)
        box(m_stack.rf, h.rf, QStringLiteral("RF"), kWarning, Qt::black, kBoxFont[s]);
    if (v.afPeak)
        box(m_stack.afPeak, h.afPeak, QStringLiteral("AF/PEAK"), kAlert, kText, kAfPeakFont[s]);

    if (v.block)
        paintBlock(p, v, clip);

    if (m_word & kSsvBattery) {
        m_painted.batteryImage = v.battery;
        if (v.battery >= 0 && shows(batteryRect())) {
            const QImage& icon = SimpleStatusImages::instance().battery(s == 2, v.battery, m_selected);
            if (!icon.isNull())
                p.drawImage(QPoint((w - icon.width()) / 2, m_stack.battery), icon);
        }
    }
}

void CSimpleStatusViewRuv::updateMuteButton()
{
    const ChannelRecord* ch = channel();
    const ReceiverRecord* rx = receiver();
    if (!(m_word & kSsvMuteButton) || !m_bound || !ch || !rx) {
        if (m_muteButton)
            m_muteButton->hide();
        return;
    }
    const int s = m_scale;
    if (!m_muteButton) {
        m_muteButton = new CThemeButton(this, kIdMuteButton, QRect(0, 2, 22, 21));
        m_muteButton->SetToolTipText(QStringLiteral("Unmute"));
        connect(m_muteButton, &QAbstractButton::clicked, this, [this] { OnMuteButton(); });
    }
    const int x = (m_word & kSsvAfBar) ? (s == 2 ? 25 : 8) : (s == 2 ? 78 : 35);
    m_muteButton->setGeometry(x, m_stack.block, kButtonSize[s], kButtonSize[s]);
    const std::uint8_t mute = ch->channelStatus.afOutput;
    const bool muted = mute == kAfMuted;
    const int image = s == 2 ? (muted ? 275 : 273) : (muted ? 276 : 274);
    if (image != m_muteImage) {
        m_muteImage = image;
        m_muteButton->SetBitmap(image);
        m_muteButton->SetToolTipText(muted ? QStringLiteral("Mute") : QStringLiteral("Unmute"));
    }
    m_muteButton->setEnabled(IsAfOutputSupported(rx) && (g_otherDisplaySetting & 1));
    m_muteButton->show();
}

void CSimpleStatusViewRuv::sendMuteToPropertyList(const QString& text) const
{
    // The list's rows are those of the status viewer's visible page: tell it
    // the row that holds this channel there, and nothing when none does.
    StatusPropertyList* list = m_context.propertyList;
    const ChannelRecord* ch = channel();
    if (!list || !ch)
        return;
    int row = -1;
    for (int r = 0; r < 82 && row < 0; ++r)
        if (list->GetRowRecord(r) == ch)
            row = r;
    if (row < 0)
        return;
    SendAfOutputToPropertyList(*list, row, text);
}

void CSimpleStatusViewRuv::OnMuteButton()
{
    ChannelRecord* ch = channel();
    ReceiverRecord* rx = receiver();
    if (!ch || !rx)
        return;
    const QString text = ToggleAfOutput(ch->channelStatus.afOutput);
    if (!text.isEmpty()) {
        updateMuteButton();
        sendMuteToPropertyList(text);
    }
    // Unlike a status row, a panel sends even when the output was neither.
    if (online() && IsAfOutputSupported(rx)) {
        const CMSocketManager* sockets = m_context.frame->GetSocketManager();
        const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(m_address) : nullptr;
        SendAfOutputRequest(socket ? socket->handle() : platform::kNoHandle, handle(), m_address, m_channelId);
    }
    update();
}

void CSimpleStatusViewRuv::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(m_slot, event->modifiers());
}

void CSimpleStatusViewRuv::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_bound && event->reason() == QContextMenuEvent::Mouse)
        emit contextMenuAsked(m_slot, event->globalPos());
}

bool CSimpleStatusViewRuv::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_bound) {
        auto* help = static_cast<QHelpEvent*>(event);
        if ((m_word & kSsvDeviceLabel) && m_deviceLabelRect.contains(help->pos()))
            QToolTip::showText(help->globalPos(), m_deviceToolTip, this, m_deviceLabelRect);
        else if ((m_word & kSsvRowLabel) && m_rowLabelRect.contains(help->pos()))
            QToolTip::showText(help->globalPos(), m_rowToolTip, this, m_rowLabelRect);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
