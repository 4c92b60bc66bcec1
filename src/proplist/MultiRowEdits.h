#pragma once
// Changes of several rows at once (the grid's multi-row edits and the status
// viewer's group control): the rows are walked one by one on the form's
// timers, each through the single-row handler, under the progress dialog.
#include "proplist/PropertyListPart.h"
#include "model/GroupControlRequest.h"

#include <memory>

class CSetTblSettingChange;

class MultiRowEdits : public PropertyListPart {
public:
    explicit MultiRowEdits(CSettingTableForm& form);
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

    std::unique_ptr<CSetTblSettingChange> m_progressDialog;
    GroupControlRequest m_groupRequest;
    int m_groupIndex = 0;
    bool m_bAbort = false;
    bool m_bGroupSpinBusy = false;
};
