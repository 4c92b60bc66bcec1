/*
 * Paints list rows as a text area and an optional number box, asking the list for text, height and
 * width by row number. The setters repaint the viewport; showing or hiding the box also makes the
 * list recompute its extent, which reads the box settings back from here.
 */
#include "rfchart/XListBoxDelegate.h"

#include "rfchart/XListBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace {
const QColor kOddStripe(59, 59, 59);
const QColor kEvenStripe(48, 48, 48);
const QColor kNumberBox(91, 91, 91);
constexpr int kTabStopCharacters = 4;
} // namespace

// Runs inside the list's constructor, before the list has stored its delegate pointer, so it must
// not call the list.
XListBoxDelegate::XListBoxDelegate(CXListBox& list)
    : QStyledItemDelegate(&list)
    , m_list(list)
{
}

QSize XListBoxDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return {m_list.horizontalExtent(), m_list.GetItemHeight(index.row())};
}

void XListBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const QRect rowRect = option.rect;
    QRect textArea = rowRect;
    if (m_showNumbers)
        textArea.setLeft(rowRect.left() + m_numberColumnWidth);

    // With a fixed number the selected row is not highlighted and looks like the others.
    const bool highlighted = (option.state & QStyle::State_Selected) && m_numberByRow;
    const QColor fill = highlighted ? option.palette.color(QPalette::Highlight) : (row % 2 ? kOddStripe : kEvenStripe);
    const QColor ink = highlighted ? option.palette.color(QPalette::HighlightedText) : m_textColour;

    painter->save();
    painter->fillRect(textArea, fill);
    painter->setPen(ink);
    painter->setFont(m_list.font());
    QTextOption text(Qt::AlignLeft | Qt::AlignTop);
    text.setTabStopDistance(kTabStopCharacters * QFontMetricsF(m_list.font()).horizontalAdvance(QLatin1Char(' ')));
    text.setWrapMode(QTextOption::NoWrap);
    // Painting with a QTextOption does not interpret ampersands, so the doubled ones are undone
    // here.
    painter->drawText(QRectF(textArea.adjusted(0, kTextTop, 0, 0)), CXListBox::ShownText(m_list.GetRowText(row)), text);

    if (m_showNumbers) {
        const QRect box(rowRect.left(), rowRect.top(), m_numberColumnWidth, rowRect.height());
        painter->fillRect(box, kNumberBox);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(kNumberPixelSize);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(m_textColour);
        const QString number = QString::number(RowNumber(row));
        // Two digits at the full size are wider than the box: they shrink to
        // fit and keep the baseline of the single digits.
        const int room = box.width() - 2;
        const int wide = QFontMetrics(font).horizontalAdvance(number);
        int top = kNumberTop;
        if (wide > room) {
            // Multiplied before dividing to keep the integer result useful: with 24 pixels of
            // room, a 26 pixel number gives 23 * 24 / 26 = 21. The minimum of 12 takes over above
            // a width of 46.
            const int pixels = std::max(kMinNumberPixelSize, kNumberPixelSize * room / wide);
            top += QFontMetrics(font).ascent();
            font.setPixelSize(pixels);
            painter->setFont(font);
            top -= QFontMetrics(font).ascent();
        }
        const int left = number.size() == 1 ? 8 : 1;
        painter->drawText(box.adjusted(left, top, 0, 0), Qt::AlignLeft | Qt::AlignTop, number);
    }
    painter->restore();
}

void XListBoxDelegate::setShowNumbers(bool show)
{
    // Set first, because UpdateHorizontalExtent reads it.
    m_showNumbers = show;
    m_list.UpdateHorizontalExtent();
    m_list.viewport()->update();
}

void XListBoxDelegate::setNumberByRow(bool byRow)
{
    m_numberByRow = byRow;
    m_list.viewport()->update();
}

void XListBoxDelegate::setFixedNumber(int number)
{
    m_fixedNumber = number;
    m_list.viewport()->update();
}

void XListBoxDelegate::setTextColour(const QColor& colour)
{
    m_textColour = colour;
    m_list.viewport()->update();
}

// Both sources count from 0: row 0 shows 1, and the initial fixed number 255 shows 256.
int XListBoxDelegate::RowNumber(int row) const { return (m_numberByRow ? row : m_fixedNumber) + 1; }
