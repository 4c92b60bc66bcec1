#pragma once
// Marks: setting one on the charted row or on every row, and keeping the "Mark
// all" marks of the rows in step when one is moved, renamed or deleted.
#include "rfchart/ChartPart.h"
#include "rfchart/SrRecords.h"

#include <QString>

class ChartEventLists;
class ChartFormLayout;
class ChartModel;
class ChartShell;
class ChartSync;
class ChartWindow;

class ChartMarks : ChartPart {
public:
    ChartMarks(ChartModel& model, ChartShell& shell, ChartFormLayout& layout, ChartEventLists& lists, ChartSync& sync,
               ChartWindow& window)
        : ChartPart(model, shell), m_layout(layout), m_lists(lists), m_sync(sync), m_window(window)
    {
    }

    // Marks.
    void OnMark();
    void OnMarkAll();
    // The time at the plot's centre, or the live end, raised to the first
    // sample; false when the selected slot holds no samples.
    bool ComputeMarkTime(SystemTime& t);
    bool CanPlaceMark(int slot, const SystemTime& t) const;
    // mode 1 compares kind and time; 0, 2 and 3 also the name.
    bool HasMatchingMark(int slot, int mode, const SrMark& mark) const;
    bool ConfirmMarkAll(const SystemTime& t);
    void AddMarkToAllRows(const SrMark& mark);
    bool ConfirmMoveMarks(const SrMark& mark, const SystemTime& newTime);
    void MoveMarkInAllRows(int mode, const QString& oldName, const SrMark& mark, const SystemTime& newTime);
    void DeleteMarkInAllRows(const SrMark& mark);
    void MarkRowEdited();
    bool markDialogOpen() const { return m_markDialogOpen; }

private:
    ChartFormLayout& m_layout;
    ChartEventLists& m_lists;
    ChartSync& m_sync;
    ChartWindow& m_window;

    int selectedMarkSlot() const;
    // A name dialog run; false on Cancel.
    bool askMarkName(const QString& caption, QString& name);
    void afterMarkChange(int slot, bool allRows);
    bool m_markDialogOpen = false;
};
