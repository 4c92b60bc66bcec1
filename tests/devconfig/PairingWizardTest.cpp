// The two pairing wizards against the emulator, driven as the operator
// would: the pages and buttons of each path, the table they build, the
// exchanges they run and the pairs they list.
#include "ExchangeFixture.h"
#include "common/Screenshot.h"

#include "devconfig/PairingDetectedPage.h"
#include "devconfig/PairingWizard.h"
#include "devconfig/PropertyPairingWizard.h"
#include "model/DeviceRecords.h"

#include <QTest>
#include <QTreeWidget>

using namespace xtest;

namespace {
constexpr std::uint32_t kRx2 = ipv4(127, 0, 0, 4);
constexpr std::uint32_t kLost = ipv4(127, 0, 0, 5);
// The tests compare the button sets for equality, so a button enabled by mistake fails them as
// well as a missing one.
constexpr int kBackNext = PairingSheet::kBack | PairingSheet::kNext;
constexpr int kBackFinish = PairingSheet::kBack | PairingSheet::kFinish;
} // namespace

// Each test stores a scenario, and Run shows the sheet through answerDialog, which starts the
// scenario in the sheet's own event loop. The scenario clicks the buttons as the operator would.
// Step dialogs opened by a click run for real inside that click, so it returns only when the
// exchange is over.
class PairingWizardTest : public ExchangeTest {
protected:
    // Has to be set before Run: it is called without a check, and calling an empty std::function
    // throws.
    std::function<void(PairingSheet&)> scenario;
    int code = -1;

    void SetUp() override
    {
        ExchangeTest::SetUp();
        answerDialog = [this](QDialog& d) {
            auto* sheet = dynamic_cast<PairingSheet*>(&d);
            // The fixture's script has dealt with step dialogs before this is asked, so what is
            // left here are message boxes and the like; -1 hands them back to its default answer.
            if (!sheet)
                return -1;
            // Queued before exec() and run once the sheet's loop turns. With the sheet as context,
            // the call is dropped if the sheet is destroyed first.
            QTimer::singleShot(0, sheet, [this, sheet] {
                scenario(*sheet);
                // A failed ASSERT returns from the scenario only and leaves the sheet open, which
                // would keep exec() waiting forever. Closing it with 99, neither Accepted nor
                // Rejected, ends the test instead.
                if (sheet->isVisible()) {
                    ADD_FAILURE() << "the wizard is still open";
                    sheet->done(99);
                }
            });
            return d.exec();
        };
    }
    devsim::ReceiverModel::Channel& deviceChannel(std::uint32_t host, int index)
    {
        return receiverAt(host).channels[index];
    }
    void pairable(std::uint32_t host, int index, std::vector<std::string> names)
    {
        devsim::ReceiverModel& rx = receiverAt(host);
        std::lock_guard lock(rx.mutex());
        rx.channels[index].pairingNames = std::move(names);
        // Result 0 with status 1 is the pair made by status, so a select on this channel ends in
        // state 18.
        rx.channels[index].gpChResult = {0, 1};
    }
    static QTreeWidget* list(PairingSheet& s, int id) { return s.findChild<QTreeWidget*>(QString::number(id)); }
    static QStringList rows(QTreeWidget* l, int column)
    {
        QStringList out;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(column);
        return out;
    }
    static void shot(PairingSheet& s, const char* name)
    {
        saveScreenshot(s, QString::fromLatin1(name));
    }
    static void choose(QTreeWidget* l, int row)
    {
        l->setCurrentItem(l->topLevelItem(row));
        l->topLevelItem(row)->setSelected(true);
    }
};

// Intro, channel, operation, detected, pairs; "Continue >" back to the
// channel list with the pair kept; Abort there closes.
TEST_F(PairingWizardTest, MainWizardPairsAChannelAndGoesOn)
{
    connected(kRx, "STAGE L");
    connected(kRx2, "");
    connected(kLost, "GONE");
    // Connected but lost, to show that such a receiver stays out of the channel list.
    frame->sockets.FindReceiverSocket(net(kLost))->SetLinkLost(true);
    pairable(kRx, 1, {"HAND-A", "BODY-B"});
    scenario = [this](PairingSheet& s) {
        EXPECT_EQ(s.ActiveIndex(), 0);
        EXPECT_EQ(s.WizardButtons(), PairingSheet::kNext);
        EXPECT_FALSE(s.AbortButton()->isEnabled());
        shot(s, "dez-pairing-page1");
        s.NextButton()->click();
        EXPECT_EQ(s.ActiveIndex(), 1);
        EXPECT_EQ(s.WizardButtons(), PairingSheet::kBack) << "until the list is filled";
        // The page fills its list from the event loop, so the test has to let events run until
        // Next is enabled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.WizardButtons() == kBackNext; }, 3000));
        EXPECT_TRUE(s.AbortButton()->isEnabled());
        QTreeWidget* channels = list(s, 1202);
        const QString rx2 = QStringLiteral("<127.0.0.4>");
        // Two receivers with two channels each: rows 0 and 1 are the first receiver's, 2 and 3 the
        // second's. The lost one would make it 6.
        ASSERT_EQ(rows(channels, 1).size(), 4) << "the lost receiver is not listed";
        EXPECT_TRUE(rows(channels, 1)[1].startsWith("STAGE L [CH2]["));
        EXPECT_TRUE(rows(channels, 1)[2].startsWith(rx2 + " [CH1]["));
        EXPECT_EQ(channels->currentItem(), channels->topLevelItem(0));
        shot(s, "dez-pairing-page2");
        // Row 1 is channel index 1 of the first receiver, the one that pairable gave names to.
        choose(channels, 1);
        s.NextButton()->click();
        EXPECT_EQ(s.ActiveIndex(), 2);
        EXPECT_EQ(s.WizardButtons(), kBackNext);
        shot(s, "dez-pairing-page3");
        s.NextButton()->click(); // the scan runs
        // No waiting is needed here: the scan dialog has run and closed within the click.
        ASSERT_EQ(s.ActiveIndex(), 3);
        EXPECT_EQ(s.WizardButtons(), PairingSheet::kNext);
        EXPECT_TRUE(s.AbortButton()->isEnabled());
        QTreeWidget* detected = list(s, 30019);
        EXPECT_EQ(rows(detected, 0), (QStringList{" HAND-A", " BODY-B"}));
        shot(s, "dez-pairing-page4");
        choose(detected, 1);
        s.NextButton()->click(); // the select runs
        ASSERT_EQ(s.ActiveIndex(), 4);
        EXPECT_EQ(s.WizardButtons(), kBackFinish);
        EXPECT_FALSE(s.AbortButton()->isEnabled());
        // The last page reuses the Back button, moved and with another text; the first text has to
        // return when the channel page does.
        EXPECT_EQ(s.BackButton()->text(), "Continue >");
        EXPECT_EQ(s.BackButton()->pos(), PairingSheet::kContinuePos);
        // Only the pairs made are listed as established.
        QTreeWidget* pairs = list(s, 30017);
        EXPECT_EQ(rows(pairs, 2), QStringList{"BODY-B"});
        EXPECT_TRUE(rows(pairs, 1)[0].startsWith("STAGE L [CH2]["));
        shot(s, "dez-pairing-page5");
        // This is "Continue >" on this page, so it leads to the channel list and not to the page
        // before.
        s.BackButton()->click();
        EXPECT_EQ(s.ActiveIndex(), 1);
        EXPECT_EQ(s.BackButton()->text(), "< Previous");
        // The list is filled anew on return, so the buttons have to be waited for again before a
        // row is chosen.
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.WizardButtons() == kBackNext; }, 3000));
        EXPECT_EQ(rows(channels, 2), (QStringList{"", "BODY-B", "", ""})) << "pairs made stay listed";
        // A second pair, on the unnamed receiver.
        choose(channels, 2);
        s.NextButton()->click();
        s.NextButton()->click();
        ASSERT_EQ(s.ActiveIndex(), 3);
        // No row is chosen this time; with a single name found, Next goes on with it.
        s.NextButton()->click();
        ASSERT_EQ(s.ActiveIndex(), 4);
        EXPECT_EQ(rows(pairs, 2), (QStringList{"BODY-B", "MIC-C"}));
        EXPECT_TRUE(rows(pairs, 1)[1].startsWith(" " + rx2 + " [CH1][")) << "a blank before the address";
        s.FinishButton()->click();
    };
    // Set up after the scenario is written but still in time, since the scenario runs only inside
    // Run below.
    pairable(kRx2, 0, {"MIC-C"});
    CPairingWizard wizard(*frame);
    EXPECT_EQ(wizard.Run(), QDialog::Accepted);
    // The table holds an entry for each of the four listed channels, in row order, and not just
    // for the two that were paired.
    EXPECT_EQ(g_pairingEntryCount, 4);
    EXPECT_EQ(int(g_pairingEntries[1].state), 18);
    EXPECT_EQ(int(g_pairingEntries[2].state), 18);
    // The mark belongs to the latest round only: entry 1 is unmarked again although it keeps its
    // state 18.
    EXPECT_EQ(int(g_pairingEntries[2].chosen), 1);
    EXPECT_EQ(int(g_pairingEntries[1].chosen), 0);
    EXPECT_EQ(int(g_pairingEntries[0].chosen), 0);
    // With no list delay the first read already brings the names, so there is one G49. Index 1 is
    // sent as 2 here, and index 0 as 1 for the second receiver.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S48/2", "G49/2", "S51/2", "G16", "G50/2", "G89/2"}));
    EXPECT_EQ(requestsOf(emu, kRx2), (Requests{"S48/1", "G49/1", "S51/1", "G16", "G50/1", "G89/1"}));
    EXPECT_TRUE(shown().empty());
}

TEST_F(PairingWizardTest, NoChannelMeansNoneIsSelected)
{
    connected(kRx);
    frame->sockets.FindReceiverSocket(net(kRx))->SetLinkLost(true);
    scenario = [this](PairingSheet& s) {
        s.NextButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.WizardButtons() == kBackNext; }, 3000));
        EXPECT_EQ(list(s, 1202)->topLevelItemCount(), 0);
        // Next is enabled even with an empty list; the click shows the message and the wizard
        // stays on the page.
        s.NextButton()->click();
        EXPECT_EQ(s.ActiveIndex(), 1);
        s.BackButton()->click();
        EXPECT_EQ(s.ActiveIndex(), 0);
        s.NextButton()->click();
        // Going forward again refills the list, and Abort can be pressed only once that is done.
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.AbortButton()->isEnabled(); }, 3000));
        s.AbortButton()->click();
    };
    CPairingWizard wizard(*frame);
    // Abort on the channel page gives Rejected, while a wizard closed with Finish gives Accepted.
    EXPECT_EQ(wizard.Run(), QDialog::Rejected);
    ASSERT_EQ(texts(), std::vector<QString>{"None is selected"});
    EXPECT_EQ(shown()[0].icon, MsgIconInformation);
    EXPECT_EQ(shown()[0].caption, "Pairing Wizard");
}

// Abort on the detected page switches the scan off before the last page.
TEST_F(PairingWizardTest, AbortOnTheDetectedPageEndsTheScan)
{
    connected(kRx);
    pairable(kRx, 0, {"HAND-A"});
    scenario = [this](PairingSheet& s) {
        s.NextButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.WizardButtons() == kBackNext; }, 3000));
        s.NextButton()->click();
        s.NextButton()->click();
        ASSERT_EQ(s.ActiveIndex(), 3);
        // The cancel dialog runs inside this click, so the switch-off has already been sent when
        // the page is checked.
        s.AbortButton()->click();
        EXPECT_EQ(s.ActiveIndex(), 4);
        EXPECT_EQ(s.WizardButtons(), kBackFinish);
        EXPECT_EQ(valuesOf(kRx, cmd::RfRemote), (std::vector<int>{2, 0}));
        // Abort here only moves on to the last page; Finish still has to close the wizard.
        EXPECT_TRUE(s.isVisible());
        s.FinishButton()->click();
    };
    CPairingWizard wizard(*frame);
    EXPECT_EQ(wizard.Run(), QDialog::Accepted);
    EXPECT_EQ(texts(), std::vector<QString>{"The pairing process is canceled."});
    EXPECT_EQ(int(g_pairingEntries[0].state), 0);
}

// The pane's wizard: no channel choice; the detected list refreshes
// without restarting the poll limit; the last page lists exactly one row.
TEST_F(PairingWizardTest, PaneWizardPairsItsOneChannel)
{
    connected(kRx, "STAGE L");
    // A second receiver is connected only to show, at the end, that the pane's wizard sends it
    // nothing.
    connected(kRx2);
    pairable(kRx, 1, {"HAND-A"});
    {
        devsim::ReceiverModel& rx = receiverAt(kRx);
        std::lock_guard lock(rx.mutex());
        // One read finds the list not ready, which leaves the poll count at 1 when the detected
        // page opens.
        rx.channels[1].pairingListDelay = 1;
    }
    scenario = [this](PairingSheet& s) {
        EXPECT_EQ(s.WizardButtons(), PairingSheet::kNext);
        EXPECT_TRUE(s.AbortButton()->isEnabled());
        shot(s, "dez-pane-pairing-page1");
        s.NextButton()->click();
        ASSERT_EQ(s.ActiveIndex(), 1);
        EXPECT_EQ(s.m_pollCount, 1);
        auto* page = dynamic_cast<PairingDetectedPage*>(s.Page(1));
        QTreeWidget* detected = list(s, 1216);
        EXPECT_EQ(rows(detected, 0), QStringList{" HAND-A"});
        {
            devsim::ReceiverModel& rx = receiverAt(kRx);
            std::lock_guard lock(rx.mutex());
            // A second transmitter appears while the page is open. The lock ends with this block,
            // so the emulator is free to answer the reads waited for below.
            rx.channels[1].pairingNames.push_back("BODY-B");
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return detected->topLevelItemCount() == 2; }, 5000));
        // The page starts from the 1 taken over and adds its own reads, at least one of which
        // brought the new name; more may have been made by then, so the test asks for 2 or more.
        EXPECT_GE(page->PollCount(), 2) << "the count goes on from the list request's";
        EXPECT_EQ(page->ShownCount(), 2);
        EXPECT_EQ(s.WizardButtons(), PairingSheet::kNext);
        shot(s, "dez-pane-pairing-page2");
        choose(detected, 0);
        s.NextButton()->click();
        ASSERT_EQ(s.ActiveIndex(), 2);
        // There is no channel page to continue to, so only Finish is offered and Back is disabled.
        EXPECT_EQ(s.WizardButtons(), PairingSheet::kFinish);
        EXPECT_FALSE(s.BackButton()->isEnabled());
        QTreeWidget* pairs = list(s, 30017);
        ASSERT_EQ(pairs->topLevelItemCount(), 1);
        EXPECT_TRUE(pairs->topLevelItem(0)->text(1).startsWith("STAGE L [CH2]["));
        EXPECT_EQ(pairs->topLevelItem(0)->text(2), "HAND-A");
        shot(s, "dez-pane-pairing-page3");
        s.FinishButton()->click();
    };
    CPropertyPairingWizard wizard(*frame);
    // Address and channel take the place of the channel page and have to be set before Run.
    wizard.SetAddress(net(kRx));
    wizard.SetChannelIndex(1);
    EXPECT_EQ(wizard.Run(), QDialog::Accepted);
    // One entry for the given channel, although two receivers are connected.
    EXPECT_EQ(g_pairingEntryCount, 1);
    EXPECT_EQ(int(g_pairingEntries[0].state), 18);
    EXPECT_TRUE(emu.frames(kRx2).empty());
    const auto select = emu.frames(kRx, cmd::PairingSelect);
    ASSERT_EQ(select.size(), 1u);
    // The number sent counts from 1, so row 0 of the detected list gives 1.
    EXPECT_EQ(select[0].bytes[kPacketHeaderSize], 1) << "the chosen number";
}
