#include "model/CustomPlanBlocks.h"

#include "platform/AnsiText.h"

#include <QByteArray>
#include <cstring>

void InitCustomChannelPlanRecord(CustomChannelPlanRecord& r)
{
    std::memset(&r, 0xFF, sizeof r);
    r.formatVersion = 1;
    r.reserved1 = 0;
    r.sourceInUse = 1;
    std::memset(r.customName, ' ', sizeof r.customName);
    r.nameTerminator = 0;
    r.region = 1;
    r.bandBlockCode = 0;
    r.presetsDisabled = 0;
    r.tvChannelCount = 0;
    r.groupCount = kCustomPlanGroupCount;
    r.channelsPerGroup = kCustomPlanChannelsPerGroup;
}

void InitTvChannelUseEntry(TvChannelUseEntry& entry)
{
    entry = {0, 0, 0};
}

void InitCustomGroupEntry(CustomGroupEntry& entry)
{
    entry.inUse = 0;
    entry.bandCode = 0;
    std::memset(entry.channelBytes, 0xFF, sizeof entry.channelBytes);
}

void InitCustomPlanImage(CustomPlanImage& image)
{
    InitCustomChannelPlanRecord(image.header);
    for (auto& tv : image.tv)
        InitTvChannelUseEntry(tv);
    for (auto& group : image.groups)
        InitCustomGroupEntry(group);
    image.checksum = 0;
}

void SetCustomName(CustomChannelPlanRecord& record, const QString& name)
{
    const QByteArray ansi = platform::toAnsi(name).left(int(sizeof record.customName));
    std::memset(record.customName, ' ', sizeof record.customName);
    std::memcpy(record.customName, ansi.constData(), std::size_t(ansi.size()));
    record.nameTerminator = 0;
}

bool CustomPlanCountsFit(const CustomChannelPlanRecord& record)
{
    return record.groupCount == kCustomPlanGroupCount && record.channelsPerGroup == kCustomPlanChannelsPerGroup
        && record.tvChannelCount <= kCustomPlanMaxTvChannels;
}

std::int64_t CustomBlockBodySize(const CustomChannelPlanRecord& record)
{
    return 3 * std::int64_t(record.tvChannelCount) + 50 * std::int64_t(record.groupCount);
}

namespace {

std::uint32_t sumBytes(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += p[i];
    return sum;
}

int tvCount(const CustomPlanImage& image)
{
    return image.header.tvChannelCount < kCustomPlanMaxTvChannels ? image.header.tvChannelCount
                                                                   : kCustomPlanMaxTvChannels;
}

} // namespace

std::uint32_t CustomPlanByteSum(const CustomPlanImage& image)
{
    return sumBytes(&image.header, sizeof image.header) + sumBytes(image.tv, 3 * std::size_t(tvCount(image)))
        + sumBytes(image.groups, kCustomGroupBytes);
}

QByteArray BuildCustomBlockBytes(const CustomPlanImage& image)
{
    QByteArray bytes;
    bytes.append(reinterpret_cast<const char*>(&image.header), sizeof image.header);
    bytes.append(reinterpret_cast<const char*>(image.tv), 3 * tvCount(image));
    bytes.append(reinterpret_cast<const char*>(image.groups), qsizetype(kCustomGroupBytes));
    return bytes;
}

QByteArray BuildSrcFileBytes(const CustomPlanImage& image)
{
    QByteArray bytes = BuildCustomBlockBytes(image);
    std::uint8_t sum[4];
    WriteBigEndian32(CustomPlanByteSum(image), sum);
    bytes.append(reinterpret_cast<const char*>(sum), 4);
    return bytes;
}

std::uint32_t ReadBigEndian32(const std::uint8_t* b)
{
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

void WriteBigEndian32(std::uint32_t value, std::uint8_t* b)
{
    b[0] = std::uint8_t(value >> 24);
    b[1] = std::uint8_t(value >> 16);
    b[2] = std::uint8_t(value >> 8);
    b[3] = std::uint8_t(value);
}

bool ParseCommand26Plan(std::span<const std::uint8_t> p, Command26Plan& out)
{
    out = Command26Plan{};
    for (auto& group : out.groups)
        InitCustomGroupEntry(group);
    if (p.size() < 6)
        return false;
    out.bandBlockCode = p[0];
    out.customFlag = p[1];
    out.presetsDisabled = p[2];
    out.tvChannelCount = p[3];
    out.groupCount = p[4];
    out.channelsPerGroup = p[5];
    if (out.tvChannelCount > kCustomPlanMaxTvChannels || out.groupCount != kCustomPlanGroupCount
        || out.channelsPerGroup != kCustomPlanChannelsPerGroup)
        return false;
    const std::size_t tvBytes = 3 * std::size_t(out.tvChannelCount);
    if (p.size() < 6 + tvBytes + kCustomGroupBytes)
        return false;
    std::memcpy(out.tv, p.data() + 6, tvBytes);
    std::memcpy(out.groups, p.data() + 6 + tvBytes, kCustomGroupBytes);
    return true;
}

QByteArray BuildCommand26Payload(const Command26Plan& plan)
{
    QByteArray bytes;
    for (std::uint8_t b : {plan.bandBlockCode, plan.customFlag, plan.presetsDisabled, plan.tvChannelCount,
                           plan.groupCount, plan.channelsPerGroup})
        bytes.append(char(b));
    const int n = plan.tvChannelCount < kCustomPlanMaxTvChannels ? plan.tvChannelCount : kCustomPlanMaxTvChannels;
    bytes.append(reinterpret_cast<const char*>(plan.tv), 3 * n);
    bytes.append(reinterpret_cast<const char*>(plan.groups), qsizetype(kCustomGroupBytes));
    return bytes;
}
