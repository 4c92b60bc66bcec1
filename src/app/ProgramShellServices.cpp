/*
 * Turns shell commands into the dialogs and runs that carry them out, one method for each, with no
 * state kept between calls. The dialogs made here live on the stack, and all but the pairing
 * wizard run through ModalSeam::exec, so they are gone once the method returns.
 */
#include "app/ProgramShellServices.h"

#include "app/GpControlSet.h"
#include "app/MainFrame.h"
#include "app/OptRecvChLabelSet.h"
#include "app/OptStartUpSet.h"
#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"
#include "devconfig/PairingWizard.h"
#include "app/SettingLock.h"
#include "app/SettingLockAccess.h"
#include "devices/Collect.h"
#include "devices/CollectCustomCheckDlg.h"
#include "devices/DeviceAdd.h"
#include "devices/IPAddrListEdit1.h"
#include "devices/DeviceTreeTexts.h"
#include "platform/ModalSeam.h"

#include <arpa/inet.h>

#include <cstdint>

bool ProgramShellServices::RunStartupOptions(CMainFrame& frame, int mode)
{
    COptStartUpSet dialog(mode, &frame);
    return platform::ModalSeam::exec(dialog) == QDialog::Accepted;
}

void ProgramShellServices::RunSettingLock(CMainFrame& frame)
{
    CSettingLock dialog(&frame);
    platform::ModalSeam::exec(dialog);
}

bool ProgramShellServices::RunSettingLockAccess(CMainFrame& frame, QString& typed)
{
    return CSettingLockAccess::Ask(&frame, &typed);
}

void ProgramShellServices::OnDisplaySettings(CMainFrame& frame)
{
    CGpControlSet dialog(&frame);
    platform::ModalSeam::exec(dialog);
}

void ProgramShellServices::RunReceiverChLabelSettings(CMainFrame& frame)
{
    COptRecvChLabelSet dialog(frame);
    platform::ModalSeam::exec(dialog);
}

bool ProgramShellServices::RunDeviceSearch(CMainFrame& frame, int mode)
{
    // Starts at 0, so a run that never writes through the pointer counts as failed. Mode 0 selects
    // the online search and any other value the plain one.
    std::uint8_t success = 0;
    RunCollect(frame.devices(), mode == 0 ? CCollect::kModeOnline : CCollect::kModePlain, &frame, &success);
    return success != 0;
}

bool ProgramShellServices::RunDeviceAdd(CMainFrame& frame)
{
    // The leading colons are needed: without them the name finds this member and hides the free
    // function.
    return ::RunDeviceAdd(frame.devices(), &frame);
}

void ProgramShellServices::RunOmitList(CMainFrame& frame)
{
    // The editor takes the manager by reference, so a null pointer has to be ruled out first.
    if (!frame.devices().GetSocketManager())
        return;
    CIPAddrListEdit1 editor(*frame.devices().GetSocketManager(), &frame);
    platform::ModalSeam::exec(editor);
}

void ProgramShellServices::ShowDeviceReport(CMainFrame& frame, int mode)
{
    CDataManager* data = frame.devices().GetDataManager();
    if (!data)
        return;
    CCollectCustomCheckDlg report(*data, mode, &frame);
    platform::ModalSeam::exec(report);
}

void ProgramShellServices::ShowCustomCheckReport(CMainFrame& frame, const std::vector<CustomCheckRow>& rows)
{
    CDataManager* data = frame.devices().GetDataManager();
    if (!data)
        return;
    std::vector<CCollectCustomCheckDlg::MismatchRow> mismatches;
    for (const CustomCheckRow& row : rows) {
        // The row's address is in network byte order. After ntohl the last octet sits in the low
        // byte, so an address ending in .25 gives 25; DottedAddress gets the unconverted value.
        const std::uint32_t host = ntohl(row.address);
        mismatches.push_back({std::uint8_t(host & 0xFF), DeviceTreeTexts::DottedAddress(row.address), row.name});
    }
    CCollectCustomCheckDlg report(*data, CCollectCustomCheckDlg::kModeCustomMismatch, &frame, std::move(mismatches));
    platform::ModalSeam::exec(report);
}

void ProgramShellServices::RunPairingWizard(CMainFrame& frame)
{
    CPairingWizard wizard(frame.devices(), &frame);
    wizard.Run();
}

bool ProgramShellServices::IsAnalyzerScanning(CMainFrame& frame)
{
    // A missing pane or one of another class casts to null and reads as not scanning.
    const auto* analyzer = dynamic_cast<const SpectrumAnalyzerPane*>(frame.paneWindow(pane::SpectrumAnalyzer));
    return analyzer && analyzer->IsScanning();
}

void ProgramShellServices::ExportSettingList(CMainFrame& frame)
{
    frame.settingList().ExportSettingList();
}
