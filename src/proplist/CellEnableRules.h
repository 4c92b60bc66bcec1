#pragma once
// Which cells of a row may be edited, by model, firmware, connection and the
// edit lock, and the lock itself.
#include "proplist/PropertyListPart.h"
#include "platform/MessageTarget.h"

class CDataManager;
class QPushButton;
struct ChannelRecord;
struct ColumnDef;
struct RowFacts;
enum class EnableRule : unsigned char;

// What the enable rules need of the list's widget.
class EnableRulesView {
public:
    virtual ~EnableRulesView() = default;
    // The administrator password prompt of the setting lock; true when it ended with OK.
    virtual bool AskSettingLockAccess() = 0;
};

class CellEnableRules : public PropertyListPart {
public:
    CellEnableRules(PropertyListModel& model, CXListCtrl& grid, RowCells& cells, EnableRulesView& view,
                    QPushButton& lockButton)
        : PropertyListPart(model, grid, cells), m_view(view), m_lockButton(lockButton)
    {
    }

    // Row 0-81, or -1 for every row.
    void ApplyCellEnableRules(int row, bool enabled, bool updateButtonText);
    // Unlocking asks for the administrator password.
    void OnLockButton();
    platform::Result OnSettingLockChanged();
    platform::Result OnSettingLockRefresh();
    // The frame's switch between offline and online (0, 1; 2 is still switching).
    platform::Result OnOnlineStateChanged(int state);

private:
    RowFacts factsOf(CDataManager& d, const ChannelRecord& ch) const;
    bool allows(const ColumnDef& def, const RowFacts& facts, int row) const;
    bool transmitterRule(EnableRule rule, const RowFacts& facts, int row) const;

    EnableRulesView& m_view;
    QPushButton& m_lockButton;
};
