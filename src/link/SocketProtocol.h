#pragma once
// Where the socket window meets the wire protocol: it moves bytes, and these
// hooks turn a request into a frame and an accepted reply into records and
// announcements. Tests replace single hooks to watch what passes.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CMMSocket;
struct PendingRequest;

struct SocketProtocol {
    // Header and payload of the request, without the checksum.
    std::function<void(CMMSocket&, const PendingRequest&, std::vector<std::uint8_t>& frame)> buildPacket;
    // An accepted reply of the exchange in progress: writes the records and
    // announces changes. Returns 0, or 6 when a check rejected the payload.
    std::function<int(CMMSocket&, std::span<const std::uint8_t> reply)> parseReply;
    // Raises (lost) or ends (back) the device's communication alert: receiver
    // alert bit 1, base-unit bit 0, remote-unit events 1 and 18.
    std::function<void(CMMSocket&, bool lost)> reportConnectionAlert;

    SocketProtocol();
};

SocketProtocol& socketProtocol();

// The program's protocol: PacketBuilder, ReplyParser and the alert derivation.
void defaultBuildPacket(CMMSocket& socket, const PendingRequest& request, std::vector<std::uint8_t>& frame);
int defaultParseReply(CMMSocket& socket, std::span<const std::uint8_t> reply);
void defaultReportConnectionAlert(CMMSocket& socket, bool lost);
