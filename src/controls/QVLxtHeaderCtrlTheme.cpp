/*
 * Draws a sort arrow to the right of a header's text from two images held since construction;
 * sortImagePos works out the place without painting.
 */
#include "controls/QVLxtHeaderCtrlTheme.h"

#include "controls/Skin.h"

#include <QPainter>

CQVLxtHeaderCtrlTheme::CQVLxtHeaderCtrlTheme()
    : m_up(skin::load(QStringLiteral("skin//sort_allow_icon//sort_up.png")))
    , m_down(skin::load(QStringLiteral("skin//sort_allow_icon//sort_down.png")))
{
}

CQVLxtHeaderCtrlTheme::CQVLxtHeaderCtrlTheme(QImage ascending, QImage descending)
    : m_up(std::move(ascending))
    , m_down(std::move(descending))
{
}

std::optional<QPoint> CQVLxtHeaderCtrlTheme::sortImagePos(const QRect& textRect, const QSize& image, bool pressed)
{
    // Text at left 20, 50 wide and 16 high puts an image 8 high at x = 80, 4 below the text's top.
    int x = textRect.left() + textRect.width() + kArrowSpacing;
    int y = textRect.top() + (textRect.height() - image.height()) / 2;
    // Reached only with a rectangle width below -10.
    if (x < textRect.left())
        return std::nullopt;
    if (pressed) {
        ++x;
        ++y;
    }
    return QPoint(x, y);
}

void CQVLxtHeaderCtrlTheme::DrawSortArrow(QPainter& painter, const QRect& textRect, bool ascending, bool pressed) const
{
    const QImage& image = ascending ? m_up : m_down;
    if (image.isNull())
        return;
    if (const auto pos = sortImagePos(textRect, image.size(), pressed))
        painter.drawImage(*pos, image);
}
