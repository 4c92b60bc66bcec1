/*
 * Turns the band rows the user gave a receiver into the scan windows that the scan sequence works
 * through. BuildRequestedScans walks the visible bands, looks up the choice and the registered
 * receiver of each, and hands a request to AppendScanTargets, which picks the rows of the scan
 * parameter table that fit and appends one entry per window. Each entry also carries the
 * receiver's present settings, copied in by SaveReceiverSettings before the window is appended.
 * Nothing is sent to a device from here, and the output vector is only ever appended to.
 */
#include "spectrum/ScanTargets.h"

#include "model/CpaPresetDatabase.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "spectrum/SpectrumParameterDatabase.h"

#include <algorithm>

namespace {

// Band codes 106 to 108 do not follow the table row by row: at 25 kHz they give one window per TV
// index, at 125 kHz a single window up to channel 191.
constexpr std::uint8_t kWideBandFirst = 106;
constexpr std::uint8_t kWideBandLast = 108;
constexpr std::uint8_t kWideScanLastChannel = 191;
constexpr int kWideStep = 125;
constexpr int kFineStep = 25;

void saveChannel(const ChannelRecord& ch, quint8& powerSave, quint8& band, quint8& group, quint16& channel,
                 quint8& codec)
{
    powerSave = ch.transmitterSettings.powerSave;
    band = ch.channelStatus.band;
    group = ch.channelStatus.group;
    channel = ch.channelStatus.channelNumber;
    codec = ch.channelStatus.codecMode;
}

} // namespace

// Either channel pointer may be null. The saved fields of that channel then keep the values the
// entry already had, so callers pass a fresh entry.
void SaveReceiverSettings(ScanTargetEntry& e, const ReceiverRecord& rx, const ChannelRecord* ch1,
                          const ChannelRecord* ch2)
{
    e.savedBandBlock = rx.receiverBlock.bandBlock;
    e.savedBand = rx.receiverBlock.band;
    if (ch1)
        saveChannel(*ch1, e.savedPowerSaveCh1, e.savedBandCh1, e.savedGroupCh1, e.savedChannelCh1, e.savedCodecCh1);
    if (ch2)
        saveChannel(*ch2, e.savedPowerSaveCh2, e.savedBandCh2, e.savedGroupCh2, e.savedChannelCh2, e.savedCodecCh2);
}

void AppendScanTargets(const ScanBandRequest& request, const ReceiverRecord& rx, const ChannelRecord* ch1,
                       const ChannelRecord* ch2, int interval, const ScanTargetTables& tables,
                       std::vector<ScanTargetEntry>& out)
{
    if (!tables.scanParameters)
        return;
    // The request's destination code is used only for this lookup. A missing lookup or a negative
    // answer both end as block 0, which is then compared with the table like any other block.
    int block = tables.mapCodeA ? tables.mapCodeA(request.simukeCode, request.bandCode) : 0;
    if (block < 0)
        block = 0;
    const std::uint8_t band = request.bandCode;
    const bool wideBlockBand = band == 65 || band == 66 || band == 68 || band == 72;
    bool matched = false;
    bool special = false;
    const auto pause = [&] {
        if (tables.pause)
            tables.pause(10);
    };
    for (const ScanParameterRow& p : *tables.scanParameters) {
        bool waived = false;
        // For bands 65, 66, 68 and 72 the looked-up block is replaced by 6 and the row is accepted
        // at any interval. The variable lives outside the loop, so the 6 stays for the rows that
        // follow.
        if (wideBlockBand && p.bandCode == band) {
            block = 6;
            waived = true;
        }
        // Band 3 also ignores the interval, but its block depends on the receiver: destination 6
        // takes block 6, destinations 3 and 116 take block 3, and others keep the block looked up
        // above.
        if (band == 3 && p.bandCode == 3) {
            waived = true;
            if (rx.destinationCode == 6)
                block = 6;
            else if (rx.destinationCode == 3 || rx.destinationCode == 116)
                block = 3;
        }
        // The row is compared with the destination code of the receiver record, not with the one
        // in the request.
        const bool match = p.simukeCode == rx.destinationCode && p.bandBlockCode == block && p.bandCode == band
                           && (p.interval == interval || waived);
        if (!match) {
            // The matching rows are read as one unbroken run: the first row that fails after a
            // match ends the search. Rows that belong together must therefore stay adjacent in the
            // table.
            if (matched)
                break;
            continue;
        }
        matched = true;
        ScanTargetEntry e;
        e.address = request.address;
        e.repeatCount = request.repeatCount;
        e.bandBlock = p.bandBlockCode;
        e.band = p.bandCode;
        e.scanWriteFlag = 1;
        e.detectThreshold = request.threshold;
        SaveReceiverSettings(e, rx, ch1, ch2);
        const bool wide = p.bandCode >= kWideBandFirst && p.bandCode <= kWideBandLast;
        // The first matching row yields all the windows here. With group index 0 and a TV count of
        // 3 it appends groups 0, 1 and 2, each with the same channel range. A count of 0 appends
        // nothing.
        if (wide && !special && interval == kFineStep) {
            const int n = tables.tvIndexCount ? tables.tvIndexCount(p.bandCode) : 0;
            for (int k = 0; k < n; ++k) {
                e.group = quint8(p.groupIndex + k);
                e.firstChannel = qint16(p.startCh);
                e.lastChannel = qint16(p.endCh);
                pause();
                out.push_back(e);
                pause();
            }
            // Once set, later rows of the run add no windows, so a wide band is not expanded a
            // second time.
            special = true;
        } else if (wide && !special && interval == kWideStep) {
            // One window covers channels 0 to 191 in group 0; the row's own group and channel
            // limits are not used.
            e.group = 0;
            e.firstChannel = 0;
            e.lastChannel = kWideScanLastChannel;
            pause();
            out.push_back(e);
            pause();
            special = true;
        } else if (!special) {
            e.group = p.groupIndex;
            e.firstChannel = qint16(p.startCh);
            e.lastChannel = qint16(p.endCh);
            out.push_back(e);
        }
    }
}

// Bands come out in the order of visibleBands. The pause hook of the tables is left empty, so the
// wide bands are appended without waiting.
std::vector<ScanTargetEntry> BuildRequestedScans(const SpectrumParameterDatabase& parameters,
                                                 const std::vector<AnalyzerChoice>& choices, CDataManager& data,
                                                 const CpaPresetDatabase* presets)
{
    std::vector<ScanTargetEntry> out;
    ScanTargetTables tables;
    tables.scanParameters = &parameters.scanParameters;
    tables.mapCodeA = [presets](int simuke, int band) { return presets ? presets->MapCodeA(simuke, band) : 0; };
    // The number of TV channel rows that carry the band code decides how many windows a wide band
    // gets at 25 kHz.
    tables.tvIndexCount = [&parameters](int band) {
        return int(std::count_if(parameters.tvChannels.begin(), parameters.tvChannels.end(),
                                 [band](const TvChannelRow& r) { return r.bandCode == band; }));
    };
    const int interval = parameters.conditions.intervalKHz;
    for (const TargetBandRow& band : parameters.visibleBands) {
        if (band.bandNameRange.isEmpty())
            continue;
        const auto choice = std::find_if(choices.begin(), choices.end(),
                                         [&](const AnalyzerChoice& c) { return c.bandCode == band.bandCode; });
        // Zero and the negative choices, such as -1 for a band not to be scanned, name no concrete
        // receiver and give no window.
        if (choice == choices.end() || choice->receiver <= 0)
            continue;
        const ReceiverRecord* rx = data.Devices().FindReceiver(std::uint32_t(choice->receiver));
        if (!rx)
            continue;
        ScanBandRequest request;
        request.simukeCode = band.simukeCode;
        request.bandCode = band.bandCode;
        request.address = std::uint32_t(choice->receiver);
        // Without a specified count each window is asked for once; the stored repeat count is then
        // ignored.
        request.repeatCount = parameters.conditions.specifiedCount ? parameters.conditions.repeatCount : 1;
        AppendScanTargets(request, *rx, data.Devices().FindChannel(rx->channelIds[0]),
                          data.Devices().FindChannel(rx->channelIds[1]), interval, tables, out);
    }
    return out;
}
