// Draws the program's own skin images into the folder given as argument:
// message-box icons, sort arrows and the four-state button strips (magenta
// marks the pixels a button leaves unpainted).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

// Paints the skin images in memory and writes them as PNG or BMP files under the folder given as
// first argument. The icon functions return a finished QImage; buttons go through strip, which
// takes a Look for the colours of the states and an optional Glyph, paints four cells and replaces
// what they leave uncovered with this key colour. main and the two status-view functions pair
// pictures with file names and hand them to save or saveAs. A failed write clears the shared g_ok
// and the work goes on; main turns the flag into the exit status.
const QRgb kKey = qRgb(255, 0, 255);
// Goes from true to false and never back, so one failed write among many still shows at the end.
bool g_ok = true;

void save(const QImage& image, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    // Names carry a subfolder, as in "Main/se.png"; it is created here, so the target folder may
    // start out empty.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        g_ok = false;
    }
}

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    return image;
}

// Message-box icons, 32 x 32 with alpha.
QImage roundIcon(QColor fill, const std::function<void(QPainter&)>& glyph)
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(140), 1.5));
    p.setBrush(fill);
    // The 1.5 wide pen lies half outside the outline: 1.5 - 0.75 = 0.75 and 30.5 + 0.75 = 31.25,
    // so the ring stays within the 32 pixels.
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    // The painter still has the disc's pen and brush here, so a glyph must set whatever it draws
    // with.
    glyph(p);
    return image;
}

QImage errorIcon()
{
    return roundIcon(QColor(200, 45, 45), [](QPainter& p) {
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
        p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
    });
}

QImage questionIcon()
{
    return roundIcon(QColor(40, 110, 200), [](QPainter& p) {
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath hook;
        // The first curve arches from (11, 12.5) over to (21, 12.5), the second bends back to the
        // middle and ends at (16, 20), above the dot at y = 25.
        hook.moveTo(11, 12.5);
        hook.cubicTo(11, 6.5, 21, 6.5, 21, 12.5);
        hook.cubicTo(21, 16, 16, 16, 16, 20);
        p.drawPath(hook);
        // Without a pen the dot keeps its radius of 2; the 3.2 wide stroke of the hook would more
        // than double its width.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 25), 2, 2);
    });
}

QImage infoIcon()
{
    return roundIcon(QColor(40, 110, 200), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 9), 2.2, 2.2);
        p.drawRoundedRect(QRectF(14, 13, 4, 12), 1, 1);
    });
}

QImage warningIcon()
{
    // Has its own canvas because roundIcon would put a disc behind the triangle.
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(16, 2.5);
    triangle.lineTo(30, 28.5);
    triangle.lineTo(2, 28.5);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(170, 120, 10), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(240, 190, 40));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(QRectF(14.5, 10, 3, 11), 1, 1);
    p.drawEllipse(QPointF(16, 24.5), 1.8, 1.8);
    return image;
}

QImage sortArrow(bool up)
{
    QImage image = canvas(9, 5);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(215, 215, 215));
    // The triangle spans the full 9 x 5 pixels, with its base on the bottom edge for up and on the
    // top edge for down.
    QPolygonF arrow;
    if (up)
        arrow << QPointF(0, 5) << QPointF(9, 5) << QPointF(4.5, 0);
    else
        arrow << QPointF(0, 0) << QPointF(9, 0) << QPointF(4.5, 5);
    p.drawPolygon(arrow);
    return image;
}

// Colours of one button look in its four states.
struct Look {
    // The index is the cell's place in the strip. strip treats 2 as the pressed state, and both
    // look functions give 3 a dimmed glyph; the three arrays must agree on this order.
    QColor face[4];
    QColor border[4];
    QColor glyph[4];
};

Look greyLook(int base)
{
    Look l;
    // Cell 1 is lighter than the base, cell 2 darker, and cell 3 a fixed 40 whatever the base.
    // greyLook(50) gives faces 50, 68, 38 and 40 with borders 95, 113, 83 and 85. The base must be
    // at least 12, or the third value turns negative and is no valid colour.
    const int b[4] = {base, base + 18, base - 12, 40};
    for (int s = 0; s < 4; ++s) {
        l.face[s] = QColor(b[s], b[s], b[s]);
        l.border[s] = QColor(std::min(b[s] + 45, 255), std::min(b[s] + 45, 255), std::min(b[s] + 45, 255));
        l.glyph[s] = s == 3 ? QColor(110, 110, 110) : QColor(219, 219, 219);
    }
    return l;
}

Look accentLook()
{
    Look l;
    // Cell 3 is a dull blue-grey, so the accent nearly vanishes there; the borders are derived
    // from each face and follow a change made here.
    const QColor face[4] = {QColor(0, 100, 180), QColor(20, 130, 215), QColor(0, 75, 140), QColor(45, 55, 65)};
    for (int s = 0; s < 4; ++s) {
        l.face[s] = face[s];
        l.border[s] = face[s].lighter(140);
        l.glyph[s] = s == 3 ? QColor(110, 110, 110) : QColor(235, 235, 235);
    }
    return l;
}

using Glyph = std::function<void(QPainter&, const QRectF&, const QColor&)>;

// Four cells side by side; outside the rounded face is magenta.
QImage strip(int cellW, int cellH, const Look& look, const Glyph& glyph = {})
{
    QImage image = canvas(cellW * 4, cellH);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int s = 0; s < 4; ++s) {
        QRectF cell(s * cellW, 0, cellW, cellH);
        // Moved in by half a pixel so that the 1 pixel border falls on whole pixels inside the
        // cell and does not run into the next one.
        QRectF face = cell.adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient g(face.topLeft(), face.bottomLeft());
        // Qt reads lighter() and darker() with a factor below 100 as their opposites. The pressed
        // cell is thus slightly darker at the top and lighter at the bottom, the reverse of the
        // other three.
        g.setColorAt(0, look.face[s].lighter(s == 2 ? 95 : 118));
        g.setColorAt(1, look.face[s].darker(s == 2 ? 95 : 112));
        p.setPen(QPen(look.border[s], 1));
        p.setBrush(g);
        p.drawRoundedRect(face, 4, 4);
        // An empty std::function tests false, which gives plain faces for buttons that get no
        // picture.
        if (glyph) {
            // A margin of 4 on each side: a 22 x 21 cell leaves the glyph 14 x 13. Nothing clips a
            // glyph to this area.
            QRectF area = cell.adjusted(4, 4, -4, -4);
            if (s == 2)
                area.translate(1, 1); // pressed in
            glyph(p, area, look.glyph[s]);
        }
    }
    // The painter must be finished before the image is converted and read.
    p.end();
    // Key colour where the face does not cover, no half-transparent fringe.
    QImage out(image.size(), QImage::Format_RGB32);
    // Premultiplied pixels hold colours already scaled by their alpha. Converting restores the
    // full colour; otherwise the half-covered edge pixels kept below would turn out too dark.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QRgb px = straight.pixel(x, y);
            // Coverage is cut at one half: alpha 127 becomes the key colour, 128 an opaque pixel.
            // Blending with magenta would leave pinkish pixels that no longer equal the key.
            out.setPixel(x, y, qAlpha(px) < 128 ? kKey : qRgb(qRed(px), qGreen(px), qBlue(px)));
        }
    }
    return out;
}

void fillPolygon(QPainter& p, const QColor& c, const QPolygonF& poly)
{
    // Pen and brush stay changed afterwards; a glyph that goes on drawing lines has to set a pen
    // again.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}

Glyph arrow(char dir)
{
    // dir is captured by value because the returned function is called after arrow has returned.
    return [dir](QPainter& p, const QRectF& r, const QColor& c) {
        const QPointF m = r.center();
        // Scales with the shorter side: a 42 x 34 cell has a 34 x 26 area, so h = 26 / 2.2, about
        // 11.8, and 'L' puts its tip 11.8 left of the centre and its base 7.1 right of it.
        const qreal h = std::min(r.width(), r.height()) / 2.2;
        QPolygonF a;
        switch (dir) {
        case 'L': a << QPointF(m.x() - h, m.y()) << QPointF(m.x() + h * 0.6, m.y() - h) << QPointF(m.x() + h * 0.6, m.y() + h); break;
        case 'R': a << QPointF(m.x() + h, m.y()) << QPointF(m.x() - h * 0.6, m.y() - h) << QPointF(m.x() - h * 0.6, m.y() + h); break;
        case 'U': a << QPointF(m.x(), m.y() - h * 0.8) << QPointF(m.x() - h, m.y() + h * 0.6) << QPointF(m.x() + h, m.y() + h * 0.6); break;
        // Every other letter points down; main passes 'D'.
        default: a << QPointF(m.x(), m.y() + h * 0.8) << QPointF(m.x() - h, m.y() - h * 0.6) << QPointF(m.x() + h, m.y() - h * 0.6); break;
        }
        fillPolygon(p, c, a);
    };
}

void cross(QPainter& p, const QRectF& r, const QColor& c)
{
    const QPointF m = r.center();
    // Half the width of the cross: a 28 x 26 cell leaves an area 18 high, so h is 6 and the cross
    // is 12 wide.
    const qreal h = std::min(r.width(), r.height()) / 3;
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m + QPointF(-h, -h), m + QPointF(h, h));
    p.drawLine(m + QPointF(h, -h), m + QPointF(-h, h));
}

void maximizeGlyph(QPainter& p, const QRectF& r, const QColor& c)
{
    const QPointF m = r.center();
    p.setPen(QPen(c, 1.2));
    p.setBrush(Qt::NoBrush);
    // Fixed sizes, meant for a small cell: 10 x 9 fits the 14 x 13 area of a 22 x 21 cell. The
    // second line, 1.5 below the top edge, thickens it into a title bar.
    p.drawRect(QRectF(m.x() - 5, m.y() - 4.5, 10, 9));
    p.drawLine(QPointF(m.x() - 5, m.y() - 3), QPointF(m.x() + 5, m.y() - 3));
}

void restoreGlyph(QPainter& p, const QRectF& r, const QColor& c)
{
    const QPointF m = r.center();
    p.setPen(QPen(c, 1.2));
    p.setBrush(Qt::NoBrush);
    // Two 8 x 7 outlines, the second 3 to the left and 3 lower. Neither is filled, so both show
    // through where they overlap.
    p.drawRect(QRectF(m.x() - 2.5, m.y() - 5, 8, 7));
    p.drawRect(QRectF(m.x() - 5.5, m.y() - 2, 8, 7));
}

Glyph speaker(bool muted)
{
    return [muted](QPainter& p, const QRectF& r, const QColor& c) {
        const QPointF m = r.center();
        // One unit is a twelfth of the shorter side, so the same drawing serves both button sizes:
        // about 1.67 pixels in a 30 x 28 cell and 1.08 in a 22 x 21 one.
        const qreal s = std::min(r.width(), r.height()) / 12.0;
        QPolygonF body;
        body << m + QPointF(-5 * s, -2 * s) << m + QPointF(-2.5 * s, -2 * s) << m + QPointF(1 * s, -5 * s)
             << m + QPointF(1 * s, 5 * s) << m + QPointF(-2.5 * s, 2 * s) << m + QPointF(-5 * s, 2 * s);
        fillPolygon(p, c, body);
        p.setBrush(Qt::NoBrush);
        if (muted) {
            // The cross keeps its red in all four cells, while the body takes the state's glyph
            // colour.
            p.setPen(QPen(QColor(230, 70, 70), 1.5 * s, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(m + QPointF(2.5 * s, -2.5 * s), m + QPointF(6 * s, 2.5 * s));
            p.drawLine(m + QPointF(6 * s, -2.5 * s), m + QPointF(2.5 * s, 2.5 * s));
        } else {
            p.setPen(QPen(c, 1.2 * s, Qt::SolidLine, Qt::RoundCap));
            // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. From
            // -50 over 100 degrees gives an arc centred on the right, in front of the cone.
            p.drawArc(QRectF(m.x() - 2 * s, m.y() - 3.5 * s, 6 * s, 7 * s), -50 * 16, 100 * 16);
            p.drawArc(QRectF(m.x() - 3 * s, m.y() - 6 * s, 10 * s, 12 * s), -50 * 16, 100 * 16);
        }
    };
}

void centredText(QPainter& p, const QRectF& r, const QString& text, int pixels, const QColor& c)
{
    p.setPen(c);
    QFont f = p.font();
    // Sized in pixels so that the text fits its icon whatever the screen's resolution. The font
    // family is the one the painter already has.
    f.setPixelSize(pixels);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, text);
}

// Device tree icons, 16 x 16: a unit's front panel, a channel badge.
QImage deviceIcon(const QColor& body, bool connected, const QString& mark)
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(body.darker(150), 1));
    // Without a connection the body turns grey while the outline keeps the device's colour, so the
    // kinds can still be told apart.
    p.setBrush(connected ? body : QColor(90, 90, 90));
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 2, 2);
    centredText(p, QRectF(1.5, 3.5, 13, 9), mark, 7, connected ? QColor(255, 255, 255) : QColor(170, 170, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(connected ? QColor(80, 220, 90) : QColor(200, 60, 60));
    // Painted last so that it covers the panel's lower right corner; it reaches 12.5 + 2.2 = 14.7,
    // within the 16 pixels.
    p.drawEllipse(QPointF(12.5, 12.5), 2.2, 2.2);
    return image;
}

QImage channelIcon(const QColor& fill, bool present, const QString& number)
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(present ? fill.lighter(140) : QColor(120, 120, 120), 1));
    p.setBrush(present ? fill : QColor(70, 70, 70));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    centredText(p, QRectF(1.5, 1.5, 13, 13), number, 9, present ? QColor(255, 255, 255) : QColor(150, 150, 150));
    // The stroke comes after the number and crosses it out; the grey colours alone would be easy
    // to miss at this size.
    if (!present) {
        p.setPen(QPen(QColor(210, 70, 70), 1.5));
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
    }
    return image;
}

// The strip behind the device list's tree captions.
QImage treeHeader()
{
    QImage image(192, 17, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 17);
    g.setColorAt(0, QColor(64, 64, 64));
    g.setColorAt(1, QColor(40, 40, 40));
    // Covers the whole image, so the undefined pixels of the new QImage need no clearing first.
    p.fillRect(image.rect(), g);
    p.setPen(QColor(22, 22, 22));
    // Row 16 is the last of the 17, so the dark line closes the strip at the bottom.
    p.drawLine(0, 16, 191, 16);
    return image;
}

void plus(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF m = r.center();
    // The arms have a fixed length of 5 on each side; minus uses the same pen and the same
    // horizontal line, so the two buttons match.
    p.drawLine(m + QPointF(-5, 0), m + QPointF(5, 0));
    p.drawLine(m + QPointF(0, -5), m + QPointF(0, 5));
}

void minus(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF m = r.center();
    p.drawLine(m + QPointF(-5, 0), m + QPointF(5, 0));
}

// A caption in the button's glyph colour, for buttons whose text is in the image.
Glyph textGlyph(const QString& text)
{
    // Holds its own copy of the text, so one Glyph can be passed to several strips, as main does
    // with the slot captions.
    return [text](QPainter& p, const QRectF& r, const QColor& c) {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(c);
        p.drawText(r, Qt::AlignCenter, text);
    };
}

void infoGlyph(QPainter& p, const QRectF& r, const QColor& c)
{
    const QPointF m = r.center();
    p.setPen(Qt::NoPen);
    // Drawn in the state's colour, unlike infoIcon, so it dims with the button.
    p.setBrush(c);
    p.drawEllipse(m + QPointF(0, -5), 1.6, 1.6);
    p.drawRoundedRect(QRectF(m.x() - 1.4, m.y() - 2, 2.8, 8), 0.8, 0.8);
}

void listGlyph(QPainter& p, const QRectF& r, const QColor& c)
{
    const QPointF m = r.center();
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
    // i runs over -1, 0 and 1, which puts the three lines at 4 above, on and 4 below the centre.
    for (int i = -1; i <= 1; ++i)
        p.drawLine(m + QPointF(-5, 4 * i), m + QPointF(5, 4 * i));
}

// The panel behind a device procedure's text and progress bar (374 x 111,
// drawn stretched): dark, with a lighter band at the top and a sunken edge.
// Behind the pairing wizards' pages: a dark field with a soft diagonal light.
QImage wizardBackground()
{
    QImage image(391, 370, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 391, 370);
    g.setColorAt(0.0, QColor(52, 56, 62));
    g.setColorAt(0.6, QColor(30, 32, 36));
    g.setColorAt(1.0, QColor(22, 22, 24));
    p.fillRect(image.rect(), g);
    p.setPen(QColor(60, 64, 70));
    // Each line rises at 45 degrees from (x, 370) to (x + 370, 0). Starting at -370 makes the
    // first one end in the top left corner, so the pattern covers the left part too.
    for (int x = -370; x < 391; x += 24)
        p.drawLine(x, 370, x + 370, 0);
    return image;
}

QImage processPanel()
{
    QImage image(374, 111, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, QColor(52, 52, 52));
    g.setColorAt(0.35, QColor(37, 37, 37));
    g.setColorAt(1, QColor(28, 28, 28));
    p.fillRect(image.rect(), g);
    p.setPen(QColor(62, 62, 62));
    p.drawLine(0, 0, image.width() - 1, 0);
    p.drawLine(0, 0, 0, image.height() - 1);
    // The dark lines come after the light ones and so take the two corners that both share, top
    // right and bottom left.
    p.setPen(QColor(22, 22, 22));
    p.drawLine(0, image.height() - 1, image.width() - 1, image.height() - 1);
    p.drawLine(image.width() - 1, 0, image.width() - 1, image.height() - 1);
    return image;
}

// The property list's lock: a padlock, 18 x 20.
QImage padlockIcon()
{
    QImage img(18, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 200, 200), 2.2));
    p.setBrush(Qt::NoBrush);
    // Upper half of an ellipse whose middle is at 1.5 + 12 / 2 = 7.5. The two short lines carry it
    // down to 9, where the body starts; the body is painted later and hides their ends.
    p.drawArc(QRectF(4, 1.5, 10, 12), 0, 180 * 16);
    p.drawLine(QPointF(4, 7.5), QPointF(4, 9));
    p.drawLine(QPointF(14, 7.5), QPointF(14, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 180, 40));
    p.drawRoundedRect(QRectF(1.5, 9, 15, 10), 2, 2);
    p.setBrush(QColor(60, 45, 10));
    p.drawEllipse(QRectF(7.5, 12, 3, 3));
    return img;
}

// ---- Status rows: indicator lamps, meter backgrounds and the per-row icons ----

void saveAs(const QImage& image, const QString& folder, const QString& name, const char* format)
{
    // Works as save does, but the caller names the format, which the BMP images need; name and
    // format have to agree.
    const QString path = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, format)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        g_ok = false;
    }
}

QImage lamp(int w, int h, QColor fill, const QString& text)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
    QFont f(QStringLiteral("Arial"));
    // Leaves 3 pixels above and below: a lamp 16 high gets 10 pixel text. h must be greater than
    // 6, as a font size must be positive.
    f.setPixelSize(h - 6);
    f.setBold(true);
    p.setFont(f);
    // Picks text that stands out from the fill. Lightness is the mean of the largest and smallest
    // component: (230, 50, 40) has 135 and gets dark text, (70, 70, 70) has 70 and gets light
    // text.
    p.setPen(fill.lightness() > 120 ? QColor(20, 20, 20) : QColor(215, 215, 215));
    p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, text);
    return image;
}

QImage meterBackground(int w, int h)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, w, h), QColor(28, 28, 28));
    p.setPen(QColor(80, 80, 80));
    // drawRect with a 1 pixel pen covers one pixel more than the given size each way, so w - 1 and
    // h - 1 keep the right and bottom edges inside.
    p.drawRect(QRect(0, 0, w - 1, h - 1));
    return image;
}

// Icons drawn on the row's own background (even, odd, selected).
const QColor kRowBackgrounds[3] = {QColor(48, 48, 48), QColor(59, 59, 59), QColor(38, 87, 128)};
// Entry v belongs to kRowBackgrounds[v]; both arrays must keep the same order.
const char* const kRowSuffix[3] = {"_even.bmp", "_odd.bmp", "_sel.bmp"};

// Each icon once per row background for the status rows, and once with
// alpha for the property window's transmitter panes.
void saveRowIcon(const QString& out, const QString& name, int w, int h, const std::function<void(QPainter&)>& draw)
{
    // Passes 0 to 2 bake a row colour into a BMP, and pass 3 leaves the ground transparent for a
    // PNG. "icon_INT" thus yields icon_INT_even.bmp, icon_INT_odd.bmp, icon_INT_sel.bmp and
    // icon_INT.png. draw is called four times, each with a fresh painter, so it must not count on
    // earlier state.
    for (int v = 0; v < 4; ++v) {
        QImage image = v < 3 ? QImage(w, h, QImage::Format_RGB32) : canvas(w, h);
        if (v < 3)
            image.fill(kRowBackgrounds[v]);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        p.end();
        if (v < 3)
            saveAs(image, out, QStringLiteral("StatusView/") + name + QLatin1String(kRowSuffix[v]), "BMP");
        else
            save(image, out, QStringLiteral("StatusView/") + name + QStringLiteral(".png"));
    }
}

QImage bar(int w, int h, QColor fill)
{
    QImage image = canvas(w, h);
    // The temporary painter ends with this statement, before the image is returned.
    QPainter(&image).fillRect(QRect(0, 0, w, h), fill);
    return image;
}

void statusViewImages(const QString& out)
{
    const auto png = [&](const QImage& image, const char* name) {
        save(image, out, QStringLiteral("StatusView/") + QLatin1String(name));
    };
    png(lamp(16, 16, QColor(70, 70, 70), QStringLiteral("RF")), "RF_off.png");
    png(lamp(16, 16, QColor(40, 200, 60), QStringLiteral("RF")), "RF_on.png");
    png(lamp(16, 16, QColor(230, 50, 40), QStringLiteral("RF")), "RF_ALERT_PEAK.png");
    png(meterBackground(51, 18), "RF_level_bkg.png");
    png(lamp(7, 7, QColor(170, 170, 170), QStringLiteral("A")), "RF_level_a.png");
    png(lamp(7, 7, QColor(170, 170, 170), QStringLiteral("B")), "RF_level_b.png");
    png(meterBackground(32, 18), "QL_bkg.png");
    png(lamp(16, 16, QColor(230, 170, 30), QStringLiteral("QL")), "QL_on.png");
    png(lamp(16, 16, QColor(70, 70, 70), QStringLiteral("QL")), "QL_off.png");
    png(meterBackground(163, 18), "AFPEAK_bkg.png");
    png(lamp(38, 16, QColor(230, 50, 40), QStringLiteral("PEAK")), "AFPEAK_on.png");
    png(lamp(38, 16, QColor(70, 70, 70), QStringLiteral("PEAK")), "AFPEAK_off.png");
    // Meter segments of the transmitter panes.
    png(bar(4, 7, QColor(40, 200, 60)), "RF_level.png");
    png(bar(4, 16, QColor(40, 200, 60)), "AFPEAK_green.png");
    png(bar(4, 16, QColor(230, 50, 40)), "AFPEAK_red.png");
    png(bar(2, 10, QColor(214, 214, 214)), "icon_battery_seg_white.png");
    saveAs(lamp(163, 18, QColor(200, 140, 20), QStringLiteral("ENCRYPTION")), out,
           QStringLiteral("StatusView/ENCRYPTION_ALERT.bmp"), "BMP");
    saveAs(lamp(163, 18, QColor(150, 60, 190), QStringLiteral("CODEC")), out,
           QStringLiteral("StatusView/CODEC_ALERT.bmp"), "BMP");

    const QColor ink(214, 214, 214);
    // Returns a drawing function that keeps its own copies of ink and low, since the parameter is
    // gone when saveRowIcon calls it. The normal battery stays hollow and shows the row's ground;
    // the low one is filled red.
    const auto battery = [ink](bool low) {
        return [ink, low](QPainter& p) {
            p.setPen(QPen(low ? QColor(230, 50, 40) : ink, 1));
            p.setBrush(low ? QColor(230, 50, 40) : Qt::transparent);
            p.drawRect(QRectF(2.5, 2.5, 25, 13));
            p.fillRect(QRectF(0, 6.5, 2, 5), low ? QColor(230, 50, 40) : ink);
        };
    };
    saveRowIcon(out, QStringLiteral("icon_battery_white"), 28, 18, battery(false));
    saveRowIcon(out, QStringLiteral("icon_battery_1"), 28, 18, battery(true));
    const auto text = [ink](const QString& t, QColor c) {
        return [t, c, ink](QPainter& p) {
            QFont f(QStringLiteral("Arial"));
            f.setPixelSize(10);
            f.setBold(true);
            p.setFont(f);
            // An invalid colour, which callers write as {}, stands for the default ink.
            p.setPen(c.isValid() ? c : ink);
            // Takes the size from the image being painted, so one function serves the 24 and 30
            // pixel wide icons.
            p.drawText(QRectF(0, 0, p.device()->width(), p.device()->height()), Qt::AlignCenter, t);
        };
    };
    saveRowIcon(out, QStringLiteral("icon_RF_POWER"), 24, 16, [ink](QPainter& p) {
        p.setPen(QPen(ink, 1));
        p.drawLine(QPointF(4, 14), QPointF(4, 4));
        p.drawLine(QPointF(1, 4), QPointF(7, 4));
    });
    saveRowIcon(out, QStringLiteral("icon_RF_POWER_L"), 24, 16, text(QStringLiteral("  L"), {}));
    saveRowIcon(out, QStringLiteral("icon_RF_POWER_M"), 24, 16, text(QStringLiteral("  M"), {}));
    saveRowIcon(out, QStringLiteral("icon_RF_POWER_H"), 24, 16, text(QStringLiteral("  H"), {}));
    saveRowIcon(out, QStringLiteral("icon_INT"), 30, 16, text(QStringLiteral("INT"), {}));
    saveRowIcon(out, QStringLiteral("icon_EXT"), 30, 16, text(QStringLiteral("EXT"), QColor(240, 200, 60)));
    for (int level = 0; level <= 3; ++level) {
        saveRowIcon(out, QStringLiteral("icon_LQI_%1").arg(level), 32, 16, [level, ink](QPainter& p) {
            for (int i = 0; i < 3; ++i) {
                // Top and height change together so that the bars share a bottom edge: 12 + 3, 8 +
                // 7 and 4 + 11 all give 15. For level 2 the first two bars are lit and the third
                // is grey.
                const QRectF bar(4 + 8 * i, 12 - 4 * i, 6, 3 + 4 * i);
                if (i < level)
                    p.fillRect(bar, ink);
                else
                    p.fillRect(bar, QColor(90, 90, 90));
            }
        });
    }
    saveRowIcon(out, QStringLiteral("icon_LQI_linkl_lost"), 32, 16, [](QPainter& p) {
        p.setPen(QPen(QColor(230, 50, 40), 2));
        p.drawLine(QPointF(8, 3), QPointF(24, 13));
        p.drawLine(QPointF(24, 3), QPointF(8, 13));
    });
}

} // namespace

// The simple status viewer: battery icons (segments 0..8, 1 the alarm) in a
// small and a large set, each also on the selected panel's colour, and the
// encryption icon in three sizes.
void simpleStatusViewImages(const QString& out)
{
    const QColor ink(214, 214, 214), alarm(230, 50, 40);
    for (int large = 0; large < 2; ++large) {
        const int w = large ? 60 : 40, h = large ? 28 : 18;
        for (int i = 0; i <= 8; ++i) {
            for (int sel = 0; sel < 2; ++sel) {
                QImage image = canvas(w, h);
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                // The alarm colour of image 1 wins over the selection, so its two variants look
                // alike.
                const QColor c = i == 1 ? alarm : sel ? QColor(255, 255, 255) : ink;
                p.setPen(QPen(c, 1));
                // Starts at 4.5 to leave room on the left for the contact, painted 4 pixels wide
                // below. The small set gets a body 33 wide, the large one 53.
                const QRectF body(4.5, 2.5, w - 7, h - 5);
                p.drawRect(body);
                p.fillRect(QRectF(0, h / 2.0 - 3, 4, 6), c);
                // Segments from the right end (the full side), as many as the image's number.
                const int segments = i == 0 ? 1 : i == 1 ? 0 : i;
                // Eight equal steps inside the outline: (33 - 3) / 8 = 3.75 in the small set and
                // (53 - 3) / 8 = 6.25 in the large one. Each segment is drawn 1 narrower than its
                // step, which leaves the gaps.
                const double segW = (body.width() - 3) / 8.0;
                // Images 0 and 1 depart from the count: 0 gets a single segment in the alarm
                // colour, and 1 gets none because its body is filled as a block afterwards.
                for (int s = 0; s < segments; ++s)
                    p.fillRect(QRectF(body.right() - 1.5 - (s + 1) * segW + 0.5, body.top() + 2, segW - 1, body.height() - 4),
                               i == 0 ? alarm : c);
                if (i == 1)
                    p.fillRect(body.adjusted(2, 2, -2, -2), alarm);
                p.end();
                // large picks the folder and sel the ending: the large, selected image 3 becomes
                // "SimpleStatusView/l/battery_3_sel.png".
                save(image, out, QStringLiteral("SimpleStatusView/%1/battery_%2%3.png")
                                     .arg(large ? QLatin1Char('l') : QLatin1Char('s'))
                                     .arg(i)
                                     .arg(sel ? QStringLiteral("_sel") : QString()));
            }
        }
    }
    const struct {
        const char* file;
        int size;
    } keys[] = {{"s/encryption_s.png", 16}, {"s/encryption_m.png", 22}, {"l/encryption_l.png", 40}};
    for (const auto& k : keys) {
        QImage image = canvas(k.size, k.size);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The padlock is laid out on a 16 x 16 grid and scaled by u, which is 1, 1.375 and 2.5 for
        // the three sizes; the pen width scales with it.
        const double u = k.size / 16.0;
        p.setPen(QPen(QColor(200, 140, 20), 2 * u));
        p.drawArc(QRectF(4 * u, 1.5 * u, 8 * u, 9 * u), 0, 180 * 16);
        p.fillRect(QRectF(2.5 * u, 6.5 * u, 11 * u, 8.5 * u), QColor(200, 140, 20));
        p.end();
        save(image, out, QStringLiteral("SimpleStatusView/") + QLatin1String(k.file));
    }
}

int main(int argc, char** argv)
{
    // Must exist before the first image, since painting text needs the font system that
    // QGuiApplication sets up.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <skin folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);

    // File names do not follow the function names: errorIcon goes to se.png, while error.png gets
    // the warning triangle.
    save(errorIcon(), out, QStringLiteral("Main/se.png"));
    save(questionIcon(), out, QStringLiteral("Main/confirmation.png"));
    save(warningIcon(), out, QStringLiteral("Main/error.png"));
    save(infoIcon(), out, QStringLiteral("Main/info.png"));
    save(sortArrow(true), out, QStringLiteral("sort_allow_icon/sort_up.png"));
    save(sortArrow(false), out, QStringLiteral("sort_allow_icon/sort_down.png"));

    // Stretchable faces (cells are cut in nine parts and stretched).
    save(strip(30, 24, greyLook(72)), out, QStringLiteral("Bitmap/141.png")); // chosen tab button
    save(strip(30, 24, greyLook(44)), out, QStringLiteral("Bitmap/142.png")); // other tab buttons
    save(strip(30, 26, accentLook()), out, QStringLiteral("Bitmap/223.png")); // current of a pair
    save(strip(30, 26, greyLook(52)), out, QStringLiteral("Bitmap/224.png")); // other of a pair
    save(strip(30, 26, greyLook(58)), out, QStringLiteral("Bitmap/225.png")); // recorder buttons
    // Image buttons drawn at their own size.
    Look dark = greyLook(30);
    // Cell 3 is left out and keeps greyLook's lighter border of 85.
    dark.border[0] = dark.border[1] = dark.border[2] = QColor(21, 21, 21);
    save(strip(42, 34, dark, arrow('L')), out, QStringLiteral("Bitmap/214.png")); // assign
    save(strip(42, 34, dark, arrow('R')), out, QStringLiteral("Bitmap/215.png")); // clear
    save(strip(22, 21, greyLook(50), maximizeGlyph), out, QStringLiteral("Bitmap/271.png"));
    save(strip(22, 21, greyLook(50), restoreGlyph), out, QStringLiteral("Bitmap/272.png"));
    save(strip(30, 28, greyLook(50), speaker(false)), out, QStringLiteral("Bitmap/273.png"));
    save(strip(22, 21, greyLook(50), speaker(false)), out, QStringLiteral("Bitmap/274.png"));
    save(strip(30, 28, greyLook(50), speaker(true)), out, QStringLiteral("Bitmap/275.png"));
    save(strip(22, 21, greyLook(50), speaker(true)), out, QStringLiteral("Bitmap/276.png"));
    // The status rows' Mute/Unmute button: 251 while the channel is muted.
    save(strip(22, 22, greyLook(50), speaker(false)), out, QStringLiteral("Bitmap/250.png"));
    save(strip(22, 22, greyLook(50), speaker(true)), out, QStringLiteral("Bitmap/251.png"));
    save(strip(28, 26, greyLook(50), cross), out, QStringLiteral("Bitmap/281.png"));
    save(strip(28, 26, greyLook(50), arrow('D')), out, QStringLiteral("Bitmap/282.png"));
    save(strip(28, 26, greyLook(50), arrow('U')), out, QStringLiteral("Bitmap/283.png"));
    // Device list: tree icons, buttons and the caption strip.
    const QColor rx(40, 110, 200), zav(150, 90, 190), zq(200, 130, 40);
    save(deviceIcon(rx, true, QStringLiteral("RX")), out, QStringLiteral("Tree/icon_DEZ.png"));
    save(deviceIcon(rx, false, QStringLiteral("RX")), out, QStringLiteral("Tree/icon_DEZ_unconnected.png"));
    save(channelIcon(QColor(40, 140, 90), true, QStringLiteral("1")), out, QStringLiteral("Tree/icon_1.png"));
    save(channelIcon(QColor(40, 140, 90), true, QStringLiteral("2")), out, QStringLiteral("Tree/icon_2.png"));
    save(deviceIcon(zav, true, QStringLiteral("AV")), out, QStringLiteral("Tree/icon_ZAV.png"));
    save(deviceIcon(zav, false, QStringLiteral("AV")), out, QStringLiteral("Tree/icon_ZAV_unconnected.png"));
    save(deviceIcon(zq, true, QStringLiteral("ZQ")), out, QStringLiteral("Tree/icon_ZQ-51.png"));
    save(deviceIcon(zq, false, QStringLiteral("ZQ")), out, QStringLiteral("Tree/icon_ZQ-51_unconnected.png"));
    // Slot s: CH1 is picture 2s + 1, CH2 picture 2s + 2.
    for (int n = 1; n <= 6; ++n) {
        const QString digit = QString::number(n % 2 ? 1 : 2);
        // The integer division comes first, so both channels of a slot share a hue: 150 for n = 1
        // and 2, 210 for 3 and 4, 270 for 5 and 6.
        const QColor fill = QColor::fromHsv((n - 1) / 2 * 60 + 150, 150, 170);
        save(channelIcon(fill, true, digit), out, QStringLiteral("Tree/TreeView_icon_%1.png").arg(n));
        save(channelIcon(fill, false, digit), out, QStringLiteral("Tree/TreeView_icon_%1_unconnected.png").arg(n));
    }
    save(strip(30, 26, greyLook(50), plus), out, QStringLiteral("Bitmap/138.png"));      // add
    save(strip(30, 26, greyLook(50), minus), out, QStringLiteral("Bitmap/137.png"));     // delete
    save(strip(30, 26, greyLook(50), infoGlyph), out, QStringLiteral("Bitmap/135.png")); // information
    save(strip(30, 26, greyLook(50), listGlyph), out, QStringLiteral("Bitmap/139.png")); // property window
    save(strip(53, 26, greyLook(50)), out, QStringLiteral("Bitmap/143.png"));            // search (captioned)
    save(treeHeader(), out, QStringLiteral("Bitmap/172.png"));
    save(processPanel(), out, QStringLiteral("Bitmap/171.png"));
    save(wizardBackground(), out, QStringLiteral("Bitmap/183.png"));
    save(padlockIcon(), out, QStringLiteral("Property/protect_icon.png"));
    // Receiver property window: antenna branches, channels, slot buttons.
    save(lamp(13, 14, QColor(170, 170, 170), QStringLiteral("A")), out, QStringLiteral("Property/a.png"));
    save(lamp(13, 14, QColor(170, 170, 170), QStringLiteral("B")), out, QStringLiteral("Property/b.png"));
    save(channelIcon(QColor(40, 140, 90), true, QStringLiteral("1")), out, QStringLiteral("Property/icon_1.png"));
    save(channelIcon(QColor(40, 140, 90), true, QStringLiteral("2")), out, QStringLiteral("Property/icon_2.png"));
    // Indexed by slot together with slotNormal. Listed and not computed because the third pair
    // runs the other way: 262/263 and 264/265, but 267/266.
    const int slotSelected[3] = {262, 264, 267};
    const int slotNormal[3] = {263, 265, 266};
    for (int slot = 0; slot < 3; ++slot) {
        const Glyph caption = textGlyph(QStringLiteral("SLOT %1").arg(slot + 1));
        save(strip(70, 26, accentLook(), caption), out, QStringLiteral("Bitmap/%1.png").arg(slotSelected[slot]));
        save(strip(70, 26, greyLook(50), caption), out, QStringLiteral("Bitmap/%1.png").arg(slotNormal[slot]));
    }
    statusViewImages(out);
    simpleStatusViewImages(out);
    return g_ok ? 0 : 1;
}
