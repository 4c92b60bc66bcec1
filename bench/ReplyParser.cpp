// Cost of the receiver status poll's two halves (build the request, parse
// the 280-byte reply), which run every 50 ms per receiver; and a robustness
// pass of corrupted replies through the parser (meaningful under sanitizers).
#include "QuietLinkHost.h"
#include "link/CommandTable.h"
#include "link/PacketBuilder.h"
#include "link/ReplyParser.h"
#include "model/AddressTables.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <random>

namespace {

// Returning a default time keeps the cost of reading a clock out of the figures.
class Host : public QuietLinkHost {
public:
    LinkFlags flags() const override { return {}; }
    SystemTime now() const override { return {}; }
};

// The receiver is registered under the same address as the link state, so that the builder and the
// parser, which get both, refer to one device.
struct Setup {
    CDataManager data;
    Host host;
    LinkState state;
    std::int32_t next = 0;
    Setup()
    {
        state.address = htonl(0x7F000002);
        data.RegisterReceiver(state.address, next)->modelCode = 4;
    }
};

// Fills the payload with a pattern that wraps at 256: with seed 1 the bytes run 1, 32, 63, and
// byte 9 is 280 - 256 = 24. Two different seeds give payloads that differ in every byte.
std::vector<std::uint8_t> statusReply(std::uint8_t seed)
{
    DevicePacket p{kKindReceiver, 0, 0, kReplyAccepted, cmd::Status, std::vector<std::uint8_t>(280)};
    for (std::size_t i = 0; i < p.payload.size(); ++i)
        p.payload[i] = std::uint8_t(i * 31 + seed);
    return p.encode();
}

void BM_BuildStatusRequest(benchmark::State& st)
{
    Setup s;
    PacketBuilder builder(s.data, s.state, s.host);
    DeviceRequest r;
    InitDeviceRequest(r, 500);
    r.kind = kKindReceiver;
    r.command = cmd::Status;
    for (auto _ : st)
        benchmark::DoNotOptimize(builder.build(r).encode());
}
BENCHMARK(BM_BuildStatusRequest);

void BM_ParseStatusReply(benchmark::State& st)
{
    Setup s;
    ReplyParser parser(s.data, s.state, s.host);
    DeviceRequest r;
    InitDeviceRequest(r, 500);
    r.kind = kKindReceiver;
    r.command = cmd::Status;
    const auto a = statusReply(1), b = statusReply(2);
    bool flip = false;
    for (auto _ : st) {
        // The two replies alternate, so each parse brings values that differ from those of the
        // parse before. Parsing one reply repeatedly would measure only the unchanged case.
        benchmark::DoNotOptimize(parser.parseFrame(r, flip ? a : b));
        flip = !flip;
    }
}
BENCHMARK(BM_ParseStatusReply);

// The seed is fixed, so the frames come in the same order on every run and a failure can be
// repeated. Parse results are not checked; the point is that the parser gets through them. Making
// the frames is part of the measured time.
void BM_ParseCorruptedReplies(benchmark::State& st)
{
    Setup s;
    ReplyParser parser(s.data, s.state, s.host);
    std::mt19937 rng(7);
    const std::uint8_t commands[] = {1, 2, 4, 7, 8, 11, 16, 26, 28, 37, 49, 50, 51, 82};
    for (auto _ : st) {
        DevicePacket p{std::uint8_t(rng() % 2 ? kKindReceiver : kKindBaseUnit), 0, std::uint8_t(rng() % 3),
                       kReplyAccepted, commands[rng() % std::size(commands)],
                       std::vector<std::uint8_t>(rng() % 300)};
        for (auto& b : p.payload)
            b = std::uint8_t(rng());
        // The damage is done after encoding, so it can strike any byte of the frame, not just the
        // payload. About three frames in eight (1/2 times 3/4) escape both steps below and arrive
        // as encoded.
        std::vector<std::uint8_t> frame = p.encode();
        // The XOR value is between 1 and 255, never 0, so the chosen byte really changes.
        if (rng() % 2)
            frame[rng() % frame.size()] ^= std::uint8_t(1 + rng() % 255);
        // The new length is below the old one, so the frame is always cut short, possibly to
        // nothing.
        if (rng() % 4 == 0)
            frame.resize(rng() % frame.size());
        DeviceRequest r;
        InitDeviceRequest(r, 500);
        // The request carries the reply's command, so a frame is not turned away merely for
        // answering a different one.
        r.command = p.command;
        benchmark::DoNotOptimize(parser.parseFrame(r, frame));
    }
}
BENCHMARK(BM_ParseCorruptedReplies);

} // namespace
