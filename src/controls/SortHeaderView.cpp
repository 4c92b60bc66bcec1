/*
 * Paints a header whose sections come from the style while the sort mark comes from the theme.
 * paintSection switches the style's own indicator off and places the mark by the text rectangle
 * from textRectIn, the same one sectionTextRect reports. A left press stores its section in
 * m_pressed, which paints that section sunken until a release clears it.
 */
#include "controls/SortHeaderView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

SortHeaderView::SortHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    setSectionsClickable(true);
    setSortIndicatorShown(true);
}

void SortHeaderView::setTheme(const CQVLxtHeaderCtrlTheme& theme)
{
    m_theme = theme;
    viewport()->update();
}

QRect SortHeaderView::textRectIn(const QRect& sectionRect, int logicalIndex) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = sectionRect;
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    // The text may be wider than its label: 200 pixels of text in an 80 pixel label count as 80,
    // so the mark's rectangle stays inside the label.
    const int width = std::min(fontMetrics().horizontalAdvance(opt.text), label.width());
    // Where the style puts the text: that is what the mark follows.
    return QStyle::alignedRect(layoutDirection(), opt.textAlignment, QSize(width, label.height()), label);
}

QRect SortHeaderView::sectionTextRect(int logicalIndex) const
{
    const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
    return textRectIn(section, logicalIndex);
}

void SortHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    opt.sortIndicator = QStyleOptionHeader::None; // the theme draws its own mark
    const bool pressed = logicalIndex == m_pressed;
    if (pressed)
        opt.state |= QStyle::State_Sunken;
    // The style may change the pen, font or clip, so the mark is drawn only after the painter is
    // restored.
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
        m_theme.DrawSortArrow(*painter, textRectIn(rect, logicalIndex), sortIndicatorOrder() == Qt::AscendingOrder,
                              pressed);
}

void SortHeaderView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = logicalIndexAt(event->position().toPoint());
    QHeaderView::mousePressEvent(event);
}

void SortHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the base handler, so slots it calls for the click already see no pressed
    // section.
    m_pressed = -1;
    QHeaderView::mouseReleaseEvent(event);
    viewport()->update();
}
