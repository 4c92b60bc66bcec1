// The readiness watch the device connections share: level-triggered as a
// socket notifier, quiet for a direction that is off, and safe when one
// handler ends another socket's watch. Socket pairs stand in for devices.
#include "link/SocketWatch.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

struct Pair {
    int ours = -1, peer = -1;
    Pair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, &ours), 0); }
    ~Pair()
    {
        closeOurs();
        if (peer >= 0)
            ::close(peer);
    }
    void closeOurs()
    {
        if (ours >= 0)
            ::close(ours);
        ours = -1;
    }
    void send(const char* text) const { ASSERT_GT(::write(peer, text, std::strlen(text)), 0); }
};

void spin(int ms = 30)
{
    QTest::qWait(ms);
}

TEST(SocketWatch, ReadingIsReportedWhileDataWaitsAndOnlyWhenOn)
{
    Pair p;
    int reads = 0;
    devlink::SocketWatch watch([&](bool writable) { reads += writable ? 0 : 1; });
    watch.setSocket(p.ours);
    p.send("ab");
    spin();
    EXPECT_EQ(reads, 0) << "reading is off";

    watch.setReadEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reads >= 2; }, 1000)) << "unread data is reported again";
    char buffer[8];
    ASSERT_EQ(::read(p.ours, buffer, sizeof buffer), 2);
    spin();
    const int afterDrain = reads;
    spin();
    EXPECT_EQ(reads, afterDrain) << "nothing left to read";

    p.send("c");
    EXPECT_TRUE(QTest::qWaitFor([&] { return reads > afterDrain; }, 1000));
    watch.setReadEnabled(false);
    ::close(p.peer); // a hang-up wakes nobody while reading is off
    p.peer = -1;
    const int off = reads;
    spin();
    EXPECT_EQ(reads, off);
}

TEST(SocketWatch, WritingIsReportedForTheWriterOnly)
{
    Pair p;
    int reads = 0, writes = 0;
    devlink::SocketWatch watch([&](bool writable) { (writable ? writes : reads) += 1; });
    watch.setSocket(p.ours);
    watch.setWriteEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return writes > 0; }, 1000));
    watch.setWriteEnabled(false);
    const int seen = writes;
    spin();
    EXPECT_EQ(writes, seen);
    EXPECT_EQ(reads, 0);
}

// One handler ends the other socket's watch (its device removed) or moves
// its own to a new descriptor: the stale readiness reaches nobody.
TEST(SocketWatch, AWatchEndedByAnotherHandlerHearsNothingMore)
{
    Pair a, b;
    int bHeard = 0;
    std::unique_ptr<devlink::SocketWatch> second;
    devlink::SocketWatch first([&](bool) {
        second.reset();
        char buffer[8];
        [[maybe_unused]] auto n = ::read(a.ours, buffer, sizeof buffer);
    });
    second = std::make_unique<devlink::SocketWatch>([&](bool) { ++bHeard; });
    first.setSocket(a.ours);
    first.setReadEnabled(true);
    second->setSocket(b.ours);
    second->setReadEnabled(true);
    // Both ready at once, in one pass of the event loop.
    a.send("x");
    b.send("y");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !second || bHeard > 0; }, 1000));
    spin();
    EXPECT_LE(bHeard, 1) << "heard at most once, before it was ended";
    EXPECT_FALSE(second);

    // A descriptor closed and its number reused by the next connection.
    Pair c;
    int heard = 0;
    devlink::SocketWatch moved([&](bool) { ++heard; });
    moved.setSocket(c.ours);
    moved.setReadEnabled(true);
    moved.setReadEnabled(false);
    c.closeOurs();
    Pair d;
    moved.setSocket(d.ours);
    spin();
    EXPECT_EQ(heard, 0);
    moved.setReadEnabled(true);
    d.send("z");
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard > 0; }, 1000));
}

} // namespace
