/*
 * Turns a trace into its file bytes and back. The reader checks the region and the sizes first and
 * assigns the caller's trace last, so a refused file leaves that trace as it was. The two path
 * functions only add the saving and the opening around the byte conversion.
 */
#include "spectrum/ScanDataFile.h"

#include "platform/CheckedOpen.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kMagic[16] = {'s', 'c', 'd', 'a', 't', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};
constexpr qint32 kFileFormat = 1;

} // namespace

QByteArray ScanTraceBytes(const ScanTrace& trace)
{
    // The buffer starts zeroed, so the head bytes not set below and the last three bytes of each
    // point stay 0. Two points give 86 + 2 * 8 = 102 bytes.
    QByteArray bytes(ScanTrace::kHeadSize + ScanTrace::kPointSize * qsizetype(trace.points.size()), '\0');
    auto* b = reinterpret_cast<uchar*>(bytes.data());
    std::memcpy(b, kMagic, sizeof kMagic);
    b[ScanTrace::kRegionOffset] = trace.region;
    qToLittleEndian<qint32>(kFileFormat, b + ScanTrace::kFormatOffset);
    qToLittleEndian<quint32>(quint32(trace.points.size()), b + ScanTrace::kCountOffset);
    uchar* p = b + ScanTrace::kHeadSize;
    for (const ScanTracePoint& point : trace.points) {
        qToLittleEndian<quint32>(point.kHz, p);
        p[4] = point.level;
        p += ScanTrace::kPointSize;
    }
    return bytes;
}

bool WriteScanDataFile(const ScanTrace& trace, const QString& path)
{
    return platform::saveFile(path, ScanTraceBytes(trace));
}

ScanFileRead ReadScanData(QIODevice& file, quint8 region, ScanTrace& out)
{
    const QByteArray head = file.read(ScanTrace::kHeadSize);
    // The region is judged as soon as its byte is there: a file of 17 to 85 bytes from another
    // region reports OtherRegion, not Short.
    if (head.size() <= ScanTrace::kRegionOffset)
        return ScanFileRead::Short;
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    if (h[ScanTrace::kRegionOffset] != region)
        return ScanFileRead::OtherRegion;
    if (head.size() < ScanTrace::kHeadSize)
        return ScanFileRead::Short;
    const quint32 count = qFromLittleEndian<quint32>(h + ScanTrace::kCountOffset);
    // No more points than the file holds: a corrupt count allocates nothing.
    const quint64 wanted = quint64(count) * ScanTrace::kPointSize;
    // The product is 64 bits wide because a count of 536870912 times 8 would wrap to 0 in 32 bits
    // and pass. A sequential device has no known size, so its length is checked only after the
    // body is read.
    if (!file.isSequential() && quint64(std::max<qint64>(0, file.size() - file.pos())) < wanted)
        return ScanFileRead::Short;
    const QByteArray body = file.isSequential() ? file.readAll() : file.read(qint64(wanted));
    if (quint64(body.size()) < wanted)
        return ScanFileRead::Short;
    ScanTrace trace(region);
    trace.formatWord = qFromLittleEndian<qint32>(h + ScanTrace::kFormatOffset);
    trace.points.resize(count);
    const auto* p = reinterpret_cast<const uchar*>(body.constData());
    for (ScanTracePoint& point : trace.points) {
        point.kHz = qFromLittleEndian<quint32>(p);
        point.level = p[4];
        p += ScanTrace::kPointSize;
    }
    out = std::move(trace);
    return ScanFileRead::Ok;
}

ScanFileRead ReadScanDataFile(const QString& path, quint8 region, ScanTrace& out)
{
    QFile file;
    if (platform::openForReading(file, path, ScanTrace::kMaxFileBytes) != platform::OpenCheck::Opened)
        return ScanFileRead::CannotOpen;
    return ReadScanData(file, region, out);
}
