/*
 * Turns a SettingsFileContent already read into memory into live objects: records go to the data
 * manager, sockets, load mode, status pages and progress go through the host, and addresses go
 * into global tables. Apply sends the two old kinds to applyOld and the others to applyCurrent.
 * Both build receivers before anything that refers to them, because labels, base unit slots and
 * page rows are resolved by looking receivers up by address. The omit list runs after the pages
 * are bound, so an omitted device is built, shown and then taken out again. A region error is
 * reported last.
 */
#include "files/SettingsFileApplier.h"

#include "config/Config.h"
#include "files/SettingsFileLayout.h"
#include "files/SettingsFileReadHost.h"
#include "model/AddressTables.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/ModelTables.h"
#include "platform/AnsiText.h"
#include "model/StatusPageCount.h"

#include <algorithm>
#include <cstring>

namespace {

// Percent of the bar each phase covers. The seven add up to 100, so phase 2, the binding of the
// page rows, runs from 5 to 80.
constexpr int kPhaseWeights[7] = {0, 5, 75, 5, 5, 5, 5};
constexpr int kPageNameOffset = 656;
constexpr int kStepWaitMs = 20;
// A base unit slot with this position holds no receiver.
constexpr std::uint8_t kNoSlot = 255;
constexpr int kOldNumberedPages = 6;

// Copies the four bytes instead of casting the pointer, because addresses in page and label
// buffers start at odd offsets. The byte order stays that of the file.
std::uint32_t addressOf(const std::uint8_t* p)
{
    std::uint32_t a;
    std::memcpy(&a, p, 4);
    return a;
}

std::uint32_t addressOf(const ReceiverFileRecord& record) { return addressOf(record.receiver.address); }

// Empties the live adviser lists together with the file image. Without this, a current file that
// carries no adviser part would go on showing the lists of the configuration before it.
void clearAdviserLists()
{
    CpaConfiguration& c = g_cpaConfig;
    for (auto* list : {&c.bands, &c.tvChannels, &c.otherDevices, &c.scanPeaks, &c.channels, &c.userFrequencies})
        list->clear();
    c.traceArrayA.clear();
    c.traceArrayB.clear();
    c.scanParameterEntries.clear();
    g_cpaConfigImage = CpaConfigImage();
}

} // namespace

// Adds the full weights of the phases before this one and the finished share of this one. Phase 2
// with 20 of 80 done gives 5 + 20 * 75 / 80 = 5 + 18 = 23, the fraction being cut off.
int SettingsFileProgressPercent(int phase, int done, int total)
{
    // Must come before the weight lookup below, since the table ends at index 6.
    if (phase >= 7)
        return 100;
    int percent = 0;
    for (int k = 0; k < phase && k < 7; ++k)
        percent += kPhaseWeights[k];
    // A total of 0 leaves the phase at its start instead of dividing by zero. The clamp keeps a
    // `done` beyond `total` from running into the next phase's share.
    if (phase >= 0 && total > 0)
        percent += int(qint64(std::clamp(done, 0, total)) * kPhaseWeights[phase] / total);
    return percent;
}

void ReportSettingFileProgress(int phase, SettingsFileReadHost& host, int done, int total)
{
    // A report made while the host is busy is dropped, not kept for later.
    if (host.isBusy())
        return;
    host.progress(SettingsFileProgressPercent(phase, done, total), phase == 8);
}

// Rewrites the receiver and both channels in place with the band found for the default region.
// Every early return comes before the first write, so the records are either changed completely or
// not at all.
void ResetReceiverBandV20(ChannelRecord& ch2, ReceiverRecord& receiver, ChannelRecord& ch1, ChannelPlanTree& plan,
                          int location)
{
    int index = 0;
    int bandBlock = 0;
    if (location == 1) {
        // In location 1 the default is the region that code 6 maps to. An index the loaded plan
        // does not reach falls back to 0.
        index = plan.Codes().codeToSimukeIndex.value(6, 0);
        if (index >= plan.regionCount)
            index = 0;
        bandBlock = 4;
    }
    const int region = plan.FindRegionIndexBySimukeIndex(index);
    if (region < 0 || region >= int(plan.regions.size()))
        return;
    const int bandIndex = plan.ResolveBand(bandBlock, region, 0);
    const ChannelPlanBand& band = plan.GetBandNode(bandIndex, region);
    if (band.bandIndex < 0)
        return;
    const std::uint8_t code = std::uint8_t(band.bandCode);
    receiver.destinationCode = std::uint8_t(plan.regions[std::size_t(region)].destinationCode);
    receiver.receiverBlock.band = code;
    receiver.receiverBlock.antDcOutput = receiver.modelCode == kModelDezH07CK ? 255 : 1;
    for (ChannelRecord* ch : {&ch1, &ch2}) {
        TransmitterSettingsBlock& t = ch->transmitterSettings;
        // Clears the upper half of the byte and keeps the lower. The input level below also keeps
        // its lower half but gets 1 in the upper, so 0x35 becomes 0x15.
        t.phantomSwitch &= 0x0F;
        t.inputLevel = std::uint8_t((t.inputLevel & 0x0F) | 0x10);
        ch->channelStatus.band = code;
        ch->transmitterType.band = code;
        ch->channelStatus.encryptionMode = 1;
        t.powerSave = 1;
        t.att = 0;
        t.lcf = 0;
        // A word with something in its top four bits keeps its power: 0x200A stays, while 0x0C00
        // gets the default for the location.
        if ((t.rfPower & 0xF000) == 0)
            SetDefaultRfPower(*ch, location);
        // The password is blanked with spaces over its whole length and has no terminating NUL.
        std::memset(ch->channelStatus.encryptionPassword, ' ', sizeof ch->channelStatus.encryptionPassword);
    }
}

void SettingsFileApplier::Apply(SettingsFileContent& content, int customFlag)
{
    // The flag belongs to one file. Left over from an earlier call, it would make applyCurrent
    // report a region error for a file that has none.
    m_regionError = false;
    // Only the current layout stores its version; no earlier file's version may gate this one.
    std::memset(g_openedFileVersion, 0, sizeof g_openedFileVersion);
    std::memset(g_omitIps, 0, sizeof g_omitIps);
    // The count is capped at the table size so that the copy cannot run past the global array. The
    // rest of the table was zeroed just before.
    g_omitIpCount = int(std::min<std::size_t>(content.omitted.size(), kAddressTableSize));
    std::copy_n(content.omitted.begin(), g_omitIpCount, g_omitIps);
    if (content.kind == kOldFileKindV10 || content.kind == kOldFileKindV11)
        applyOld(content);
    else
        applyCurrent(content, customFlag);
}

// Creates the receiver with two channels, fills them from the record and hands all three to the
// data manager, which owns them from then on. The socket, the load selection and the address table
// entry are set up in the same pass. The result points to the stored receiver, or is null when
// there is no room.
ReceiverRecord* SettingsFileApplier::buildReceiver(const ReceiverFileRecord& record, bool current, bool old,
                                                   bool linkUp, const std::uint8_t* selection)
{
    CDataManager& data = m_host.data();
    // Both limits are tested before anything is created, so a receiver that does not fit uses up
    // no channel id and leaves no socket behind.
    if (int(data.Devices().Receivers().size()) >= kMaxReceivers || g_receiverCount >= kAddressTableSize)
        return nullptr;
    auto receiver = std::make_unique<ReceiverRecord>();
    InitReceiverRecord(*receiver);
    auto ch1 = std::make_unique<ChannelRecord>(m_host.location());
    // The ids come from one running global counter. The receiver refers to its channels by id
    // only, with channel 1 at index 0 and channel 2 at index 1.
    ch1->id = g_nextChannelId++;
    auto ch2 = std::make_unique<ChannelRecord>(m_host.location());
    ch2->id = g_nextChannelId++;
    receiver->channelIds[0] = ch1->id;
    receiver->channelIds[1] = ch2->id;

    const ReceiverFileContext context{data, m_host.definitions(), m_host.location()};
    if (current) {
        // The argument order differs from the call in the other branch: channel 2 comes first here
        // and channel 1 last. Both have the same type, so the compiler would not notice a swap.
        ApplyCurrentReceiverFileRecord(*ch2, record, context, *receiver, *ch1);
        // The stored word stays as stored, even without a power level.
        for (int k = 0; k < 2; ++k) {
            ChannelRecord& ch = k == 0 ? *ch1 : *ch2;
            // The low byte is stored first: bytes 0x0A and 0x20 give 0x200A.
            ch.transmitterSettings.rfPower =
                std::uint16_t(record.channels[k].rfPower[0] | record.channels[k].rfPower[1] << 8);
        }
    } else {
        ApplyReceiverFileRecord(record, context, *receiver, *ch1, *ch2);
    }
    // In an old file unknown regions were already reset on the raw bytes by
    // ReadOldSettingsFileContent, so the region is checked here only for the other kinds.
    if (old) {
        for (ChannelRecord* ch : {ch1.get(), ch2.get()}) {
            // The default type's name, cut to the field so that its last byte stays NUL.
            char(&name)[sizeof ch->transmitterType.typeFileName] = ch->transmitterType.typeFileName;
            std::memset(name, 0, sizeof name);
            std::memcpy(name, g_defaultTransmitterType, strnlen(g_defaultTransmitterType, sizeof name - 1));
            if (DeviceDefinitions* definitions = m_host.definitions())
                definitions->ReadRuvFile(*ch);
        }
    } else if (!data.ChannelPlan().HasRegion(receiver->destinationCode)) {
        ResetReceiverBandV20(*ch2, *receiver, *ch1, data.ChannelPlan(), m_host.location());
        m_regionError = true;
    }

    // Copied now because `receiver` is empty once it has been moved into the data manager, and the
    // address is needed after that.
    const std::uint32_t address = receiver->address;
    m_host.addReceiverSocket(address, linkUp);
    // Row -1 means the channel is not on that page. bind later overwrites only the pages on which
    // the file places it.
    for (ChannelRecord* ch : {ch1.get(), ch2.get()})
        std::fill(std::begin(ch->pageRows), std::end(ch->pageRows), -1);
    data.Devices().AddChannel(std::move(ch1));
    data.Devices().AddChannel(std::move(ch2));
    ReceiverRecord* added = data.Devices().AddReceiver(std::move(receiver));
    data.Devices().AddLoadSelection(address);
    // Used when the file brought no selection for this receiver.
    const std::uint8_t fallback[4] = {0, 1, 1, 1};
    std::uint32_t value;
    std::memcpy(&value, selection ? selection : fallback, 4);
    data.Devices().SetLoadSelection(address, value);
    AddDeviceAddress(kAddressReceiver, address);
    SortIpAddresses(g_receiverIps, g_receiverCount);
    return added;
}

void SettingsFileApplier::buildRemoteUnits(const SettingsFileContent& content)
{
    CDataManager& data = m_host.data();
    for (const RemoteUnitRecord& unit : content.remoteUnits) {
        // Units beyond the limit are left out, and those already added stay.
        if (int(data.Devices().RemoteUnits().size()) >= kMaxRemoteUnits)
            break;
        m_host.addRemoteUnitSocket(unit.address);
        data.Devices().AddRemoteUnit(std::make_unique<RemoteUnitRecord>(unit));
        AddDeviceAddress(kAddressRemoteUnit, unit.address);
        SortIpAddresses(g_remoteUnitIps, g_remoteUnitCount);
    }
}

// Copies bytes 1 to 21 of each label block to the same place in its channel's own block. Bytes 1
// to 4 are the receiver address, and the low bit of byte 5 picks the channel, 0 for the first and
// 1 for the second. A label whose receiver was not built is skipped.
void SettingsFileApplier::applyLabels(const SettingsFileContent& content)
{
    CDataManager& data = m_host.data();
    for (const ChannelLabelBlock& block : content.labels) {
        const ReceiverRecord* receiver = data.Devices().FindReceiver(addressOf(block.data() + 1));
        if (!receiver)
            continue;
        ChannelRecord* ch = data.Devices().FindChannel(receiver->channelIds[block[5] & 1]);
        if (ch)
            std::memcpy(ch->fileBlock + 1, block.data() + 1, 21);
    }
}

void SettingsFileApplier::buildBaseUnits(const SettingsFileContent& content)
{
    CDataManager& data = m_host.data();
    for (const ZqFileRecord& record : content.baseUnits) {
        auto unit = std::make_unique<BaseUnitRecord>();
        InitBaseUnitRecord(*unit);
        ZqFileRecordToBaseUnit(*unit, record);
        for (int s = 0; s < 3; ++s) {
            const std::uint8_t position = record.slotPositions[s];
            // The slot then keeps the values InitBaseUnitRecord gave it.
            if (position == kNoSlot || !content.receiversRead)
                continue;
            // A slot names its receiver by the stored position byte, not by the index in the list,
            // and the first record with that position is taken.
            const auto it = std::find_if(content.receivers.begin(), content.receivers.end(),
                                         [position](const ReceiverFileRecord& r) { return r.receiver.position == position; });
            // Being in the file is not enough: a receiver left out by buildReceiver at the limit
            // must not be entered as a slot's partner.
            if (it == content.receivers.end() || !data.Devices().FindReceiver(addressOf(*it)))
                continue;
            unit->slotAddresses[s] = addressOf(*it);
            unit->slotUsed[s] = 1;
        }
        const std::uint32_t address = unit->address;
        m_host.addBaseUnitSocket(address);
        data.Devices().AddBaseUnit(std::move(unit));
        AddDeviceAddress(kAddressBaseUnit, address);
        SortBaseUnitAddresses();
    }
}

// Records the row in the channel and in the status viewer together, so the two cannot disagree.
// The page must be a valid index of pageRows, which is not checked here.
void SettingsFileApplier::bind(int page, int row, std::uint32_t address, ChannelRecord& channel)
{
    channel.pageRows[page] = row;
    m_host.bindStatusRow(page, row, address, channel.id);
}

// Each slot takes 8 bytes counted from byte 1: slot 2 has its address at 17 and its channel number
// at 21. Address 0 marks an empty slot.
void SettingsFileApplier::bindPages(const SettingsFileContent& content)
{
    CDataManager& data = m_host.data();
    ReportSettingFileProgress(2, m_host, 0, 100);
    m_host.waitWithMessages(kStepWaitMs);
    // Counts the filled slots beforehand as the total for the progress. Slots that turn out to
    // have no receiver are included, so the bar may stop short of 80 until phase 3 is reported.
    int total = 0;
    for (const SettingsPageBuffer& page : content.pages)
        for (int s = 0; s < kPageSlotCount; ++s)
            total += addressOf(page.data() + s * 8 + 1) != 0 ? 1 : 0;
    int done = 0;
    for (int j = 0; j < int(content.pages.size()); ++j) {
        const SettingsPageBuffer& page = content.pages[std::size_t(j)];
        for (int s = 0; s < kPageSlotCount; ++s) {
            const std::uint32_t address = addressOf(page.data() + s * 8 + 1);
            if (address == 0)
                continue;
            const std::uint8_t channel = page[std::size_t(s * 8 + 5)];
            const ReceiverRecord* receiver = data.Devices().FindReceiver(address);
            // Page slots number the channels 1 and 2, unlike the labels with 0 and 1. The test
            // also keeps the subtraction from giving an index outside the id pair.
            ChannelRecord* ch = receiver && (channel == 1 || channel == 2)
                                    ? data.Devices().FindChannel(receiver->channelIds[channel - 1])
                                    : nullptr;
            if (!ch)
                continue;
            bind(j, s, address, *ch);
            ReportSettingFileProgress(2, m_host, ++done, total);
            // Lets the row's queued work run before the next binding.
            m_host.waitWithMessages(0);
        }
        m_host.setStatusPageName(
            j, platform::ansiFieldToString(reinterpret_cast<const char*>(page.data()) + kPageNameOffset, 16));
    }
    m_host.statusPagesBuilt(int(content.pages.size()));
    ReportSettingFileProgress(3, m_host, 0, 100);
    m_host.waitWithMessages(kStepWaitMs);
}

// Removes each listed address as a receiver and as a remote unit, whichever is found. Base units
// are not looked at, and an address nobody has does nothing.
void SettingsFileApplier::applyOmitList(const SettingsFileContent& content)
{
    CDataManager& data = m_host.data();
    for (const std::uint32_t address : content.omitted) {
        if (const ReceiverRecord* receiver = data.Devices().FindReceiver(address)) {
            // The channels go first because their ids can only be reached through the receiver
            // record.
            const std::int32_t ids[2] = {receiver->channelIds[0], receiver->channelIds[1]};
            data.Devices().RemoveChannel(ids[0]);
            data.Devices().RemoveChannel(ids[1]);
            data.Devices().RemoveReceiver(address);
            m_host.removeReceiverSocket(address);
            RemoveDeviceAddress(kAddressReceiver, address);
            m_host.removePairingEntry(address);
        }
        if (data.Devices().FindRemoteUnit(address)) {
            data.Devices().RemoveRemoteUnit(address);
            m_host.removeRemoteUnitSocket(address);
            RemoveDeviceAddress(kAddressRemoteUnit, address);
        }
    }
}

void SettingsFileApplier::applyAdviser(const SettingsFileContent& content)
{
    if (content.adviserRead) {
        g_settingsBlock = content.block;
        const CpaConfigImage& im = content.image;
        // The live arrays are sized from the file's lists before the image is taken over and
        // ApplyCpaArraysFromFileImage runs.
        ResizeCpaArrayPairA(int(im.channels.size()));
        ResizeCpaArrayPairB(int(im.userFrequencies.size()));
        ResizeCpaGroupArrayPairA(int(im.traceArrayA.size()));
        ResizeCpaGroupArrayPairB(int(im.traceArrayB.size()));
        ResizeCpaArrayPairC(int(im.scanParameterEntries.size()));
        g_cpaConfigImage = im;
    }
    // Runs even when no adviser part was read. With layout mark 1 it then works on the defaults
    // and empty lists that applyCurrent has just put in place.
    FileImageToCpaConfig();
    ApplyCpaArraysFromFileImage(m_host.data().host());
}

void SettingsFileApplier::applyCurrent(SettingsFileContent& content, int customFlag)
{
    CDataManager& data = m_host.data();
    const bool current = content.kind == kSettingsFileCurrent;
    // Only the current layout can carry an adviser part, so the other kinds leave the live adviser
    // settings as they are.
    if (current) {
        InitGlobalSettingsBlock();
        clearAdviserLists();
        std::memcpy(g_openedFileVersion, content.version, 4);
    }
    if (content.kind == kSettingsFileLayoutA) {
        m_host.setStatusPageCount(content.pageCount);
        g_statusPageCount = content.pageCount;
    }
    // Changes the records in `content` itself, and so has to come before the receivers are built
    // from them.
    if (customFlag == 0 && content.receiversRead && content.kind != kSettingsFileLayoutA)
        for (ReceiverFileRecord& record : content.receivers)
            ReplaceReceiverFileBands(record, data.ChannelPlan(), m_host.location());

    if (content.loadSelectionRead) {
        const int stored = content.loadSelectionHead[0];
        // Mode 3 has no sequence: such a file loads the selected devices.
        if (stored >= 1 && stored <= 4) {
            // Stored values count from 1, and the last two fall together: 1 gives mode 0, 2 gives
            // 1, and both 3 and 4 give 2. A value outside 1 to 4 leaves the load mode unchanged.
            const int mode = std::min(stored - 1, 2);
            m_host.setLoadMode(mode, mode);
        }
    }
    bool adviserApplied = false;
    if (content.adviserFound) {
        applyAdviser(content);
        adviserApplied = true;
    }
    if (content.kind != kSettingsFileLayoutA) {
        m_host.setStatusPageCount(content.pageCount);
        g_statusPageCount = content.pageCount;
    }

    if (content.receiversRead)
        for (std::size_t i = 0; i < content.receivers.size(); ++i) {
            // Selections belong to receivers by index. When the file has fewer of them, the
            // remaining receivers get null and with it buildReceiver's fallback.
            const std::uint8_t* selection = content.loadSelectionRead && i < content.loadSelections.size()
                                                ? content.loadSelections[i].data()
                                                : nullptr;
            buildReceiver(content.receivers[i], current, false, false, selection);
        }
    if (content.remoteUnitsRead)
        buildRemoteUnits(content);
    applyLabels(content);
    if (content.baseUnitsRead)
        buildBaseUnits(content);
    bindPages(content);
    if (adviserApplied)
        m_host.reloadAnalyzerReceivers();
    applyOmitList(content);
    if (m_regionError)
        m_host.reportRegionError();
}

// Old files have a fixed set of pages: page 0 lists the channels in file order, and pages 1 to 6
// take the rows stored with each channel. Progress is given directly in percent here, from 5 to
// 80, instead of through the phases.
void SettingsFileApplier::applyOld(SettingsFileContent& content)
{
    CDataManager& data = m_host.data();
    m_host.setStatusPageCount(kDefaultStatusPageCount);
    g_statusPageCount = kDefaultStatusPageCount;
    m_host.setStatusPageName(0, QStringLiteral("All tuners"));
    for (int p = 1; p <= kOldNumberedPages; ++p)
        m_host.setStatusPageName(p, QStringLiteral("Page-%1").arg(p));
    if (!m_host.isBusy())
        m_host.progress(5, false);
    m_host.waitWithMessages(kStepWaitMs);

    int nextAllTunersRow = 0;
    const int n = int(content.receivers.size());
    for (int i = 0; i < n; ++i) {
        ReceiverRecord* receiver = buildReceiver(content.receivers[std::size_t(i)], false, true,
                                                 content.linkStates[std::size_t(i)] != 0, nullptr);
        if (!receiver)
            break;
        for (int k = 0; k < 2; ++k) {
            ChannelRecord* ch = data.Devices().FindChannel(receiver->channelIds[k]);
            if (!ch)
                continue;
            const auto& rows = content.oldPageRows[std::size_t(i)][std::size_t(k)];
            // The file's page p is the viewer's page p + 1, since page 0 is taken. A negative row
            // means not shown, and a row past the end of the page is ignored.
            for (int p = 0; p < kOldNumberedPages; ++p)
                if (rows[std::size_t(p)] >= 0 && rows[std::size_t(p)] < kPageSlotCount)
                    bind(p + 1, rows[std::size_t(p)], receiver->address, *ch);
        }
        // Rows are handed out in order, so with both channels present the first receiver gets 0
        // and 1 and the second 2 and 3, until the page is full.
        for (int k = 0; k < 2; ++k)
            if (ChannelRecord* ch = data.Devices().FindChannel(receiver->channelIds[k]);
                ch && nextAllTunersRow < kPageSlotCount)
                bind(0, nextAllTunersRow++, receiver->address, *ch);
        // With 4 receivers this reports 5, 30, 55 and 80. A single receiver would make the divisor
        // zero and reports 0 instead.
        if (!m_host.isBusy())
            m_host.progress(n >= 2 ? 5 + 75 * i / (n - 1) : 0, false);
        m_host.waitWithMessages(kStepWaitMs);
    }
    m_host.statusPagesBuilt(kDefaultStatusPageCount);
    buildRemoteUnits(content);
    if (!m_host.isBusy())
        m_host.progress(80, false);
    m_host.waitWithMessages(kStepWaitMs);
    applyOmitList(content);
    // For old files the flag comes from the reader, because the region was checked there.
    if (content.regionError)
        m_host.reportRegionError();
}
