/*
 * Checks how custom database names are recognised and formed, and how DetectCustomPlan decides
 * whether a custom plan exists and is active. CustomFiles writes real plan and TV-channel files
 * with chosen deviations from the standard, and its settings() says which databases count as
 * custom. The return value tells whether a custom plan is there, the reference argument whether it
 * is active.
 */
#include "ChpDbFixture.h"
#include "common/RecordingModelHost.h"

#include "model/ChannelPlanConnections.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace chpfixture;

TEST(ChannelPlanConnections, CustomNames)
{
    // The suffix is matched with its capital C, so "_custom" is no custom name.
    EXPECT_TRUE(ChannelPlanConnections::IsCustomName(QStringLiteral("\\ChpDB_Japan_Custom.mdb")));
    EXPECT_FALSE(ChannelPlanConnections::IsCustomName(QStringLiteral("\\ChpDB_Japan_custom.mdb")));
    EXPECT_EQ(ChannelPlanConnections::ApplyCustomRule(QStringLiteral("X; Data Source=\"/p\\A.mdb\"")),
              QStringLiteral("X; Data Source=\"/p\\A_Custom.mdb\""));
    // Applying the rule to a name that already has the suffix leaves it alone, so it can be
    // applied repeatedly.
    EXPECT_EQ(ChannelPlanConnections::ApplyCustomRule(QStringLiteral("X; Data Source=\"/p\\A_Custom.mdb\"")),
              QStringLiteral("X; Data Source=\"/p\\A_Custom.mdb\""));
}

namespace {

// Custom channel-plan and TV-channel files with the rows that decide.
struct CustomFiles {
    FixtureDb db;
    explicit CustomFiles(bool presetRow, bool disabledRow, bool tvUnused, bool tvGuard)
    {
        PlanRow r;
        r.simukeName = r.bandBlockName = r.bandName = r.groupName = r.groupMemo = r.channelName = QStringLiteral("x");
        r.frequency = 470.1;
        // One unchanged row is always present; each deviation is a copy of it with a single field
        // altered, so a case that turns active has one clear cause.
        std::vector<PlanRow> rows{r};
        if (presetRow) {
            rows.push_back(r);
            rows.back().presetType = 1;
        }
        if (disabledRow) {
            rows.push_back(r);
            rows.back().enabled = 0;
        }
        db.createChp(QStringLiteral("Plan_Custom.mdb"), rows);
        const QString tv = QStringLiteral("Tv_Custom.mdb");
        db.exec(tv, kCreateTvChannel);
        // Rows of another region never count.
        db.exec(tv, QStringLiteral("INSERT INTO TV_CHANNEL VALUES (0,'CH1',470,476,6,1,2,1,1,1,470,25,0,470,0,0.5,0,1)"));
        // The first two bound values are opposites driven by tvUnused, and the third is a guard
        // band of 0.25 or none.
        db.exec(tv, QStringLiteral("INSERT INTO TV_CHANNEL VALUES (1,'CH2',476,482,6,1,1,?,1,1,476,25,0,470,?,0,?,1)"),
                {tvUnused ? 1 : 0, tvUnused ? 0 : 1, tvGuard ? 0.25 : 0.0});
    }
    // The adviser database gets only its flag and no path, since no adviser file is created here.
    ChannelPlanDbSettings settings(bool chp, bool cpa, bool tv) const
    {
        ChannelPlanDbSettings s;
        s.programFolder = db.folder();
        s.chpDbPath = chp ? QStringLiteral("/Plan_Custom.mdb") : QStringLiteral("/Plan.mdb");
        s.tvChannelDbPath = tv ? QStringLiteral("/Tv_Custom.mdb") : QStringLiteral("/Tv.mdb");
        s.chpDbIsCustom = chp;
        s.cpaDbIsCustom = cpa;
        s.tvChannelDbIsCustom = tv;
        s.location = 1;
        return s;
    }
};

} // namespace

TEST(ChannelPlanConnections, DetectCustomPlan)
{
    struct Case {
        bool chp, cpa, tv;
        bool presetRow, disabledRow, tvUnused, tvGuard;
        bool result, active;
    };
    // With exactly one of the plan and adviser databases custom, the plan is active without a look
    // at the rows; with both, the rows decide.
    const Case cases[] = {
        {false, false, false, true, true, true, true, 0, 0}, // nothing custom: no file opened
        {false, true, false, false, false, false, false, 1, 1}, // only one custom: no query
        {true, false, false, false, false, false, false, 1, 1},
        {true, true, false, false, false, false, false, 1, 0}, // both, nothing changed
        {true, true, false, true, false, false, false, 1, 1}, // a user preset
        {true, true, false, false, true, false, false, 1, 1}, // a disabled channel
        {true, true, false, false, false, true, true, 1, 0}, // TV not custom: TV rows not asked
        {true, true, true, false, false, false, true, 1, 1}, // a guard band
        {true, true, true, false, false, true, false, 1, 1}, // a TV channel not in use
    };
    for (const Case& c : cases) {
        // Built anew for each case, so no rows carry over from the one before.
        CustomFiles files(c.presetRow, c.disabledRow, c.tvUnused, c.tvGuard);
        RecordingModelHost host;
        ChannelPlanConnections connections(files.settings(c.chp, c.cpa, c.tv), host);
        bool active = !c.active; // a path that leaves it untouched shows
        EXPECT_EQ(connections.DetectCustomPlan(active), c.result) << &c - cases;
        EXPECT_EQ(active, c.active) << &c - cases;
        EXPECT_TRUE(host.databaseErrors.empty()) << &c - cases;
    }
}

TEST(ChannelPlanConnections, MissingCustomFileReportedOnce)
{
    CustomFiles files(false, false, false, false);
    RecordingModelHost host;
    // Both flags are set because only then is the plan file opened at all.
    ChannelPlanDbSettings s = files.settings(true, true, false);
    s.chpDbPath = QStringLiteral("/Gone.mdb"); // its custom twin Gone_Custom.mdb is missing
    ChannelPlanConnections connections(s, host);
    bool active = false;
    EXPECT_FALSE(connections.DetectCustomPlan(active));
    // On failure the two answers part: the call returns false, yet active goes from false to true.
    EXPECT_TRUE(active);
    EXPECT_EQ(host.databaseErrors.size(), 1u);
    // The failed attempt must not create an empty file that a later start would take for the
    // custom plan.
    EXPECT_FALSE(QFileInfo::exists(files.db.path(QStringLiteral("Gone_Custom.mdb"))));
    EXPECT_FALSE(connections.customPlanConnection()->isOpen());
}
