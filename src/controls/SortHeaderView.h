#pragma once
// A list header that marks the sorted column with the header theme's images.
#include "controls/QVLxtHeaderCtrlTheme.h"

#include <QHeaderView>

class SortHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit SortHeaderView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    const CQVLxtHeaderCtrlTheme& theme() const { return m_theme; }
    void setTheme(const CQVLxtHeaderCtrlTheme& theme);
    // The rectangle of a section's text, as the theme gets it.
    QRect sectionTextRect(int logicalIndex) const;
    int pressedSection() const { return m_pressed; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect textRectIn(const QRect& sectionRect, int logicalIndex) const;
    CQVLxtHeaderCtrlTheme m_theme;
    int m_pressed = -1;
};
