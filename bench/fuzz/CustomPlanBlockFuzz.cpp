// libFuzzer target over the custom channel-plan blocks as settings and
// adviser files carry them (read back and compared with the databases) and
// over the command-26 payload a receiver reports (parsed, and checked against
// the databases). Build and run as README.md "Fuzz targets" says.
// Input: byte 0 chooses the reader (bits 0-1: the blocks of a settings file,
// of an adviser file, a command-26 payload checked, a payload parsed only),
// byte 1 the destination of a checked payload; bit 7 of byte 0 repairs the
// counts and band blocks so that most inputs reach the comparison. A parsed
// payload must build back into the same bytes.
#include "CustomPlanWorld.h"

#include <QBuffer>
#include <cstring>

namespace {

fuzz::CustomPlanWorld* world = nullptr;

// Group C01 on band 5, C02 on band 3, every TV channel in use: a custom plan
// for band block 6 that the databases hold once it is imported.
QByteArray planFile()
{
    CustomPlanImage image;
    InitCustomPlanImage(image);
    image.header.region = 1;
    image.header.bandBlockCode = 6;
    image.header.tvChannelCount = 3;
    for (int i = 0; i < 3; ++i)
        image.tv[i] = {1, 0, 0};
    image.groups[0].inUse = 1;
    image.groups[0].bandCode = 5;
    image.groups[0].setChannel(0, 18804);
    image.groups[0].setChannel(1, 19000);
    image.groups[1].inUse = 1;
    image.groups[1].bandCode = 3;
    image.groups[1].setChannel(0, 19080);
    image.groups[1].setChannel(23, 19240);
    return BuildSrcFileBytes(image);
}

void readBlocks(std::span<const std::uint8_t> bytes, bool adviser, bool repair)
{
    std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    if (repair) {
        file.clear();
        fuzz::repairBlocks(bytes, kCustomPlanMaxSources, file);
    }
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    buffer.open(QIODevice::ReadOnly);
    ChannelPlanDatabase database(world->data());
    database.Open(!adviser, adviser);
    int flags = 0;
    PlanComparison result = PlanComparison::Same;
    for (int i = 0; i < database.sourceCount && result == PlanComparison::Same; ++i)
        result = database.ReadCustomBlocks(flags, buffer, i, !adviser, !adviser, adviser);
}

void checkPayload(std::span<const std::uint8_t> bytes, std::uint8_t destination, bool repair)
{
    std::vector<std::uint8_t> p(bytes.begin(), bytes.end());
    if (repair) {
        if (p.size() < 6)
            p.resize(6, 0);
        p[0] = (p[0] & 1) ? 3 : 6;
        p[1] = 1;
        p[2] &= 1;
        p[3] = 3;
        p[4] = kCustomPlanGroupCount;
        p[5] = kCustomPlanChannelsPerGroup;
        if (p.size() < 6 + 9 + kCustomGroupBytes)
            p.resize(6 + 9 + kCustomGroupBytes, 0xFF);
        destination = (destination & 1) ? 3 : 17;
    }
    CheckDeviceCustomPlan(world->data(), p, destination);
}

void parsePayload(std::span<const std::uint8_t> p)
{
    Command26Plan plan;
    if (!ParseCommand26Plan(p, plan))
        return;
    const QByteArray built = BuildCommand26Payload(plan);
    const std::size_t used = 6 + 3 * std::size_t(p[3]) + kCustomGroupBytes;
    if (std::size_t(built.size()) != used || std::memcmp(built.constData(), p.data(), used) != 0) {
        std::fprintf(stderr, "fuzz: a parsed command-26 payload does not build back into its bytes\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    world = &fuzz::customPlanWorld();
    const QString path = fuzz::scratchPath(QStringLiteral("plan.src"));
    const QByteArray plan = planFile();
    fuzz::writeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(plan.constData()), std::size_t(plan.size())));
    ChannelPlanDatabase database(world->data());
    if (!database.ImportOneSrcFile(path)) {
        std::fprintf(stderr, "fuzz: the seed plan does not import\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0];
    const bool repair = mode & 0x80;
    const std::span<const std::uint8_t> body(data + 2, size - 2);
    switch (mode & 3) {
    case 0: readBlocks(body, false, repair); break;
    case 1: readBlocks(body, true, repair); break;
    case 2: checkPayload(body, data[1], repair); break;
    case 3: parsePayload(body); break;
    }
    return 0;
}
