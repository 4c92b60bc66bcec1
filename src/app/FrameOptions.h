#pragma once
// The Option menu's commands, About > Link to Message Log and the region's
// texts of the load submenu.
#include "app/FrameIds.h"

class CMainFrame;

class FrameOptions : public FrameIds {
public:
    explicit FrameOptions(CMainFrame& frame) : m_frame(frame) {}

    void OnReceiverChLabelSettings();
    void OnGpChDisplaySetting();
    void OnDisplaySettings();
    void OnOtherSettings();
    void OnStartupSettings();
    void OnRegionSetting();
    void OnLinkToMessageLog();
    // In region 1 the load items name the base units too.
    void RenameLoadMenuForRegion();

private:
    CMainFrame& m_frame;
};
