/*
 * Sets a tree widget up as a flat list that redraws its viewport at once on each vertical scroll
 * change, and clips a window's bottom strip with a mask.
 */
#include "controls/CustomXTListCtrl.h"

#include <QScrollBar>
#include <QStyle>

CCustomXTListCtrl::CCustomXTListCtrl(QWidget* parent, int id)
    : QTreeWidget(parent)
{
    if (id)
        setObjectName(QString::number(id));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        ++m_scrollRepaints;
        viewport()->repaint();
    });
}

void HideHorizontalScrollBar(QWidget* window)
{
    if (!window)
        return;
    const int cw = window->width();
    const int ch = window->height();
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    // Height 100 with a 17-pixel bar becomes 119, of which the mask shows 102; another call would
    // start from 119.
    window->resize(cw, ch + bar + 2);
    window->setMask(QRegion(0, 0, cw, ch + 2));
}
