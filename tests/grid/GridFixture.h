/*
 * Builds a filled grid for tests and gives them helpers to click cells and read back rows.
 * makeGrid adds the columns before the rows, then enables the cells and attaches records to the
 * leading rows. clickCell takes its point from cellCentre and sends it to the viewport, so cell
 * rectangles are used as viewport coordinates.
 */
#pragma once
// A property-list-like grid (48 columns, rows with records) shown offscreen.
#include "controls/XListCtrl.h"
#include "controls/XListEditBox.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

inline QStringList propertyColumnNames()
{
    QStringList names;
    for (int c = 0; c < 48; ++c)
        names << QStringLiteral("Col%1").arg(c);
    names[2] = QStringLiteral("Receiver Name");
    names[32] = QStringLiteral("UNBAL Out ATT");
    names[38] = QStringLiteral("Input Level");
    names[40] = QStringLiteral("ATT");
    names[41] = QStringLiteral("LCF");
    return names;
}

// Records attached to rows; the grid reports row + 100 as their id.
struct RowRecord {
    int id = 0;
};

template <class Grid = CXListCtrl>
std::unique_ptr<Grid> makeGrid(int rows, int recordRows, bool show = true)
{
    auto grid = std::make_unique<Grid>(false);
    const QStringList names = propertyColumnNames();
    for (int c = 0; c < names.size(); ++c) {
        grid->InsertColumn(c, names[c], Qt::AlignLeft, 30);
        grid->AddColumnInfo(c, 30, c, names[c]);
    }
    // One vector for each Grid type, shared by its grids and never resized, so the row pointers
    // outlive any one grid. At most 200 rows may carry records.
    static std::vector<RowRecord> records(200);
    for (int r = 0; r < rows; ++r) {
        grid->InsertItem(r, QStringLiteral("%1 CH1").arg(r + 1));
        for (int c = 0; c < names.size(); ++c)
            grid->EnableCell(r, c, 1);
        if (r < recordRows) {
            // Row 3 shows "4 CH1" and gets id 103; a later grid writes the same ids again.
            records[size_t(r)].id = r + 100;
            grid->SetRowObject(r, &records[size_t(r)], r + 100);
        }
    }
    if (show) {
        // The columns need 48 * 30 = 1440 pixels, which fit in this width.
        grid->resize(1600, 400);
        grid->show();
        QApplication::setActiveWindow(grid.get());
        (void)QTest::qWaitForWindowExposed(grid.get());
    }
    return grid;
}

inline QPoint cellCentre(const CXListCtrl& grid, int row, int column)
{
    QRect rect;
    grid.GetCellRect(row, column, &rect);
    return rect.center();
}

inline void clickCell(CXListCtrl& grid, int row, int column, Qt::KeyboardModifiers mods = {})
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, cellCentre(grid, row, column));
}

template <class Pred>
bool waitUntil(Pred pred, int ms = 2000)
{
    // Events keep running while it waits; a timeout returns false.
    return QTest::qWaitFor(pred, ms);
}

inline std::vector<int> selectedRows(const CXListCtrl& grid)
{
    std::vector<int> rows;
    for (int r = 0; r < grid.GetItemCount(); ++r)
        if (grid.IsRowSelected(r))
            rows.push_back(r);
    return rows;
}

inline std::vector<int> groupRows(const GroupControlRequest& g)
{
    // A negative count is raised to 0 and gives an empty list, not a backwards range.
    return std::vector<int>(g.rows, g.rows + std::max(0, int(g.rowCount)));
}
