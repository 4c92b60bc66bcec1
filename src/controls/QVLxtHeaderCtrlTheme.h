#pragma once
// Draws the sort direction of a list header with the skin's two images.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <optional>

class QPainter;

class CQVLxtHeaderCtrlTheme {
public:
    static constexpr int kArrowSpacing = 10;
    // Loads skin/sort_allow_icon/sort_up.png and sort_down.png.
    CQVLxtHeaderCtrlTheme();
    CQVLxtHeaderCtrlTheme(QImage ascending, QImage descending);

    // Where an image of this size goes after the text rectangle; none when
    // it would start left of the rectangle.
    static std::optional<QPoint> sortImagePos(const QRect& textRect, const QSize& image, bool pressed);
    // Draws nothing when the image is missing.
    void DrawSortArrow(QPainter& painter, const QRect& textRect, bool ascending, bool pressed) const;

    const QImage& ascendingImage() const { return m_up; }
    const QImage& descendingImage() const { return m_down; }

private:
    QImage m_up;
    QImage m_down;
};
