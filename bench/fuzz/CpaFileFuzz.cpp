// libFuzzer target over the adviser's ".cpa" reader. A file that loads must
// write back into a file that loads and writes back the same bytes; a file
// that is refused must leave the working configuration as it was.
// Input: byte 0 bit 0 sets the region's custom plan, bit 1 answers Yes to the
// custom-settings question, bit 2 repairs the magic and region; the rest is
// the file. Custom blocks are 4 bytes, "BLK!" (custom) or "blk!" (none).
#include "FuzzSupport.h"

#include "chplan/ChannelPlanAdviserModel.h"
#include "config/Config.h"

#include <QBuffer>
#include <cstring>

namespace {

// A region from 470 to 714 MHz with 6 MHz TV channels, without a database.
struct World {
    CpaParameterDatabase params{nullptr, nullptr, {}};

    World()
    {
        TargetBandRow a;
        a.locationCode = 1;
        a.simukeCode = 1;
        a.bandCode = 11;
        a.startFreq = 470;
        a.startGuard = 25;
        a.endFreq = 600;
        TargetBandRow b = a;
        b.bandCode = 12;
        b.bandIndex = 1;
        b.startFreq = 600;
        b.endFreq = 714;
        b.endGuard = 125;
        params.targetBands = {a, b};
        params.firstMHz = 470;
        params.lastMHz = 714;
        params.gridPoints = 244 * 40 + 1;
        params.gridMap.assign(static_cast<size_t>(params.gridPoints), 40);
        params.availabilityMap.assign(static_cast<size_t>(params.gridPoints) + 81, 1);
        for (int i = 0; i < 40; ++i) {
            TvChannelRow tv;
            tv.tvIndex = static_cast<quint8>(i);
            tv.startFreq = static_cast<quint16>(470 + 6 * i);
            tv.endFreq = static_cast<quint16>(tv.startFreq + 6);
            tv.width = 6;
            tv.selectEnable = i % 7 != 3;
            params.tvChannels.push_back(tv);
            std::fill_n(params.gridMap.begin() + 240 * i, 240, static_cast<quint8>(i));
        }
        TvChannelRow closing = params.tvChannels.back();
        closing.startFreq = closing.endFreq;
        closing.width = 0;
        params.tvChannels.push_back(closing);
        params.tvChannelCount = 40;
    }
};

World* world = nullptr;

ChannelPlanAdviserModel::Services services(std::uint8_t mode)
{
    ChannelPlanAdviserModel::Services s;
    s.customPlanActive = mode & 1;
    s.askYesNo = [mode](const QString&) { return (mode & 2) != 0; };
    s.customBlocks.modelCount = [] { return 1; };
    s.customBlocks.write = [](QIODevice& f) { return f.write("BLK!", 4) == 4; };
    s.customBlocks.read = [](QIODevice& f, int, bool& custom) {
        const QByteArray b = f.read(4);
        custom = b == "BLK!";
        return custom || b == "blk!";
    };
    return s;
}

int read(ChannelPlanAdviserModel& m, const QByteArray& bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return m.ReadCpaFile(b);
}

QByteArray write(ChannelPlanAdviserModel& m)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    if (!m.WriteCpaFile(b))
        std::abort();
    return b.data();
}

QByteArray state(ChannelPlanAdviserModel& m)
{
    QByteArray s(reinterpret_cast<const char*>(&m.header()), sizeof(CpaFileHeader));
    s += QByteArray::number(qulonglong(m.selectedBands.size())) + ',' + QByteArray::number(qulonglong(m.availability.peaks.size()))
        + ',' + QByteArray::number(qulonglong(m.availability.otherDevices.size())) + ','
        + QByteArray::number(qulonglong(m.channelRecords.size()));
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initQt();
    g_location = 1;
    world = new World;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if ((mode & 4) && bytes.size() >= 17) {
        std::memcpy(bytes.data(), "cpa", 3);
        bytes[16] = 1;
    }
    InitCpaFileHeader(world->params.header, 1);
    ChannelPlanAdviserModel m(world->params, nullptr, services(mode));
    const QByteArray before = state(m);
    if (read(m, bytes) != 0) {
        if (state(m) != before)
            std::abort();
        return 0;
    }
    const QByteArray once = write(m);
    ChannelPlanAdviserModel again(world->params, nullptr, services(mode));
    if (read(again, once) != 0 || write(again) != once)
        std::abort();
    return 0;
}
