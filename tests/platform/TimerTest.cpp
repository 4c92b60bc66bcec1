#include "platform/MessageTarget.h"
#include "platform/TimerService.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

TEST(Timers, TimersDueCloseTogetherFireInOneWakeAndNeverEarly)
{
    using Clock = std::chrono::steady_clock;
    struct Stamped : QObject, MessageTarget {
        Clock::time_point armedAt, firedAt;
        void arm(std::uint32_t ms)
        {
            armedAt = Clock::now();
            setOneShotTimer(1, ms);
        }
        void onTimer(int) override { firedAt = Clock::now(); }
    };
    Stamped first, second;
    first.arm(200);
    second.arm(206); // due 6 ms after the first: within the first's slack of 10 ms
    ASSERT_TRUE(waitFor([&] { return first.firedAt != Clock::time_point{} && second.firedAt != Clock::time_point{}; }));
    EXPECT_GE(first.firedAt - first.armedAt, std::chrono::milliseconds(200));
    EXPECT_GE(second.firedAt - second.armedAt, std::chrono::milliseconds(206));
    // One wake: the first waited for the second.
    EXPECT_LT(second.firedAt - first.firedAt, std::chrono::milliseconds(2));
}

// Events handled one after another in one wake: the handling's time does not
// push the later timers back, so timers armed for the same interval stay due
// together, counted from the batch's start and never before it; past a
// quarter of their interval into the batch, from their own arming.
TEST(Timers, TimersArmedInABatchCountFromItsStart)
{
    using Clock = std::chrono::steady_clock;
    struct Stamped : QObject, MessageTarget {
        Clock::time_point armedAt, firedAt;
        void arm(std::uint32_t ms)
        {
            armedAt = Clock::now();
            setOneShotTimer(1, ms);
        }
        void onTimer(int) override { firedAt = Clock::now(); }
    };
    const auto busyUntil = [](Clock::time_point from, int ms) {
        while (Clock::now() - from < std::chrono::milliseconds(ms)) {
        } // handling the batch's events before
    };
    Stamped first, second, late;
    Clock::time_point start;
    {
        const TimerBatch batch;
        start = Clock::now();
        first.arm(200);
        busyUntil(start, 30);
        second.arm(200); // past its slack of 10 ms, within a quarter of 200 ms
        busyUntil(start, 60);
        late.arm(200); // past a quarter: from now
    }
    ASSERT_TRUE(waitFor([&] {
        return first.firedAt != Clock::time_point{} && second.firedAt != Clock::time_point{}
               && late.firedAt != Clock::time_point{};
    }));
    EXPECT_GE(first.firedAt - start, std::chrono::milliseconds(200));
    EXPECT_GE(second.firedAt - start, std::chrono::milliseconds(200));
    EXPECT_LT(second.firedAt - second.armedAt, std::chrono::milliseconds(200));
    EXPECT_LT(second.firedAt - first.firedAt, std::chrono::milliseconds(10));
    EXPECT_GE(late.firedAt - late.armedAt, std::chrono::milliseconds(200));
}

// Two chains of one-shot timers, each armed again as it fires (as the polls
// of two groups of receivers are), 30 ms apart: the earlier fires as late
// as its slack lets it while the other is due soon after, until the two
// fire in one wake, and stay there.
TEST(Timers, OneShotChainsDueApartDrawIntoOneWake)
{
    using Clock = std::chrono::steady_clock;
    struct Chain : QObject, MessageTarget {
        std::vector<Clock::time_point> fired;
        void onTimer(int) override
        {
            fired.push_back(Clock::now());
            setOneShotTimer(1, 100);
        }
    };
    Chain first, second;
    first.setOneShotTimer(1, 100);
    second.setOneShotTimer(1, 130);
    // 30 ms apart, 5 ms nearer a round: together within ten rounds.
    ASSERT_TRUE(waitFor([&] { return first.fired.size() >= 15 && second.fired.size() >= 15; }));
    first.stopTimer(1);
    second.stopTimer(1);
    // Apart they would fire 30 ms apart; in one wake, no more than a busy
    // machine takes between two handlers.
    std::vector<Clock::duration> gaps;
    for (std::size_t i = 10; i < 15; ++i)
        gaps.push_back(std::chrono::abs(first.fired[i] - second.fired[i]));
    std::sort(gaps.begin(), gaps.end());
    EXPECT_LT(gaps[gaps.size() / 2], std::chrono::milliseconds(10));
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
