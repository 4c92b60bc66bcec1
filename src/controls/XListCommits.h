#pragma once
// What the grid reports when an in-place editor commits: one-row changes,
// group changes over the selected rows, and typed values of checked columns.
#include "controls/XListMessages.h"
#include <QString>
#include <functional>
#include <optional>

class CXListCtrl;
enum class XListValueKind;

class XListCommits {
public:
    explicit XListCommits(CXListCtrl& grid) : m_grid(grid) {}

    // The editors' notices; each returns what the message returns.
    int editBoxChange();
    int comboBoxChange(int key);
    int comboBoxDropDown();
    int comboBoxCloseUp();
    int buttonClicked();
    int spinBoxChanging(int position);

    // Where the notices go: the grid's parent when it receives messages, unless set.
    void setNotifyWindow(platform::Handle window) { m_notifyWindow = window; }
    platform::Handle notifyWindow() const;

private:
    // The grid's row states.
    bool validateSpinText(const QString& text, int column);
    // Gathers the selected rows that take a group change into `group`; returns how many it took.
    int gatherGroupRows(GroupControlRequest& group, const std::function<bool(int)>& accepts = {}) const;
    int gatherSpinGroup(GroupControlRequest& group, int column) const; // rows with a cell in `column`
    void commitTypedRow(int row, int column, const QString& text, XListCellData& cell);
    void commitTypedGroup(int column, const QString& text);
    void commitTextGroup(const QString& text);
    void spinGroup(int position, std::optional<XListValueKind> kind, const QString& unit);
    void reportChoice(int row, int column, const QString& text, qint64 value, const ValueRecord* record);
    platform::Result notifyCell(xlist::Msg which, const CellChangeRequest& request, platform::LParam lParam,
                                const ValueRecord* record = nullptr, void* rowRecord = nullptr);
    platform::Result notifyGroup(xlist::Msg which, const GroupControlRequest& request, platform::LParam lParam,
                                 const ValueRecord* record = nullptr);

    CXListCtrl& m_grid;
    platform::Handle m_notifyWindow = platform::kNoHandle;
};
