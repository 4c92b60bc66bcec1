#pragma once
// The panes of the running program: each subsystem's real window.
#include "app/PaneInterfaces.h"

class ProgramPaneFactory : public PaneFactory {
public:
    QWidget* CreatePane(int paneId, QWidget* parent) override;
    QWidget* CreateStatusViewer(QWidget* parent) override;
    QWidget* CreateSettingChangeProgress(QWidget* parent) override;
};
