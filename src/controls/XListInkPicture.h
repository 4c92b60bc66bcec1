#pragma once
// What a cell text's picture on one background was drawn for, where its ink
// is kept, and the picture a cell was last drawn from: repainting an
// unchanged cell needs no look-up (the key's hashing and the cache's
// scattered nodes cost more than copying the ink).
#include "controls/XListCellData.h"
#include <QHashFunctions>
#include <QPoint>
#include <QRect>

struct XListPictureKey {
    quint64 textId = 0; // a laid-out text, renamed whenever it is laid out again
    COLORREF textColor = 0;
    COLORREF back = 0;
    int fontId = 0;
    int fractionX = 0; // the text's offset in the picture, in 1/64 pixel
    int fractionY = 0;
    friend bool operator==(const XListPictureKey&, const XListPictureKey&) = default;
};

inline size_t qHash(const XListPictureKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.textId, key.textColor, key.back, key.fontId, key.fractionX, key.fractionY);
}

// Only the part of a picture that differs from its background is kept: the
// rest is that background already, and copying fewer pixels is cheaper.
struct XListInkPlace {
    int page = -1; // -1: the text leaves the background as it is
    QRect rect;    // the ink on its page
    QPoint at;     // where the ink starts in the whole picture
};

// The picture a cell was last drawn from; valid while the ink pages are of `generation`.
struct XListPictureRef {
    XListPictureKey key;
    quint64 generation = 0;
    XListInkPlace place;
};
