#pragma once
// Records shared by the channel plan adviser and the spectrum analyzer: rows
// of the adviser tables and the 8-byte section records (a ".cpa" file and
// settings-file layout, so a byte image with little-endian fields). The
// configuration header is the adviser file's CpaFileHeader.
#include "model/CustomPlanFileHeaders.h"

#include <QString>
#include <array>
#include <cstdint>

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
// count it: the + 1 keeps 470.025 (stored as 470.024994) at 470025.
inline qint32 CpaFrequencyKHz(float mhz)
{
    return static_cast<qint32>((static_cast<double>(mhz) * 10000.0 + 1.0) / 10.0);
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
    quint16 freqOffset = 0;
    quint8 flag = 1;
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
