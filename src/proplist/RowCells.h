#pragma once
// Writing the cells of the grid: the editors a row build puts into a cell,
// the texts a refresh writes, and the marks of a failed setting.
#include "proplist/PropertyListModel.h"
#include "proplist/ValueTexts.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The texts of a cell without a setting, and the data-valid byte of a
// transmitter that reported its settings.
namespace proplist {
inline const QString kNoFunction = QStringLiteral("NO FUNCTION");
inline const QString kNoData = QStringLiteral("NO DATA");
inline constexpr std::uint8_t kDataValid = 1;
} // namespace proplist

// The receiver's connection as the row's fill found it.
struct RowLink {
    bool disconnected = false;
    bool ready = false; // its socket window confirmed the custom setting
};

// What a walk over a row's cells does.
enum class FillPass {
    Build,       // the row is bound: every editor
    Rebuild,     // offline the type changed: the type's editors again
    Refresh,     // the records changed: cells that differ from the row's copy
    FullRefresh, // cells that differ from what they show
};

class CXListCtrl;

class RowCells {
public:
    RowCells(PropertyListModel& model, CXListCtrl& grid) : m_model(model), m_grid(&grid) {}

    void plainCell(int row, int column, const QString& text);
    void editCell(int row, int column, const QString& text);
    // A combo of the table's texts at the row of `value`; "NO DATA" and no
    // selection when the table has no such row.
    void tableCombo(int row, int column, ValueTextTable table, int value, int count = -1);
    void listCombo(int row, int column, const QStringList& texts, int index, bool show = true);
    void disabledLook(int row, int column);
    void markCell(int row, int column, bool failed);

    // What a refresh does with a cell whose drop-down is open.
    enum class DropDown { Defer, Skip, Overwrite };
    // Counts the writes that changed a text.
    bool writeCell(int row, int column, const QString& text);
    bool refreshTableCell(int row, int column, ValueTextTable table, int value, std::uint8_t& copy, bool full,
                          DropDown dropped = DropDown::Defer);

    void FillRfPowerList(int row, const QStringList& texts);
    // Empties a row (WM_UNREGISTER_LISTENER with the row).
    void EmptyRow(int row);

private:
    PropertyListModel& m_model;
    CXListCtrl* m_grid;
};
