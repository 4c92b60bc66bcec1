#pragma once
// The frame's load commands: the confirmation, the selection dialog for a
// selected-devices load, the load dialog itself, and what follows a load.
#include "app/FrameIds.h"
#include "loadsettings/LoadCheckTable.h"

#include <memory>

class CMainFrame;
class LoadSettingsFrame;

class FrameLoadCommands : public FrameIds {
public:
    explicit FrameLoadCommands(CMainFrame& frame) : m_frame(frame) {}

    void OnLoadAllReceivers();
    void OnLoadAllReceiversAndTransmitters();
    void OnLoadSelected();
    LoadCheckTable& GetLoadCheckTable() { return m_loadCheckTable; }
    // The load dialog's view of the frame.
    std::unique_ptr<LoadSettingsFrame> MakeLoadServices();

private:
    void runLoad(int mode);

    CMainFrame& m_frame;
    LoadCheckTable m_loadCheckTable;
};
