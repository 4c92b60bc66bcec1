// The ".cpa" file of the adviser's working configuration.
#include "chplan/ChannelPlanAdviserModel.h"

#include <QBuffer>
#include <QByteArray>
#include <cstring>

namespace {

// Appends the record and adds its own checksum to sum, which wraps at 16 bits. The section sum is
// thus a total of per-record checksums, not one checksum over the whole byte run; code that
// compares with it must add up the same way.
void appendRecord(QByteArray& out, const CpaSectionRecord& r, quint16& sum)
{
    out.append(reinterpret_cast<const char*>(r.bytes.data()), static_cast<qsizetype>(r.bytes.size()));
    sum += CpaChecksum(r.bytes.data(), r.bytes.size());
}

// Everything a file holds, parsed before the working configuration changes.
struct ParsedCpaFile {
    CpaFileHeader header{};
    std::vector<CpaSectionRecord> bands, tv, others, peaks, channels, userFrequencies;
    bool loadable = true;
    bool nameBlocks = false;
    CpaNameBlock name1{};
    CpaNameBlock name2{};
};

// pos moves past each record read, so the next call goes on where this one stopped. There is no
// bounds test here: the caller must have made sure that count records remain from pos.
std::vector<CpaSectionRecord> takeRecords(const QByteArray& data, qint64& pos, quint32 count)
{
    std::vector<CpaSectionRecord> records(count);
    for (CpaSectionRecord& r : records) {
        std::memcpy(r.bytes.data(), data.constData() + pos, r.bytes.size());
        pos += kCpaSectionRecordSize;
    }
    return records;
}

const QString kCustomMismatch = QStringLiteral(
    "The custom settings of \"cpa file\" did not match the custom settings of Dezodazizevedar.\nThey must make same "
    "the custom settings of Dezodazizevedar.\nAre you sure when you open this file, you can not load the "
    "\"available channels\"?");

} // namespace

bool ChannelPlanAdviserModel::WriteCpaFile(QIODevice& file)
{
    // Must run first: it brings the header up to date with the pages, and the flags tested below
    // come from that header.
    refreshHeaderFromPages(RefreshPurpose::Write);
    CpaFileHeader& h = m_params.header;
    h.customBlockCount = 0;
    const bool custom = m_services.customPlanActive && m_services.customBlocks.modelCount;
    if (custom)
        h.customBlockCount = static_cast<quint32>(std::max(0, m_services.customBlocks.modelCount()));
    // A section not written is counted 0, the channel records included, so
    // that a reader finds what follows them.
    if (!h.bandsFlag)
        h.bandCount = 0;
    if (!h.tvFlag)
        h.tvCount = 0;
    if (!h.otherDeviceFlag)
        h.otherDeviceCount = 0;
    if (!h.scanFlag)
        h.peakCount = 0;
    if (!h.channelsFlag) {
        h.channelCount = 0;
        h.userFrequencyCount = 0;
    }

    QByteArray out;
    quint16 sum = 0;
    std::vector<CpaSectionRecord> channels;
    if (h.bandsFlag) {
        h.bandCount = static_cast<quint32>(selectedBands.size());
        for (const TargetBandRow& b : selectedBands)
            appendRecord(out, CpaBandRecord{b.locationCode, b.simukeCode, b.bandCode}.record(), sum);
    }
    if (h.tvFlag) {
        h.tvCount = static_cast<quint32>(selectedTvIndexes.size());
        for (quint8 tv : selectedTvIndexes)
            appendRecord(out, CpaTvRecord{h.region, tv}.record(), sum);
    }
    if (h.otherDeviceFlag) {
        h.otherDeviceCount = static_cast<quint32>(otherDevices.size());
        for (const auto& [p, kHz] : otherDevices)
            appendRecord(out, CpaFrequencyRecord{kHz}.record(), sum);
    }
    if (h.scanFlag) {
        h.peakCount = static_cast<quint32>(peaks.size());
        for (const auto& [p, peak] : peaks)
            appendRecord(out, CpaPeakRecord{peak.kHz, peak.level}.record(), sum);
    }
    if (h.channelsFlag) {
        channels = PlanChannelRecords();
        // The count is taken from the records just built, not from the plan's channel list,
        // because PlanChannelRecords leaves out null rows.
        h.channelCount = static_cast<quint32>(channels.size());
        for (const CpaSectionRecord& r : channels)
            appendRecord(out, r, sum);
        for (const CpaNameBlock* block : {&nameBlock1, &nameBlock2}) {
            out.append(reinterpret_cast<const char*>(block->data()), static_cast<qsizetype>(block->size()));
            sum += CpaChecksum(block->data(), block->size());
        }
        h.userFrequencyCount = static_cast<quint32>(userFrequencies.size());
        for (const CpaSectionRecord& r : userFrequencies)
            appendRecord(out, r, sum);
    }
    // The header goes in front last, since the counts in it are final only after the sections have
    // been appended.
    out.prepend(reinterpret_cast<const char*>(&h), sizeof h);
    if (custom && h.customBlockCount > 0) {
        QBuffer blocks;
        blocks.open(QIODevice::WriteOnly);
        // A failed block write returns before anything is written to file and before the checksums
        // are taken.
        if (!m_services.customBlocks.write || !m_services.customBlocks.write(blocks))
            return false;
        out.append(blocks.data());
    }
    if (file.write(out) != out.size())
        return false;
    // Taken only after a complete write, so a failed save leaves the earlier reference values in
    // place.
    headerChecksum = CpaChecksum(&h, sizeof h);
    sectionChecksum = sum;
    return true;
}

// Reads count blocks in turn and stops at the first failure. custom is only ever switched on, so
// one custom block among several is enough, and a caller that tries again has to reset it first.
bool ChannelPlanAdviserModel::TryReadCustomBlocks(quint32 count, QIODevice& file, bool& custom)
{
    if (!m_services.customBlocks.read)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        bool blockCustom = false;
        if (!m_services.customBlocks.read(file, static_cast<int>(i), blockCustom))
            return false;
        custom = custom || blockCustom;
    }
    return true;
}

int ChannelPlanAdviserModel::ReadCpaFile(QIODevice& file)
{
    if (file.size() > kMaxCpaFileBytes)
        return CpaReadTooLarge;
    // One byte beyond the limit is asked for, so a device that reported a smaller size is still
    // recognised as too large.
    const QByteArray data = file.read(kMaxCpaFileBytes + 1);
    const qint64 size = data.size();
    if (size > kMaxCpaFileBytes)
        return CpaReadTooLarge;
    ParsedCpaFile f;
    if (size < qint64(sizeof f.header))
        return CpaReadShort;
    std::memcpy(&f.header, data.constData(), sizeof f.header);
    const CpaFileHeader& h = f.header;
    if (std::memcmp(h.magic, "cpa", 3) != 0)
        return CpaReadBadMagic;
    if (h.region != region())
        return CpaReadOtherRegion;

    // Every count is bounded by what the file holds.
    qint64 pos = sizeof f.header;
    // The product is formed in 64 bits, so a huge 32-bit count cannot wrap to a small one. pos is
    // captured by reference, so the room left shrinks with every list taken.
    const auto fits = [&](quint32 count) { return qint64(count) * kCpaSectionRecordSize <= size - pos; };
    // The lists have to be taken in the order WriteCpaFile appends them; no flag is looked at,
    // because an unwritten section is counted 0.
    for (auto [count, list] : {std::pair{h.bandCount, &f.bands}, std::pair{h.tvCount, &f.tv},
                               std::pair{h.otherDeviceCount, &f.others}, std::pair{h.peakCount, &f.peaks}}) {
        if (!fits(count))
            return CpaReadShort;
        *list = takeRecords(data, pos, count);
    }
    if (h.channelsFlag) {
        if (!fits(h.channelCount))
            return CpaReadShort;
        const qint64 afterChannels = pos + qint64(h.channelCount) * kCpaSectionRecordSize;
        const qint64 withNames = afterChannels + kCpaNameBlocksSize + qint64(h.userFrequencyCount) * kCpaSectionRecordSize;
        bool custom = false;
        bool lastTry = false;
        // Two layouts are tried: blocks directly after the channel records, then blocks after the
        // name blocks and user frequencies. The one that succeeds decides whether names are read.
        if (h.customBlockCount != 0) {
            QBuffer buffer;
            buffer.setData(data);
            buffer.open(QIODevice::ReadOnly);
            buffer.seek(afterChannels);
            lastTry = TryReadCustomBlocks(h.customBlockCount, buffer, custom);
            if (!lastTry && withNames <= size) {
                custom = false;
                buffer.seek(withNames);
                lastTry = TryReadCustomBlocks(h.customBlockCount, buffer, custom);
                f.nameBlocks = lastTry;
            }
        } else {
            // A file without name blocks ends after its channel records.
            f.nameBlocks = afterChannels < size;
            if (f.nameBlocks && withNames > size)
                return CpaReadShort;
        }
        // With a custom plan active the file must hold readable blocks, at least one of them
        // custom; otherwise no custom block may have been found. Blocks that are present but not
        // custom therefore pass in the second case.
        f.loadable = m_services.customPlanActive ? lastTry && custom : !custom;
        if (!f.loadable && !m_services.askYesNo(kCustomMismatch))
            return CpaReadDeclined;
        if (f.loadable) {
            f.channels = takeRecords(data, pos, h.channelCount);
            if (f.nameBlocks) {
                std::memcpy(f.name1.data(), data.constData() + pos, f.name1.size());
                std::memcpy(f.name2.data(), data.constData() + pos + 32, f.name2.size());
                pos += kCpaNameBlocksSize;
                f.userFrequencies = takeRecords(data, pos, h.userFrequencyCount);
            }
        }
    }

    // Older files hold truncated frequencies one kHz below their step.
    for (auto* list : {&f.others, &f.peaks, &f.userFrequencies})
        for (CpaSectionRecord& r : *list)
            r.setU32(0, SnapTruncatedKhz(r.u32(0)));

    // No field of the model is assigned above this point, so the early returns leave its fields as
    // they were.
    pageRefresh.fill(true);
    m_params.header = h;
    TakeHeaderChecksum();
    showStep5FromHeader();
    quint16 sum = 0;
    // The sum runs over the records after snapping, so it matches the values entered into the
    // model rather than the raw bytes of the file.
    const auto count = [&sum](const std::vector<CpaSectionRecord>& records) {
        for (const CpaSectionRecord& r : records)
            sum += CpaChecksum(r.bytes.data(), r.bytes.size());
    };
    applyBandRecords(f.bands);
    count(f.bands);
    selectedTvIndexes.clear();
    for (const CpaSectionRecord& r : f.tv)
        selectedTvIndexes.push_back(CpaTvRecord::from(r).tvIndex);
    count(f.tv);
    enterOtherDevices(f.others);
    count(f.others);
    enterPeaks(f.peaks);
    count(f.peaks);
    channelRecords = f.channels;
    count(f.channels);
    // Name blocks and user frequencies are left out of the sum, as the
    // change test leaves them out: right after a load nothing counts as changed.
    nameBlock1 = f.nameBlocks ? f.name1 : CpaNameBlock{};
    nameBlock2 = f.nameBlocks ? f.name2 : CpaNameBlock{};
    pages.userListFileName = CpaNameBlockToString(nameBlock2);
    pages.userList.clear();
    userFrequencies = f.userFrequencies;
    for (const CpaSectionRecord& r : userFrequencies)
        pages.userList.push_back(r.u32(0));
    sectionChecksum = sum;
    // Emptied beforehand because RefreshAllPages refills this list only for a loaded plan;
    // otherwise channels of the previous plan would remain.
    loadedPlanChannels.clear();
    RefreshAllPages();
    return CpaReadOk;
}
