// The alert-function dialog against the emulator: the boxes' states from
// the devices, what OK sends and writes, the base-unit form, the results the
// caller reads, and Abort.
#include "ReceiverDialogFixture.h"
#include "common/Screenshot.h"

#include "devsim/Layout.h"
#include "model/DeviceRecords.h"
#include "model/ModelTables.h"
#include "proplist/SetTblAlertSetting.h"
#include "proplist/SetTblSettingChange.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace dlgtest;
namespace L = devsim::layout;

namespace {

// Each simulated device has its own loopback address, so requests can be counted per host.
const std::uint32_t kRx1 = ipv4(127, 0, 0, 3);
const std::uint32_t kRx2 = ipv4(127, 0, 0, 4);
const std::uint32_t kRx3 = ipv4(127, 0, 0, 5);
const std::uint32_t kZq = ipv4(127, 0, 0, 9);
const std::uint32_t kSlot1 = ipv4(127, 0, 0, 10);
const std::uint32_t kSlot2 = ipv4(127, 0, 0, 11);
// Indexes of alert functions, used alike for the dialog's boxes, the records' alertFunctions and
// the emulator's unit bytes.
constexpr int kRfLow = 0;
constexpr int kRfOver = 1;
constexpr int kCodec = 7;

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

} // namespace

// Drives the alert dialog and the progress dialog it opens without a user. SetUp installs a script
// that receives each dialog before it is shown and queues the clicks for it; run() fills the list,
// sets what happens while the dialog is open and returns its result code. The progress counters
// are kept here because the progress dialog is out of the tests' reach.
class AlertSettingTest : public ReceiverDialogTest {
protected:
    bool abortProgress = false;
    int progressRuns = 0;
    int lastPercent = -1;

    void SetUp() override
    {
        ReceiverDialogTest::SetUp();
        // Runs in place of a plain exec() for each dialog: the progress and step dialogs really
        // run, any other is answered with 1 at once.
        script.emplace([this](QDialog& d) {
            if (auto* p = dynamic_cast<CSetTblSettingChange*>(&d)) {
                ++progressRuns;
                QObject::connect(p->findChild<QProgressBar*>("1551"), &QProgressBar::valueChanged,
                                 [this](int v) { lastPercent = v; });
                // The click is queued before exec() and delivered once its event loop runs. With p
                // as context it is dropped if the dialog goes first.
                if (abortProgress)
                    QTimer::singleShot(0, p, [p] { click(p->findChild<QPushButton*>("2")); });
                return d.exec();
            }
            if (dynamic_cast<ReceiverStepDialog*>(&d)) {
                if (whileRunning)
                    QTimer::singleShot(0, &d, [this, &d] { whileRunning(d); });
                return d.exec();
            }
            return 1;
        });
    }
    // The frame's stored record itself, not a copy, so writes here are what the dialog reads. The
    // host must have been added before, as the pointer isn't checked.
    ReceiverRecord& record(std::uint32_t host) { return *frame->data.Devices().FindReceiver(net(host)); }
    void setAlert(std::uint32_t host, int function, std::uint8_t value)
    {
        record(host).receiverBlock.alertFunctions[function] = value;
    }
    // Opens the dialog over `hosts` (keys 0, 1, ...), runs `choose` on it, then OK.
    int run(CSetTblAlertSetting& d, const std::vector<std::uint32_t>& hosts,
            std::function<void(CSetTblAlertSetting&)> choose = {})
    {
        // The key is the position in hosts, and GetResult is asked with the same key afterwards.
        for (std::size_t i = 0; i < hosts.size(); ++i)
            d.AddEntry(record(hosts[i]), int(i));
        // The hook holds a reference to d and stays set after run() returns, so a later dialog has
        // to go through run() too, which replaces it first.
        whileRunning = [&d, choose](QDialog&) {
            if (choose)
                choose(d);
            click(d.findChild<QPushButton*>("1"));
        };
        return d.Run();
    }
};

TEST_F(AlertSettingTest, ThirdStateLeavesTheFunctionAlone)
{
    for (std::uint32_t h : {kRx1, kRx2, kRx3})
        connected(h);
    // Values 1, 1 and 0 disagree, so the box opens partially checked. Left that way, it must keep
    // each receiver's own value while the checked kRfOver becomes 1 on all three.
    setAlert(kRx1, kRfLow, 1);
    setAlert(kRx2, kRfLow, 1);
    setAlert(kRx3, kRfLow, 0);
    CSetTblAlertSetting d(*frame);
    Qt::CheckState opened = Qt::Unchecked;
    bool codecShown = false;
    // States are captured while the dialog is open, since isVisible() is false once it has closed.
    const int code = run(d, {kRx1, kRx2, kRx3}, [&](CSetTblAlertSetting& dlg) {
        opened = dlg.Box(kRfLow)->checkState();
        codecShown = dlg.Box(kCodec)->isVisible();
        dlg.Box(kRfOver)->setChecked(true);
        saveScreenshot(dlg, QStringLiteral("dez-alert-setting"));
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(opened, Qt::PartiallyChecked);
    EXPECT_TRUE(codecShown); // model-4 receivers have a codec mode
    EXPECT_EQ(progressRuns, 1);
    EXPECT_EQ(lastPercent, 100);
    for (std::uint32_t h : {kRx1, kRx2, kRx3}) {
        EXPECT_EQ(requestsOf(emu, h), (Requests{"S25", "G16"}));
        devsim::ReceiverModel& rx = receiverAt(h);
        // The lock keeps the emulator from changing the model while its bytes are read.
        std::lock_guard lock(rx.mutex());
        EXPECT_EQ(rx.unit[L::unit::AlertFunctions + kRfLow], h == kRx3 ? 0 : 1);
        EXPECT_EQ(rx.unit[L::unit::AlertFunctions + kRfOver], 1);
    }
    for (int key = 0; key < 3; ++key)
        EXPECT_EQ(d.GetResult(key, 0), 1);
}

TEST_F(AlertSettingTest, OkWithoutChangeSendsNothing)
{
    connected(kRx1);
    connected(kRx2);
    CSetTblAlertSetting d(*frame);
    EXPECT_EQ(run(d, {kRx1, kRx2}), 1);
    EXPECT_TRUE(requestsOf(emu, kRx1).empty());
    EXPECT_TRUE(requestsOf(emu, kRx2).empty());
    // The progress still reaches 100 with nothing to send, and both receivers count as successful.
    EXPECT_EQ(lastPercent, 100);
    EXPECT_EQ(d.GetResult(0, 0), 1);
    EXPECT_EQ(d.GetResult(1, 0), 1);
    // A key and address that were not in the list give 0.
    EXPECT_EQ(d.GetResult(7, net(ipv4(127, 0, 0, 99))), 0);
}

TEST_F(AlertSettingTest, CodecBoxOnlyForModelsWithCodecMode)
{
    addReceiver(kRx1, kModelDezM07C);
    addReceiver(kRx2, kModelDezM08CK);
    {
        // With only the first model listed the codec box stays hidden; the mixed list further down
        // makes it usable.
        CSetTblAlertSetting d(*frame);
        bool shown = true;
        run(d, {kRx1}, [&](CSetTblAlertSetting& dlg) { shown = dlg.Box(kCodec)->isVisible(); });
        EXPECT_FALSE(shown);
    }
    // Offline: both records written; the model-1 receiver's codec byte stays "none".
    setAlert(kRx1, kCodec, 255);
    setAlert(kRx2, kCodec, 0);
    CSetTblAlertSetting d(*frame);
    EXPECT_EQ(run(d, {kRx1, kRx2}, [](CSetTblAlertSetting& dlg) {
                  dlg.Box(kCodec)->setChecked(true);
                  dlg.Box(kRfOver)->setChecked(true);
              }),
              1);
    // The checked codec box skips this receiver, while kRfOver from the same OK is still written
    // to it.
    EXPECT_EQ(record(kRx1).receiverBlock.alertFunctions[kCodec], 255);
    EXPECT_EQ(record(kRx2).receiverBlock.alertFunctions[kCodec], 1);
    EXPECT_EQ(record(kRx1).receiverBlock.alertFunctions[kRfOver], 1);
    EXPECT_EQ(d.GetResult(0, 0), 1);
    EXPECT_EQ(d.GetResult(1, 0), 1);
}

TEST_F(AlertSettingTest, PortableReceiversOfOneBaseUnitAreOneRow)
{
    // Two slots hold receivers and the third is empty. Both receivers are added to the dialog, yet
    // they lead to a single row and a single pair of requests, sent to the base unit.
    addBaseUnit(kZq, {kSlot1, kSlot2, 0});
    record(kSlot1).modelCode = kModelDezH07CK;
    record(kSlot2).modelCode = kModelDezH07CK;
    platform::stringToAnsiField(QStringLiteral("RACK A"),
                                frame->data.Devices().FindBaseUnit(net(kZq))->baseUnitBlock.name);
    goOnline();
    frame->sockets.FindZqSocket(net(kZq))->SetLinkLost(false);
    CSetTblAlertSetting d(*frame);
    QStringList rows;
    QString caption;
    EXPECT_EQ(run(d, {kSlot1, kSlot2}, [&](CSetTblAlertSetting& dlg) {
                  caption = dlg.windowTitle();
                  // Rows without a name are passed over, so only named entries count.
                  for (int r = 0; r < dlg.List()->topLevelItemCount(); ++r)
                      if (!dlg.List()->topLevelItem(r)->text(0).isEmpty())
                          rows << dlg.List()->topLevelItem(r)->text(0);
                  dlg.Box(kRfOver)->setChecked(true);
              }),
              1);
    EXPECT_TRUE(d.BaseUnitMode());
    EXPECT_EQ(caption, "ZQ Alert function setting");
    EXPECT_EQ(rows, QStringList{"RACK A"});
    EXPECT_EQ(requestsOf(emu, kZq), (Requests{"S24", "G16"}));
    EXPECT_TRUE(requestsOf(emu, kSlot1).empty());
    EXPECT_EQ(frame->data.Devices().FindBaseUnit(net(kZq))->baseUnitBlock.alertFunctions[kRfOver], 1);
    // In base-unit form the result is looked up with the unit's address, not 0, and both
    // receivers' keys lead to the same outcome.
    EXPECT_EQ(d.GetResult(0, net(kZq)), 1);
    EXPECT_EQ(d.GetResult(1, net(kZq)), 1);
}

TEST_F(AlertSettingTest, LostReceiverFailsAndAbortReportsTheRest)
{
    connected(kRx1);
    connected(kRx2);
    // A lost link gives this receiver result 0 and no request, but the other one is still handled
    // and Run still returns 1. Callers learn of the failure only from GetResult.
    frame->sockets.FindReceiverSocket(net(kRx1))->SetLinkLost(true);
    {
        CSetTblAlertSetting d(*frame);
        EXPECT_EQ(run(d, {kRx1, kRx2}, [](CSetTblAlertSetting& dlg) { dlg.Box(kRfOver)->setChecked(true); }), 1);
        EXPECT_EQ(d.GetResult(0, 0), 0);
        EXPECT_EQ(d.GetResult(1, 0), 1);
        EXPECT_TRUE(requestsOf(emu, kRx1).empty());
    }
    abortProgress = true;
    CSetTblAlertSetting d(*frame);
    // The return value 2 marks the abort. The results don't: both keys read 1, even for kRx1,
    // whose link is still lost.
    EXPECT_EQ(run(d, {kRx1, kRx2}, [](CSetTblAlertSetting& dlg) { dlg.Box(kRfLow)->setChecked(true); }), 2);
    // Stops the test here if no message was shown, because back() needs a non-empty list.
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back().text, "      Aborted.      ");
    EXPECT_EQ(shown().back().caption, "Alert function");
    EXPECT_EQ(shown().back().icon, MsgIconError);
    EXPECT_EQ(d.GetResult(0, 0), 1);
    EXPECT_EQ(d.GetResult(1, 0), 1);
}
