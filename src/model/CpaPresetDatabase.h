#pragma once
// The adviser's preset groups of the region (CPA_format): for every
// destination and band its adviser groups with their channels, classified
// into "DO", "WA" and custom groups, indexed through the band sequence
// numbers of the channel-plan tree (which must be loaded first).
#include "model/CpaRecords.h"
#include "model/ModelHost.h"

#include <QHash>
#include <QString>
#include <map>
#include <vector>

class ChannelPlanTree;

struct CpaChannelEntry {
    quint8 empty = 1;
    quint16 channelIndex = 0;
    QString channelName;
    qint32 frequencyKHz = 0;
    quint8 chNameDispType = 0;
    const CpaFormatRow* row = nullptr; // into the frequency multimap
};

struct CpaGroupEntry {
    quint8 empty = 1;
    quint8 cpaGroupIndex = 0;
    QString groupName;
    QString groupMemo;
    quint8 presetType = 0;
    quint16 channelCount = 0;
    std::vector<CpaChannelEntry> channels; // indexed by slot
};

struct CpaBandEntry {
    quint8 empty = 1;
    quint8 bandCode = 0;
    quint8 bandIndex = 0;
    QString bandName;
    quint8 groupCount = 0;
    quint8 doCount = 0;
    quint8 waCount = 0;
    quint8 customCount = 0;
    std::vector<CpaGroupEntry> groups; // indexed by CPA_GROUP_INDEX
    std::vector<quint8> doGroups;
    std::vector<quint8> waGroups;
    std::vector<quint8> customGroups;
};

struct CpaDestinationBandEntry {
    quint8 empty = 1;
    quint8 destinationCode = 0;
    quint8 simukeIndex = 0;
    QString simukeName;
    quint8 bandBlockCode = 0;
    quint8 bandSequence = 0;
    QString bandBlockName;
    quint8 bandCount = 0;
    std::vector<CpaBandEntry> bands; // indexed by BAND_INDEX
    QHash<quint16, quint8> bandMap; // code | BAND_CODE << 8 -> BAND_INDEX
};

class CpaPresetDatabase {
public:
    // The host hears of a database error while the presets are read.
    explicit CpaPresetDatabase(const ModelHost& host = ModelHost::standalone());
    // Channel entries point into the row map: the database is not copied.
    CpaPresetDatabase(const CpaPresetDatabase&) = delete;
    CpaPresetDatabase& operator=(const CpaPresetDatabase&) = delete;

    // Reads CPA_format of "<programFolder><cpaDbPath>"; returns the rows taken.
    int Load(const ChannelPlanTree& tree, const QString& programFolder, const QString& cpaDbPath);

    quint8 SelectBandEntry(int code, int bandCode);
    quint8 SelectBand(int code, int bandCode);
    // The group's channel slots; null when a position lies outside the tree.
    const std::vector<CpaChannelEntry>* GetGroupChannels(int bandCode, int code, int groupPosition);
    // Slot n, or 2n + (d & 1) for a paired group (PRESET_TYPE 0 and g != d);
    // null outside the tree.
    const CpaFormatRow* GetChannelValue(int bandCode, int code, int groupPosition, int groupIndex, int channel);
    QString GetGroupName(int code, int bandCode, int bandPosition, int groupPosition) const;
    int MapCodeA(int code, int bandCode) const;
    int MapCodeB(int code, int bandCode) const;

    // The entry with a band sequence number (null when none).
    const CpaDestinationBandEntry* entry(int bandSequence) const;
    const CpaGroupEntry* group(int bandSequence, int bandIndex, int cpaGroupIndex) const;

    // Fields read by the adviser.
    std::vector<CpaDestinationBandEntry> entries; // by band sequence number
    QHash<quint16, quint8> pairToEntry; // code | BAND_CODE << 8 -> band sequence number
    std::multimap<qint32, CpaFormatRow> rowsByFrequency; // kHz -> row
    int rowCount = 0;
    int highestEntry = -1;
    quint8 currentEntry = 255;
    quint8 currentBand = 255;

private:
    const ModelHost& m_host;
    const ChannelPlanTree* m_tree = nullptr;
};
