/*
 * Draws one status row in layers: a ready-made ground picture, then the texts, then the live
 * columns, each limited to the region being painted. The live columns are split into groups that
 * are clipped and drawn on their own, and what was drawn is noted in a trace, m_paint, with the
 * one before it in m_previous. Painting also keeps the mute button in step with the row, and
 * remembers the tool tip rectangles and the shortened label for later calls.
 */
#include "status/StatusRowPainter.h"

#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "model/DeviceCodes.h"
#include "model/FirmwareGates.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusConversions.h"
#include "status/StatusImages.h"
#include "status/StatusMessages.h"
#include "status/StatusRowGround.h"
#include "status/StatusRowLayout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QVarLengthArray>

#include <algorithm>
#include <span>
#include <utility>

namespace {
const QColor kText(214, 214, 214);
const QColor kTrend(179, 179, 179);
const QColor kBlank(13, 13, 13);
// The alpha of 76 lets the ground show through the tint.
const QColor kMutingFill(255, 0, 73, 76);
constexpr int kLabelMaxWidth = 107;
constexpr int kChannelLabelMaxWidth = 150;
constexpr int kMaxBatteryBars = 8;
constexpr int kAfAreaWidth = 163;
constexpr int kAfAreaHeight = 18;

// Each font is built once, at its first use; any size but 9 gives the 8 point one.
const QFont& arial(int points)
{
    static const QFont nine = [] {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(9);
        return f;
    }();
    static const QFont eight = [] {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(8);
        return f;
    }();
    return points == 9 ? nine : eight;
}

// Cut from the end with "..." appended until the text fits.
QString shortened(const QString& text, const QFontMetrics& fm, int maxWidth)
{
    if (fm.horizontalAdvance(text) <= maxWidth)
        return text;
    QString cut = text;
    // Stops at an empty text as well, so a very narrow width yields just "...", even if that is
    // too wide.
    while (!cut.isEmpty() && fm.horizontalAdvance(cut + QStringLiteral("...")) > maxWidth)
        cut.chop(1);
    return cut + QStringLiteral("...");
}

// One line of text, vertically centred in the row; no layout pass.
void drawLine(QPainter& p, int x, const QString& text)
{
    const QFontMetrics& fm = p.fontMetrics();
    // drawText takes the baseline, hence the ascent added to the top of the centred line.
    p.drawText(QPoint(x, (CQKBForm::kHeight - fm.height()) / 2 + fm.ascent()), text);
}

void drawImage(QPainter& p, int x, int y, const QImage& image)
{
    if (!image.isNull())
        p.drawImage(x, y, image);
}

// Lit meter segments copied from the row's lit picture; nothing when none is lit.
void copyLit(QPainter& p, const QImage& lit, const QRect& rect)
{
    // Callers pass 5 * n - 1 as the width, so no segments give -1 and end here. The same rectangle
    // serves as source and target: the lit picture uses the row's own coordinates.
    if (rect.width() > 0)
        p.drawImage(rect.topLeft(), lit, rect);
}

// Meter segments: one call fills them all.
void fillRects(QPainter& p, const QVarLengthArray<QRect, 32>& rects, const QColor& colour)
{
    if (rects.isEmpty())
        return;
    // Without a pen the rectangles cover exactly their own size. The pen stays off afterwards, so
    // whatever draws text or lines next has to set one.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRects(rects.constData(), int(rects.size()));
    p.setBrush(Qt::NoBrush);
}

// The region's rectangles with the pieces of one column joined again: a
// region cuts a rectangle into a piece per band that other rectangles make
// (an RF meter's changed segments beside the AF meter's), and each piece
// would take a clip and a picture copy of its own.
QVarLengthArray<QRect, 16> columnsOf(const QRegion& region)
{
    QVarLengthArray<QRect, 16> columns;
    // A region lists its rectangles from top to bottom, so a column need only grow downwards:
    // pieces at y 0 to 4 and 5 to 11 with the same left and right become one from 0 to 11.
    for (const QRect& r : region) {
        auto below = std::find_if(columns.begin(), columns.end(), [&](const QRect& c) {
            return c.left() == r.left() && c.right() == r.right() && c.bottom() + 1 == r.top();
        });
        if (below != columns.end())
            below->setBottom(r.bottom());
        else
            columns.append(r);
    }
    return columns;
}

// A label outgrew the name column measured when its row was bound (the
// receiver renamed, or its name read since): the page measures again, and
// its content grows with the column.
void fitNameColumn(CQKBBaseForm& page)
{
    const int before = page.nameColumnWidth();
    page.ApplyDisplaySetting(page.displaySetting());
    const int after = page.nameColumnWidth();
    // Several paints may have queued this call; those that find the width already settled end here
    // without another redraw.
    if (after == before)
        return;
    // The content is wider only by what the column gained, and not at all while the column is
    // hidden.
    if (page.displaySetting() & kColChannelLabel)
        page.scroller().setContentWidth(page.scroller().contentWidth() + after - before);
    page.RedrawAllRows();
}
} // namespace

QString StatusRowPainter::toolTipAt(const QPoint& pos) const
{
    // The rectangles are those left by the last paint that set them. They are set for hidden
    // columns too, so the display bit has to be tested as well.
    const std::uint16_t word = m_row.displaySetting();
    if (!m_row.isBound())
        return {};
    if ((word & kColLabel) && m_labelTipRect.contains(pos))
        return m_row.label().text();
    if ((word & kColChannelLabel) && m_channelTipRect.contains(pos))
        return m_page.channelLabelText(m_row.binding().channelId());
    return {};
}

void StatusRowPainter::paint(QPainter& p, const QRegion& region)
{
    const std::uint16_t word = m_row.displaySetting();
    // The trace of the last paint moves to m_previous before a fresh one starts; the live parts
    // left out of this paint copy their values back from there.
    std::swap(m_previous, m_paint);
    m_paint = RowPaintTrace{};
    m_paint.painted = true;
    const bool selected = m_row.isBound() && m_row.binding().isSelected();
    const bool even = m_row.rowIndex() % 2 == 0;
    // The icon variant counts rows from one and the shade from zero: row index 0 takes
    // RowVariant::Odd together with RowShade::EvenIndex.
    const int variant = selected ? int(RowVariant::Selected) : even ? int(RowVariant::Odd) : int(RowVariant::Even);
    const RowShade shade = selected ? RowShade::Selected : even ? RowShade::EvenIndex : RowShade::OddIndex;

    const int nameWidth = m_page.nameColumnWidth();
    const int left = StatusRowLeft(word, nameWidth);
    const StatusRowLayout l = ComputeStatusRowLayout(word, left);
    // What no status changes comes from one picture; the rest is drawn on it.
    ChannelRecord* ch = m_row.isBound() ? m_row.binding().channel() : nullptr;
    // Stays null without a channel, so the tests of both below also cover an unbound row.
    ReceiverRecord* rx = ch ? m_row.binding().receiver() : nullptr;
    // Under a clip of one rectangle the raster engine copies a picture's
    // lines; under the paint's region of several (a status's parts) it
    // blends each pixel through the region's spans, many times slower.
    const QImage& ground =
        StatusRowGround::picture(word, nameWidth, shade, l, ch && rx ? GroundLayer::Bound : GroundLayer::Free);
    const QVarLengthArray<QRect, 16> columns = columnsOf(region);
    for (const QRect& r : columns) {
        p.setClipRect(r);
        p.drawImage(r.topLeft(), ground, r);
        // The picture ends at kWidth, and the rest of a wider row is filled in its background
        // colour. QRect::right() is inclusive: a right edge of kWidth + 9 fills 10 pixels.
        if (r.right() >= StatusRowGround::kWidth)
            p.fillRect(QRect(StatusRowGround::kWidth, 0, r.right() + 1 - StatusRowGround::kWidth, CQKBForm::kHeight),
                       StatusRowGround::background(shade));
    }
    // Most paints cover only the live columns: the texts outside are not laid out again.
    const bool textColumns = region.intersects(QRect(0, 0, l.rfIndicator, CQKBForm::kHeight));
    const bool labelColumn = region.intersects(QRect(l.separator, 0, l.muteButton - l.separator, CQKBForm::kHeight));
    // The texts are drawn under the paint's region as a clip of the row's
    // own: a page painting its rows leaves every clip to them.
    if (textColumns || labelColumn)
        p.setClipRegion(region);
    const int numberWidth = (word & kColRowNumber) ? kRowNumberWidth : 0;

    // A font or pen set costs more than most paints of the live columns draw: only for texts.
    if (textColumns) {
        // For the row number and the channel label; the later texts switch to 8 points.
        p.setFont(arial(9));
        p.setPen(Qt::white);
    }
    // pageRows[0] counts from zero and is shown from one; a negative value shows no number. This
    // needs the channel alone, not the receiver.
    if (ch && textColumns && (word & kColRowNumber) && ch->pageRows[0] >= 0)
        drawLine(p, 4, QString::asprintf("%2d", ch->pageRows[0] + 1));
    if (ch && rx) {
        m_channelTipRect = QRect(numberWidth ? 26 : 0, 0, nameWidth, CQKBForm::kHeight);
        if (textColumns && (word & kColChannelLabel)) {
            const QString text = m_page.channelLabelText(m_row.binding().channelId());
            // The text goes through the same rule as the column itself: 60 pixels need 73, more
            // than a column of 50. The rule stops at 150, so an overlong name does not ask for a
            // new measurement at every paint. The timer puts the work off until this paint is
            // over, since it changes the layout in use here, and drops it if the page is destroyed
            // first.
            if (NameColumnWidth(p.fontMetrics().horizontalAdvance(text)) > nameWidth)
                QTimer::singleShot(0, &m_page, [page = &m_page] { fitNameColumn(*page); });
            m_shownChannelText = shortened(text, p.fontMetrics(), kChannelLabelMaxWidth);
            drawLine(p, numberWidth ? 26 : 4, m_shownChannelText);
        }
    }
    // A row lacking either record is done: it keeps the Free ground, and its trace says no more
    // than that it was painted.
    if (!ch || !rx)
        return;

    const bool live = m_row.binding().showsLive(*rx);
    m_paint.live = live;

    const bool relabelled = m_row.label().revision() != m_shownLabelRevision;
    // A new label needs the 8 point font even when no text column is painted, because it is
    // measured with the painter's font just below.
    if (textColumns || labelColumn || relabelled) {
        p.setFont(arial(8));
        p.setPen(kText);
    }
    if (textColumns && (word & kColGpCh))
        drawLine(p, l.gpCh, m_row.GetGpChText());
    if (textColumns && (word & kColFrequency))
        drawLine(p, l.frequency, m_row.GetFrequencyText());
    // Shortening measures the text again and again, so the result is kept until the label's
    // revision moves.
    if (relabelled) {
        m_shownLabelRevision = m_row.label().revision();
        m_shownLabel = shortened(m_row.label().text(), p.fontMetrics(), kLabelMaxWidth);
    }
    m_labelTipRect = QRect(l.label, 0, std::max(0, l.afBars - l.label), CQKBForm::kHeight);
    if (word & kColLabel) {
        // The transmitter's own name gives way to "SLEEP" in the off phase of the page's blink.
        const bool sleeping = m_row.label().nameFlag() && !m_page.blinkPhase1000();
        static const QString sleep = QStringLiteral("SLEEP");
        const QString& shown = sleeping ? sleep : m_shownLabel;
        if (labelColumn)
            drawLine(p, l.label, shown);
        // Noted even when the label column lies outside the region, unlike the live parts.
        m_paint.labelX = l.label;
        m_paint.shownLabel = shown;
    }

    // Has to be set before the live columns are painted, as the meters copy their lit segments
    // from it.
    m_lit = &StatusRowGround::picture(word, nameWidth, shade, l, GroundLayer::Lit);
    paintLiveColumns(p, l, *rx, *ch, live, variant, region, columns);
    m_row.repaints().painted(*rx, *ch);
}

// The live columns in the parts a status changes alone (see StatusRowRepaint):
// a part outside the paint's region is neither drawn nor traced again, so
// its trace stays that of the picture on screen.
void StatusRowPainter::paintLiveColumns(QPainter& p, const StatusRowLayout& l, ReceiverRecord& rx, ChannelRecord& ch,
                                        bool live, int variant, const QRegion& region,
                                        std::span<const QRect> columns)
{
    const std::uint16_t word = m_row.displaySetting();
    const StatusRowMeters& meters = m_row.meters();
    // Each part is drawn under a clip of the region's share of its columns:
    // nearly always one rectangle, as the ground.
    const auto inRegion = [&](int from, int to) {
        // A group whose columns are all hidden has no width, since its start and the next group's
        // start fall together.
        if (to <= from)
            return false;
        const QRect span(from, 0, to - from, CQKBForm::kHeight);
        QRect only;
        int count = 0;
        for (const QRect& r : columns)
            if (const QRect cut = r & span; !cut.isEmpty()) {
                // Holds the last piece found, and is used only if it was the only one.
                only = cut;
                ++count;
            }
        if (count == 1)
            p.setClipRect(only);
        else if (count > 1)
            p.setClipRegion(region & span);
        return count > 0;
    };
    const StatusImages& images = StatusImages::instance();
    const std::uint8_t status0 = ch.channelStatus.status0;
    // The RF group: indicator, letter and both meters.
    if (inRegion(l.rfIndicator, l.ql)) {
        // Bit 0x04 wins when both bits are set.
        if ((word & kColRfIndicator) && live && (status0 & 0x04))
            drawImage(p, l.rfIndicator, 4, images.get(StatusImage::RfOn));
        else if ((word & kColRfIndicator) && live && (status0 & 0x20))
            drawImage(p, l.rfIndicator, 4, images.get(StatusImage::RfAlertPeak));
        if ((word & kColRfMeter) && live) {
            // The letter stands at the height of the meter it names: A at y 5, B at y 13.
            if (meters.indicator() == 1)
                drawImage(p, l.rfLetter, 5, images.get(StatusImage::RfLevelA));
            else
                drawImage(p, l.rfLetter, 13, images.get(StatusImage::RfLevelB));
            // Each segment takes 5 pixels including its gap, and the last gap is left off: 4
            // segments copy 19 pixels. Levels above kRfSegments are cut to it.
            copyLit(p, *m_lit, QRect(l.rfBars, 5, 5 * std::min(meters.rfA(), StatusRowGround::kRfSegments) - 1, 7));
            copyLit(p, *m_lit, QRect(l.rfBars, 13, 5 * std::min(meters.rfB(), StatusRowGround::kRfSegments) - 1, 7));
        }
    }
    const RowPaintTrace& before = m_previous;
    const bool afColumn = inRegion(l.afColumn, l.battery);
    // Called even outside the region, because the mute button is a widget that must be made, moved
    // or removed whatever is painted; the last argument holds back the drawing alone.
    paintAfColumn(p, l, &rx, &ch, live, afColumn);
    if (!afColumn) {
        m_paint.afAction = before.afAction;
        m_paint.muting = before.muting;
        m_paint.afBars = before.afBars;
        m_paint.peakX = before.peakX;
        m_paint.peakRed = before.peakRed;
    }
    if (inRegion(l.ql, l.separator)) {
        // This lamp has a picture for both states, so a row that is not live shows it off instead
        // of leaving it out.
        if (word & kColQl)
            drawImage(p, l.ql, 4, images.get(live && (status0 & 0x08) ? StatusImage::QlOn : StatusImage::QlOff));
        if ((word & kColTrend) && live && meters.meterHistory().size() > 0) {
            QPolygon line;
            const MeterHistory& history = meters.meterHistory();
            // Runs from the newest value at the right to older ones, 3 pixels apart: the eleventh
            // point lies 30 pixels back, at l.trend.
            for (int i = 0; i < history.size(); ++i)
                line << QPoint(l.trendNewest - 3 * i, 5 + history.at(history.size() - 1 - i));
            p.setPen(QPen(kTrend, 1));
            p.drawPolyline(line);
        }
    }
    if (inRegion(l.battery, StatusRowGround::kWidth)) {
        paintIcons(p, l, rx, ch, live, variant);
        return;
    }
    m_paint.battery = before.battery;
    m_paint.batteryBars = before.batteryBars;
    m_paint.syncIcon = before.syncIcon;
    m_paint.linkIcon = before.linkIcon;
    m_paint.rfPowerIcon = before.rfPowerIcon;
}

void StatusRowPainter::paintAfColumn(QPainter& p, const StatusRowLayout& l, ReceiverRecord* rx, ChannelRecord* ch,
                                     bool live, bool draw)
{
    const std::uint16_t word = m_row.displaySetting();
    const StatusImages& images = StatusImages::instance();
    StatusRowMuteButton& mute = m_row.mute();

    if (word & kColMuteButton) {
        // This call makes the button; the branches below decide when an existing one takes the
        // channel's state again.
        if (!mute.button())
            mute.update(*rx, *ch);
        mute.moveTo(QPoint(l.muteButton, 2));
    } else if (mute.button()) {
        mute.remove();
    }
    // Read before the record may be rewritten further down, and used just by the two early
    // branches.
    const std::uint8_t output = ch->channelStatus.afOutput;
    const QRect area(l.afColumn, 4, kAfAreaWidth, kAfAreaHeight);
    const auto drawMuting = [&] {
        p.fillRect(area, kMutingFill);
        p.setFont(arial(8));
        p.setPen(kText);
        drawLine(p, area.x() + 60, QStringLiteral("Muting"));
        m_paint.muting = true;
    };
    const bool locked = g_settingLockOn == 1;
    // An offline channel shows no bars or alerts, at most the muting tint. The setEnabled after
    // update has the last word, and here it does not ask whether the receiver supports switching.
    if (!m_row.binding().online()) {
        if (mute.button()) {
            mute.update(*rx, *ch);
            mute.setEnabled((g_otherDisplaySetting & 1) && !locked);
            if (output == kAfMuted && draw)
                drawMuting();
        }
        return;
    }
    // Leaves the column undrawn and the button in the state it had.
    if (g_devicesConnected)
        return;
    // Online but not live: the button still follows the channel's state, but cannot be pressed.
    if (!live) {
        if (mute.button()) {
            mute.update(*rx, *ch);
            mute.setEnabled(false);
            if (output == kAfMuted && draw)
                drawMuting();
        }
        return;
    }
    if (mute.button()) {
        const bool supported = IsAfOutputSupported(rx);
        // A receiver that cannot switch its output is put down as unmuted, and the property list
        // is told. The update below then clears showsMute, so an output that stays unmuted is not
        // announced again at the next paint.
        if (!supported && (output == kAfMuted || (output == kAfUnmuted && mute.showsMute()))) {
            ch->channelStatus.afOutput = kAfUnmuted;
            mute.sendToPropertyList(QStringLiteral("UNMUTING"));
        }
        mute.update(*rx, *ch);
        mute.setEnabled(supported && (g_otherDisplaySetting & 1) && !locked);
    }
    // The button is settled by now; what follows only draws.
    if (!draw)
        return;

    // Read from the record again, as the branch above may have changed it.
    const bool muted = ch->channelStatus.afOutput == kAfMuted;
    const std::uint8_t status0 = ch->channelStatus.status0;
    const bool encryption = (status0 & 0x10) != 0;
    // The codec bit counts for these two models alone.
    const bool codec = (status0 & 0x40) != 0 && (rx->modelCode == kModelDezM08CK || rx->modelCode == kModelDezH07CK);
    // Muted with an encryption alert gives 1 + 4 = 5, two conditions and so a cycle of three
    // phases.
    const int state = (muted ? 1 : 0) + (codec ? 2 : 0) + (encryption ? 4 : 0);
    if (state != 0 && (word & kColAfMeter)) {
        const int m = AfConditionCount(state);
        // Without a shell the phase stays at 0, the first action of the state.
        const int action = AfIndicationActionOf(state, m_context.shell ? m_context.shell->BlinkPhase(m) : 0);
        m_paint.afAction = action;
        switch (action) {
        case kAfActionBlank:
            p.fillRect(area, kBlank);
            break;
        case kAfActionEncryption:
            drawImage(p, l.afColumn, 4, images.get(StatusImage::EncryptionAlert));
            break;
        case kAfActionCodec:
            drawImage(p, l.afColumn, 4, images.get(StatusImage::CodecAlert));
            break;
        default:
            break;
        }
        // An alert on an unmuted channel takes the place of the bars and skips the peak lamp as
        // well.
        if (!muted)
            return;
        if (action == kAfActionMuting)
            drawMuting();
        // While muted the bars show in the phases of these two actions; null asks for filled
        // segments, which suit the tint.
        if (action == kAfActionMuting || action == kAfActionNone)
            paintAfBars(p, l, nullptr);
    } else {
        paintAfBars(p, l, m_lit);
    }
    if ((word & kColAfPeakLamp) && (status0 & 0x01))
        drawImage(p, l.peakLamp, 4, images.get(StatusImage::AfPeakOn));
}

void StatusRowPainter::paintAfBars(QPainter& p, const StatusRowLayout& l, const QImage* lit)
{
    const std::uint16_t word = m_row.displaySetting();
    const StatusRowMeters& meters = m_row.meters();
    if (!(word & kColAfMeter))
        return;
    // Stays false in the trace while the meter is hidden.
    m_paint.afBars = true;
    // Over the ground the lit segments are copied from the lit picture;
    // over a muting tint they are filled, so that the gaps keep the tint.
    if (lit) {
        copyLit(p, *lit, QRect(l.afBars, 5, 5 * std::min(meters.af(), StatusRowGround::kAfSegments) - 1, 7));
    } else {
        QVarLengthArray<QRect, 32> green, red;
        // Segments count from 1 and are 4 pixels wide in steps of 5; those past kAfGreenSegments
        // are red.
        for (int s = 1; s <= meters.af(); ++s)
            (s <= StatusRowGround::kAfGreenSegments ? green : red).append(QRect(l.afBars + 5 * (s - 1), 5, 4, 7));
        fillRects(p, green, StatusRowGround::afSegmentColour(1));
        fillRects(p, red, StatusRowGround::afSegmentColour(StatusRowGround::kAfSegments));
    }
    // With peak hold the running peak is shown directly; otherwise it is the one holdPeak keeps.
    // Segment 3 is drawn 10 pixels right of the bars' start.
    const int peak = g_afPeakHold == 1 ? meters.afPeak() : meters.heldPeak();
    if (peak >= 1) {
        const int x = l.afBars + 5 * (peak - 1);
        p.fillRect(QRect(x, 5, 4, 7), StatusRowGround::afSegmentColour(peak));
        m_paint.peakX = x;
        m_paint.peakRed = peak > StatusRowGround::kAfGreenSegments;
    }
}

void StatusRowPainter::paintIcons(QPainter& p, const StatusRowLayout& l, const ReceiverRecord& rx,
                                  const ChannelRecord& ch, bool live, int variant)
{
    const std::uint16_t word = m_row.displaySetting();
    const StatusRowMeters& meters = m_row.meters();
    const StatusImages& images = StatusImages::instance();
    const RowVariant v = RowVariant(variant);
    const auto icon = [&](int x, StatusIcon which) { drawImage(p, x, 5, images.get(which, v)); };

    const std::uint8_t battery = ch.transmitterSettings.battery;
    // A value whose low five bits are 20 shows no battery at all, and neither does one not marked
    // valid.
    if ((word & kColBattery) && live && ch.transmitterSettings.batteryValid == 1 && (battery & 31) != 20) {
        // With both top bits set the icon blinks; in the off phase nothing is drawn and the trace
        // says so.
        if ((battery & 0xC0) == 0xC0) {
            if (m_page.blinkPhase500()) {
                icon(l.battery, StatusIcon::Battery1);
                m_paint.battery = true;
            }
        } else if (meters.battery() >= 0) {
            icon(l.battery, StatusIcon::BatteryWhite);
            m_paint.battery = true;
            // Levels 0 and 1 leave the outline empty. Bars are added from the right: 3 of them
            // start 2, 5 and 8 pixels left of batteryBarsRight, and the cap of 8 ends 3 pixels
            // inside the icon.
            if (meters.battery() >= 2) {
                const int bars = std::min(meters.battery(), kMaxBatteryBars);
                QVarLengthArray<QRect, 32> rects;
                for (int i = 0; i < bars; ++i)
                    rects.append(QRect(l.batteryBarsRight - 3 * i - 2, 9, 2, 9));
                fillRects(p, rects, kText);
                m_paint.batteryBars = bars;
            }
        }
    }
    if (word & kColRfPower) {
        // kCount stands for no icon, here and in the two blocks below.
        StatusIcon level = StatusIcon::kCount;
        // The top four bits choose the level; values other than 1, 2 and 4 show nothing. Unlike
        // the battery, this does not depend on the channel being live.
        switch (ch.transmitterSettings.rfPower >> 12) {
        case 1: level = StatusIcon::RfPowerL; break;
        case 2: level = StatusIcon::RfPowerM; break;
        case 4: level = StatusIcon::RfPowerH; break;
        default: break;
        }
        if (level != StatusIcon::kCount) {
            icon(l.rfPower, level);
            m_paint.rfPowerIcon = int(level);
        }
    }
    const std::uint8_t pairing = ch.transmitterStatus.rfRemoteState;
    if ((word & kColLink) && pairing != 0 && pairing != 2 && !g_devicesConnected) {
        StatusIcon link = StatusIcon::kCount;
        // A row that is not live shows the link as lost for any state let through above. A live
        // one needs state 1, and then shows its quality: the sum relies on four icons in a row
        // from Lqi0, hence the clamp to 0 to 3.
        if ((pairing == 1 && (ch.transmitterStatus.status0 & 0x0F) == 1) || !live)
            link = StatusIcon::LqiLinkLost;
        else if (pairing == 1)
            link = StatusIcon(int(StatusIcon::Lqi0) + std::clamp(meters.linkQuality(), 0, 3));
        if (link != StatusIcon::kCount) {
            icon(l.link, link);
            m_paint.linkIcon = int(link);
        }
    }
    if ((word & kColSync) && m_row.binding().online() && !g_devicesConnected && m_row.binding().isActive()) {
        // The low half chooses the rule and the high half refines it: 0x00 gives Int, 0x10 Ext and
        // 0x01 Int. 0x12 is a steady Ext, while 0x02 blinks with the page unless the channel is
        // disconnected. A low half above 2 shows nothing.
        const int low = rx.receiverBlock.syncSource & 0x0F;
        const int high = rx.receiverBlock.syncSource >> 4;
        StatusIcon sync = StatusIcon::kCount;
        if (low == 0)
            sync = high != 0 ? StatusIcon::Ext : StatusIcon::Int;
        else if (low == 1)
            sync = StatusIcon::Int;
        else if (low == 2 && (high != 0 || m_row.binding().isDisconnected() || m_page.blinkPhase500()))
            sync = StatusIcon::Ext;
        if (sync != StatusIcon::kCount) {
            icon(l.sync, sync);
            m_paint.syncIcon = int(sync);
        }
    }
}
