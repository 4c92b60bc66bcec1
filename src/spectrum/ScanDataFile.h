#pragma once
// One analyzer trace and its ".scdat" file: an 86-byte head (the magic, the
// region, the format word 1, the point count) and 8 bytes per point, all
// little-endian. Window-free: the analyzer's Save and Open batches call it.
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

class QIODevice;

struct ScanTracePoint {
    quint32 kHz = 0;
    quint8 level = 255; // 255: no value
};

struct ScanTrace {
    static constexpr int kHeadSize = 86;
    static constexpr int kPointSize = 8;
    static constexpr int kRegionOffset = 16;
    static constexpr int kFormatOffset = 24;
    static constexpr int kCountOffset = 82;
    // A sweep has at most some hundred thousand points (a few MB); a larger
    // file is refused unread.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // A new trace: the magic and the region, everything else zero.
    explicit ScanTrace(quint8 regionCode = 0) : region(regionCode) {}

    quint8 region = 0;
    qint32 formatWord = 0; // 0 in memory, 1 in files
    std::vector<ScanTracePoint> points; // ascending frequency
};

// The file's bytes.
QByteArray ScanTraceBytes(const ScanTrace& trace);

// Writes the file through a temporary file renamed over the old one; false
// (and the old file untouched) when it could not be written.
bool WriteScanDataFile(const ScanTrace& trace, const QString& path);

enum class ScanFileRead { Ok, CannotOpen, OtherRegion, Short };
// Reads a file of `region`. The magic and the format word are not checked
// (old files may differ); the point count is bounded by the file's size.
ScanFileRead ReadScanData(QIODevice& file, quint8 region, ScanTrace& out);
ScanFileRead ReadScanDataFile(const QString& path, quint8 region, ScanTrace& out);
