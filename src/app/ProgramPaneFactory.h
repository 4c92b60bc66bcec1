#pragma once
// The panes of the running program: the subsystems' real windows where
// they exist, the stand-ins for the rest.
#include "app/PaneStandIns.h"

class ProgramPaneFactory : public StandInPaneFactory {
public:
    QWidget* CreatePane(int paneId, QWidget* parent) override;
    QWidget* CreateStatusViewer(QWidget* parent) override;
    QWidget* CreateSettingChangeProgress(QWidget* parent) override;
};
