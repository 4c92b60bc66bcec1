#pragma once
// Paints the grid's viewport: cell backgrounds in runs, laid-out texts (elided
// where a column is too narrow), column 0's number and label, grid lines.
#include "controls/XListCellData.h"
#include "controls/XListInkPicture.h"
#include "controls/XListPaintOptions.h"
#include "controls/XListRowBand.h"
#include <QHash>
#include <QRect>
#include <QStaticText>
#include <memory>
#include <optional>
#include <vector>

class CXListCtrl;
class QImage;
class QPainter;
struct XListRow;

class XListPainter {
public:
    explicit XListPainter(CXListCtrl& grid);
    ~XListPainter();

    void paint(QPainter& p, const QRect& exposed);
    void drawCell(QPainter& p, int row, int column, const QRect& rect, COLORREF text, COLORREF back);
    void drawGridLines(QPainter& p);
    // Where the vertical grid lines are, left to right.
    std::vector<int> verticalLines() const;
    // Draws one line of text in a cell; returns the text's width. Laid-out texts
    // are cached, so a repaint of the whole list does not shape every text again.
    qreal drawCellText(QPainter& p, const QRect& rect, Qt::Alignment align, const QString& text);
    // The full text of a cell whose text does not fit and is shown elided; empty otherwise.
    QString clippedText(int row, int column) const;
    void forgetLaidOutTexts();
    XListPaintOptions& options() { return m_options; }
    // The owner's choices of how the grid is drawn.
    void SetPropertyListMode(bool on) { m_options.propertyListMode = on; }
    void SetGridLines(bool on);
    void SetDisplayFlags(std::uint8_t flags);
    const XListPaintOptions& options() const { return m_options; }
    // Cell texts on a known background are drawn from pictures of text and
    // background (a plain copy, several times cheaper than blending glyphs), and
    // rows with grid lines as bands (XListRowBand). Off only to compare with the
    // direct drawing.
    static void setPicturesEnabled(bool enabled);

private:
    // What drawCell filled a cell with; texts over a known colour are copied from pictures.
    struct Backdrop;
    // A laid-out text and its name in the picture cache.
    struct CachedText {
        QStaticText laidOut;
        quint64 id = 0;
    };

    void fillOutsideCells(QPainter& p, const QRect& exposed);
    void paintRows(QPainter& p, const QRect& exposed);
    void paintRow(QPainter& p, int row, int top, const std::vector<QRect>& columnRects, const QRect& exposed);
    // The row's cells of columns 1 on for its band into m_bandCells; false when it has none.
    bool bandCells(int row, const XListRow& data, const std::vector<QRect>& columnRects);
    void fillUnselected(QPainter& p, int row, int column, const QRect& rect, COLORREF back, bool withBand,
                        Backdrop& filled);
    // The text half of drawCell, and the colour drawCell fills a cell of column >= 1 with.
    // True when the text may have drawn on the cell's last pixel column.
    bool drawCellTextPart(QPainter& p, int row, int column, const QRect& rect, COLORREF text,
                          std::optional<COLORREF> back = std::nullopt, const Backdrop* filled = nullptr);
    std::optional<COLORREF> cellBackground(int row, int column, COLORREF back) const;
    bool drawStoredText(QPainter& p, const XListRow& data, int column, const QRect& textRect, COLORREF text,
                        const QRect& cell, std::optional<COLORREF> back);
    void drawRowLabel(QPainter& p, const QString& shown, const QRect& textRect, COLORREF text,
                      const Backdrop* filled);
    // drawCellText, copied from a picture where `filled` tells the colour under the text.
    void drawLabelText(QPainter& p, const QRect& rect, Qt::Alignment align, const QString& text, COLORREF color,
                       const Backdrop* filled);
    const CachedText& cachedText(const QString& text, const QFont& font);
    qreal drawLaidOut(QPainter& p, const QRect& rect, Qt::Alignment align, const QStaticText& laidOut);
    // A laid-out text, its size and its name in the picture cache.
    struct PictureText {
        const QStaticText& laidOut;
        QSizeF size;
        quint64 id = 0;
    };
    // Draws the text at `at` from a cached picture on `back`, only its part inside
    // `clip` when given, and tells in `drawn` which pixels it drew; false when
    // that part would reach outside `cell` (the caller then draws directly).
    // `last` is the picture the cell was last drawn from, kept up to date.
    bool drawPicture(QPainter& p, QPointF at, const PictureText& text, COLORREF textColor, COLORREF back,
                     const QRect& cell, const QRect* clip = nullptr, QRect* drawn = nullptr,
                     XListPictureRef* last = nullptr);
    // Where the ink of `key`'s picture is kept, found or drawn now; null when it cannot be kept.
    const XListInkPlace* pictureFor(const QPainter& p, const XListPictureKey& key, const QStaticText& laidOut,
                                    QSize size, QPointF inside);
    void setPenColor(QPainter& p, COLORREF text);
    // Where drawStoredText puts a cell's text.
    QRect storedTextRect(int column, const QRect& cell) const;

    CXListCtrl& m_grid;
    XListPaintOptions m_options;
    XListRowBand m_band;
    std::vector<XListRowBand::Cell> m_bandCells;
    QHash<QString, CachedText> m_textCache;
    // picturesCopyExactly for the painter of the paint under way (asking the widget's
    // pixel ratio costs more than drawing a picture).
    const QPainter* m_checkedPainter = nullptr;
    bool m_checkedCopiesExactly = false;
    int m_fontId = -1; // the font's entry in the picture cache's keys; -1 until first used
    // Cells' texts laid out before the font last changed have smaller ids.
    quint64 m_firstValidTextId = 1;
    // Where new pictures are drawn: one painter kept open costs far less than one per picture.
    std::unique_ptr<QImage> m_scratch;
    std::unique_ptr<QPainter> m_scratchPainter;
};

QColor xlistColor(COLORREF c);
