#include "model/CustomBlockFiles.h"

#include "config/Config.h"
#include "model/ModelHost.h"
#include "platform/Database.h"

#include <QIODevice>
#include <cstring>

CustomBlockFiles::CustomBlockFiles(CustomPlanState& state, CustomPlanStore& store, const ModelHost& host)
    : m_state(state), m_store(store), m_host(host)
{
}

bool CustomBlockFiles::configuredNameSet(int source) const
{
    return !g_sourceNames[sourceRegion()][source + 1].isEmpty();
}

BlockWriting CustomBlockFiles::WriteCustomBlocks(QIODevice* file, const QString& customName, bool useChannelPlan,
                                                 bool useAdviser)
{
    if (!m_store.Open(useChannelPlan, useAdviser)) {
        m_store.Close();
        return BlockWriting::OpenFailed;
    }
    CustomPlanImage& image = m_state.workImage;
    for (int i = 0; i < m_state.sourceCount; ++i) {
        if (!m_store.BuildWorkImage(m_state.sourceCodes[i], customName, useChannelPlan, useAdviser))
            return BlockWriting::BuildFailed;
        if (file) {
            const bool active = m_host.customPlanActive();
            image.header.sourceInUse = active && configuredNameSet(i) ? 1 : 0;
            if (!active)
                image.header.presetsDisabled = 0;
            const QByteArray bytes = BuildCustomBlockBytes(image);
            if (file->write(bytes) != bytes.size())
                return BlockWriting::BuildFailed;
        }
        m_state.SetProgress(100 * (i + 1) / m_state.sourceCount);
    }
    m_store.Close();
    return BlockWriting::Written;
}

PlanComparison CustomBlockFiles::ReadCustomBlocks(int& flags, QIODevice& file, int i, bool checkRegion,
                                                  bool useChannelPlan, bool useAdviser)
{
    if (i < 0 || i >= m_state.sourceCount)
        return PlanComparison::Different;
    const std::uint8_t code = m_state.sourceCodes[i];
    CustomChannelPlanRecord header;
    InitCustomChannelPlanRecord(header);
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) < 0)
        return PlanComparison::Different;
    if (checkRegion && header.region != g_location)
        return PlanComparison::Different;
    if (header.bandBlockCode != code)
        return PlanComparison::Different;
    const bool named = configuredNameSet(i);
    if (header.sourceInUse == 0) {
        if (named)
            return PlanComparison::Different;
        file.seek(file.pos() + CustomBlockBodySize(header));
        return PlanComparison::Same;
    }
    flags |= 1;
    if (!m_host.customPlanActive() || !named)
        return PlanComparison::Different;
    const EnabledChannels presets = m_store.ReadGroupsFromDatabase(code, false, useChannelPlan, useAdviser, true);
    if (presets == EnabledChannels::DatabaseError)
        return PlanComparison::DatabaseError;
    if ((header.presetsDisabled == 1) != (presets == EnabledChannels::None))
        return PlanComparison::Different;
    if (header.tvChannelCount != m_state.tvCountMap.value(code) || header.formatVersion != 1 || header.reserved1 != 0
        || !CustomPlanCountsFit(header))
        return PlanComparison::Different;

    TvChannelUseEntry tv[kCustomPlanMaxTvChannels] = {};
    const qint64 tvBytes = 3 * qint64(header.tvChannelCount);
    if (file.read(reinterpret_cast<char*>(tv), tvBytes) != tvBytes)
        return PlanComparison::Different;
    if (!m_store.ReadTvChannelUse(code))
        return PlanComparison::DatabaseError;
    if (std::memcmp(tv, m_state.workImage.tv, std::size_t(tvBytes)) != 0)
        return PlanComparison::Different;

    CustomGroupEntry groups[kCustomPlanGroupCount];
    for (auto& group : groups)
        InitCustomGroupEntry(group);
    if (file.read(reinterpret_cast<char*>(groups), qint64(kCustomGroupBytes)) != qint64(kCustomGroupBytes))
        return PlanComparison::Different;
    const PlanTable table = CustomPlanStore::tableOf(useChannelPlan, useAdviser);
    PlanComparison result = PlanComparison::Same;
    if (platform::catchDatabaseError([&] { result = m_store.compareGroups(groups, table, code, false, false); }))
        return PlanComparison::DatabaseError;
    return result;
}
