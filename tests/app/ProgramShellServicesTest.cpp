// The running program's shell services open the device subsystem's reports.
#include "ShellFixture.h"

#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"
#include "app/ProgramPaneFactory.h"
#include "app/ProgramShellServices.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "controls/XListCtrl.h"
#include "devices/CollectCustomCheckDlg.h"
#include "app/OptGpChDisplaySet.h"
#include "model/GpChDisplaySetting.h"
#include "model/CpaConfig.h"
#include "platform/Clock.h"

#include <QBuffer>
#include <QTest>

#include <arpa/inet.h>

namespace {

// The fixture's answer callback stands in for the user: it inspects each dialog the services open
// and closes it at once, so both report calls return without waiting.
TEST_F(ShellTest, TheProgramsServicesShowTheCustomCheckReportWithItsRows)
{
    CMainFrame& f = makeFrame();
    ProgramShellServices program;
    int reports = 0, rows = 0;
    answer = [&](QDialog& d) {
        // Only the custom check dialog is counted, so another dialog opening in its place would
        // leave the count short.
        if (auto* report = dynamic_cast<CCollectCustomCheckDlg*>(&d)) {
            ++reports;
            rows = report->list()->GetItemCount();
        }
        return 1;
    };
    program.ShowCustomCheckReport(f, {{htonl(0x7F000003), QStringLiteral("RX B")}, {htonl(0x7F000002), QStringLiteral("RX A")}});
    EXPECT_EQ(reports, 1);
    EXPECT_GE(rows, 2); // the two receivers, filler rows aside
    // The same dialog class serves this report in another mode, so the counter rises from 1 to 2.
    program.ShowDeviceReport(f, CCollectCustomCheckDlg::kModeConflicts);
    EXPECT_EQ(reports, 2);
}

TEST_F(ShellTest, TheProgramsAnalyzerPaneIsTheRealFormAndAnswersWhetherItScans)
{
    // The real pane factory is passed in so that the frame builds the program's own analyzer form.
    CMainFrame& f = makeFrame(true, std::make_unique<ProgramPaneFactory>());
    f.show();
    QWidget* pane = f.paneWindow(pane::SpectrumAnalyzer);
    ASSERT_NE(pane, nullptr);
    auto* form = dynamic_cast<CSpectrumAnalyzerForm*>(pane);
    ASSERT_NE(form, nullptr);
    // Callers reach the pane through this interface, so the same widget must be both the form and
    // a SpectrumAnalyzerPane.
    EXPECT_NE(dynamic_cast<SpectrumAnalyzerPane*>(pane), nullptr);
    EXPECT_FALSE(f.paneServices().IsScanParameterVisible());
    ProgramShellServices program;
    EXPECT_FALSE(program.IsAnalyzerScanning(f));
    // Offline there is nothing to start.
    EXPECT_FALSE(form->CanStartScan());

    // Closed, the pane's idle refresh stops: nothing of it wakes the program.
    f.panes().ClosePane(pane::SpectrumAnalyzer);
    // Waits up to 5000 ms with events running, since the timer may end later than the ClosePane
    // call. The form pointer is used again afterwards, so closing must hide the pane and not
    // destroy it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->hasTimer(CSpectrumAnalyzerForm::kIdleTimer); }, 5000));
    f.panes().ShowPane(pane::SpectrumAnalyzer);
    // Lets queued messages run before the form's visibility and timer are checked.
    platform::pumpMessages();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->hasTimer(CSpectrumAnalyzerForm::kIdleTimer));
}

TEST_F(ShellTest, TheProgramsAnalyzerSavesItsStateAndOffersTheAdvisersChannels)
{
    CMainFrame& f = makeFrame(true, std::make_unique<ProgramPaneFactory>());
    auto* form = dynamic_cast<CSpectrumAnalyzerForm*>(f.paneWindow(pane::SpectrumAnalyzer));
    ASSERT_NE(form, nullptr);
    ScanTrace trace(1);
    // One trace with one point, so that the sizes checked in the saved configuration are both 1.
    trace.points = {{606500, 40}};
    form->traces().AppendScanTrace({QStringLiteral("scan_101010"), trace});
    // Writing a settings file takes the analyzer's snapshot first.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(f.settingFiles().WriteSettingFile(buffer));
    // Stops the test before element 0 is read from an empty array.
    ASSERT_EQ(g_cpaConfig.traceArrayA.size(), 1u);
    EXPECT_EQ(g_cpaConfig.traceArrayA[0].subList.size(), 1u);

    // The adviser's channels become the recommended GP/CH.
    CpaFormatRow row;
    row.bandCode = 12;
    row.groupIndex = 3;
    row.channelIndex = 4;
    g_cpaConfig.present = 1;
    g_cpaConfig.header.channelsFlag = 1;
    // Only the address of the local row is stored, so the row must stay alive for as long as the
    // analyzer may read the configuration.
    g_cpaConfig.availableChannels = {&row};
    g_cpaConfig.channels.resize(1);
    // The result is checked without pumping messages, so the pane must have handled the message by
    // the time this returns.
    platform::sendMessage(f.paneServices().PaneHandle(pane::SpectrumAnalyzer), analyzermsg::WM_CPA_SPECTRUM_CHANGED, 0,
                          0);
    GpChDisplaySetting* display = f.channelPlan().GetGpChDisplaySet();
    // Switched on by hand, which also gives the later check for 0 something to prove.
    display->SetEnabled(1);
    EXPECT_TRUE(display->IsRecommendedChannel(12, 3, 4));
    // Differs from the adviser's row in the channel index alone, so a match on band and group is
    // not enough.
    EXPECT_FALSE(display->IsRecommendedChannel(12, 3, 5));
    // Cleared: nothing is recommended and the display switches off.
    ResetCpaConfiguration(1);
    // The same message with an emptied configuration must withdraw the earlier recommendation.
    platform::sendMessage(f.paneServices().PaneHandle(pane::SpectrumAnalyzer), analyzermsg::WM_CPA_SPECTRUM_CHANGED, 0,
                          0);
    EXPECT_EQ(display->enabled(), 0);
}

} // namespace
