/*
 * Paints a panel in two layers and works out which rectangles need painting when its view changes.
 * A caller gets the rectangles from changedParts and passes them to paint, which copies each from
 * a cached backdrop holding all boxes unlit, then has paintParts and paintBlock add what the view
 * lights. Nothing is erased by itself: an element goes dark because the backdrop is copied over it
 * first. Each paint also rewrites the record of what was drawn and refreshes the label rectangles
 * and texts that toolTipAt answers from.
 */
#include "status/SimplePanelPainter.h"

#include "status/SimpleStatusImages.h"
#include "status/StatusConversions.h"
#include "status/StatusRowLayout.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <climits>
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

// This array and the five below are indexed by the panel's scale, 0 to 2, so a further scale needs
// an entry in each.
constexpr int kLabelFont[] = {16, 18, 24};
constexpr int kBoxFont[] = {18, 24, 36};
constexpr int kAfPeakFont[] = {16, 16, 30};
constexpr double kCodecPoints[] = {7.5, 7.5, 13.5};
constexpr double kMutingPoints[] = {10.5, 10.5, 19.5};
constexpr int kGraphStep[] = {8, 8, 16};
constexpr int kGraphPen[] = {2, 2, 4};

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
    // The key holds size and weight: 18 bold is 37, 18 regular is 36. Both give a pixel size of
    // 13, as 18 * 3 / 4 is cut to a whole number.
    return cachedFont(pixels * 2 + (bold ? 1 : 0), [&] {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(std::max(1, pixels * 3 / 4)); // the sizes are cell heights; the glyphs are smaller
        f.setBold(bold);
        return f;
    });
}

const QFont& arialPoints(double points)
{
    // Point sizes get negative keys, 7.5 giving -76, so they can't meet the pixel sizes' keys in
    // the shared map.
    return cachedFont(-1 - int(points * 10), [&] {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(points);
        f.setBold(true);
        return f;
    });
}

bool meets(std::span<const QRect> parts, const QRect& r)
{
    return std::any_of(parts.begin(), parts.end(), [&](const QRect& part) { return part.intersects(r); });
}

QString cutToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    QString t = text;
    // Drops characters from the end with no ellipsis; a width too small for even one character
    // leaves an empty string.
    while (!t.isEmpty() && metrics.horizontalAdvance(t) > width)
        t.chop(1);
    return t;
}
} // namespace

// The lines of the graph its old and new points span, with room for the
// antialiased pen: the rest of the graph stays as it is.
QRect SimplePanelPainter::graphBand(const SimplePanelGeometry& g, const SimplePanelView& was,
                                    const SimplePanelView& now)
{
    const int s = g.scale();
    const QRect in = g.graphRect().adjusted(3, 3, -3, -3);
    int top = INT_MAX, bottom = INT_MIN, points = 0;
    // Both views count: the old line has to be wiped as well as the new one drawn.
    for (const SimplePanelView* v : {&was, &now}) {
        points = std::max(points, v->graphPoints);
        for (int i = 0; i < v->graphPoints; ++i) {
            // Must be the same height formula as in paintParts, or the band would miss part of the
            // line. Negative values sit on the top line.
            const int y = in.top() + std::max(0, v->graph[std::size_t(i)]);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Without points, top and bottom still hold their INT_MAX and INT_MIN start values and can't
    // form a rectangle.
    if (points == 0)
        return {};
    const int room = kGraphPen[s] + 1;
    // The newest point is at the right edge. Five points at scale 0 span four steps of 8, so the
    // band starts 32 pixels to its left, less the pen's room of 3.
    const int left = in.right() - (points - 1) * kGraphStep[s];
    return QRect(QPoint(left - room, top - room), QPoint(in.right() + room, bottom + room)) & g.graphRect();
}

void SimplePanelPainter::changedParts(const SimplePanelGeometry& g, const SimplePanelView& was,
                                      const SimplePanelView& now, const QPoint& offset, std::vector<QRect>& parts)
{
    const SimpleStack& st = g.stack();
    const SimpleElementHeights& h = g.heights();
    // The list may already hold other panels' parts, so the fallback at the end checks for growth
    // from here, not for an empty list.
    const std::size_t first = parts.size();
    const auto add = [&](const QRect& r) { parts.push_back(r.translated(offset)); };
    if (was.row != now.row)
        add(g.numberRect());
    if (was.hasDeviceLabel != now.hasDeviceLabel || was.deviceLabel != now.deviceLabel)
        add(g.labelRect(st.deviceLabel));
    // The tool tip isn't drawn, but paintParts is what stores it, so a new one needs the label
    // painted again.
    if (was.hasRowLabel != now.hasRowLabel || was.rowLabel != now.rowLabel || was.rowToolTip != now.rowToolTip)
        add(g.labelRect(st.rowLabel));
    if (was.ql != now.ql)
        add(g.boxRect(st.ql, h.ql));
    if (was.graphPoints != now.graphPoints || was.graph != now.graph)
        add(graphBand(g, was, now));
    // The meters change a few segments at a time: only those are drawn again.
    for (int m = 0; m < 2; ++m) {
        // From 3 lit to 5, segments 3 and 4 are added, and the same two when the level falls back.
        // The clamp keeps odd levels within the eight segments.
        const int from = std::clamp(std::min(was.lit[m], now.lit[m]), 0, 8);
        const int to = std::clamp(std::max(was.lit[m], now.lit[m]), 0, 8);
        for (int seg = from; seg < to; ++seg)
            add(g.meterSegmentRect(m, seg));
        // When the highlight moves from one letter to the other both are added; from -1 to 1 only
        // the second is.
        if (was.highlighted != now.highlighted && (was.highlighted == m || now.highlighted == m))
            add(g.meterLetterRect(m));
    }
    if (was.rf != now.rf)
        add(g.boxRect(st.rf, h.rf));
    if (was.afPeak != now.afPeak)
        add(g.boxRect(st.afPeak, h.afPeak));
    // These change what lies over or replaces the bars, so the single bars are not enough.
    if (was.block != now.block || was.muted != now.muted || was.action != now.action) {
        add(g.blockRect());
    } else if (was.afSegments != now.afSegments) {
        // The level alone: the bars lit in one and not the other.
        for (int i = std::min(was.afSegments, now.afSegments); i < std::max(was.afSegments, now.afSegments); ++i)
            add(g.barRect(i));
    }
    if (was.battery != now.battery)
        add(g.batteryRect());
    // Reached when, for example, only `live` differs. Two equal views end here too and cost a
    // whole panel, so compare them before calling.
    if (parts.size() == first)
        add(g.rect());
}

// The parts that stay between paints: background, number box, the frames of
// the graph and meters, their marks and letters, and the boxes unlit.
void SimplePanelPainter::drawBackdrop(QPainter& p, const SimplePanelGeometry& g, bool selected)
{
    const int s = g.scale();
    const SimpleStack& st = g.stack();
    const SimpleElementHeights& h = g.heights();
    p.fillRect(g.rect(), selected ? kSelected : kBackground);
    if (g.shows(kSsvNumber))
        p.fillRect(g.numberRect(), selected ? kNumberBoxSelected : kNumberBox);
    const auto box = [&](int y, int height, const QString& text, int font) {
        const QRect r = g.boxRect(y, height);
        p.fillRect(r, kInactive);
        p.setFont(arial(font, true));
        p.setPen(kText);
        p.drawText(r, Qt::AlignCenter, text);
    };
    if (g.shows(kSsvQl))
        box(st.ql, h.ql, QStringLiteral("QL"), kBoxFont[s]);
    if (g.shows(kSsvGraph)) {
        const QRect area = g.graphRect();
        p.fillRect(area, kInactive);
        // The same inset of 3 as in graphBand and paintParts; the three must change together for
        // the line to stay inside its axes.
        const QRect in = area.adjusted(3, 3, -3, -3);
        p.setPen(kAxis);
        p.drawLine(in.left(), in.bottom(), in.right(), in.bottom());
        p.drawLine(in.right(), in.top(), in.right(), in.bottom());
    }
    if (g.shows(kSsvMeters)) {
        p.fillRect(g.metersRect(), kInactive);
        p.setFont(arial(g.letterFont(), false));
        // This pen also draws the letters below, which makes them dim until paintParts draws the
        // highlighted one over.
        p.setPen(kSegmentOff);
        for (int m = 0; m < 2; ++m) {
            for (int seg = 0; seg < 8; ++seg)
                p.fillRect(g.meterSegmentRect(m, seg), kSegmentOff);
            p.drawText(g.meterLetterRect(m), Qt::AlignCenter, m == 0 ? QStringLiteral("a") : QStringLiteral("b"));
        }
    }
    if (g.shows(kSsvRf))
        box(st.rf, h.rf, QStringLiteral("RF"), kBoxFont[s]);
    if (g.shows(kSsvAfPeak))
        box(st.afPeak, h.afPeak, QStringLiteral("AF/PEAK"), kAfPeakFont[s]);
}

// Shared by every panel of the same scale, display word and selection, and
// drawn again only when one of those is new. Never freed, like the fonts.
const QImage& SimplePanelPainter::backdrop(const SimplePanelGeometry& g, bool selected, qreal ratio)
{
    struct Entry {
        qreal ratio;
        int scale;
        std::uint16_t word;
        bool selected;
        QImage image;
    };
    // A deque, because adding at the back and dropping at the front leave references to the other
    // entries valid. The entry dropped is the oldest made, not the least used, so a returned
    // reference should not be kept beyond the current paint.
    static auto* cache = new std::deque<Entry>;
    for (const Entry& e : *cache)
        if (e.ratio == ratio && e.scale == g.scale() && e.word == g.word() && e.selected == selected)
            return e.image;
    // Scales and words come and go; a handful is all that is ever in use.
    if (cache->size() >= 8)
        cache->pop_front();
    // Opaque, so that a paint copies it rather than blending it pixel by pixel.
    QImage image(g.size() * ratio, QImage::Format_RGB32);
    // Set before the painter opens, so that drawBackdrop works in panel coordinates. At a ratio of
    // 1.5 a 100 by 200 panel fills an image of 150 by 300 pixels.
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    drawBackdrop(p, g, selected);
    // The painter must let go of the image before it is moved into the cache.
    p.end();
    cache->push_back(Entry{ratio, g.scale(), g.word(), selected, std::move(image)});
    return cache->back().image;
}

const QString& SimplePanelPainter::cutLabel(CutLabel& cache, const QString& full, int scale)
{
    // Measuring runs only for a new text or scale. The cache starts at scale -1, which no panel
    // has, so the first call measures.
    if (cache.scale != scale || cache.full != full) {
        cache.full = full;
        cache.scale = scale;
        cache.shown = cutToWidth(full, QFontMetrics(arial(kLabelFont[scale], false)), SimpleLabelWidth(scale));
    }
    return cache.shown;
}

void SimplePanelPainter::paint(QPainter& p, std::span<const QRect> parts, qreal ratio, const SimplePanelGeometry& g,
                               const SimplePanelView* view, bool selected)
{
    // The record describes this paint alone, and an unbound panel leaves it at its defaults. The
    // tool tips are not reset here; forgetToolTips does that.
    m_painted = Painted{};
    if (!view) {
        for (const QRect& r : parts)
            p.fillRect(r, selected ? kSelected : kBackground);
        return;
    }
    m_painted.live = view->live;
    // Part by part, each under a clip of its one rectangle: there the raster
    // engine copies the backdrop's lines and fills plainly, where under the
    // parts' region of many it would blend every pixel through its spans.
    const QImage& back = backdrop(g, selected, ratio);
    for (const QRect& r : parts) {
        // Replaces the clip of the part before. The last one is still set on return, so the caller
        // has to lift it before painting elsewhere.
        p.setClipRect(r);
        // The source rectangle is in image pixels: at ratio 2 a part at (10, 4) of 20 by 8 is read
        // from (20, 8), 40 by 16.
        p.drawImage(r, back, QRectF(r.topLeft() * ratio, r.size() * ratio));
        paintParts(p, g, *view, std::span<const QRect>(&r, 1), selected);
    }
}

// The AF block: the level bar, or the state that replaces it.
void SimplePanelPainter::paintBlock(QPainter& p, const SimplePanelGeometry& g, const SimplePanelView& v,
                                    std::span<const QRect> clip)
{
    const int s = g.scale();
    // Governs the drawing only. The record is written even when the clip misses the block, or it
    // would depend on which part came last.
    const bool drawn = meets(clip, g.blockRect());
    const QRect area = g.stateRect();
    const auto drawBar = [&](int segments) {
        for (int i = 0; i < 3 && drawn; ++i) {
            const bool top = i == 2;
            // With 2 segments, bars 0 and 1 are lit and the top one is dark; the top bar has its
            // own pair of colours.
            const QColor c = i < segments ? (top ? kBarTopOn : kBarOn) : (top ? kBarTopOff : kBarOff);
            p.fillRect(g.barRect(i), c);
        }
        m_painted.afSegments = segments;
    };
    const int action = v.action;
    m_painted.action = action;
    if (!v.live || action == 0) {
        drawBar(v.afSegments);
    } else if (action == kAfActionMuting) {
        // The bar goes first because the muting fill is half transparent and lets the level show
        // through.
        drawBar(v.afSegments);
        if (drawn) {
            p.fillRect(area, kMutingFill);
            p.setFont(arialPoints(kMutingPoints[s]));
            p.setPen(kStateText);
            p.drawText(area, Qt::AlignCenter, QStringLiteral("Muting"));
        }
        m_painted.mutingText = true;
    } else if (action == kAfActionNone) {
        // Unmuted, nothing is drawn: the panel's background shows, since the backdrop has no AF
        // block, and the recorded level stays 0.
        if (v.muted)
            drawBar(v.afSegments);
    } else {
        // Covers any other state; one that is neither codec nor encryption leaves just this dark
        // area.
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
            // Left-aligned and centred in height: a 24 pixel icon in an area of 40 starts 8 down.
            if (drawn && !icon.isNull())
                p.drawImage(QPoint(area.left(), area.top() + (area.height() - icon.height()) / 2), icon);
            m_painted.encryptionIcon = true;
        }
    }
}

// What a view adds to the backdrop inside `clip`; the record of the paint
// is kept whole whatever the clip.
void SimplePanelPainter::paintParts(QPainter& p, const SimplePanelGeometry& g, const SimplePanelView& v,
                                    std::span<const QRect> clip, bool selected)
{
    const int s = g.scale();
    const SimpleStack& st = g.stack();
    const SimpleElementHeights& h = g.heights();
    const auto shows = [&](const QRect& r) { return meets(clip, r); };

    // Rows count from 0 and are shown from 1; -1 draws no number.
    if (v.row >= 0 && shows(g.numberRect())) {
        const bool alone = !g.shows(kSsvDeviceLabel | kSsvRowLabel);
        static constexpr int kAloneShift[] = {4, 3, 12};
        static constexpr int kShift[] = {-2, 3, -5};
        p.setFont(arial(st.numberFont, true));
        p.setPen(kText);
        p.drawText(g.numberRect().translated(0, alone ? kAloneShift[s] : kShift[s]), Qt::AlignCenter,
                   QString::number(v.row + 1));
    }
    // The rectangle and the cut text are set even outside the clip, because the tool tips and the
    // record need them after any paint.
    const auto drawLabel = [&](int y, CutLabel& cut, const QString& full, QRect& where) {
        where = g.labelRect(y);
        const QString& shown = cutLabel(cut, full, s);
        if (shows(where)) {
            p.setFont(arial(kLabelFont[s], false));
            p.setPen(kText);
            p.drawText(where, Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
        return shown;
    };
    if (v.hasDeviceLabel) {
        m_painted.deviceLabel = drawLabel(st.deviceLabel, m_deviceCut, v.deviceLabel, m_deviceLabelRect);
        // The tool tip gets the full text, while the panel may show it cut.
        m_deviceToolTip = v.deviceLabel;
    }
    if (v.hasRowLabel) {
        m_painted.rowLabel = drawLabel(st.rowLabel, m_rowCut, v.rowLabel, m_rowLabelRect);
        m_rowToolTip = v.rowToolTip;
    }
    // The boxes lit; unlit they are in the backdrop.
    const auto box = [&](int y, int height, const QString& text, const QColor& fill, const QColor& pen, int font) {
        const QRect r = g.boxRect(y, height);
        if (!shows(r))
            return;
        p.fillRect(r, fill);
        p.setFont(arial(font, true));
        p.setPen(pen);
        p.drawText(r, Qt::AlignCenter, text);
    };
    if (v.ql)
        box(st.ql, h.ql, QStringLiteral("QL"), kAlert, kText, kBoxFont[s]);

    if (v.graphPoints > 0) {
        m_painted.graphPoints = v.graphPoints;
        const QRect in = g.graphRect().adjusted(3, 3, -3, -3);
        if (shows(g.graphRect())) {
            QPolygon line;
            // Point 0 is the newest, at the right edge; at scale 2 point 3 is 48 pixels left of
            // it. The whole line is drawn each time and the clip trims it.
            for (int i = 0; i < v.graphPoints; ++i)
                line << QPoint(in.right() - i * kGraphStep[s], in.top() + std::max(0, v.graph[std::size_t(i)]));
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(kGraphLine, kGraphPen[s]));
            p.drawPolyline(line);
            // Switched off again so that the fills and text after it are drawn as they were
            // before.
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }

    if (g.shows(kSsvMeters) && shows(g.metersRect())) {
        for (int m = 0; m < 2; ++m) {
            // Only lit segments are filled; the dark ones come from the backdrop.
            for (int seg = 0; seg < std::min(v.lit[m], 8); ++seg)
                if (const QRect r = g.meterSegmentRect(m, seg); shows(r))
                    p.fillRect(r, kSegmentOn);
            if (const QRect letter = g.meterLetterRect(m); v.highlighted == m && shows(letter)) {
                // Wipes the backdrop's dim letter, which would otherwise show around the edges of
                // the bright one.
                p.fillRect(letter, kInactive);
                p.setFont(arial(g.letterFont(), false));
                p.setPen(kText);
                p.drawText(letter, Qt::AlignCenter, m == 0 ? QStringLiteral("a") : QStringLiteral("b"));
            }
        }
    }

    if (v.rf == 1)
        box(st.rf, h.rf, QStringLiteral("RF"), kAlert, kText, kBoxFont[s]);
    else if (v.rf == 2)
        box(st.rf, h.rf, QStringLiteral("RF"), kWarning, Qt::black, kBoxFont[s]);
    if (v.afPeak)
        box(st.afPeak, h.afPeak, QStringLiteral("AF/PEAK"), kAlert, kText, kAfPeakFont[s]);

    if (v.block)
        paintBlock(p, g, v, clip);

    if (g.shows(kSsvBattery)) {
        // Recorded even at -1, when no icon is drawn.
        m_painted.batteryImage = v.battery;
        if (v.battery >= 0 && shows(g.batteryRect())) {
            const QImage& icon = SimpleStatusImages::instance().battery(s == 2, v.battery, selected);
            if (!icon.isNull())
                p.drawImage(QPoint((g.width() - icon.width()) / 2, st.battery), icon);
        }
    }
}

bool SimplePanelPainter::toolTipAt(const SimplePanelGeometry& g, const QPoint& pos, QString& text, QRect& area) const
{
    // The rectangle stays from the last paint that had the label, so the display word must be
    // asked too. Before any such paint it is null and contains no point.
    if (g.shows(kSsvDeviceLabel) && m_deviceLabelRect.contains(pos)) {
        text = m_deviceToolTip;
        area = m_deviceLabelRect;
        return true;
    }
    if (g.shows(kSsvRowLabel) && m_rowLabelRect.contains(pos)) {
        text = m_rowToolTip;
        area = m_rowLabelRect;
        return true;
    }
    return false;
}

void SimplePanelPainter::forgetToolTips()
{
    // Only the texts go. The rectangles stay, so toolTipAt can still return true, with an empty
    // text.
    m_deviceToolTip.clear();
    m_rowToolTip.clear();
}
