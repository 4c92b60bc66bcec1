// The frame's adviser command opens the wizard on the shipped region's tables.
#include "ShellFixture.h"

#include "chplan/ChannelPlanAdvisor.h"
#include "config/Config.h"

namespace {

TEST_F(ShellTest, TheAdviserCommandRunsTheWizardOnTheRegionsTables)
{
    installShippedFiles();
    loadConfiguration(path("DOD_AD.ini"));
    g_startupExeFixed = 1;
    CMainFrame& f = makeFrame();
    int wizards = 0;
    std::size_t bands = 0;
    answer = [&](QDialog& d) {
        if (auto* wizard = dynamic_cast<CChannelPlanAdvisor*>(&d)) {
            ++wizards;
            bands = wizard->model().params().targetBands.size();
        }
        return 0; // closed as by its close box: nothing is committed
    };
    f.OnChannelPlanAdviser();
    EXPECT_EQ(wizards, 1);
    EXPECT_GT(bands, 0u);
    EXPECT_EQ(services->calls.filter(QStringLiteral("Adviser")), QStringList());
}

} // namespace
