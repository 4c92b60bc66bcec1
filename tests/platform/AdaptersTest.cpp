/*
 * Checks the adapter address helpers: the broadcast address derived from an address and its mask,
 * and a scoped replacement of the adapter list. The replacement is shared state that every call to
 * ipv4Addresses sees until the replacing object goes out of scope.
 */
#include "platform/Adapters.h"

#include <QHostAddress>
#include <gtest/gtest.h>

using namespace platform;

namespace {
std::uint32_t ip(const char* text) { return QHostAddress(QString::fromLatin1(text)).toIPv4Address(); }
} // namespace

TEST(Adapters, DirectedBroadcast)
{
    struct Case { const char* address; const char* mask; const char* broadcast; };
    const Case cases[] = {
        {"127.0.0.1", "255.0.0.0", "127.255.255.255"},
        {"192.168.10.34", "255.255.255.0", "192.168.10.255"},
        {"10.1.2.3", "255.255.240.0", "10.1.15.255"},
        {"172.16.5.4", "255.255.255.255", "172.16.5.4"},
        {"172.16.5.4", "0.0.0.0", "255.255.255.255"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(directedBroadcast(ip(c.address), ip(c.mask)), ip(c.broadcast)) << c.address << "/" << c.mask;
}

TEST(Adapters, TestListReplacesTheSystemListWhileItLives)
{
    const auto system = Adapters::ipv4Addresses();
    {
        const std::vector<AdapterAddress> fixed = {{ip("192.168.0.20"), ip("255.255.255.0")},
                                                   {ip("127.0.0.1"), ip("255.0.0.0")}};
        Adapters::TestList list(fixed);
        EXPECT_EQ(Adapters::ipv4Addresses(), fixed);
        // Lists nest: the newest one wins, even when it is empty, and leaving the block must undo
        // both.
        Adapters::TestList none({});
        EXPECT_TRUE(Adapters::ipv4Addresses().empty());
    }
    EXPECT_EQ(Adapters::ipv4Addresses(), system);
}
