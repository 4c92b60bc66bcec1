/*
 * Lists the address and mask of each IPv4 entry on the interfaces that are up and running, or a
 * fixed list while one is set. The fixed list is shared by the whole process, and one mutex guards
 * its reads and changes. Callers get their own copy, so a later change does not touch a result
 * already returned. A fixed list that is empty still counts as set and gives no addresses.
 */
#include "platform/Adapters.h"

#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <mutex>

namespace platform {

namespace {

std::mutex& testListMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<std::vector<AdapterAddress>>& testList()
{
    static std::optional<std::vector<AdapterAddress>> list;
    return list;
}

} // namespace

std::vector<AdapterAddress> Adapters::ipv4Addresses()
{
    {
        // The lock is held only while the fixed list is checked and copied, not during the slower
        // interface query.
        std::lock_guard lock(testListMutex());
        if (testList())
            return *testList();
    }
    std::vector<AdapterAddress> result;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol
                || entry.netmask().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            result.push_back({entry.ip().toIPv4Address(), entry.netmask().toIPv4Address()});
        }
    }
    return result;
}

void Adapters::setTestList(std::vector<AdapterAddress> list)
{
    std::lock_guard lock(testListMutex());
    testList() = std::move(list);
}

void Adapters::clearTestList()
{
    std::lock_guard lock(testListMutex());
    testList().reset();
}

} // namespace platform
