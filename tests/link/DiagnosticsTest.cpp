// The link's field diagnostics: off until the logging rules switch them on,
// then one line per retry, loss, return, frame error and refusal, and never
// a setting's value.
#include "LinkFixture.h"
#include "link/LinkLog.h"

#include <QLoggingCategory>
#include <QStringList>

#include <cstring>
#include <mutex>

namespace linktest {
namespace {

constexpr std::uint32_t kRx = ipv4(127, 0, 0, 2);

// Switches dez.link on (as QT_LOGGING_RULES="dez.link.debug=true" does) and
// collects its lines while it lives; the datagram worker logs from its thread.
class LinkLogCapture {
public:
    LinkLogCapture()
    {
        // The list is static and outlives a capture, so lines of an earlier test would still be in
        // it.
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("dez.link.debug=true"));
        m_previous = qInstallMessageHandler(&collect);
    }
    ~LinkLogCapture()
    {
        // Puts back the handler that was there before. The empty rules then drop the debug rule,
        // so a later test finds the category at its default again.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    QStringList taken() const
    {
        // Returns a copy made under the lock, because the worker may add lines while the test
        // compares.
        std::lock_guard lock(mutex());
        return lines();
    }
    // Counts whole lines equal to the text, not lines that contain it.
    int count(const QString& line) const { return int(taken().count(line)); }

private:
    // Qt's message handler is a plain function without an object, so collect() can reach the list
    // and its mutex only through statics.
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static void collect(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        // Messages of other categories are dropped while the capture lives; they do not go on to
        // the previous handler.
        if (context.category && std::strcmp(context.category, "dez.link") == 0) {
            std::lock_guard lock(mutex());
            lines() << text;
        }
    }
    QtMessageHandler m_previous = nullptr;
};

using Diagnostics = LinkTest;

TEST_F(Diagnostics, OneLinePerRetryLossAndReturnOnceSwitchedOn)
{
    EXPECT_FALSE(lcLink().isDebugEnabled()) << "off by default";
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    // Two retries after the first try make the "of 3" in the expected lines.
    g_retryCount = 2;
    LinkLogCapture log;
    platform::sendMessage(s.handle(), linkmsg::WM_POLL_RECEIVER, 1);
    // Waits for two polls with command 16, to show that ordinary traffic logs nothing even when
    // the category is on.
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx, 16).size() >= 2; }));
    EXPECT_TRUE(log.taken().isEmpty()) << log.taken().join('\n').toStdString();

    emu.setBehaviour(kRx, {.silent = true});
    ASSERT_TRUE(waitFor([&] { return !host.connections.empty(); }, 5000));
    emu.setBehaviour(kRx, {});
    loading = true;
    send(s, request(kRx, 2));
    ASSERT_TRUE(waitFor([&] { return !requester.replies().empty(); }));

    // A line announces the try that follows, so there is none for try 1, and the timeout of try 3
    // shows up as the loss. The list is compared whole, so an extra or misplaced line fails too.
    EXPECT_EQ(log.taken(), (QStringList{"receiver 127.0.0.2: command 16 timed out, try 2 of 3 follows",
                                        "receiver 127.0.0.2: command 16 timed out, try 3 of 3 follows",
                                        "receiver 127.0.0.2 lost", "receiver 127.0.0.2 back"}));
}

TEST_F(Diagnostics, FrameErrorsAndRefusalsNameTheCommandButNoValue)
{
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    loading = true;
    ChannelRecord* ch1 = dm.Devices().FindChannel(dm.Devices().FindReceiver(net(kRx))->channelIds[0]);
    // A value that is easy to recognise, put into the channel's record so that the last check can
    // search the log for it.
    std::memcpy(ch1->channelStatus.encryptionPassword, "SECRET12", 8);
    LinkLogCapture log;

    emu.find(kRx)->injectFault(devsim::ReplyFault::BadChecksum);
    send(s, request(kRx, 34, kKindReceiver, 1, 1));
    // Waiting for the reply before the next fault is injected keeps the faults on separate
    // requests.
    ASSERT_TRUE(waitFor([&] { return requester.replies().size() == 1; }));
    emu.find(kRx)->injectFault(devsim::ReplyFault::Refuse);
    send(s, request(kRx, 34, kKindReceiver, 1, 1));
    ASSERT_TRUE(waitFor([&] { return requester.replies().size() == 2; }));
    emu.find(kRx)->injectFault(devsim::ReplyFault::OtherCommand);
    send(s, request(kRx, 2));
    ASSERT_TRUE(waitFor([&] { return requester.replies().size() == 3; }));
    // The bad checksum is cured by a retry and ends as done. The refusal is passed on as the
    // result. The reply to another command is dropped, and its request still ends as done.
    EXPECT_EQ(requester.replies(), (std::vector<int>{kLinkDone, kLinkRefused, kLinkDone}));

    EXPECT_EQ(log.count("receiver 127.0.0.2: reply to command 34: wrong checksum"), 1);
    EXPECT_EQ(log.count("receiver 127.0.0.2: command 34 failed, try 2 of 6 follows"), 1);
    EXPECT_EQ(log.count("receiver 127.0.0.2: command 34 refused"), 1);
    EXPECT_EQ(log.count("receiver 127.0.0.2: reply to command 3, channel 0, that no request awaits, dropped"), 1);
    EXPECT_FALSE(log.taken().join('\n').contains("SECRET"));
}

} // namespace
} // namespace linktest
