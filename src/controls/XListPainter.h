#pragma once
// Paints the grid's viewport: cell backgrounds in runs, laid-out texts (elided
// where a column is too narrow), column 0's number and label, grid lines.
#include "controls/XListCellData.h"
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
    // Draws one line of text in a cell; returns the text's width. Laid-out texts
    // are cached, so a repaint of the whole list does not shape every text again.
    qreal drawCellText(QPainter& p, const QRect& rect, Qt::Alignment align, const QString& text);
    // The full text of a cell whose text does not fit and is shown elided; empty otherwise.
    QString clippedText(int row, int column) const;
    void forgetLaidOutTexts();
    // Cell texts on a known background are drawn from pictures of text and
    // background (a plain copy, several times cheaper than blending glyphs).
    // Off only to compare with the direct drawing.
    static void setTextPicturesEnabled(bool enabled);

private:
    void fillOutsideCells(QPainter& p, const QRect& exposed);
    void paintRows(QPainter& p, const QRect& exposed);
    void paintRow(QPainter& p, int row, int top, const std::vector<QRect>& columnRects, const QRect& exposed);
    void fillUnselected(QPainter& p, int row, int column, const QRect& rect, COLORREF back, bool withBand);
    // The text half of drawCell, and the colour drawCell fills a cell of column >= 1 with.
    void drawCellTextPart(QPainter& p, int row, int column, const QRect& rect, COLORREF text,
                          std::optional<COLORREF> back = std::nullopt);
    std::optional<COLORREF> cellBackground(int row, int column, COLORREF back) const;
    void drawStoredText(QPainter& p, const XListRow& data, int column, const QRect& textRect, COLORREF text,
                        const QRect& cell, std::optional<COLORREF> back);
    void drawRowLabel(QPainter& p, const QString& shown, const QRect& textRect, COLORREF text);
    qreal drawLaidOut(QPainter& p, const QRect& rect, Qt::Alignment align, const QStaticText& laidOut);
    // Draws laidOut at `at` from a cached picture on `back`; false when the
    // picture would reach outside `cell` (the caller then draws directly).
    bool drawPicture(QPainter& p, QPointF at, const QStaticText& laidOut, quint64 textId, COLORREF text,
                     COLORREF back, const QRect& cell);
    void setPenColor(QPainter& p, COLORREF text);
    // Where drawStoredText puts a cell's text.
    QRect storedTextRect(int column, const QRect& cell) const;

    CXListCtrl& m_grid;
    QHash<QString, QStaticText> m_textCache;
    int m_fontId = -1; // the font's entry in the picture cache's keys; -1 until first used
    // Where new pictures are drawn: one painter kept open costs far less than one per picture.
    std::unique_ptr<QImage> m_scratch;
    std::unique_ptr<QPainter> m_scratchPainter;
};

QColor xlistColor(COLORREF c);
