// Step 5 of the adviser against emulated receivers: the receiver choices,
// the threshold in dBm, and a scan of a seeded radio environment whose
// carriers become the adviser's peaks.
#include "AdviserFixture.h"
#include "common/Screenshot.h"
#include "chplan/CPA_Graph.h"
#include "chplan/CPA_Step5.h"
#include "chplan/CPA_Step5_Scan.h"
#include "chplan/ChannelPlanAdvisor.h"
#include "controls/CustomEdit.h"
#include "model/CpaConfig.h"
#include "spectrum/ScanFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <set>

namespace {

using adviserfixture::planRow;
using scantest::ipv4;
using scantest::net;
using scantest::waitFor;

// The emulator is addressed with these values as they stand, while the wizard and the receiver
// records hold net(kA) and net(kB).
constexpr std::uint32_t kA = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kB = ipv4(127, 0, 0, 3);
constexpr quint8 kScanGroup = 2;

// Band 12 group 2: 24 channels on the 25 kHz raster from 606.400 MHz.
std::vector<chpfixture::PlanRow> plan()
{
    std::vector<chpfixture::PlanRow> rows = adviserfixture::Adviser::defaultPlan();
    for (int i = 0; i < 24; ++i)
        rows.push_back(planRow(12, 1, kScanGroup, i, 606.400 + 0.025 * i));
    return rows;
}

// Runs the wizard's step 5 against emulated receivers. A test adds its receivers first, goes
// online if it needs to, and then calls openWizard, which registers whatever receivers exist at
// that moment.
class Step5 : public scantest::ScanTest {
protected:
    adviserfixture::Adviser adviser{40, plan()};
    std::unique_ptr<CChannelPlanAdvisor> wizard;

    void SetUp() override
    {
        ScanTest::SetUp();
        g_location = 1; // the configuration reset above took the adviser's region
        // Every dialog but the scan is answered Yes at once; the scan runs.
        script.emplace([](QDialog& d) { return dynamic_cast<CCPA_Step5_Scan*>(&d) ? d.exec() : 1; });
        // The scan parameter row sends band 12 to group 2, channels 0 to 23, which are the 24
        // channels plan() adds. The reset comes after the insert so that the new row is the one
        // used.
        adviser.db.exec(QStringLiteral("p.mdb"),
                        QStringLiteral("INSERT INTO SCAN_PARAMETER VALUES (1, 0, 1, 1, 12, 0, ?, 125, 0, 23, 'B', "
                                       "'G')"),
                        {int(kScanGroup)});
        adviser.params->Reset(CpaParameterKind::ScanParameter);
    }
    void TearDown() override
    {
        // The sink calls through wizard, so it has to go first: a packet arriving after the reset
        // would reach a null pointer. The wizard in turn goes before the base class clean-up,
        // because it was given a pointer to the frame.
        frame->host.spectrumSink = nullptr;
        wizard.reset();
        ResetCpaConfiguration(1);
        ScanTest::TearDown();
    }

    // Both bands selected, the wizard on step 5, the receivers registered.
    void openWizard(quint8 rfLevelUnit = 0)
    {
        // Destination 1 is the one the plan covers. It is set before the parameters are reset, so
        // that the receiver list is read with it.
        for (int i = 0; i < g_receiverCount; ++i)
            frame->data.Devices().FindReceiver(g_receiverIps[i])->destinationCode = 1;
        adviser.params->setDataManager(&frame->data);
        adviser.params->Reset(CpaParameterKind::Receivers);
        ResetCpaConfiguration(1);
        CChannelPlanAdvisor::Services s;
        s.deviceFrame = frame.get();
        s.spectrumPoints = PlanSpectrumPoints(adviser.tree, frame->data);
        s.model.rfLevelUnit = rfLevelUnit;
        wizard = std::make_unique<CChannelPlanAdvisor>(*adviser.params, &adviser.presets, s);
        ChannelPlanAdviserModel& m = wizard->model();
        // Does the work of the earlier steps directly: all bands ticked, then collected, before
        // step 5 is entered.
        m.pages.bandTicks.assign(adviser.params->targetBands.size(), true);
        m.CollectSelectedBands();
        m.header().bandsFlag = 1;
        wizard->GoToStep(5);
        // Spectrum packets reach the wizard only through this sink; without it a scan would run
        // but leave no peaks.
        frame->host.spectrumSink = [this](std::span<const std::uint8_t> packet, std::uint32_t address) {
            wizard->OnSpectrumData(packet, address);
        };
    }
    CCPA_Step5& page() { return wizard->pages().step5(); }
    // The row must have a receiver box. Offline there is none, and this would dereference null.
    quint32 chosen(int row) { return page().receiverBox(row)->currentData().toUInt(); }
};

TEST_F(Step5, BandsSpreadOverTheReceiversAndDoNotScanIsKept)
{
    receiver(kA, kModelDezM08CK);
    receiver(kB, kModelDezM08CK);
    online();
    openWizard();
    ASSERT_EQ(page().list().rowCount(), 2);
    ASSERT_NE(page().receiverBox(0), nullptr);
    EXPECT_EQ(chosen(0), net(kA));
    EXPECT_EQ(chosen(1), net(kB));
    EXPECT_TRUE(page().startButton().isEnabled());

    // "Do not scan" is stored as FF FF FF FF and chosen again on the next refresh.
    QComboBox* box = page().receiverBox(0);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand.
    box->setCurrentIndex(0);
    emit box->activated(0);
    const auto& choices = wizard->model().pages.receiverChoices;
    ASSERT_EQ(choices.size(), 2u);
    // A stored choice is the band code in byte 0, followed by the receiver address in the four
    // bytes from offset 1.
    EXPECT_EQ(choices[0].u8(0), 11);
    EXPECT_EQ(choices[0].u32(1), 0xFFFFFFFFu);
    page().RefreshReceiverList(true, false);
    EXPECT_EQ(page().receiverBox(0)->currentIndex(), 0);
    EXPECT_EQ(chosen(1), net(kB));
}

TEST_F(Step5, OfflineThereIsNoReceiverAndNoScan)
{
    receiver(kA, kModelDezM08CK);
    openWizard();
    // The receiver is registered but online() was never called, so the row shows a text in place
    // of a box.
    EXPECT_EQ(page().receiverBox(0), nullptr);
    EXPECT_EQ(page().list().item(0, 1)->text(), QStringLiteral("No Receiver"));
    EXPECT_FALSE(page().startButton().isEnabled());
}

TEST_F(Step5, ThresholdTypedInDbmIsStoredInDbuv)
{
    receiver(kA, kModelDezM08CK);
    online();
    openWizard(1);
    CCustomEdit& edit = page().thresholdEdit();
    // The two units lie 113 apart: a level of 20 dBuV shows as -93, typed -90 is stored as 23, and
    // 30 shows as -83.
    EXPECT_EQ(edit.text(), QStringLiteral("-93"));
    wizard->show();
    edit.setFocus();
    edit.clear();
    // The letter is refused while typing, so "-9a0" leaves "-90".
    QTest::keyClicks(&edit, QStringLiteral("-9a0"));
    EXPECT_EQ(edit.text(), QStringLiteral("-90"));
    // Typing alone stores nothing; the value is taken over when the field loses the focus, which
    // is called directly here.
    page().OnThresholdKillFocus();
    EXPECT_EQ(wizard->model().header().detectThreshold, 23);
    EXPECT_EQ(wizard->model().pages.thresholdDbuv, 23);
    // Out of the dBm range: the highest level, shown as -83.
    edit.setText(QStringLiteral("-120"));
    page().OnThresholdKillFocus();
    EXPECT_EQ(wizard->model().header().detectThreshold, 30);
    EXPECT_EQ(edit.text(), QStringLiteral("-83"));
}

TEST_F(Step5, ScanOfTheSeededEnvironmentPutsPeaksOnTheCarriers)
{
    auto rf = std::make_shared<devsim::RfEnvironment>(7);
    // On the 25 kHz raster from 606.400 MHz these are channels 4 and 19, both inside the scanned 0
    // to 23. With the TV channels cleared, nothing else is put on the air.
    rf->carriers = {{606500, 55}, {606875, 45}};
    rf->tvChannels.clear();
    const SpectrumPointSource source = PlanSpectrumPoints(adviser.tree, frame->data);
    // The emulated receiver has to place each scan index on the same frequency as the wizard will,
    // so both use PlanSpectrumPoints. A channel without a plan frequency falls back to the group
    // start plus 125 kHz per index.
    rf->pointKHz = [source](std::uint8_t band, std::uint8_t group, int index) -> std::uint32_t {
        source.forReceiver(net(kB));
        const double mhz = source.channelMHz(band, group, index);
        return mhz > 0 ? std::uint32_t(MhzToKhz(mhz)) : source.groupStartKHz(band, group) + std::uint32_t(index) * 125;
    };
    for (std::uint32_t h : {kA, kB})
        receiver(h, kModelDezM08CK, 300).rf = rf;
    online();
    openWizard();
    ASSERT_EQ(chosen(1), net(kB));

    // Returns only after the scan dialog has closed, so the checks below see the finished result.
    page().OnStartScan();
    EXPECT_FALSE(wizard->scanRunning);
    EXPECT_EQ(SpectrumScanSequence::RunningCount(), 0);
    // Band 12 was scanned by the second receiver on group 2, channels 0 to 23.
    const auto writes = scantest::scanRequests(emu, kB);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "S37.3/1"), 1);

    std::set<quint32> above;
    // The map may also hold peaks at or below the threshold. They are left out of the comparison,
    // but the header's peakCount includes them.
    for (const auto& [position, peak] : wizard->model().availability.peaks)
        if (peak.level > wizard->model().header().detectThreshold)
            above.insert(peak.kHz);
    EXPECT_EQ(above, (std::set<quint32>{606500, 606875}));
    EXPECT_EQ(wizard->model().header().peakCount, wizard->model().availability.peaks.size());
    wizard->show();
    // The carriers at 606.500 and 606.875 MHz.
    wizard->graphView().SetZoom(4);
    wizard->graphView().ScrollTo(606 - 470 - 4);
    saveScreenshot(*wizard, QStringLiteral("step5-scan"));
}

// The item whose value is the stored interval, the last one when none is.
TEST(Step5Interval, TheStoredIntervalPicksItsItem)
{
    adviserfixture::Adviser adviser;
    auto model = adviser.freshModel();
    model->pages.intervalItems = {25, 125, 250};
    for (auto [stored, index] : {std::pair{25, 0}, {125, 1}, {250, 2}, {100, 2}}) {
        CpaConfiguration c;
        // Committing first fills the whole configuration from the model; only the interval is then
        // changed before it is restored.
        model->CommitConfiguration(c, false);
        c.header.scanIntervalKhz = quint16(stored);
        model->RestoreConfiguration(c);
        EXPECT_EQ(model->pages.intervalIndex, index) << stored;
    }
}

TEST_F(Step5, AbortStopsTheReceiversAndRestoresThem)
{
    devsim::ReceiverModel& a = receiver(kA, kModelDezM08CK, 5000);
    online();
    // Copied before the wizard opens, so that the end of the test can tell whether the receiver
    // got its own band block back.
    const auto bandBlock = a.unit[devsim::layout::unit::BandBlock];
    openWizard();
    QString shownAtAbort;
    int result = -1;
    script.emplace([&](QDialog& d) {
        auto* scan = dynamic_cast<CCPA_Step5_Scan*>(&d);
        if (!scan)
            return 1;
        // The dialog's event loop drives this timer while exec() blocks. It waits until a scan
        // request has reached the receiver, because an earlier click would abort before there was
        // anything to restore. As a child of the dialog, it goes away with it.
        auto* timer = new QTimer(scan);
        QObject::connect(timer, &QTimer::timeout, scan, [&, scan, timer] {
            if (emu.frames(kA, cmd::Scan).empty())
                return;
            // Stopped before the click, so that a further tick can't press the button twice.
            timer->stop();
            QTest::mouseClick(scan->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
            // Read at once, while the dialog still exists.
            shownAtAbort = scan->findChild<QLabel*>(QStringLiteral("1761"))->text();
        });
        timer->start(10);
        result = scan->exec();
        return result;
    });
    page().OnStartScan();
    EXPECT_EQ(shownAtAbort, QStringLiteral("Scan sequence is aborted."));
    EXPECT_EQ(result, int(QDialog::Rejected));
    const auto got = scantest::scanRequests(emu, kA);
    const auto abort = std::find(got.begin(), got.end(), "S37.4/1");
    ASSERT_NE(abort, got.end());
    // What follows the abort request is the restore sequence, in this exact order. The G37.255/1
    // reads are taken out first, since their number depends on timing.
    EXPECT_EQ(scantest::without(std::vector<std::string>(abort + 1, got.end()), "G37.255/1"),
              (std::vector<std::string>{"S27", "S18/1", "S18/2", "S32/1", "S32/2", "S42/1", "S42/2"}));
    EXPECT_EQ(a.unit[devsim::layout::unit::BandBlock], bandBlock);
    EXPECT_FALSE(a.spectrumScanRunning());
}

} // namespace
