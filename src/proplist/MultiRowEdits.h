#pragma once
// Changes of several rows at once (the grid's multi-row edits and the status
// viewer's group control): the rows are walked one by one on the form's
// timers, each through the single-row handler, under the progress dialog.
#include "proplist/PropertyListPart.h"
#include "model/GroupControlRequest.h"

#include <memory>

class CSetTblSettingChange;
class CellEdits;
class CellWriter;
class QWidget;

// What the multi-row edits need of the list's widget.
class MultiRowView {
public:
    virtual ~MultiRowView() = default;
    virtual QWidget* dialogParent() = 0;
    virtual void SetGridRedraw(bool on) = 0;
    // Where the list's own messages go (the progress dialog's abort among them).
    virtual platform::Handle listHandle() const = 0;
    // One-shot timers of the list; each comes back to the part whose id it is.
    virtual void startStepTimer(int id, int ms) = 0;
};

class MultiRowEdits : public PropertyListPart {
public:
    MultiRowEdits(PropertyListModel& model, CXListCtrl& grid, RowCells& cells, MultiRowView& view, CellWriter& writer,
                  CellEdits& edits);
    ~MultiRowEdits();

    int OnEditBoxChangeMulti(const GroupControlRequest& request);
    int OnComboBoxChangeMulti(const GroupControlRequest& request);
    int OnButtonClickedMulti(const GroupControlRequest& request);
    int OnSpinChangeMulti(const GroupControlRequest& request);
    int OnMultiChangeAbort();
    bool SkipRepeatedReceiverRow(int row);
    CSetTblSettingChange& ProgressDialog() const { return *m_progressDialog; }
    // The walk's steps run on the form's timers, their ids the steps.
    static bool IsGroupStep(int timerId);
    void onGroupStep(int step);

private:
    bool refuseGroup(const GroupControlRequest& request) const;
    void copyGroup(const GroupControlRequest& request, bool clearMarkers = true);
    void runGroupWalk(bool online);
    void sendGroupProgress(int percent, bool finished);
    bool groupRowDisconnected(int row) const;
    void endGroupMessages();

    MultiRowView& m_view;
    CellWriter& m_writer;
    CellEdits& m_edits;
    std::unique_ptr<CSetTblSettingChange> m_progressDialog;
    GroupControlRequest m_groupRequest;
    int m_groupIndex = 0;
    bool m_bAbort = false;
    bool m_bGroupSpinBusy = false;
};
