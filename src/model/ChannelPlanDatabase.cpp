/*
 * Sets up the custom plan's working object from the global source tables and joins the helpers
 * that store, write, exchange and check it. Construction has two stages: the SourcesOnly
 * constructor fills codes, names and maps, then the public one adds what has to be looked up per
 * code. Reset runs on destruction too.
 */
#include "model/ChannelPlanDatabase.h"

#include "config/Config.h"
#include "model/DataManager.h"
#include "platform/Clock.h"

int PumpMessages()
{
    platform::pumpMessages();
    return 0;
}

ChannelPlanDatabase::ChannelPlanDatabase(const CDataManager& data) : ChannelPlanDatabase(data, SourcesOnly{})
{
    const int region = sourceRegion();
    for (int i = 0; i < sourceCount; ++i) {
        bandBlockNames[i] = GetBandBlockName(sourceCodes[i]);
        nameMap[sourceCodes[i]] = bandBlockNames[i];
    }
    for (int i = 0; i < sourceCount; ++i) {
        // Flags a source that has a name but no enabled channel; one without a name stays 0.
        const int flag = CountEnabledChannels(sourceCodes[i]) < 1 && !g_sourceNames[region][i + 1].isEmpty() ? 1 : 0;
        unusable[i] = unusableAtStart[i] = unusableCandidate[i] = flag;
    }
}

ChannelPlanDatabase::ChannelPlanDatabase(const CDataManager& data, SourcesOnly)
    : m_store(*this, data.host()),
      m_writer(*this, m_store, data.ChannelPlan()),
      m_exchange(*this, m_store, m_writer, data.host()),
      m_blocks(*this, m_store, data.host()),
      m_deviceCheck(*this, m_store, data.ChannelPlan(), data.host())
{
    const int region = sourceRegion();
    const int count = g_sourceCodeCount < 0 ? 0 : g_sourceCodeCount;
    // Both bounds are applied before the narrowing to eight bits, so a negative count gives no
    // sources instead of wrapping.
    sourceCount = std::uint8_t(count < kCustomPlanMaxSources ? count : kCustomPlanMaxSources);
    // The global tables are read from entry 1: with three sources, entries 1 to 3 land at
    // positions 0 to 2.
    for (int i = 0; i < sourceCount; ++i)
        sourceCodes[i] = g_sourceCodes[region][i + 1];
    for (int i = 0; i < sourceCount; ++i) {
        const std::uint8_t code = sourceCodes[i];
        sourceMap[code] = std::uint8_t(g_location);
        sourceNames[i] = g_sourceNames[region][i + 1];
        positionMap[code] = std::uint8_t(i);
    }
}

ChannelPlanDatabase::~ChannelPlanDatabase()
{
    Reset();
}

void ChannelPlanDatabase::Reset()
{
    ClearFileList();
    CloseFiles();
    Close();
}

void ChannelPlanDatabase::CollectCustomModels()
{
    exportCodes.clear();
    const int region = sourceRegion();
    for (int i = 0; i < sourceCount; ++i)
        if (!g_sourceNames[region][i + 1].isEmpty())
            exportCodes.push_back(sourceCodes[i]);
    exportCount = int(exportCodes.size());
}

PlanComparison CheckDeviceCustomPlan(const CDataManager& data, std::span<const std::uint8_t> payload,
                                     std::uint8_t destination)
{
    ChannelPlanDatabase database(data);
    // The early return needs no Close, as the local object's destructor resets it.
    if (!database.Open(true, false))
        return PlanComparison::DatabaseError;
    const PlanComparison result = database.CheckDeviceCustomPlan(payload, destination);
    database.Close();
    return result;
}
