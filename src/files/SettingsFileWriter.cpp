/*
 * Streams the offline configuration from the data manager and the global address tables to a
 * device in one forward pass. Write clamps the table counts, puts them in the header and then
 * sends the sections in the order the header and length block announce. Nothing is patched
 * afterwards, so a count has to be known before it is written: custom plan blocks are built in
 * memory first, and the adviser's image is refreshed before its lengths go out. writeReceivers
 * also fills the status page buffers, which leave later, after the remote units.
 */
#include "files/SettingsFileWriter.h"

#include "files/SettingsFileLayout.h"
#include "files/SettingsFileRecords.h"
#include "model/AddressTables.h"
#include "model/ChannelPlanDatabase.h"
#include "model/CpaConfig.h"
#include "model/CustomPlanFileHeaders.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "platform/BlockWriter.h"
#include "model/StatusPageCount.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The slots take 82 * 8 = 656 bytes, which is exactly where the 16-byte page name begins; a change
// to the slot count or size has to move the name offset too.
constexpr int kPageSlots = 82;
constexpr int kPageSlotSize = 8;
constexpr int kPageNameOffset = 656;
constexpr int kPageNameWidth = 16;
constexpr int kLoadSelectionHeadSize = 16;

using PageBuffer = std::array<std::uint8_t, kSettingsStatusPageSize>;

// The file's bytes go to the device in blocks: the whole file (over a
// megabyte with full trace lists) is never held twice.
class Bytes {
public:
    explicit Bytes(QIODevice& device) : m_out(device) {}
    // Gives no result of its own: a failed write shows up in finish(), which Write calls last, so
    // the writing functions run to their end without checking.
    void raw(const void* data, qint64 length) { m_out.write(data, length); }
    // Copies the value's memory as it lies, so T has to be a byte array or a packed struct whose
    // layout is the file's.
    template <typename T>
    void record(const T& value) { raw(&value, sizeof value); }
    template <std::size_t N>
    void image(const CpaByteImage<N>& from, std::size_t at, std::size_t length)
    {
        raw(from.bytes.data() + at, qint64(length));
    }
    void int32(std::int32_t value)
    {
        // Built by shifts so that the bytes are little-endian whatever the machine's order: 596
        // (0x254) goes out as 54 02 00 00.
        const std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
        raw(b, 4);
    }
    void zeros(qint64 length)
    {
        static const char kZeros[4096] = {};
        // Goes in chunks of the static block: 5000 zeros are one write of 4096 and one of 904, and
        // a length of 0 writes nothing.
        for (qint64 done = 0; done < length; done += qint64(sizeof kZeros))
            raw(kZeros, std::min<qint64>(qint64(sizeof kZeros), length - done));
    }
    // The value already holds its bytes in network order in memory, so it is copied as it is;
    // going through int32 would tie the result to the machine's byte order.
    void address(std::uint32_t networkOrder) { raw(&networkOrder, 4); }
    // Whether every byte reached the device.
    bool finish() { return m_out.finish(); }

private:
    platform::BlockWriter m_out;
};

// An adviser list of `count` entries: a short list repeats its last entry
// (zero when empty) with a marker byte of 0xFF.
void writeList(Bytes& out, const std::vector<CpaSectionRecord>& list, quint32 count, std::size_t marker)
{
    for (quint32 i = 0; i < count && i < list.size(); ++i)
        out.record(list[i].bytes);
    if (count <= list.size())
        return;
    // The block's count decides how many entries the file holds, not the vector. With a count of 3
    // and one entry held, that entry is followed by two copies of it carrying the marker; a list
    // longer than its count was already cut by the loop above.
    CpaSectionRecord filler = list.empty() ? CpaSectionRecord() : list.back();
    filler.setU8(marker, 0xFF);
    for (quint32 i = quint32(list.size()); i < count; ++i)
        out.record(filler.bytes);
}

// A trace list: the 38-byte description, then as many points as it counts.
void writeTraces(Bytes& out, const std::vector<CpaTraceEntry>& traces, quint32 count)
{
    for (quint32 i = 0; i < count; ++i) {
        if (i >= traces.size()) {
            // A missing trace becomes an empty description. Its point count is zero as well, so no
            // points may follow it.
            out.zeros(38);
            continue;
        }
        const CpaTraceEntry& trace = traces[i];
        out.record(trace.values.bytes);
        const quint32 points = trace.values.u32(CpaTraceEntry::kSubListCountOffset);
        // The description's count has gone out already, so that many points must follow. With 5
        // counted and 3 held, three are copied and two are written as zeros; points held beyond
        // the count are left out.
        const quint32 held = quint32(std::min<std::size_t>(points, trace.subList.size()));
        if (held > 0)
            out.raw(trace.subList.data(), qint64(held) * qint64(sizeof(CpaSectionRecord)));
        out.zeros(qint64(points - held) * qint64(sizeof(CpaSectionRecord)));
    }
}

// The receiver records, noting on the way where each channel sits on the status pages.
void writeReceivers(Bytes& out, CDataManager& data, int receivers,
                    std::array<PageBuffer, kMaxStatusPages>& pageBuffers)
{
    const ModelHost& host = data.host();
    for (int i = 0; i < receivers; ++i) {
        const std::uint32_t address = g_receiverIps[i];
        // An address without a device record still gets its place in the file, as a default
        // receiver with that address. Skipping it would shift the positions of later receivers and
        // break the header's count.
        ReceiverRecord fallback;
        fallback.address = address;
        const ReceiverRecord* receiver = data.Devices().FindReceiver(address);
        if (!receiver)
            receiver = &fallback;
        const ChannelRecord blank(host.location());
        const ChannelRecord* ch[2] = {data.Devices().FindChannel(receiver->channelIds[0]),
                                      data.Devices().FindChannel(receiver->channelIds[1])};
        ReceiverFileRecord record;
        BuildReceiverFileRecord(*receiver, ch[0] ? *ch[0] : blank, ch[1] ? *ch[1] : blank, record, host);
        // The build leaves the position alone. It is the index in g_receiverIps, the same
        // numbering in which the base-unit records at the end name their slot receivers.
        record.receiver.position = std::uint8_t(i);
        out.record(record);
        for (int k = 0; k < 2; ++k) {
            if (!ch[k])
                continue;
            for (int p = 0; p < kMaxStatusPages; ++p) {
                // A row outside 0 to 81 means the channel has no slot on that page; the test also
                // keeps the write below inside the slot area, clear of the page name.
                const int row = ch[k]->pageRows[p];
                if (row < 0 || row >= kPageSlots)
                    continue;
                // Row 3 starts at byte 24: the address goes to bytes 25 to 28 and the channel
                // number, 1 or 2, to byte 29. If two channels name the same row, the later one
                // stays.
                std::uint8_t* slot = pageBuffers[std::size_t(p)].data() + row * kPageSlotSize;
                std::memcpy(slot + 1, &address, 4);
                slot[5] = std::uint8_t(k + 1);
            }
        }
    }
}

// The load selection and the adviser's configuration, after their length block.
void writeLoadAndAdviser(Bytes& out, CDataManager& data, int receivers, int loadMode)
{
    const ModelHost& host = data.host();
    // The snapshot comes first: the counts of the length block are the image's.
    CpaConfigToFileImage(host);
    const CpaSettingsBlock& block = g_settingsBlock;
    // Same order as the writeList calls below, which take their counts by index; reorder both or
    // neither.
    const quint32 lists[6] = {block.u32(CpaBlock::BandCount),        block.u32(CpaBlock::TvCount),
                              block.u32(CpaBlock::OtherDeviceCount), block.u32(CpaBlock::PeakCount),
                              block.u32(CpaBlock::ChannelCount),     block.u32(CpaBlock::UserFrequencyCount)};
    const quint32 tracesA = block.u32(CpaBlock::TraceCountA), tracesB = block.u32(CpaBlock::TraceCountB),
                  scanParameters = block.u32(CpaBlock::ScanParameterCount);
    quint32 listEntries = 0;
    for (quint32 n : lists)
        listEntries += n;
    // Nobody reads these four; they stay as files have always had them.
    out.int32(loadMode * 4 + 16);
    // The 16 flag bytes plus the 16 bytes of the display mode image, both written below.
    out.int32(32);
    // 212 is the sum of the fixed images of 64, 84, 32 and 32 bytes below; ten list entries make
    // it 292.
    out.int32(std::int32_t(212 + 8 * listEntries));
    out.int32(std::int32_t(276 + 8 * (tracesA + tracesB) + 16 * scanParameters));

    std::uint8_t head[kLoadSelectionHeadSize] = {};
    head[0] = std::uint8_t(loadMode + 1);
    head[1] = std::uint8_t(receivers);
    out.raw(head, sizeof head);
    for (int i = 0; i < receivers; ++i) {
        // Stands for a receiver that has no stored selection. Otherwise the four bytes from
        // `reserved` on are copied as they lie in memory, so the layout of LoadSelection is part
        // of the file form.
        std::uint8_t entry[4] = {0, 1, 1, 1};
        if (const LoadSelection* selection = data.Devices().FindLoadSelection(g_receiverIps[i]))
            std::memcpy(entry, &selection->reserved, 4);
        out.raw(entry, 4);
    }

    const CpaConfiguration& config = g_cpaConfig;
    std::uint8_t flags[16] = {};
    flags[0] = config.present ? 1 : 0;
    out.raw(flags, sizeof flags);
    out.image(block, 32, 16);  // the GP/CH display mode at its first byte
    out.image(block, 48, 64);  // the header's region and counts
    out.image(block, 176, 84); // the step settings
    writeList(out, config.bands, lists[0], 3);
    writeList(out, config.tvChannels, lists[1], 2);
    writeList(out, config.otherDevices, lists[2], 4);
    writeList(out, config.scanPeaks, lists[3], 5);
    writeList(out, config.channels, lists[4], 7);
    out.image(block, CpaBlock::NameBlock1, 32);
    out.image(block, CpaBlock::NameBlock2, 32);
    writeList(out, config.userFrequencies, lists[5], 4);

    out.image(block, 260, 64);                       // region and the three list counts
    out.image(block, CpaBlock::ScanConditions, 16);  // scan settings
    out.image(block, CpaBlock::ScanConditions + 16, 64); // display choices
    writeTraces(out, config.traceArrayA, tracesA);
    writeTraces(out, config.traceArrayB, tracesB);
    for (quint32 i = 0; i < scanParameters; ++i) {
        if (i < config.scanParameterEntries.size())
            out.record(config.scanParameterEntries[i].bytes);
        else
            out.zeros(16);
    }
}

} // namespace

int CustomPlanBlocksForFile(const CDataManager& data, QByteArray& blocks)
{
    blocks.clear();
    if (!data.host().customPlanActive())
        return 0;
    ChannelPlanDatabase database(data, ChannelPlanDatabase::SourcesOnly{});
    QBuffer buffer(&blocks);
    buffer.open(QIODevice::WriteOnly);
    if (database.WriteCustomBlocks(&buffer, QString(), true, false) == BlockWriting::Written)
        return database.sourceCount;
    // A failed write may have left some blocks in the buffer. They are dropped so that the bytes
    // agree with the count of 0 that goes into the header.
    blocks.clear();
    return 0;
}

// Keeps a reference to the data manager, which must outlive the writer.
SettingsFileWriter::SettingsFileWriter(CDataManager& data, SettingsFileSources sources)
    : m_data(data), m_sources(std::move(sources))
{
}

bool SettingsFileWriter::Write(QIODevice& file)
{
    const ModelHost& host = m_data.host();
    // The counts are globals, so they are limited to the table sizes before they serve as loop
    // bounds. The limited values go into the header too, which keeps it in step with the records
    // written.
    const int receivers = std::clamp(g_receiverCount, 0, kAddressTableSize);
    const int remoteUnits = std::clamp(g_remoteUnitCount, 0, kAddressTableSize);
    const int pages = std::clamp(g_statusPageCount, 0, kMaxStatusPages);
    const int omitted = std::clamp(g_omitIpCount, 0, kAddressTableSize);
    const int baseUnits = int(m_data.Devices().BaseUnits().size());

    // The blocks first, so that the count in the header is the number that follows.
    QByteArray customBlocks;
    const int customCount = CustomPlanBlocksForFile(m_data, customBlocks);

    Bytes out(file);
    out.raw(kSettingsFileMagic, sizeof kSettingsFileMagic);
    out.int32(receivers);
    out.int32(remoteUnits);
    out.int32(pages);
    out.int32(omitted);
    // The number of channel labels: two for each receiver, so 3 receivers announce 6.
    out.int32(2 * receivers);
    out.int32(customCount);
    out.int32(kSettingsFileLayoutMark);
    out.int32(baseUnits);
    out.zeros(12);
    out.raw(m_sources.programVersion, 4);

    // Starts zeroed, so slots without a channel stay zero. Buffers exist for the maximum number of
    // pages because writeReceivers notes rows on pages beyond the current count too; those are not
    // written.
    std::array<PageBuffer, kMaxStatusPages> pageBuffers{};
    writeReceivers(out, m_data, receivers, pageBuffers);

    if (host.location() == 1)
        m_data.Devices().SnapshotBaseUnits();
    for (int p = 0; p < pages; ++p) {
        const QString name = m_sources.pageName ? m_sources.pageName(p) : QString();
        platform::stringToAnsiField(name, reinterpret_cast<char*>(pageBuffers[std::size_t(p)].data()) + kPageNameOffset,
                                    kPageNameWidth);
    }

    for (int i = 0; i < remoteUnits; ++i) {
        // Byte 0 is 2, bytes 1 to 4 the address, and the name starts at byte 5. A unit missing
        // from the device list keeps a zero name.
        std::uint8_t record[kSettingsRemoteUnitRecordSize] = {};
        record[0] = 2;
        std::memcpy(record + 1, &g_remoteUnitIps[i], 4);
        if (const RemoteUnitRecord* unit = m_data.Devices().FindRemoteUnit(g_remoteUnitIps[i]))
            std::memcpy(record + 5, unit->name, sizeof unit->name);
        out.raw(record, sizeof record);
    }
    for (int p = 0; p < pages; ++p)
        out.record(pageBuffers[std::size_t(p)]);
    for (int i = 0; i < omitted; ++i)
        out.address(g_omitIps[i]);

    for (int i = 0; i < receivers; ++i) {
        const ReceiverRecord* receiver = m_data.Devices().FindReceiver(g_receiverIps[i]);
        for (int k = 0; k < 2; ++k) {
            ChannelRecord* ch = receiver ? m_data.Devices().FindChannel(receiver->channelIds[k]) : nullptr;
            // A missing channel still takes a label's room, zero but for the address, or the
            // labels would no longer match the doubled receiver count in the header.
            if (!ch) {
                std::uint8_t empty[kSettingsChannelLabelSize] = {};
                std::memcpy(empty + 1, &g_receiverIps[i], 4);
                out.raw(empty, sizeof empty);
                continue;
            }
            // Stamps the address and the low byte of the channel id into the model's own label
            // block before writing it; byte 0 and what follows byte 5 go out as the channel holds
            // them.
            std::memcpy(ch->fileBlock + 1, &receiver->address, 4);
            ch->fileBlock[5] = std::uint8_t(ch->id & 0xFF);
            out.record(ch->fileBlock);
        }
    }
    out.raw(customBlocks.constData(), customBlocks.size());

    writeLoadAndAdviser(out, m_data, receivers, m_sources.loadMode);

    for (int m = 0; m < baseUnits; ++m) {
        ZqFileRecord record;
        // The constructor's presets have to go first: a table entry without a unit is then written
        // as zeros with just its position, not as a preset unit.
        ClearZqFileRecord(record);
        const std::uint32_t address = m < kAddressTableSize ? g_baseUnitIps[m] : 0;
        if (const BaseUnitRecord* unit = address ? m_data.Devices().FindBaseUnit(address) : nullptr)
            BaseUnitToZqFileRecord(*unit, record, kZqFileSettingsMode, host);
        record.position = std::uint8_t(m);
        out.record(record);
    }
    return out.finish();
}
