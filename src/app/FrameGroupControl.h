#pragma once
// Group control in the running program: the status viewer's buttons and
// popup menus become one request for every eligible row of the visible page,
// which the property list applies row by row.
#include "status/StatusPartners.h"

#include <QString>

class CMainFrame;
class CStatusViewForm;
class QMenu;

// What a button or popup command asks: the column, the value and the label.
struct GroupControlEntry {
    int column = -1;
    int value = 0;
    QString label;
};
// The entry of a command id; column -1 for an id that is none.
GroupControlEntry GroupControlEntryOf(int commandId);
// The popup menu of a button (1889-1895, 1897), with the entries' command ids
// as the actions' data; null for any other button.
QMenu* MakeGroupControlMenu(int buttonId);

class FrameGroupControl final : public StatusGroupControl {
public:
    explicit FrameGroupControl(CMainFrame& frame) : m_frame(frame) {}
    void SetViewer(CStatusViewForm* viewer) { m_viewer = viewer; }

    void OnGroupControlCommand(int buttonId) override;
    void ApplyEnablingRule() override;
    // Builds the request over the visible page and hands it to the property list.
    void SendGroupControl(int column, int value, const QString& label);

private:
    CMainFrame& m_frame;
    CStatusViewForm* m_viewer = nullptr;
};
