/*
 * Draws a push button from a face or picture strip, a caption and a focus mark, and follows the
 * mouse to choose among four states. The mouse handlers keep m_state, m_mouseInside and
 * m_buttonDown and ask for a repaint; paintEvent then brings the state in line with whether the
 * button is enabled and uses it as the index for cell, face and text colour. The static helpers
 * compute caption and stretch rectangles without touching the button. Clicks remain the base
 * class's work, so the handlers pass their events on to QPushButton, and the notifications come in
 * addition.
 */
#include "controls/ThemeButton.h"

#include "controls/DarkTheme.h"
#include "controls/Skin.h"
#include "controls/ThemeToolTip.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

// A focus mark is a part of a control: it wants a contrast of 3 with its face.
constexpr double kMarkContrast = 3.0;

// The caption's colour while it stands out from the face, else a light or
// dark ink that does.
QColor focusMarkColor(QColor text, QColor face)
{
    // When neither the caption's colour nor, perhaps, either ink reaches the limit, the ink with
    // the higher contrast still wins; on a tie the light one does.
    if (theme::contrastRatio(text, face) >= kMarkContrast)
        return text;
    const QColor light = theme::kText;
    const QColor dark = Qt::black;
    return theme::contrastRatio(light, face) >= theme::contrastRatio(dark, face) ? light : dark;
}

} // namespace

CThemeButton::CThemeButton(QWidget* parent, int id, const QRect& rect)
    : QPushButton(parent)
{
    // The object name is the only place the id is kept: controlId parses it back, so renaming the
    // button changes the id it reports. A name that is not a number reads as 0.
    setObjectName(QString::number(id));
    if (!rect.isNull())
        setGeometry(rect);
    init();
}

CThemeButton::CThemeButton(QWidget* parent)
    : QPushButton(parent)
{
    init();
}

CThemeButton::~CThemeButton() = default;

void CThemeButton::init()
{
    // Without tracking, moves would arrive only while a mouse button is held, and hovering would
    // depend on enter and leave alone.
    setMouseTracking(true);
    setAutoFillBackground(false);
    // The caption is ours; the platform text stays empty.
    QPushButton::setText(QString());
}

int CThemeButton::controlId() const
{
    return objectName().toInt();
}

void CThemeButton::SetButtonText(const QString& text)
{
    m_caption = text;
    redraw();
}

bool CThemeButton::SetBitmap(int resourceId)
{
    return SetBitmapImage(skin::loadBitmap(resourceId));
}

bool CThemeButton::SetBitmapImage(const QImage& strip)
{
    // Four cells need at least one pixel column each. A refused strip also drops the earlier one
    // and leaves no background at all, not the coloured face.
    if (strip.isNull() || strip.width() < 4) {
        m_strip = QImage();
        m_mode = NoBackground;
    } else {
        m_strip = skin::withTransparentColour(strip, kTransparent);
        m_mode = Bitmap;
    }
    update();
    return m_mode == Bitmap;
}

void CThemeButton::SetTextColors(QColor normal, QColor hover, QColor pressed, QColor disabled)
{
    const QColor magenta(255, 0, 255);
    m_textColors[Normal] = normal;
    m_textColors[Hover] = hover == magenta ? normal : hover;
    m_textColors[Pressed] = pressed == magenta ? normal : pressed;
    m_textColors[Disabled] = disabled == magenta ? normal : disabled;
    update();
}

void CThemeButton::setFontHeight(int pixels)
{
    m_fontHeight = pixels;
    update();
}

void CThemeButton::setBold(bool bold)
{
    m_bold = bold;
    update();
}

void CThemeButton::SetToolTipText(const QString& text)
{
    // The tip is created with the first text and reused afterwards, so other methods must allow
    // for a null m_toolTip.
    if (!m_toolTip)
        m_toolTip = new CThemeToolTip(this);
    m_toolTip->registerTool(rect(), text);
}

QString CThemeButton::GetToolTipText() const
{
    return m_toolTip ? m_toolTip->text() : QString();
}

QStringList CThemeButton::SplitCaption(const QString& caption)
{
    QStringList lines;
    QString rest = caption;
    // A line feed anywhere ahead wins over an earlier backslash-n pair: "a\nb", a real line feed
    // and "c" give the lines "a\nb" and "c", and LayoutCaption splits the first one later. A break
    // at the very end adds no empty line, while one at the start does. Text beyond the last
    // permitted line is dropped.
    while (!rest.isEmpty() && lines.size() < kMaxCaptionLines) {
        int cut = rest.indexOf(QLatin1Char('\n'));
        int skip = 1;
        if (cut < 0) {
            cut = rest.indexOf(QLatin1String("\\n"));
            skip = 2;
        }
        if (cut < 0) {
            lines << rest;
            break;
        }
        lines << rest.left(cut);
        rest = rest.mid(cut + skip);
    }
    return lines;
}

std::vector<std::pair<QRect, QString>> CThemeButton::LayoutCaption(const QRect& area, const QString& caption)
{
    std::vector<std::pair<QRect, QString>> pieces;
    const QStringList lines = SplitCaption(caption);
    if (lines.isEmpty())
        return pieces;
    // The band stays fractional so that rounding does not add up: 3 lines in 50 pixels start at 0,
    // 16 and 33, each 16 high.
    const double band = static_cast<double>(area.height()) / lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        const int top = area.top() + static_cast<int>(std::trunc(band * i));
        const int height = static_cast<int>(std::trunc(band));
        QString line = lines[i];
        if (!line.contains(QLatin1String("\\n"))) {
            pieces.emplace_back(QRect(area.left(), top, area.width(), height), line);
            continue;
        }
        line.replace(QLatin1String("\\n"), QLatin1String("\n"));
        const QStringList parts = line.split(QLatin1Char('\n'));
        const int m = static_cast<int>(parts.size());
        const int partHeight = height / m;
        // The pixels lost in the division are shared above and below: 3 parts in a height of 20
        // are 6 high each and start 1 pixel down.
        const int first = top + (height % m) / 2;
        for (int j = 0; j < m; ++j)
            pieces.emplace_back(QRect(area.left(), first + j * partHeight, area.width(), partHeight), parts[j]);
    }
    return pieces;
}

std::vector<std::pair<QRect, QRect>> CThemeButton::NineGrid(const QRect& cell, const QSize& target)
{
    // Corners keep their size while the middle stretches. A 20 pixel wide cell on a 100 pixel
    // target has 6 pixel side columns; its middle 8 pixels are drawn over 88, and the right column
    // goes from 14 in the cell to 94 on the target.
    const int cw = cell.width();
    const int ch = cell.height();
    const int cx = cw / 3;
    const int cy = ch / 3;
    // Column and row spans: {source start, source length, target start, target length}.
    const int sx[3][4] = {{0, cx, 0, cx},
                          {cx, cw - 2 * cx, cx, target.width() - 2 * cx},
                          {cw - cx, cx, target.width() - cx, cx}};
    const int sy[3][4] = {{0, cy, 0, cy},
                          {cy, ch - 2 * cy, cy, target.height() - 2 * cy},
                          {ch - cy, cy, target.height() - cy, cy}};
    std::vector<std::pair<QRect, QRect>> parts;
    for (const auto& row : sy) {
        for (const auto& col : sx) {
            // Empty spans are skipped. A target narrower than both side columns loses its middle,
            // and a cell under 3 pixels wide has only the middle column.
            if (col[1] <= 0 || row[1] <= 0 || col[3] <= 0 || row[3] <= 0)
                continue;
            parts.emplace_back(QRect(cell.left() + col[0], cell.top() + row[0], col[1], row[1]),
                               QRect(col[2], row[2], col[3], row[3]));
        }
    }
    return parts;
}

void CThemeButton::paintBackground(QPainter& painter) const
{
    const QRect client = rect();
    if (m_mode == Bitmap) {
        // The division rounds down, so an 83 pixel strip has cells of 20 and its last 3 columns
        // are not used.
        const int cellWidth = m_strip.width() / 4;
        const QRect cell(cellWidth * m_state, 0, cellWidth, m_strip.height());
        for (const auto& [source, target] : NineGrid(cell, client.size()))
            painter.drawImage(target, m_strip, source);
    } else if (m_mode == Face) {
        painter.fillRect(client, m_faceColors[m_state]);
        // Swapping the two frame colours turns the raised edge into a sunken one while pressed.
        const QColor light = m_state == Pressed ? m_frameDark : m_frameLight;
        const QColor dark = m_state == Pressed ? m_frameLight : m_frameDark;
        // Two nested one-pixel rings form the frame. The dark lines come second and so own the top
        // right and bottom left corners they share with the light ones.
        for (int k = 0; k < 2; ++k) {
            const int l = k, t = k, r = client.width() - 1 - k, b = client.height() - 1 - k;
            painter.setPen(light);
            painter.drawLine(l, t, r, t);
            painter.drawLine(l, t, l, b);
            painter.setPen(dark);
            painter.drawLine(r, t, r, b);
            painter.drawLine(l, b, r, b);
        }
    }
}

QColor CThemeButton::faceUnder(const QRect& mark) const
{
    // The face as painted, without the caption; where it leaves the parent
    // showing, the parent's background.
    QImage face(size(), QImage::Format_ARGB32_Premultiplied);
    const QWidget* under = parentWidget() ? parentWidget() : this;
    face.fill(under->palette().color(under->backgroundRole()));
    {
        QPainter p(&face);
        // This is the routine paintEvent uses, so the measured face matches the one on the screen
        // for the current state.
        paintBackground(p);
    }
    double r = 0, g = 0, b = 0;
    int n = 0;
    const auto add = [&](int x, int y) {
        if (!face.rect().contains(x, y))
            return;
        const QRgb px = face.pixel(x, y);
        r += qRed(px);
        g += qGreen(px);
        b += qBlue(px);
        ++n;
    };
    for (int x = mark.left(); x <= mark.right(); ++x) {
        add(x, mark.top());
        add(x, mark.bottom());
    }
    // The rows above already counted the corners, so the columns start one pixel lower and stop
    // one short.
    for (int y = mark.top() + 1; y < mark.bottom(); ++y) {
        add(mark.left(), y);
        add(mark.right(), y);
    }
    // A mark entirely outside the button yields no pixels; returning here avoids dividing by zero.
    if (n == 0)
        return under->palette().color(under->backgroundRole());
    return QColor(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5));
}

void CThemeButton::paintEvent(QPaintEvent*)
{
    ++m_paintCount;
    // The enabled state is settled at paint time, so changeEvent needs only to ask for a repaint.
    // A button enabled again starts as Normal, even under the mouse, until the next mouse event.
    if (!isEnabled())
        m_state = Disabled;
    else if (m_state == Disabled)
        m_state = Normal;

    QPainter painter(this);
    const QRect client = rect();
    paintBackground(painter);

    QRect area = client;
    // Only the caption moves with the press; the background and the focus mark keep their place.
    if (m_state == Pressed)
        area.translate(1, 1);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // Qt accepts only pixel sizes above zero.
    font.setPixelSize(std::max(1, m_fontHeight));
    font.setWeight(m_bold ? QFont::Bold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(m_textColors[m_state]);
    const QFontMetrics metrics(font);
    QRect ink;
    for (const auto& [band, text] : LayoutCaption(area, m_caption)) {
        constexpr int kFlags = Qt::AlignCenter | Qt::TextSingleLine;
        painter.drawText(band, kFlags, text);
        if (hasFocus() && !text.isEmpty()) {
            const QRect line = painter.boundingRect(band, kFlags, text);
            // The tight rectangle is relative to the text's baseline, so it is moved by the line's
            // position plus the ascent. The union over all pieces is the ink the focus mark must
            // avoid.
            ink |= metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
        }
    }

    if (hasFocus()) {
        // The mark stands 3 pixels inside the edge, or clear of the caption
        // where the caption reaches further; what the button cannot hold is
        // left out around the caption, which stays whole. The guard holds the
        // caption's ink, its smoothed fringe and a pixel of gap.
        const QRect guard = ink.isNull() ? QRect() : ink.adjusted(-2, -2, 2, 2);
        int left = 3, top = 3, right = client.width() - 4, bottom = client.height() - 4;
        if (!guard.isNull()) {
            // The mark moves outward only as far as the caption forces it and stops at the edge.
            // In a 100 pixel wide button it runs from 3 to 96; ink from 2 to 97 gives a guard from
            // 0 to 99, and the mark then runs from 0 to 99.
            left = std::max(0, std::min(left, guard.left() - 1));
            top = std::max(0, std::min(top, guard.top() - 1));
            right = std::min(client.width() - 1, std::max(right, guard.right() + 1));
            bottom = std::min(client.height() - 1, std::max(bottom, guard.bottom() + 1));
            painter.setClipRegion(QRegion(client).subtracted(guard));
        }
        // The mark's pixels run from (left, top) to (right, bottom).
        const QRect mark(QPoint(left, top), QPoint(right, bottom));
        // The contrast is judged against the pixels under the mark itself, since a picture strip
        // may differ there from the face behind the caption.
        QPen pen(focusMarkColor(m_textColors[m_state], faceUnder(mark)));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers its rectangle's right and bottom edges plus one.
        painter.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    }
}

void CThemeButton::handleHover()
{
    m_mouseInside = true;
    if (m_buttonDown) {
        m_state = Pressed; // shown by the next paint
    } else if (m_state != Hover) {
        m_state = Hover;
        update();
    }
}

void CThemeButton::handleLeave()
{
    // Leaving also forgets the held button. Disabled is overwritten too, but the next paint puts
    // it back.
    m_mouseInside = false;
    m_buttonDown = false;
    m_state = Normal;
    update();
}

void CThemeButton::mouseMoveEvent(QMouseEvent* event)
{
    // Read from the event on every move, so a drag that left the button and returns with the left
    // button still held shows as Pressed again.
    m_buttonDown = event->buttons() & Qt::LeftButton;
    const QPoint pos = event->position().toPoint();
    if (isEnabled()) {
        if (rect().contains(pos))
            handleHover();
        else if (m_mouseInside)
            handleLeave();
    }
    emit notifyParent(WM_THEMEBUTTON_MOUSEMOVE, controlId(), pos);
    QPushButton::mouseMoveEvent(event);
}

void CThemeButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A press counts as Pressed only after a hover was noted; otherwise the face stays Normal
        // although m_buttonDown is set.
        m_state = m_mouseInside ? Pressed : Normal;
        m_buttonDown = true;
        redraw();
        emit notifyParent(WM_THEMEBUTTON_LBUTTONDOWN, controlId(), event->position().toPoint());
    }
    QPushButton::mousePressEvent(event);
}

void CThemeButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    // The state is settled before the base handler emits the click, so slots already see the
    // button released.
    m_buttonDown = false;
    m_state = m_mouseInside ? Hover : Normal;
    redraw();
    const QPoint pos = event->position().toPoint();
    // The id is read before the click, because the button may be gone afterwards; the guarded
    // pointer then decides whether the signal can still be sent.
    const int id = controlId();
    QPointer<CThemeButton> alive(this);
    QPushButton::mouseReleaseEvent(event); // the click may close the owner
    if (alive)
        emit notifyParent(WM_THEMEBUTTON_LBUTTONUP, id, pos);
}

void CThemeButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's default handling of a double click calls mousePressEvent, so the second press updates
    // the state and sends its button-down notification before the one below.
    QPushButton::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit notifyParent(WM_THEMEBUTTON_LBUTTONDBLCLK, controlId(), event->position().toPoint());
}

void CThemeButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    if (isEnabled())
        handleHover();
}

void CThemeButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    handleLeave();
}

void CThemeButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        redraw();
}

void CThemeButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    // The tip was registered with the old rectangle, so it gets the new one with its text
    // unchanged. Below 8 pixels in either direction the earlier area stays.
    if (width() >= 8 && height() >= 8) {
        update();
        if (m_toolTip)
            m_toolTip->registerTool(rect(), m_toolTip->text());
    }
}

bool CThemeButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        if (m_toolTip)
            m_toolTip->show(static_cast<QHelpEvent*>(event)->globalPos());
        // The event is consumed even without a tip of our own, so text set through
        // QWidget::setToolTip does not appear.
        return true;
    }
    return QPushButton::event(event);
}

void CThemeButton::redraw()
{
    // Without a background the parent shows through; Qt repaints it under us.
    update();
}
