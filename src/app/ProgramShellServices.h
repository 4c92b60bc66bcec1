#pragma once
// The shell services of the running program: the subsystems' real dialogs
// where they exist, the recording stand-ins of ShellServices for the rest.
#include "app/ShellServices.h"

class ProgramShellServices : public ShellServices {
public:
    // The device search: mode 0 during the switch to online, 1 the search command.
    bool RunDeviceSearch(CMainFrame& frame, int mode) override;
};
