#include "AdviserWizardFixture.h"
#include "chplan/CPA_Graph.h"
#include "chplan/CPA_Step7.h"
#include "controls/XListCtrlChPlan.h"
#include "platform/DebugOutput.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace adviserfixture;

namespace {

PlanRow row(int band, int bandIndex, int group, int channel, double mhz, const char* memo, int preset = 0)
{
    return chpfixture::cpaRow(1, band, bandIndex, group, group, channel, mhz, preset, memo);
}

// Band 11: "DO" group 1 and "WA" group 3 with two channels each, a "wa"
// group 2; band 12: one "WA" group and a custom group.
std::vector<PlanRow> plan()
{
    return {row(11, 0, 1, 0, 470.100, "DO"), row(11, 0, 1, 1, 470.200, "DO"),  row(11, 0, 2, 0, 472.000, "wa"),
            row(11, 0, 3, 0, 471.000, "WA"), row(11, 0, 3, 1, 471.100, "WA"),  row(12, 1, 1, 0, 650.000, "WA"),
            row(12, 1, 4, 0, 660.000, "CU", 1)};
}

struct Step7 : Wizard {
    Step7() : Wizard(plan()) { wizard->GoToStep(7); }
    CCPA_Step7& page() { return wizard->pages().step7(); }
    std::vector<int> groups(int r)
    {
        std::vector<int> g;
        for (const CpaGroupOption& o : page().options(r))
            g.push_back(o.groupIndex);
        return g;
    }
    QString cell(int r) { return page().list().GetCellText(r, 2); }
    void choose(int r, int option)
    {
        const CpaGroupOption o = page().options(r)[static_cast<size_t>(option)];
        page().OnGroupChoice(r, 2, page().list().GetComboString(r, 2, option), o);
    }
};

} // namespace

TEST(GroupEvaluation, OfferedGroupsByTypeAndDefaults)
{
    Step7 f;
    ASSERT_EQ(f.page().list().GetItemCount(), 2);
    EXPECT_EQ(f.page().list().GetCellText(0, 1), QStringLiteral("A (470-600MHz)")); // no "[": the whole name
    // Type 0: "DO" and "WA"; equal counts put the lower group index first.
    EXPECT_EQ(f.groups(0), (std::vector<int>{1, 3, 255}));
    EXPECT_EQ(f.cell(0), QStringLiteral("G1 / 2ch"));
    EXPECT_EQ(f.page().list().GetComboString(0, 2, 2), QStringLiteral("Do Not Use"));
    EXPECT_EQ(f.groups(1), (std::vector<int>{1, 255}));
    EXPECT_EQ(f.page().totalText(), QStringLiteral("Total available : 3channels"));
    EXPECT_EQ(f.wizard->model().availableChannels.size(), 3u);
    EXPECT_EQ(f.wizard->model().header().channelCount, 3u);
    EXPECT_EQ(f.wizard->model().availableFirstIndex[0], 0);

    // Type 1: only "WA"; the one group is the default.
    f.page().OnGroupType(1);
    EXPECT_EQ(f.groups(0), (std::vector<int>{3, 255}));
    EXPECT_EQ(f.cell(0), QStringLiteral("G3 / 2ch"));
    EXPECT_EQ(f.wizard->model().header().groupTypePlusOne, 2);
    // "Custom GP" is hidden without the custom database, and offers type 1 groups only.
    EXPECT_FALSE(f.page().typeButton(4).isVisibleTo(&f.page()));
    f.page().OnGroupType(4);
    EXPECT_EQ(f.groups(1), (std::vector<int>{4, 255}));
    EXPECT_TRUE(f.groups(0).empty());
    EXPECT_EQ(f.cell(0), QStringLiteral("No available channel"));
}

TEST(GroupEvaluation, ChoicesSurviveRebuildsButNotTypeChanges)
{
    Step7 f;
    f.choose(0, 1); // G3
    EXPECT_EQ(f.page().totalText(), QStringLiteral("Total available : 3channels"));
    EXPECT_EQ(f.page().choices().at(0), 3);
    f.choose(1, 1); // band 12: Do Not Use
    EXPECT_EQ(f.page().totalText(), QStringLiteral("Total available : 2channels"));

    f.wizard->model().step7Rebuild = true;
    f.page().RefreshGroupList();
    EXPECT_EQ(f.cell(0), QStringLiteral("G3 / 2ch"));
    EXPECT_EQ(f.cell(1), QStringLiteral("G1 / 1ch")); // one group: always chosen

    f.page().OnGroupType(1);
    f.page().OnGroupType(0);
    EXPECT_EQ(f.cell(0), QStringLiteral("G1 / 2ch"));
    f.page().OnGroupType(0); // the current type: nothing
    EXPECT_EQ(f.page().choices().at(0), 1);
}

TEST(GroupEvaluation, AvailabilityDecidesCountsAndOrder)
{
    Step7 f;
    ChannelPlanAdviserModel& m = f.wizard->model();
    // An other device at 470.100 MHz with the default 500 kHz guard blocks
    // both "DO" channels: that group drops behind "WA" and reads as empty.
    m.header().otherDeviceFlag = 1;
    m.availability.AddOtherDevice(470100);
    f.wizard->MapChanged();
    EXPECT_EQ(f.groups(0), (std::vector<int>{3, 1, 255}));
    EXPECT_EQ(f.page().list().GetComboString(0, 2, 1), QStringLiteral("G1 / No available channel"));
    // The remembered choice (group 1) still wins without a type change.
    EXPECT_EQ(f.cell(0), QStringLiteral("G1 / No available channel"));
    EXPECT_EQ(m.unavailableChannels.size(), 2u);
    EXPECT_EQ(f.page().totalText(), QStringLiteral("Total available : 1channels"));

    // The map's own rule: the blocked position is out, 25 kHz past the guard is in.
    EXPECT_FALSE(f.page().IsFrequencyAvailable(470100 + 475));
    EXPECT_TRUE(f.page().IsFrequencyAvailable(470100 + 500));
}

TEST(GroupEvaluation, ChannelsOffTheMapAreUnavailableAndReportedOnce)
{
    std::vector<PlanRow> p = plan();
    p.push_back(row(12, 1, 1, 1, 900.000, "WA"));
    p.push_back(row(12, 1, 1, 2, 910.000, "WA"));
    Wizard f(p);
    platform::DebugCapture debug;
    f.wizard->GoToStep(7);
    EXPECT_EQ(f.wizard->pages().step7().list().GetCellText(1, 2), QStringLiteral("G1 / 1ch"));
    int reported = 0;
    for (const QString& line : debug.lines())
        reported += line.contains(QStringLiteral("outside the availability map"));
    EXPECT_EQ(reported, 1);
}

TEST(GroupEvaluation, UserListWithoutChannelsCountsNothing)
{
    Step7 f;
    f.page().OnGroupType(3);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(f.cell(r), QStringLiteral("No available channel"));
        EXPECT_EQ(f.page().list().GetCellUserValue(r, 2), CCPA_Step7::kNoChoice);
    }
    EXPECT_EQ(f.page().totalText(), QStringLiteral("Total available : 0channels"));
    EXPECT_TRUE(f.wizard->findChild<QWidget*>(QStringLiteral("1776"))->isEnabled());
}

TEST(GroupEvaluation, RecommendedChannelsOfTheChosenGroups)
{
    Step7 f;
    EXPECT_EQ(f.page().CollectRecommendedChannels(true), 3);
    EXPECT_TRUE(f.wizard->model().allChannels.empty());
    EXPECT_EQ(f.page().CollectRecommendedChannels(false), 3);
    EXPECT_EQ(f.wizard->model().allChannels.size(), 3u);
    EXPECT_EQ(f.wizard->model().groupChoices, (std::vector<quint8>{0, 0}));
}

TEST(GroupEvaluation, ShowChannelInGraphMarksIt)
{
    Step7 f;
    f.wizard->graphView().ShowChannelInGraph(1);
    EXPECT_EQ(f.wizard->graph().highlightKHz, 470200);
    f.wizard->graphView().ShowChannelInGraph(99); // outside the list: nothing
    EXPECT_EQ(f.wizard->graph().highlightKHz, 470200);
}

// The table as shown: every row one line high in the list's font, every
// text whole in its column (a band name is wider than the column's least
// width), and every pixel of the rows painted, the dividers included.
TEST(GroupEvaluation, TableRowsShowTheirWholeTexts)
{
    Step7 f;
    f.wizard->show();
    CXListCtrlChPlan& list = f.page().list();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.wizard.get()));
    const QFontMetrics metrics(list.font());
    EXPECT_GE(list.GetRowHeight() - 1, metrics.height() + 5) << "3 pixels above the text, 2 below";
    ASSERT_EQ(list.GetItemCount(), 2);
    for (int r = 0; r < list.GetItemCount(); ++r)
        for (int c = 0; c < 3; ++c) {
            const QString text = list.GetCellText(r, c);
            EXPECT_LE(metrics.horizontalAdvance(text) + 8, list.GetColumnWidth(c)) << text.toStdString();
        }
    EXPECT_GT(metrics.horizontalAdvance(list.GetCellText(0, 1)) + 8, 80) << "a band name wider than 80 pixels";
    EXPECT_EQ(list.GetColumnWidth(0) + list.GetColumnWidth(1) + list.GetColumnWidth(2), list.viewport()->width());

    QWidget* viewport = list.viewport();
    QImage shot(viewport->size(), QImage::Format_RGB32);
    shot.fill(Qt::magenta);
    viewport->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    int unpainted = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            unpainted += shot.pixel(x, y) == QColor(Qt::magenta).rgb();
    EXPECT_EQ(unpainted, 0);
}
