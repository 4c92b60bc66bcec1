/*
 * Writes a chart's samples, alerts and marks to a binary file and reads such a file back.
 * WriteChartFileTo streams a header, then sections framed by marker words, and ends with a 16-bit
 * sum of all bytes before it; EncodeChartFile sends the same stream to memory. ParseChartFile
 * checks size and sum first, then walks the records, with the last begin marker deciding how the
 * next bytes are read. The convert functions serve both directions on the same pair of arguments.
 * Parsed alerts stay in their file form until ConvertAlertRecord is applied to them.
 */
#include "rfchart/ChartFile.h"

#include "platform/BlockWriter.h"
#include "rfchart/MyTime.h"
#include "rfchart/RecorderEventTexts.h"
#include "rfchart/SRAlert.h"
#include "rfchart/SRMark.h"
#include "rfchart/SrSampleRing.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>

namespace {

// One table serves both directions, so each event and each file code may appear only once.
struct AlertCodePair {
    int event;
    int file;
};
constexpr AlertCodePair kAlertCodes[] = {
    {EventCommunicationTimeout, 13}, {EventRfLevelExcessive, 14}, {EventQualityLevelLow, 11},
    {EventRfLevelLow, 10},           {EventNoDataBeforeUpdate, 17}, {EventDeviceSearch, 18},
};
constexpr int kHighestEventCode = 35;

// Records without milliseconds leave the last argument out and get 0.
SystemTime fileTime(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                    std::uint8_t minute, std::uint8_t second, std::uint16_t ms = 0)
{
    SystemTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.milliseconds = ms;
    return t;
}

// Counts back from the end of the field, so zero bytes inside a name are kept and only trailing
// ones are dropped. The result is capped at kSrMarkNameBytes, the limit that the reader enforces.
std::size_t markNameLength(const SrMark& mark)
{
    std::size_t n = sizeof mark.name;
    while (n > 0 && mark.name[n - 1] == 0)
        --n;
    return std::min(n, kSrMarkNameBytes);
}

// Streams a file to its device in blocks, keeping the byte sum for the
// checksum; a full day is never copied whole first.
class Writer {
public:
    explicit Writer(QIODevice& out) : m_out(out) {}
    void bytes(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i)
            m_sum += p[i];
        m_out.write(data, qint64(n));
    }
    void word(std::uint16_t w) { bytes(&w, sizeof w); }
    template <class Record>
    void record(const Record& r) { bytes(&r, sizeof r); }
    // Keeps the low 16 bits of the sum: 300 bytes of 0xFF add up to 76500 and give 10964.
    std::uint16_t checksum() const { return std::uint16_t(m_sum); }
    // Results of single writes are not looked at on the way; the outcome is the one returned here.
    bool finish() { return m_out.finish(); }

private:
    platform::BlockWriter m_out;
    std::uint32_t m_sum = 0;
};

// Writes the marks of one kind and skips those in state 0. Each name follows its record directly,
// in exactly nameLength bytes, because the reader takes that many before it expects the next
// record.
void writeMarks(Writer& w, const CSRMark& marks, int kind)
{
    for (const SrMark& m : marks.marks()) {
        if (m.state == 0 || m.kind != kind)
            continue;
        // ConvertMarkRecord takes both sides by non-const reference, as it works in both
        // directions, so a const mark has to be copied first.
        SrMark copy = m;
        SrdMarkRecord r{};
        ConvertMarkRecord(MemoryToFile, r, copy);
        w.record(r);
        w.bytes(m.name, r.nameLength);
    }
}

} // namespace

// Codes without a partner become 0 in either direction. EventQualityLevelLow is written as 11, and
// 11 is read back as that event.
int ConvertAlertCode(int code, int direction)
{
    if (direction == MemoryToFile) {
        // The code is taken as a signed byte: 200 becomes -56 and, like every value outside 1 to
        // 35, is written as 0.
        const int event = std::int8_t(code);
        if (event < 1 || event > kHighestEventCode)
            return 0;
        for (const AlertCodePair& p : kAlertCodes)
            if (p.event == event)
                return p.file;
        return 0;
    }
    for (const AlertCodePair& p : kAlertCodes)
        if (p.file == code)
            return p.event;
    return 0;
}

// Towards the file only the date, time and code are stored. Coming back, the time value and both
// texts are built anew from them.
void ConvertAlertRecord(int direction, SrdAlertRecord& record, SrAlertRecord& alert, const RecorderEventTexts* texts)
{
    if (direction == MemoryToFile) {
        record.year = alert.year;
        record.month = alert.month;
        record.day = alert.day;
        record.hour = alert.hour;
        record.minute = alert.minute;
        record.second = alert.second;
        record.code = std::uint8_t(ConvertAlertCode(alert.code, MemoryToFile));
        return;
    }
    alert.year = record.year;
    alert.month = record.month;
    alert.day = record.day;
    alert.hour = record.hour;
    alert.minute = record.minute;
    alert.second = record.second;
    alert.code = std::uint8_t(ConvertAlertCode(record.code, FileToMemory));
    alert.time = fileTime(record.year, record.month, record.day, record.hour, record.minute, record.second);
    alert.timeText = QString::asprintf("%04d/%02d/%02d  %02d:%02d:%02d", record.year, record.month, record.day,
                                       record.hour, record.minute, record.second);
    // Uses the converted code, so it has to follow that assignment. Without a text source the
    // event text is empty.
    alert.eventText = texts ? texts->GetEventMessageText(alert.code) : QString();
}

// Neither the name bytes nor the kind are handled here: the kind follows from the section, and the
// caller moves the name using nameLength.
void ConvertMarkRecord(int direction, SrdMarkRecord& record, SrMark& mark)
{
    if (direction == MemoryToFile) {
        record.number = mark.number;
        record.state = std::uint8_t(mark.state);
        record.year = mark.time.year;
        record.month = std::uint8_t(mark.time.month);
        record.day = std::uint8_t(mark.time.day);
        record.hour = std::uint8_t(mark.time.hour);
        record.minute = std::uint8_t(mark.time.minute);
        record.second = std::uint8_t(mark.time.second);
        record.nameLength = std::uint8_t(markNameLength(mark));
        record.milliseconds = mark.time.milliseconds;
        return;
    }
    mark.number = record.number;
    mark.state = record.state;
    mark.time = fileTime(record.year, record.month, record.day, record.hour, record.minute, record.second,
                         record.milliseconds);
}

void ConvertOldMarkRecord(const SrdOldMarkRecord& record, SrMark& mark)
{
    mark.number = record.number;
    mark.state = record.state;
    mark.time = fileTime(record.year, record.month, record.day, record.hour, record.minute, record.second,
                         record.milliseconds);
    // The old record has its name inside, at a fixed size. The field is zeroed first so that no
    // stale bytes remain behind it.
    std::memset(mark.name, 0, sizeof mark.name);
    std::memcpy(mark.name, record.name, sizeof record.name);
}

// Must give the same result as the running sum in Writer, since the reader compares the two.
std::uint16_t ChartFileChecksum(std::span<const std::uint8_t> bytes)
{
    std::uint32_t sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    return std::uint16_t(sum);
}

SrdHeader ChartFileHeader(const SystemTime& start, std::uint8_t version)
{
    SrdHeader h;
    // Fields that are not set below keep 0xFF in all their bytes.
    std::memset(&h, 0xFF, sizeof h);
    std::memcpy(h.magic, "StatusLog", sizeof h.magic);
    h.version = version;
    h.year = start.year;
    h.month = std::uint8_t(start.month);
    h.day = std::uint8_t(start.day);
    h.hour = std::uint8_t(start.hour);
    h.minute = std::uint8_t(start.minute);
    h.second = std::uint8_t(start.second);
    h.intervalMs = 1000;
    h.zero42 = 0;
    return h;
}

// A negative sampleCount means all samples, and a count above the number held is cut to it.
bool WriteChartFileTo(QIODevice& device, const SrSampleRing& samples, int sampleCount, const CSRAlert& alerts,
                      const CSRMark& marks)
{
    const int count = sampleCount < 0 ? samples.size() : std::min(sampleCount, samples.size());
    // A shorter file keeps the newest samples; its start is the base of the
    // first one written (a flagged sample carries its own shift).
    const int first = samples.size() - count;
    std::int64_t start = samples.startSeconds();
    if (first > 0) {
        const std::uint8_t flags = samples[first].flags;
        // secondsAt includes the shift of a flagged sample, so it is taken out again: a sample at
        // 10000 with SrDataDstBegan gives a start of 6400, and one with SrDataDstEnded gives
        // 13600.
        start = samples.secondsAt(first)
            - (flags == SrDataDstBegan ? 3600 : flags == SrDataDstEnded ? -3600 : 0);
    }
    Writer w(device);

    w.record(ChartFileHeader(secondsToTime(start)));

    w.word(SrdSamplesBegin);
    // The ring hands out its samples as contiguous runs, and their bytes are written as they lie
    // in memory.
    for (const auto& run : samples.runs(first, count))
        w.bytes(run.data(), run.size_bytes());
    w.word(SrdSamplesEnd);

    w.word(SrdAlertsBegin);
    for (const SrAlertRecord& a : alerts.alerts()) {
        SrAlertRecord copy = a;
        SrdAlertRecord r{};
        ConvertAlertRecord(MemoryToFile, r, copy);
        w.record(r);
    }
    w.word(SrdAlertsEnd);

    w.word(SrdOwnMarksBegin);
    writeMarks(w, marks, SrMarkOwn);
    w.word(SrdOwnMarksEnd);
    w.word(SrdAllMarksBegin);
    writeMarks(w, marks, SrMarkAll);
    w.word(SrdMarksEnd);

    // The sum is read before word() adds these two bytes to it, so it covers everything up to here
    // and not itself.
    w.word(w.checksum());
    return w.finish();
}

QByteArray EncodeChartFile(const SrSampleRing& samples, int sampleCount, const CSRAlert& alerts, const CSRMark& marks)
{
    const std::size_t count = std::size_t(sampleCount < 0 ? samples.size() : std::min(sampleCount, samples.size()));
    QByteArray out;
    // Names are counted at their full length. The figure only spares the array from growing; the
    // data decides the final size.
    out.reserve(qsizetype(sizeof(SrdHeader) + 16 + count * sizeof(SrSample)
                          + alerts.alerts().size() * sizeof(SrdAlertRecord)
                          + marks.marks().size() * (sizeof(SrdMarkRecord) + kSrMarkNameBytes)));
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    WriteChartFileTo(buffer, samples, sampleCount, alerts, marks);
    return out;
}

namespace {

// Fills the content while it walks the file, so after an error it may be partly filled;
// ParseChartFile clears it then.
ChartFileError parseImage(std::span<const std::uint8_t> bytes, ChartFileContent& out)
{
    // Has to come first: the subtraction and the copy of the header below rely on the size.
    if (bytes.size() < kSrdMinimumSize)
        return ChartFileError::TooShort;
    const std::size_t end = bytes.size() - kSrdChecksumBytes;
    // Words are stored low byte first: 0x34, 0x12 reads as 0x1234.
    const auto word = [&](std::size_t at) { return std::uint16_t(bytes[at] | bytes[at + 1] << 8); };
    if (ChartFileChecksum(bytes.first(end)) != word(end))
        return ChartFileError::Checksum;

    SrdHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    out.start = fileTime(h.year, h.month, h.day, h.hour, h.minute, h.second);
    out.version = bytes[offsetof(SrdHeader, version)];
    const bool oldMarks = out.version != kSrdVersion;

    enum class Section { Samples, Alerts, OwnMarks, AllMarks } section = Section::Samples;
    std::size_t at = sizeof(SrdHeader);
    // Copies a record and moves on, or returns false without moving if fewer bytes are left. Thus
    // at never passes end, and the unsigned difference cannot wrap.
    const auto take = [&](void* record, std::size_t size) {
        if (end - at < size)
            return false;
        std::memcpy(record, bytes.data() + at, size);
        at += size;
        return true;
    };
    while (at < end) {
        if (end - at < 2)
            return ChartFileError::CutRecord;
        // Looked at before every record. Begin words switch the section, while end words are
        // merely stepped over and leave it unchanged.
        switch (word(at)) {
        case SrdSamplesBegin: section = Section::Samples; at += 2; continue;
        case SrdAlertsBegin: section = Section::Alerts; at += 2; continue;
        case SrdOwnMarksBegin: section = Section::OwnMarks; at += 2; continue;
        case SrdAllMarksBegin: section = Section::AllMarks; at += 2; continue;
        case SrdSamplesEnd:
        case SrdAlertsEnd:
        case SrdOwnMarksEnd:
        case SrdMarksEnd: at += 2; continue;
        default: break;
        }
        switch (section) {
        case Section::Samples: {
            SrSample s;
            if (!take(&s, sizeof s))
                return ChartFileError::CutRecord;
            // Samples without data must not affect the held maximum and minimum.
            if (s.flags != SrNoData) {
                out.maxHold = std::max(out.maxHold, s.maxC);
                out.minHold = std::min(out.minHold, s.minC);
            }
            // Samples beyond the ring's capacity are still read, which keeps the walk in step, but
            // they are not stored.
            if (out.samples.size() < SrSampleRing::kCapacity)
                out.samples.push_back(s);
            break;
        }
        case Section::Alerts: {
            SrdAlertRecord r;
            if (!take(&r, sizeof r))
                return ChartFileError::CutRecord;
            out.alerts.push_back(r);
            break;
        }
        case Section::OwnMarks:
        case Section::AllMarks: {
            SrMark m;
            m.kind = section == Section::AllMarks ? SrMarkAll : SrMarkOwn;
            // Only own marks have the old fixed layout; the other mark section is read in the
            // current layout whatever the version.
            if (section == Section::OwnMarks && oldMarks) {
                SrdOldMarkRecord r;
                if (!take(&r, sizeof r))
                    return ChartFileError::CutRecord;
                ConvertOldMarkRecord(r, m);
            } else {
                SrdMarkRecord r;
                if (!take(&r, sizeof r))
                    return ChartFileError::CutRecord;
                // Checked before the name is read, because take copies nameLength bytes straight
                // into m.name.
                if (r.nameLength > kSrMarkNameBytes)
                    return ChartFileError::NameTooLong;
                if (!take(m.name, r.nameLength))
                    return ChartFileError::CutRecord;
                ConvertMarkRecord(FileToMemory, r, m);
            }
            if (m.state != 0)
                out.marks.push_back(m);
            break;
        }
        }
    }
    return ChartFileError::None;
}

} // namespace

// The caller gets either the complete content or an empty one, never a partial result.
ChartFileError ParseChartFile(std::span<const std::uint8_t> bytes, ChartFileContent& out)
{
    out = ChartFileContent{};
    const ChartFileError error = parseImage(bytes, out);
    if (error != ChartFileError::None)
        out = ChartFileContent{};
    return error;
}
