/*
 * Checks how messages travel to a window by its handle: sendMessage runs onMessage on the target's
 * thread and returns its result, while postMessage queues the message and returns at once. Window
 * records each delivery in got and passes it to an optional handler, so a test sets a handler,
 * sends or posts, and then looks at the result or at got. Queued messages and sends from a worker
 * are delivered only while the test thread runs its event loop, which is the job of waitFor.
 */
#include "platform/MessageTarget.h"

#include <QTest>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// A widget mixed with the target, as real windows will be (also proves the
// mix-in adds no names that clash with QObject's).
struct Window : QWidget, MessageTarget {
    struct Got {
        MessageId id;
        WParam w;
        LParam l;
        QThread* thread;
    };
    std::vector<Got> got;
    std::function<Result(Message&)> handler;

    Result onMessage(Message& m) override
    {
        // Recorded before the handler runs, so got is in order of arrival even if the handler
        // sends again. The thread is kept to show where the delivery ran.
        got.push_back({m.id, m.wParam, m.lParam, QThread::currentThread()});
        // Without a handler the answer is 0, which is also what sendMessage returns when there is
        // no target. A test that must tell the two apart needs a handler with another result.
        return handler ? handler(m) : 0;
    }
};

// alive rises in the constructor and falls in the virtual destructor, so a payload that is never
// freed leaves it above 0.
struct Counted : MessagePayload {
    static inline std::atomic<int> alive = 0;
    explicit Counted(int v) : value(v) { ++alive; }
    ~Counted() override { --alive; }
    int value;
};

struct Plain {
    int a;
    char b[3];
};

// Runs the event loop until the condition holds, for at most 5000 ms, and returns whether it did.
bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 5000);
}

} // namespace

TEST(Messages, SendRunsHandlerBeforeReturningAndReturnsItsResult)
{
    Window outer, inner;
    inner.handler = [](Message& m) { return static_cast<Result>(m.wParam) * 2; };
    // The handler sends in turn (re-entrantly) and changes the sender's record.
    outer.handler = [&](Message& m) {
        m.payloadAs<Counted>()->value = 99;
        return sendMessage(inner.handle(), WM_USER + 2, m.wParam + 1);
    };
    Message m(WM_USER + 1, 20, -5, makePayload<Counted>(1));
    // outer gets 20 and sends 21 to inner, which doubles it; the 42 comes back through both calls.
    EXPECT_EQ(sendMessage(outer.handle(), m), 42);
    ASSERT_EQ(outer.got.size(), 1u);
    EXPECT_EQ(outer.got[0].id, WM_USER + 1);
    EXPECT_EQ(outer.got[0].l, -5);
    ASSERT_EQ(inner.got.size(), 1u);
    EXPECT_EQ(m.payloadAs<Counted>()->value, 99);
    EXPECT_EQ(sendMessage(kNoHandle, WM_USER), 0);
}

TEST(Messages, SendFromWorkerRunsOnTargetThreadAndBlocksForResult)
{
    Window target;
    target.handler = [](Message& m) { return static_cast<Result>(m.lParam) + 1; };
    // -1 marks "no answer yet"; the handler's answer is 41 + 1 = 42, so the two cannot be
    // confused.
    std::atomic<Result> result = -1;
    std::thread worker([&, h = target.handle()] { result = sendMessage(h, WM_USER, 0, 41); });
    // Must come before the join: the worker is blocked in sendMessage until this thread runs its
    // event loop, so joining first would hang.
    EXPECT_TRUE(waitFor([&] { return result.load() != -1; }));
    worker.join();
    EXPECT_EQ(result.load(), 42);
    ASSERT_EQ(target.got.size(), 1u);
    EXPECT_EQ(target.got[0].thread, QThread::currentThread());
}

TEST(Messages, PostedMessagesArriveLaterInOrder)
{
    Window target;
    std::thread worker([h = target.handle()] {
        for (int i = 0; i < 50; ++i)
            postMessage(h, WM_USER, i);
    });
    // Joining without an event loop works here because postMessage does not wait for the handler.
    // It also puts the worker's 0 to 49 in the queue ahead of 50 to 99, which makes the expected
    // order certain.
    worker.join();
    for (int i = 50; i < 100; ++i)
        ASSERT_TRUE(postMessage(target.handle(), WM_USER, i));
    EXPECT_TRUE(target.got.empty()); // queued, not run
    EXPECT_TRUE(waitFor([&] { return target.got.size() == 100; }));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(target.got[i].w, WParam(i));
}

TEST(Messages, DestroyedWindowDropsMessagesAndFreesPayloads)
{
    auto target = std::make_unique<Window>();
    const Handle h = target->handle();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(postMessage(h, WM_USER, 0, 0, makePayload<Counted>(i)));
    EXPECT_EQ(Counted::alive.load(), 3);
    target.reset();
    EXPECT_EQ(Counted::alive.load(), 0);
    EXPECT_FALSE(isWindow(h));
    // The refused payload is destroyed as well, so alive is back at 0 on the next line.
    EXPECT_FALSE(postMessage(h, WM_USER, 0, 0, makePayload<Counted>(9)));
    EXPECT_EQ(Counted::alive.load(), 0);
    EXPECT_EQ(sendMessage(h, WM_USER), 0);

    Window next; // handles are never reused
    EXPECT_GT(next.handle(), h);
    EXPECT_TRUE(isWindow(next.handle()));
    // closeHandle ends the handle while the window object itself lives on.
    next.closeHandle();
    EXPECT_FALSE(isWindow(next.handle()));
}

TEST(Messages, SenderOnAnotherThreadIsReleasedWhenTargetDies)
{
    auto target = std::make_unique<Window>();
    std::atomic<int> handled = 0;
    target->handler = [&](Message&) {
        ++handled;
        // Not 0, because the worker's loop takes 0 as the sign that the target is gone.
        return 1;
    };
    std::atomic<bool> done = false;
    // Keeps sending until the target is gone; a send queued when it dies must
    // return instead of blocking for ever.
    std::thread worker([&, h = target->handle()] {
        while (sendMessage(h, WM_USER) != 0) {}
        done = true;
    });
    // Three handled messages show that the worker is in its loop before the target is destroyed.
    ASSERT_TRUE(waitFor([&] { return handled.load() >= 3; }));
    target.reset();
    EXPECT_TRUE(waitFor([&] { return done.load(); }));
    worker.join();
}

TEST(Messages, PayloadOfPlainRecordIsBoxed)
{
    Message m(WM_USER, 0, 0, makePayload<Plain>(Plain{7, {'a', 'b', 'c'}}));
    ASSERT_NE(m.payloadAs<Plain>(), nullptr);
    EXPECT_EQ(m.payloadAs<Plain>()->a, 7);
    EXPECT_EQ(m.payloadAs<Counted>(), nullptr);
    EXPECT_EQ(Message(WM_USER).payloadAs<Plain>(), nullptr);
}

TEST(Messages, RegisteredNamesGiveOneNumberEach)
{
    // Two names differ only in case, and the set must still end up with five numbers, so names are
    // case-sensitive.
    const char* names[] = {"WM_XLISTCTRL_COMBOBOX_CHANGE", "WM_CPA_TYPE_CHANGE", "WM_SR_AUTOSAVESET_CHANGED",
                           "wm_cpa_type_change", "WM_TABCTRLEX_CLOSE"};
    std::set<MessageId> numbers;
    for (const char* name : names) {
        const MessageId id = registerMessage(name);
        EXPECT_GE(id, kFirstRegisteredMessage) << name;
        EXPECT_EQ(registerMessage(std::string(name)), id) << name;
        numbers.insert(id);
    }
    EXPECT_EQ(numbers.size(), std::size(names));

    // Racing threads asking for one new name all get the same number.
    std::vector<MessageId> seen(8);
    std::vector<std::thread> threads;
    // Each thread writes to its own element, and seen is not resized while they run, so the
    // references stay valid.
    for (auto& out : seen)
        threads.emplace_back([&out] { out = registerMessage("WM_RACE_NAME"); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(std::set<MessageId>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(numbers.count(seen[0]), 0u);
}
