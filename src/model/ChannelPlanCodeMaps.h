#pragma once
// The code and name lookups over the rows of the channel plan, kept beside
// the tree because the other subsystems translate through them without
// walking it. The loader fills them; nothing else writes them.
#include <QHash>
#include <QString>

#include <vector>

// The key of the pair maps: `low | high << 8`, each taken as a byte.
inline quint16 ChannelPlanKey(int low, int high)
{
    return static_cast<quint16>((low & 0xFF) | (high & 0xFF) << 8);
}

struct ChannelPlanCodeMaps {
    QHash<quint16, qint32> groupBaseFrequencies; // BAND_CODE | GROUP_INDEX << 8 -> kHz
    QHash<quint8, std::vector<quint8>> destinationBandBlocks; // code -> band-block codes
    QHash<quint8, std::vector<quint8>> bandBlockDestinations; // band-block code -> codes
    QHash<quint8, quint8> codeToReceiverType; // all rows
    QHash<quint8, QString> bandBlockCodeToNameAll; // all rows
    QHash<QString, quint8> simukeNameToCode; // all rows
    QHash<quint8, QString> codeToSimukeName; // all rows
    QHash<quint8, quint8> codeToSimukeIndex; // all rows
    QHash<quint8, quint8> simukeIndexToCode; // all rows
    QHash<QString, quint8> bandBlockNameToCode; // enabled rows
    QHash<quint8, QString> bandBlockCodeToName; // enabled rows
    QHash<quint16, quint8> bandBlockIndexMap; // bbCode | code << 8 -> BAND_BLOCK_INDEX (all rows)
    QHash<quint16, quint8> bandSequenceMap; // code | BAND_CODE << 8 -> sequence (enabled rows)
    QHash<quint16, quint16> bandBlockOfBandAll; // code | BAND_CODE << 8 -> bbCode | BAND_BLOCK_INDEX << 8
    QHash<quint16, quint16> bandBlockOfBandEnabled; // code | BAND_CODE << 8 -> bbCode | sequence << 8
    QHash<quint8, QString> bandCodeToName; // enabled rows
    QHash<QString, quint8> bandNameToCode; // enabled rows
};
