#pragma once
// The channel plan of the region: for every receiver type and destination,
// its band blocks, bands, groups and channels, with the code maps the other
// subsystems translate through. Loaded once from CHP_format at start-up.
#include "model/ChannelPlanCodeMaps.h"
#include "model/ChannelPlanRecommendation.h"
#include "model/ModelHost.h"
#include "model/RecommendedPlanItems.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class ChannelPlanConnections;
namespace platform { class DatabaseConnection; }

struct ChannelPlanChannel {
    int channelIndex = -1;
    QString channelName;
    float frequency = 0.0f; // MHz
    quint8 chNameDispType = 0;
    QString groupName;
};

struct ChannelPlanGroup {
    int groupIndex = -1;
    QString groupName;
    QString groupMemo;
    // Pair list CHANNEL_INDEX -> channel: appended in load order, first match wins.
    std::vector<std::pair<int, ChannelPlanChannel>> channels;
};

struct ChannelPlanBand {
    int bandIndex = -1;
    int bandCode = -1;
    QString bandName;
    std::vector<ChannelPlanGroup> groups;
};

struct ChannelPlanBandBlock {
    int bandBlockIndex = -1;
    int bandBlockCode = -1;
    QString bandBlockName;
    std::vector<ChannelPlanBand> bands;
};

struct ChannelPlanRegion {
    quint8 receiverType = 0;
    int simukeIndex = -1;
    int destinationCode = -1;
    QString simukeName;
    std::vector<ChannelPlanBandBlock> bandBlocks;
    // Pair list BAND_CODE -> position of the band block holding the band.
    std::vector<std::pair<quint8, quint8>> bandMap;
};

struct ChannelPlanReceiverType {
    int receiverType = 0;
    std::vector<int> simukeIndexes;
    std::vector<int> destinationCodes;
    std::vector<int> regionPositions;
};

class ChannelPlanTree {
public:
    // The host hears of a database error while the plan is read.
    explicit ChannelPlanTree(const ModelHost& host = ModelHost::standalone());

    // Loads CHP_format through the frame's channel-plan connection and closes
    // it. Clears the availability of receiver models whose receiver type has
    // no region (g_receiverModels) and returns their names.
    QStringList LoadChannelPlan(ChannelPlanConnections& connections);
    // The same on an open connection (left open).
    QStringList LoadChannelPlan(platform::DatabaseConnection& connection);
    // Models that a receiver-type position without any region clears.
    static QStringList ModelsOfReceiverTypePosition(int position);

    void SetRecommendation(const ChannelPlanRecommendation* recommendation) { m_recommended.Attach(recommendation); }
    // What is recommended (every window asks this one answer).
    const RecommendedPlanItems& Recommended() const { return m_recommended; }

    bool HasRegion(int code) const;
    int FindRegionIndex(int code) const;
    int FindRegionIndexBySimukeIndex(int simukeIndex) const;
    const ChannelPlanRegion& GetRegionAt(int region) const;
    const ChannelPlanRegion& GetRegion(int code) const;
    int GetDestinationCodeForReceiverType(int type) const;
    int GetFirstBandBlockCode(int code) const;
    int FindBandBlockPosition(int region, int bandBlockCode) const;
    bool HasBandBlock(int code, int bandBlockCode) const;
    int GetBandBlockOrdinal(int code, int bandBlockCode) const;
    int GetBandBlockCodeOfBand(int code, int bandCode) const;
    int ResolveBand(int bandBlockCode, int region, int bandIndex);
    int FindBandIndex(int region, int bandCode);
    int GetBandCode(int region, int bandIndex) const;
    int GetBandCodeFiltered(int code, int bandIndex, int bandBlockCode);
    int FindBandPosition(int region, int bandIndex) const;
    int FindGroupPosition(int region, int bandPosition, int groupIndex) const;
    int GetFirstGroup(int bandIndex, int region) const;
    int GetFirstChannel(int bandIndex, int region, int groupIndex) const;
    int GetFirstChannelOfGroup(int code, int bandIndex, int groupIndex) const;
    int GetFirstRecommendedGroup(int bandIndex, int region) const;
    int GetFirstRecommendedChannel(int bandIndex, int region, int groupIndex) const;
    int GetDefaultGroupChannel(int code, int bandCode, int& group, int& channel);
    const ChannelPlanBand& GetBandNode(int bandIndex, int region) const;
    const ChannelPlanGroup& GetGroupNode(int bandIndex, int region, int groupIndex) const;
    const ChannelPlanChannel& GetChannelNode(int bandIndex, int region, int groupIndex, int channelIndex) const;
    const ChannelPlanChannel& GetLastChannelNode(int code) const;

    int currentBandBlock() const { return m_currentBandBlock; }

    // The plan's code and name lookups, read directly by other subsystems.
    ChannelPlanCodeMaps& Codes() { return m_codes; }
    const ChannelPlanCodeMaps& Codes() const { return m_codes; }

    // The tree, read directly by other subsystems.
    quint8 regionCount = 0;
    std::vector<ChannelPlanReceiverType> receiverTypes;
    std::vector<ChannelPlanRegion> regions;

private:
    // Position of the first of the loaded regions whose field holds value, -1 when none.
    int findRegion(int ChannelPlanRegion::*field, int value) const;
    const ChannelPlanBandBlock* currentBlock(int region) const;
    const ChannelPlanBand* findBand(int bandIndex, int region) const;
    const ChannelPlanGroup* findGroup(int bandIndex, int region, int groupIndex) const;

    const ModelHost& m_host;
    int m_currentBandBlock = 0;
    RecommendedPlanItems m_recommended;
    ChannelPlanCodeMaps m_codes;
    const ChannelPlanRegion m_emptyRegion;
    const ChannelPlanBand m_emptyBand;
    const ChannelPlanGroup m_emptyGroup;
    const ChannelPlanChannel m_emptyChannel;
};
