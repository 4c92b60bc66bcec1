#pragma once
// Marks: setting one on the charted row or on every row, and keeping the "Mark
// all" marks of the rows in step when one is moved, renamed or deleted.
#include "rfchart/ChartPart.h"
#include "rfchart/SrRecords.h"

#include <QString>

class ChartMarks : ChartPart {
public:
    using ChartPart::ChartPart;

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
    // The form wires the parts; they share its state through it.
    friend class CStatusRecoderForm;
    friend class ChartDisplayOptions;
    friend class ChartWindow;
    friend class ChartEventLists;
    friend class ChartNavigation;
    friend class ChartCapture;
    friend class ChartIntake;
    friend class ChartAutoSave;
    friend class ChartSaver;
    friend class ChartSync;
    friend class ChartPainter;

    int selectedMarkSlot() const;
    // A name dialog run; false on Cancel.
    bool askMarkName(const QString& caption, QString& name);
    void afterMarkChange(int slot, bool allRows);
    bool m_markDialogOpen = false;
};
