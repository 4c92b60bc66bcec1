#pragma once
// Records shared by the channel plan adviser and the spectrum analyzer: rows
// of the adviser tables and the 8-byte section records (a ".cpa" file and
// settings-file layout, so a byte image with little-endian fields). The
// configuration header is the adviser file's CpaFileHeader.
#include "model/CustomPlanFileHeaders.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// One CPA_format row.
struct CpaFormatRow {
    quint8 receiverType = 0;
    quint8 simukeCode = 0;
    quint8 simukeIndex = 0;
    quint8 bandBlockCode = 0;
    quint8 bandBlockIndex = 0;
    quint8 bandCode = 0;
    quint8 bandIndex = 0;
    quint8 cpaGroupIndex = 0;
    quint8 groupIndex = 0;
    qint16 channelIndex = 0;
    float frequency = 0.0f; // MHz
    qint32 frequencyKHz = 0; // (MHz x 10000 + 1) / 10, truncated
    quint8 presetType = 0;
    quint8 chNameDispType = 0;
    QString simukeName;
    QString bandBlockName;
    QString bandName;
    QString groupName;
    QString groupMemo;
    QString channelName;
};

// kHz of a single-precision MHz value as the adviser and the custom plans
// count it: the + 1 keeps 470.025 (stored as 470.024994) at 470025. A
// value no kHz count can hold (a damaged file) reads as 0, no frequency.
inline qint32 CpaFrequencyKHz(float mhz)
{
    const double khz = (static_cast<double>(mhz) * 10000.0 + 1.0) / 10.0;
    return khz > -2147483648.0 && khz < 2147483648.0 ? static_cast<qint32>(khz) : 0;
}

// kHz of a typed or channel-plan MHz value, rounded to the nearest kHz:
// truncating 512.050 (512.04999...) would give 512049.
inline qint64 MhzToKhz(double mhz)
{
    return std::llround(mhz * 1000.0);
}

// Older files hold frequencies truncated from MHz, one kHz below their
// 25 kHz step; they are read as that step.
inline quint32 SnapTruncatedKhz(quint32 khz)
{
    return khz % 25 == 24 && khz != 0xFFFFFFFFu ? khz + 1 : khz;
}

// One target band (the first TARGET_BAND row of a BAND_INDEX).
struct TargetBandRow {
    quint8 locationCode = 0;
    quint8 simukeCode = 0;
    quint8 bandCode = 0;
    quint8 bandIndex = 0;
    QString bandNameRange;
    quint16 startFreq = 0; // MHz
    quint16 startGuard = 0; // kHz
    quint16 endFreq = 0; // MHz
    quint16 endGuard = 0; // kHz
};

// One TV_CHANNEL row as the adviser keeps it.
struct TvChannelRow {
    quint8 tvIndex = 0;
    QString tvChannelName;
    quint16 startFreq = 0;
    quint16 endFreq = 0;
    quint8 width = 0;
    qint32 selectEnable = 0;
    quint8 locationCode = 0;
    quint8 bandBlockCode = 0;
    quint8 bandCode = 0;
    quint8 groupIndex = 0;
    float firstFreq = 0.0f;
    quint8 freqStep = 0;
    quint16 lastIndex = 0;
    quint8 flag = 1;
    // Where the row begins on the graphs' axis: the widths of the rows before
    // it, so that channels follow each other whatever lies between them.
    qint32 axisStart = 0;
};

// One SCAN_PARAMETER row.
struct ScanParameterRow {
    quint8 locationCode = 0;
    quint8 simukeCode = 0;
    quint8 bandBlockCode = 0;
    quint8 bandCode = 0;
    quint8 scanIndex = 0;
    quint8 groupIndex = 0;
    quint8 interval = 0;
    quint16 startCh = 0;
    quint16 endCh = 0;
    QString bandName;
    QString groupName;
};

// One registered receiver offered for scanning.
struct ScanReceiverEntry {
    quint32 address = 0; // IPv4, network order
    quint8 destinationCode = 0;
    quint8 destinationPosition = 0; // SIMUKE_INDEX of the destination, 255 none
    QString name;
    qint32 useCount = 0;
};

// The destination codes of a band's TARGET_BAND rows with their names.
struct BandDestinations {
    std::vector<quint8> codes;
    QStringList names;
};

// One scan of one receiver.
struct ScanTargetEntry {
    quint32 address = 0; // IPv4, network order
    quint32 reserved = 0;
    quint8 repeatCount = 0;
    quint8 savedPowerSaveCh1 = 0;
    quint8 savedPowerSaveCh2 = 0;
    quint8 bandBlock = 0;
    quint8 band = 0;
    quint8 scanWriteFlag = 0; // the 1 after the sub-code of a scan write
    quint8 group = 0;
    qint16 firstChannel = 0;
    qint16 lastChannel = 0;
    quint8 detectThreshold = 0; // in the unit shown (a signed byte in dBm)
    quint8 savedBandBlock = 0;
    quint8 savedBand = 0;
    quint8 savedBandCh1 = 0;
    quint8 savedBandCh2 = 0;
    quint8 savedGroupCh1 = 0;
    quint8 savedGroupCh2 = 0;
    quint16 savedChannelCh1 = 0;
    quint16 savedChannelCh2 = 0;
    quint8 savedCodecCh1 = 0;
    quint8 savedCodecCh2 = 0;
    quint32 roundEnd = 0; // set by the scan sequence
    quint8 receiverChannel = 1;
};

// Little-endian field access to a byte image.
template <size_t N>
struct CpaByteImage {
    std::array<quint8, N> bytes{};

    quint8 u8(size_t at) const { return bytes.at(at); }
    void setU8(size_t at, quint8 v) { bytes.at(at) = v; }
    quint16 u16(size_t at) const { return static_cast<quint16>(bytes.at(at) | bytes.at(at + 1) << 8); }
    void setU16(size_t at, quint16 v)
    {
        bytes.at(at) = static_cast<quint8>(v);
        bytes.at(at + 1) = static_cast<quint8>(v >> 8);
    }
    quint32 u32(size_t at) const
    {
        return static_cast<quint32>(bytes.at(at)) | static_cast<quint32>(bytes.at(at + 1)) << 8
            | static_cast<quint32>(bytes.at(at + 2)) << 16 | static_cast<quint32>(bytes.at(at + 3)) << 24;
    }
    void setU32(size_t at, quint32 v)
    {
        for (size_t i = 0; i < 4; ++i)
            bytes.at(at + i) = static_cast<quint8>(v >> (8 * i));
    }
};

// 8-byte section records.
using CpaSectionRecord = CpaByteImage<8>;
static_assert(sizeof(CpaSectionRecord) == 8);

// Typed views of the section records.
struct CpaBandRecord {
    quint8 locationCode = 0;
    quint8 simukeCode = 0;
    quint8 bandCode = 0;

    CpaSectionRecord record() const
    {
        CpaSectionRecord r;
        r.setU8(0, locationCode);
        r.setU8(1, simukeCode);
        r.setU8(2, bandCode);
        return r;
    }
    static CpaBandRecord from(const CpaSectionRecord& r) { return {r.u8(0), r.u8(1), r.u8(2)}; }
    quint16 key() const { return static_cast<quint16>(simukeCode << 8 | bandCode); }
};

struct CpaTvRecord {
    quint8 region = 0;
    quint8 tvIndex = 0;

    CpaSectionRecord record() const
    {
        CpaSectionRecord r;
        r.setU8(0, region);
        r.setU8(1, tvIndex);
        return r;
    }
    static CpaTvRecord from(const CpaSectionRecord& r) { return {r.u8(0), r.u8(1)}; }
};

// Another wireless device; also the layout of a user frequency.
struct CpaFrequencyRecord {
    quint32 kHz = 0;

    CpaSectionRecord record() const
    {
        CpaSectionRecord r;
        r.setU32(0, kHz);
        return r;
    }
    static CpaFrequencyRecord from(const CpaSectionRecord& r) { return {r.u32(0)}; }
};

struct CpaPeakRecord {
    quint32 kHz = 0;
    quint8 level = 0; // dBuVemf as reported

    CpaSectionRecord record() const
    {
        CpaSectionRecord r;
        r.setU32(0, kHz);
        r.setU8(4, level);
        return r;
    }
    static CpaPeakRecord from(const CpaSectionRecord& r) { return {r.u32(0), r.u8(4)}; }
};

// The CPA_format identity of a channel.
struct CpaChannelRecord {
    quint8 region = 0;
    quint8 simukeCode = 0;
    quint8 bandCode = 0;
    quint8 cpaGroupIndex = 0;
    qint16 channelIndex = 0;
    quint8 groupIndex = 0;

    CpaSectionRecord record() const
    {
        CpaSectionRecord r;
        r.setU8(0, region);
        r.setU8(1, simukeCode);
        r.setU8(2, bandCode);
        r.setU8(3, cpaGroupIndex);
        r.setU16(4, static_cast<quint16>(channelIndex));
        r.setU8(6, groupIndex);
        return r;
    }
    static CpaChannelRecord from(const CpaSectionRecord& r)
    {
        return {r.u8(0), r.u8(1), r.u8(2), r.u8(3), static_cast<qint16>(r.u16(4)), r.u8(6)};
    }
    static CpaChannelRecord of(const CpaFormatRow& row, quint8 region)
    {
        return {region, row.simukeCode, row.bandCode, row.cpaGroupIndex, row.channelIndex, row.groupIndex};
    }
};

// 32 bytes of ANSI text, zero-filled, no terminator when full.
using CpaNameBlock = std::array<quint8, 32>;
QString CpaNameBlockToString(const CpaNameBlock& block);
CpaNameBlock CpaNameBlockFromString(const QString& text);
