/*
 * Decides which destinations, band blocks, bands, groups and channels count as recommended, and
 * filters channel plan lists down to them. LoadTargetBands fills a map from band to destinations,
 * RebuildRecommendedSets combines it with a recommended list into lookup sets, and the filters ask
 * the checks that read those sets. While the setting is off, the checks accept everything. The map
 * has to be loaded before a rebuild, because loading alone does not refresh the sets. Two
 * registered windows are told by message when the sets or the setting change.
 */
#include "model/GpChDisplaySetting.h"

#include "config/Config.h"
#include "model/ChpDbError.h"
#include "model/CpaConfig.h"
#include "platform/DebugOutput.h"
#include "platform/Paths.h"

namespace {

// Keys of the group and channel sets.
int groupKey(int band, int group) { return band * 1000 + group; }
// Keys stay distinct only while channel is below 10000 and group below 100. Band 5, group 3,
// channel 12 gives 5030012.
int channelKey(int band, int group, int channel) { return band * 1000000 + group * 10000 + channel; }

} // namespace

void GpChDisplaySetting::setNoticeTargets(platform::Handle statusViewer, platform::Handle propertyList)
{
    m_statusViewer = statusViewer;
    m_propertyList = propertyList;
}

bool GpChDisplaySetting::HasCommittedPlan()
{
    // A plan counts as committed once the shared configuration holds at least one channel;
    // SetEnabled will not switch on without it.
    return !g_cpaConfig.channels.empty();
}

int GpChDisplaySetting::LoadTargetBands()
{
    return LoadTargetBands(platform::programFolder(), g_cpaTargetDbPath, g_location);
}

int GpChDisplaySetting::LoadTargetBands(const QString& programFolder, const QString& targetDbPath, int location)
{
    // An error goes to the debugger output only; what was read stays.
    if (auto error = platform::catchDatabaseError([&] {
            ChpDbRequireName(programFolder, targetDbPath);
            platform::DatabaseConnection connection;
            connection.openConnectionString(ChpDbConnectionString(programFolder, targetDbPath));
            platform::DatabaseRecordSet rs(connection);
            rs.open(QStringLiteral("SELECT * FROM TARGET_BAND WHERE (LOCATION_CODE = ?) ORDER BY BAND_INDEX, "
                                   "SIMUKE_CODE"),
                    {location});
            // Leaves the lambda only; the map keeps what it already held.
            if (rs.recordCount() < 1)
                return;
            // Each band code keeps the destinations of the first BAND_INDEX
            // that carries it; a later index of the same code is passed over.
            int previousIndex = -1;
            // Rows come sorted by BAND_INDEX, so a repeated index continues the current band. Rows
            // (index 1, band 5, code 10), (1, 5, 11) and (2, 5, 12) store 10 and 11 for band 5;
            // index 2 finds the band present, clears taking, and 12 is skipped.
            quint8 previousCode = 0;
            bool taking = false;
            for (; !rs.eof(); rs.moveNext()) {
                const int bandIndex = rs.getInt32(QStringLiteral("BAND_INDEX"));
                if (bandIndex == previousIndex) {
                    if (taking)
                        m_targetBands[previousCode].push_back(rs.getUInt8(QStringLiteral("SIMUKE_CODE")));
                    continue;
                }
                const quint8 code = rs.getUInt8(QStringLiteral("SIMUKE_CODE"));
                const quint8 band = rs.getUInt8(QStringLiteral("BAND_CODE"));
                if (bandIndex > previousIndex) {
                    previousIndex = bandIndex;
                    previousCode = band;
                    // A band already in the map from an earlier call also keeps its destinations.
                    taking = !m_targetBands.contains(band);
                    if (taking)
                        m_targetBands.insert(band, std::vector<quint8>{code});
                }
            }
        }))
        platform::debugOutput(error->description);
    // The result is 0 in every case, a database error included.
    return 0;
}

void GpChDisplaySetting::RebuildRecommendedSets()
{
    // Without a provider the list is empty, which switches the setting off.
    RebuildRecommendedSets(m_provider ? m_provider() : RecommendedList());
}

void GpChDisplaySetting::RebuildRecommendedSets(const RecommendedList& list)
{
    // Done before the snapshot comparison, so an empty list switches the setting off even when the
    // previous list was empty too.
    if (list.empty())
        SetEnabled(0);
    // An unchanged list ends here, with no rebuild and no message to the windows.
    if (list == m_snapshot)
        return;
    m_snapshot = list;
    // The sets are cleared together, so nothing from the previous list remains recommended.
    m_destinations.clear();
    m_bandBlocks.clear();
    m_bands.clear();
    m_groups.clear();
    m_channels.clear();
    for (const CpaFormatRow* entry : list) {
        if (!entry)
            continue;
        const int band = entry->bandCode;
        const int group = entry->groupIndex;
        const int channel = entry->channelIndex;
        m_bands.insert(band);
        m_groups.insert(groupKey(band, group));
        m_channels.insert(channelKey(band, group, channel));
        // A band without target rows yields an empty vector here: its band, group and channel are
        // recommended, but it adds no destination or band block.
        const std::vector<quint8> destinations = m_targetBands.value(static_cast<quint8>(band));
        for (quint8 d : destinations) {
            m_destinations.insert(d);
            if (!m_tree || m_tree->regions.empty())
                continue;
            // The first region stands in when no region carries this destination code.
            const ChannelPlanRegion* region = &m_tree->regions.front();
            for (const ChannelPlanRegion& r : m_tree->regions)
                if (r.destinationCode == d) {
                    region = &r;
                    break;
                }
            // bandMap pairs a band code with a position in the same region's bandBlocks. The first
            // pair for the band decides, and a position past the end adds nothing.
            for (const auto& [code, position] : region->bandMap)
                if (code == band) {
                    if (position < region->bandBlocks.size())
                        m_bandBlocks.insert(region->bandBlocks[position].bandBlockCode);
                    break;
                }
        }
    }
    // Comes last, when the sets are complete, so a window that queries them in response sees the
    // new contents.
    notify(false);
}

void GpChDisplaySetting::SetEnabled(int on)
{
    // A request to switch on without a committed plan ends up as off.
    const int next = on && HasCommittedPlan() ? 1 : 0;
    const bool changed = next != m_enabled;
    m_enabled = next;
    // Written on each call, even without a change, and before the notice, so a window reading the
    // mode in response finds the new one.
    g_cpaConfig.displayMode = m_enabled ? 2 : 1;
    if (changed)
        notify(true);
}

void GpChDisplaySetting::notify(bool post)
{
    for (platform::Handle to : {m_statusViewer, m_propertyList}) {
        // An unset or closed window is skipped, and the other one still gets its message.
        if (to == platform::kNoHandle || !platform::isWindow(to))
            continue;
        if (post)
            platform::postMessage(to, WM_CHANNEL_NAME_FORMAT_CHANGED, 0, 0);
        else
            platform::sendMessage(to, WM_CHANNEL_NAME_FORMAT_CHANGED, 0, 0);
    }
}

bool GpChDisplaySetting::IsRecommendedDestination(int code) const
{
    // With the setting on, an empty set rejects every code; the other checks follow the same
    // pattern.
    return !m_enabled || m_destinations.count(code) > 0;
}

bool GpChDisplaySetting::IsRecommendedBandBlock(int code) const
{
    return !m_enabled || m_bandBlocks.count(code) > 0;
}

bool GpChDisplaySetting::IsRecommendedBand(int code) const
{
    return !m_enabled || m_bands.count(code) > 0;
}

bool GpChDisplaySetting::IsRecommendedGroup(int band, int group) const
{
    // The key includes the band, so the same group index recommended in another band does not
    // match.
    return !m_enabled || m_groups.count(groupKey(band, group)) > 0;
}

bool GpChDisplaySetting::IsRecommendedChannel(int band, int group, int channel) const
{
    return !m_enabled || m_channels.count(channelKey(band, group, channel)) > 0;
}

std::vector<CodeNameEntry> GpChDisplaySetting::FilterBandBlocks(const std::vector<ChannelPlanBandBlock>& blocks) const
{
    // Entries keep the order of the plan, and with the setting off the whole list passes.
    std::vector<CodeNameEntry> out;
    for (const ChannelPlanBandBlock& b : blocks)
        if (IsRecommendedBandBlock(b.bandBlockCode))
            out.push_back({b.bandBlockIndex, b.bandBlockCode, b.bandBlockName});
    return out;
}

std::vector<CodeNameEntry> GpChDisplaySetting::FilterBands(const std::vector<ChannelPlanBand>& bands) const
{
    std::vector<CodeNameEntry> out;
    for (const ChannelPlanBand& b : bands)
        if (IsRecommendedBand(b.bandCode))
            out.push_back({b.bandIndex, b.bandCode, b.bandName});
    return out;
}

std::vector<GroupNameEntry> GpChDisplaySetting::FilterGroups(const std::vector<ChannelPlanGroup>& groups,
                                                             int band) const
{
    std::vector<GroupNameEntry> out;
    for (const ChannelPlanGroup& g : groups)
        if (IsRecommendedGroup(band, g.groupIndex))
            out.push_back({g.groupIndex, g.groupName, g.groupMemo});
    return out;
}

std::vector<ChannelNameEntry> GpChDisplaySetting::FilterChannels(
    const std::vector<std::pair<int, ChannelPlanChannel>>& channels, int band, int group) const
{
    // Only the second half of each pair is used. The band and group arguments complete the
    // channel's key, so they must be the ones these channels belong to.
    std::vector<ChannelNameEntry> out;
    for (const auto& entry : channels) {
        const ChannelPlanChannel& c = entry.second;
        if (IsRecommendedChannel(band, group, c.channelIndex))
            out.push_back({c.channelIndex, c.channelName, c.frequency, c.chNameDispType});
    }
    return out;
}

QString GpChDisplaySetting::FormatFrequency(const ChannelPlanChannel& channel, int band, int group) const
{
    const QString text = QString::asprintf("%.3fMHz", static_cast<double>(channel.frequency));
    // A channel outside the recommended set is shown in parentheses: 806.125 gives "806.125MHz" or
    // "(806.125MHz)". With the setting off there are no parentheses.
    return IsRecommendedChannel(band, group, channel.channelIndex) ? text : QLatin1Char('(') + text + QLatin1Char(')');
}
