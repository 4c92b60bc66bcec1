#pragma once
// The ink of the grids' text pictures, packed side by side into a few large
// pages. A repaint copies every cell's ink from the same few images, where an
// image of its own per cell had each copy first wait on that image's
// scattered records. When the pages are full they are all dropped at once and
// filled again with what is drawn next.
#include "controls/XListInkPicture.h"
#include <QHash>
#include <QImage>
#include <vector>

class XListInkAtlas {
public:
    explicit XListInkAtlas(int budgetKiB);

    // The atlas all grids share.
    static XListInkAtlas& shared();

    const XListInkPlace* find(const XListPictureKey& key) const;
    // Keeps `ink` of `image` (none when empty) for `key`; null when the ink is larger than a page.
    const XListInkPlace* add(const XListPictureKey& key, const QImage& image, const QRect& ink);
    const QImage& page(int index) const { return m_pages[size_t(index)]; }
    // Changes whenever kept ink is dropped.
    quint64 generation() const { return m_generation; }
    void clear();

private:
    // Room for a w x h ink: on the current shelf, a new one below it, or a new page.
    bool place(int w, int h, XListInkPlace& at);

    int m_maxPages;
    QHash<XListPictureKey, XListInkPlace> m_places;
    std::vector<QImage> m_pages;
    int m_used = 0; // pages in use; those after are kept for reuse
    int m_shelfTop = 0;
    int m_shelfHeight = 0;
    int m_shelfX = 0;
    quint64 m_generation = 1;
};
