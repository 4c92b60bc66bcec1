#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {
// Tests run in parallel processes: each takes a name of its own.
QString uniqueName(const char* test)
{
    return QStringLiteral("VEV-GUI APPLICATION test %1 %2").arg(QCoreApplication::applicationPid()).arg(test);
}
} // namespace

TEST(SingleInstance, SecondInstanceAsksTheFirstToRaise)
{
    const QString name = uniqueName("raise");
    SingleInstance first(name);
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(first.isHeld());

    SingleInstance second(name);
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.isHeld());
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, 5000));

    // After release (as before a restart) a new instance starts normally.
    first.release();
    EXPECT_FALSE(first.isHeld());
    SingleInstance third(name);
    EXPECT_TRUE(third.acquire());
}
