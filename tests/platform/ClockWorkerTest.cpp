/*
 * Checks the tick and calendar helpers, the message pump and the worker thread. A posted message
 * reaches its target only while pumpMessages runs. A worker takes one job at a time, keeps the
 * job's return value as its exit code, and its destructor waits for the job to end.
 */
#include "platform/Clock.h"
#include "platform/MessageTarget.h"
#include "platform/WorkerThread.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

using namespace platform;

TEST(Clock, TickDifferenceSurvivesTheWrap)
{
    struct Case {
        std::uint32_t earlier, later, expected;
    };
    // The difference is taken modulo 2^32: from 0xFFFFFF00 it is 0x100 ticks to the wrap and 0x10
    // more, 0x110 in all.
    const Case cases[] = {
        {100, 350, 250},
        {0xFFFFFF00u, 0x10u, 0x110u},
        {0xFFFFFFFFu, 0, 1},
        {5, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ticksBetween(c.earlier, c.later), c.expected) << c.earlier << " " << c.later;
}

TEST(Clock, SystemTimeFieldsAndRoundTrip)
{
    // 2024-03-10 was a Sunday: day of week 0.
    const QDateTime when(QDate(2024, 3, 10), QTime(23, 59, 58, 123));
    const SystemTime s = toSystemTime(when);
    // The memory layout is part of the contract: eight 16-bit values in the order year, month, day
    // of week, day, hour, minute, second, millisecond.
    const std::uint16_t expected[8] = {2024, 3, 0, 10, 23, 59, 58, 123};
    EXPECT_EQ(0, std::memcmp(&s, expected, sizeof expected));
    EXPECT_EQ(fromSystemTime(s), when);
    EXPECT_EQ(toSystemTime(QDateTime(QDate(2024, 3, 16), QTime(0, 0))).dayOfWeek, 6); // Saturday

    SystemTime bad = s;
    bad.month = 13;
    EXPECT_FALSE(fromSystemTime(bad).isValid());
    EXPECT_GE(localTime().year, 2024);
}

TEST(Clock, PumpMessagesHandlesEventsForTheWholeTime)
{
    struct Target : QObject, MessageTarget {
        int got = 0;
        Result onMessage(Message&) override { return ++got; }
    } target;
    postMessage(target.handle(), WM_USER);
    pumpMessages();
    EXPECT_EQ(target.got, 1);

    postMessage(target.handle(), WM_USER);
    QElapsedTimer elapsed;
    elapsed.start();
    const std::uint32_t before = tickCount();
    pumpMessages(30);
    EXPECT_GE(elapsed.elapsed(), 30);
    EXPECT_GE(ticksBetween(before, tickCount()), 29u);
    EXPECT_EQ(target.got, 2);
}

TEST(WorkerThread, ReportsFinishAndExitCodeAndRefusesASecondJob)
{
    WorkerThread worker;
    EXPECT_FALSE(worker.finished());
    EXPECT_FALSE(worker.exitCode());
    std::atomic<bool> go = false;
    // The job spins until go is set, so the checks below surely run while it is still busy.
    ASSERT_TRUE(worker.start([&] {
        while (!go)
            std::this_thread::yield();
        return 7;
    }));
    EXPECT_TRUE(worker.running());
    EXPECT_FALSE(worker.start([] { return 1; }));
    EXPECT_FALSE(worker.finished());
    go = true;
    // Waits with the event loop running, for five seconds at most, so a lost finish fails the test
    // instead of hanging it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return worker.finished(); }, 5000));
    EXPECT_EQ(worker.exitCode(), 7);
    EXPECT_FALSE(worker.running());

    // A finished job makes room for the next one.
    ASSERT_TRUE(worker.start([] { return 3; }));
    worker.join();
    EXPECT_EQ(worker.exitCode(), 3);
}

TEST(WorkerThread, OwnerDestructionWaitsForTheJob)
{
    // Declared outside the block because the job writes to it until the worker is destroyed.
    std::atomic<bool> jobEnded = false;
    {
        WorkerThread worker;
        worker.start([&](std::stop_token stop) {
            while (!stop.stop_requested())
                std::this_thread::yield();
            jobEnded = true;
            return 0;
        });
        // This only asks the job to stop; it is the destructor at the end of the block that must
        // wait until jobEnded is set.
        worker.requestStop();
    }
    EXPECT_TRUE(jobEnded.load());
}
