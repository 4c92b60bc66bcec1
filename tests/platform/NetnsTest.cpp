// Every test runs in a private network namespace with only a loopback: this
// checks that promise, since the device search broadcasts to every subnet
// it is told of.
#include "platform/Adapters.h"

#include <QNetworkInterface>
#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr std::uint16_t kPort = 51010;
constexpr int kReceiveBoundMs = 5000;

// Owns one UDP descriptor and closes it at the end; a copy would close the same number twice, so
// copying is deleted. If socket() fails, fd is -1, which the tests check before they use it.
class Socket {
public:
    Socket() : fd(::socket(AF_INET, SOCK_DGRAM, 0)) {}
    ~Socket() { if (fd >= 0) ::close(fd); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    bool enableBroadcast() const
    {
        const int on = 1;
        return ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
    }
    const int fd;
};

// Takes address and port in host byte order and stores both in network order, so 0x7F000001 stands
// for 127.0.0.1.
sockaddr_in endpoint(std::uint32_t hostOrderAddress, std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(hostOrderAddress);
    return a;
}

} // namespace

TEST(Netns, OnlyLoopbackIsVisible)
{
    const auto addresses = Adapters::ipv4Addresses();
    ASSERT_FALSE(addresses.empty());
    for (const AdapterAddress& a : addresses)
        EXPECT_EQ(a.address >> 24, 127u) << a.address;
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), AdapterAddress{0x7F000001u, 0xFF000000u}), addresses.end());

    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        if (iface.flags().testFlag(QNetworkInterface::IsUp)) {
            EXPECT_TRUE(iface.flags().testFlag(QNetworkInterface::IsLoopBack)) << iface.name().toStdString();
        }
    }
}

TEST(Netns, LoopbackBroadcastReachesAWildcardListener)
{
    Socket listener;
    ASSERT_GE(listener.fd, 0);
    ASSERT_TRUE(listener.enableBroadcast());
    const sockaddr_in any = endpoint(INADDR_ANY, kPort);
    ASSERT_EQ(::bind(listener.fd, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0) << errno;

    Socket sender;
    ASSERT_GE(sender.fd, 0);
    // Without SO_BROADCAST the system refuses sendto to a broadcast address.
    ASSERT_TRUE(sender.enableBroadcast());
    // With the mask 0xFF000000 the host bits are the lower 24; setting them all gives 0x7FFFFFFF,
    // that is 127.255.255.255.
    const sockaddr_in broadcast = endpoint(directedBroadcast(0x7F000001u, 0xFF000000u), kPort);
    const char payload[] = "search";
    ASSERT_EQ(::sendto(sender.fd, payload, sizeof payload, 0, reinterpret_cast<const sockaddr*>(&broadcast),
                       sizeof broadcast),
              ssize_t(sizeof payload))
        << errno;

    pollfd p{listener.fd, POLLIN, 0};
    // Bounds the wait, since recvfrom on its own would block for ever if the datagram got lost.
    ASSERT_EQ(::poll(&p, 1, kReceiveBoundMs), 1) << "no datagram within the bound";
    char received[64] = {};
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = ::recvfrom(listener.fd, received, sizeof received, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    // sizeof counts the closing zero, so 7 bytes travel for "search" and the received text is
    // terminated for the comparison below.
    ASSERT_EQ(n, ssize_t(sizeof payload));
    EXPECT_STREQ(received, payload);
    EXPECT_EQ(ntohl(from.sin_addr.s_addr) >> 24, 127u);
}
