// The step engine on a manual clock: steps run when their timer falls due,
// a request is answered by its reply or fails at once without a window or
// after the guard, and a reply nobody waits for is not taken.
#include "config/Config.h"
#include "devices/DeviceStepEngine.h"
#include "link/CommandTable.h"
#include "link/LinkFixture.h"
#include "platform/TimerService.h"

#include <gtest/gtest.h>

namespace {

using Reply = DeviceStepEngine::Reply;

// Replaces the two things the engine waits for: time, which moves when a test advances the clock,
// and the link, whose answers are sent by hand.
class StepEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetConfiguration();
        engine.setTimerService(clock);
    }

    // Answers the engine as the link would.
    void reply(std::uint8_t command, int result)
    {
        // Sending is synchronous, so the engine has handled the reply before the next line polls
        // it.
        platform::sendMessage(engine.handle(), linkmsg::WM_DEVICE_REPLY, command, result);
    }

    // The clock and the list are declared before the engine and so outlive it; the engine's timers
    // and its callback use them.
    platform::ManualTimerService clock;
    std::vector<int> steps;
    DeviceStepEngine engine{[this](int step) { steps.push_back(step); }};
    linktest::Recorder socket; // takes requests and never answers
};

TEST_F(StepEngineTest, AStepRunsOnceWhenItsTimerFallsDueAndNotAfterStop)
{
    engine.Arm(7, 10);
    engine.Arm(3, 5);
    // Step 7 was due at 10 and is now due at 20. At 19 just step 3 has run, and one more
    // millisecond brings step 7, once.
    engine.Arm(7, 20); // re-arming replaces
    clock.advance(19);
    EXPECT_EQ(steps, std::vector<int>{3});
    clock.advance(1);
    EXPECT_EQ(steps, (std::vector<int>{3, 7}));
    engine.Arm(9, 1);
    engine.Stop();
    clock.advance(100);
    EXPECT_EQ(steps.size(), 2u);
}

TEST_F(StepEngineTest, ARequestWaitsForItsOwnReplyAndOnlyZeroSucceeds)
{
    engine.Send(socket.handle(), 0x0100007F, kKindReceiver, 2, false, cmd::Status);
    ASSERT_EQ(socket.of(linkmsg::WM_DEVICE_REQUEST).size(), 1u);
    // The request carries the engine's window, which is where the answer has to be sent.
    EXPECT_EQ(socket.messages.back().wParam, engine.handle());
    EXPECT_EQ(engine.Poll(), Reply::Pending);
    // While a request is pending the result already reads as a failure, so it must not be taken
    // for an outcome before Poll says so.
    EXPECT_EQ(engine.Result(), kLinkFailed);

    reply(cmd::ModelCode, kLinkDone); // another request's
    EXPECT_EQ(engine.Poll(), Reply::Pending);
    reply(cmd::Status, kLinkRefused);
    EXPECT_EQ(engine.Poll(), Reply::Failed);
    EXPECT_EQ(engine.Result(), kLinkRefused);
    reply(cmd::Status, kLinkDone); // nobody waits for it
    // The first outcome stands; a second answer to a finished request does not replace it.
    EXPECT_EQ(engine.Result(), kLinkRefused);

    engine.Send(socket.handle(), 0x0100007F, kKindReceiver, 0, true, cmd::Connect);
    reply(cmd::Connect, kLinkDone);
    EXPECT_EQ(engine.Poll(), Reply::Ok);
    EXPECT_EQ(engine.RequestCount(), 2);
}

TEST_F(StepEngineTest, WithoutASocketWindowTheRequestFailsAtOnce)
{
    engine.Send(platform::kNoHandle, 0x0100007F, kKindBaseUnit, 0, false, cmd::Version);
    EXPECT_EQ(engine.Poll(), Reply::Failed);
    EXPECT_EQ(engine.Result(), kLinkTimeout);
    // Nothing was sent, so the request is not counted, though it ends with the same result as a
    // time-out.
    EXPECT_EQ(engine.RequestCount(), 0);
}

TEST_F(StepEngineTest, ARequestWithoutAReplyFailsAfterTheGuardAndItsLateReplyIsIgnored)
{
    engine.Send(socket.handle(), 0x0100007F, kKindReceiver, 0, false, cmd::Status);
    clock.advance(DeviceStepEngine::ReplyGuardMs());
    // The guard is inclusive: at exactly its length the request still waits, and it fails one
    // millisecond later.
    EXPECT_EQ(engine.Poll(), Reply::Pending);
    clock.advance(1);
    EXPECT_EQ(engine.Poll(), Reply::Failed);
    EXPECT_EQ(engine.Result(), kLinkTimeout);
    reply(cmd::Status, kLinkDone);
    EXPECT_EQ(engine.Result(), kLinkTimeout);
}

TEST_F(StepEngineTest, ARequestWhoseWindowWentAwayFailsAtTheNextLook)
{
    auto gone = std::make_unique<linktest::Recorder>();
    engine.Send(gone->handle(), 0x0100007F, kKindReceiver, 0, false, cmd::Status);
    EXPECT_EQ(engine.Poll(), Reply::Pending);
    gone.reset();
    // No time has passed on the clock, so it is Poll itself that notices the missing window,
    // without waiting for the guard.
    EXPECT_EQ(engine.Poll(), Reply::Failed);
    EXPECT_EQ(engine.Result(), kLinkTimeout);
}

TEST_F(StepEngineTest, TheGuardCoversTheLinksWorstCase)
{
    struct Case {
        int retries, timeoutMs;
        std::uint32_t guardMs;
    };
    // Tries x max(time-out, 500) + retries x (500 spacing + 1000 read), twice, + 1000.
    for (const Case c : {Case{5, 500, 2 * (6 * 500 + 5 * 1500) + 1000}, Case{0, 100, 2 * 500 + 1000},
                         Case{2, 2000, 2 * (3 * 2000 + 2 * 1500) + 1000}}) {
        // The guard is worked out from these globals at each call. Five retries at 500 ms give
        // 3000 + 7500 = 10500, doubled and with 1000 added 22000. With no retries, the time-out of
        // 100 is raised to 500, which gives 2000.
        g_retryCount = c.retries;
        g_networkTimeout = c.timeoutMs;
        EXPECT_EQ(DeviceStepEngine::ReplyGuardMs(), c.guardMs) << c.retries << " " << c.timeoutMs;
    }
}

} // namespace
