// Custom blocks of settings and adviser files, and the comparison of stored
// and device plans with the databases (members of ChannelPlanDatabase).
#include "config/Config.h"
#include "model/ChannelPlanDatabase.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "model/ModelHost.h"
#include "platform/Database.h"

#include <QIODevice>
#include <cstring>

namespace {

// The name table keeps one extra leading column, so source 0 is looked up at index 1, source 1 at
// index 2 and so on.
bool configuredNameSet(int source)
{
    return !g_sourceNames[sourceRegion()][source + 1].isEmpty();
}

} // namespace

// Builds one block per entry of sourceCodes, in that order, and writes each to the file. With a
// null file the blocks are still built, so database failures and progress show without any output.
// Returns 0 on success, -1 when a block cannot be built or written, -2 when the databases cannot
// be opened.
int ChannelPlanDatabase::WriteCustomBlocks(QIODevice* file, const QString& customName, int useChannelPlan,
                                           int useAdviser)
{
    if (!Open(useChannelPlan, useAdviser)) {
        Close();
        return -2;
    }
    for (int i = 0; i < sourceCount; ++i) {
        if (!BuildCustomBlock(useChannelPlan, QString(), customName, sourceCodes[i], useAdviser))
            return -1;
        if (file) {
            const bool active = m_host.customPlanActive();
            // ReadCustomBlocks applies the same name test and refuses a block whose flag disagrees
            // with it, so the two must stay in step.
            workImage.header.sourceInUse = active && configuredNameSet(i) ? 1 : 0;
            if (!active)
                workImage.header.presetsDisabled = 0;
            const QByteArray bytes = BuildCustomBlockBytes(workImage);
            // A short write counts as failure, because the reader finds each block only by where
            // the previous one ends.
            if (file->write(bytes) != bytes.size())
                return -1;
        }
        SetProgress(100 * (i + 1) / sourceCount);
    }
    Close();
    return 0;
}

// Returns 0 when the groups match the table and -1 at the first difference. Database errors are
// not handled here: the callers run it inside catchDatabaseError and turn them into -2.
int ChannelPlanDatabase::compareGroups(const CustomGroupEntry* fileGroups, Table table, std::uint8_t code, bool device,
                                       bool band3Only)
{
    for (int g = 1; g <= kCustomPlanGroupCount; ++g) {
        const CustomGroupEntry& group = fileGroups[g - 1];
        if (band3Only && group.bandCode != 3)
            continue;
        const std::vector<GroupRow> rows = readGroupRows(table, code, g, device);
        if (group.inUse == 0) {
            // An unused group matches only if the table holds no rows for it; leftover rows count
            // as a difference.
            if (!rows.empty())
                return -1;
            continue;
        }
        if (rows.empty())
            return -1;
        // Zero stands for "no channel stored", so slots without a row must start at 0.
        std::uint16_t dbSlots[kCustomPlanChannelsPerGroup] = {};
        for (const GroupRow& row : rows) {
            if (row.bandCode != group.bandCode)
                return -1;
            // A row with a negative slot still has its band code checked and keeps the group from
            // being empty, but fills no channel.
            if (row.slot >= 0)
                dbSlots[row.slot] = row.value;
        }
        for (int j = 0; j < kCustomPlanChannelsPerGroup; ++j) {
            const std::uint16_t value = group.channel(j);
            if (value == kCustomPlanEmptySlot) {
                // An empty slot must be missing in the table too. A value of 0 against a stored 0
                // passes for a file but fails for a device.
                if (dbSlots[j] != 0)
                    return -1;
            } else if (value != dbSlots[j] || (device && dbSlots[j] == 0)) {
                return -1;
            }
        }
    }
    return 0;
}

// Reads the block of source i at the file's current position, so blocks must be read in the order
// WriteCustomBlocks wrote them. Returns 0 for a match, -1 for a difference or bad data, -2 for a
// database failure. A mismatch can return before the body is read, leaving the position inside the
// block.
int ChannelPlanDatabase::ReadCustomBlocks(int& flags, QIODevice& file, int i, int checkRegion, int useChannelPlan,
                                          int useAdviser)
{
    if (i < 0 || i >= sourceCount)
        return -1;
    const std::uint8_t code = sourceCodes[i];
    CustomChannelPlanRecord header;
    InitCustomChannelPlanRecord(header);
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) < 0)
        return -1;
    if (checkRegion && header.region != g_location)
        return -1;
    if (header.bandBlockCode != code)
        return -1;
    const bool named = configuredNameSet(i);
    if (header.sourceInUse == 0) {
        if (named)
            return -1;
        // The body is stepped over unread so that the next call starts at the next header.
        file.seek(file.pos() + CustomBlockBodySize(header));
        return 0;
    }
    // Set before the remaining checks, so the caller learns of a block in use even when the result
    // is -1.
    flags |= 1;
    if (!m_host.customPlanActive() || !named)
        return -1;
    const int e = ReadGroupsFromDatabase(code, 0, useChannelPlan, useAdviser, 1);
    if (e < 0)
        return -2;
    // A result of 0 goes with disabled presets, as in BuildCustomBlock: a header flag of 1 needs e
    // == 0, any other flag needs e == 1.
    if (header.presetsDisabled == 1 ? e != 0 : e != 1)
        return -1;
    // The counts must be checked before the body is read, since the TV count sets how many bytes
    // go into the fixed tv array.
    if (header.tvChannelCount != tvCountMap.value(code) || header.formatVersion != 1 || header.reserved1 != 0
        || !CustomPlanCountsFit(header))
        return -1;

    TvChannelUseEntry tv[kCustomPlanMaxTvChannels] = {};
    const qint64 tvBytes = 3 * qint64(header.tvChannelCount);
    if (file.read(reinterpret_cast<char*>(tv), tvBytes) != tvBytes)
        return -1;
    if (ReadTvChannelUse(code) < 0)
        return -2;
    if (std::memcmp(tv, workImage.tv, std::size_t(tvBytes)) != 0)
        return -1;

    CustomGroupEntry groups[kCustomPlanGroupCount];
    for (auto& group : groups)
        InitCustomGroupEntry(group);
    if (file.read(reinterpret_cast<char*>(groups), qint64(kCustomGroupBytes)) != qint64(kCustomGroupBytes))
        return -1;
    // The adviser table is used only when the channel plan is not asked for; with both flags set
    // the channel plan wins.
    const Table table = (useChannelPlan == 0 && useAdviser != 0) ? Table::Adviser : Table::ChannelPlan;
    int result = 0;
    if (platform::catchDatabaseError([&] { result = compareGroups(groups, table, code, false, false); }))
        return -2;
    return result;
}

// Compares a device reply with the channel-plan database, which must already be open. A reply
// under 6 bytes matches only when no custom plan is active.
int ChannelPlanDatabase::CheckDeviceCustomPlan(std::span<const std::uint8_t> p, std::uint8_t destination)
{
    if (p.size() < 6)
        return m_host.customPlanActive() ? -1 : 0;
    if (m_tree.GetBandBlockOrdinal(destination, p[0]) == 0)
        return -1;
    std::uint8_t code = p[0];
    bool reported3 = false;
    // Band block 3 is looked up under the plan of code 6; reported3 later narrows the comparison
    // to the band 3 part.
    if (code == 3) {
        code = 6;
        reported3 = true;
    }
    int q = 0;
    for (int i = 0; i < sourceCount; ++i)
        if (sourceCodes[i] == code) {
            q = i;
            break;
        }
    const bool deviceCustom = p[1] == 1;
    const bool databaseCustom = m_host.customPlanActive() && !sourceNames[q].isEmpty();
    if (deviceCustom != databaseCustom)
        return -1;
    if (!deviceCustom)
        return 0;

    const int e = ReadGroupsFromDatabase(code, 0, 1, 0, 0);
    if (e < 0)
        return -2;
    if (e == 1) {
        const int e2 = ReadGroupsFromDatabase(code, 0, 1, 0, 1);
        if (e2 < 0)
            return -2;
        // p[2] is compared only when the first query gave 1; the second query then expects 1 for a
        // result of 0, otherwise 0.
        if (p[2] != (e2 == 0 ? 1 : 0))
            return -1;
    }
    if (p[3] != tvCountMap.value(code) || p[4] != kCustomPlanGroupCount || p[5] != kCustomPlanChannelsPerGroup)
        return -1;
    // The reply must carry every byte its counts announce.
    Command26Plan plan;
    if (!ParseCommand26Plan(p, plan))
        return -1;

    if (ReadTvChannelUse(code) < 0)
        return -2;
    const bool band3Only = reported3 || destination == 3;
    if (band3Only) {
        // For band 3 only the fifth TV entry counts, and only if the reply has more than four.
        if (plan.tvChannelCount > 4 && std::memcmp(&plan.tv[4], &workImage.tv[4], sizeof(TvChannelUseEntry)) != 0)
            return -1;
    } else if (std::memcmp(plan.tv, workImage.tv, 3 * std::size_t(plan.tvChannelCount)) != 0) {
        return -1;
    }
    int result = 0;
    if (auto error = platform::catchDatabaseError(
            [&] { result = compareGroups(plan.groups, Table::ChannelPlan, code, true, band3Only); })) {
        report(*error);
        return -2;
    }
    return result;
}

int CheckDeviceCustomPlan(const CDataManager& data, std::span<const std::uint8_t> payload, std::uint8_t destination)
{
    ChannelPlanDatabase database(data);
    if (!database.Open(1, 0))
        return -2;
    const int result = database.CheckDeviceCustomPlan(payload, destination);
    database.Close();
    return result;
}
