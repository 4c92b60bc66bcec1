// libFuzzer target over the reply parser. Build with clang:
//   CXX=clang++ CC=clang cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
//       -DDEZ_SANITIZE=ON -DDEZ_BUILD_TESTS=OFF -DDEZ_FUZZ=ON
//   cmake --build build/fuzz --target fuzz_ReplyParserFuzz
//   build/fuzz/bin/fuzz_ReplyParserFuzz -max_total_time=60
// Input: byte 0 chooses the device and its state, byte 1 the request,
// the rest is the reply as received. Bit 7 of byte 0 repairs the checksum
// so that most inputs get past the frame check into the parser.
#include "link/DevicePacket.h"
#include "../QuietLinkHost.h"
#include "link/ReplyParser.h"
#include "model/AddressTables.h"

#include <arpa/inet.h>

#include <cstring>

namespace {

class Host : public QuietLinkHost {
public:
    LinkFlags f;
    std::vector<PairingEntry> pairing;
    ScanResult scan;
    LinkFlags flags() const override { return f; }
    SystemTime now() const override { return {}; }
    int checkDeviceCustomPlan(std::span<const std::uint8_t> p, std::uint8_t) override { return p.size() & 1; }
    bool readTransmitterType(const TransmitterTypeRecord&, TransmitterTypeBlock& out) override
    {
        out.rfPowerCount = 2;
        out.rfPowerEntries = {0x1001, 0x2005};
        return true;
    }
    std::span<PairingEntry> pairingEntries() override { return pairing; }
    ScanResult* channelScanResult() override { return &scan; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0], select = data[1];
    std::vector<std::uint8_t> frame(data + 2, data + size);
    if ((mode & 0x80) && frame.size() >= kPacketOverhead) {
        const std::size_t total = announcedFrameLength(frame);
        if (total <= frame.size()) {
            const std::uint16_t c = packetChecksum(std::span(frame).first(total - 2));
            frame[total - 2] = std::uint8_t(c >> 8);
            frame[total - 1] = std::uint8_t(c);
        }
    }

    static const std::uint8_t models[] = {1, 3, 4, 6, 2};
    CDataManager dm;
    Host host;
    host.f.online = mode & 0x01;
    host.f.loadingSettings = mode & 0x02;
    host.f.customPlanActive = mode & 0x04;
    host.f.location = 1 + ((mode >> 3) & 3);
    std::int32_t next = 0;
    const std::uint32_t address = htonl(0x7F000002);
    ReceiverRecord* rx = dm.RegisterReceiver(address, next);
    rx->modelCode = models[(mode >> 5) % 5];
    std::memcpy(rx->version, (mode & 0x40) ? "1.10" : "1.29", 4);
    BaseUnitRecord* zq = dm.Devices().RegisterBaseUnit(address);
    RemoteUnitRecord* zav = dm.Devices().RegisterRemoteUnit(address);
    (void)zq;
    (void)zav;
    TransmitterTypeRecord type;
    std::strcpy(type.typeName, "T");
    std::strcpy(type.fileName, "t.ruv");
    dm.TransmitterTypes().AddTransmitterType(type);
    PairingEntry e;
    e.address = std::int32_t(address);
    host.pairing = {e, e};
    host.pairing[1].channelIndex = 1;

    LinkState state;
    state.address = address;
    state.statusOnce = select & 0x80;
    DeviceRequest r;
    InitDeviceRequest(r, 500);
    r.address = address;
    r.isSet = select & 0x40 ? 1 : 0;
    r.command = frame.size() > 4 ? frame[4] : 0;
    ReplyParser parser(dm, state, host);
    parser.parseFrame(r, frame);
    return 0;
}
