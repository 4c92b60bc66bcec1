/*
 * Paints header sections from cached pictures where a copy gives the same pixels as drawing.
 * paintSection builds a key from the style options and the painter's pen, and picture looks it up
 * or has the base class draw the section on an image. A section that is not opaque is remembered
 * as a null picture and drawn directly each time. The cache is emptied on changes the key cannot
 * show, such as a new style or font.
 */
#include "controls/XListHeaderView.h"
#include "controls/XListHelpers.h"
#include <QEvent>
#include <QPainter>
#include <QStyleOptionHeaderV2>
#include <memory>

namespace {
// A few headers of full sections each; the least recently drawn go first.
constexpr int kPictureBudgetKiB = 4 * 1024;
// A larger section is drawn directly (its picture would take a quarter of the budget).
constexpr int kWidestPicture = 2048;
constexpr int kHighestPicture = 128;

bool g_picturesEnabled = true;

bool isOpaque(const QImage& image)
{
    // One pixel that is not fully opaque is enough to rule out a plain copy.
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}
} // namespace

size_t qHash(const XListHeaderView::SectionKey& key, size_t seed)
{
    // A field added to SectionKey joins the defaulted comparison by itself, but enters the hash
    // only if added here.
    return qHashMulti(seed, key.text, key.size.width(), key.size.height(), key.state, key.textAlignment,
                      key.iconAlignment, key.position, key.selectedPosition, key.sortIndicator, key.direction,
                      key.elide, key.dragTarget, key.icon, key.palette, key.pen);
}

XListHeaderView::XListHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_pictures(kPictureBudgetKiB)
{
}

void XListHeaderView::setPicturesEnabled(bool enabled)
{
    g_picturesEnabled = enabled;
}

void XListHeaderView::paintEvent(QPaintEvent* event)
{
    // A later painter may lie at the same address, so the remembered check must not outlive one
    // paint.
    m_checkedPainter = nullptr;
    QHeaderView::paintEvent(event);
    m_checkedPainter = nullptr;
}

void XListHeaderView::changeEvent(QEvent* event)
{
    // What the key does not hold: the style, its sheet and the font.
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
        m_pictures.clear();
        break;
    default:
        break;
    }
    QHeaderView::changeEvent(event);
}

void XListHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // The painter is checked once per paint, not once per section.
    if (painter != m_checkedPainter) {
        m_checkedPainter = painter;
        m_checkedCopiesExactly = picturesCopyExactly(*painter);
    }
    if (!g_picturesEnabled || !m_checkedCopiesExactly || rect.width() > kWidestPicture
        || rect.height() > kHighestPicture) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The options QHeaderView::paintSection gives the style.
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    // The logical index is left out on purpose: sections that look alike share one picture.
    const SectionKey key{option.text,
                         rect.size(),
                         int(option.state),
                         int(option.textAlignment),
                         int(option.iconAlignment),
                         int(option.position),
                         int(option.selectedPosition),
                         int(option.sortIndicator),
                         int(option.direction),
                         int(option.textElideMode),
                         option.isSectionDragTarget,
                         option.icon.cacheKey(),
                         option.palette.cacheKey(),
                         painter->pen().color().rgba()};
    const QImage* shown = picture(*painter, key, logicalIndex);
    // Null here means the section is not opaque or could not be kept.
    if (!shown || shown->isNull())
        QHeaderView::paintSection(painter, rect, logicalIndex);
    else
        painter->drawImage(rect.topLeft(), *shown);
}

// The pointer belongs to the cache and is good only until the next insert or clear, so it must be
// used at once.
const QImage* XListHeaderView::picture(const QPainter& painter, const SectionKey& key, int logicalIndex) const
{
    if (const QImage* cached = m_pictures.object(key))
        return cached;
    QImage drawn(key.size, QImage::Format_ARGB32_Premultiplied);
    // Starting transparent makes pixels the style leaves undrawn show up in isOpaque.
    drawn.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is read.
        QPainter p(&drawn);
        // The painter's font as it is, not completed from the application's font.
        QFont font = painter.font();
        font.setResolveMask(QFont::AllPropertiesResolved);
        p.setFont(font);
        p.setPen(painter.pen());
        p.setBrush(painter.brush());
        p.setBackground(painter.background());
        p.setRenderHints(painter.renderHints());
        p.setLayoutDirection(painter.layoutDirection());
        // The qualified call reaches the base class; a virtual one would come back to paintSection
        // without end.
        QHeaderView::paintSection(&p, QRect(QPoint(0, 0), key.size), logicalIndex);
    }
    // Opaque pictures are copied, not blended.
    auto made = std::make_unique<QImage>(isOpaque(drawn) ? drawn.convertToFormat(QImage::Format_RGB32) : QImage());
    // Taken before release() empties the owner.
    const QImage* kept = made.get();
    // The cost is at least 1, even for a null picture. A 100 x 20 section has 8000 bytes, so 7 + 1
    // = 8.
    const qsizetype costKiB = made->sizeInBytes() / 1024 + 1;
    // The cache takes ownership and deletes the image itself if it refuses it, hence null then.
    return m_pictures.insert(key, made.release(), int(costKiB)) ? kept : nullptr;
}
