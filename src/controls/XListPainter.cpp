/*
 * Draws the exposed part of the grid straight from the model's rows. paint fills what lies outside
 * the cells, then takes row by row, backgrounds before texts, and puts the grid lines on last.
 * Texts are laid out once and cached, then copied as ready pictures from a shared atlas where the
 * painter and the background allow it, or else drawn directly. The caches assume one font, so
 * forgetLaidOutTexts has to run before another font is used.
 */
#include "controls/XListPainter.h"
#include "controls/XListCtrl.h"
#include "controls/XListHelpers.h"
#include "controls/XListInkAtlas.h"
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {
// Pixel width of column 0's number background. The number's text box covers pixels 2 to 24 of the
// cell, so it lies wholly on this fill and can be drawn as a picture.
constexpr int kNumberArea = 26;
// Room around a text's box in its picture for glyphs that reach past it.
constexpr int kPicturePadX = 2;
constexpr int kPicturePadY = 1;
// The largest picture drawn; a longer text is drawn directly.
constexpr int kScratchWidth = 512;
constexpr int kScratchHeight = 64;

bool g_picturesEnabled = true;

// The pixels of `area` in `image` that are not `back`; empty when none.
QRect inkBounds(const QImage& image, const QRect& area, QRgb back)
{
    // The edges start out crossed over, so the first line with ink sets both of them. The image
    // must hold 32-bit pixels with opaque alpha, as `back` is compared with them whole.
    int left = area.right() + 1;
    int right = area.left() - 1;
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = area.left();
        while (first <= area.right() && line[first] == back)
            ++first;
        if (first > area.right())
            continue;
        int last = area.right();
        // Needs no lower bound: the pixel found at `first` ends the loop at the latest.
        while (line[last] == back)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Ids start at 1 and rise, which keeps 0 for a slot not yet laid out and lets one comparison tell
// old layouts from current ones.
quint64 g_lastTextId = 0;

quint64 nextTextId()
{
    return ++g_lastTextId;
}

int fontIdOf(const QFont& font)
{
    static QHash<QString, int> ids;
    return int(ids.emplace(font.key(), int(ids.size())).value());
}

// Where drawLaidOut puts a text of `size` in `rect`.
QPointF placed(const QRect& rect, Qt::Alignment align, const QSizeF& size)
{
    // A text 20 wide in a rect at 10 that is 50 wide starts at 10 left-aligned, 25 centred and 40
    // right-aligned. The + 1 is there because QRect's right() is the last pixel inside. Results
    // can fall on part of a pixel.
    qreal x = rect.left();
    if (align & Qt::AlignRight)
        x = rect.right() + 1 - size.width();
    else if (align & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - size.width()) / 2;
    return {x, rect.top() + (rect.height() - size.height()) / 2};
}

// Backgrounds of neighbouring cells in one colour, filled as one rectangle.
class BackgroundRun {
public:
    // Extends the open run or closes it and starts another. Only left edge and colour are
    // compared, so the areas must come from one row, left to right, and the caller must flush
    // after the last one.
    void add(QPainter& p, const QRect& area, std::optional<COLORREF> back)
    {
        if (!back || (m_active && (*back != m_color || area.left() != m_run.right() + 1)))
            flush(p);
        if (!back)
            return;
        if (m_active) {
            // A run over 0 to 49 followed by a cell at 50 to 99 in the same colour becomes 0 to
            // 99.
            m_run.setRight(area.right());
            return;
        }
        m_run = area;
        m_color = *back;
        m_active = true;
    }
    void flush(QPainter& p)
    {
        if (m_active)
            p.fillRect(m_run, xlistColor(m_color));
        m_active = false;
    }

private:
    QRect m_run;
    COLORREF m_color = 0;
    bool m_active = false;
};

QStaticText laidOutText(const QString& text, const QFont& font)
{
    // Plain text keeps markup characters in a cell as typed. Preparing with the font makes the
    // size asked for later the size in that font.
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font);
    return laidOut;
}
} // namespace

// Remembers what column 0 was filled with, so that a text lying wholly on one fill can be drawn as
// a picture on that colour. Two entries are enough for the number and the label.
struct XListPainter::Backdrop {
    std::array<QRect, 2> rects;
    std::array<COLORREF, 2> colors{};
    int count = 0;

    void add(const QRect& rect, COLORREF color)
    {
        // A fill beyond the second is not recorded; text over it finds no entry and is drawn
        // directly.
        if (count < int(rects.size())) {
            rects[size_t(count)] = rect;
            colors[size_t(count)] = color;
            ++count;
        }
    }
    // The fill that holds all of `area`, if one does.
    int holding(const QRect& area) const
    {
        for (int i = 0; i < count; ++i)
            if (rects[size_t(i)].contains(area))
                return i;
        return -1;
    }
};

XListPainter::XListPainter(CXListCtrl& grid) : m_grid(grid) {}

XListPainter::~XListPainter() = default;

// The switch is shared by all painters. With pictures off drawPicture declines and its callers
// draw the text themselves. No repaint is asked for here.
void XListPainter::setPicturesEnabled(bool enabled)
{
    g_picturesEnabled = enabled;
    XListInkAtlas::shared().clear();
}

void XListPainter::SetGridLines(bool on)
{
    m_options.gridLines = on;
    m_grid.viewport()->update();
}

void XListPainter::SetDisplayFlags(std::uint8_t flags)
{
    m_options.displayFlags = flags;
    m_grid.viewport()->update();
}

// Makes each layout done so far stale without walking the rows: if the last id was 57, the first
// valid one becomes 58, and a slot holding 40 is laid out again when next painted.
void XListPainter::forgetLaidOutTexts()
{
    m_textCache.clear();
    m_firstValidTextId = g_lastTextId + 1;
    m_fontId = -1;
    // The painter goes before its image, since a QPainter must end before its device is destroyed.
    m_scratchPainter.reset();
    m_scratch.reset();
}

QColor xlistColor(COLORREF c)
{
    // Red is in the low byte: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void XListPainter::paint(QPainter& p, const QRect& exposed)
{
    // Asked once per paint; drawPicture reuses the answer for this painter and asks again for
    // another.
    m_checkedCopiesExactly = picturesCopyExactly(p);
    m_checkedPainter = &p;
    fillOutsideCells(p, exposed);
    const bool lines = m_options.gridLines && m_options.gridLinesAllowed;
    // The textured fill repeats its pattern exactly only where pictures copy exactly.
    if (lines && m_options.bandedPaint && m_checkedCopiesExactly && g_picturesEnabled)
        m_band.begin(verticalLines(), m_options.labelBack, m_grid.viewport()->rect(), exposed);
    if (m_grid.GetItemCount() > 0 && m_grid.GetColumnCount() > 0)
        paintRows(p, exposed);
    // Tested by the same `lines` as the band's start, so a band begun above is also finished.
    if (lines)
        drawGridLines(p);
    // Cleared because a later painter could sit at the same address and would get this one's
    // answer.
    m_checkedPainter = nullptr;
}

void XListPainter::fillOutsideCells(QPainter& p, const QRect& exposed)
{
    // Outside the rows and columns the list shows its window colour.
    const int rows = m_grid.GetItemCount();
    // The right edge of the last column in viewport coordinates: columns of 100 and 80 scrolled by
    // 30 end at 150.
    int right = -m_grid.horizontalOffset();
    for (int c = 0; c < m_grid.GetColumnCount(); ++c)
        right += m_grid.columnWidth(c);
    const int bottom = rows > 0 ? m_grid.rowViewportPosition(rows - 1) + m_grid.rowHeight(rows - 1) : 0;
    QRegion outside(exposed);
    // An edge scrolled past the viewport's origin is negative; taken as 0 it leaves an empty rect,
    // and the whole exposed area is filled.
    outside -= QRect(0, 0, std::max(0, right), std::max(0, bottom));
    for (const QRect& r : outside)
        p.fillRect(r, xlistColor(m_grid.m_defaultBack));
}

void XListPainter::paintRows(QPainter& p, const QRect& exposed)
{
    const int rows = m_grid.GetItemCount();
    const int columns = m_grid.GetColumnCount();
    const int firstRow = std::max(0, m_grid.QTableView::rowAt(exposed.top()));
    // rowAt gives -1 below the last row, so the loop then runs to the end of the list. If the
    // exposed area lies wholly below the rows, firstRow becomes 0 too, and paintRow's own test
    // drops the cells that are not exposed.
    int lastRow = m_grid.QTableView::rowAt(exposed.bottom());
    if (lastRow < 0)
        lastRow = rows - 1;
    p.setFont(m_grid.font());
    // Column edges once per paint; rows are all one height. Column 0 reaches to column 1.
    std::vector<QRect> columnRects(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        columnRects[size_t(c)] = QRect(m_grid.columnViewportPosition(c), 0, m_grid.columnWidth(c), m_grid.m_rowHeight);
    if (columns > 1)
        columnRects[0].setRight(columnRects[1].left() - 1);
    // Later tops are counted on from this one: with rows 20 high and the first at -5, the third
    // starts at 35.
    const int top0 = m_grid.rowViewportPosition(firstRow);
    for (int r = firstRow; r <= lastRow; ++r)
        paintRow(p, r, top0 + (r - firstRow) * m_grid.m_rowHeight, columnRects, exposed);
}

void XListPainter::paintRow(QPainter& p, int r, int top, const std::vector<QRect>& columnRects, const QRect& exposed)
{
    const XListRow* row = m_grid.rowData(r);
    if (!row || row->cells.empty())
        return;
    // A row can hold fewer records than the grid has columns, as inserting a column adds none.
    const int columns = std::min(int(columnRects.size()), int(row->cells.size()));
    auto cellRectAt = [&](int c) -> std::optional<QRect> {
        // Hidden and unexposed columns are skipped. Column 0 of the last property row is the
        // exception: its fill reaches one row further down, which may be exposed when the row
        // itself is not.
        const QRect rect = columnRects[size_t(c)].translated(0, top);
        if (rect.width() <= 0 || (!rect.intersects(exposed) && !(c == 0 && r == xlist::kMaxPropertyRows - 1)))
            return std::nullopt;
        return rect;
    };
    auto textColor = [&](const XListCellData& cell) {
        // The record of column 0 decides for the whole row: disabled there, each cell's text is
        // grey.
        return row->cells[0].enabled ? cell.textColor : m_options.grayText;
    };
    auto banded = [&](QRect rect) {
        // Leaves the row's last pixel line to the horizontal grid line.
        if (m_options.gridLines)
            rect.setBottom(rect.bottom() - 1);
        return rect;
    };
    // Backgrounds first, then the texts over them.
    const bool band = m_band.isActive() && bandCells(r, *row, columnRects);
    BackgroundRun run;
    for (int c = 0; c < columns; ++c) {
        const XListCellData& cell = row->cells[size_t(c)];
        // Column 0, and each cell when banded paint is off, goes through the grid's paintCell. The
        // others join the run, unless the band fills them together after the loop.
        if (const std::optional<QRect> rect = cellRectAt(c)) {
            if (!m_options.bandedPaint || c == 0)
                m_grid.paintCell(p, r, c, *rect, textColor(cell), cell.backColor);
            else if (!band)
                run.add(p, banded(*rect), cellBackground(r, c, cell.backColor));
        }
    }
    // The last run is still open here; it must be filled before the texts, or it would cover them.
    run.flush(p);
    if (band)
        m_band.fillRow(p, top, m_grid.m_rowHeight - 1, m_bandCells);
    for (int c = 1; m_options.bandedPaint && c < columns; ++c) {
        if (const std::optional<QRect> rect = cellRectAt(c)) {
            const XListCellData& cell = row->cells[size_t(c)];
            const QRect area = banded(*rect);
            // The draw call stands first in the condition so that the text is drawn without a band
            // as well. A true result means the pixel column of the vertical line may have been
            // painted over, which the band is then told.
            if (drawCellTextPart(p, r, c, area, textColor(cell), cellBackground(r, c, cell.backColor)) && band)
                m_band.lineDrawnOver(area.right(), area.top(), area.height());
        }
    }
}

// On false paintRow goes back to plain runs, and m_bandCells may be left half filled, so it is to
// be read only after true.
bool XListPainter::bandCells(int row, const XListRow& data, const std::vector<QRect>& columnRects)
{
    // Columns 1 on, side by side, each with a background of its own.
    m_bandCells.clear();
    if (data.cells.size() < columnRects.size())
        return false;
    for (size_t c = 1; c < columnRects.size(); ++c) {
        const QRect& rect = columnRects[c];
        // A hidden column is left out without breaking the chain of neighbours.
        if (rect.width() <= 0)
            continue;
        const std::optional<COLORREF> back = cellBackground(row, int(c), data.cells[c].backColor);
        // After a cell ending at 149 the next must start at 150. A gap, or a cell that is to stay
        // unfilled, rules the band out for this row.
        if (!back || (!m_bandCells.empty() && rect.left() != m_bandCells.back().right + 1))
            return false;
        m_bandCells.push_back({rect.left(), rect.right(), *back});
    }
    return !m_bandCells.empty();
}

void XListPainter::drawCell(QPainter& p, int row, int column, const QRect& rect, COLORREF text, COLORREF back)
{
    // The background depends on selection. An unselected row takes the cell colour; in cell
    // selection mode so does a selected row, except for the current column of a row with a record.
    // Otherwise a selected row with a record takes the selection colour, and one without a record
    // is not filled.
    if (!m_grid.rowData(row))
        return;
    const bool withRecord = m_grid.hasRecord(row);
    const XListSelection& rows = m_grid.selection();
    Backdrop filled;
    if (!m_grid.IsRowSelected(row)) {
        fillUnselected(p, row, column, rect, back, true, filled);
    } else if (rows.IsCellSelectionMode() && !(column == rows.GetCurrentColumn() && withRecord)) {
        fillUnselected(p, row, column, rect, back, false, filled);
    } else if (withRecord) {
        p.fillRect(rect, xlistColor(m_options.selectionBack));
        filled.add(rect, m_options.selectionBack);
    }
    // Column 0 finds its background through `filled`. The other columns get no colour here, so
    // their texts are drawn directly.
    drawCellTextPart(p, row, column, rect, text, std::nullopt, &filled);
}

// Fills a cell in its own colours and records each fill in `filled` for the text that follows.
// withBand lets the last property row carry column 0 on below itself.
void XListPainter::fillUnselected(QPainter& p, int row, int column, const QRect& rect, COLORREF back, bool withBand,
                                  Backdrop& filled)
{
    const QColor backColor = xlistColor(back);
    if (!m_options.propertyListMode || column != 0) {
        p.fillRect(rect, backColor);
        filled.add(rect, back);
        return;
    }
    // Column 0 of the property list: the number on the cell colour, the label on its own.
    const bool number = m_options.displayFlags & xlist::kShowNumber;
    const bool label = m_options.displayFlags & xlist::kShowLabel;
    // The fill below the row is recorded apart, as it would otherwise use up the two entries that
    // the row's own texts need.
    Backdrop below;
    auto fill = [&](const QRect& area, Backdrop& record) {
        if (!label) {
            p.fillRect(area, backColor);
            record.add(area, back);
            return;
        }
        // With both parts shown, a cell from 0 to 119 has its number on 0 to 25 and its label on
        // 26 to 119. Without the number the label colour starts at 0.
        const int numberWidth = number ? kNumberArea : 0;
        if (number) {
            const QRect numberArea(area.left(), area.top(), numberWidth, area.height());
            p.fillRect(numberArea, backColor);
            record.add(numberArea, back);
        }
        p.fillRect(area.adjusted(numberWidth, 0, 0, 0), xlistColor(m_options.labelBack));
        record.add(area.adjusted(numberWidth, 0, 0, 0), m_options.labelBack);
    };
    // Below the last row the column goes on one row further.
    if (withBand && row == xlist::kMaxPropertyRows - 1)
        fill(QRect(rect.left(), rect.bottom() + 1, rect.width(), m_grid.m_rowHeight), below);
    fill(rect, filled);
}

// Has to agree with the fills in drawCell: a text picture carries this colour with it and would
// show as a box on any other. No value means the cell is not filled, as for a selected row without
// a record outside cell selection mode.
std::optional<COLORREF> XListPainter::cellBackground(int row, int column, COLORREF back) const
{
    // Columns other than 0, as drawCell fills them.
    if (!m_grid.IsRowSelected(row))
        return back;
    const bool withRecord = m_grid.hasRecord(row);
    if (m_grid.selection().IsCellSelectionMode())
        return column == m_grid.selection().GetCurrentColumn() && withRecord ? m_options.selectionBack : back;
    if (withRecord)
        return m_options.selectionBack;
    return std::nullopt;
}

// Returns whether the text may have touched the cell's last pixel column, where the vertical grid
// line lies. False is also the answer when there was no text to draw.
bool XListPainter::drawCellTextPart(QPainter& p, int row, int column, const QRect& rect, COLORREF text,
                                    std::optional<COLORREF> back, const Backdrop* filled)
{
    const XListRow* data = m_grid.rowData(row);
    if (!data || column < 0 || column >= data->texts.size())
        return false;
    // Margins of 2 at the sides, 4 above and 3 below: a cell 20 high leaves 13 for the text.
    const QRect textRect = rect.adjusted(2, 4, -2, -3);
    if (column != 0)
        return drawStoredText(p, *data, column, textRect, text, rect, back);
    drawRowLabel(p, RemoveAmpersandPrefixes(data->texts[0]), textRect, text, filled);
    return true;
}

QRect XListPainter::storedTextRect(int column, const QRect& textRect) const
{
    // Centred columns count as right-aligned, here and in drawStoredText. Left-aligned text is
    // moved in by 4 more, 6 pixels from the cell's edge in all. clippedText measures with the same
    // rect.
    const bool right = m_grid.m_model->alignment(column) & (Qt::AlignRight | Qt::AlignHCenter);
    return right ? textRect : textRect.adjusted(4, 0, 0, 0);
}

bool XListPainter::drawStoredText(QPainter& p, const XListRow& data, int column, const QRect& textRect, COLORREF text,
                                  const QRect& cell, std::optional<COLORREF> back)
{
    // Without looking the text up by value: the stored text is laid out
    // again only when it was replaced.
    const QString& stored = data.texts[column];
    if (stored.isEmpty())
        return false;
    if (data.shown.size() < size_t(data.texts.size()))
        data.shown.resize(size_t(data.texts.size()));
    XListShownText& slot = data.shown[size_t(column)];
    // The slot keeps a share of the stored string, so an edit of that string has to detach and is
    // noticed here. The id test catches layouts made before the last forgetLaidOutTexts.
    if (!slot.source.isSharedWith(stored) || slot.laidOutId < m_firstValidTextId) {
        slot.source = stored;
        slot.laidOut = laidOutText(RemoveAmpersandPrefixes(stored), p.font());
        slot.laidOutSize = slot.laidOut.size();
        slot.laidOutId = nextTextId();
        // Makes a cut version of the old text count as stale, even if the column width is
        // unchanged.
        slot.elidedWidth = -1;
    }
    const QRect area = storedTextRect(column, textRect);
    const QStaticText* shown = &slot.laidOut;
    QSizeF size = slot.laidOutSize;
    quint64 shownId = slot.laidOutId;
    // A text wider than its column ends in an ellipsis rather than mid-letter.
    if (size.width() > area.width() && area.width() > 0) {
        // The cut text is kept for one width; resizing the column lays it out afresh under a new
        // id, so it cannot match the picture of the former cut.
        if (slot.elidedWidth != area.width()) {
            slot.elidedWidth = area.width();
            const QString elided = QFontMetrics(p.font()).elidedText(slot.laidOut.text(), Qt::ElideRight, area.width());
            slot.elided = laidOutText(elided, p.font());
            slot.elidedSize = slot.elided.size();
            slot.elidedId = nextTextId();
        }
        shown = &slot.elided;
        size = slot.elidedSize;
        shownId = slot.elidedId;
    }
    const bool right = m_grid.m_model->alignment(column) & (Qt::AlignRight | Qt::AlignHCenter);
    const Qt::Alignment align = right ? Qt::AlignRight : Qt::AlignLeft;
    QRect drawn;
    // A picture needs a known background and a text that fits its box. Its ink is measured, so the
    // result is exact: true if it reaches the cell's last pixel column.
    if (back && size.width() <= area.width() && size.height() <= area.height()
        && drawPicture(p, placed(area, align, size), {*shown, size, shownId}, text, *back, cell, nullptr, &drawn,
                       &slot.picture))
        return !drawn.isEmpty() && drawn.right() >= cell.right();
    setPenColor(p, text);
    drawLaidOut(p, area, align, *shown);
    // How far directly drawn glyphs reach is not known, so the line is taken as touched.
    return true;
}

// Copies a text with its background from the atlas. False means nothing was drawn and the caller
// must draw the text itself; true means done, also when nothing was visible. `drawn` receives the
// pixels covered, and `last` remembers the place for the next paint.
bool XListPainter::drawPicture(QPainter& p, QPointF at, const PictureText& text, COLORREF textColor, COLORREF back,
                               const QRect& cell, const QRect* clip, QRect* drawn, XListPictureRef* last)
{
    if (drawn)
        *drawn = QRect();
    if (!g_picturesEnabled || !(&p == m_checkedPainter ? m_checkedCopiesExactly : picturesCopyExactly(p)))
        return false;
    // Whole pixels go into the origin and the rest into `inside`. For a text 30.2 by 13 at (10.5,
    // 4) the origin is (8, 3), `inside` is (2.5, 1) and the area is 35 by 15.
    const QPoint origin(int(std::floor(at.x())) - kPicturePadX, int(std::floor(at.y())) - kPicturePadY);
    const QPointF inside = at - QPointF(origin);
    const QRect area(origin, QSize(int(std::ceil(inside.x() + text.size.width())) + kPicturePadX,
                                   int(std::ceil(inside.y() + text.size.height())) + kPicturePadY));
    const QRect shown = clip ? area & *clip : area;
    if (shown.isEmpty())
        return true;
    // Outside its cell the picture would cover what the direct drawing leaves.
    if (!cell.contains(shown) || area.width() > kScratchWidth || area.height() > kScratchHeight)
        return false;
    // Looked up again only after forgetLaidOutTexts. The scratch painter is dropped with it, since
    // it takes its font when it is created.
    if (m_fontId < 0) {
        m_fontId = fontIdOf(p.font());
        m_scratchPainter.reset();
    }
    // The offset within the pixel is part of the key, in 64ths (2.5 becomes 160), so one text at
    // two part-pixel positions has two pictures.
    const XListPictureKey key{text.id, textColor, back, m_fontId, qRound(inside.x() * 64), qRound(inside.y() * 64)};
    XListInkAtlas& atlas = XListInkAtlas::shared();
    XListInkPlace place;
    // Spares the atlas lookup while text, colours, font, offset and atlas generation are what they
    // were at the last paint.
    if (last && last->generation == atlas.generation() && last->key == key) {
        place = last->place;
    } else {
        const XListInkPlace* found = pictureFor(p, key, text.laidOut, area.size(), inside);
        if (!found)
            return false;
        place = *found;
        if (last)
            *last = {key, atlas.generation(), place};
    }
    // No page means there is nothing to copy; `drawn` stays empty.
    if (place.page < 0)
        return true;
    const QRect ink(area.topLeft() + place.at, place.rect.size());
    const QRect inkShown = ink & shown;
    // Copies just the inked part, as the cell already has the same background. With ink at (11, 5)
    // on the grid and (200, 40) on the page, grid pixel (13, 6) comes from (202, 41).
    if (!inkShown.isEmpty())
        p.drawImage(inkShown.topLeft(), atlas.page(place.page),
                    inkShown.translated(place.rect.topLeft() - ink.topLeft()));
    if (drawn)
        *drawn = inkShown;
    return true;
}

// Finds the picture or draws it on the scratch image and adds it to the atlas. `size` must fit the
// scratch image, which drawPicture has checked.
const XListInkPlace* XListPainter::pictureFor(const QPainter& p, const XListPictureKey& key, const QStaticText& laidOut,
                                              QSize size, QPointF inside)
{
    XListInkAtlas& atlas = XListInkAtlas::shared();
    if (const XListInkPlace* found = atlas.find(key))
        return found;
    if (!m_scratchPainter) {
        if (!m_scratch)
            m_scratch = std::make_unique<QImage>(kScratchWidth, kScratchHeight, QImage::Format_RGB32);
        m_scratchPainter = std::make_unique<QPainter>(m_scratch.get());
        m_scratchPainter->setFont(p.font());
    }
    // Text drawn on its background exactly as on the grid, at the same part-pixel offset.
    const QRect local(QPoint(0, 0), size);
    // Also wipes what the previous text left in this part of the shared scratch image.
    m_scratchPainter->fillRect(local, xlistColor(key.back));
    m_scratchPainter->setPen(xlistColor(key.textColor));
    m_scratchPainter->drawStaticText(inside, laidOut);
    return atlas.add(key, *m_scratch, inkBounds(*m_scratch, local, xlistColor(key.back).rgb()));
}

// Gives the full text of a cell whose column is too narrow for it, otherwise an empty string. A
// left-aligned cell 60 wide leaves 52 pixels, so a text 53 wide is returned and one 52 wide is
// not.
QString XListPainter::clippedText(int row, int column) const
{
    const XListRow* data = m_grid.rowData(row);
    if (!data || column <= 0 || column >= data->texts.size() || !m_options.bandedPaint)
        return {};
    QRect cell = m_grid.cellRect(row, column);
    if (m_options.gridLines)
        cell.setBottom(cell.bottom() - 1);
    const QString text = RemoveAmpersandPrefixes(data->texts[column]);
    const QRect area = storedTextRect(column, cell.adjusted(2, 4, -2, -3));
    return QFontMetrics(m_grid.font()).horizontalAdvance(text) > area.width() ? text : QString();
}

void XListPainter::drawRowLabel(QPainter& p, const QString& shown, const QRect& textRect, COLORREF text,
                                const Backdrop* filled)
{
    // "12 CH1 GUITAR": the number, then the label after the channel part.
    const bool number = m_options.displayFlags & xlist::kShowNumber;
    const bool label = m_options.displayFlags & xlist::kShowLabel;
    if (shown.isEmpty() || (!number && !label))
        return;
    setPenColor(p, text);
    // Without the label the text is not split: the whole of it is centred in the cell.
    if (!label) {
        drawLabelText(p, textRect, Qt::AlignHCenter, shown, text, filled);
        return;
    }
    const int space = int(shown.indexOf(u' '));
    const QString numberPart = space < 0 ? shown : shown.left(space);
    if (number)
        drawLabelText(p, QRect(textRect.left(), textRect.top(), 23, textRect.height()), Qt::AlignHCenter, numberPart,
                      text, filled);
    const int length = int(shown.size());
    // The label begins after the first space and six more characters. In "12 ABCDEFGUITAR" the
    // length is 15 and the space at 2, so the last 15 - 2 - 7 = 6 characters are taken: GUITAR. A
    // shorter text yields an empty label, which drawLabelText skips.
    if (space > 0 && length > 2 && length - space != 7) {
        const QString labelPart = shown.right(std::max(0, length - space - 7)).trimmed();
        // Beside a number the label's box starts 32 pixels into the cell, clear of the 26 of the
        // number area, so one fill holds it.
        const int left = textRect.left() + (number ? 30 : 4);
        drawLabelText(p, QRect(left, textRect.top(), textRect.right() - left + 1, textRect.height()), Qt::AlignLeft,
                      labelPart, text, filled);
    }
}

// The text alone is the key, so entries hold for one font. The reference is good until the next
// call, which may clear or regrow the table.
const XListPainter::CachedText& XListPainter::cachedText(const QString& text, const QFont& font)
{
    auto it = m_textCache.find(text);
    if (it == m_textCache.end()) {
        // Cleared before the insertion, so the new entry survives.
        if (m_textCache.size() > 8192)
            m_textCache.clear();
        it = m_textCache.insert(text, CachedText{laidOutText(text, font), nextTextId()});
    }
    return *it;
}

qreal XListPainter::drawCellText(QPainter& p, const QRect& rect, Qt::Alignment align, const QString& text)
{
    if (text.isEmpty() || rect.width() <= 0)
        return 0;
    return drawLaidOut(p, rect, align, cachedText(text, p.font()).laidOut);
}

void XListPainter::drawLabelText(QPainter& p, const QRect& rect, Qt::Alignment align, const QString& text,
                                 COLORREF color, const Backdrop* filled)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    const CachedText& cached = cachedText(text, p.font());
    // Without a single fill under the whole box there is no one background colour for a picture,
    // and the text is drawn directly.
    const int fill = filled ? filled->holding(rect) : -1;
    if (fill >= 0) {
        // Cut to rect as drawLaidOut clips it; a clipped text drawn directly at
        // part of a pixel is placed otherwise than its picture.
        const QSizeF size = cached.laidOut.size();
        const QPointF at = placed(rect, align, size);
        const bool clip = size.width() > rect.width() || size.height() > rect.height();
        // In the number's box of 23 a text 30 wide starts at -3.5 and is drawn directly, while one
        // 29 wide starts at -3 and may be a picture.
        if ((!clip || at.x() == std::floor(at.x()))
            && drawPicture(p, at, {cached.laidOut, size, cached.id}, color, filled->colors[size_t(fill)],
                           filled->rects[size_t(fill)], clip ? &rect : nullptr))
            return;
    }
    drawLaidOut(p, rect, align, cached.laidOut);
}

// Returns the full width of the text, even when it was cut to the rect.
qreal XListPainter::drawLaidOut(QPainter& p, const QRect& rect, Qt::Alignment align, const QStaticText& laidOut)
{
    if (rect.width() <= 0)
        return 0;
    const QSizeF size = laidOut.size();
    const QPointF at = placed(rect, align, size);
    const bool clip = size.width() > rect.width() || size.height() > rect.height();
    // Clips only a text that is too large, saving the painter's state just for that case;
    // intersecting keeps a clip that was already set.
    if (clip) {
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
    }
    p.drawStaticText(at, laidOut);
    if (clip)
        p.restore();
    return size.width();
}

void XListPainter::setPenColor(QPainter& p, COLORREF text)
{
    // Most cells share a colour: a pen change costs the paint engine more than the text.
    if (p.pen().style() == Qt::SolidLine && p.pen().color() == xlistColor(text) && p.pen().widthF() == 1.0)
        return;
    p.setPen(xlistColor(text));
}

std::vector<int> XListPainter::verticalLines() const
{
    std::vector<int> xs;
    const QRect client = m_grid.viewport()->rect();
    int x = -m_grid.horizontalOffset();
    int first = 0;
    // In a property list column 0 has no line at its right edge; the first one follows column 1.
    if (m_options.propertyListMode && m_grid.GetColumnCount() > 0) {
        x += m_grid.columnWidth(0);
        first = 1;
    }
    for (int c = first; c < m_grid.GetColumnCount(); ++c) {
        x += m_grid.columnWidth(c);
        if (x >= client.right())
            break;
        // The line takes the column's last pixel: unscrolled columns of 100 and 50 give 99 and
        // 149, or 149 alone in a property list.
        xs.push_back(x - 1);
    }
    return xs;
}

void XListPainter::drawGridLines(QPainter& p)
{
    // One-pixel rectangles: a stroked pen per line costs more than the whole grid's backgrounds.
    const QColor colour = xlistColor(m_options.labelBack);
    const QRect client = m_grid.viewport()->rect();
    const int rowHeight = m_grid.m_rowHeight;
    // Whole rows that fit: a viewport 105 high with rows of 20 gets 5 lines, at 19, 39, 59, 79 and
    // 99. They are counted from the viewport's top, not from a row's position, and go on below the
    // last row.
    const int perPage = rowHeight > 0 ? client.height() / rowHeight : 0;
    if (m_band.isActive()) {
        m_band.finish(p, rowHeight, perPage);
    } else {
        for (int x : verticalLines())
            p.fillRect(QRect(x, 0, 1, client.bottom() + 1), colour);
    }
    int y = rowHeight - 1;
    for (int i = 0; i < perPage; ++i, y += rowHeight)
        p.fillRect(QRect(0, y, client.right() + 1, 1), colour);
}
