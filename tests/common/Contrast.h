#pragma once
// How well one colour reads on another, as accessibility guidelines measure
// it: 1 for the same colour up to 21 for black on white. Text wants 4.5,
// the parts of a control (a focus mark, a frame) 3.
#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <map>

inline double RelativeLuminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double Contrast(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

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
        if (const double k = Contrast(QColor(rgb), c.face); k > c.contrast) {
            c.contrast = k;
            c.ink = QColor(rgb);
        }
    return c;
}
