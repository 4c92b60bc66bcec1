/*
 * Packs text ink into shared pages, left to right on shelves stacked downwards, and finds it again
 * by key. add has place reserve a rectangle, copies the pixels there and records it. When the last
 * page is full, clear forgets all places at once and page 0 is written again.
 */
#include "controls/XListInkAtlas.h"
#include <algorithm>
#include <cstring>

namespace {
constexpr int kPageWidth = 1024;
constexpr int kPageHeight = 512;
constexpr int kPageKiB = kPageWidth * kPageHeight * 4 / 1024;
// All grids' text pictures together.
constexpr int kBudgetKiB = 24 * 1024;
} // namespace

// The shared budget holds 24576 / 2048 = 12 pages; a tiny one still gets one.
XListInkAtlas::XListInkAtlas(int budgetKiB) : m_maxPages(std::max(1, budgetKiB / kPageKiB)) {}

XListInkAtlas& XListInkAtlas::shared()
{
    static XListInkAtlas atlas(kBudgetKiB);
    return atlas;
}

// The pointer is good only until the next add or clear, as either may move or drop entries.
const XListInkPlace* XListInkAtlas::find(const XListPictureKey& key) const
{
    const auto it = m_places.constFind(key);
    return it == m_places.cend() ? nullptr : &*it;
}

void XListInkAtlas::clear()
{
    m_places.clear();
    m_used = 0;
    m_shelfTop = m_shelfHeight = m_shelfX = 0;
    // Tells holders of an XListPictureRef that their place is no longer valid.
    ++m_generation;
}

bool XListInkAtlas::place(int w, int h, XListInkPlace& at)
{
    if (w > kPageWidth || h > kPageHeight)
        return false;
    // At x = 1000 a 30 wide ink passes 1024, so a shelf starts below the tallest ink.
    if (m_used > 0 && m_shelfX + w > kPageWidth) {
        m_shelfTop += m_shelfHeight;
        m_shelfHeight = m_shelfX = 0;
    }
    if (m_used == 0 || m_shelfTop + h > kPageHeight) {
        if (m_used == m_maxPages)
            clear();
        if (size_t(m_used) == m_pages.size())
            m_pages.emplace_back(kPageWidth, kPageHeight, QImage::Format_RGB32);
        ++m_used;
        m_shelfTop = m_shelfHeight = m_shelfX = 0;
    }
    at.page = m_used - 1;
    at.rect = QRect(m_shelfX, m_shelfTop, w, h);
    m_shelfX += w;
    m_shelfHeight = std::max(m_shelfHeight, h);
    return true;
}

const XListInkPlace* XListInkAtlas::add(const XListPictureKey& key, const QImage& image, const QRect& ink)
{
    XListInkPlace made;
    if (!ink.isEmpty()) {
        if (!place(ink.width(), ink.height(), made))
            return nullptr;
        made.at = ink.topLeft();
        QImage& page = m_pages[size_t(made.page)];
        const size_t bytes = size_t(ink.width()) * sizeof(QRgb);
        for (int y = 0; y < ink.height(); ++y)
            std::memcpy(page.scanLine(made.rect.top() + y) + made.rect.left() * int(sizeof(QRgb)),
                        image.constScanLine(ink.top() + y) + ink.left() * int(sizeof(QRgb)), bytes);
    }
    // Inserted after place, which may have cleared the table. Empty ink is stored too, with page
    // -1.
    return &*m_places.insert(key, made);
}
