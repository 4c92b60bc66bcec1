#pragma once
// An emulated device: takes request frames, returns reply frames as the
// device would, keeps what it is sent and records every frame it received.
// Frame-level faults can be injected for the next replies.
#include "link/DevicePacket.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace devsim {

using Bytes = std::vector<std::uint8_t>;

enum class ReplyFault {
    None,
    Refuse,        // mode byte other than 'A'
    BadChecksum,   // last byte of the checksum flipped
    OtherCommand,  // command byte + 1
    Silent,        // no reply at all
    Truncate,      // the frame cut in the middle of its payload
    LengthTooLarge // length field announces more than is sent
};

constexpr std::uint8_t kRefusalMode = 0x4E; // what a device puts in byte 3 when it refuses

// 127.0.0.2 as a host-order number; the wire carries it first octet first.
constexpr std::uint32_t ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) | d;
}
void putAddress(Bytes& out, std::uint32_t hostOrderAddress);
// What sets a device's default name apart from its neighbours': "5" for
// 127.0.0.5, "1-5" for 127.0.1.5.
std::string deviceNumber(std::uint32_t hostOrderAddress);

class DeviceModel {
public:
    DeviceModel(std::uint8_t kind, std::uint32_t address);
    virtual ~DeviceModel() = default;
    DeviceModel(const DeviceModel&) = delete;
    DeviceModel& operator=(const DeviceModel&) = delete;

    std::uint8_t kind() const { return m_kind; }
    std::uint32_t address() const { return m_address; }

    // One request frame in, the reply frame out (empty: the device stays
    // silent, as for a corrupt frame or one meant for another kind).
    Bytes handle(std::span<const std::uint8_t> frame);

    // Every frame received, in order, valid or not.
    std::vector<Bytes> requests() const;
    void clearRequests();

    // The next `count` replies carry the fault (queued after earlier ones).
    void injectFault(ReplyFault fault, int count = 1);
    // The next request with this command code gets the fault (Refuse: refused,
    // Silent: unanswered), whatever comes between; before the queue above.
    void injectCommandFault(std::uint8_t command, ReplyFault fault);

    // Guards the state against a server thread (next to the test's own).
    std::recursive_mutex& mutex() const { return m_mutex; }

protected:
    // Payload of an accepted reply, or nothing to refuse the request.
    virtual std::optional<Bytes> answer(const DevicePacket& request) = 0;

private:
    std::uint8_t m_kind;
    std::uint32_t m_address;
    std::vector<Bytes> m_requests;
    std::deque<ReplyFault> m_faults;
    std::vector<std::pair<std::uint8_t, ReplyFault>> m_commandFaults;
    mutable std::recursive_mutex m_mutex;
};

} // namespace devsim
