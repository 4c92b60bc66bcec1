/*
 * Holds the adviser's live configuration, the flat settings block and the image copies of the
 * arrays, and moves values between them. Saving goes through CpaConfigToFileImage, which writes
 * the scalars, name blocks and counts into the block. Loading takes two steps:
 * FileImageToCpaConfig brings back the scalars, then ApplyCpaArraysFromFileImage copies the arrays
 * and name blocks, guided by the counts in the block. The second step ends by passing on the
 * display mode that the first one set, so that order matters. The Resize functions have to give
 * live and image lists their length before the arrays can be applied.
 */
#include "model/CpaConfig.h"

#include "model/ModelHost.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// These stand above s_initialised on purpose: objects of one source file are initialised in the
// order of their definitions, and its initialiser writes to g_settingsBlock and g_cpaConfig.
CpaConfiguration g_cpaConfig;
CpaConfigImage g_cpaConfigImage;
CpaSettingsBlock g_settingsBlock;

namespace {
// The start-up values: the block's defaults, the configuration reset (not present).
[[maybe_unused]] const bool s_initialised = (InitGlobalSettingsBlock(), ResetCpaConfiguration(1), true);
} // namespace

void ResetCpaConfiguration(quint8 region)
{
    // Only the live configuration is replaced; the settings block and the image lists keep what
    // they held.
    g_cpaConfig = CpaConfiguration();
    InitCpaFileHeader(g_cpaConfig.header, region);
    // The same 1, 1, 125 that InitGlobalSettingsBlock puts at 324, 325 and 326, so both sides
    // start out equal.
    g_cpaConfig.scanConditions.setU8(0, 1);
    g_cpaConfig.scanConditions.setU8(1, 1);
    g_cpaConfig.scanConditions.setU16(2, 125);
    g_cpaConfig.displayMode = 1;
}

namespace {

// (block offset, header offset, width) of the header scalars in the image.
struct HeaderField {
    size_t block;
    size_t header;
    int width;
};
// Saving and loading both walk this table, so a new row takes effect in both directions. The
// region has no row because it is written to two offsets and read from one.
constexpr HeaderField kHeaderFields[] = {
    {CpaBlock::BandCount, offsetof(CpaFileHeader, bandCount), 4},
    {CpaBlock::TvCount, offsetof(CpaFileHeader, tvCount), 4},
    {CpaBlock::OtherDeviceCount, offsetof(CpaFileHeader, otherDeviceCount), 4},
    {CpaBlock::PeakCount, offsetof(CpaFileHeader, peakCount), 4},
    {CpaBlock::ChannelCount, offsetof(CpaFileHeader, channelCount), 4},
    {CpaBlock::LoadedFileFlag, offsetof(CpaFileHeader, loadedFileFlag), 4},
    {CpaBlock::UserFrequencyCount, offsetof(CpaFileHeader, userFrequencyCount), 4},
    {176, offsetof(CpaFileHeader, bandsFlag), 1},
    {177, offsetof(CpaFileHeader, tvFlag), 1},
    {178, offsetof(CpaFileHeader, otherDeviceFlag), 1},
    {179, offsetof(CpaFileHeader, scanFlag), 1},
    {180, offsetof(CpaFileHeader, stabilityFlag), 1},
    {181, offsetof(CpaFileHeader, channelsFlag), 1},
    {192, offsetof(CpaFileHeader, scanRepeatCount), 1},
    {194, offsetof(CpaFileHeader, scanIntervalKhz), 2},
    {196, offsetof(CpaFileHeader, detectThreshold), 1},
    {197, offsetof(CpaFileHeader, sleepWhileScanning), 1},
    {209, offsetof(CpaFileHeader, stabilityCondition), 1},
    {225, offsetof(CpaFileHeader, useTvChannels), 1},
    {226, offsetof(CpaFileHeader, tvGuardKhz), 2},
    {228, offsetof(CpaFileHeader, useOtherDevices), 1},
    {230, offsetof(CpaFileHeader, otherDeviceGuardKhz), 2},
    {232, offsetof(CpaFileHeader, useSpectrum), 1},
    {234, offsetof(CpaFileHeader, spectrumGuardKhz), 2},
    {243, offsetof(CpaFileHeader, groupTypePlusOne), 1},
};

// (scan-condition offset, width) of the analyzer settings at 324 + offset.
struct ScanField {
    size_t at;
    int width;
};
// The analyzer keeps its top layer and Data1/Data2 choices at 17, 18, 19:
// 19 travels at 343, a byte older files leave 0.
constexpr ScanField kScanFields[] = {{0, 1}, {1, 1}, {2, 2}, {4, 1}, {5, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 1}};

// Copies byte by byte with the checked at(), so an offset outside either image throws instead of
// touching other memory. Scan offset 16, for example, travels at 324 + 16 = 340.
template <size_t A, size_t B>
void copyField(const CpaByteImage<A>& from, size_t fromAt, CpaByteImage<B>& to, size_t toAt, int width)
{
    for (int i = 0; i < width; ++i)
        to.bytes.at(toAt + static_cast<size_t>(i)) = from.bytes.at(fromAt + static_cast<size_t>(i));
}

// Evaluated at compile time: a row that runs past the end of the header or of the block stops the
// build. The memcpy calls below have no range check of their own and depend on this.
constexpr bool headerFieldsFit()
{
    for (const HeaderField& f : kHeaderFields)
        if (f.header + size_t(f.width) > sizeof(CpaFileHeader) || f.block + size_t(f.width) > CpaSettingsBlock().bytes.size())
            return false;
    return true;
}
static_assert(headerFieldsFit());

// The width has to equal the size of the header member. The static_assert tests only the outer
// ends, so a width of 2 for a one-byte member would also copy its neighbour.
void copyHeaderField(const CpaFileHeader& h, CpaSettingsBlock& b, const HeaderField& f)
{
    std::memcpy(b.bytes.data() + f.block, reinterpret_cast<const char*>(&h) + f.header, size_t(f.width));
}

void copyHeaderField(const CpaSettingsBlock& b, CpaFileHeader& h, const HeaderField& f)
{
    std::memcpy(reinterpret_cast<char*>(&h) + f.header, b.bytes.data() + f.block, size_t(f.width));
}

// A count of 0 passes whatever the sizes are; otherwise both lists need at least n entries.
template <typename T>
bool hasRoom(const std::vector<T>& live, const std::vector<T>& image, quint32 n)
{
    return n == 0 || (live.size() >= n && image.size() >= n);
}

// Overwrites the first n entries in place and leaves the live list's length alone, so hasRoom must
// have passed for the same n.
template <typename T>
void copyEntries(std::vector<T>& live, const std::vector<T>& image, quint32 n)
{
    std::copy_n(image.begin(), n, live.begin());
}

// Clearing first makes every entry a fresh one after the resize, with nothing left from an earlier
// file. A zero or negative n leaves both lists empty.
template <typename T>
void resizePair(std::vector<T>& live, std::vector<T>& image, int n)
{
    live.clear();
    image.clear();
    if (n >= 1) {
        live.resize(static_cast<size_t>(n));
        image.resize(static_cast<size_t>(n));
    }
}

} // namespace

void InitGlobalSettingsBlock()
{
    CpaSettingsBlock& b = g_settingsBlock;
    // Clears bytes 16 to 403 only; the first 16 and the last 4 keep their content.
    std::fill(b.bytes.begin() + 16, b.bytes.begin() + 404, quint8(0));
    b.setU8(CpaBlock::FileFlag, 1);
    b.setU8(CpaBlock::DisplayMode, 1);
    // The adviser part holds a fresh header's settings (its region stays 0).
    CpaFileHeader fresh;
    InitCpaFileHeader(fresh, 0);
    for (const HeaderField& f : kHeaderFields)
        copyHeaderField(fresh, b, f);
    // The analyzer's scan settings.
    b.setU8(324, 1);
    b.setU8(325, 1);
    b.setU16(326, 125);
}

void CpaConfigToFileImage(const ModelHost& host)
{
    // Comes before any read of g_cpaConfig, so whatever the call changes there still reaches the
    // block.
    host.takeAnalyzerSnapshot();
    CpaSettingsBlock& b = g_settingsBlock;
    const CpaConfiguration& c = g_cpaConfig;
    b.setU8(CpaBlock::DisplayMode, c.displayMode);
    b.setU8(CpaBlock::HeaderRegionWritten, c.header.region);
    b.setU8(CpaBlock::HeaderRegion, c.header.region);
    for (const HeaderField& f : kHeaderFields)
        copyHeaderField(c.header, b, f);
    std::copy(c.nameBlock1.begin(), c.nameBlock1.end(), b.bytes.begin() + CpaBlock::NameBlock1);
    std::copy(c.nameBlock2.begin(), c.nameBlock2.end(), b.bytes.begin() + CpaBlock::NameBlock2);
    // These three counts are taken from the live lists themselves. The counts in kHeaderFields
    // come from header members instead, which must already agree with their lists when this runs.
    b.setU32(CpaBlock::TraceCountA, static_cast<quint32>(c.traceArrayA.size()));
    b.setU32(CpaBlock::TraceCountB, static_cast<quint32>(c.traceArrayB.size()));
    b.setU32(CpaBlock::ScanParameterCount, static_cast<quint32>(c.scanParameterEntries.size()));
    for (const ScanField& f : kScanFields)
        copyField(c.scanConditions, f.at, b, CpaBlock::ScanConditions + f.at, f.width);
}

// Restores scalars only. The header's counts change here while the lists are still the old ones;
// they agree again once ApplyCpaArraysFromFileImage has succeeded.
void FileImageToCpaConfig()
{
    const CpaSettingsBlock& b = g_settingsBlock;
    CpaConfiguration& c = g_cpaConfig;
    c.displayMode = b.u8(CpaBlock::DisplayMode);
    // The region comes back from 276; the copy at 64 is never read.
    c.header.region = b.u8(CpaBlock::HeaderRegion);
    for (const HeaderField& f : kHeaderFields)
        copyHeaderField(b, c.header, f);
    for (const ScanField& f : kScanFields)
        copyField(b, CpaBlock::ScanConditions + f.at, c.scanConditions, f.at, f.width);
}

bool ApplyCpaArraysFromFileImage(const ModelHost& host)
{
    const CpaSettingsBlock& b = g_settingsBlock;
    CpaConfiguration& c = g_cpaConfig;
    CpaConfigImage& im = g_cpaConfigImage;
    const quint32 nBands = b.u32(CpaBlock::BandCount), nTv = b.u32(CpaBlock::TvCount),
                  nOther = b.u32(CpaBlock::OtherDeviceCount), nPeaks = b.u32(CpaBlock::PeakCount),
                  nChannels = b.u32(CpaBlock::ChannelCount), nUser = b.u32(CpaBlock::UserFrequencyCount),
                  nA = b.u32(CpaBlock::TraceCountA), nB = b.u32(CpaBlock::TraceCountB),
                  m = b.u32(CpaBlock::ScanParameterCount);

    // Check every count against both copies first, so that a block that
    // does not match its arrays changes nothing.
    // The four section lists without a resize pair take their length from
    // the image; the others were sized by the reader.
    const auto subListsFit = [](const std::vector<CpaTraceEntry>& image, quint32 n) {
        // Indexes the image without a bounds test, which holds because the condition below reaches
        // this check only after hasRoom has passed for both trace lists. An entry that counts 3
        // sub-entries but owns 2 makes the whole call fail.
        for (quint32 i = 0; i < n; ++i)
            if (image[i].subList.size() < image[i].values.u32(CpaTraceEntry::kSubListCountOffset))
                return false;
        return true;
    };
    if (im.bands.size() < nBands || im.tvChannels.size() < nTv || im.otherDevices.size() < nOther
        || im.scanPeaks.size() < nPeaks || !hasRoom(c.channels, im.channels, nChannels)
        || !hasRoom(c.userFrequencies, im.userFrequencies, nUser) || !hasRoom(c.traceArrayA, im.traceArrayA, nA)
        || !hasRoom(c.traceArrayB, im.traceArrayB, nB)
        || !hasRoom(c.scanParameterEntries, im.scanParameterEntries, m) || !subListsFit(im.traceArrayA, nA)
        || !subListsFit(im.traceArrayB, nB))
        return false;

    // assign also sets the length, so these four live lists end up exactly as long as their
    // counts.
    c.bands.assign(im.bands.begin(), im.bands.begin() + nBands);
    c.tvChannels.assign(im.tvChannels.begin(), im.tvChannels.begin() + nTv);
    c.otherDevices.assign(im.otherDevices.begin(), im.otherDevices.begin() + nOther);
    c.scanPeaks.assign(im.scanPeaks.begin(), im.scanPeaks.begin() + nPeaks);
    copyEntries(c.channels, im.channels, nChannels);
    copyEntries(c.userFrequencies, im.userFrequencies, nUser);
    std::copy_n(b.bytes.begin() + CpaBlock::NameBlock1, 32, c.nameBlock1.begin());
    std::copy_n(b.bytes.begin() + CpaBlock::NameBlock2, 32, c.nameBlock2.begin());
    const auto copyTraces = [](std::vector<CpaTraceEntry>& live, const std::vector<CpaTraceEntry>& image,
                               quint32 n) {
        for (quint32 i = 0; i < n; ++i) {
            // Takes just the k sub-entries that the image counts. As the values are copied whole,
            // the count at offset 34 then equals the live sub-list's length.
            const quint32 k = image[i].values.u32(CpaTraceEntry::kSubListCountOffset);
            live[i].subList.assign(image[i].subList.begin(), image[i].subList.begin() + k);
            live[i].values = image[i].values;
        }
    };
    copyTraces(c.traceArrayA, im.traceArrayA, nA);
    copyTraces(c.traceArrayB, im.traceArrayB, nB);
    copyEntries(c.scanParameterEntries, im.scanParameterEntries, m);
    // Set once all arrays are in place and before the host is told, so a handler that looks at the
    // configuration finds it complete.
    c.present = 1;
    host.analyzerSpectrumChanged();
    if (m > 0) {
        // The analyzer's handler may have changed the list: take the image again.
        c.scanParameterEntries.assign(im.scanParameterEntries.begin(), im.scanParameterEntries.begin() + m);
    }
    host.setGpChDisplay(c.displayMode == 2);
    return true;
}

void ResizeCpaArrayPairA(int n)
{
    resizePair(g_cpaConfig.channels, g_cpaConfigImage.channels, n);
}

void ResizeCpaArrayPairB(int n)
{
    resizePair(g_cpaConfig.userFrequencies, g_cpaConfigImage.userFrequencies, n);
}

// New trace entries start with an empty sub-list. Whoever fills the image must size each sub-list
// to the count in its values, or ApplyCpaArraysFromFileImage refuses the block.
void ResizeCpaGroupArrayPairA(int n)
{
    resizePair(g_cpaConfig.traceArrayA, g_cpaConfigImage.traceArrayA, n);
}

void ResizeCpaGroupArrayPairB(int n)
{
    resizePair(g_cpaConfig.traceArrayB, g_cpaConfigImage.traceArrayB, n);
}

void ResizeCpaArrayPairC(int n)
{
    resizePair(g_cpaConfig.scanParameterEntries, g_cpaConfigImage.scanParameterEntries, n);
}
