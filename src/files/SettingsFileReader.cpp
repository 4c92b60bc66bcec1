/*
 * Reads RID2 files and the older format into a SettingsFileContent, without changing the data
 * manager. ProbeSettingsFile finds out format and kind and tests whether the file is complete; the
 * two read functions then fill the content for the kind or version they are told. Sections are
 * mostly read one after another, so each must leave the file exactly where the next begins, and
 * flags in the content tell which arrived whole. The band functions change file records, or the
 * raw bytes of old ones, to bands the channel plan offers.
 */
#include "files/SettingsFileReader.h"

#include "files/SettingsFileLayout.h"
#include "model/AddressTables.h"
#include "model/ChannelPlanDatabase.h"
#include "model/ChannelPlanTree.h"
#include "model/CustomPlanBlocks.h"
#include "model/CustomPlanFileHeaders.h"
#include "model/StatusPageCount.h"

#include "files/FilesLog.h"

#include <QIODevice>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kHeaderSize = 64;
constexpr qint64 kAlignedRemoteUnitSize = 68;
constexpr qint64 kAlignedPageSize = 1096;
constexpr int kAlignedSlotSize = 12;
constexpr int kAlignedPageNameOffset = 984;
constexpr int kPageNameOffset = 656;
// The 16-byte magic and three 4-byte counts end at 28. The omit table fills the 1024 bytes up to
// 1052, whatever its count says, and the receivers follow directly.
constexpr qint64 kOldOmitOffset = 28;
constexpr qint64 kOldReceiversOffset = 1052;
constexpr qint64 kTraceEntrySize = 38;

// Holds the sizes and byte positions in which the two old versions differ, so that one reader and
// one band reset serve both. The receiver block is the receiver part and two channel parts, in
// version 11 with one more byte: 76 + 2 * 256 = 588 and 84 + 2 * 680 + 1 = 1445.
struct OldLayout {
    qint64 receiverPart;
    qint64 channelPart;
    qint64 receiverBlock; // with the v11 link-state byte
    qint64 remoteUnit;
    int utilityAt;        // sync, ATT a, ATT b, ANT DC, band, delay
    int nameAt;
    int secondBandAt;
    int clearedWords[2];
};
constexpr OldLayout kV10{76, 256, 588, 24, 44, 50, 232, {236, 248}};
constexpr OldLayout kV11{84, 680, 1445, 44, 54, 60, 652, {656, 668}};

// A short read counts as a failure, though the bytes that did arrive are already in the target.
bool readExactly(QIODevice& file, void* to, qint64 length)
{
    return length >= 0 && file.read(static_cast<char*>(to), length) == length;
}

qint64 bytesLeft(const QIODevice& file) { return std::max<qint64>(0, file.size() - file.pos()); }

std::int32_t int32At(const std::uint8_t* p)
{
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Reads `count` records of fixed size in one go. A count of zero or less is a section that is
// empty but whole, and gives true. Because a short section moves the file to its end, non-empty
// sections read after it fail too instead of taking bytes from the wrong place.
template <typename Record>
bool readRecords(QIODevice& file, std::int32_t count, std::vector<Record>& out)
{
    out.clear();
    if (count <= 0)
        return true;
    // Compared before the vector grows, so a huge count in a damaged file cannot cause a huge
    // allocation.
    if (bytesLeft(file) < qint64(count) * qint64(sizeof(Record))) {
        file.read(bytesLeft(file)); // a short section is dropped; the file is at its end
        return false;
    }
    out.resize(std::size_t(count));
    return readExactly(file, out.data(), qint64(count) * qint64(sizeof(Record)));
}

// Checks the header counts before they are used as sizes. The first four apply to every kind; the
// label, custom block and base unit counts are tested only for the packed layouts. Labels must
// come to two per receiver, so 8 receivers need exactly 16.
bool countsWithinLimits(const SettingsFileHeader& h, int kind)
{
    const bool base = h.receiverCount >= 0 && h.receiverCount <= kMaxReceivers && h.remoteUnitCount >= 0
                      && h.remoteUnitCount <= kMaxRemoteUnits && h.statusPageCount >= 1
                      && h.statusPageCount <= kMaxStatusPages && h.omitListCount >= 0
                      && h.omitListCount <= kAddressTableSize;
    if (!base || kind == kSettingsFileLayoutA)
        return base;
    return h.channelLabelCount == 2 * h.receiverCount && h.customBlockCount >= 0
           && h.customBlockCount <= kMaxCustomBlocks && h.baseUnitCount >= 0 && h.baseUnitCount <= kMaxBaseUnits;
}

// The caller says where address and name begin, because the padding differs: 1 and 5 in the packed
// record, 4 and 8 in the aligned one and in old files.
RemoteUnitRecord remoteUnitFrom(const std::uint8_t* bytes, std::uint8_t inUse, int addressAt, int nameAt)
{
    RemoteUnitRecord unit;
    unit.inUse = inUse;
    std::memcpy(&unit.address, bytes + addressAt, 4);
    std::memcpy(unit.name, bytes + nameAt, sizeof unit.name);
    return unit;
}

// A list of `count` 8-byte entries, only when the bytes are there.
bool readList(QIODevice& file, quint32 count, std::vector<CpaSectionRecord>& out)
{
    // Widened before the multiplication: in 32 bits a count of 0x20000000 times 8 would wrap to 0
    // and pass the test.
    if (qint64(count) * 8 > bytesLeft(file))
        return false;
    out.resize(count);
    return count == 0 || readExactly(file, out.data(), qint64(count) * 8);
}

// Each trace is a 38-byte head directly followed by its own points, and the number of points is in
// that head. The traces therefore have to be read one at a time, and the first test covers only
// the heads.
bool readTraces(QIODevice& file, quint32 count, std::vector<CpaTraceEntry>& out)
{
    if (qint64(count) * kTraceEntrySize > bytesLeft(file))
        return false;
    out.resize(count);
    for (CpaTraceEntry& trace : out) {
        if (!readExactly(file, trace.values.bytes.data(), kTraceEntrySize))
            return false;
        const quint32 points = trace.values.u32(CpaTraceEntry::kSubListCountOffset);
        // The point count comes from the file as well, so it is tested against the remaining bytes
        // before the list is sized.
        if (qint64(points) * 8 > bytesLeft(file))
            return false;
        trace.subList.resize(points);
        if (points > 0 && !readExactly(file, trace.subList.data(), qint64(points) * 8))
            return false;
    }
    return true;
}

// Reads straight into a part of the image. The caller has to keep `at` + `length` within the N
// bytes, as nothing checks it here.
template <std::size_t N>
bool readInto(QIODevice& file, CpaByteImage<N>& image, std::size_t at, qint64 length)
{
    return readExactly(file, image.bytes.data() + at, length);
}

// The adviser head, configuration and analyzer part into `out`'s block and
// image; false when a list does not fit what is left of the file.
bool readAdviserPart(QIODevice& file, SettingsFileContent& out)
{
    CpaSettingsBlock& b = out.block;
    CpaConfigImage& im = out.image;
    // These 16 bytes are read only to move past them; their content is not kept.
    std::uint8_t flags[16];
    if (!readExactly(file, flags, 16) || !readInto(file, b, 32, 16) || !readInto(file, b, 48, 64)
        || !readInto(file, b, 176, 84))
        return false;
    // The order of the reads is the order in the file and must not change: lists lie between parts
    // of the block, and each list takes its length from a count in the block. After a failure the
    // lists read so far are still in the image, and the caller empties it.
    if (!readList(file, b.u32(CpaBlock::BandCount), im.bands) || !readList(file, b.u32(CpaBlock::TvCount), im.tvChannels)
        || !readList(file, b.u32(CpaBlock::OtherDeviceCount), im.otherDevices)
        || !readList(file, b.u32(CpaBlock::PeakCount), im.scanPeaks)
        || !readList(file, b.u32(CpaBlock::ChannelCount), im.channels)
        || !readInto(file, b, CpaBlock::NameBlock1, 32) || !readInto(file, b, CpaBlock::NameBlock2, 32)
        || !readList(file, b.u32(CpaBlock::UserFrequencyCount), im.userFrequencies))
        return false;
    if (!readInto(file, b, 260, 64) || !readInto(file, b, CpaBlock::ScanConditions, 16)
        || !readInto(file, b, CpaBlock::ScanConditions + 16, 64))
        return false;
    if (!readTraces(file, b.u32(CpaBlock::TraceCountA), im.traceArrayA)
        || !readTraces(file, b.u32(CpaBlock::TraceCountB), im.traceArrayB))
        return false;
    const quint32 parameters = b.u32(CpaBlock::ScanParameterCount);
    if (qint64(parameters) * 16 > bytesLeft(file))
        return false;
    im.scanParameterEntries.resize(parameters);
    return parameters == 0 || readExactly(file, im.scanParameterEntries.data(), qint64(parameters) * 16);
}

// Reads the sections of the two packed layouts from byte 64 on, where the header has just ended. A
// section that comes up short clears only its own flag, and reading goes on.
void readCurrentLayouts(QIODevice& file, const SettingsFileHeader& h, SettingsFileContent& out)
{
    out.receiversRead = readRecords(file, h.receiverCount, out.receivers);
    std::vector<std::array<std::uint8_t, kSettingsRemoteUnitRecordSize>> remote;
    out.remoteUnitsRead = readRecords(file, h.remoteUnitCount, remote);
    for (const auto& r : remote)
        out.remoteUnits.push_back(remoteUnitFrom(r.data(), 1, 1, 5));
    // All pages are created up front, so after a short read the pages beyond the failing one are
    // still there, with empty slots.
    out.pages.assign(std::size_t(h.statusPageCount), SettingsPageBuffer{});
    out.pagesRead = true;
    for (SettingsPageBuffer& page : out.pages)
        if (!readExactly(file, page.data(), kPageBufferSize)) {
            out.pagesRead = false;
            break;
        }
    std::vector<std::uint32_t> omitted;
    out.omittedRead = readRecords(file, h.omitListCount, omitted);
    if (out.omittedRead)
        out.omitted = std::move(omitted);
    out.labelsRead = readRecords(file, h.channelLabelCount, out.labels);
    // The second layout ends with the labels, so the load selection, the adviser part and the base
    // units are looked for only in the current one.
    if (out.kind != kSettingsFileCurrent)
        return;

    // The custom blocks vary in length, so the place behind them has to be worked out from their
    // heads.
    const qint64 section = FindLoadSelectionSection(file);
    if (section <= 0 || !file.seek(section))
        return; // nothing after the labels can be found
    std::uint8_t lengths[16];
    // With mark 1 the load selection head comes at once. With other marks 16 bytes lie before it,
    // which are skipped without being used.
    if (h.layoutMark != 1 && !readExactly(file, lengths, 16))
        return;
    if (!readExactly(file, out.loadSelectionHead, 16))
        return;
    // Element 1 of the head gives the number of selections, 4 bytes each.
    out.loadSelections.resize(out.loadSelectionHead[1]);
    if (!out.loadSelections.empty()
        && !readExactly(file, out.loadSelections.data(), qint64(out.loadSelections.size()) * 4)) {
        out.loadSelections.clear();
        return;
    }
    out.loadSelectionRead = true;
    // Also set for layout mark 1, where no adviser bytes follow. The applier then applies the
    // defaults, while adviserRead tells whether there was data.
    out.adviserFound = true;
    if (h.layoutMark != 1) {
        // The defaults, without touching the live block.
        const CpaSettingsBlock live = g_settingsBlock;
        // InitGlobalSettingsBlock can only fill the global block. The live one is therefore saved,
        // overwritten with the defaults, copied into `out` and put back before anything else runs.
        InitGlobalSettingsBlock();
        out.block = g_settingsBlock;
        g_settingsBlock = live;
        if (!readAdviserPart(file, out)) {
            // The part keeps its defaults and the base units cannot be found.
            qCWarning(lcFiles) << "adviser part does not fit the file";
            out.adviserFound = false;
            out.image = CpaConfigImage();
            return;
        }
        out.adviserRead = true;
    }
    // The base units directly follow the adviser part, so they can be read only when that part was
    // read to its exact end or, with mark 1, is absent.
    out.baseUnitsRead = readRecords(file, h.baseUnitCount, out.baseUnits);
}

// Converts the padded records of layout A into the packed forms the other layouts use, so that the
// applier can build receivers, remote units and pages the same way for each kind.
void readLayoutA(QIODevice& file, const SettingsFileHeader& h, SettingsFileContent& out)
{
    std::vector<AlignedReceiverRecord> aligned;
    out.receiversRead = readRecords(file, h.receiverCount, aligned);
    for (const AlignedReceiverRecord& in : aligned) {
        ReceiverFileRecord record;
        InitReceiverFileRecord(record);
        ConvertAlignedReceiverRecord(in, record);
        // A name of nothing but spaces is replaced by NO DATA, filled up with NUL bytes.
        for (ReceiverFileChannel& ch : record.channels)
            if (std::all_of(std::begin(ch.transmitterName), std::end(ch.transmitterName),
                            [](char c) { return c == ' '; })) {
                std::memset(ch.transmitterName, 0, sizeof ch.transmitterName);
                std::memcpy(ch.transmitterName, "NO DATA", 7);
            }
        out.receivers.push_back(record);
    }
    std::vector<std::array<std::uint8_t, kAlignedRemoteUnitSize>> remote;
    out.remoteUnitsRead = readRecords(file, h.remoteUnitCount, remote);
    for (const auto& r : remote)
        out.remoteUnits.push_back(remoteUnitFrom(r.data(), 1, 4, 8));
    out.pages.assign(std::size_t(h.statusPageCount), SettingsPageBuffer{});
    out.pagesRead = true;
    for (SettingsPageBuffer& page : out.pages) {
        std::array<std::uint8_t, kAlignedPageSize> in;
        if (!readExactly(file, in.data(), kAlignedPageSize)) {
            out.pagesRead = false;
            break;
        }
        // Moves each slot from 12 bytes to 8: the address goes from s * 12 + 4 to s * 8 + 1 and
        // the channel number from s * 12 + 8 to s * 8 + 5. For slot 2 that is 28 to 17 and 32 to
        // 21.
        for (int s = 0; s < kPageSlotCount; ++s) {
            std::memcpy(page.data() + s * 8 + 1, in.data() + s * kAlignedSlotSize + 4, 4);
            page[std::size_t(s * 8 + 5)] = in[std::size_t(s * kAlignedSlotSize + 8)];
        }
        std::memcpy(page.data() + kPageNameOffset, in.data() + kAlignedPageNameOffset, 16);
    }
    std::vector<std::uint32_t> omitted;
    out.omittedRead = readRecords(file, h.omitListCount, omitted);
    if (out.omittedRead)
        out.omitted = std::move(omitted);
}

// The old files' fixed part and records, by the counts at 16.
bool oldFileWhole(QIODevice& file, int version)
{
    std::uint8_t counts[8];
    if (!file.seek(16) || !readExactly(file, counts, 8))
        return false;
    const OldLayout& layout = version == kOldSettingsFileV11 ? kV11 : kV10;
    // Only a file that is too short fails; extra bytes at the end are accepted. Version 10 with 2
    // receivers and 1 remote unit needs 1052 + 2 * 588 + 24 = 2252 bytes. Negative counts would
    // lower the sum, so they have to be ruled out beforehand, as ProbeSettingsFile does.
    return file.size() >= kOldReceiversOffset + layout.receiverBlock * qint64(int32At(counts))
                              + layout.remoteUnit * qint64(int32At(counts + 4));
}

} // namespace

// Asks only for the sections the kind has, so a flag left false for a section that the layout does
// not contain does no harm.
bool SettingsFileContentComplete(const SettingsFileContent& c)
{
    const bool fixed = c.receiversRead && c.remoteUnitsRead && c.pagesRead && c.omittedRead;
    if (c.kind == kSettingsFileLayoutA)
        return fixed;
    if (!fixed || !c.labelsRead)
        return false;
    if (c.kind != kSettingsFileCurrent)
        return true;
    // Layout mark 1 has no adviser part, so its flag is not asked for there.
    return c.loadSelectionRead && (c.layoutMark == 1 || c.adviserRead) && c.baseUnitsRead;
}

// Both old versions share one magic, so the file size has to tell them apart. One receiver and no
// remote unit make 1640 bytes in version 10 and 2497 in version 11. Only an exact match gives 11;
// with no records at all both sizes are 1052 and the answer is 10.
int DetectOldSettingFileVersion(QIODevice& file)
{
    std::uint8_t counts[8];
    if (!file.seek(16) || !readExactly(file, counts, 8))
        return kOldSettingsFileV10;
    const qint64 n = int32At(counts), m = int32At(counts + 4);
    const qint64 s10 = kOldReceiversOffset + kV10.receiverBlock * n + kV10.remoteUnit * m;
    const qint64 s11 = kOldReceiversOffset + kV11.receiverBlock * n + kV11.remoteUnit * m;
    return file.size() == s11 && s11 != s10 ? kOldSettingsFileV11 : kOldSettingsFileV10;
}

// Fills in the answers step by step and returns at the first one that rules out the rest, so later
// fields keep their defaults. The file position is moved, and a caller has to seek before reading
// the content.
SettingsFileProbe ProbeSettingsFile(QIODevice& file)
{
    SettingsFileProbe probe;
    if (file.size() > kMaxSettingsFileBytes) {
        probe.tooLarge = true;
        return probe;
    }
    char magic[16];
    if (!file.seek(0) || !readExactly(file, magic, 16))
        return probe;
    if (std::memcmp(magic, kOldSettingsFileMagic, 16) == 0) {
        probe.format = DetectOldSettingFileVersion(file);
        probe.kind = probe.format == kOldSettingsFileV11 ? kOldFileKindV11 : kOldFileKindV10;
        std::uint8_t counts[12];
        // The counts are tested first because the completeness test below multiplies record sizes
        // by them.
        probe.countsValid = file.seek(16) && readExactly(file, counts, 12) && int32At(counts) >= 0
                            && int32At(counts) <= kMaxReceivers && int32At(counts + 4) >= 0
                            && int32At(counts + 4) <= kMaxRemoteUnits && int32At(counts + 8) >= 0
                            && int32At(counts + 8) <= kAddressTableSize;
        probe.complete = probe.countsValid && oldFileWhole(file, probe.format);
        return probe;
    }
    if (std::memcmp(magic, "RID2", 4) != 0)
        return probe;
    probe.format = kSettingsFileFormat;
    probe.kind = DetectSettingFileKind(file);
    SettingsFileHeader header;
    if (probe.kind == kSettingsFileUnreadable || !file.seek(0) || !readExactly(file, &header, sizeof header))
        return probe;
    probe.countsValid = countsWithinLimits(header, probe.kind);
    // Layout A is reported without custom blocks, whatever its header holds in that field.
    probe.customBlockCount = probe.kind == kSettingsFileLayoutA ? 0 : header.customBlockCount;
    SettingsFileContent trial;
    // Reads the whole file into a throwaway content, since lists of varying length show only on
    // reading whether they fit. The seek to 16 is what ReadSettingsFileContent expects.
    probe.complete = probe.countsValid && file.seek(16) && ReadSettingsFileContent(file, probe.kind, trial)
                     && SettingsFileContentComplete(trial);
    return probe;
}

// The file must stand at byte 16, behind the magic. False means that the header could not be read
// or a count is out of range. Sections cut short still give true, so a caller that needs the whole
// file has to ask SettingsFileContentComplete.
bool ReadSettingsFileContent(QIODevice& file, int kind, SettingsFileContent& out)
{
    // Starts from an empty content so that no records or flags of an earlier read are left in it.
    out = SettingsFileContent();
    out.kind = kind;
    SettingsFileHeader header;
    std::memset(&header, 0, sizeof header);
    // Reads into the header from its byte 16 on, which leaves the file at 64, where the receivers
    // begin.
    if (!readExactly(file, reinterpret_cast<char*>(&header) + 16, kHeaderSize - 16)
        || !countsWithinLimits(header, kind))
        return false;
    out.layoutMark = header.layoutMark;
    out.pageCount = header.statusPageCount;
    if (kind == kSettingsFileCurrent) {
        std::memcpy(out.version, header.programVersion, 4);
        out.versionRead = true;
    }
    if (kind == kSettingsFileLayoutA)
        readLayoutA(file, header, out);
    else
        readCurrentLayouts(file, header, out);
    return true;
}

// Compares the custom blocks of the file one by one with the channel plan data and stops at the
// first that is not the same. A file without custom blocks, or one whose blocks cannot be reached,
// gives false.
bool CompareSettingFileCustomBlocks(QIODevice& file, const CDataManager& data)
{
    SettingsFileHeader header;
    if (!file.seek(0) || !readExactly(file, &header, sizeof header) || header.customBlockCount <= 0)
        return false;
    const std::int64_t first = SettingsFileCustomBlockOffset(header);
    if (first < 0 || first > file.size() || !file.seek(first))
        return false;
    ChannelPlanDatabase database(data);
    if (!database.Open(true, false))
        return true;
    int flags = 0;
    for (int i = 0; i < header.customBlockCount; ++i)
        if (database.ReadCustomBlocks(flags, file, i, true, true, false) != PlanComparison::Same)
            return false;
    return true;
}

// ---- Band replacement and the old files' band reset --------------------------------------

namespace {

// The default region of the band resets: in region 1 the one of destination 6.
int defaultRegionIndex(ChannelPlanTree& plan, int location, int& simukeIndex)
{
    simukeIndex = 0;
    if (location == 1) {
        // The index is handed back as well as the region, because resetOldBand needs it to write
        // the matching destination code.
        simukeIndex = plan.Codes().codeToSimukeIndex.value(6, 0);
        if (simukeIndex >= plan.regionCount)
            simukeIndex = 0;
    }
    return plan.FindRegionIndexBySimukeIndex(simukeIndex);
}

constexpr int kRegionOneBandBlock = 4;

} // namespace

// Gives the record the band, group and channel that the plan offers first for its region, in place
// of the stored ones. A destination the plan does not know borrows region 0 for this, but the
// destination byte itself is not changed.
void ReplaceReceiverFileBands(ReceiverFileRecord& record, ChannelPlanTree& plan, int location)
{
    const int destination = record.receiver.destination;
    const int bandBlock = location == 1 && destination == 6 ? kRegionOneBandBlock : 0;
    int region = plan.FindRegionIndex(destination);
    if (region < 0)
        region = 0;
    // Returns with the record untouched. The call to front() below relies on the band block list
    // not being empty.
    if (region >= int(plan.regions.size()) || plan.regions[std::size_t(region)].bandBlocks.empty())
        return;
    const int bandIndex = plan.ResolveBand(bandBlock, region, 0);
    const std::uint8_t bandCode = std::uint8_t(plan.GetBandCode(region, bandIndex));
    // Models from this one up keep the band in each channel and a band block in the receiver.
    // Lower models keep the band in the receiver. The field that does not apply is set to 255.
    if (record.receiver.model >= kModelDezM08CK) {
        record.receiver.bandBlock = std::uint8_t(plan.regions[std::size_t(region)].bandBlocks.front().bandBlockCode);
        record.receiver.band = 255;
        for (ReceiverFileChannel& ch : record.channels)
            ch.band = bandCode;
    } else {
        record.receiver.band = bandCode;
        record.receiver.bandBlock = 255;
    }
    // Without a band both become -1, which is stored as 255 in the group byte and 0xFFFF in the
    // channel word.
    const int group = bandIndex < 0 ? -1 : plan.GetFirstGroup(bandIndex, region);
    const int channel = bandIndex < 0 ? -1 : plan.GetFirstChannel(bandIndex, region, group);
    for (ReceiverFileChannel& ch : record.channels) {
        ch.transmitterBand = bandCode;
        ch.group = std::uint8_t(group);
        const std::uint16_t c = std::uint16_t(channel);
        std::memcpy(ch.channel, &c, 2);
    }
}

// Keeps only bits 10 and 11 of the word and sets the rest by location: 0x0C31 becomes 0x4C0A in
// locations 1 and 4, and 0x2C0A elsewhere.
void SetRegionWordV10(std::uint8_t* channelPart, int location)
{
    std::uint16_t word;
    std::memcpy(&word, channelPart + 124, 2);
    word &= 0x0C00;
    word |= (location == 1 || location == 4) ? 0x400A : 0x200A;
    std::memcpy(channelPart + 124, &word, 2);
}

namespace {

// Does for the raw bytes of an old file what ResetReceiverBandV20 does for built records. It
// changes the three buffers in place, or leaves them alone when the plan gives no region or band.
void resetOldBand(const OldLayout& layout, std::uint8_t* ch2, std::uint8_t* receiver, std::uint8_t* ch1,
                  ChannelPlanTree& plan, int location)
{
    int simukeIndex = 0;
    const int region = defaultRegionIndex(plan, location, simukeIndex);
    if (region < 0)
        return;
    const int bandIndex = plan.ResolveBand(location == 1 ? kRegionOneBandBlock : 0, region, 0);
    const ChannelPlanBand& band = plan.GetBandNode(bandIndex, region);
    if (band.bandIndex < 0)
        return;
    const std::uint8_t code = std::uint8_t(band.bandCode);
    // The layout's six utility bytes are counted from their start: 3 is ANT DC and 4 the band.
    receiver[layout.utilityAt + 4] = code;
    // The destination goes with the band. Left at the unknown code, the record would still point
    // to a region the plan does not have.
    receiver[8] = plan.Codes().simukeIndexToCode.value(std::uint8_t(simukeIndex), 0);
    receiver[layout.utilityAt + 3] = 1;
    for (std::uint8_t* ch : {ch1, ch2}) {
        // These are the offsets ReadOldSettingsFileContent copies from: 70 encryption mode, 71 to
        // 78 password, 84 input level, 88 lcf, 91 att, 95 phantom and 126 power save. They are the
        // same in both versions; only the second band byte moves.
        ch[95] &= 0x0F;
        ch[32] = code;
        ch[layout.secondBandAt] = code;
        ch[70] = 1;
        ch[126] = 1;
        ch[84] = std::uint8_t((ch[84] & 0x0F) | 0x10);
        ch[88] = 0;
        ch[91] = 0;
        std::uint16_t word;
        std::memcpy(&word, ch + 124, 2);
        // Below 0x1000 the top four bits are empty, the same test as in ResetReceiverBandV20. A
        // word such as 0x200A is kept.
        if (word < 0x1000)
            SetRegionWordV10(ch, location);
        std::memset(ch + 71, ' ', 8);
    }
}

} // namespace

// The buffers must hold whole version 10 parts, 76 bytes for the receiver and 256 for each
// channel. Channel 2 comes first and channel 1 last.
void ResetReceiverBandV10(std::uint8_t* ch2, std::uint8_t* receiver, std::uint8_t* ch1, ChannelPlanTree& plan,
                          int location)
{
    resetOldBand(kV10, ch2, receiver, ch1, plan, location);
}

// Same argument order as for version 10, but the parts are 84 and 680 bytes long.
void ResetReceiverBandV11(std::uint8_t* ch2, std::uint8_t* receiver, std::uint8_t* ch1, ChannelPlanTree& plan,
                          int location)
{
    resetOldBand(kV11, ch2, receiver, ch1, plan, location);
}

// ---- Old ".vev" files --------------------------------------------------------------------

bool ReadOldSettingsFileContent(QIODevice& file, int version, ChannelPlanTree& plan, int location,
                                SettingsFileContent& out)
{
    // The result is false only when the counts or the omit table cannot be read or a count is out
    // of range. A file that ends among its records still gives true with the records before that
    // point; ProbeSettingsFile judges its completeness by size.
    out = SettingsFileContent();
    out.kind = version == kOldSettingsFileV11 ? kOldFileKindV11 : kOldFileKindV10;
    const OldLayout& layout = version == kOldSettingsFileV11 ? kV11 : kV10;
    std::uint8_t counts[12];
    if (!file.seek(16) || !readExactly(file, counts, 12))
        return false;
    const std::int32_t n = int32At(counts), m = int32At(counts + 4), omitCount = int32At(counts + 8);
    if (n < 0 || n > kMaxReceivers || m < 0 || m > kMaxRemoteUnits || omitCount < 0 || omitCount > kAddressTableSize)
        return false;
    std::uint32_t omit[kAddressTableSize];
    // The whole table is read even when few entries count, because this puts the file at the first
    // receiver.
    if (!file.seek(kOldOmitOffset) || !readExactly(file, omit, sizeof omit))
        return false;
    out.omitted.assign(omit, omit + omitCount);
    out.pageCount = kDefaultStatusPageCount;
    out.receiversRead = true;
    out.remoteUnitsRead = true;

    std::vector<std::uint8_t> part(std::size_t(layout.receiverPart));
    std::vector<std::uint8_t> ch[2] = {std::vector<std::uint8_t>(std::size_t(layout.channelPart)),
                                       std::vector<std::uint8_t>(std::size_t(layout.channelPart))};
    for (std::int32_t i = 0; i < n; ++i) {
        // A receiver cut off by the end of the file is dropped whole, and the loop ends with it.
        if (!readExactly(file, part.data(), layout.receiverPart) || !readExactly(file, ch[0].data(), layout.channelPart)
            || !readExactly(file, ch[1].data(), layout.channelPart))
            break;
        // Only version 11 stores this byte, after the second channel. For version 10 it stays 0,
        // so the receiver's socket is added with its link down.
        std::uint8_t linkState = 0;
        if (version == kOldSettingsFileV11 && !readExactly(file, &linkState, 1))
            break;
        for (auto& c : ch) {
            for (int at : layout.clearedWords)
                std::memset(c.data() + at, 0, 4);
            if (version == kOldSettingsFileV10
                && std::all_of(c.begin() + 100, c.begin() + 116, [](std::uint8_t b) { return b == ' '; })) {
                std::memset(c.data() + 100, 0, 16);
                std::memcpy(c.data() + 100, "NO DATA", 7);
            }
        }
        const std::uint8_t destination = part[8];
        // Both versions are reset, but only version 11 raises the error that applyOld reports.
        if (!plan.HasRegion(destination)) {
            resetOldBand(layout, ch[1].data(), part.data(), ch[0].data(), plan, location);
            if (version == kOldSettingsFileV11)
                out.regionError = true;
        }
        // In version 10 a zero destination or band also calls for the reset. The destination is
        // read from the buffer again because the step above may have replaced it.
        if (version == kOldSettingsFileV10 && (part[8] == 0 || part[std::size_t(layout.utilityAt + 4)] == 0))
            resetOldBand(layout, ch[1].data(), part.data(), ch[0].data(), plan, location);

        ReceiverFileRecord record;
        InitReceiverFileRecord(record);
        // Old records carry no position or model, so the position is the place in the file and the
        // model is the same for all.
        record.receiver.position = std::uint8_t(i);
        record.receiver.model = kModelDezM07C;
        std::memcpy(record.receiver.address, part.data() + 4, 4);
        record.receiver.destination = part[8];
        std::memcpy(record.receiver.name, part.data() + layout.nameAt, 16);
        // Copies six bytes in one go from syncSource on. This works only while the record keeps
        // these fields side by side in the order of the file: sync, ATT a, ATT b, ANT DC, band,
        // delay.
        std::memcpy(&record.receiver.syncSource, part.data() + layout.utilityAt, 6);
        std::array<std::array<std::int32_t, 6>, 2> rows{};
        for (int k = 0; k < 2; ++k) {
            const std::uint8_t* c = ch[k].data();
            ReceiverFileChannel& t = record.channels[k];
            t.group = c[67];
            std::memcpy(t.channel, c + 68, 2);
            t.encryptionMode = c[70];
            std::memcpy(t.password, c + 71, 8);
            t.balOutLevel = c[79];
            std::memcpy(t.transmitterName, c + 100, 16);
            t.powerSave = c[126];
            t.rfPower[0] = c[124];
            t.rfPower[1] = c[125];
            // Only the upper half of the input level and of the phantom byte is carried over.
            t.inputLevel = c[84] & 0xF0;
            t.att = c[91];
            t.lcf = c[88];
            t.phantom = c[95] & 0xF0;
            t.rfRemoteState = c[82];
            // The rows for the six numbered pages are 32-bit numbers from byte 8 on, so the third
            // is at byte 16. They are stored unchecked; applyOld tests them before binding.
            for (int p = 0; p < 6; ++p)
                rows[std::size_t(k)][std::size_t(p)] = int32At(c + 8 + 4 * p);
        }
        // The three lists grow together, since applyOld uses one index for all of them.
        out.receivers.push_back(record);
        out.linkStates.push_back(linkState);
        out.oldPageRows.push_back(rows);
    }
    std::vector<std::uint8_t> remote(std::size_t(layout.remoteUnit));
    for (std::int32_t u = 0; u < m; ++u) {
        if (!readExactly(file, remote.data(), layout.remoteUnit))
            break;
        // Version 11 units count as in use without a test, while version 10 takes this from byte 0
        // of the record.
        RemoteUnitRecord unit = remoteUnitFrom(remote.data(), version == kOldSettingsFileV11 ? 1 : remote[0], 4, 8);
        // The 24-byte record of version 10 ends before these fields. In version 11 they fill bytes
        // 24 to 43, the end of its 44.
        if (version == kOldSettingsFileV11) {
            std::memcpy(unit.version, remote.data() + 24, 4);
            std::memcpy(unit.versionInfo, remote.data() + 28, 16);
        }
        out.remoteUnits.push_back(unit);
    }
    return true;
}
