#include "app/ProgramShellServices.h"

#include "app/MainFrame.h"
#include "devices/Collect.h"

#include <cstdint>

bool ProgramShellServices::RunDeviceSearch(CMainFrame& frame, int mode)
{
    std::uint8_t success = 0;
    RunCollect(frame, mode == 0 ? CCollect::kModeOnline : CCollect::kModePlain, &frame, &success);
    return success != 0;
}
