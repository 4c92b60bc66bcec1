// Sending a receiver channel's group/channel on to its transmitter, against
// the emulator: the requests of each path, the question and the messages,
// the result byte, and that the dialog stays invisible until the transfer.
#include "ReceiverDialogFixture.h"
#include "common/Screenshot.h"

#include "model/DeviceRecords.h"
#include "model/ModelTables.h"
#include "proplist/SendGPCH.h"

#include <QApplication>
#include <QTimer>

using namespace dlgtest;

namespace {

// Sends band 1, group 3 and channel 7 through the dialog and follows the request order: S32 writes
// them to the receiver, G16 reads the link state, S88 starts the transfer after the question, G89
// polls it and S90 ends it. transferScript() sets what the polls report, answer sets the reply to
// the question, and run() gathers what can be seen of the dialog before it is destroyed. The
// closing code, the result and the visibility are separate findings, since a run can close
// normally with either result.
const std::uint32_t kRx = ipv4(127, 0, 0, 3);
const QString kCaption = QStringLiteral("Group/Channel Setting");
const QString kQuestion = QStringLiteral("Do you want to send the Group/Channel setting of the receiver to the transmitter?");
const QString kCommunicationError = QStringLiteral("The communication error occurred.");

} // namespace

class SendGpChTest : public ReceiverDialogTest {
protected:
    // Starts with values that a finished run does not give in these tests, so a field left
    // unfilled shows up in the checks.
    struct Run {
        int code = -1;
        int result = -1;
        bool shown = false;
        bool visibleWhileRunning = false;
    };
    // Installs its own whileRunning hook and so replaces one set by a test. A test that has to act
    // during the run uses when() or a timer instead.
    Run run()
    {
        CSendGPCH dialog(*frame);
        dialog.SetAddress(net(kRx));
        // The index counts from 0 and appears in the requests as /1.
        dialog.SetChannelIndex(0);
        dialog.SetBand(1);
        dialog.SetGroup(3);
        dialog.SetChannel(7);
        Run r;
        // Opacity is measured because a dialog inside exec() counts as visible to Qt even when
        // nothing of it can be seen.
        whileRunning = [&r](QDialog& d) { r.visibleWhileRunning = d.windowOpacity() > 0.0; };
        r.code = dialog.Run();
        r.result = dialog.GetResult();
        r.shown = dialog.IsShown();
        return r;
    }
    // Loads the transfer replies for the first channel: the number of busy polls, the outcome
    // byte, and the busy value that comes with the outcome. {1, 3, 0} answers the first poll with
    // busy and the second with outcome 3.
    devsim::ReceiverModel& transferScript(devsim::ReceiverModel::TransferScript s)
    {
        devsim::ReceiverModel& rx = receiverAt(kRx);
        // Held only while the script is written. The returned reference is not covered by it, so
        // later access needs a lock of its own.
        std::lock_guard lock(rx.mutex());
        rx.channels[0].gpChTransfer = s;
        return rx;
    }
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const auto& m : shown())
            out.push_back(m.text);
        return out;
    }
};

TEST_F(SendGpChTest, UnreachableTransmitterIsNeitherAskedNorShown)
{
    // No transmitter link is set, so the status read ends the run before the question.
    devsim::ReceiverModel& rx = connected(kRx);
    const Run r = run();
    EXPECT_EQ(r.code, 1);
    // 1 although nothing reached the transmitter: in these tests 0 is kept for a mismatch and for
    // settings the receiver refused.
    EXPECT_EQ(r.result, 1);
    EXPECT_FALSE(r.shown);
    EXPECT_FALSE(r.visibleWhileRunning);
    // S90 is sent even though no S88 opened a transfer.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S32/1", "G16", "S90/1"}));
    EXPECT_TRUE(shown().empty());
    // The group/channel went out from the record.
    std::lock_guard lock(rx.mutex());
    // The receiver has taken the new values by now; the missing transmitter stops the transfer,
    // not the receiver's own setting.
    EXPECT_EQ(rx.channels[0].status[devsim::layout::status::Group], 3);
    EXPECT_EQ(rx.channelNumber(0), 7);
}

TEST_F(SendGpChTest, NoEndsTheTransferUnstarted)
{
    connected(kRx).setTransmitterLink(0, true);
    // 2 answers No. The question comes after the write and the status read, so the receiver keeps
    // the new setting either way.
    answer = 2;
    const Run r = run();
    EXPECT_EQ(r.result, 1);
    EXPECT_FALSE(r.shown);
    // The same three requests as with an unreachable transmitter; what differs is that the
    // question was asked.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S32/1", "G16", "S90/1"}));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, kQuestion);
    EXPECT_EQ(shown()[0].caption, kCaption);
    EXPECT_EQ(shown()[0].icon, MsgIconQuestion);
}

// What the transmitter reports after one busy poll: message, icon, result.
TEST_F(SendGpChTest, TransferOutcomes)
{
    struct Case {
        // The byte reported once the transmitter is no longer busy.
        std::uint8_t outcome;
        const char* text;
        int icon;
        int result;
    };
    // Only the three mismatches, 2 to 4, give result 0. A lost link and the unlisted byte 7 are
    // shown as errors but leave the result at 1.
    const Case cases[] = {
        {1, "It succeeded in the setting of Group/Channel to Transmitter.", 240, 1},
        {0, "A remote communication between the receiver and the transmitter is disconnected.", MsgIconError, 1},
        {2, "The band setting of the receiver and the transmitter is unmatch.", MsgIconInformation, 0},
        {3, "The group setting of the receiver and the transmitter is unmatch.", MsgIconInformation, 0},
        {4, "The channel setting of the receiver and the transmitter is unmatch.", MsgIconInformation, 0},
        {7, "The status of GP/CH is strange", MsgIconError, 1},
    };
    connected(kRx).setTransmitterLink(0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        emu.clearLog(kRx);
        transferScript({1, c.outcome, 0});
        const std::size_t before = shown().size();
        const Run r = run();
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.result, c.result);
        EXPECT_TRUE(r.shown);
        // One busy reply makes two polls, and S90 follows whatever the outcome was.
        EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S32/1", "G16", "S88/1", "G89/1", "G89/1", "S90/1"}));
        // Two messages per run, the question and then the outcome, hence the indexes before and
        // before + 1.
        ASSERT_EQ(shown().size(), before + 2);
        EXPECT_EQ(shown()[before].text, kQuestion);
        EXPECT_EQ(shown()[before + 1].text, c.text);
        EXPECT_EQ(shown()[before + 1].icon, c.icon);
        EXPECT_EQ(shown()[before + 1].caption, kCaption);
    }
}

TEST_F(SendGpChTest, TransmitterStaysBusy)
{
    connected(kRx).setTransmitterLink(0, true);
    // The busy count is far above the number of polls, so the outcome 1 behind it is not reached.
    transferScript({1000, 1, 0});
    const Run r = run();
    EXPECT_EQ(r.result, 1);
    // Six polls are the limit. The transfer is then ended with S90, as after a proper outcome.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S32/1", "G16", "S88/1", "G89/1", "G89/1", "G89/1", "G89/1", "G89/1",
                                               "G89/1", "S90/1"}));
    EXPECT_EQ(texts().back(), "The setting of Group/Channel to the transmitter was not completed in time.");
}

// Failures: each reported once; an open transfer is always ended (90); a
// group/channel the receiver did not take is not reported as applied.
TEST_F(SendGpChTest, FailuresEndAnOpenTransferAndReportNoSuccess)
{
    struct Case {
        const char* what;
        std::uint8_t command;
        devsim::ReplyFault fault;
        // The busy value sent along with the outcome. With 5, which is neither busy nor done, the
        // outcome 1 must not be taken as a success.
        std::uint8_t finalBusy;
        Requests requests;
        QString text;
        int result;
    };
    const QString busyText = QStringLiteral("Because %1 is busy, it is impossible to change the setting of "
                                            "Group/Channel..Please change setting of Group/Channel of it again.")
                                 .arg(GetModelName(kModelDezM08CK));
    // The two early refusals differ: after a refused S32 the status read is skipped but S90 is
    // sent, after a refused G16 nothing follows. Only the refused S32 gives result 0.
    const Case cases[] = {
        {"group/channel refused", cmd::GroupChannel, devsim::ReplyFault::Refuse, 0, {"S32/1", "S90/1"}, busyText, 0},
        {"start refused", cmd::TxSendGroupChannel, devsim::ReplyFault::Refuse, 0,
         {"S32/1", "G16", "S88/1", "S90/1"},
         "A remote communication between the receiver and the transmitter is disconnected.", 1},
        {"progress refused", cmd::TxGroupChannelResult, devsim::ReplyFault::Refuse, 0,
         {"S32/1", "G16", "S88/1", "G89/1", "S90/1"}, kCommunicationError, 1},
        {"strange busy value", 0, devsim::ReplyFault::None, 5, {"S32/1", "G16", "S88/1", "G89/1", "S90/1"},
         "The result of GP/CH is strange", 1},
        {"status read refused", cmd::Status, devsim::ReplyFault::Refuse, 0, {"S32/1", "G16"}, kCommunicationError, 1},
    };
    connected(kRx).setTransmitterLink(0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emu.clearLog(kRx);
        // No busy replies, so a case that gets as far as polling is decided by its first poll.
        transferScript({0, 1, c.finalBusy});
        // Command 0 stands for no fault; the busy value alone makes that case.
        if (c.command)
            receiverAt(kRx).injectCommandFault(c.command, c.fault);
        const Run r = run();
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(requestsOf(emu, kRx), c.requests);
        // Only the last message is compared, because the question comes first in the cases that
        // get past the status read.
        EXPECT_EQ(texts().back(), c.text);
    }
}

TEST_F(SendGpChTest, DisconnectedReceiverSendsNothing)
{
    connected(kRx).setTransmitterLink(0, true);
    // Lost before the run starts, so not even S32 goes out.
    frame->sockets.FindReceiverSocket(net(kRx))->SetLinkLost(true);
    const Run r = run();
    // 2 marks a run broken off by the lost receiver, where the refusals and transmitter errors of
    // the other tests close with 1.
    EXPECT_EQ(r.code, 2);
    EXPECT_FALSE(r.shown);
    EXPECT_TRUE(emu.frames(kRx).empty());
    // Compares the whole list, which also shows that the question was not asked.
    EXPECT_EQ(texts(), std::vector<QString>{kCommunicationError});
    EXPECT_EQ(shown()[0].caption, kCaption);
    EXPECT_EQ(shown()[0].icon, MsgIconError);
}

// A receiver lost while the transmitter runs the transfer: the transfer is
// still ended before the dialog goes.
TEST_F(SendGpChTest, ReceiverLostDuringTheTransferStillEndsIt)
{
    connected(kRx).setTransmitterLink(0, true);
    // Keeps the transmitter busy, so the lost link is what ends the run and not an outcome.
    transferScript({1000, 1, 0});
    CMMSocket* socket = frame->sockets.FindReceiverSocket(net(kRx));
    // Once the transfer is polled the receiver stays lost: a reply already on
    // its way may report it back, so the loss is set again on every tick.
    QTimer lose;
    QObject::connect(&lose, &QTimer::timeout, [this, socket] {
        // Waits for the first poll in the log; an earlier loss would end the run before a transfer
        // was open.
        if (!emu.frames(kRx, cmd::TxGroupChannelResult).empty())
            socket->SetLinkLost(true);
    });
    lose.start(2);
    when(kRx, cmd::TxGroupChannelResult, [] {
        // The dialog is looked up among the top-level windows, since run() creates it and uses the
        // whileRunning hook itself.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<CSendGPCH*>(w))
                saveScreenshot(*w, QStringLiteral("dez-send-gpch"));
    });
    const Run r = run();
    lose.stop();
    EXPECT_EQ(r.code, 2);
    const Requests requests = requestsOf(emu, kRx);
    // How many polls get out before the loss is noticed depends on timing, so only a minimum is
    // fixed: the four opening requests and S90. It also guards the iterator range below.
    ASSERT_GE(requests.size(), 5u);
    EXPECT_EQ(Requests(requests.begin(), requests.begin() + 4), (Requests{"S32/1", "G16", "S88/1", "G89/1"}));
    EXPECT_EQ(requests.back(), "S90/1");
    EXPECT_EQ(texts().back(), kCommunicationError);
}
