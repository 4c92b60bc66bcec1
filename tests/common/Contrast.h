#pragma once
// A caption's ink and face in a picture, and how well they read.
#include "controls/DarkTheme.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <map>

// A caption on its face: the face is the commonest colour of `area`, the
// ink the colour that stands out from it most.
struct CaptionInk {
    QColor face;
    QColor ink;
    double contrast = 1;
};

inline CaptionInk ReadCaption(const QImage& picture, const QRect& area)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y)];
    CaptionInk c;
    if (counts.empty())
        return c;
    c.face = QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                    })->first);
    c.ink = c.face;
    for (const auto& [rgb, n] : counts)
        if (const double k = theme::contrastRatio(QColor(rgb), c.face); k > c.contrast) {
            c.contrast = k;
            c.ink = QColor(rgb);
        }
    return c;
}
