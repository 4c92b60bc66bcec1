// The running program's shell services open the device subsystem's reports.
#include "ShellFixture.h"

#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"
#include "app/ProgramPaneFactory.h"
#include "app/ProgramShellServices.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "controls/XListCtrl.h"
#include "devices/CollectCustomCheckDlg.h"

#include <arpa/inet.h>

namespace {

TEST_F(ShellTest, TheProgramsServicesShowTheCustomCheckReportWithItsRows)
{
    CMainFrame& f = makeFrame();
    ProgramShellServices program;
    int reports = 0, rows = 0;
    answer = [&](QDialog& d) {
        if (auto* report = dynamic_cast<CCollectCustomCheckDlg*>(&d)) {
            ++reports;
            rows = report->list()->GetItemCount();
        }
        return 1;
    };
    program.ShowCustomCheckReport(f, {{htonl(0x7F000003), QStringLiteral("RX B")}, {htonl(0x7F000002), QStringLiteral("RX A")}});
    EXPECT_EQ(reports, 1);
    EXPECT_GE(rows, 2); // the two receivers, filler rows aside
    program.ShowDeviceReport(f, CCollectCustomCheckDlg::kModeConflicts);
    EXPECT_EQ(reports, 2);
}

TEST_F(ShellTest, TheProgramsAnalyzerPaneIsTheRealFormAndAnswersWhetherItScans)
{
    CMainFrame& f = makeFrame(true, std::make_unique<ProgramPaneFactory>());
    f.show();
    QWidget* pane = f.paneWindow(pane::SpectrumAnalyzer);
    ASSERT_NE(pane, nullptr);
    auto* form = dynamic_cast<CSpectrumAnalyzerForm*>(pane);
    ASSERT_NE(form, nullptr);
    EXPECT_NE(dynamic_cast<SpectrumAnalyzerPane*>(pane), nullptr);
    EXPECT_FALSE(f.IsScanParameterVisible());
    ProgramShellServices program;
    EXPECT_FALSE(program.IsAnalyzerScanning(f));
    // Offline there is nothing to start.
    EXPECT_FALSE(form->CanStartScan());
}

} // namespace
