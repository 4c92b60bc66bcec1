#pragma once
// A cell text's picture on one background, and what it was drawn for. The
// painter's shared cache holds the pictures; each cell also keeps the one it
// was last copied from, so repainting an unchanged cell needs no look-up (the
// key's hashing and the cache's scattered nodes cost more than the copy).
#include "controls/XListCellData.h"
#include <QHashFunctions>
#include <QImage>
#include <QPoint>
#include <memory>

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

// Only the part of the picture that differs from its background: the rest is
// that background already, and copying fewer pixels is cheaper.
struct XListInkPicture {
    QImage ink; // null when the text leaves the background as it is
    QPoint at;  // where the ink starts in the whole picture
};

// The picture a cell was last drawn from; empty until then.
struct XListPictureRef {
    XListPictureKey key;
    std::shared_ptr<const XListInkPicture> picture;
};
