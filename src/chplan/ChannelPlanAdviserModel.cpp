/*
 * Keeps the adviser's working configuration and moves it to and from a CpaConfiguration or a
 * ".cpa" device. Going out, refreshHeaderFromPages brings the header up to date before the
 * sections are gathered; coming in, the header is set first, then the sections, and
 * RefreshAllPages derives ticks, marks and the availability map from them. Changes are found by
 * comparing checksums taken at load or write with ones rebuilt from the current state, so a path
 * that loads has to take both the header's and the sections' checksum. RebuildStoredChannelLists
 * uses a temporary model to sort stored channels into available and unavailable ones.
 */
#include "chplan/ChannelPlanAdviserModel.h"

#include "config/Config.h"
#include "controls/MessageBox.h"
#include "model/CpaPresetDatabase.h"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <cstring>

// Adds up the bytes, folds what lies above 16 bits back in and returns the complement. Bytes 1, 2,
// 3 give s = 6, t = 6 and the result 0xFFF9; an input of no bytes gives 0xFFFF, not 0.
quint16 CpaChecksum(const void* bytes, size_t n)
{
    const auto* p = static_cast<const quint8*>(bytes);
    quint32 s = 0;
    for (size_t i = 0; i < n; ++i)
        s += p[i];
    quint32 t = (s & 0xFFFF) + (s >> 16);
    // The first fold can itself carry: s = 0x1FFFF gives t = 0xFFFF + 1 = 0x10000, and this step
    // makes it 0x10001, whose low 16 bits are 1.
    t = t + (t >> 16);
    return static_cast<quint16>(~t);
}

namespace {

quint8 region()
{
    return static_cast<quint8>(g_location);
}

quint16 recordChecksum(const CpaSectionRecord& r)
{
    return CpaChecksum(r.bytes.data(), r.bytes.size());
}

// The checksums of a section's records added up (wrapping like the running sum).
quint16 sectionChecksumOf(const std::vector<CpaSectionRecord>& records)
{
    // An empty section leaves the total at 0, and since addition ignores order, the same records
    // in another order give the same sum.
    quint16 sum = 0;
    for (const CpaSectionRecord& r : records)
        sum += recordChecksum(r);
    return sum;
}

} // namespace

ChannelPlanAdviserModel::ChannelPlanAdviserModel(CpaParameterDatabase& params, CpaPresetDatabase* presets)
    : ChannelPlanAdviserModel(params, presets, Services())
{
}

ChannelPlanAdviserModel::ChannelPlanAdviserModel(CpaParameterDatabase& params, CpaPresetDatabase* presets,
                                                 Services services)
    : availability(params), m_params(params), m_presets(presets), m_services(std::move(services))
{
    // A caller that brings no question of its own gets a message box, so askYesNo can be called
    // later without a test. The result 1 counts as yes, everything else as no.
    if (!m_services.askYesNo)
        m_services.askYesNo = [](const QString& text) {
            return ShowMessageBox(text, QStringLiteral("Dezodazizevedar"), MsgIconQuestion, MsgButtonsYesNo) == 1;
        };
    // Ticks run parallel to the table rows: index i of bandTicks belongs to index i of
    // targetBands.
    pages.bandTicks.assign(m_params.targetBands.size(), false);
    pages.tvTicks.assign(static_cast<size_t>(std::max(0, m_params.tvChannelCount)), false);
    if (!m_params.intervals.empty())
        pages.intervalItems.assign(m_params.intervals.begin(), m_params.intervals.end());
    // The last interval is preselected. With no items the index becomes -1, which
    // refreshHeaderFromPages takes as no choice, leaving the interval in the header alone.
    pages.intervalIndex = static_cast<int>(pages.intervalItems.size()) - 1;
    // One slot more than there are TV channels; a negative count is treated as 0 and still yields
    // one slot.
    const size_t slotTable = static_cast<size_t>(std::max(0, m_params.tvChannelCount)) + 1;
    m_params.peakSlots.assign(slotTable, 0);
    m_params.otherDeviceSlots.assign(slotTable, 0);
    TakeHeaderChecksum();
}

void ChannelPlanAdviserModel::TakeHeaderChecksum()
{
    m_changes.TakeHeader(CpaChecksum(&m_params.header, sizeof(CpaFileHeader)));
}

// ---- Header refresh --------------------------------------------------------

quint32 ChannelPlanAdviserModel::planChannelCount() const
{
    // The choice of list has to match the one in PlanChannelRecords: type 2 the loaded plan, type
    // 3 the matched user list, anything else the preset or custom channels.
    switch (pages.groupType) {
    case 2:
        return static_cast<quint32>(loadedPlanChannels.size());
    case 3:
        return static_cast<quint32>(userListChannels.size());
    default:
        return static_cast<quint32>(allChannels.size());
    }
}

// Copies the page settings into the header; what happens to the channel count and the group type
// depends on the purpose. The header is rewritten for a comparison too, not only for a commit or a
// write.
void ChannelPlanAdviserModel::refreshHeaderFromPages(RefreshPurpose purpose)
{
    CpaFileHeader& h = m_params.header;
    h.region = region();
    // The ticks are gathered anew only while step 1 is current; on other steps selectedBands
    // stands as it is, for instance as applyBandRecords filled it.
    if (pages.currentStep == 1)
        CollectSelectedBands();
    h.scanRepeatCount = pages.repeatCount;
    if (pages.intervalIndex >= 0 && pages.intervalIndex < static_cast<int>(pages.intervalItems.size()))
        h.scanIntervalKhz = pages.intervalItems[static_cast<size_t>(pages.intervalIndex)];
    h.detectThreshold = pages.thresholdDbuv;
    h.sleepWhileScanning = pages.sleepTransmitters ? 1 : 0;

    const int type = pages.groupType;
    const bool preset = type == 0 || type == 1 || type == 4;
    switch (purpose) {
    case RefreshPurpose::Commit:
    case RefreshPurpose::Write:
        // Custom groups count for a commit also before step 7 holds data.
        if (step7HasData() || (type == 4 && purpose == RefreshPurpose::Commit)) {
            h.channelCount = planChannelCount();
            // Every value of the user list is stored, matched or not: a
            // count of the matched ones alone drops values on the way back.
            if (type == 3)
                h.userFrequencyCount = static_cast<quint32>(userFrequencies.size());
        }
        // Type 4 is stored as 5. If a write then replaces it by 3, showStep5FromHeader reads 3 - 1
        // = 2, the loaded plan, and BuildLoadedChannelIndex looks the channels up from their
        // records.
        h.groupTypePlusOne = static_cast<quint8>(type + 1);
        // A saved preset or custom plan is read back as a loaded one.
        if (purpose == RefreshPurpose::Write && step7HasData() && preset)
            h.groupTypePlusOne = 3;
        break;
    case RefreshPurpose::Compare:
        // groupTypePlusOne is left alone here: after a write it holds 3 for a preset plan, and
        // setting it back to type + 1 would make the header differ from the one just written.
        if (step7HasData() && preset) {
            h.channelCount = static_cast<quint32>(allChannels.size());
        } else {
            h.groupTypePlusOne = static_cast<quint8>(type + 1);
            h.channelCount = step7HasData() && type == 2 ? static_cast<quint32>(loadedPlanChannels.size())
                                                          : static_cast<quint32>(userListChannels.size());
        }
        break;
    }
}

// Rebuilds the list in table order from the ticks and sets bandCount along with it; the shorter of
// the two vectors ends the loop.
void ChannelPlanAdviserModel::CollectSelectedBands()
{
    selectedBands.clear();
    for (size_t i = 0; i < m_params.targetBands.size() && i < pages.bandTicks.size(); ++i)
        if (pages.bandTicks[i])
            selectedBands.push_back(m_params.targetBands[i]);
    m_params.header.bandCount = static_cast<quint32>(selectedBands.size());
}

// Two lists are filled in step: row numbers, which the availability map takes, and TV indexes,
// which the records store. A changed tick reaches neither of them until this runs.
void ChannelPlanAdviserModel::CollectSelectedTvChannels()
{
    selectedTvRows.clear();
    selectedTvIndexes.clear();
    for (size_t i = 0; i < pages.tvTicks.size() && i < m_params.tvChannels.size(); ++i)
        if (pages.tvTicks[i]) {
            selectedTvRows.push_back(static_cast<int>(i));
            selectedTvIndexes.push_back(m_params.tvChannels[i].tvIndex);
        }
    m_params.header.tvCount = static_cast<quint32>(selectedTvRows.size());
}

void ChannelPlanAdviserModel::ApplyStabilityConditions()
{
    CpaFileHeader& h = m_params.header;
    // Stored one higher than the page index, so index 0 becomes 1; RefreshAllPages takes the 1 off
    // again and shows index 0 for a stored 0 too.
    h.stabilityCondition = static_cast<quint8>(pages.stabilityIndex + 1);
    h.useTvChannels = pages.tvCheck ? 1 : 0;
    h.tvGuardKhz = pages.tvGuard;
    h.useOtherDevices = pages.otherDeviceCheck ? 1 : 0;
    h.otherDeviceGuardKhz = pages.otherDeviceGuard;
    h.useSpectrum = pages.spectrumCheck ? 1 : 0;
    h.spectrumGuardKhz = pages.spectrumGuard;
}

void ChannelPlanAdviserModel::ApplyGroupType()
{
    CpaFileHeader& h = m_params.header;
    h.groupTypePlusOne = static_cast<quint8>(pages.groupType + 1);
    // Channels are counted here for types 2 and 3 alone; for the preset and custom types the
    // header keeps the count it has.
    if (pages.groupType == 2)
        h.channelCount = static_cast<quint32>(loadedPlanChannels.size());
    else if (pages.groupType == 3)
        h.channelCount = static_cast<quint32>(userListChannels.size());
}

void ChannelPlanAdviserModel::InvalidateDependentSteps(int kind, bool redraw)
{
    // kind 1 drops the scan mark and the channels, 3 and above drop the channels only, and 2 drops
    // neither; the redraw depends on the redraw argument alone.
    if (kind == 1) {
        m_params.header.scanFlag = 1;
        marks[5] = false;
        step5Dirty = true;
    }
    if (kind == 1 || kind >= 3) {
        // Clearing the flag keeps the outdated channels out of a file: WriteCpaFile writes the
        // channel section only while it is set.
        m_params.header.channelsFlag = 0;
        marks[7] = false;
        step7Rebuild = true;
        // Step 8's assignments go with the channels they were made from.
        groupChoices.clear();
        marks[8] = false;
        step8Rebuild = true;
    }
    if (redraw)
        ++graphRedraws;
}

// ---- Checksums -------------------------------------------------------------

bool ChannelPlanAdviserModel::IsHeaderUnchanged()
{
    // The header has to be refreshed before it is summed, otherwise a setting altered on a page
    // but not yet copied would go unnoticed.
    refreshHeaderFromPages(RefreshPurpose::Compare);
    return m_changes.HeaderUnchanged(CpaChecksum(&m_params.header, sizeof(CpaFileHeader)));
}

// Rebuilds the records from the current lists and adds up their checksums as loading does. A
// section whose flag is off adds nothing, just as RestoreConfiguration skips it.
bool ChannelPlanAdviserModel::AreSectionsUnchanged() const
{
    const CpaFileHeader& h = m_params.header;
    quint16 sum = 0;
    if (h.bandsFlag)
        for (const TargetBandRow& b : selectedBands)
            sum += recordChecksum(CpaBandRecord{b.locationCode, b.simukeCode, b.bandCode}.record());
    if (h.tvFlag)
        for (quint8 tv : selectedTvIndexes)
            sum += recordChecksum(CpaTvRecord{region(), tv}.record());
    if (h.otherDeviceFlag)
        for (const auto& [p, kHz] : availability.otherDevices)
            sum += recordChecksum(CpaFrequencyRecord{kHz}.record());
    if (h.scanFlag)
        for (const auto& [p, peak] : availability.peaks)
            sum += recordChecksum(CpaPeakRecord{peak.kHz, peak.level}.record());
    if (step7HasData())
        sum += sectionChecksumOf(PlanChannelRecords());
    return m_changes.SectionsUnchanged(sum);
}

// ---- Commit and restore ----------------------------------------------------

std::vector<CpaSectionRecord> ChannelPlanAdviserModel::PlanChannelRecords() const
{
    std::vector<CpaSectionRecord> records;
    // Null rows are skipped, so the result can be shorter than the list it comes from.
    const auto add = [&](const CpaFormatRow* row) {
        if (row)
            records.push_back(CpaChannelRecord::of(*row, region()).record());
    };
    if (pages.groupType == 2)
        for (const auto& [band, row] : loadedPlanChannels)
            add(row);
    else if (pages.groupType == 3)
        for (const auto& [band, row] : userListChannels)
            add(row);
    else
        for (const CpaFormatRow* row : allChannels)
            add(row);
    return records;
}

// Copies the working state into target, section by section. A TV, device, scan or channel section
// that is not set keeps what target held before, while the bands are replaced whatever their flag
// says. The return value is 1 on every path.
int ChannelPlanAdviserModel::CommitConfiguration(CpaConfiguration& target, bool takeSnapshot)
{
    refreshHeaderFromPages(RefreshPurpose::Commit);
    CpaFileHeader& h = m_params.header;
    // The stored counts follow the sections stored: a settings file copies
    // exactly as many records as the header counts.
    h.bandCount = static_cast<quint32>(selectedBands.size());
    if (h.tvFlag)
        h.tvCount = static_cast<quint32>(selectedTvIndexes.size());
    if (h.otherDeviceFlag)
        h.otherDeviceCount = static_cast<quint32>(availability.otherDevices.size());
    if (h.scanFlag)
        h.peakCount = static_cast<quint32>(availability.peaks.size());
    const int type = pages.groupType;
    // The user list's name and frequencies are stored for type 3 only; for other types target
    // keeps its earlier ones.
    if (step7HasData() && type == 3) {
        target.nameBlock2 = nameBlock2;
        target.userFrequencies = userFrequencies;
    }
    // The header is copied after the counts above are set; copied earlier, it would carry old
    // counts beside new records.
    target.header = h;
    if (h.loadedFileFlag != 0)
        target.nameBlock1 = nameBlock1;
    target.mode = pages.mode;

    target.bands.clear();
    for (const TargetBandRow& b : selectedBands)
        target.bands.push_back(CpaBandRecord{b.locationCode, b.simukeCode, b.bandCode}.record());
    // The snapshot is taken only on request and only if the callback is set; otherwise the one in
    // target stays.
    if (takeSnapshot && m_services.analyzerBands)
        target.bandSnapshot = m_services.analyzerBands();
    if (h.tvFlag) {
        target.tvChannels.clear();
        for (quint8 tv : selectedTvIndexes)
            target.tvChannels.push_back(CpaTvRecord{region(), tv}.record());
    }
    if (h.otherDeviceFlag) {
        target.otherDevices.clear();
        for (const auto& [p, kHz] : availability.otherDevices)
            target.otherDevices.push_back(CpaFrequencyRecord{kHz}.record());
    }
    if (h.scanFlag) {
        target.receiverChoices = pages.receiverChoices;
        target.scanPeaks.clear();
        for (const auto& [p, peak] : availability.peaks)
            target.scanPeaks.push_back(CpaPeakRecord{peak.kHz, peak.level}.record());
    }
    if (step7HasData()) {
        target.channels = PlanChannelRecords();
        target.availableChannels = availableChannels;
        target.unavailableChannels = unavailableChannels;
        target.availableFirstIndex.assign(availableFirstIndex.begin(), availableFirstIndex.end());
        if (type == 0 || type == 1 || type == 4)
            target.groupChoices = groupChoices;
    }
    target.present = 1;
    return 1;
}

void ChannelPlanAdviserModel::showStep5FromHeader()
{
    const CpaFileHeader& h = m_params.header;
    pages.repeatCount = h.scanRepeatCount;
    // The item whose value is the stored interval (the tables also scan at
    // 125 and 250 kHz); the last item when none is.
    const quint16 stored = h.scanIntervalKhz;
    const auto item = std::find(pages.intervalItems.begin(), pages.intervalItems.end(), stored);
    pages.intervalIndex = item != pages.intervalItems.end()
                              ? static_cast<int>(item - pages.intervalItems.begin())
                              : static_cast<int>(pages.intervalItems.size()) - 1;
    pages.thresholdDbuv = h.detectThreshold;
    pages.sleepTransmitters = h.sleepWhileScanning != 0;
    // The clamp keeps unexpected header values within the page's range: 0 gives -1 and becomes 0,
    // 3 gives 2, and 9 gives 8 and becomes 4.
    pages.groupType = std::clamp(int(h.groupTypePlusOne) - 1, 0, 4);
}

// Takes the bands in two passes: first each record's three codes in record order, then, for rows
// of the band table whose key matches, the full table row in table order. The change of order does
// not disturb the section checksum, which is a plain sum over the records.
void ChannelPlanAdviserModel::applyBandRecords(const std::vector<CpaSectionRecord>& records)
{
    selectedBands.assign(records.size(), TargetBandRow());
    bandKeys.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        const CpaBandRecord r = CpaBandRecord::from(records[i]);
        selectedBands[i].locationCode = r.locationCode;
        selectedBands[i].simukeCode = r.simukeCode;
        selectedBands[i].bandCode = r.bandCode;
        bandKeys.push_back(r.key());
    }
    pages.bandTicks.assign(m_params.targetBands.size(), false);
    size_t next = 0;
    for (size_t i = 0; i < m_params.targetBands.size(); ++i) {
        const TargetBandRow& row = m_params.targetBands[i];
        // The key holds simukeCode in the high byte and bandCode in the low one: 1 and 5 give
        // 0x0105. It has to be built the same way as the key() of the records it is compared with.
        const quint16 key = static_cast<quint16>(row.simukeCode << 8 | row.bandCode);
        pages.bandTicks[i] = std::find(bandKeys.begin(), bandKeys.end(), key) != bandKeys.end();
        if (pages.bandTicks[i] && next < selectedBands.size())
            selectedBands[next++] = row;
    }
}

void ChannelPlanAdviserModel::enterOtherDevices(const std::vector<CpaSectionRecord>& records)
{
    // Emptied first so that devices of the previous configuration do not mix with the loaded ones.
    availability.RemoveAllOtherDevices();
    for (const CpaSectionRecord& r : records)
        availability.AddOtherDevice(CpaFrequencyRecord::from(r).kHz);
}

void ChannelPlanAdviserModel::enterPeaks(const std::vector<CpaSectionRecord>& records)
{
    availability.ResetPeaks();
    for (const CpaSectionRecord& r : records) {
        const CpaPeakRecord p = CpaPeakRecord::from(r);
        availability.AddScanPeak(p.kHz, p.level);
    }
}

// Loads a stored configuration into the model. The header comes first because showStep5FromHeader
// and the section flags read it; a section whose flag is off is neither replaced nor added to the
// checksum. The return value is 0 on every path.
int ChannelPlanAdviserModel::RestoreConfiguration(const CpaConfiguration& source)
{
    m_params.header = source.header;
    // Taken from the header as stored, before RefreshAllPages can rewrite counts such as tvCount.
    TakeHeaderChecksum();
    showStep5FromHeader();
    const CpaFileHeader& h = m_params.header;
    if (h.loadedFileFlag != 0) {
        nameBlock1 = source.nameBlock1;
        fileName = CpaNameBlockToString(nameBlock1);
        title = fileName + QStringLiteral(".cpa - Channel Plan Adviser");
    }
    pages.mode = source.mode;

    quint16 sum = 0;
    if (h.bandsFlag) {
        applyBandRecords(source.bands);
        sum += sectionChecksumOf(source.bands);
    }
    if (h.tvFlag) {
        selectedTvIndexes.clear();
        for (const CpaSectionRecord& r : source.tvChannels)
            selectedTvIndexes.push_back(CpaTvRecord::from(r).tvIndex);
        sum += sectionChecksumOf(source.tvChannels);
    }
    if (h.otherDeviceFlag) {
        enterOtherDevices(source.otherDevices);
        sum += sectionChecksumOf(source.otherDevices);
    }
    if (h.scanFlag) {
        pages.receiverChoices = source.receiverChoices;
        enterPeaks(source.scanPeaks);
        sum += sectionChecksumOf(source.scanPeaks);
    }
    if (h.channelsFlag) {
        channelRecords = source.channels;
        groupChoices = source.groupChoices;
        sum += sectionChecksumOf(source.channels);
        // groupType was set from this header by showStep5FromHeader above, so the test speaks of
        // the loaded plan, not of the one before.
        if (pages.groupType == 3) {
            nameBlock2 = source.nameBlock2;
            pages.userListFileName = CpaNameBlockToString(nameBlock2);
            pages.userList.clear();
            userFrequencies.clear();
            // The smaller of the header's count and the stored size is used: a count of 5 with 3
            // stored frequencies restores 3.
            const size_t n = std::min<size_t>(h.userFrequencyCount, source.userFrequencies.size());
            for (size_t i = 0; i < n; ++i) {
                pages.userList.push_back(source.userFrequencies[i].u32(0));
                userFrequencies.push_back(source.userFrequencies[i]);
            }
        }
    }
    m_changes.TakeSections(sum);
    // RefreshAllPages refills this list only for a loaded plan, so without the clearing another
    // group type would keep the channels of the previous plan.
    loadedPlanChannels.clear();
    RefreshAllPages();
    return 0;
}

void ChannelPlanAdviserModel::RefreshAllPages()
{
    const CpaFileHeader& h = m_params.header;
    // The marks for steps 1 and 3 to 7 follow the header flags; index 2 is left as it is, and
    // index 8 is cleared further down on every call.
    marks[1] = h.bandsFlag != 0;
    marks[3] = h.tvFlag != 0;
    marks[4] = h.otherDeviceFlag != 0;
    marks[5] = h.scanFlag != 0;
    marks[6] = h.stabilityFlag != 0;
    marks[7] = h.channelsFlag != 0;
    if (h.tvFlag) {
        pages.tvTicks.assign(m_params.tvChannels.size() > 0 ? m_params.tvChannels.size() - 1 : 0, false);
        for (size_t i = 0; i < pages.tvTicks.size(); ++i)
            pages.tvTicks[i] = std::find(selectedTvIndexes.begin(), selectedTvIndexes.end(),
                                         m_params.tvChannels[i].tvIndex)
                != selectedTvIndexes.end();
        // Loading restores only the TV indexes; this derives the row numbers that
        // ComputeAvailabilityMap passes on, so it has to come before that call.
        CollectSelectedTvChannels();
    }
    if (pages.currentStep == 5)
        step5Dirty = true;
    pages.stabilityIndex = std::max(0, int(h.stabilityCondition) - 1);
    pages.tvCheck = h.useTvChannels != 0;
    pages.tvGuard = h.tvGuardKhz;
    pages.otherDeviceCheck = h.useOtherDevices != 0;
    pages.otherDeviceGuard = h.otherDeviceGuardKhz;
    pages.spectrumCheck = h.useSpectrum != 0;
    pages.spectrumGuard = h.spectrumGuardKhz;
    if (h.channelsFlag) {
        // Bands and TV rows must be final here, as the map is computed from them. The channel
        // records are looked up only for the stored values 3 and 4, the loaded plan and the user
        // list.
        ComputeAvailabilityMap();
        if (h.groupTypePlusOne == 3 || h.groupTypePlusOne == 4)
            BuildLoadedChannelIndex();
        step7Rebuild = true;
    }
    step8Rebuild = true;
    marks[8] = false;
    ++graphRedraws;
}

void ChannelPlanAdviserModel::BuildLoadedChannelIndex()
{
    // The list is chosen by group type, so groupType must already reflect the loaded header.
    // Without presets the list ends up empty, as no row can be looked up.
    auto& index = pages.groupType == 2 ? loadedPlanChannels : userListChannels;
    index.clear();
    if (!m_presets)
        return;
    // Walking backwards and inserting in front of equal keys restores the record order: for
    // records A, B of one band, B goes in first and A then lands before it.
    for (auto it = channelRecords.rbegin(); it != channelRecords.rend(); ++it) {
        const CpaChannelRecord r = CpaChannelRecord::from(*it);
        const CpaFormatRow* row
            = m_presets->GetChannelValue(r.bandCode, r.simukeCode, r.cpaGroupIndex, r.groupIndex, r.channelIndex);
        // A later filing under an equal band comes first, so the records keep their order.
        if (row)
            index.insert(index.lower_bound(r.bandCode), {r.bandCode, row});
    }
}

// ---- Availability map ------------------------------------------------------

void ChannelPlanAdviserModel::ComputeAvailabilityMap()
{
    availability.Compute(selectedBands, selectedTvRows);
}

// ---- Stored lists after a settings file ------------------------------------

void RebuildStoredChannelLists(CpaConfiguration& config, CpaParameterDatabase& params, CpaPresetDatabase* presets)
{
    // The lists are emptied before the early return, so a configuration without channels is left
    // with empty lists rather than outdated ones.
    config.availableChannels.clear();
    config.unavailableChannels.clear();
    config.availableFirstIndex.clear();
    if (!presets || config.header.channelsFlag == 0)
        return;
    // A temporary model restores the stored sections, because IsFrequencyAvailable answers from
    // the map computed out of them.
    ChannelPlanAdviserModel model(params, presets);
    model.RestoreConfiguration(config);
    model.ComputeAvailabilityMap();
    // Indexed by the values of gridMap; -1 means that no available channel falls there.
    std::vector<qint32> first(static_cast<size_t>(std::max(0, params.tvChannelCount)) + 1, -1);
    for (const CpaSectionRecord& record : config.channels) {
        const CpaChannelRecord r = CpaChannelRecord::from(record);
        const CpaFormatRow* row
            = presets->GetChannelValue(r.bandCode, r.simukeCode, r.cpaGroupIndex, r.groupIndex, r.channelIndex);
        // A record without a preset row lands in neither list.
        if (!row)
            continue;
        const quint32 kHz = static_cast<quint32>(row->frequencyKHz);
        if (!model.availability.IsFrequencyAvailable(kHz)) {
            config.unavailableChannels.push_back(row);
            continue;
        }
        // Number of the 25 kHz step above the lower edge: with firstMHz 470, 470125 kHz gives 125
        // / 25 = 5. A frequency just below the edge wraps to a very large unsigned value, which
        // the size test then turns away.
        const quint32 step = (kHz - quint32(params.firstMHz) * 1000u) / 25u;
        if (step < params.gridMap.size()) {
            const size_t tv = params.gridMap[step];
            // Only the first hit is kept, and the index is read off before push_back: with 4
            // channels already listed, the new one gets index 4.
            if (tv < first.size() && first[tv] < 0)
                first[tv] = static_cast<qint32>(config.availableChannels.size());
        }
        config.availableChannels.push_back(row);
    }
    config.availableFirstIndex.assign(first.begin(), first.end());
}

// The ".cpa" file of the adviser's working configuration.

namespace {

// Keeps bytes and checksum together, so a record appended here is also counted in the sum. The
// total wraps at 16 bits, as in sectionChecksumOf.
void appendRecord(QByteArray& out, const CpaSectionRecord& r, quint16& sum)
{
    out.append(reinterpret_cast<const char*>(r.bytes.data()), static_cast<qsizetype>(r.bytes.size()));
    sum += CpaChecksum(r.bytes.data(), r.bytes.size());
}

// Everything a file holds, parsed before the working configuration changes.
struct ParsedCpaFile {
    CpaFileHeader header{};
    std::vector<CpaSectionRecord> bands, tv, others, peaks, channels, userFrequencies;
    bool loadable = true;
    bool nameBlocks = false;
    CpaNameBlock name1{};
    CpaNameBlock name2{};
};

// Reads count records from pos and leaves pos behind the last one. The caller must have checked
// that they fit, since the copy itself tests nothing; a count of 0 gives an empty list and does
// not move pos.
std::vector<CpaSectionRecord> takeRecords(const QByteArray& data, qint64& pos, quint32 count)
{
    std::vector<CpaSectionRecord> records(count);
    for (CpaSectionRecord& r : records) {
        std::memcpy(r.bytes.data(), data.constData() + pos, r.bytes.size());
        pos += kCpaSectionRecordSize;
    }
    return records;
}

const QString kCustomMismatch = QStringLiteral(
    "The custom settings of \"cpa file\" did not match the custom settings of Dezodazizevedar.\nThey must make same "
    "the custom settings of Dezodazizevedar.\nAre you sure when you open this file, you can not load the "
    "\"available channels\"?");

} // namespace

bool ChannelPlanAdviserModel::WriteCpaFile(QIODevice& file)
{
    refreshHeaderFromPages(RefreshPurpose::Write);
    CpaFileHeader& h = m_params.header;
    h.customBlockCount = 0;
    // Blocks are written only if a custom plan is active and the callback that counts them is set;
    // a negative count becomes 0, which writes none.
    const bool custom = m_services.customPlanActive && m_services.customBlocks.modelCount;
    if (custom)
        h.customBlockCount = static_cast<quint32>(std::max(0, m_services.customBlocks.modelCount()));
    // A section not written is counted 0, the channel records included, so
    // that a reader finds what follows them.
    if (!h.bandsFlag)
        h.bandCount = 0;
    if (!h.tvFlag)
        h.tvCount = 0;
    if (!h.otherDeviceFlag)
        h.otherDeviceCount = 0;
    if (!h.scanFlag)
        h.peakCount = 0;
    if (!h.channelsFlag) {
        h.channelCount = 0;
        h.userFrequencyCount = 0;
    }

    QByteArray out;
    quint16 sum = 0;
    std::vector<CpaSectionRecord> channels;
    if (h.bandsFlag) {
        h.bandCount = static_cast<quint32>(selectedBands.size());
        for (const TargetBandRow& b : selectedBands)
            appendRecord(out, CpaBandRecord{b.locationCode, b.simukeCode, b.bandCode}.record(), sum);
    }
    if (h.tvFlag) {
        h.tvCount = static_cast<quint32>(selectedTvIndexes.size());
        for (quint8 tv : selectedTvIndexes)
            appendRecord(out, CpaTvRecord{h.region, tv}.record(), sum);
    }
    if (h.otherDeviceFlag) {
        h.otherDeviceCount = static_cast<quint32>(availability.otherDevices.size());
        for (const auto& [p, kHz] : availability.otherDevices)
            appendRecord(out, CpaFrequencyRecord{kHz}.record(), sum);
    }
    if (h.scanFlag) {
        h.peakCount = static_cast<quint32>(availability.peaks.size());
        for (const auto& [p, peak] : availability.peaks)
            appendRecord(out, CpaPeakRecord{peak.kHz, peak.level}.record(), sum);
    }
    if (h.channelsFlag) {
        channels = PlanChannelRecords();
        // Replaces the count set by the refresh with the number of records really built, so that a
        // reader does not look for rows that were left out.
        h.channelCount = static_cast<quint32>(channels.size());
        for (const CpaSectionRecord& r : channels)
            appendRecord(out, r, sum);
        // Both name blocks are written even when empty, in this order, so the reader finds the
        // user frequencies at a fixed distance behind the channel records.
        for (const CpaNameBlock* block : {&nameBlock1, &nameBlock2}) {
            out.append(reinterpret_cast<const char*>(block->data()), static_cast<qsizetype>(block->size()));
            sum += CpaChecksum(block->data(), block->size());
        }
        h.userFrequencyCount = static_cast<quint32>(userFrequencies.size());
        for (const CpaSectionRecord& r : userFrequencies)
            appendRecord(out, r, sum);
    }
    // Put in front only now, because the section code above still changes the counts in the
    // header.
    out.prepend(reinterpret_cast<const char*>(&h), sizeof h);
    if (custom && h.customBlockCount > 0) {
        QBuffer blocks;
        blocks.open(QIODevice::WriteOnly);
        if (!m_services.customBlocks.write || !m_services.customBlocks.write(blocks))
            return false;
        out.append(blocks.data());
    }
    // A short write counts as failure. The checksums are taken only after a full one, so a failed
    // save leaves the earlier reference values in place.
    if (file.write(out) != out.size())
        return false;
    m_changes.TakeHeader(CpaChecksum(&h, sizeof h));
    m_changes.TakeSections(sum);
    return true;
}

bool ChannelPlanAdviserModel::TryReadCustomBlocks(quint32 count, QIODevice& file, bool& custom)
{
    if (!m_services.customBlocks.read)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        bool blockCustom = false;
        if (!m_services.customBlocks.read(file, static_cast<int>(i), blockCustom))
            return false;
        // One custom block marks the whole set. The flag is never reset here, so its value after a
        // failed call may come from blocks read before the failure.
        custom = custom || blockCustom;
    }
    return true;
}

int ChannelPlanAdviserModel::ReadCpaFile(QIODevice& file)
{
    if (file.size() > kMaxCpaFileBytes)
        return CpaReadTooLarge;
    // Asking for one byte more than allowed tells a file of exactly the limit from a longer one,
    // even if size() reported less.
    const QByteArray data = file.read(kMaxCpaFileBytes + 1);
    const qint64 size = data.size();
    if (size > kMaxCpaFileBytes)
        return CpaReadTooLarge;
    ParsedCpaFile f;
    if (size < qint64(sizeof f.header))
        return CpaReadShort;
    // The header is copied out rather than read in place, so the alignment of the byte array does
    // not matter; the size test above guarantees enough bytes.
    std::memcpy(&f.header, data.constData(), sizeof f.header);
    const CpaFileHeader& h = f.header;
    if (std::memcmp(h.magic, "cpa", 3) != 0)
        return CpaReadBadMagic;
    if (h.region != region())
        return CpaReadOtherRegion;

    // Every count is bounded by what the file holds.
    qint64 pos = sizeof f.header;
    // Works in 64 bits, since a 32-bit product of count and record size could wrap and pass the
    // test. It sees the current pos, so each list is measured against what is left.
    const auto fits = [&](quint32 count) { return qint64(count) * kCpaSectionRecordSize <= size - pos; };
    // The pairs stand in the order in which WriteCpaFile appends the sections; exchanging two of
    // them would read one kind of record as another.
    for (auto [count, list] : {std::pair{h.bandCount, &f.bands}, std::pair{h.tvCount, &f.tv},
                               std::pair{h.otherDeviceCount, &f.others}, std::pair{h.peakCount, &f.peaks}}) {
        if (!fits(count))
            return CpaReadShort;
        *list = takeRecords(data, pos, count);
    }
    if (h.channelsFlag) {
        if (!fits(h.channelCount))
            return CpaReadShort;
        const qint64 afterChannels = pos + qint64(h.channelCount) * kCpaSectionRecordSize;
        const qint64 withNames
            = afterChannels + kCpaNameBlocksSize + qint64(h.userFrequencyCount) * kCpaSectionRecordSize;
        bool custom = false;
        bool lastTry = false;
        // The blocks may follow the channel records directly or come after names and user
        // frequencies. The first place is tried first, and names are taken only if the second one
        // works.
        if (h.customBlockCount != 0) {
            QBuffer buffer;
            buffer.setData(data);
            buffer.open(QIODevice::ReadOnly);
            buffer.seek(afterChannels);
            lastTry = TryReadCustomBlocks(h.customBlockCount, buffer, custom);
            if (!lastTry && withNames <= size) {
                // The failed first try may have set the flag from bytes that were no blocks.
                custom = false;
                buffer.seek(withNames);
                lastTry = TryReadCustomBlocks(h.customBlockCount, buffer, custom);
                f.nameBlocks = lastTry;
            }
        } else {
            // A file without name blocks ends after its channel records.
            f.nameBlocks = afterChannels < size;
            // Bytes after the channel records mean name blocks, and then both blocks and the
            // counted frequencies must fit completely.
            if (f.nameBlocks && withNames > size)
                return CpaReadShort;
        }
        // With a custom plan active, the channels load only if the blocks were read and at least
        // one is custom; without one, only if no custom block was found.
        f.loadable = m_services.customPlanActive ? lastTry && custom : !custom;
        // Answering yes goes on without the channels: bands, TV channels, devices and peaks are
        // still taken, while channel records, names and user frequencies stay empty.
        if (!f.loadable && !m_services.askYesNo(kCustomMismatch))
            return CpaReadDeclined;
        if (f.loadable) {
            f.channels = takeRecords(data, pos, h.channelCount);
            if (f.nameBlocks) {
                std::memcpy(f.name1.data(), data.constData() + pos, f.name1.size());
                std::memcpy(f.name2.data(), data.constData() + pos + 32, f.name2.size());
                pos += kCpaNameBlocksSize;
                f.userFrequencies = takeRecords(data, pos, h.userFrequencyCount);
            }
        }
    }

    // Older files hold truncated frequencies one kHz below their step.
    for (auto* list : {&f.others, &f.peaks, &f.userFrequencies})
        for (CpaSectionRecord& r : *list)
            r.setU32(0, SnapTruncatedKhz(r.u32(0)));

    // From here on the model itself changes; the returns above come before any of its fields is
    // assigned. The header goes in first because the calls below read it.
    m_params.header = h;
    TakeHeaderChecksum();
    showStep5FromHeader();
    quint16 sum = 0;
    // Counts the records as snapped, which is also how they are entered, so AreSectionsUnchanged
    // later sums the same frequencies.
    const auto count = [&sum](const std::vector<CpaSectionRecord>& records) {
        for (const CpaSectionRecord& r : records)
            sum += CpaChecksum(r.bytes.data(), r.bytes.size());
    };
    applyBandRecords(f.bands);
    count(f.bands);
    selectedTvIndexes.clear();
    for (const CpaSectionRecord& r : f.tv)
        selectedTvIndexes.push_back(CpaTvRecord::from(r).tvIndex);
    count(f.tv);
    enterOtherDevices(f.others);
    count(f.others);
    enterPeaks(f.peaks);
    count(f.peaks);
    channelRecords = f.channels;
    count(f.channels);
    // Name blocks and user frequencies are left out of the sum, as the
    // change test leaves them out: right after a load nothing counts as changed.
    nameBlock1 = f.nameBlocks ? f.name1 : CpaNameBlock{};
    // Without name blocks both names are reset, so the name of an earlier file does not survive
    // the load.
    nameBlock2 = f.nameBlocks ? f.name2 : CpaNameBlock{};
    pages.userListFileName = CpaNameBlockToString(nameBlock2);
    pages.userList.clear();
    userFrequencies = f.userFrequencies;
    for (const CpaSectionRecord& r : userFrequencies)
        pages.userList.push_back(r.u32(0));
    m_changes.TakeSections(sum);
    // Has to come before RefreshAllPages, which fills this list again when the file holds a loaded
    // plan.
    loadedPlanChannels.clear();
    RefreshAllPages();
    return CpaReadOk;
}
