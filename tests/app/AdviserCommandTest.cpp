// The frame's adviser command opens the wizard.
#include "ShellFixture.h"

#include "chplan/ChannelPlanAdvisor.h"
#include "config/Config.h"

namespace {

TEST_F(ShellTest, TheAdviserCommandRunsTheWizard)
{
    installShippedFiles();
    loadConfiguration(path("DOD_AD.ini"));
    g_startupExeFixed = 1;
    CMainFrame& f = makeFrame();
    int wizards = 0;
    answer = [&](QDialog& d) {
        if (dynamic_cast<CChannelPlanAdvisor*>(&d))
            ++wizards;
        return 0; // closed as by its close box: nothing is committed
    };
    f.online().OnChannelPlanAdviser();
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(services->calls.filter(QStringLiteral("Adviser")), QStringList());
}

} // namespace
