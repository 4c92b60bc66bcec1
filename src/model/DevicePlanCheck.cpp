/*
 * Decides whether the plan in a receiver's reply matches the custom plan in the database, going
 * from cheap tests to costly ones. The head bytes and the custom flags are compared first, then
 * the counts, the TV channel entries and at last the groups, and the first mismatch ends the
 * check. The database reads go through the shared store, and the TV entries are then taken from
 * the shared state's work image.
 */
#include "model/DevicePlanCheck.h"

#include "model/ChannelPlanTree.h"
#include "model/ModelHost.h"
#include "platform/Database.h"

#include <cstring>

DevicePlanCheck::DevicePlanCheck(CustomPlanState& state, CustomPlanStore& store, const ChannelPlanTree& tree,
                                 const ModelHost& host)
    : m_state(state), m_store(store), m_tree(tree), m_host(host)
{
}

PlanComparison DevicePlanCheck::CheckDeviceCustomPlan(std::span<const std::uint8_t> p, std::uint8_t destination)
{
    // The head takes p[0] to p[5]. A shorter reply counts as different only while a custom plan is
    // active.
    if (p.size() < 6)
        return m_host.customPlanActive() ? PlanComparison::Different : PlanComparison::Same;
    if (m_tree.GetBandBlockOrdinal(destination, p[0]) == 0)
        return PlanComparison::Different;
    // Band block 3 is a part of band block 6's source: its report compares band 3 only.
    const bool reported3 = p[0] == 3;
    // A report for band block 3 is looked up under code 6; other codes are used as they come.
    const std::uint8_t code = reported3 ? 6 : p[0];
    int q = 0;
    for (int i = 0; i < m_state.sourceCount; ++i)
        if (m_state.sourceCodes[i] == code) {
            q = i;
            break;
        }
    const bool deviceCustom = p[1] == 1;
    // The database side counts as custom only if a plan is active and the source has a name. If
    // neither side is custom, the check ends without reading the database.
    const bool databaseCustom = m_host.customPlanActive() && !m_state.sourceNames[q].isEmpty();
    if (deviceCustom != databaseCustom)
        return PlanComparison::Different;
    if (!deviceCustom)
        return PlanComparison::Same;

    const EnabledChannels enabled = m_store.ReadGroupsFromDatabase(code, false, true, false, false);
    if (enabled == EnabledChannels::DatabaseError)
        return PlanComparison::DatabaseError;
    if (enabled == EnabledChannels::Found) {
        const EnabledChannels presets = m_store.ReadGroupsFromDatabase(code, false, true, false, true);
        if (presets == EnabledChannels::DatabaseError)
            return PlanComparison::DatabaseError;
        // The device must report 1 when the second read finds nothing and 0 otherwise. The byte is
        // not looked at when the first read found no groups.
        if (p[2] != (presets == EnabledChannels::None ? 1 : 0))
            return PlanComparison::Different;
    }
    if (p[3] != m_state.tvCountMap.value(code) || p[4] != kCustomPlanGroupCount || p[5] != kCustomPlanChannelsPerGroup)
        return PlanComparison::Different;
    // The reply must carry every byte its counts announce.
    Command26Plan plan;
    if (!ParseCommand26Plan(p, plan))
        return PlanComparison::Different;

    // Must come before the work image is used below, so that its TV entries belong to this code.
    if (!m_store.ReadTvChannelUse(code))
        return PlanComparison::DatabaseError;
    const bool band3Only = reported3 || destination == 3;
    const TvChannelUseEntry* stored = m_state.workImage.tv;
    // For band 3 only the entry at index 4 is compared, and only if the reply has at least five.
    // Otherwise all entries are compared at three bytes each, so 10 entries make 30 bytes.
    if (band3Only) {
        if (plan.tvChannelCount > 4 && std::memcmp(&plan.tv[4], &stored[4], sizeof(TvChannelUseEntry)) != 0)
            return PlanComparison::Different;
    } else if (std::memcmp(plan.tv, stored, 3 * std::size_t(plan.tvChannelCount)) != 0) {
        return PlanComparison::Different;
    }
    // The comparison can throw out of the lambda before `result` is assigned, so the caught error
    // is tested first and reported here.
    PlanComparison result = PlanComparison::Same;
    if (auto error = platform::catchDatabaseError(
            [&] { result = m_store.compareGroups(plan.groups, PlanTable::ChannelPlan, code, true, band3Only); })) {
        m_store.report(*error);
        return PlanComparison::DatabaseError;
    }
    return result;
}
