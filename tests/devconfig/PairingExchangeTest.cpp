// The pairing exchanges against the emulator: the list request, the select
// and the cancel, their requests, the entry's states and the texts shown.
#include "ExchangeFixture.h"
#include "common/Screenshot.h"

#include "devconfig/PairingCancel.h"
#include "devconfig/PairingListReq.h"
#include "devconfig/PairingSelect.h"
#include "model/DeviceRecords.h"

#include <cstring>

using namespace xtest;

namespace {
const QString kFailed = QStringLiteral("The pairing process failed.");
const QString kCanceled = QStringLiteral("The pairing process is canceled.");
const QString kCommunication = QStringLiteral("The pairing process failed : The communication error occurred.");
} // namespace

// Each test works on one connected receiver and one table entry for its second channel. The
// helpers listRequest, select and cancel each run one exchange dialog on that entry, so its state
// carries over from one call to the next within a test, as do the emulator's log and the messages
// shown.
class PairingExchangeTest : public ExchangeTest {
protected:
    devsim::ReceiverModel* device = nullptr;
    PairingEntry* entry = nullptr;

    void SetUp() override
    {
        ExchangeTest::SetUp();
        device = &connected(kRx);
        // The base set-up has cleared the table, so the fields not set here start out cleared.
        g_pairingEntryCount = 1;
        entry = &g_pairingEntries[0];
        entry->address = std::int32_t(net(kRx));
        // The index counts from 0 while the requests carry a number from 1: index 1 appears as
        // "/2" in the expected requests.
        entry->channelIndex = 1;
        entry->chosen = 1;
    }
    // Takes no lock itself; deviceRemote and knobs hold the device's mutex around the call.
    devsim::ReceiverModel::Channel& ch1() { return device->channels[1]; }
    std::uint8_t deviceRemote()
    {
        std::lock_guard lock(device->mutex());
        return ch1().txStatus[devsim::layout::txstatus::RfRemoteState];
    }
    // The callback runs entirely under the lock, so the emulator sees its settings together and
    // not half of them.
    void knobs(const std::function<void(devsim::ReceiverModel::Channel&)>& set)
    {
        std::lock_guard lock(device->mutex());
        set(ch1());
    }
    int listRequest(int* polls = nullptr, bool endOnly = false)
    {
        CPairingListReq d(*frame);
        d.SetEntry(entry);
        d.SetEndOnly(endOnly);
        const int code = d.DoModal();
        // The count lives in the dialog, so it has to be copied out before the dialog goes out of
        // scope.
        if (polls)
            *polls = d.GetPollCount();
        return code;
    }
    int select()
    {
        CPairingSelect d(*frame);
        d.SetEntry(entry);
        return d.DoModal();
    }
    int cancel()
    {
        CPairingCancel d(*frame);
        d.SetEntry(entry);
        // This text is shown when the scan has been switched off; when the receiver is lost, the
        // communication error appears in its place.
        d.SetClosingText(CPairingCancel::kTextCanceled);
        return d.DoModal();
    }
};

TEST_F(PairingExchangeTest, ListRequestWaitsForTheFirstNames)
{
    // Not ready: an empty list once, then refusals (result 3) once more.
    knobs([](auto& c) {
        c.pairingNames = {"HAND-A", "BODY-B"};
        // Two reads find the list not ready and the third brings the names, hence three G49
        // requests below but a poll count of 2.
        c.pairingListDelay = 2;
    });
    whileRunning = [this](QDialog& d) {
        once([this] { return !emu.frames(kRx, cmd::PairingList).empty(); },
             [&d] { saveScreenshot(d, QStringLiteral("dez-pairing-scanning")); });
    };
    int polls = -1;
    EXPECT_EQ(listRequest(&polls), QDialog::Accepted);
    // S48 switches the scan on with the value 2, and each G49 reads the list of names.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S48/2", "G49/2", "G49/2", "G49/2"}));
    EXPECT_EQ(valuesOf(kRx, cmd::RfRemote), std::vector<int>{2});
    EXPECT_EQ(int(entry->state), 5);
    EXPECT_EQ(entry->detectedCount, 2);
    EXPECT_STREQ(entry->detectedNames[1], "BODY-B");
    EXPECT_EQ(polls, 2);
    EXPECT_TRUE(shown().empty());

    // Result 3 is a list not ready yet, not an error.
    emu.clearLog(kRx);
    entry->detectedCount = 0;
    knobs([](auto& c) { c.pairingRefusedUntilReady = true; });
    // The first run left the program's record in the scanning state. Without this reset the second
    // request would be refused as already pairing, as the next test shows.
    frame->data.Devices().FindChannel(channelId(kRx, 1))->transmitterStatus.rfRemoteState = 0;
    EXPECT_EQ(listRequest(&polls), QDialog::Accepted);
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S48/2", "G49/2", "G49/2", "G49/2"}));
    EXPECT_EQ(int(entry->state), 5);
    EXPECT_EQ(polls, 2);
    EXPECT_TRUE(shown().empty());
}

TEST_F(PairingExchangeTest, ScanAlreadyRunningIsRefused)
{
    // Only the program's record says that a scan is running, the device is left alone. The refusal
    // therefore comes from the record, before anything is sent.
    frame->data.Devices().FindChannel(channelId(kRx, 1))->transmitterStatus.rfRemoteState = 2;
    // A value other than 0, so that a state left alone can be told from one that was reset.
    entry->state = 7;
    EXPECT_EQ(listRequest(), QDialog::Accepted);
    EXPECT_TRUE(emu.frames(kRx).empty());
    EXPECT_EQ(int(entry->state), 7) << "unchanged";
    ASSERT_EQ(texts(), std::vector<QString>{"Selected DEZ-M07C is already a pairing."});
    EXPECT_EQ(shown()[0].caption, "Pairing Wizard");
}

// 30 list reads a second apart, then the scan is switched off.
TEST_F(PairingExchangeTest, ListRequestGivesUpAfter30Reads)
{
    knobs([](auto& c) { c.pairingNames.clear(); }); // no transmitter answers
    CPairingListReq d(*frame);
    d.SetEntry(entry);
    // The manual clock moves on 10 ms per turn while no reply is awaited, so reads a second apart
    // take about 100 turns each and the whole limit passes without real waiting. It has to be
    // installed before DoModal.
    driveOnClock(d);
    EXPECT_EQ(d.DoModal(), QDialog::Accepted);
    // The driving timer's callback holds a reference to the dialog, so it is removed while the
    // dialog still exists.
    stopDriving();
    EXPECT_EQ(int(emu.frames(kRx, cmd::PairingList).size()), CPairingListReq::kListPollLimit);
    // Switched on once, then off when the limit is reached, so the receiver is not left scanning.
    EXPECT_EQ(valuesOf(kRx, cmd::RfRemote), (std::vector<int>{2, 0}));
    EXPECT_EQ(deviceRemote(), 0);
    EXPECT_EQ(d.GetPollCount(), CPairingListReq::kListPollLimit);
    EXPECT_EQ(int(entry->state), 0);
    EXPECT_EQ(texts(), std::vector<QString>{kFailed});
}

TEST_F(PairingExchangeTest, ReceiverLeavingTheScanOrFailingEndsTheRequest)
{
    // A status reply (the socket's own polling) shows the receiver left the scan.
    once([this] { return !emu.frames(kRx, cmd::PairingList).empty(); },
         [this] { frame->data.Devices().FindChannel(channelId(kRx, 1))->transmitterStatus.rfRemoteState = 0; });
    // The timer set up above first fires inside this dialog's event loop, after the first list
    // read has gone out.
    EXPECT_EQ(listRequest(), QDialog::Accepted);
    // The switch-on, the first list read, and at most one more read that was due before the change
    // was noticed.
    EXPECT_LE(requestsOf(emu, kRx).size(), 3u) << "no read after the one that saw it";
    EXPECT_EQ(int(entry->state), 2);
    EXPECT_EQ(texts(), std::vector<QString>{kFailed});

    // A list read that is not answered at all.
    emu.clearLog(kRx);
    // One fault for the first attempt and one for each retry: with a retry count of 3 the loop
    // adds 4. With one fewer, the last retry would be answered and the request would not fail.
    for (int i = 0; i <= g_retryCount; ++i)
        device->injectCommandFault(cmd::PairingList, devsim::ReplyFault::Silent);
    EXPECT_EQ(listRequest(), QDialog::Accepted);
    // A list that is not answered ends in state 4, a receiver that left the scan in state 2; the
    // texts differ as well.
    EXPECT_EQ(int(entry->state), 4);
    EXPECT_EQ(texts().back(), kCommunication);
}

// Cancel in "Scanning...": IDCANCEL, state 0, the receiver still scanning
// until the cancel dialog switches it off.
TEST_F(PairingExchangeTest, CancelWhileScanningLeavesTheScanToTheCancelDialog)
{
    whileRunning = [this](QDialog& d) {
        if (dynamic_cast<CPairingListReq*>(&d))
            once([this] { return !emu.frames(kRx, cmd::PairingList).empty(); }, [&d] { click(d, 2); });
    };
    EXPECT_EQ(listRequest(), QDialog::Rejected);
    EXPECT_EQ(int(entry->state), 0);
    // Leaving the list request sends no switch-off, so the device still scans until cancel() runs.
    EXPECT_EQ(deviceRemote(), 2);
    whileRunning = [](QDialog& d) { saveScreenshot(d, QStringLiteral("dez-pairing-cancel")); };
    EXPECT_EQ(cancel(), QDialog::Accepted);
    EXPECT_EQ(deviceRemote(), 0);
    EXPECT_EQ(valuesOf(kRx, cmd::RfRemote), (std::vector<int>{2, 0}));
    EXPECT_EQ(texts(), std::vector<QString>{kCanceled});
}

TEST_F(PairingExchangeTest, CancelEndsEarlyWhenTheReceiverIsLost)
{
    // The unanswered switch-off keeps the dialog waiting, which gives the timer below time to mark
    // the link as lost in the middle of the exchange.
    device->injectCommandFault(cmd::RfRemote, devsim::ReplyFault::Silent);
    once([this] { return !emu.frames(kRx, cmd::RfRemote).empty(); },
         [this] { frame->sockets.FindReceiverSocket(net(kRx))->SetLinkLost(true); });
    EXPECT_EQ(cancel(), QDialog::Accepted);
    EXPECT_EQ(texts(), std::vector<QString>{kCommunication});
}

// The select and the check of the transmitter's band, group and channel.
TEST_F(PairingExchangeTest, SelectOutcomes)
{
    // r and s become the result and the status the device reports, in that order. A null text
    // means that no message may appear.
    struct Case {
        const char* what;
        std::uint8_t r, s;
        int state;
        const char* text;
        int icon;
    };
    // Result 1 pairs even with status 7. With result 0 the status decides: 1 pairs (18), 3 is a
    // group mismatch (16), 5 is strange (14). Result 2 is strange by itself.
    const Case cases[] = {
        {"paired by result", 1, 7, 18, nullptr, 0},
        {"paired by status", 0, 1, 18, nullptr, 0},
        {"group mismatch", 0, 3, 16, "The group setting of the receiver and the transmitter is unmatch.", MsgIconInformation},
        {"strange status", 0, 5, 14, "The status of GP/CH is strange", MsgIconError},
        {"strange result", 2, 0, 14, "The result of GP/CH is strange", MsgIconError},
    };
    entry->chosenNumber = 2;
    std::strcpy(entry->chosenName, "BODY-B");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emu.clearLog(kRx);
        knobs([&](auto& ch) {
            ch.gpChResult = {c.r, c.s};
            ch.pairingSelectPolls = 2;
            // Set again in each round, so that no case depends on the state the one before left
            // behind.
            ch.txStatus[devsim::layout::txstatus::RfRemoteState] = 2;
        });
        // The messages shown pile up over the cases, so each case compares with the count at its
        // own start.
        const std::size_t before = shown().size();
        EXPECT_EQ(select(), QDialog::Accepted);
        EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S51/2", "G16", "G16", "G50/2", "G89/2"}));
        // This local hides the fixture's select() for the rest of the loop body, so the exchange
        // has to be run above it.
        const auto select = emu.frames(kRx, cmd::PairingSelect);
        ASSERT_EQ(select.size(), 1u);
        EXPECT_EQ(select[0].bytes[kPacketHeaderSize], 2);
        // The payload is the chosen number followed by the name. The string is read up to its zero
        // byte, so the check also needs the name to be terminated in the packet.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&select[0].bytes[kPacketHeaderSize + 1])), "BODY-B");
        EXPECT_EQ(int(entry->state), c.state);
        if (c.text) {
            ASSERT_EQ(shown().size(), before + 1);
            EXPECT_EQ(shown().back().text, c.text);
            EXPECT_EQ(shown().back().icon, c.icon);
        } else {
            EXPECT_EQ(shown().size(), before);
        }
    }
}

TEST_F(PairingExchangeTest, SelectGivesUpAfter30StatusReads)
{
    knobs([](auto& c) {
        // With -1 the select does not finish however often the status is read, so only the limit
        // can end it.
        c.pairingSelectPolls = -1;
        c.txStatus[devsim::layout::txstatus::RfRemoteState] = 2;
    });
    CPairingSelect d(*frame);
    d.SetEntry(entry);
    driveOnClock(d);
    EXPECT_EQ(d.DoModal(), QDialog::Accepted);
    stopDriving();
    EXPECT_EQ(int(emu.frames(kRx, cmd::Status).size()), CPairingSelect::kStatusPollLimit);
    // Just the switch-off: the select does not start a scan itself, but it ends the one that was
    // running.
    EXPECT_EQ(valuesOf(kRx, cmd::RfRemote), std::vector<int>{0});
    EXPECT_EQ(int(entry->state), 0);
    EXPECT_EQ(texts(), std::vector<QString>{kFailed});
}

TEST_F(PairingExchangeTest, OfflineEveryExchangeReportsTheCommunicationError)
{
    frame->host.linkFlags.online = false;
    frame->host.linkFlags.devicesConnected = false;
    frame->host.linkFlags.onlineProcRunning = false;
    EXPECT_EQ(listRequest(), QDialog::Accepted);
    // Offline ends in state 1, while a list read without an answer gives 4, although both show the
    // same text.
    EXPECT_EQ(int(entry->state), 1);
    EXPECT_EQ(texts(), std::vector<QString>{kCommunication});
    EXPECT_TRUE(emu.frames(kRx).empty());
}
