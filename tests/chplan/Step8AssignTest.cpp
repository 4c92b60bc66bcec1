// Step 8 of the adviser: "Auto" and the assign button on registered
// receivers, and "Next >" sending the assignments to emulated receivers
// (or, offline, into the records).
#include "AdviserFixture.h"
#include "chplan/CPA_Graph.h"
#include "chplan/CPA_Step8.h"
#include "chplan/ChannelPlanAdvisor.h"
#include "chplan/CpaGpChText.h"
#include "controls/CustomXTListCtrl.h"
#include "controls/PaneMessages.h"
#include "controls/ThemeButton.h"
#include "link/SocketMessages.h"
#include "model/CpaConfig.h"
#include "proplist/SetTblSettingChange.h"
#include "spectrum/ScanFixture.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using adviserfixture::planRow;
using scantest::ipv4;
using scantest::net;
using scantest::waitFor;

constexpr std::uint32_t kA = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kB = ipv4(127, 0, 0, 3);
constexpr int kNone = -1;

// Shown while assignments are sent to online receivers. The answer decides which transmitter
// requests follow each row, so several tests count it or answer it.
const QString kSyncQuestion = QStringLiteral("Do you want to synchronize transmitter's GP/CH setting with receiver?");

// Band 11 group 3: four channels; the default plan adds band 12.
std::vector<chpfixture::PlanRow> plan()
{
    std::vector<chpfixture::PlanRow> rows = adviserfixture::Adviser::defaultPlan();
    // Gives 530.000, 530.500, 531.000 and 531.500 MHz, all in one band, so that neighbouring
    // channels can be paired on one receiver.
    for (int i = 0; i < 4; ++i)
        rows.push_back(planRow(11, 0, 3, i, 530.000 + 0.5 * i));
    return rows;
}

// A channel of the plan: band 11 group 3 channel n, or band 12 group 1.
struct ChannelRef {
    int band;
    int group;
    int channel;
};
constexpr ChannelRef a(int n) { return {11, 3, n}; }
constexpr ChannelRef b(int n) { return {12, 1, n}; }

// Takes the wizard straight to step 8 with a hand-picked list of available channels. Tests add
// receivers, optionally go online, call openWizard, assign channels and press "Next >". They then
// read the result from the lists, the records, the recorded messages or the emulator's request
// log.
class Step8 : public scantest::ScanTest {
protected:
    adviserfixture::Adviser adviser{40, plan()};
    std::unique_ptr<CChannelPlanAdvisor> wizard;
    linktest::Recorder propertyList;
    // Answers every dialog but the progress one, given the dialog's text. The script reads it at
    // each call, so a test may replace it at any time: 1 agrees, 2 declines.
    std::function<int(const QString&)> answer = [](const QString&) { return 1; };
    // The status texts seen while the progress dialog ran, in order and without direct repeats.
    std::vector<QString> progressTexts;
    bool progressRan = false;

    void SetUp() override
    {
        ScanTest::SetUp();
        g_location = 1;
        // The progress dialog must really run, because the sending goes on inside its event loop;
        // the other dialogs are only answered.
        script.emplace([this](QDialog& d) {
            if (auto* progress = dynamic_cast<CSetTblSettingChange*>(&d)) {
                progressRan = true;
                // Samples the status text every 2 ms. A text shown for a shorter time can be
                // missed, so tests should look for particular texts and not for a complete list.
                // The timer is local and ends with the dialog's exec().
                QTimer sampler;
                QObject::connect(&sampler, &QTimer::timeout, [this, progress] {
                    const QString t = progress->StatusText();
                    if (!t.isEmpty() && (progressTexts.empty() || progressTexts.back() != t))
                        progressTexts.push_back(t);
                });
                sampler.start(2);
                return d.exec();
            }
            return answer(d.property("dezText").toString());
        });
    }
    void TearDown() override
    {
        // The wizard holds pointers to the frame and to the presets, so it is destroyed before the
        // base class takes its part down.
        wizard.reset();
        ResetCpaConfiguration(1);
        ScanTest::TearDown();
    }

    // Registered (offline) receivers of destination 1 and the wizard on step 8
    // with `channels` available.
    void openWizard(const std::vector<ChannelRef>& channels)
    {
        // Covers the receivers registered so far, so they must be added before this call. It also
        // overwrites each destination code, which means a test wanting another one has to set it
        // afterwards.
        for (int i = 0; i < g_receiverCount; ++i)
            frame->data.Devices().FindReceiver(g_receiverIps[i])->destinationCode = 1;
        adviser.params->setDataManager(&frame->data);
        adviser.params->Reset(CpaParameterKind::Receivers);
        ResetCpaConfiguration(1);
        CChannelPlanAdvisor::Services s;
        s.deviceFrame = frame.get();
        // A recorder stands in for the property list, so that the messages posted to it can be
        // checked.
        s.propertyList = propertyList.handle();
        wizard = std::make_unique<CChannelPlanAdvisor>(*adviser.params, &adviser.presets, s);
        ChannelPlanAdviserModel& m = wizard->model();
        m.pages.bandTicks.assign(adviser.params->targetBands.size(), true);
        m.CollectSelectedBands();
        m.header().bandsFlag = 1;
        // Fills directly what the earlier steps would have collected. The list holds pointers to
        // rows of the adviser's presets, not copies.
        for (const ChannelRef& c : channels) {
            const CpaFormatRow* row = adviser.preset(c.band, c.group, c.channel);
            // A failed ASSERT leaves only this helper, not the test that called it; the wizard is
            // then not on step 8.
            ASSERT_NE(row, nullptr) << c.band << "/" << c.group << "/" << c.channel;
            m.availableChannels.push_back(row);
        }
        // Set before the page is entered, so that its lists are built from the channels just
        // added.
        m.step8Rebuild = true;
        wizard->GoToStep(8);
    }
    CCPA_Step8& page() { return wizard->pages().step8(); }
    // The row must exist: topLevelItem gives null outside the list.
    QString cell(int row, int column) { return page().receiverList().topLevelItem(row)->text(column); }
    QString channelCell(int row, int column) { return page().channelList().topLevelItem(row)->text(column); }
    // The channel row assigned to each receiver row (kNone for none).
    std::vector<int> assignment()
    {
        // A channel row counts as assigned only if the displayed text and the group and channel
        // index behind it all agree. A list that shows one channel while the stored row holds
        // another therefore comes out as kNone. So does a receiver row whose channel cell is
        // empty.
        std::vector<int> out;
        for (int r = 0; r < page().receiverList().topLevelItemCount(); ++r) {
            int found = kNone;
            for (int c = 0; c < page().channelList().topLevelItemCount() && !cell(r, 4).isEmpty(); ++c)
                if (cell(r, 4) == channelCell(c, 2) && page().assignRow(r).channel == page().channelRow(c).channelIndex
                    && page().assignRow(r).group == page().channelRow(c).groupIndex)
                    found = c;
            out.push_back(found);
        }
        return out;
    }
    void select(int receiverRow, int channelRow)
    {
        // The rows are selected from code, so the button states are refreshed explicitly before a
        // test reads them.
        page().SelectReceiverRow(receiverRow);
        page().SelectChannelRow(channelRow);
        page().UpdateButtons();
    }
    // The requests that step 8 sends, without the status polls that came before.
    std::vector<std::string> sent(std::uint32_t host, size_t from)
    {
        // from is a position in the unfiltered log: take it as requestsOf(...).size() just before
        // the action to be checked. The G8 reads are dropped only afterwards, so a filtered count
        // would point to the wrong place.
        std::vector<std::string> out;
        const auto all = seqtest::requestsOf(emu, host);
        for (size_t i = from; i < all.size(); ++i)
            if (all[i] != "G8/1" && all[i] != "G8/2")
                out.push_back(all[i]);
        return out;
    }
    long timesShown(const QString& text) const
    {
        return std::count_if(shown().begin(), shown().end(),
                             [&](const platform::ShownMessage& m) { return m.text == text; });
    }
    // Online with the transmitters of `ready` linked; the polls then stop so
    // that only step 8's own status reads reach the devices.
    void onlineWithoutPolling(std::vector<std::uint32_t> ready = {})
    {
        // The transmitters are marked ready on both channels while the link is up, and only then
        // is polling switched off.
        online();
        for (std::uint32_t host : ready)
            for (int ch = 1; ch <= 2; ++ch)
                transmitterReady(host, ch);
        frame->SetStatusPolling(0);
        // Nor does the link resume them after each request.
        frame->host.linkFlags.deviceProcessRunning = true;
        // Once the stops are handled, what the windows sent is all in the log.
        platform::pumpMessages();
        // Waits until the emulator has worked off what was already sent. Otherwise a late request
        // would appear behind the position a test notes for sent().
        ASSERT_TRUE(linktest::waitFor([&] { return emu.drained(); }));
    }
};

TEST_F(Step8, ListsShowReceiverChannelsAndAvailableChannels)
{
    receiver(kA, kModelDezM08C);
    openWizard({a(0), b(0)});
    // One receiver takes two rows, one for each of its channels.
    ASSERT_EQ(page().receiverList().topLevelItemCount(), 2);
    EXPECT_EQ(cell(0, 1), QStringLiteral("<127.0.0.2>"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("CH-1"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("CH-2"));
    EXPECT_TRUE(cell(0, 3).isEmpty());
    ASSERT_EQ(page().channelList().topLevelItemCount(), 2);
    EXPECT_EQ(channelCell(0, 1), adviser.preset(11, 3, 0)->bandName);
    EXPECT_EQ(channelCell(0, 2), CpaGpChText(adviser.presets, *adviser.preset(11, 3, 0)));
    EXPECT_TRUE(channelCell(0, 2).endsWith(QStringLiteral(" [530.000MHz]"))) << channelCell(0, 2).toStdString();
    // The first row of both lists is selected from the start, which is why assigning is possible
    // at once. Clearing is not, as nothing is assigned yet.
    EXPECT_EQ(page().selectedReceiverRow(), 0);
    EXPECT_EQ(page().selectedChannelRow(), 0);
    EXPECT_TRUE(page().autoButton().isEnabled());
    EXPECT_TRUE(page().assignButton().isEnabled());
    EXPECT_FALSE(page().clearButton().isEnabled());
}

TEST_F(Step8, ReceiversWithoutChannelPlanSortLast)
{
    receiver(kA, kModelDezM08C);
    receiver(kB, kModelDezM08C);
    openWizard({a(0)});
    // Destination 77 has no region in the plan: its receiver goes last.
    frame->data.Devices().FindReceiver(net(kA))->destinationCode = 77;
    // The changed destination shows only after the receivers are read again and the page is told
    // to rebuild.
    adviser.params->Reset(CpaParameterKind::Receivers);
    wizard->model().step8Rebuild = true;
    page().RefreshAssignments();
    // Two rows per receiver: kB fills rows 0 and 1, and kA, although registered first, moves to
    // rows 2 and 3.
    ASSERT_EQ(page().receiverList().topLevelItemCount(), 4);
    EXPECT_EQ(cell(0, 1), QStringLiteral("<127.0.0.3>"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("<127.0.0.2>"));
}

// One case for "Auto": the receivers by model, the available channels in list order, and the
// channel row expected for each receiver row.
struct AutoCase {
    const char* name;
    std::vector<std::uint8_t> models;
    std::vector<ChannelRef> channels;
    std::vector<int> expected; // channel row per receiver row
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const AutoCase& c, std::ostream* os)
{
    *os << c.name;
}

class Step8Auto : public Step8, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(Step8Auto, PairsChannelsOfOneBand)
{
    const AutoCase& c = GetParam();
    std::uint32_t host = kA;
    for (std::uint8_t model : c.models)
        receiver(host++, model);
    openWizard(c.channels);
    page().AutoAssign();
    EXPECT_EQ(assignment(), c.expected);
    // One assigned row is enough for "Next >"; two of the cases leave rows empty.
    EXPECT_TRUE(wizard->nextButton().isEnabled());
}

// Both channels of a receiver have to lie in one band, so channels are taken as neighbouring
// pairs. With bands 11, 12, 11 neither pair matches: CH-1 gets row 0 and CH-2 stays empty,
// although rows 0 and 2 would share a band.
INSTANTIATE_TEST_SUITE_P(
    Cases, Step8Auto,
    ::testing::Values(AutoCase{"FourChannelsTwoReceivers", {kModelDezM08C, kModelDezM08C}, {a(0), a(1), a(2), a(3)},
                               {0, 1, 2, 3}},
                      // No two neighbours share a band: CH-1 alone gets the first.
                      AutoCase{"NoPairInOneBand", {kModelDezM08C}, {a(0), b(0), a(1)}, {0, kNone}},
                      // More receivers than channels: the last one stays empty.
                      AutoCase{"TooFewChannels", {kModelDezM08C, kModelDezM08C}, {a(0), a(1)}, {0, 1, kNone, kNone}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Step8, AssigningAnotherBandAsksBeforeClearingTheOtherChannel)
{
    receiver(kA, kModelDezM08C);
    openWizard({a(0), a(1), b(0)});
    page().AutoAssign();
    ASSERT_EQ(assignment(), (std::vector<int>{0, 1}));

    // Declining must leave both channels as they were.
    answer = [](const QString&) { return 2; };
    // Channel row 2 is in band 12, while CH-2 of the same receiver holds a channel of band 11.
    select(0, 2);
    ASSERT_TRUE(page().assignButton().isEnabled());
    page().OnAssign();
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back().text, QStringLiteral("Selected frequency is not matched with frequency band of this "
                                                  "receiver's CH-2.\nAre you sure that this receiver's CH-2 setting "
                                                  "will be cleared?"));
    EXPECT_EQ(shown().back().caption, QStringLiteral("Channel Plan Adviser"));
    EXPECT_EQ(assignment(), (std::vector<int>{0, 1}));

    answer = [](const QString&) { return 1; };
    select(0, 2);
    page().OnAssign();
    // CH-1 takes the new band and CH-2 loses its channel, since one receiver can't keep two bands.
    // A cleared row has band -1.
    EXPECT_EQ(assignment(), (std::vector<int>{2, kNone}));
    EXPECT_EQ(page().assignRow(0).band, 12);
    EXPECT_EQ(page().assignRow(1).band, -1);
    // The last channel row was used: nothing is selected there any more.
    EXPECT_EQ(page().selectedChannelRow(), -1);
    EXPECT_FALSE(page().assignButton().isEnabled());
}

TEST_F(Step8, AssignMovesOnAndClearEmptiesTheRow)
{
    receiver(kA, kModelDezM08C);
    receiver(kB, kModelDezM08C);
    openWizard({a(0), a(1), a(2), a(3)});
    select(0, 0);
    page().OnAssign();
    // The next receiver row and the next channel it supports are selected.
    EXPECT_EQ(page().selectedReceiverRow(), 1);
    EXPECT_EQ(page().selectedChannelRow(), 1);
    page().OnAssign();
    EXPECT_EQ(assignment(), (std::vector<int>{0, 1, kNone, kNone}));
    EXPECT_TRUE(wizard->nextButton().isEnabled());

    // Clearing goes by the receiver row: row 1 loses its channel 1 even though channel row 2 is
    // the one selected.
    select(1, 2);
    EXPECT_TRUE(page().clearButton().isEnabled());
    page().OnClearAssignment();
    EXPECT_EQ(assignment(), (std::vector<int>{0, kNone, kNone, kNone}));
    // The selection moves back to row 0, so the next clear empties that row without another
    // select().
    EXPECT_EQ(page().selectedReceiverRow(), 0);
    page().OnClearAssignment();
    EXPECT_EQ(assignment(), (std::vector<int>{kNone, kNone, kNone, kNone}));
    EXPECT_FALSE(page().clearButton().isEnabled());
    // With the last assignment gone there is nothing to send, and "Next >" is closed again.
    EXPECT_FALSE(wizard->nextButton().isEnabled());
}

TEST_F(Step8, ClickingAChannelMarksItInTheGraph)
{
    receiver(kA, kModelDezM08C);
    openWizard({a(0), a(1)});
    // Shown first, so that the list is laid out and the item rectangles are real positions to
    // click on.
    wizard->show();
    CCustomXTListCtrl& list = page().channelList();
    const QRect second = list.visualItemRect(list.topLevelItem(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(wizard->graph().markingMode);
    EXPECT_EQ(wizard->graph().highlightKHz, adviser.preset(11, 3, 1)->frequencyKHz);
    // A click beside the rows disables the assign button.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, list.viewport()->height() - 5));
    EXPECT_FALSE(page().assignButton().isEnabled());
}

TEST_F(Step8, OfflineNextWritesTheRecordsAndTellsTheViews)
{
    receiver(kA, kModelDezM08C);
    openWizard({a(0), a(1)});
    page().AutoAssign();
    ASSERT_TRUE(wizard->nextButton().isEnabled());
    // Returns after the progress dialog has finished, so the records can be checked right away.
    wizard->OnNext();
    EXPECT_EQ(wizard->currentStep(), 9);
    EXPECT_TRUE(progressRan);
    EXPECT_FALSE(page().sender().progress().AbortVisible());
    // Without a link there is no transmitter to synchronize: the question is left out, and no
    // frame reaches the emulator.
    EXPECT_EQ(timesShown(kSyncQuestion), 0);
    EXPECT_TRUE(emu.frames(kA).empty());

    const ReceiverRecord& rx = record(kA);
    EXPECT_EQ(rx.receiverBlock.band, 11);
    for (int ch = 1; ch <= 2; ++ch) {
        const ChannelRecord& c = channel(kA, ch);
        // "Auto" gave the channels in order, so CH-1 holds preset channel 0 and CH-2 holds channel
        // 1.
        const CpaFormatRow* expected = adviser.preset(11, 3, ch - 1);
        EXPECT_EQ(c.channelStatus.group, expected->groupIndex);
        EXPECT_EQ(c.channelStatus.channelNumber, expected->channelIndex);
        EXPECT_EQ(c.currentBand, 11);
    }
    const std::int32_t ch1 = rx.channelIds[0];
    const std::int32_t ch2 = rx.channelIds[1];
    const auto gpCh = frame->statusViewer.of(linkmsg::WM_GPCH_CHANGED);
    // One message for each channel set, in row order, with the receiver address in wParam and the
    // channel id in lParam.
    ASSERT_EQ(gpCh.size(), 2u);
    EXPECT_EQ(gpCh[0].wParam, net(kA));
    EXPECT_EQ(gpCh[0].lParam, ch1);
    EXPECT_EQ(gpCh[1].lParam, ch2);
    const auto status = propertyList.of(WM_REFRESH_CHANNEL);
    ASSERT_EQ(status.size(), 2u);
    // The property list's message carries the channel id in wParam instead.
    EXPECT_EQ(status[1].wParam, platform::WParam(ch2));
    // The redraw belongs to the run as a whole and comes once, however many rows were set.
    EXPECT_EQ(frame->statusViewer.of(WM_REDRAW_STATUS).size(), 1u);
}

// The parameter is the answer to the synchronize question: true agrees, false leaves the
// transmitters alone.
class Step8Send : public Step8, public ::testing::WithParamInterface<bool> {};

TEST_P(Step8Send, EachRowGetsBandGpChAndTheTransmitterStep)
{
    const bool synchronise = GetParam();
    // Two different models on purpose, as they are sent different request sequences for the same
    // assignment.
    receiver(kA, kModelDezM08CK);
    receiver(kB, kModelDezM08C);
    onlineWithoutPolling({kA, kB});
    openWizard({a(0), a(1), a(2), a(3)});
    page().AutoAssign();
    ASSERT_EQ(assignment(), (std::vector<int>{0, 1, 2, 3}));
    answer = [synchronise](const QString&) { return synchronise ? 1 : 2; };
    // Taken just before "Next >", so that only the requests of this run are compared.
    const size_t fromA = seqtest::requestsOf(emu, kA).size();
    const size_t fromB = seqtest::requestsOf(emu, kB).size();
    wizard->OnNext();
    EXPECT_EQ(wizard->currentStep(), 9);

    // Agreeing sends S88 and reads back with G89; declining sends S90 alone.
    const auto transmitter = [synchronise](const std::string& n) {
        return synchronise ? std::vector<std::string>{"S88/" + n, "G89/" + n} : std::vector<std::string>{"S90/" + n};
    };
    std::vector<std::string> expectA;
    std::vector<std::string> expectB;
    // Each receiver is served CH-1 first, then CH-2. For kA with synchronizing, channel 1 gives
    // S27, S18/1, S32/1, G16, S88/1, G89/1. The other model has no S27, and its S18 carries no
    // channel number.
    for (const std::string n : {"1", "2"}) {
        for (const std::string& s : {std::string("S27"), "S18/" + n, "S32/" + n, std::string("G16")})
            expectA.push_back(s);
        for (const std::string& s : transmitter(n))
            expectA.push_back(s);
        for (const std::string& s : {std::string("S18"), "S32/" + n, std::string("G16")})
            expectB.push_back(s);
        for (const std::string& s : transmitter(n))
            expectB.push_back(s);
    }
    EXPECT_EQ(sent(kA, fromA), expectA);
    EXPECT_EQ(sent(kB, fromB), expectB);

    // Asked once for the whole run, not for each of the four rows.
    EXPECT_EQ(timesShown(kSyncQuestion), 1);
    ASSERT_FALSE(progressTexts.empty());
    // Only the first text and that of the last row are looked for, because the sampler may miss
    // some in between.
    EXPECT_EQ(progressTexts.front(), QStringLiteral("Now setting %1 [CH1] ...").arg(cell(0, 1)));
    EXPECT_NE(std::find(progressTexts.begin(), progressTexts.end(),
                        QStringLiteral("Now setting %1 [CH2] ...").arg(cell(3, 1))),
              progressTexts.end());
    EXPECT_EQ(page().sender().progress().windowTitle(), QStringLiteral("Assign channels to receivers"));
    EXPECT_FALSE(page().sender().progress().isVisible());
    EXPECT_EQ(record(kA).receiverBlock.bandBlock, adviser.presets.MapCodeB(1, 11));
    // Every channel was set: no failure summary.
    for (const auto& m : shown())
        EXPECT_FALSE(m.text.startsWith(QStringLiteral("These channels"))) << m.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, Step8Send, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Synchronise" : "LeaveTransmitter"; });

TEST_F(Step8, BusyTransmitterIsReadSixTimesThenTheNextRowStartsAfresh)
{
    devsim::ReceiverModel& rx = receiver(kA, kModelDezM08C);
    {
        // The emulator works with the same model object, so its state is changed under the model's
        // mutex.
        std::lock_guard lock(rx.mutex());
        rx.channels[0].gpChTransfer = {1000, 1, 1};
    }
    onlineWithoutPolling({kA});
    openWizard({a(0), a(1)});
    page().AutoAssign();
    const size_t from = seqtest::requestsOf(emu, kA).size();
    wizard->OnNext();
    const auto requests = sent(kA, from);
    // The default answer agrees to synchronize, which is what brings in the G89 reads. CH-1 never
    // gets ready, so the reads stop at the limit.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "G89/1"), CpaAssignmentSender::kTransmitterReads);
    // The count starts again for CH-2, which is ready at the first read. Were it carried over, the
    // second row would have no reads left.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "G89/2"), 1);
    EXPECT_EQ(requests.back(), "G89/2");
}

TEST_F(Step8, ChannelsNotSetAreReportedOnceAtTheEnd)
{
    devsim::ReceiverModel& rxA = receiver(kA, kModelDezM08C);
    devsim::ReceiverModel& rxB = receiver(kB, kModelDezM08C);
    {
        // Acknowledged but not taken: the read-back shows the old GP/CH.
        std::lock_guard lockA(rxA.mutex());
        // One failure on each receiver, on different channels: CH-2 of the first and CH-1 of the
        // second. The summary therefore has to name the right channel with the right receiver.
        rxA.channels[1].setsNotTaken = {cmd::GroupChannel};
        std::lock_guard lockB(rxB.mutex());
        rxB.channels[0].setsNotTaken = {cmd::GroupChannel};
    }
    onlineWithoutPolling();
    openWizard({a(0), a(1), a(2), a(3)});
    page().AutoAssign();
    // Declined, so that the transmitters, which were not made ready here, play no part in the
    // result.
    answer = [](const QString&) { return 2; };
    wizard->OnNext();
    // Failed channels don't hold the wizard back; it moves on and reports them.
    EXPECT_EQ(wizard->currentStep(), 9);
    std::vector<platform::ShownMessage> errors;
    for (const auto& m : shown())
        if (m.text.startsWith(QStringLiteral("These channels")))
            errors.push_back(m);
    // Two failures, one message. Rows 0 and 2 supply the names, as each receiver takes two rows.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, QStringLiteral("These channels were not set:\n%1 CH-2\n%2 CH-1").arg(cell(0, 1), cell(2, 1)));
    EXPECT_NE(cell(0, 1), cell(2, 1));
    EXPECT_EQ(errors[0].caption, QStringLiteral("Assign channels to receivers"));
    EXPECT_EQ(errors[0].icon, 16);
}

TEST_F(Step8, AbortEndsTheRunAfterTheCurrentRow)
{
    receiver(kA, kModelDezM08C);
    receiver(kB, kModelDezM08C);
    onlineWithoutPolling();
    openWizard({a(0), a(1), a(2), a(3)});
    page().AutoAssign();
    answer = [](const QString&) { return 2; };
    // Abort as soon as the first row is under way.
    QTimer abort;
    // Runs inside the progress dialog's event loop. The dialog becomes visible only when the run
    // has begun, so the click can't come too early, and stopping the timer first keeps it to one
    // click.
    QObject::connect(&abort, &QTimer::timeout, [this, &abort] {
        if (page().sender().progress().isVisible()) {
            abort.stop();
            QTest::mouseClick(page().sender().progress().findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
        }
    });
    abort.start(1);
    // The run starts with the first receiver, so any request for the second one after this
    // position would mean the abort was ignored.
    const size_t fromB = seqtest::requestsOf(emu, kB).size();
    wizard->OnNext();
    EXPECT_EQ(wizard->currentStep(), 9);
    EXPECT_EQ(timesShown(QStringLiteral("      Aborted.      ")), 1);
    // The run still ends (status viewer told) without reaching the second receiver.
    ASSERT_TRUE(waitFor([&] { return !frame->statusViewer.of(WM_REDRAW_STATUS).empty(); }));
    EXPECT_TRUE(sent(kB, fromB).empty());
}

} // namespace
