/*
 * Builds the grid under test, drives it with simulated clicks and records what it tells its owner.
 * makeGrid fills named columns with enabled cells, attaches records to the first rows and, if
 * asked, shows and activates the window so that clicks and focus work. clickCell aims at the
 * centre of a cell, and waitUntil runs the event loop until delayed effects have happened. A
 * NoticeLog becomes the owner once its handle is passed to SetNotifyWindow; it copies payloads on
 * arrival, so tests can examine them later.
 */
#pragma once
// A property-list-like grid (48 columns, rows with records) shown offscreen.
#include "controls/PropertyListColumns.h"
#include "controls/XListCtrl.h"
#include "controls/XListEditBox.h"
#include "controls/XListMessages.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

inline QStringList propertyColumnNames()
{
    QStringList names;
    for (int c = 0; c < 48; ++c)
        names << QStringLiteral("Col%1").arg(c);
    // These names matter beyond the header: the tests expect them in message captions and tool
    // tips.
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

// recordRows may not exceed the 200 records held below; rows from recordRows on stay without one.
// Pass show as false when a test needs no clicks or focus.
template <class Grid = CXListCtrl>
std::unique_ptr<Grid> makeGrid(int rows, int recordRows, bool show = true)
{
    auto grid = std::make_unique<Grid>(false);
    grid->SetColumnRoles(PropertyListColumnRoles());
    const QStringList names = propertyColumnNames();
    for (int c = 0; c < names.size(); ++c) {
        grid->InsertColumn(c, names[c], Qt::AlignLeft, 30);
        grid->AddColumnInfo(c, 30, c, names[c]);
    }
    // Static because the grid is given bare pointers to these records. The vector never grows, so
    // the addresses stay valid, but grids of the same type share them.
    static std::vector<RowRecord> records(200);
    for (int r = 0; r < rows; ++r) {
        grid->InsertItem(r, QStringLiteral("%1 CH1").arg(r + 1));
        for (int c = 0; c < names.size(); ++c)
            grid->EnableCell(r, c, 1);
        if (r < recordRows) {
            records[size_t(r)].id = r + 100;
            grid->SetRowObject(r, &records[size_t(r)], r + 100);
        }
    }
    if (show) {
        // 48 columns of 30 pixels take 1440, so each fits into the width without scrolling and can
        // be clicked.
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
    // The event goes to the viewport and not to the grid widget, because the cell rectangle is
    // used as viewport coordinates.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, cellCentre(grid, row, column));
}

// Returns as soon as the predicate holds, or false once the time is up; events are processed in
// between.
template <class Pred>
bool waitUntil(Pred pred, int ms = 2000)
{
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
    // A negative row count is taken as 0 and gives an empty list instead of a reversed range.
    return std::vector<int>(g.rows, g.rows + std::max(0, int(g.rowCount)));
}

// Records every message sent or posted to it, with copies of the records.
class NoticeLog : public QObject, public platform::MessageTarget {
public:
    struct Notice {
        platform::MessageId id = 0;
        platform::WParam wParam = 0;
        platform::LParam lParam = 0;
        // Filled only when the message carried this kind of payload; a plain message leaves all
        // the optionals empty.
        std::optional<CellChangeRequest> cell;
        std::optional<GroupControlRequest> group;
        std::optional<ValueRecord> record;
        void* rowRecord = nullptr;
    };
    std::vector<Notice> seen;

    std::vector<Notice> of(platform::MessageId id) const
    {
        std::vector<Notice> out;
        for (const Notice& n : seen)
            if (n.id == id)
                out.push_back(n);
        return out;
    }
    std::vector<Notice> of(xlist::Msg which) const { return of(xlist::message(which)); }
    std::vector<CellChangeRequest> cells(xlist::Msg which) const
    {
        std::vector<CellChangeRequest> out;
        // Ask only for messages that carry a cell payload: the optional is dereferenced without a
        // check. The same holds for groups() with group payloads.
        for (const Notice& n : of(which))
            out.push_back(*n.cell);
        return out;
    }
    std::vector<GroupControlRequest> groups(xlist::Msg which) const
    {
        std::vector<GroupControlRequest> out;
        for (const Notice& n : of(which))
            out.push_back(*n.group);
        return out;
    }
    bool hasSync(int code, qint64 id) const
    {
        // The code is compared with wParam and the id with lParam; for a grid from makeGrid, row 3
        // has the id 103.
        for (const Notice& n : of(xlist::WM_SELECTION_SYNC))
            if (int(n.wParam) == code && n.lParam == id)
                return true;
        return false;
    }

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        Notice n;
        n.id = m.id;
        n.wParam = m.wParam;
        n.lParam = m.lParam;
        if (auto* c = m.payloadAs<XListCellNotice>()) {
            n.cell = c->request;
            n.record = c->valueRecord;
            n.rowRecord = c->rowRecord;
        }
        if (auto* g = m.payloadAs<XListGroupNotice>()) {
            n.group = g->request;
            n.record = g->valueRecord;
        }
        seen.push_back(std::move(n));
        return 0;
    }
};
