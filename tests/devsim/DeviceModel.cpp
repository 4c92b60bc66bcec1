/*
 * Turns a request frame into a reply frame for a device model, with optional faults. handle()
 * records the frame, decodes it, asks the derived class's answer() for a payload, then picks at
 * most one fault and applies it to the reply. One recursive mutex covers the record, the fault
 * lists and the call to answer().
 */
#include "devsim/DeviceModel.h"

#include <algorithm>

namespace devsim {

void putAddress(Bytes& out, std::uint32_t a)
{
    out.push_back(std::uint8_t(a >> 24));
    out.push_back(std::uint8_t(a >> 16));
    out.push_back(std::uint8_t(a >> 8));
    out.push_back(std::uint8_t(a));
}

std::string deviceNumber(std::uint32_t a)
{
    const std::string low = std::to_string(a & 0xFF);
    const std::uint32_t third = (a >> 8) & 0xFF;
    return third ? std::to_string(third) + "-" + low : low;
}

DeviceModel::DeviceModel(std::uint8_t kind, std::uint32_t address) : m_kind(kind), m_address(address) {}

Bytes DeviceModel::handle(std::span<const std::uint8_t> frame)
{
    std::lock_guard lock(m_mutex);
    // Recorded before decoding, so frames that get no reply are kept too.
    m_requests.emplace_back(frame.begin(), frame.end());
    DevicePacket request;
    if (DevicePacket::decode(frame, request) != FrameError::None || request.kind != m_kind)
        return {};
    // answer() runs before a fault is picked: a set request whose reply is then refused or dropped
    // has still changed the model.
    const std::optional<Bytes> payload = answer(request);
    DevicePacket reply{request.kind, 0, request.channel, kRefusalMode, request.command, {}};
    if (payload) {
        reply.mode = kReplyAccepted;
        reply.payload = *payload;
    }
    ReplyFault fault = ReplyFault::None;
    // A fault for this command goes first and is used up once; the general queue then keeps its
    // front entry for a later request.
    const auto byCommand = std::find_if(m_commandFaults.begin(), m_commandFaults.end(),
                                        [&](const auto& f) { return f.first == request.command; });
    if (byCommand != m_commandFaults.end()) {
        fault = byCommand->second;
        m_commandFaults.erase(byCommand);
    } else if (!m_faults.empty()) {
        fault = m_faults.front();
        m_faults.pop_front();
    }
    switch (fault) {
    case ReplyFault::None: break;
    case ReplyFault::Refuse: reply.mode = kRefusalMode; reply.payload.clear(); break;
    case ReplyFault::OtherCommand: reply.command = std::uint8_t(reply.command + 1); break;
    case ReplyFault::Silent: return {};
    case ReplyFault::BadChecksum: {
        Bytes out = reply.encode();
        out.back() ^= 0x01;
        return out;
    }
    case ReplyFault::Truncate: {
        Bytes out = reply.encode();
        // Cuts after half the payload: of 16 payload bytes 8 remain.
        out.resize(kPacketHeaderSize + reply.payload.size() / 2);
        return out;
    }
    case ReplyFault::LengthTooLarge: {
        Bytes out = reply.encode();
        // Patched after encoding, so only the announced length changes: 4 payload bytes are
        // announced as 104.
        writeBe16(&out[5], std::uint16_t(reply.payload.size() + 100));
        return out;
    }
    }
    return reply.encode();
}

std::vector<Bytes> DeviceModel::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void DeviceModel::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void DeviceModel::injectFault(ReplyFault fault, int count)
{
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < count; ++i)
        m_faults.push_back(fault);
}

void DeviceModel::injectCommandFault(std::uint8_t command, ReplyFault fault)
{
    std::lock_guard lock(m_mutex);
    m_commandFaults.emplace_back(command, fault);
}

} // namespace devsim
