#pragma once
// Fills a channel-plan tree from the rows of CHP_format in plan order. Every
// row feeds the lookups over the whole plan; enabled rows also grow the
// tree of regions, band blocks, bands, groups and channels.
#include "platform/DatabaseRecordSet.h"

#include <QString>

class ChannelPlanTree;
struct ChannelPlanBand;
struct ChannelPlanBandBlock;
struct ChannelPlanGroup;
struct ChannelPlanRegion;

class ChannelPlanTreeLoader {
public:
    explicit ChannelPlanTreeLoader(ChannelPlanTree& tree) : m_tree(tree) {}

    // Reads every row of the open record set; a database error propagates.
    void Load(platform::DatabaseRecordSet& rs);

private:
    struct Row {
        quint8 enabled = 0;
        quint8 bandCode = 0;
        quint8 groupIndex = 0;
        qint32 channelIndex = 0;
        float frequency = 0.0f;
        qint32 receiverType = 0;
        qint32 simukeIndex = 0;
        qint32 bandBlockIndex = 0;
        qint32 bandIndex = 0;
    };

    static Row readRow(platform::DatabaseRecordSet& rs);
    void indexAll(platform::DatabaseRecordSet& rs, const Row& row);
    void addToTree(platform::DatabaseRecordSet& rs, const Row& row);
    ChannelPlanRegion* region(const Row& row);
    ChannelPlanBandBlock* bandBlock(platform::DatabaseRecordSet& rs, ChannelPlanRegion& region, const Row& row);
    ChannelPlanBand* band(platform::DatabaseRecordSet& rs, ChannelPlanRegion& region, ChannelPlanBandBlock& block,
                          const Row& row);
    ChannelPlanGroup* group(platform::DatabaseRecordSet& rs, ChannelPlanBand& band, const Row& row);

    ChannelPlanTree& m_tree;

    // What the last row opened, over all rows.
    int m_lastReceiverType = -1;
    int m_typePosition = -1;
    int m_allSimukeIndex = -1;
    int m_allBandBlockIndex = -1;
    int m_allBandIndex = -1;
    quint8 m_code = 0;
    QString m_simukeName;
    int m_bandBlockCode = 0;
    QString m_bandBlockName;

    // What the last enabled row opened in the tree, and the positions of the
    // nodes it added (-1: none yet under the current parent).
    int m_treeSimukeIndex = -1;
    int m_treeBandBlockIndex = -1;
    int m_treeBandIndex = -1;
    int m_treeGroupIndex = -1;
    int m_regionCount = 0;
    int m_blockPosition = -1;
    int m_bandPosition = -1;
    int m_groupPosition = -1;
    int m_bandSequence = -1;
};
