/*
 * Paints the unchanging part of a status row into an image once and hands the same image to rows
 * that look alike. picture() searches the cache and calls paint() on a miss. paint() lays down
 * backgrounds, separator, skin images and, for the Lit layer, the meter segments, in that order,
 * since later drawing covers earlier. The cache is one static map without a lock, so calls must
 * not overlap between threads.
 */
#include "status/StatusRowGround.h"

#include "status/QKBForm.h"
#include "status/StatusRowLayout.h"

#include <QPainter>

namespace {
const QColor kSelectedBackground(38, 87, 128);
const QColor kEvenIndexBackground(59, 59, 59);
const QColor kOddIndexBackground(48, 48, 48);
const QColor kNumberBackground(91, 91, 91);
const QColor kChannelLabelEven(75, 75, 75);
const QColor kChannelLabelOdd(70, 70, 70);
const QColor kSeparator(91, 91, 91);
const QColor kRfBars(220, 220, 220);
// Words, widths and shades in use at once are few; a page that keeps
// changing them starts the cache afresh now and then.
constexpr std::size_t kMaxPictures = 32;

void drawImage(QPainter& p, int x, int y, const QImage& image)
{
    if (!image.isNull())
        p.drawImage(x, y, image);
}

// Every segment the meters can light, as a row fills its lit ones.
void lightSegments(QPainter& p, std::uint16_t word, const StatusRowLayout& l)
{
    if (word & kColRfMeter)
        for (int i = 0; i < StatusRowGround::kRfSegments; ++i) {
            // Segments are 4 pixels wide at a pitch of 5, so the eighth starts at offset 35 and
            // ends at 38. The two bars start at heights 5 and 13, which leaves one pixel line
            // between them.
            p.fillRect(QRect(l.rfBars + 5 * i, 5, 4, 7), kRfBars);
            p.fillRect(QRect(l.rfBars + 5 * i, 13, 4, 7), kRfBars);
        }
    if (word & kColAfMeter)
        for (int s = 1; s <= StatusRowGround::kAfSegments; ++s)
            p.fillRect(QRect(l.afBars + 5 * (s - 1), 5, 4, 7), StatusRowGround::afSegmentColour(s));
}

RowVariant variantOf(RowShade shade)
{
    // The icons are named after the other count of rows.
    return shade == RowShade::Selected ? RowVariant::Selected
           : shade == RowShade::EvenIndex ? RowVariant::Odd
                                        : RowVariant::Even;
}
} // namespace

QColor StatusRowGround::afSegmentColour(int segment)
{
    // Segments count from 1: 28 is the last green one, and 29 to 32 are red.
    return segment <= kAfGreenSegments ? QColor(8, 238, 8) : QColor(255, 0, 0);
}

QColor StatusRowGround::background(RowShade shade)
{
    return shade == RowShade::Selected ? kSelectedBackground
           : shade == RowShade::EvenIndex ? kEvenIndexBackground
                                        : kOddIndexBackground;
}

const QImage& StatusRowGround::picture(std::uint16_t word, int nameWidth, RowShade shade, const StatusRowLayout& l, GroundLayer layer)
{
    using Key = std::tuple<std::uint16_t, int, int, int>;
    static std::map<Key, QImage> pictures;
    // The layout is not part of the key, so the word and name width must fully determine it;
    // otherwise a picture drawn for another layout would come back.
    const Key key{word, nameWidth, int(shade), int(layer)};
    if (const auto it = pictures.find(key); it != pictures.end())
        return it->second;
    // Emptying the map destroys its images, so a returned reference is good only until a later
    // call that has to add a picture.
    if (pictures.size() >= kMaxPictures)
        pictures.clear();
    return pictures.emplace(key, paint(word, nameWidth, shade, l, layer)).first->second;
}

QImage StatusRowGround::paint(std::uint16_t word, int nameWidth, RowShade shade, const StatusRowLayout& l, GroundLayer layer)
{
    QImage image(kWidth, CQKBForm::kHeight, QImage::Format_RGB32);
    image.fill(background(shade));
    QPainter p(&image);
    const bool even = shade == RowShade::EvenIndex;
    // Without the number column the name background starts at 0.
    const int numberWidth = (word & kColRowNumber) ? kRowNumberWidth : 0;
    // A selected row keeps one colour behind both the number and the name.
    if (shade != RowShade::Selected) {
        if (word & kColRowNumber)
            p.fillRect(QRect(0, 0, kRowNumberWidth, CQKBForm::kHeight), kNumberBackground);
        if (word & kColChannelLabel)
            p.fillRect(QRect(numberWidth, 0, nameWidth, CQKBForm::kHeight), even ? kChannelLabelEven : kChannelLabelOdd);
    }
    p.setPen(kSeparator);
    p.drawLine(l.separator, 0, l.separator, CQKBForm::kHeight);
    // A free row has no live columns, so it needs none of the skin images.
    if (layer == GroundLayer::Free)
        return image;

    const StatusImages& images = StatusImages::instance();
    if (word & kColRfIndicator)
        drawImage(p, l.rfIndicator, 4, images.get(StatusImage::RfOff));
    if (word & kColRfMeter)
        drawImage(p, l.rfMeter, 4, images.get(StatusImage::RfLevelBkg));
    if (word & kColTrend)
        drawImage(p, l.trend, 4, images.get(StatusImage::QlBkg));
    if (word & kColAfMeter)
        drawImage(p, l.afColumn, 4, images.get(StatusImage::AfPeakBkg));
    if (word & kColAfPeakLamp)
        drawImage(p, l.peakLamp, 4, images.get(StatusImage::AfPeakOff));
    if (word & kColRfPower)
        drawImage(p, l.rfPower, 5, images.get(StatusIcon::RfPower, variantOf(shade)));
    // Everything beneath is the same as in the Bound picture, so a segment's rectangle copied from
    // here to the same place in a row changes nothing but that segment.
    if (layer == GroundLayer::Lit)
        lightSegments(p, word, l);
    return image;
}
