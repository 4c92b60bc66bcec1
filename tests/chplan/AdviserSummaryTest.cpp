// The closing page of the adviser and the two channel summaries.
#include "AdviserWizardFixture.h"
#include "common/Screenshot.h"
#include "chplan/CPA_Step7.h"
#include "chplan/CPA_Step9.h"
#include "chplan/CPA_Summary.h"
#include "chplan/RecommendedSummary.h"
#include "controls/CustomXTListCtrl.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

using namespace adviserfixture;

namespace {

using Rows = std::vector<std::vector<QString>>;

// Reads the first three columns of the top-level rows from top to bottom, so comparisons also
// check row order.
Rows rowsOf(CpaSummaryDialog& d)
{
    Rows rows;
    CCustomXTListCtrl& list = d.list();
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        rows.push_back({item->text(0), item->text(1), item->text(2)});
    }
    return rows;
}


// Every row shares receiver code 1 and band B11, so only the arguments can make two rows differ.
// The frequency is a float in MHz, while the index and type arguments are narrowed to one byte and
// must fit 0 to 255.
CpaFormatRow channel(int presetType, int groupIndex, const char* groupName, int dispType, const char* name, float mhz)
{
    CpaFormatRow r;
    r.simukeCode = 1;
    r.bandCode = 11;
    r.bandName = QStringLiteral("B11");
    r.groupIndex = static_cast<quint8>(groupIndex);
    r.presetType = static_cast<quint8>(presetType);
    r.groupName = QString::fromLatin1(groupName);
    r.chNameDispType = static_cast<quint8>(dispType);
    r.channelName = QString::fromLatin1(name);
    r.frequency = mhz;
    return r;
}

} // namespace

// Builds one row for each naming rule. Preset type 0 makes the group label from its index, so 2
// gives "G2" and the name "ignored" stays out; type 1 shows the stored name "Custom". Display type
// 0 leaves the channel name bare, and type 1 wraps it in header and delimiter, turning "7" into
// "CH7:".
TEST(AdviserSummary, RecommendedRowsNumberBandAndGpCh)
{
    Adviser a;
    // Both globals are kept here and put back below, because tests running later in the same
    // process read the same values.
    const QString header = g_channelNameHeader, delimiter = g_channelNameDelimiter;
    g_channelNameHeader = QStringLiteral("CH");
    g_channelNameDelimiter = QStringLiteral(":");
    const CpaFormatRow bare = channel(0, 2, "ignored", 0, "1", 512.05f);
    const CpaFormatRow named = channel(1, 4, "Custom", 1, "7", 470.025f);
    CRecommendedSummary d(&a.presets, {&bare, &named});
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Recommended GP/CH"));
    EXPECT_EQ(rowsOf(d), (Rows{{"1", "B11", "G2/1 [512.050MHz]"}, {"2", "B11", "Custom/CH7: [470.025MHz]"}}));
    QHeaderView& h = *d.list().header();
    EXPECT_EQ(h.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("GP/CH [Frequency]"));
    EXPECT_EQ(h.sectionSize(0), 38);
    EXPECT_EQ(h.sectionSize(1), 68);
    // The last column takes what the frame and the two fixed columns leave, 38 + 68 = 106 pixels.
    EXPECT_EQ(h.sectionSize(2), d.list().width() - 2 * d.list().frameWidth() - 106);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    saveScreenshot(d, QStringLiteral("recommended-summary"));
    g_channelNameHeader = header;
    g_channelNameDelimiter = delimiter;

    CRecommendedSummary none(&a.presets, {});
    EXPECT_EQ(none.list().topLevelItemCount(), 0);
}

TEST(AdviserSummary, Step7SummaryShowsTheAvailableChannels)
{
    Wizard f;
    f.wizard->GoToStep(7);
    Rows shown;
    int opened = 0;
    f.answer = [](const QString&) { return 1; };
    // Takes the place of a user in front of the modal summary: the rows are copied while the
    // dialog exists, then it is accepted so that click() can return.
    platform::ModalSeam::Script seam{[&](QDialog& d) {
        ++opened;
        if (auto* summary = qobject_cast<CCPA_Summary*>(&d))
            shown = rowsOf(*summary);
        return int(QDialog::Accepted);
    }};
    QPushButton* button = f.wizard->pages().step7().findChild<QPushButton*>(QStringLiteral("1778"));
    button->click();
    EXPECT_EQ(opened, 1);
    // Row numbers run on across the bands, while the channel number starts again in each: the
    // third row is B12 with G1/1.
    EXPECT_EQ(shown, (Rows{{"1", "B11", "G1/1 [470.100MHz]"},
                           {"2", "B11", "G1/2 [480.000MHz]"},
                           {"3", "B12", "G1/1 [650.000MHz]"},
                           {"4", "B12", "G1/2 [651.000MHz]"}}));

    // "User define" without a list: nothing available, an empty summary.
    f.wizard->pages().step7().OnGroupType(3);
    button->click();
    EXPECT_EQ(opened, 2);
    // The four rows of the first click would still be here if the second dialog were not a
    // CCPA_Summary, so an empty result proves that the summary opened without rows.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(f.wizard->pages().step7().totalText(), QStringLiteral("Total available : 0channels"));
}

TEST(AdviserSummary, FinishReflectsTheRecommendedGpChAsTicked)
{
    for (const bool ticked : {true, false}) {
        Wizard f;
        CChannelPlanAdvisor& w = *f.wizard;
        w.SetMode(1);
        w.GoToStep(4);
        // Finish needs a real change. On an untouched configuration it rejects the dialog and
        // never calls the display switch, as FinishAbortAndClear checks.
        w.model().availability.AddOtherDevice(520000);
        w.model().header().otherDeviceCount = 1;
        w.GoToStep(9);
        auto* box = w.findChild<QCheckBox*>(QStringLiteral("1976"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(box->text(), QStringLiteral("Reflect recommended GP/CH  "));
        if (ticked) {
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            saveScreenshot(w, QStringLiteral("adviser-complete"));
        }
        box->setChecked(ticked);
        // Enter and Escape on the page neither finish nor abort.
        w.setResult(-1);
        // The result was set to -1, which is neither Accepted nor Rejected, so a key that closed
        // the page would show in the check below. Alt+F4 is held to the same rule.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape})
            QTest::keyClick(box, key);
        QTest::keyClick(box, Qt::Key_F4, Qt::AltModifier);
        EXPECT_EQ(w.result(), -1);
        EXPECT_TRUE(f.seam.messages().empty());

        f.answer = [](const QString&) { return 0; }; // Don't save
        w.OnFinish();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        // "Don't save" still finishes with Accepted, and the switch is called exactly once with
        // the state of the box, also when that state is off.
        EXPECT_EQ(f.displaySwitches, (std::vector<int>{ticked ? 1 : 0}));
    }
}
