#pragma once
// A UDP socket for the link's connect and pre-connect attempts (one socket
// per attempt) and for the broadcast search. Blocking calls with time-outs;
// only abort() may be called from another thread while one runs.
#include "link/TcpConnection.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace devlink {

class DatagramSocket {
public:
    DatagramSocket() = default;
    ~DatagramSocket() { close(); }
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    // allowBroadcast sets SO_BROADCAST (the search); false when it fails.
    bool open(bool allowBroadcast = false);
    bool isOpen() const { return m_fd.load() >= 0; }
    IoStatus sendTo(std::uint32_t addressNet, std::uint16_t port, std::span<const std::uint8_t> bytes);
    // Waits at most timeoutMs for one datagram and receives at most
    // buffer.size() bytes of it (the rest of a longer datagram is dropped).
    IoStatus receive(std::span<std::uint8_t> buffer, int timeoutMs, std::size_t& received);
    void close();
    void abort();

private:
    std::atomic<int> m_fd{-1};
    std::atomic<bool> m_aborted{false};
};

} // namespace devlink
