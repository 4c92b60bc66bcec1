// Secure-key acquisition against the emulator: the requests of one
// channel's run in each of its outcomes, the message it ends with, Cancel
// and the stop-only run, and the multi-channel run over a list.
#include "ReceiverDialogFixture.h"
#include "common/Screenshot.h"

#include "model/DeviceRecords.h"
#include "proplist/SecureKeyWait.h"
#include "proplist/SecureKeyWaitMulti.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace dlgtest;

namespace {

// Drives the secure-key dialogs in a real event loop and judges them by what the emulated receiver
// logged, not just by what they return. A test connects a receiver, sets its transmitter link,
// loads the poll replies with script() and runs the dialog; whileRunning and when() act inside
// that run, at its start or when a given command reaches the receiver. A run reads the status
// (G16), starts the acquisition (S35), polls it (G38) and writes the mode (S33); a failure leaves
// this path early. The multi-channel tests walk the same path per list entry and read a result per
// key.
const std::uint32_t kRx = ipv4(127, 0, 0, 3);
const std::uint32_t kRx2 = ipv4(127, 0, 0, 4);
const std::uint32_t kRx3 = ipv4(127, 0, 0, 5);

// Far above the six polls a run makes, so the busy replies cannot run out before the run gives up.
constexpr int kBusyForever = 1000;

// Builds n copies of channel 1's poll, so polls(6) stands for six G38/1 in a row.
Requests polls(int n)
{
    return Requests(std::size_t(n), "G38/1");
}

// The left operand is taken by value and extended, which leaves the caller's list as it was.
// {"G16", "S35/1"} + polls(6) + {"S35/1", "G38/1"} gives ten requests in sending order.
Requests operator+(Requests a, const Requests& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

class SecureKeyTest : public ReceiverDialogTest {
protected:
    // Uses a fresh dialog per call. The return value tells how the dialog closed, 2 after Cancel
    // and 1 otherwise, and failed acquisitions also close with 1; the outcome itself is in
    // resultCode, so a test has to check both.
    int run(std::uint32_t host, bool stopOnly = false, std::uint8_t channel = 1)
    {
        CSecureKeyWait dialog(*frame);
        dialog.SetAddress(net(host));
        dialog.SetChannel(channel);
        dialog.SetStopOnly(stopOnly);
        const int code = dialog.Run();
        // Copied out here because the dialog is destroyed on return.
        resultCode = dialog.GetResultCode();
        return code;
    }
    // Sets what the polls report after a start and after a stop. The first number counts the busy
    // replies and the second is the byte that follows them: {2, 1, 0} answers two polls with busy
    // and the third with 1. The default stop script reports 3, cancelled, on the first poll.
    void script(std::uint32_t host, devsim::ReceiverModel::TransferScript start,
                devsim::ReceiverModel::TransferScript stop = {0, 3, 0})
    {
        devsim::ReceiverModel& rx = receiverAt(host);
        std::lock_guard lock(rx.mutex());
        // Both scripts go to every channel of the receiver, so a test on channel 2 needs no other
        // call than one on channel 1.
        for (auto& c : rx.channels) {
            c.secureKeyStart = start;
            c.secureKeyStop = stop;
        }
    }
    // Holds the code of the latest run() only; -1 until there was one.
    int resultCode = -1;
};

TEST_F(SecureKeyTest, LinkDownReadsStatusOnlyAndEndsWithCode1)
{
    // The transmitter link is not set up here, so the status read already finds it down and no
    // start follows.
    connected(kRx);
    EXPECT_EQ(run(kRx), 1);
    EXPECT_EQ(resultCode, kSecureKeyLinkDown);
    EXPECT_EQ(requestsOf(emu, kRx), Requests{"G16"});
    // Asserted, not expected: the lines below index the first message and would read past an empty
    // list.
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text,
              "A remote communication between the receiver and the transmitter is disconnected.");
    EXPECT_EQ(shown()[0].caption, "Encryption - STAGE L / CH1");
    EXPECT_EQ(shown()[0].icon, MsgIconError);
}

TEST_F(SecureKeyTest, AcquiredKeySwitchesTheChannelToSecureKey)
{
    // The link is set by zero-based index, while run() takes the channel number counted from 1:
    // index 1 is the /2 in the requests.
    connected(kRx).setTransmitterLink(1, true);
    script(kRx, {2, 1, 0});
    EXPECT_EQ(run(kRx, false, 2), 1);
    EXPECT_EQ(resultCode, kSecureKeyAcquired);
    // Two busy replies and the final one make three polls; the mode is written after the key has
    // been reported as acquired.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"G16", "S35/2", "G38/2", "G38/2", "G38/2", "S33/2"}));
    // A single 1, the start. A stop would have added a 2.
    EXPECT_EQ(valuesOf(kRx, cmd::SecureKey), std::vector<int>{1});
    EXPECT_EQ(valuesOf(kRx, cmd::EncryptionMode), std::vector<int>{3});
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "It succeeded in acquiring the secure key.");
    EXPECT_EQ(shown()[0].caption, "Encryption - STAGE L / CH2");
    EXPECT_EQ(shown()[0].icon, 240);
}

TEST_F(SecureKeyTest, BusyOnAllSixPollsStopsAndFailsWithCode4)
{
    connected(kRx).setTransmitterLink(0, true);
    script(kRx, {kBusyForever, 1, 0});
    EXPECT_EQ(run(kRx), 1);
    // The stop is answered with 3, cancelled, yet the code is that of a failure: running out of
    // polls decides the outcome, not the answer to the stop.
    EXPECT_EQ(resultCode, kSecureKeyFailed);
    // After the sixth busy reply the run sends the stop and polls once more to see it through.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"G16", "S35/1"} + polls(6) + Requests{"S35/1", "G38/1"}));
    EXPECT_EQ(valuesOf(kRx, cmd::SecureKey), (std::vector<int>{1, 2}));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "It failed in the acquisition of the secure key. ");
    // No mode was sent, and the record does not hold the 3 that the successful run writes.
    EXPECT_EQ(frame->data.Devices().FindChannel(channelId(kRx, 0))->channelStatus.encryptionMode, 1);
}

// How the receiver answers decides the code; nothing after the answer is sent.
TEST_F(SecureKeyTest, OutcomesGiveTheirCodes)
{
    struct Case {
        const char* what;
        // 0 means that no fault is injected and the result byte decides.
        std::uint8_t faultCommand;
        devsim::ReplyFault fault;
        // Reported by the first poll, since the scripts below have no busy replies. It has no
        // effect where the run ends before polling.
        std::uint8_t resultByte;
        int code;
        Requests requests;
    };
    // Refusals do not share one code: a refused start counts as link down, a refused status read
    // or mode write as a communication error. Bytes 0, 2 and 3 have codes of their own, while 9
    // shows that another byte ends as a plain failure.
    const Case cases[] = {
        {"start refused", cmd::SecureKey, devsim::ReplyFault::Refuse, 1, kSecureKeyLinkDown, {"G16", "S35/1"}},
        {"status read refused", cmd::Status, devsim::ReplyFault::Refuse, 1, kSecureKeyCommunicationError, {"G16"}},
        {"mode set refused", cmd::EncryptionMode, devsim::ReplyFault::Refuse, 1, kSecureKeyCommunicationError,
         {"G16", "S35/1", "G38/1", "S33/1"}},
        {"link down", 0, devsim::ReplyFault::None, 0, kSecureKeyLinkDown, {"G16", "S35/1", "G38/1"}},
        {"transmitter not set", 0, devsim::ReplyFault::None, 2, kSecureKeyTransmitterNotSet, {"G16", "S35/1", "G38/1"}},
        {"cancelled", 0, devsim::ReplyFault::None, 3, kSecureKeyCancelled, {"G16", "S35/1", "G38/1"}},
        {"other byte", 0, devsim::ReplyFault::None, 9, kSecureKeyFailed, {"G16", "S35/1", "G38/1"}},
        // Last: the link gives the receiver up after its tries.
        {"start unanswered", cmd::SecureKey, devsim::ReplyFault::Silent, 1, kSecureKeyCommunicationError,
         {"G16", "S35/1", "S35/1"}},
    };
    connected(kRx).setTransmitterLink(0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one receiver, so its log has to start empty for the exact comparison
        // below.
        emu.clearLog(kRx);
        script(kRx, {0, c.resultByte, 0});
        // A refusal is final; an unanswered request is tried again.
        const int tries = c.fault == devsim::ReplyFault::Silent ? g_retryCount + 1 : 1;
        // One fault is queued per attempt. With too few of them the repeated request would be
        // answered and the run would go on; the two S35/1 expected for the silent case are the
        // first try and one retry.
        for (int i = 0; c.faultCommand && i < tries; ++i)
            receiverAt(kRx).injectCommandFault(c.faultCommand, c.fault);
        // Messages pile up over the cases, so the check is for exactly one more than before.
        const std::size_t before = shown().size();
        EXPECT_EQ(run(kRx), 1);
        EXPECT_EQ(resultCode, c.code);
        EXPECT_EQ(requestsOf(emu, kRx), c.requests);
        ASSERT_EQ(shown().size(), before + 1);
        // Compares with the dialogs' own message function, which ties the message to the code but
        // does not check its wording.
        EXPECT_EQ(shown().back().text, SecureKeyResultMessage(c.code));
    }
}

TEST_F(SecureKeyTest, CancelClosesAtOnceAndTheStopOnlyRunConfirms)
{
    connected(kRx).setTransmitterLink(0, true);
    script(kRx, {kBusyForever, 1, 0});
    whileRunning = [this](QDialog& d) {
        // Waits for the first poll, so that Cancel meets an acquisition already under way rather
        // than one not yet started.
        when(kRx, cmd::SecureKeyStatus, [&d] {
            saveScreenshot(d, QStringLiteral("dez-secure-key"));
            // Escape works as Cancel while Cancel can be pressed.
            QTest::keyClick(&d, Qt::Key_Escape);
        });
    };
    EXPECT_EQ(run(kRx), 2);
    // Closing by Cancel gives code 2 and no message; the stop-only run below is what confirms the
    // cancellation.
    EXPECT_TRUE(shown().empty());

    whileRunning = [](QDialog& d) {
        // Buttons are found by object name, which is the control's number; "2" is Cancel here and
        // Abort in the multi-channel dialog.
        auto* cancel = d.findChild<QPushButton*>(QStringLiteral("2"));
        EXPECT_FALSE(cancel->isVisible()) << "no Cancel in the stop-only run";
        QTest::keyClick(&d, Qt::Key_Escape); // nothing to cancel
    };
    emu.clearLog(kRx);
    // Closes with 1 although the result is "cancelled": in this run the stop is the work to be
    // done, and Escape had no effect on it.
    EXPECT_EQ(run(kRx, true), 1);
    EXPECT_EQ(resultCode, kSecureKeyCancelled);
    // Neither a status read nor a start: the run sends the stop at once and polls for its answer.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S35/1", "G38/1"}));
    EXPECT_EQ(valuesOf(kRx, cmd::SecureKey), std::vector<int>{2});
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "The acquisition processing of the secure key was canceled.");

    // The receiver reporting anything but "cancelled" after the stop: code 4.
    script(kRx, {0, 1, 0}, {0, 1, 0});
    // The stop is now answered with 1, the byte that means success after a start. After a stop it
    // counts as a failure.
    EXPECT_EQ(run(kRx, true), 1);
    EXPECT_EQ(resultCode, kSecureKeyFailed);
}

TEST_F(SecureKeyTest, RemovedReceiverEndsTheRunWithCode5)
{
    connected(kRx).setTransmitterLink(0, true);
    script(kRx, {kBusyForever, 1, 0});
    whileRunning = [this](QDialog&) {
        // The record goes while the first poll is being handled, so the run has to notice the loss
        // between two requests.
        when(kRx, cmd::SecureKeyStatus, [this] { frame->data.Devices().RemoveReceiver(net(kRx)); });
    };
    EXPECT_EQ(run(kRx), 1);
    EXPECT_EQ(resultCode, kSecureKeyCommunicationError);
    // The three are G16, S35/1 and G38/1; not even a stop is sent to a receiver that is no longer
    // registered.
    EXPECT_EQ(requestsOf(emu, kRx).size(), 3u) << "nothing after the removal";

    // Never registered: nothing is sent.
    EXPECT_EQ(run(kRx2), 1);
    EXPECT_EQ(resultCode, kSecureKeyCommunicationError);
}

class SecureKeyMultiTest : public SecureKeyTest {
protected:
    // Initialised while the fixture is constructed, which is before SetUp(), so frame must already
    // exist by then. Being a member, the same dialog can be run twice and asked for results after
    // Run().
    CSecureKeyWaitMulti multi{*frame};
    // Starts as true so that the check for false fails if the hook that reads the button did not
    // run.
    bool abortEnabled = true;
};

TEST_F(SecureKeyMultiTest, OneChannelDisablesAbortAndSucceedsOnlyWhenTheModeIsSet)
{
    connected(kRx).setTransmitterLink(0, true);
    script(kRx, {0, 1, 0});
    whileRunning = [this](QDialog& d) {
        abortEnabled = d.findChild<QPushButton*>(QStringLiteral("2"))->isEnabled();
        QTest::keyClick(&d, Qt::Key_Escape); // Abort is disabled: no abort
    };
    // The 7 is a key chosen by the caller, under which the result is asked for later; it is not a
    // channel number or a list position.
    multi.AddChannel(channelId(kRx, 0), 7, QStringLiteral("STAGE L"));
    EXPECT_EQ(multi.Run(), 1);
    EXPECT_FALSE(abortEnabled);
    EXPECT_EQ(multi.GetResult(7), 1);
    // An unknown key gives the same 0 as a failed channel, so 0 alone does not tell the two apart.
    EXPECT_EQ(multi.GetResult(8), 0) << "unknown key";
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"G16", "S35/1", "G38/1", "S33/1"}));

    emu.clearLog(kRx);
    receiverAt(kRx).injectCommandFault(cmd::EncryptionMode, devsim::ReplyFault::Refuse);
    // The entry is still in the list, and its result changes from 1 to 0. The requests equal those
    // of the good run, so the refused mode write alone makes the difference.
    EXPECT_EQ(multi.Run(), 1);
    EXPECT_EQ(multi.GetResult(7), 0);
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"G16", "S35/1", "G38/1", "S33/1"}));

    multi.ClearChannels();
    EXPECT_EQ(multi.GetResult(7), 0);
    // The result was 0 before the clearing too, so this is the check that shows the list was
    // emptied.
    EXPECT_TRUE(multi.Channels().empty());
}

TEST_F(SecureKeyMultiTest, DisconnectedReceiverIsSkippedWithResult0)
{
    for (std::uint32_t host : {kRx, kRx2, kRx3}) {
        connected(host).setTransmitterLink(0, true);
        script(host, {1, 1, 0});
    }
    // The receiver stays registered and keeps its socket; only the link is marked as lost.
    frame->sockets.FindReceiverSocket(net(kRx2))->SetLinkLost(true);
    multi.AddChannel(channelId(kRx, 0), 0, QStringLiteral("A"));
    multi.AddChannel(channelId(kRx2, 0), 1, QStringLiteral("B"));
    multi.AddChannel(channelId(kRx3, 0), 2, QStringLiteral("C"));
    QString textMidRun;
    int progressMidRun = -1;
    whileRunning = [&](QDialog& d) {
        // The third entry is the one observed, because by then the skipped second one must have
        // been counted.
        when(kRx3, cmd::SecureKeyStatus, [&] {
            textMidRun = d.findChild<QLabel*>(QStringLiteral("1554"))->text();
            progressMidRun = d.findChild<QProgressBar*>(QStringLiteral("1553"))->value();
            saveScreenshot(d, QStringLiteral("dez-secure-key-multi"));
        });
    };
    EXPECT_EQ(multi.Run(), 1);
    EXPECT_EQ(multi.GetResult(0), 1);
    EXPECT_EQ(multi.GetResult(1), 0);
    EXPECT_EQ(multi.GetResult(2), 1);
    // Whole percent, rounded down: 1 of 3 gives 33 and 2 of 3 gives 66. The skipped entry moves
    // the bar like a finished one.
    EXPECT_EQ(multi.ProgressHistory(), (std::vector<int>{0, 33, 66, 100}));
    EXPECT_TRUE(emu.frames(kRx2).empty());
    EXPECT_EQ(requestsOf(emu, kRx3), (Requests{"G16", "S35/1", "G38/1", "G38/1", "S33/1"}));
    EXPECT_EQ(textMidRun, "Now setting C [CH1] ...");
    EXPECT_EQ(progressMidRun, 66);
}

TEST_F(SecureKeyMultiTest, AbortStopsOnTheCurrentChannelAndLeavesTheRest)
{
    for (std::uint32_t host : {kRx, kRx2}) {
        connected(host).setTransmitterLink(0, true);
        script(host, {2, 1, 0});
    }
    multi.AddChannel(channelId(kRx, 0), 0, QStringLiteral("A"));
    multi.AddChannel(channelId(kRx2, 0), 1, QStringLiteral("B"));
    // Pressed while the first channel's start is being handled. With two entries Abort is enabled,
    // unlike in the run with one.
    whileRunning = [this](QDialog& d) { when(kRx, cmd::SecureKey, [&d] { QTest::keyClick(&d, Qt::Key_Escape); }); };
    // An aborted run also closes with 1, so the caller cannot tell it from a complete one by this
    // code.
    EXPECT_EQ(multi.Run(), 1);
    // The first channel ran to its end, then its acquisition was stopped.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"G16", "S35/1", "G38/1", "G38/1", "G38/1", "S33/1", "S35/1", "G38/1"}));
    // The abort adds the closing 2 after the channel has finished its polls and its mode write; it
    // does not cut them short.
    EXPECT_EQ(valuesOf(kRx, cmd::SecureKey), (std::vector<int>{1, 2}));
    EXPECT_TRUE(emu.frames(kRx2).empty());
    // The mode had been set before the stop was sent, so the channel keeps its success.
    EXPECT_EQ(multi.GetResult(0), 1);
    EXPECT_EQ(multi.GetResult(1), 1) << "not reached: nothing to report";
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "          Aborted.          ");
    EXPECT_EQ(shown()[0].caption, "Encryption");
    EXPECT_EQ(shown()[0].icon, MsgIconWarning);
}

TEST_F(SecureKeyMultiTest, RemovedReceiverEndsItsEntryWithResult0)
{
    for (std::uint32_t host : {kRx, kRx2}) {
        connected(host).setTransmitterLink(0, true);
        script(host, {kBusyForever, 1, 0});
    }
    multi.AddChannel(channelId(kRx, 0), 0, QStringLiteral("A"));
    multi.AddChannel(channelId(kRx2, 0), 1, QStringLiteral("B"));
    // Removed while its acquisition runs: no further request, and the run goes on.
    whileRunning = [this](QDialog&) {
        when(kRx, cmd::SecureKeyStatus, [this] { frame->data.Devices().RemoveReceiver(net(kRx)); });
    };
    {
        // The inner block releases the lock before Run(), during which the emulated receiver has
        // to answer. It replaces the endless busy script for the second receiver's first channel,
        // so this entry can succeed.
        std::lock_guard lock(receiverAt(kRx2).mutex());
        receiverAt(kRx2).channels[0].secureKeyStart = {0, 1, 0};
    }
    EXPECT_EQ(multi.Run(), 1);
    // The list ends at the poll during which the record went: no stop and no mode write follow.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"G16", "S35/1", "G38/1"}));
    EXPECT_EQ(multi.GetResult(0), 0);
    EXPECT_EQ(multi.GetResult(1), 1);
    EXPECT_EQ(requestsOf(emu, kRx2), (Requests{"G16", "S35/1", "G38/1", "S33/1"}));
}
