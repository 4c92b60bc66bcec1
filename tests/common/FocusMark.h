#pragma once
// A button's focus mark against its caption, from three pictures of the
// button in one state: focused, unfocused, and unfocused without caption;
// and against the face it is drawn on, from the first two.
#include "controls/DarkTheme.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>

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

// The pixels a focus mark changed, against the face they were drawn on (the
// unfocused picture).
struct MarkOnFace {
    int pixels = 0;
    int faint = 0;       // of them, too close to the face to be seen (contrast under 3)
    double weakest = 21; // the lowest contrast of a mark pixel with its face
    int inInk = 0;       // of them, in the colour asked for
    QRect area;          // their bounds
    QImage mask;         // 1 where they are
};

inline MarkOnFace CompareMarkWithFace(const QImage& focusedPicture, const QImage& unfocusedPicture,
                                      const QColor& ink = {})
{
    const QImage focused = focusedPicture.convertToFormat(QImage::Format_RGB32);
    const QImage unfocused = unfocusedPicture.convertToFormat(QImage::Format_RGB32);
    MarkOnFace m;
    m.mask = QImage(focused.size(), QImage::Format_Mono);
    m.mask.fill(0);
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) == unfocused.pixel(x, y))
                continue;
            ++m.pixels;
            m.area |= QRect(x, y, 1, 1);
            m.mask.setPixel(x, y, 1);
            const QColor mark(focused.pixel(x, y));
            const double k = theme::contrastRatio(mark, QColor(unfocused.pixel(x, y)));
            m.weakest = std::min(m.weakest, k);
            m.faint += k < 3 ? 1 : 0;
            m.inInk += ink.isValid() && mark == ink ? 1 : 0;
        }
    return m;
}
