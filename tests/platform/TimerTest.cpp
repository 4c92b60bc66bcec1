#include "platform/MessageTarget.h"
#include "platform/TimerSchedule.h"
#include "platform/TimerService.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;

namespace {

struct Ticker : QObject, MessageTarget {
    std::vector<int> ticks;
    std::vector<std::uint32_t> times;
    std::function<void(int)> onTick;
    void onTimer(int id) override
    {
        ticks.push_back(id);
        times.push_back(timerService().now());
        if (onTick)
            onTick(id);
    }
    int count(int id) const { return static_cast<int>(std::count(ticks.begin(), ticks.end(), id)); }
};

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 5000);
}

} // namespace

TEST(Timers, ReArmingAnIdReplacesIt)
{
    Ticker t;
    t.setOneShotTimer(7, 60'000);
    t.setOneShotTimer(7, 20);
    t.setOneShotTimer(8, 200); // a later sentinel: 7 must not have fired twice by then
    ASSERT_TRUE(waitFor([&] { return t.count(8) == 1; }));
    EXPECT_EQ(t.ticks, (std::vector<int>{7, 8}));
    EXPECT_FALSE(t.hasTimer(7));

    t.setTimer(5, 60'000);
    t.setTimer(5, 10); // periodic at the new interval
    EXPECT_TRUE(waitFor([&] { return t.count(5) >= 3; }));
}

TEST(Timers, StopTimerStopsTicks)
{
    Ticker t;
    t.setTimer(3, 10);
    ASSERT_TRUE(waitFor([&] { return t.count(3) >= 1; }));
    EXPECT_TRUE(t.stopTimer(3));
    EXPECT_FALSE(t.stopTimer(3));
    const int before = t.count(3);
    t.setOneShotTimer(4, 100);
    ASSERT_TRUE(waitFor([&] { return t.count(4) == 1; }));
    EXPECT_EQ(t.count(3), before);
}

TEST(Timers, OneShotStepsMayArmTheNextStepFromTheHandler)
{
    Ticker t;
    t.onTick = [&](int step) {
        EXPECT_FALSE(t.hasTimer(step));
        if (step < 5)
            t.setOneShotTimer(step + 1, 5);
    };
    t.setOneShotTimer(1, 5);
    EXPECT_TRUE(waitFor([&] { return t.ticks.size() == 5; }));
    EXPECT_EQ(t.ticks, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(Timers, ManualServiceFiresDueTimersInOrderWhenAdvanced)
{
    ManualTimerService clock(0xFFFFFF00u); // crosses the wrap on the way
    Ticker a, b;
    a.setTimerService(clock);
    b.setTimerService(clock);
    a.setTimer(1, 100);
    b.setOneShotTimer(2, 250);
    a.setOneShotTimer(3, 100); // due with timer 1: armed later, fires later
    clock.advance(99);
    EXPECT_TRUE(a.ticks.empty());
    clock.advance(251);
    EXPECT_EQ(a.ticks, (std::vector<int>{1, 3, 1, 1}));
    EXPECT_EQ(a.times, (std::vector<std::uint32_t>{0xFFFFFF64u, 0xFFFFFF64u, 0xFFFFFFC8u, 0x2Cu}));
    EXPECT_EQ(b.ticks, (std::vector<int>{2}));
    EXPECT_EQ(b.times, (std::vector<std::uint32_t>{0xFFFFFFFAu}));
    EXPECT_EQ(clock.now(), 0x5Eu);

    a.setTimer(1, 1000); // replaces
    a.onTick = [&](int) { a.stopTimer(1); };
    clock.advance(5000);
    EXPECT_EQ(a.count(1), 4);
    EXPECT_FALSE(a.hasTimer(1));
}

TEST(Timers, DestroyedTargetLeavesManualService)
{
    ManualTimerService clock;
    {
        Ticker gone;
        gone.setTimerService(clock);
        gone.setTimer(1, 10);
    }
    clock.advance(100); // would call a dead target
    SUCCEED();
}

// The real service's plan, stepped through chosen times on its clock: which
// timers fire in one wake, and never before they are due.
namespace {

constexpr std::int64_t ms(std::int64_t n)
{
    return n * TimerSchedule::kNsPerMs;
}

// The timers that fire at `now`, in order, as a wake at `now` fires them.
std::vector<const MessageTarget*> fireAt(TimerSchedule& schedule, std::int64_t now)
{
    std::vector<const MessageTarget*> fired;
    while (const auto due = schedule.takeDue(now))
        fired.push_back(due->target);
    return fired;
}

} // namespace

TEST(Timers, TimersDueCloseTogetherFireInOneWakeAndNeverEarly)
{
    const std::int64_t t0 = ms(7'000);
    Ticker first, second, alone;
    TimerSchedule s;
    EXPECT_EQ(s.wakeTime(), TimerSchedule::kNever);
    s.arm(first, 1, 200, true, t0);
    EXPECT_EQ(s.wakeTime(), t0 + ms(200)); // alone: on time
    s.arm(second, 1, 206, true, t0);       // due 6 ms after the first: within its slack of 10 ms
    EXPECT_EQ(s.wakeTime(), t0 + ms(206)); // one wake: the first waits for the second
    EXPECT_TRUE(fireAt(s, t0 + ms(200) - 1).empty());
    EXPECT_EQ(fireAt(s, t0 + ms(206)), (std::vector<const MessageTarget*>{&first, &second}));
    EXPECT_EQ(s.wakeTime(), TimerSchedule::kNever);

    // Due past the first's slack and past half its interval: a wake each,
    // each on time.
    s.arm(first, 1, 200, true, t0);
    s.arm(alone, 1, 311, true, t0);
    EXPECT_EQ(s.wakeTime(), t0 + ms(200));
    EXPECT_EQ(fireAt(s, t0 + ms(200)), (std::vector<const MessageTarget*>{&first}));
    EXPECT_EQ(s.wakeTime(), t0 + ms(311));
    EXPECT_TRUE(fireAt(s, t0 + ms(311) - 1).empty());
    EXPECT_EQ(fireAt(s, t0 + ms(311)), (std::vector<const MessageTarget*>{&alone}));

    // Once together, periodic timers stay together.
    s.arm(first, 2, 100, false, t0);
    s.arm(second, 2, 100, false, t0 + ms(3));
    for (int tick = 1; tick <= 3; ++tick) {
        const std::int64_t wake = s.wakeTime();
        EXPECT_EQ(wake, t0 + ms(3) + (tick - 1) * ms(100) + ms(100)) << tick;
        EXPECT_EQ(fireAt(s, wake).size(), 2u) << tick;
    }
}

// Events handled one after another in one wake: the handling's time does not
// push the later timers back, so timers armed for the same interval stay due
// together, counted from the batch's start and never before it; past a
// quarter of their interval into the batch, from their own arming.
TEST(Timers, TimersArmedInABatchCountFromItsStart)
{
    const std::int64_t t0 = ms(9'000);
    Ticker first, second, slow, late, after;
    TimerSchedule s;
    s.beginBatch(t0);
    s.arm(first, 1, 1000, true, t0);
    s.beginBatch(t0 + ms(30)); // an inner batch keeps the outer start
    s.arm(second, 1, 1000, true, t0 + ms(40));
    s.endBatch();
    s.arm(slow, 1, 1000, true, t0 + ms(200)); // past its slack of 50 ms, within a quarter
    s.arm(late, 1, 1000, true, t0 + ms(260)); // past a quarter: from its own arming
    s.endBatch();
    // The late one due within half an interval after: the others wait out their slack.
    EXPECT_EQ(s.wakeTime(), t0 + ms(1050));
    EXPECT_TRUE(fireAt(s, t0 + ms(1000) - 1).empty());
    EXPECT_EQ(fireAt(s, t0 + ms(1050)), (std::vector<const MessageTarget*>{&first, &second, &slow}));
    EXPECT_EQ(s.wakeTime(), t0 + ms(1260));
    EXPECT_TRUE(fireAt(s, t0 + ms(1260) - 1).empty());
    EXPECT_EQ(fireAt(s, t0 + ms(1260)), (std::vector<const MessageTarget*>{&late}));

    // With no batch open a timer counts from its own arming.
    s.arm(after, 1, 1000, true, t0 + ms(40));
    EXPECT_EQ(s.wakeTime(), t0 + ms(1040));
}

// Two chains of one-shot timers, each armed again as it fires (as the polls
// of two groups of receivers are), 30 ms apart: the earlier fires as late as
// its slack lets it while the other is due soon after, until the two fire in
// one wake, and stay there.
TEST(Timers, OneShotChainsDueApartDrawIntoOneWake)
{
    const std::int64_t t0 = ms(5'000);
    Ticker a, b;
    TimerSchedule s;
    s.arm(a, 1, 100, true, t0);
    s.arm(b, 1, 130, true, t0);
    std::vector<std::size_t> firedPerWake;
    for (int wake = 0; wake < 12; ++wake) {
        const std::int64_t now = s.wakeTime();
        const std::vector<const MessageTarget*> fired = fireAt(s, now);
        for (const MessageTarget* t : fired)
            s.arm(*const_cast<MessageTarget*>(t), 1, 100, true, now);
        firedPerWake.push_back(fired.size());
    }
    // 30 ms apart, 5 ms nearer each round: one wake from the sixth round on.
    EXPECT_EQ(firedPerWake,
              (std::vector<std::size_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}));
}

TEST(Timers, AHandlerInANestedEventLoopLeavesOtherTimersRunning)
{
    Ticker modal, poll;
    poll.setTimer(2, 5);
    modal.onTick = [&](int) {
        // As a modal dialog opened from a timer would: the poll goes on meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] { return poll.count(2) >= 5; }, 5000));
    };
    modal.setOneShotTimer(1, 5);
    ASSERT_TRUE(waitFor([&] { return modal.count(1) == 1; }));
    EXPECT_GE(poll.count(2), 5);
    EXPECT_TRUE(poll.hasTimer(2));
}
