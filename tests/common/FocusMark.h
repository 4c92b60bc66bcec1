#pragma once
// A button's focus mark against its caption, from three pictures of the
// button in one state: focused, unfocused, and unfocused without caption.
#include <QImage>
#include <QRect>

struct FocusMark {
    int pixels = 0;      // where the focused picture differs from the unfocused one
    int nearCaption = 0; // of them, on a caption pixel or touching one
    QRect caption;       // the caption's pixels
};

inline FocusMark CompareFocusMark(const QImage& focused, const QImage& unfocused, const QImage& blank)
{
    FocusMark m;
    const QImage f = focused.convertToFormat(QImage::Format_RGB32);
    const QImage u = unfocused.convertToFormat(QImage::Format_RGB32);
    const QImage b = blank.convertToFormat(QImage::Format_RGB32);
    const int w = u.width(), h = u.height();
    const auto captionAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && u.pixel(x, y) != b.pixel(x, y);
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (captionAt(x, y))
                m.caption |= QRect(x, y, 1, 1);
            if (f.pixel(x, y) == u.pixel(x, y))
                continue;
            ++m.pixels;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = captionAt(x + dx, y + dy);
            m.nearCaption += near ? 1 : 0;
        }
    }
    return m;
}
