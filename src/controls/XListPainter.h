#pragma once
// Paints the grid's viewport: cell backgrounds in runs, laid-out texts (elided
// where a column is too narrow), column 0's number and label, grid lines.
#include "controls/XListCellData.h"
#include <QHash>
#include <QRect>
#include <QStaticText>
#include <optional>
#include <vector>

class CXListCtrl;
class QPainter;
struct XListRow;

class XListPainter {
public:
    explicit XListPainter(CXListCtrl& grid) : m_grid(grid) {}

    void paint(QPainter& p, const QRect& exposed);
    void drawCell(QPainter& p, int row, int column, const QRect& rect, COLORREF text, COLORREF back);
    void drawGridLines(QPainter& p);
    // Draws one line of text in a cell; returns the text's width. Laid-out texts
    // are cached, so a repaint of the whole list does not shape every text again.
    qreal drawCellText(QPainter& p, const QRect& rect, Qt::Alignment align, const QString& text);
    // The full text of a cell whose text does not fit and is shown elided; empty otherwise.
    QString clippedText(int row, int column) const;
    void forgetLaidOutTexts() { m_textCache.clear(); }

private:
    void fillOutsideCells(QPainter& p, const QRect& exposed);
    void paintRows(QPainter& p, const QRect& exposed);
    void paintRow(QPainter& p, int row, int top, const std::vector<QRect>& columnRects, const QRect& exposed);
    void fillUnselected(QPainter& p, int row, int column, const QRect& rect, COLORREF back, bool withBand);
    // The text half of drawCell, and the colour drawCell fills a cell of column >= 1 with.
    void drawCellTextPart(QPainter& p, int row, int column, const QRect& rect, COLORREF text);
    std::optional<COLORREF> cellBackground(int row, int column, COLORREF back) const;
    void drawStoredText(QPainter& p, const XListRow& data, int column, const QRect& textRect, COLORREF text);
    void drawRowLabel(QPainter& p, const QString& shown, const QRect& textRect, COLORREF text);
    qreal drawLaidOut(QPainter& p, const QRect& rect, Qt::Alignment align, const QStaticText& laidOut);
    void setPenColor(QPainter& p, COLORREF text);
    // Where drawStoredText puts a cell's text.
    QRect storedTextRect(int column, const QRect& cell) const;

    CXListCtrl& m_grid;
    QHash<QString, QStaticText> m_textCache;
};

QColor xlistColor(COLORREF c);
