// How a status row looks: its columns by the display word, the skin images
// by state, the blinking indications and the meters.
#include "status/QKBForm.h"

#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/FirmwareGates.h"
#include "platform/AnsiText.h"
#include "status/QKBBaseForm.h"
#include "status/StatusConversions.h"
#include "status/StatusImages.h"
#include "status/StatusMessages.h"
#include "status/StatusRowLayout.h"

#include <QHelpEvent>
#include <QHostAddress>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QtEndian>

#include <algorithm>

namespace {
const QColor kSelectedBackground(38, 87, 128);
const QColor kEvenIndexBackground(59, 59, 59);
const QColor kOddIndexBackground(48, 48, 48);
const QColor kNumberBackground(91, 91, 91);
const QColor kChannelLabelEven(75, 75, 75);
const QColor kChannelLabelOdd(70, 70, 70);
const QColor kSeparator(91, 91, 91);
const QColor kText(214, 214, 214);
const QColor kRfBars(220, 220, 220);
const QColor kTrend(179, 179, 179);
const QColor kAfGreen(8, 238, 8);
const QColor kAfRed(255, 0, 0);
const QColor kBlank(13, 13, 13);
// The alpha of 76 out of 255 makes this a tint: the meter background drawn before it still shows
// through.
const QColor kMutingFill(255, 0, 73, 76);
// Segments 1 to 28 are green and those from 29 on are red, for the bars and for the peak mark
// alike.
constexpr int kAfGreenSegments = 28;
constexpr int kLabelMaxWidth = 107;
constexpr int kChannelLabelMaxWidth = 150;
constexpr int kMaxBatteryBars = 8;
constexpr int kAfAreaWidth = 163;
constexpr int kAfAreaHeight = 18;

// Each font is built once and then shared by all rows. Any size other than 9 gives the 8-point
// font.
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
    // The dots are measured together with the text: if they take 12 pixels of a 107-pixel limit,
    // about 95 remain for the text. When not even one character fits, the result is the dots
    // alone.
    QString cut = text;
    while (!cut.isEmpty() && fm.horizontalAdvance(cut + QStringLiteral("...")) > maxWidth)
        cut.chop(1);
    return cut + QStringLiteral("...");
}

// One line of text, vertically centred in the row; no layout pass.
void drawLine(QPainter& p, int x, const QString& text)
{
    const QFontMetrics& fm = p.fontMetrics();
    // drawText takes the baseline, not the top. With a font height of 15 and an ascent of 12 the
    // baseline is (25 - 15) / 2 + 12 = 17.
    p.drawText(QPoint(x, (CQKBForm::kHeight - fm.height()) / 2 + fm.ascent()), text);
}

void drawImage(QPainter& p, int x, int y, const QImage& image)
{
    // A null image draws nothing and leaves the row's background visible.
    if (!image.isNull())
        p.drawImage(x, y, image);
}

// A label outgrew the name column measured when its row was bound (the
// receiver renamed, or its name read since): the page measures again, and
// its content grows with the column.
void fitNameColumn(CQKBBaseForm& page)
{
    const int before = page.nameColumnWidth();
    // Applying the unchanged word makes the page measure its labels again. If the width stays the
    // same the function returns without a redraw, so a paint that scheduled it doesn't set off
    // another one.
    page.ApplyDisplaySetting(page.displaySetting());
    const int after = page.nameColumnWidth();
    if (after == before)
        return;
    // The content width takes the difference only while the column is shown: a column going from
    // 120 to 150 pixels adds 30.
    if (page.displaySetting() & kColChannelLabel)
        page.setContentWidth(page.contentWidth() + after - before);
    page.RedrawAllRows();
}

QString deviceLabel(const ReceiverRecord& rx, std::uint32_t address)
{
    // The name is trimmed before the test, so one made only of spaces also falls back to the
    // address in angle brackets. The address is held in network byte order and QHostAddress
    // expects the host's, hence the conversion.
    const QString name = platform::ansiFieldToString(rx.receiverBlock.name).trimmed();
    if (!name.isEmpty())
        return name;
    return QStringLiteral("<") + QHostAddress(qFromBigEndian(address)).toString() + QStringLiteral(">");
}
} // namespace

QString CQKBBaseForm::channelLabelText(std::int32_t channelId) const
{
    const CDataManager* data = m_context.frame->GetDataManager();
    // Address 0 stands for no receiver. It also covers a missing data manager, so the next line
    // never dereferences a null one.
    const std::uint32_t address = data ? data->FindReceiverIpByChannel(channelId) : 0;
    const ReceiverRecord* rx = address ? data->FindReceiver(address) : nullptr;
    return rx ? QStringLiteral("  ") + deviceLabel(*rx, address) : QString();
}

// Takes a snapshot of values the paint depends on, from the row, its two records, the page and the
// shell. ChangedRowParts compares two such snapshots to find the parts to paint again.
RowLook CQKBForm::currentLook(const ReceiverRecord& rx, const ChannelRecord& ch) const
{
    RowLook look;
    look.rfA = m_rfA;
    look.rfB = m_rfB;
    look.af = m_af;
    look.battery = m_battery;
    look.linkQuality = m_linkQuality;
    look.meterBars = m_meterBars;
    look.historySize = m_history.size();
    look.afPeak = m_afPeak;
    look.heldPeak = m_heldPeak;
    look.indicator = m_indicator;
    look.status0 = ch.channelStatus.status0;
    look.afOutput = ch.channelStatus.afOutput;
    look.pairing = ch.transmitterStatus.rfRemoteState;
    look.transmitter0 = ch.transmitterStatus.status0;
    look.batteryByte = ch.transmitterSettings.battery;
    look.batteryValid = ch.transmitterSettings.batteryValid;
    look.rfPower = ch.transmitterSettings.rfPower;
    look.syncSource = rx.receiverBlock.syncSource;
    look.disconnected = m_disconnected;
    look.nameFlag = m_nameFlag;
    look.blink500 = m_page.blinkPhase500();
    look.blink1000 = m_page.blinkPhase1000();
    // Indexes 1 to 3 match the condition count with which paintAfColumn asks the shell for a
    // phase. Index 0 isn't set here, and without a shell none of them is.
    for (int m = 1; m < 4 && m_context.shell; ++m)
        look.frameBlink[m] = m_context.shell->BlinkPhase(m);
    look.label = m_label;
    return look;
}

bool CQKBForm::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

// The rectangles are the ones stored by the last paint that had both records, so a row not yet
// painted while bound has no tip. The tip gives the whole text, which the column may show
// shortened.
QString CQKBForm::toolTipAt(const QPoint& pos) const
{
    if (!m_bound)
        return {};
    if ((m_displayWord & kColLabel) && m_labelTipRect.contains(pos))
        return m_label;
    if ((m_displayWord & kColChannelLabel) && m_channelTipRect.contains(pos))
        return m_page.channelLabelText(m_channelId);
    return {};
}

void CQKBForm::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The trace is started afresh, so it describes this paint alone and keeps nothing from an
    // earlier one.
    m_paint = RowPaintTrace{};
    m_paint.painted = true;
    const QRect area = event->rect();
    const bool selected = m_bound && m_selected;
    // The image variants count rows from 1 and the background colours from 0. Row index 0
    // therefore takes the Odd images on kEvenIndexBackground.
    const int variant = selected ? int(RowVariant::Selected)
                        : (m_rowIndex % 2 == 0) ? int(RowVariant::Odd)
                                                : int(RowVariant::Even);
    p.fillRect(area, selected                ? kSelectedBackground
                     : (m_rowIndex % 2 == 0) ? kEvenIndexBackground
                                             : kOddIndexBackground);

    const int nameWidth = m_page.nameColumnWidth();
    const int left = StatusRowLeft(m_displayWord, nameWidth);
    // takeLiveRegion computes its spans from the same word and name width. The two must stay
    // alike, or a repaint would cover other columns than those that changed.
    const StatusRowLayout l = ComputeStatusRowLayout(m_displayWord, left);
    // Most paints cover only the live columns: the texts outside are not laid out again.
    const bool textColumns = event->region().intersects(QRect(0, 0, l.rfIndicator, kHeight));
    const bool labelColumn = event->region().intersects(QRect(l.separator, 0, l.muteButton - l.separator, kHeight));
    const int numberWidth = (m_displayWord & kColRowNumber) ? kRowNumberWidth : 0;
    // A selected row keeps one colour over its whole width, so the number and name columns get no
    // background of their own.
    if (!selected) {
        if (m_displayWord & kColRowNumber)
            p.fillRect(QRect(0, 0, kRowNumberWidth, kHeight), kNumberBackground);
        if (m_displayWord & kColChannelLabel)
            p.fillRect(QRect(numberWidth, 0, nameWidth, kHeight),
                       m_rowIndex % 2 == 0 ? kChannelLabelEven : kChannelLabelOdd);
    }
    p.setPen(kSeparator);
    p.drawLine(l.separator, 0, l.separator, kHeight);

    ChannelRecord* ch = m_bound ? channel() : nullptr;
    ReceiverRecord* rx = ch ? receiver() : nullptr;
    p.setFont(arial(9));
    p.setPen(Qt::white);
    // The number is the channel's place on the all-tuners page, whichever page this row is on:
    // index 4 there shows as 5. An index of -1 shows no number.
    if (ch && textColumns && (m_displayWord & kColRowNumber) && ch->pageRows[0] >= 0)
        drawLine(p, 4, QString::asprintf("%2d", ch->pageRows[0] + 1));
    if (ch && rx) {
        m_channelTipRect = QRect(numberWidth ? 26 : 0, 0, nameWidth, kHeight);
        if (textColumns && (m_displayWord & kColChannelLabel)) {
            const QString text = m_page.channelLabelText(m_channelId);
            // Measuring again changes the page's width and repaints its rows, so it waits until
            // this paint is over. The page is the timer's context object, which drops the call if
            // the page is destroyed first.
            if (NameColumnWidth(p.fontMetrics().horizontalAdvance(text)) > nameWidth)
                QTimer::singleShot(0, &m_page, [page = &m_page] { fitNameColumn(*page); });
            drawLine(p, numberWidth ? 26 : 4, shortened(text, p.fontMetrics(), kChannelLabelMaxWidth));
        }
    }
    // A free row, or one whose channel or receiver record is gone, ends here with only its
    // backgrounds, the separator and perhaps its number.
    if (!ch || !rx)
        return;

    const bool absent = IsChannelAbsent(*rx, m_channelId);
    // Meters, lamps and battery are shown only for a live row. One failed condition is enough to
    // leave the RF, quality and trend columns at their resting images.
    const bool live = online() && !g_devicesConnected && !m_disconnected && !absent;
    m_paint.live = live;

    p.setFont(arial(8));
    p.setPen(kText);
    if (textColumns && (m_displayWord & kColGpCh))
        drawLine(p, l.gpCh, m_gpChText);
    if (textColumns && (m_displayWord & kColFrequency))
        drawLine(p, l.frequency, m_frequencyText);
    // The label is measured and cut again only when its text differs from the last one, because
    // this runs with each paint.
    if (m_label != m_shownLabelSource) {
        m_shownLabelSource = m_label;
        m_shownLabel = shortened(m_label, p.fontMetrics(), kLabelMaxWidth);
    }
    m_labelTipRect = QRect(l.label, 0, std::max(0, l.afBars - l.label), kHeight);
    if (m_displayWord & kColLabel) {
        // With the name flag set, SLEEP and the label take turns with the page's 1000 phase. The
        // tool tip keeps giving the label.
        const QString shown = (m_nameFlag && !m_page.blinkPhase1000()) ? QStringLiteral("SLEEP") : m_shownLabel;
        if (labelColumn)
            drawLine(p, l.label, shown);
        m_paint.labelX = l.label;
        m_paint.shownLabel = shown;
    }

    const StatusImages& images = StatusImages::instance();
    const std::uint8_t status0 = ch->channelStatus.status0;
    if (m_displayWord & kColRfIndicator) {
        // The off image is always laid down first and a lit one goes over it. Bit 0x04 wins over
        // 0x20, so a status of 0x24 shows RfOn.
        drawImage(p, l.rfIndicator, 4, images.get(StatusImage::RfOff));
        if (live && (status0 & 0x04))
            drawImage(p, l.rfIndicator, 4, images.get(StatusImage::RfOn));
        else if (live && (status0 & 0x20))
            drawImage(p, l.rfIndicator, 4, images.get(StatusImage::RfAlertPeak));
    }
    if (m_displayWord & kColRfMeter) {
        drawImage(p, l.rfMeter, 4, images.get(StatusImage::RfLevelBkg));
        if (live) {
            if (m_indicator == 1)
                drawImage(p, l.rfLetter, 5, images.get(StatusImage::RfLevelA));
            else
                drawImage(p, l.rfLetter, 13, images.get(StatusImage::RfLevelB));
            // Bars are 4 pixels wide with a gap of 1, so three of them start at offsets 0, 5 and
            // 10. The A bars fill the upper line and the B bars the lower.
            for (int i = 0; i < m_rfA; ++i)
                p.fillRect(QRect(l.rfBars + 5 * i, 5, 4, 7), kRfBars);
            for (int i = 0; i < m_rfB; ++i)
                p.fillRect(QRect(l.rfBars + 5 * i, 13, 4, 7), kRfBars);
        }
    }
    paintAfColumn(p, l, rx, ch, live);
    if (m_displayWord & kColQl)
        drawImage(p, l.ql, 4, images.get(live && (status0 & 0x08) ? StatusImage::QlOn : StatusImage::QlOff));
    if (m_displayWord & kColTrend) {
        drawImage(p, l.trend, 4, images.get(StatusImage::QlBkg));
        if (live && m_history.size() > 0) {
            QPolygon line;
            // The newest sample stands at the right and each older one 3 pixels further left.
            // Samples 2, 0, 6, oldest first, give heights 11, 5 and 7 from right to left; a larger
            // sample lies lower in the row.
            for (int i = 0; i < m_history.size(); ++i)
                line << QPoint(l.trendNewest - 3 * i, 5 + m_history.at(m_history.size() - 1 - i));
            p.setPen(QPen(kTrend, 1));
            p.drawPolyline(line);
        }
    }
    paintIcons(p, l, *rx, *ch, live, variant);
}

unsigned ChangedRowParts(const RowLook& a, const RowLook& b)
{
    if (a.disconnected != b.disconnected)
        return kAllRowParts; // live or not: every part
    unsigned parts = 0;
    // The exclusive-or leaves just the bits that differ, so a flag that stays set asks for no
    // repaint.
    const unsigned status0 = unsigned(a.status0 ^ b.status0);
    // 0x24 joins the two bits that light the RF lamp, 0x04 and 0x20.
    if (a.rfA != b.rfA || a.rfB != b.rfB || a.indicator != b.indicator || (status0 & 0x24))
        parts |= kRowPartRf;
    if ((status0 & 0x08) || a.meterBars != b.meterBars || a.historySize != b.historySize)
        parts |= kRowPartQl;
    // 0x51 joins the peak lamp (0x01), encryption (0x10) and codec (0x40) bits. The shell's phases
    // count here because they choose which AF indication is shown.
    if (a.af != b.af || a.afPeak != b.afPeak || a.heldPeak != b.heldPeak || (status0 & 0x51) || a.afOutput != b.afOutput
        || a.frameBlink[1] != b.frameBlink[1] || a.frameBlink[2] != b.frameBlink[2]
        || a.frameBlink[3] != b.frameBlink[3])
        parts |= kRowPartAf;
    // The 500 phase belongs to this part since the low battery icon and one of the sync states
    // blink with it.
    if (a.battery != b.battery || a.batteryByte != b.batteryByte || a.batteryValid != b.batteryValid
        || a.linkQuality != b.linkQuality || a.pairing != b.pairing || a.transmitter0 != b.transmitter0
        || a.rfPower != b.rfPower || a.syncSource != b.syncSource || a.blink500 != b.blink500)
        parts |= kRowPartIcons;
    // Status bits 0x02 and 0x80 belong to no part above. When one of them, or phase 0, is all that
    // changed, the whole row is painted.
    if (parts == 0 && (status0 || a.frameBlink[0] != b.frameBlink[0]))
        return kAllRowParts;
    return parts;
}

QRegion CQKBForm::takeLiveRegion()
{
    // Taking the parts also clears them, so a second call without new changes returns an empty
    // region.
    const unsigned parts = m_pendingParts;
    m_pendingParts = 0;
    const StatusRowLayout l = ComputeStatusRowLayout(m_displayWord, StatusRowLeft(m_displayWord, m_page.nameColumnWidth()));
    // The span covers from up to but not including to. A span whose end lies before its start
    // becomes empty instead of getting a negative width.
    const auto span = [](int from, int to) { return QRect(from, 0, std::max(0, to - from), kHeight); };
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

void CQKBForm::paintAfColumn(QPainter& p, const StatusRowLayout& l, ReceiverRecord* rx, ChannelRecord* ch, bool live)
{
    const StatusImages& images = StatusImages::instance();
    if (m_displayWord & kColAfMeter)
        drawImage(p, l.afColumn, 4, images.get(StatusImage::AfPeakBkg));
    if (m_displayWord & kColAfPeakLamp)
        drawImage(p, l.peakLamp, 4, images.get(StatusImage::AfPeakOff));

    if (m_displayWord & kColMuteButton) {
        // The button is made on the first paint that needs it, and updateMuteButton must leave it
        // set because the next line moves it. The records are not null here: paintEvent returns
        // earlier without them.
        if (!m_muteButton)
            updateMuteButton(*rx, *ch);
        m_muteButton->move(l.muteButton, 2);
    } else if (m_muteButton) {
        // With the column switched off the button goes too, and its image number returns to -1
        // along with the pointer.
        delete m_muteButton;
        m_muteButton = nullptr;
        m_muteImage = -1;
    }
    // This is the state as the paint began. The record may be changed further down, so the muted
    // test there reads it again.
    const std::uint8_t mute = ch->channelStatus.afOutput;
    const QRect area(l.afColumn, 4, kAfAreaWidth, kAfAreaHeight);
    const auto drawMuting = [&] {
        p.fillRect(area, kMutingFill);
        p.setFont(arial(8));
        p.setPen(kText);
        drawLine(p, area.x() + 60, QStringLiteral("Muting"));
        m_paint.muting = true;
    };
    const bool locked = g_settingLockOn == 1;
    // Offline, the button can still be used if bit 0 of g_otherDisplaySetting is set and the
    // settings aren't locked. No bars are drawn, and the muting tint appears only when there is a
    // button.
    if (!online()) {
        if (m_muteButton) {
            updateMuteButton(*rx, *ch);
            m_muteButton->setEnabled((g_otherDisplaySetting & 1) && !locked);
            if (mute == kAfMuted)
                drawMuting();
        }
        return;
    }
    if (g_devicesConnected)
        return;
    // The row is online but not live, so the button is shown disabled, while a muted channel keeps
    // its tint.
    if (!live) {
        if (m_muteButton) {
            updateMuteButton(*rx, *ch);
            m_muteButton->setEnabled(false);
            if (mute == kAfMuted)
                drawMuting();
        }
        return;
    }
    if (m_muteButton) {
        const bool supported = IsAfOutputSupported(rx);
        // A receiver that can't mute must not look muted. The paint then writes the unmuted state
        // into the channel record and tells the property list, also when only the button still
        // shows mute.
        if (!supported && (mute == kAfMuted || (mute == kAfUnmuted && m_buttonShowsMute))) {
            ch->channelStatus.afOutput = kAfUnmuted;
            SendMuteToPropertyList(QStringLiteral("UNMUTING"));
        }
        updateMuteButton(*rx, *ch);
        m_muteButton->setEnabled(supported && (g_otherDisplaySetting & 1) && !locked);
    }

    const bool muted = ch->channelStatus.afOutput == kAfMuted;
    const std::uint8_t status0 = ch->channelStatus.status0;
    const bool encryption = (status0 & 0x10) != 0;
    const bool codec = (status0 & 0x40) != 0 && (rx->modelCode == kModelDezM08CK || rx->modelCode == kModelDezH07CK);
    // Each condition has its own bit: muted 1, codec 2, encryption 4. Muted with encryption is 5,
    // and 0 leaves the plain meter. The codec bit counts for two receiver models only.
    const int state = (muted ? 1 : 0) + (codec ? 2 : 0) + (encryption ? 4 : 0);
    if (state != 0 && (m_displayWord & kColAfMeter)) {
        // The condition count chooses the shell phase to read, and the phase together with the
        // state chooses what this paint shows, so that several conditions can take turns in the
        // one area.
        const int m = AfConditionCount(state);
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
        // An encryption or codec indication without muting replaces the meter: neither the bars
        // nor the lit peak lamp is drawn.
        if (!muted)
            return;
        if (action == kAfActionMuting)
            drawMuting();
        // The bars go over the muting tint, or stand alone in the phase without an action. In the
        // blank and alert phases they are left out.
        if (action == kAfActionMuting || action == kAfActionNone)
            paintAfBars(p, l);
    } else {
        paintAfBars(p, l);
    }
    if ((m_displayWord & kColAfPeakLamp) && (status0 & 0x01))
        drawImage(p, l.peakLamp, 4, images.get(StatusImage::AfPeakOn));
}

void CQKBForm::paintAfBars(QPainter& p, const StatusRowLayout& l)
{
    if (!(m_displayWord & kColAfMeter))
        return;
    m_paint.afBars = true;
    // Segments count from 1, so a level of 30 draws 28 green and 2 red ones, the first red one at
    // offset 140.
    for (int s = 1; s <= m_af; ++s)
        p.fillRect(QRect(l.afBars + 5 * (s - 1), 5, 4, 7), s <= kAfGreenSegments ? kAfGreen : kAfRed);
    // With g_afPeakHold at 1 the mark follows m_afPeak, otherwise m_heldPeak. A peak of 0 draws no
    // mark, and a peak of 30 gives a red one at offset 145.
    const int peak = g_afPeakHold == 1 ? m_afPeak : m_heldPeak;
    if (peak >= 1) {
        const int x = l.afBars + 5 * (peak - 1);
        p.fillRect(QRect(x, 5, 4, 7), peak <= kAfGreenSegments ? kAfGreen : kAfRed);
        m_paint.peakX = x;
        m_paint.peakRed = peak > kAfGreenSegments;
    }
}

void CQKBForm::paintIcons(QPainter& p, const StatusRowLayout& l, const ReceiverRecord& rx, const ChannelRecord& ch,
                          bool live, int variant)
{
    const StatusImages& images = StatusImages::instance();
    const RowVariant v = RowVariant(variant);
    // Icons share one height in the row and come in the variant that matches its background.
    const auto icon = [&](int x, StatusIcon which) { drawImage(p, x, 5, images.get(which, v)); };

    const std::uint8_t battery = ch.transmitterSettings.battery;
    if ((m_displayWord & kColBattery) && live && ch.transmitterSettings.batteryValid == 1 && (battery & 31) != 20) {
        // Both top bits set means the blinking icon: it is drawn in one half of the 500 phase, and
        // nothing is drawn in the other.
        if ((battery & 0xC0) == 0xC0) {
            if (m_page.blinkPhase500()) {
                icon(l.battery, StatusIcon::Battery1);
                m_paint.battery = true;
            }
        } else if (m_battery >= 0) {
            icon(l.battery, StatusIcon::BatteryWhite);
            m_paint.battery = true;
            // Values 0 and 1 show the empty outline, and a negative one shows nothing. From 2 on
            // the bars grow from right to left, 3 pixels apart, up to 8: three bars start 2, 5 and
            // 8 pixels left of batteryBarsRight.
            if (m_battery >= 2) {
                const int bars = std::min(m_battery, kMaxBatteryBars);
                for (int i = 0; i < bars; ++i)
                    p.fillRect(QRect(l.batteryBarsRight - 3 * i - 2, 9, 2, 9), kText);
                m_paint.batteryBars = bars;
            }
        }
    }
    if (m_displayWord & kColRfPower) {
        icon(l.rfPower, StatusIcon::RfPower);
        StatusIcon level = StatusIcon::kCount;
        // The top four bits of the word choose the letter: 0x2000 gives 2 and so RfPowerM. Any
        // other value leaves the plain power icon without a letter.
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
    if ((m_displayWord & kColLink) && pairing != 0 && pairing != 2 && !g_devicesConnected) {
        StatusIcon link = StatusIcon::kCount;
        // Pairing 1 shows the link lost when the low half of status0 is 1. A row that isn't live
        // shows it for each pairing value that gets this far.
        if ((pairing == 1 && (ch.transmitterStatus.status0 & 0x0F) == 1) || !live)
            link = StatusIcon::LqiLinkLost;
        else if (pairing == 1)
            link = StatusIcon(int(StatusIcon::Lqi0) + std::clamp(m_linkQuality, 0, 3));
        if (link != StatusIcon::kCount) {
            icon(l.link, link);
            m_paint.linkIcon = int(link);
        }
    }
    // The test is online and active rather than live, so a disconnected receiver keeps its sync
    // icon.
    if ((m_displayWord & kColSync) && online() && !g_devicesConnected && m_active) {
        // The byte is read as two halves: 0x10 has low 0 and high 1 and shows Ext, while 0x00
        // shows Int. For 0x02 Ext blinks with the 500 phase, but it stays steady when the high
        // half is set or the receiver is disconnected.
        const int low = rx.receiverBlock.syncSource & 0x0F;
        const int high = rx.receiverBlock.syncSource >> 4;
        StatusIcon sync = StatusIcon::kCount;
        if (low == 0)
            sync = high != 0 ? StatusIcon::Ext : StatusIcon::Int;
        else if (low == 1)
            sync = StatusIcon::Int;
        else if (low == 2 && (high != 0 || m_disconnected || m_page.blinkPhase500()))
            sync = StatusIcon::Ext;
        if (sync != StatusIcon::kCount) {
            icon(l.sync, sync);
            m_paint.syncIcon = int(sync);
        }
    }
}
