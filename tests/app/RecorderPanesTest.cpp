// The RF chart panes of the main window.
#include "ShellFixture.h"

#include "rfchart/StatusRecoderForm.h"
#include "rfchart/StatusRecoderView.h"
#include "rfchart/XListBox.h"

class RecorderPanesTest : public ShellTest {};

TEST_F(RecorderPanesTest, ThePanesHoldTheChartFramesWhoseChartsReachTheirViews)
{
    CMainFrame& f = makeFrame(true, std::make_unique<StandInPaneFactory>());
    RecorderPaneFrame* live = recorder(pane::ZuRadavOrevize);
    RecorderPaneFrame* files = recorder(pane::ReDodevEduvadad);
    ASSERT_NE(live, nullptr);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(live->mode(), 1);
    EXPECT_EQ(files->mode(), 0);
    EXPECT_EQ(f.paneServices().Recorder(pane::ZuRadavOrevize)->ChartHandle(), live->mainChart()->surfaceHandle());

    // "Add chart" in the file viewer reaches its own view, not the live one.
    CStatusRecoderForm& main = *files->view()->mainChart();
    main.channelList()->AddFileRow(QStringLiteral("/f/a.srd2"), 1, QStringLiteral("a.srd2"), 0);
    main.channelList()->setCurrentRow(0);
    main.sync().OnAddChart();
    EXPECT_EQ(files->view()->chartCount(), 2);
    EXPECT_EQ(live->view()->chartCount(), 1);

    // Nothing recorded or edited: the program closes without a question from the charts.
    EXPECT_TRUE(live->QueryClose());
    EXPECT_TRUE(files->QueryClose());
}
