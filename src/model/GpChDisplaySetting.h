#pragma once
// The GP/CH display setting's data: whether the windows that offer bands,
// groups and channels show all of them or only those the channel plan
// adviser recommended, and the recommended sets. One per main frame; it is
// the channel plan's recommendation (the tree asks it, and every window asks
// the tree), filters node lists, and tells the status viewer and the
// property list when the GP/CH texts change. Its dialog only switches it.
#include "model/ChannelPlanRecommendation.h"
#include "model/ChannelPlanTree.h"
#include "platform/MessageTarget.h"

#include <QHash>
#include <QString>
#include <functional>
#include <set>
#include <vector>

struct CpaFormatRow;

// Sent to the status viewer and the property list when the GP/CH texts change.
constexpr platform::MessageId WM_CHANNEL_NAME_FORMAT_CHANGED = platform::WM_USER + 2720;

struct CodeNameEntry {
    int index = -1;
    int code = -1;
    QString name;
};

struct GroupNameEntry {
    int groupIndex = -1;
    QString groupName;
    QString groupMemo;
};

struct ChannelNameEntry {
    int channelIndex = -1;
    QString channelName;
    float frequency = 0.0f;
    quint8 chNameDispType = 0;
};

class GpChDisplaySetting final : public ChannelPlanRecommendation {
public:
    // What the object reads of the rest of the program.
    void setChannelPlan(const ChannelPlanTree* tree) { m_tree = tree; }
    // The spectrum analyzer's recommended list (entries compared by identity).
    using RecommendedList = std::vector<const CpaFormatRow*>;
    void setRecommendedListProvider(std::function<RecommendedList()> provider) { m_provider = std::move(provider); }
    void setNoticeTargets(platform::Handle statusViewer, platform::Handle propertyList);

    // TARGET_BAND of g_location from the program folder + CpaTARGET.
    int LoadTargetBands();
    int LoadTargetBands(const QString& programFolder, const QString& targetDbPath, int location);
    void RebuildRecommendedSets();
    void RebuildRecommendedSets(const RecommendedList& list);
    // The list of the last rebuild (what the recommended-GP/CH summary shows).
    const RecommendedList& recommendedList() const { return m_snapshot; }
    // On only while the adviser has a committed plan.
    void SetEnabled(int on);
    int enabled() const { return m_enabled; }
    static bool HasCommittedPlan();

    bool IsRecommendedDestination(int code) const override;
    bool IsRecommendedBandBlock(int code) const override;
    bool IsRecommendedBand(int code) const override;
    bool IsRecommendedGroup(int band, int group) const override;
    bool IsRecommendedChannel(int band, int group, int channel) const override;

    std::vector<CodeNameEntry> FilterBandBlocks(const std::vector<ChannelPlanBandBlock>& blocks) const;
    std::vector<CodeNameEntry> FilterBands(const std::vector<ChannelPlanBand>& bands) const;
    std::vector<GroupNameEntry> FilterGroups(const std::vector<ChannelPlanGroup>& groups, int band) const;
    std::vector<ChannelNameEntry> FilterChannels(const std::vector<std::pair<int, ChannelPlanChannel>>& channels,
                                                 int band, int group) const;
    QString FormatFrequency(const ChannelPlanChannel& channel, int band, int group) const;

    // Band code -> destination codes of its first BAND_INDEX.
    const QHash<quint8, std::vector<quint8>>& targetBandMap() const { return m_targetBands; }
    const std::set<int>& destinationSet() const { return m_destinations; }
    const std::set<int>& bandBlockSet() const { return m_bandBlocks; }
    const std::set<int>& bandSet() const { return m_bands; }
    const std::set<int>& groupSet() const { return m_groups; }
    const std::set<int>& channelSet() const { return m_channels; }

private:
    void notify(bool post);

    std::set<int> m_destinations, m_bandBlocks, m_bands, m_groups, m_channels;
    int m_enabled = 0;
    QHash<quint8, std::vector<quint8>> m_targetBands;
    RecommendedList m_snapshot;
    const ChannelPlanTree* m_tree = nullptr;
    std::function<RecommendedList()> m_provider;
    platform::Handle m_statusViewer = platform::kNoHandle;
    platform::Handle m_propertyList = platform::kNoHandle;
};
