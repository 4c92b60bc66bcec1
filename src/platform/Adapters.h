#pragma once
// The host's IPv4 addresses and masks, from the interface list (never from
// host-name resolution). Tests set a fixed list instead.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// IPv4 values in host byte order (127.0.0.1 is 0x7F000001).
struct AdapterAddress {
    std::uint32_t address = 0;
    std::uint32_t mask = 0;
    friend bool operator==(const AdapterAddress&, const AdapterAddress&) = default;
};

class Adapters {
public:
    // The IPv4 address/mask pairs of every interface that is up and
    // running, loopback included, in the system's order; the test list
    // instead while one is set. Thread-safe.
    static std::vector<AdapterAddress> ipv4Addresses();

    // Replaces the system's list (until cleared) for every caller.
    static void setTestList(std::vector<AdapterAddress> list);
    static void clearTestList();

    // Sets a test list for its own lifetime.
    class TestList {
    public:
        explicit TestList(std::vector<AdapterAddress> list) { setTestList(std::move(list)); }
        ~TestList() { clearTestList(); }
        TestList(const TestList&) = delete;
        TestList& operator=(const TestList&) = delete;
    };
};

// The directed broadcast address of a subnet: address | ~mask.
constexpr std::uint32_t directedBroadcast(std::uint32_t address, std::uint32_t mask)
{
    return address | ~mask;
}

} // namespace platform
