#pragma once
// The RF chart file: a 128-byte header, marker words with their records, and
// a 16-bit byte sum at the end. Little-endian throughout. ".srd2" files are
// written; ".srd" files differ only in the form of their own-row marks.
// Encoding and parsing know no windows: they turn slot data into bytes and
// bytes into records.
#include "rfchart/SrRecords.h"

#include <QByteArray>
#include <QIODevice>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CSRAlert;
class CSRMark;
class RecorderEventTexts;
class SrSampleRing;

static_assert(std::endian::native == std::endian::little, "file records are copied as they lie in memory");

#pragma pack(push, 1)
struct SrdHeader {
    char magic[9];             // "StatusLog", no terminator
    std::uint8_t fill9[7];
    std::uint16_t version;     // 2; readers look at its low byte only
    std::uint8_t fill18[14];
    std::uint16_t year;        // the first sample's time
    std::uint8_t month, day, hour, minute, second;
    std::uint8_t fill39;
    std::uint16_t intervalMs;  // 1000
    std::uint16_t zero42;
    std::uint8_t fill44[84];
};
static_assert(sizeof(SrdHeader) == 128);
static_assert(offsetof(SrdHeader, version) == 16 && offsetof(SrdHeader, year) == 32 && offsetof(SrdHeader, month) == 34
              && offsetof(SrdHeader, second) == 38 && offsetof(SrdHeader, intervalMs) == 40
              && offsetof(SrdHeader, zero42) == 42 && offsetof(SrdHeader, fill44) == 44);

using SrdSampleRecord = SrSample;

struct SrdAlertRecord {
    std::uint16_t year;
    std::uint8_t month, day, hour, minute, second;
    std::uint8_t code; // the file's alert code (ConvertAlertCode)
};
static_assert(sizeof(SrdAlertRecord) == 8 && offsetof(SrdAlertRecord, code) == 7);

// Followed by nameLength bytes of the name.
struct SrdMarkRecord {
    std::uint8_t number;
    std::uint8_t state;
    std::uint16_t year;
    std::uint8_t month, day, hour, minute, second;
    std::uint8_t nameLength; // 0..64
    std::uint16_t milliseconds;
};
static_assert(sizeof(SrdMarkRecord) == 12 && offsetof(SrdMarkRecord, year) == 2
              && offsetof(SrdMarkRecord, nameLength) == 9 && offsetof(SrdMarkRecord, milliseconds) == 10);

// The own-row marks of ".srd" files.
struct SrdOldMarkRecord {
    std::uint8_t number;
    std::int8_t state;
    std::uint16_t year;
    std::uint8_t month, day, hour, minute, second;
    std::uint8_t reserved;
    std::uint16_t milliseconds;
    char name[16];
};
static_assert(sizeof(SrdOldMarkRecord) == 28 && offsetof(SrdOldMarkRecord, milliseconds) == 10
              && offsetof(SrdOldMarkRecord, name) == 12);
#pragma pack(pop)

enum SrdMarker : std::uint16_t {
    SrdSamplesBegin = 0xFFFF,
    SrdSamplesEnd = 0xFFFE,
    SrdAlertsBegin = 0xFFFD,
    SrdAlertsEnd = 0xFFFC,
    SrdOwnMarksBegin = 0xFFFB,
    SrdOwnMarksEnd = 0xFFFA,
    SrdAllMarksBegin = 0xFFEF,
    SrdMarksEnd = 0xFFEE,
};

constexpr std::uint8_t kSrdVersion = 2;
constexpr std::size_t kSrdChecksumBytes = 2;
// Header and checksum: nothing shorter can be a file.
constexpr std::size_t kSrdMinimumSize = sizeof(SrdHeader) + kSrdChecksumBytes;
// A full day of samples with every alert and mark is about 1.3 MB; a larger
// file is refused unread.
constexpr std::int64_t kSrdMaximumSize = 4 * 1024 * 1024;

// Direction 1: memory to file; 0: file to memory.
enum ConvertDirection : int { FileToMemory = 0, MemoryToFile = 1 };

// Event code <-> file alert code; anything else becomes 0.
int ConvertAlertCode(int code, int direction);
// Direction 0 also fills the alert's time, its time text and, with a frame,
// its event text.
void ConvertAlertRecord(int direction, SrdAlertRecord& record, SrAlertRecord& alert,
                        const RecorderEventTexts* texts = nullptr);
// The fixed part only; the name travels after it (nameLength bytes).
void ConvertMarkRecord(int direction, SrdMarkRecord& record, SrMark& mark);
void ConvertOldMarkRecord(const SrdOldMarkRecord& record, SrMark& mark);
// The low 16 bits of the byte sum.
std::uint16_t ChartFileChecksum(std::span<const std::uint8_t> bytes);

// The header of a file whose first sample (before its shift) is at `start`.
SrdHeader ChartFileHeader(const SystemTime& start, std::uint8_t version = kSrdVersion);

// The first `sampleCount` samples (all when negative), every alert and the
// valid marks of each kind, written to `device`; false when a write failed.
bool WriteChartFileTo(QIODevice& device, const SrSampleRing& samples, int sampleCount, const CSRAlert& alerts,
                      const CSRMark& marks);
// The same file's bytes.
QByteArray EncodeChartFile(const SrSampleRing& samples, int sampleCount, const CSRAlert& alerts,
                           const CSRMark& marks);

enum class ChartFileError {
    None,
    TooShort,    // no room for the header and the checksum
    Checksum,    // the byte sum does not match
    NameTooLong, // a mark name longer than 64 bytes
    CutRecord,   // a record runs into the checksum
};

struct ChartFileContent {
    SystemTime start;                   // the header's time, day of week and milliseconds 0
    std::uint8_t version = 0;
    std::vector<SrSample> samples;      // at most a day; the rest of a longer file is dropped
    std::vector<SrdAlertRecord> alerts;
    std::vector<SrMark> marks;          // valid marks, each with the kind of its section
    std::uint8_t maxHold = 0;           // diversity extremes over every data sample
    std::uint8_t minHold = 255;
};

// Reads a whole file image; on an error `out` holds nothing usable.
ChartFileError ParseChartFile(std::span<const std::uint8_t> bytes, ChartFileContent& out);
