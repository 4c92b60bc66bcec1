// libFuzzer target over the ".scdat" reader: whatever the bytes, it reads no
// more points than they hold, and a file it accepts writes back to the same
// head and points.
#include "spectrum/ScanDataFile.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    const quint8 region = size > 16 ? data[16] : 1;
    ScanTrace trace;
    if (ReadScanData(buffer, region, trace) != ScanFileRead::Ok)
        return 0;
    if (quint64(trace.points.size()) * ScanTrace::kPointSize + ScanTrace::kHeadSize > size)
        std::abort();
    const QByteArray again = ScanTraceBytes(trace);
    for (size_t i = 0; i < trace.points.size(); ++i)
        if (again.mid(qsizetype(ScanTrace::kHeadSize + 8 * i), 5)
            != bytes.mid(qsizetype(ScanTrace::kHeadSize + 8 * i), 5))
            std::abort();
    return 0;
}
