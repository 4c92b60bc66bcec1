#include "app/ProgramShellServices.h"

#include "app/MainFrame.h"
#include "devices/Collect.h"
#include "devices/CollectCustomCheckDlg.h"
#include "devices/TreeDeviceForm.h"
#include "platform/ModalSeam.h"

#include <arpa/inet.h>

#include <cstdint>

bool ProgramShellServices::RunDeviceSearch(CMainFrame& frame, int mode)
{
    std::uint8_t success = 0;
    RunCollect(frame, mode == 0 ? CCollect::kModeOnline : CCollect::kModePlain, &frame, &success);
    return success != 0;
}

void ProgramShellServices::ShowDeviceReport(CMainFrame& frame, int mode)
{
    CDataManager* data = frame.GetDataManager();
    if (!data)
        return;
    CCollectCustomCheckDlg report(*data, mode, &frame);
    platform::ModalSeam::exec(report);
}

void ProgramShellServices::ShowCustomCheckReport(CMainFrame& frame, const std::vector<CustomCheckRow>& rows)
{
    CDataManager* data = frame.GetDataManager();
    if (!data)
        return;
    std::vector<CCollectCustomCheckDlg::MismatchRow> mismatches;
    for (const CustomCheckRow& row : rows) {
        const std::uint32_t host = ntohl(row.address);
        mismatches.push_back({std::uint8_t(host & 0xFF), CTreeDeviceForm::DottedAddress(row.address), row.name});
    }
    CCollectCustomCheckDlg report(*data, CCollectCustomCheckDlg::kModeCustomMismatch, &frame, std::move(mismatches));
    platform::ModalSeam::exec(report);
}

void ProgramShellServices::ExportSettingList(CMainFrame& frame)
{
    frame.ExportSettingList();
}
