// ".src" exchange files of ChannelPlanDatabase: export, extraction from
// settings and adviser files, and import with its checks.
#include "config/Config.h"
#include "model/ChannelPlanDatabase.h"
#include "model/ModelHost.h"
#include "model/CustomPlanFileHeaders.h"
#include "platform/Database.h"
#include "platform/DebugOutput.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace {

const QString kProduct = QStringLiteral("Dezodazizevedar");
const QString kImport = QStringLiteral("Import");
const QString kBrokenText = QStringLiteral("Cannot import because it includes those broken in your\nselected files.");
const QString kDuplicateText = QStringLiteral("It is not able to import the multiple files for one receiver\nmodel.");
const QString kOtherRegionText =
    QStringLiteral("Cannot import because it includes files for other region in\nyour selected files.");
const QString kAllUnusableText =
    QStringLiteral("Cannot import because all channels in all band blocks are not able to use");
const QString kWriteFailedText = QStringLiteral("Cannot import. Probably the mdb file seems to be broken.");
const QString kWrongRegionFileText =
    QStringLiteral("Your selected  file is for the other region. Please select a correct file.");

// Reads exactly `size` bytes; false on a read error or a short read.
bool readExact(QIODevice& file, void* data, qint64 size)
{
    // A size of 0 succeeds without touching the device, which covers a block with no TV channels.
    return size == 0 || file.read(static_cast<char*>(data), size) == size;
}

// Reads up to `size` bytes over what is there; false only on a read error.
bool readOver(QIODevice& file, void* data, qint64 size)
{
    // After a short read the rest of the target keeps its earlier content, so the target must be
    // initialised first; missing bytes then show up in the later checks rather than here.
    return size == 0 || file.read(static_cast<char*>(data), size) >= 0;
}

bool skip(QIODevice& file, qint64 bytes)
{
    return file.seek(file.pos() + bytes);
}

// A name component of a file name: no folder separators from outside text.
QString fileNamePart(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            c = QLatin1Char('_');
    return text;
}

} // namespace

// The time stamp is yyMMddHHmmss: 5 March 2024, 09:07:02 gives "240305090702". All parts go into
// one arg call, so a "%1" inside a name is not taken for a placeholder.
QString ChannelPlanDatabase::exportFileName(std::uint8_t code, const QString& customName) const
{
    const platform::SystemTime t = m_host.localTime();
    const QString year = QString::number(t.year).right(2);
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1_%2_%3%4%5%6%7%8.src")
        .arg(fileNamePart(nameMap.value(code)), fileNamePart(customName), year, two(t.month), two(t.day), two(t.hour),
             two(t.minute), two(t.second));
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves an existing file as it was.
bool ChannelPlanDatabase::writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// Writes one .src file per selected band block, from the channel plan alone. Returns 1 when all
// are written and 0 when nothing is selected or a step fails; files written before a failure stay.
int ChannelPlanDatabase::ExportSrcFiles(const QString& folder, const QString& customName)
{
    if (exportCount == 0)
        return 0;
    for (auto& path : exportedPaths)
        path.clear();
    if (!Open(1, 0)) {
        Close();
        return 0;
    }
    for (int i = 0; i < exportCount && i < int(exportCodes.size()); ++i) {
        if (!BuildCustomBlock(1, folder, customName, exportCodes[std::size_t(i)], 0))
            return 0;
        SetProgress(100 * (i + 1) / exportCount);
    }
    Close();
    return 1;
}

// Fills workImage with the plan of one band block. With an empty folder it stops there, which is
// how WriteCustomBlocks uses it; otherwise it also adds the checksum and writes a .src file.
// Returns 1 on success, 0 on failure.
int ChannelPlanDatabase::BuildCustomBlock(int useChannelPlan, const QString& folder, const QString& customName,
                                          std::uint8_t code, int useAdviser)
{
    const int e = ReadGroupsFromDatabase(code, 1, useChannelPlan, useAdviser, 1);
    if (e < 0)
        return 0;
    if (ReadTvChannelUse(code) < 0)
        return 0;
    const int tvCount = tvCountMap.value(code);
    if (tvCount > kCustomPlanMaxTvChannels) {
        // The image holds 16 TV channels: a block of more would be broken.
        platform::debugOutput(QStringLiteral("ChannelPlanDatabase: more than 16 TV channels for band block %1")
                                  .arg(code));
        return 0;
    }
    CustomChannelPlanRecord header;
    InitCustomChannelPlanRecord(header);
    SetCustomName(header, customName);
    header.region = std::uint8_t(g_location);
    header.bandBlockCode = code;
    // A result of 0 from reading the groups means the presets are disabled; any other non-negative
    // result leaves the flag at 0.
    header.presetsDisabled = e == 0 ? 1 : 0;
    header.tvChannelCount = std::uint8_t(tvCount);
    header.groupCount = kCustomPlanGroupCount;
    header.channelsPerGroup = kCustomPlanChannelsPerGroup;
    workImage.header = header;
    if (folder.isEmpty())
        return 1;

    // The sum is taken last, once header, TV entries and groups are all in place, because the
    // import recomputes it over the whole image.
    workImage.checksum = CustomPlanByteSum(workImage);
    const QString path = QDir(folder).filePath(exportFileName(code, customName));
    const int position = SourcePosition(code);
    if (position >= 0)
        exportedPaths[position] = path;
    if (!writeFile(path, BuildSrcFileBytes(workImage))) {
        showMessage(QStringLiteral("File Open Error"), kProduct);
        QDir::setCurrent(platform::programFolder());
        return 0;
    }
    return 1;
}

// Kind 1 is a settings file and kind 2 an adviser file; any other kind does nothing and returns 1.
// The lists are cleared first, so afterwards importPaths names just the files of this extraction,
// ready for ImportSrcFiles.
int ChannelPlanDatabase::ReadSourceFile(int kind, const QString& path, const QString& folder, const QString& customName,
                                        int withUserList)
{
    importPaths.clear();
    for (auto& p : exportedPaths)
        p.clear();
    if (kind == 1)
        return ExtractFromSettingsFile(path, folder, customName);
    if (kind == 2)
        return ExtractFromCpaFile(path, folder, customName, withUserList);
    return 1;
}

int ChannelPlanDatabase::ExtractFromSettingsFile(const QString& path, const QString& folder, const QString& customName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(QStringLiteral("rid2 File Open Error"), kProduct);
        return 0;
    }
    SettingsFileHeader header;
    std::memset(&header, 0, sizeof header);
    // A short header and a negative section count both end up as -1 and share the message for
    // broken files.
    const std::int64_t offset = readExact(file, &header, sizeof header) ? SettingsFileCustomBlockOffset(header) : -1;
    if (offset < 0 || header.customBlockCount < 0) {
        showMessage(kBrokenText, kImport);
        return 0;
    }
    const int count = header.customBlockCount;
    // A settings file without custom blocks is a success that leaves importPaths empty.
    if (count == 0)
        return 1;
    if (!file.seek(offset)) {
        showMessage(kBrokenText, kImport);
        return 0;
    }
    for (int m = 0; m < count; ++m) {
        if (!WriteSrcFromBlock(file, folder, customName))
            return 0;
        SetProgress(100 * (m + 1) / count);
    }
    return 1;
}

int ChannelPlanDatabase::ExtractFromCpaFile(const QString& path, const QString& folder, const QString& customName,
                                            int withUserList)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(QStringLiteral("cpa File Open Error"), kProduct);
        return 0;
    }
    CpaFileHeader header;
    InitCpaFileHeader(header, g_location);
    if (!readExact(file, &header, sizeof header)) {
        showMessage(kBrokenText, kImport);
        return 0;
    }
    // The region is checked before any block is read, so a file for another region produces no
    // .src files.
    if (header.region != g_location) {
        showMessage(kWrongRegionFileText, QStringLiteral("Export -> Import"));
        return 0;
    }
    // Only a value of exactly 1 counts the name blocks and the user frequency records into the
    // offset.
    if (!file.seek(CpaFileCustomBlockOffset(header, withUserList == 1))) {
        showMessage(kBrokenText, kImport);
        return 0;
    }
    const std::uint32_t count = header.customBlockCount;
    for (std::uint32_t m = 0; m < count; ++m) {
        // A block that cannot be turned into a file ends the extraction:
        // the rest of the file cannot be trusted either.
        if (!WriteSrcFromBlock(file, folder, customName))
            return 0;
        // 32-bit arithmetic would wrap from block 42,949,673 on, hence the 64-bit product. A count
        // of 0 never gets here, so the division is defined.
        SetProgress(int(100 * (std::uint64_t(m) + 1) / count));
    }
    return 1;
}

// Turns the block at the current position into a .src file. The blocks have no index, so a
// successful call must leave the file at the start of the next one.
int ChannelPlanDatabase::WriteSrcFromBlock(QIODevice& file, const QString& folder, const QString& customName)
{
    CustomPlanImage image;
    InitCustomPlanImage(image);
    // The counts are checked before the body is read because they set how many bytes go into the
    // fixed arrays.
    if (!readExact(file, &image.header, sizeof image.header) || !CustomPlanCountsFit(image.header)) {
        showMessage(kBrokenText, kImport);
        return 0;
    }
    if (image.header.region != g_location) {
        showMessage(kWrongRegionFileText, QStringLiteral("Export -> Import"));
        return 0;
    }
    // A source not in use gives no file and still counts as success; its body is stepped over to
    // reach the next header.
    if (image.header.sourceInUse == 0) {
        skip(file, CustomBlockBodySize(image.header));
        return 1;
    }
    // The new name goes in before the checksum is taken, so that the sum belongs to the header as
    // written.
    SetCustomName(image.header, customName);
    if (!readExact(file, image.tv, 3 * qint64(image.header.tvChannelCount))
        || !readExact(file, image.groups, qint64(kCustomGroupBytes))) {
        showMessage(kBrokenText, kImport);
        return 0;
    }
    image.checksum = CustomPlanByteSum(image);
    const std::uint8_t code = image.header.bandBlockCode;
    const QString path = QDir(folder).filePath(exportFileName(code, customName));
    if (!writeFile(path, BuildSrcFileBytes(image))) {
        showMessage(QStringLiteral("SRC file open error for write"), kProduct);
        return 0;
    }
    // Only a file that was really written is listed, since the import opens every path in this
    // list.
    importPaths.append(path);
    const int position = SourcePosition(code);
    if (position >= 0)
        exportedPaths[position] = path;
    return 1;
}

int ChannelPlanDatabase::OpenImportFile(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return 0;
    // Files are kept in the order of importPaths; that index later pairs each file with its image.
    importFiles.push_back(std::move(file));
    return 1;
}

// Adds one image per file, so the newest image belongs to the file just read. The image is
// initialised first because readOver accepts a short header.
int ChannelPlanDatabase::ReadImportHeader(QIODevice& file)
{
    auto image = std::make_unique<CustomPlanImage>();
    InitCustomPlanImage(*image);
    if (!readOver(file, &image->header, sizeof image->header))
        return 0;
    importImages.push_back(std::move(image));
    return 1;
}

// Continues where ReadImportHeader stopped and takes TV entries, groups and checksum in file
// order. ImportSrcFiles must have accepted the header first.
int ChannelPlanDatabase::ReadImportBody(int fileIndex)
{
    if (fileIndex < 0 || std::size_t(fileIndex) >= importFiles.size() || std::size_t(fileIndex) >= importImages.size())
        return 0;
    QFile& file = *importFiles[std::size_t(fileIndex)];
    CustomPlanImage& image = *importImages[std::size_t(fileIndex)];
    // The counts were checked to fit the image before the body is read.
    if (!readOver(file, image.tv, 3 * qint64(image.header.tvChannelCount)))
        return 0;
    for (auto& group : image.groups)
        if (!readOver(file, &group, sizeof group))
            return 0;
    std::uint8_t stored[4] = {0, 0, 0, 0};
    if (!readOver(file, stored, 4))
        return 0;
    // The stored sum is big-endian: the bytes 00 00 12 34 give 4660. If the file ends early, the
    // missing bytes count as 0.
    image.checksum = ReadBigEndian32(stored);
    return 1;
}

// Returns 0 when the plan leaves nothing to use: no TV channel in use, or presets disabled and no
// user group. Returns 1 when presets remain available, and 2 when all depends on the user groups,
// whose channels must then be tested one by one.
int ChannelPlanDatabase::ClassifyImportedPlan(int k)
{
    const CustomPlanImage& image = *importImages[std::size_t(k)];
    bool tvInUse = false;
    for (int i = 0; i < image.header.tvChannelCount && i < kCustomPlanMaxTvChannels; ++i)
        if (image.tv[i].use != 0)
            tvInUse = true;
    if (!tvInUse)
        return 0;
    if (image.header.presetsDisabled != 1)
        return 1;
    for (int g = 0; g < image.header.groupCount && g < kCustomPlanGroupCount; ++g)
        if (image.groups[g].inUse == 1)
            return 2;
    return 0;
}

int ChannelPlanDatabase::HasUsableUserChannel(int k)
{
    const CustomPlanImage& image = *importImages[std::size_t(k)];
    for (int g = 0; g < image.header.groupCount && g < kCustomPlanGroupCount; ++g)
        for (int j = 0; j < image.header.channelsPerGroup && j < kCustomPlanChannelsPerGroup; ++j) {
            const std::uint16_t v = image.groups[g].channel(j);
            // Channels are stored in steps of 0.025 MHz, so 20000 means 500 MHz. The empty mark is
            // excluded first, or it would be tested as a frequency.
            if (v != kCustomPlanEmptySlot && IsFrequencyUsable(k, v * 0.025) == 1)
                return 1;
        }
    return 0;
}

// Works in two passes: every file is read and checked before the first database write, so a bad
// file among several changes nothing in the databases. Returns 1 on success; the failures after
// opening the databases show a message and return 0.
int ChannelPlanDatabase::ImportSrcFiles()
{
    // The files and images of an earlier import are not this one's.
    ClearFileList();
    CloseFiles();
    const int n = int(importPaths.size());
    for (const QString& path : importPaths)
        if (!OpenImportFile(path)) {
            showMessage(kBrokenText, kImport);
            return 0;
        }
    if (!Open(1, 1))
        return 0;
    SetProgress(5);
    importCodes.clear();

    enum class Reason { None, Broken, Duplicate, OtherRegion, AllUnusable };
    Reason reason = Reason::None;
    const std::size_t firstImage = importImages.size();
    for (int k = 0; k < n && reason == Reason::None; ++k) {
        workImage.checksum = 0;
        if (!ReadImportHeader(*importFiles[std::size_t(k)])) {
            reason = Reason::Broken;
            break;
        }
        const int index = int(importImages.size()) - 1;
        CustomPlanImage& image = *importImages.back();
        const CustomChannelPlanRecord& h = image.header;
        // Regions outside 1 to 4 count as damage; a valid region that differs from the program's
        // gets its own message below.
        if (h.formatVersion > 1 || h.reserved1 != 0 || h.region < 1 || h.region > 4) {
            reason = Reason::Broken;
            break;
        }
        if (h.region != g_location) {
            reason = Reason::OtherRegion;
            break;
        }
        // Only 12 groups of 24 channels and up to 16 TV channels fit the image.
        if (h.sourceInUse > 1 || !sourceMap.contains(h.bandBlockCode) || h.presetsDisabled > 1
            || h.tvChannelCount != tvCountMap.value(h.bandBlockCode) || !CustomPlanCountsFit(h)) {
            reason = Reason::Broken;
            break;
        }
        if (!ReadImportBody(index)) {
            reason = Reason::Broken;
            break;
        }
        const int p = SourcePosition(h.bandBlockCode);
        const int kind = ClassifyImportedPlan(index);
        // Kind 0 is unusable and kind 1 is usable. For kind 2 the channel test decides: a result
        // of 1 gives 0, a result of 0 gives 1.
        unusableCandidate[p] = kind == 0 ? 1 : kind == 2 ? 1 - HasUsableUserChannel(index) : 0;
        unusable[p] = unusableCandidate[p];

        // The sum is recomputed over the image in memory and compared with the one read from the
        // file.
        workImage.checksum = CustomPlanByteSum(image);
        if (workImage.checksum != image.checksum) {
            reason = Reason::Broken;
            break;
        }
        // Two files for the same band block would overwrite each other's plan, so the second one
        // ends the import.
        if (std::find(importCodes.begin(), importCodes.end(), h.bandBlockCode) != importCodes.end()) {
            reason = Reason::Duplicate;
            break;
        }
        importCodes.push_back(h.bandBlockCode);
        // Checking takes the progress from 5 to 10: with two files it shows 7, then 10.
        SetProgress(5 * (k + 1) / n + 5);
    }

    // The count runs over all sources, so those without a file in this import take part with the
    // state they already have.
    int unusableSources = 0;
    for (int i = 0; i < sourceCount; ++i)
        if (unusable[i] == 1)
            ++unusableSources;
    // If no source would remain usable, the flags of the files read in this run go back to 0 and
    // this reason replaces an earlier one. The test for sourceCount keeps an empty source list
    // from being refused as 0 == 0.
    if (sourceCount > 0 && unusableSources == sourceCount) {
        for (std::size_t i = firstImage; i < importImages.size(); ++i) {
            const int p = SourcePosition(importImages[i]->header.bandBlockCode);
            if (p >= 0)
                unusable[p] = 0;
        }
        reason = Reason::AllUnusable;
    }

    switch (reason) {
    case Reason::None: break;
    case Reason::Broken: showMessage(kBrokenText, kImport); return 0;
    case Reason::Duplicate: showMessage(kDuplicateText, kImport); return 0;
    case Reason::OtherRegion: showMessage(kOtherRegionText, kImport); return 0;
    case Reason::AllUnusable: showMessage(kAllUnusableText, QStringLiteral("Custom Setting")); return 0;
    }

    // Writing. One batch per connection keeps the many single-row statements
    // fast; it is committed after a failure as well, so that what was written
    // before the failure stays, as with statements committed one by one.
    bandInfoMap.clear();
    std::vector<std::uint8_t> codes;
    const int m = int(importImages.size() - firstImage);
    bool ok = true;
    if (auto error = platform::catchDatabaseError([&] { beginBatch(); })) {
        report(*error);
        ok = false;
    }
    for (int k = 0; ok && k < m; ++k) {
        const int index = int(firstImage) + k;
        CustomPlanImage& image = *importImages[std::size_t(index)];
        // The code is kept apart from the image because the steps below can change the header,
        // while the final loop needs the file's own band block.
        const std::uint8_t code = image.header.bandBlockCode;
        codes.push_back(code);
        ok = WriteUserGroups(index) && ApplyTvChannelRules(index);
        // Band block 3 shares the plan of code 6, so the TV rules run a second time with the
        // header set to 3. The user groups are written once.
        if (ok && code == 6) {
            image.header.bandBlockCode = 3;
            ok = ApplyTvChannelRules(index);
        }
        // Writing takes the progress from 10 to 100: with two images it shows 55, then 100.
        if (ok)
            SetProgress(90 * (k + 1) / m + 10);
    }
    // Runs after a failed step too, and a failing commit makes the whole import fail.
    if (!endBatch())
        ok = false;
    if (!ok) {
        showMessage(kWriteFailedText, kImport);
        return 0;
    }
    // The position follows the file's own band block (the rules may have
    // moved the image from block 3 to block 6).
    for (int k = 0; k < m && k < kCustomPlanMaxSources; ++k) {
        const int p = SourcePosition(codes[std::size_t(k)]);
        // A band block without a position is left out of the result lists instead of being used as
        // an index.
        if (p < 0)
            continue;
        importedPaths[p] = importPaths[k];
        importedSourcePositions[k] = p;
    }
    importedCount = n;
    return 1;
}

// Imports a single file in place of whatever importPaths held. The lists, files and databases are
// released whether the import worked or not, so the caller only has to look at the result.
int ChannelPlanDatabase::ImportOneSrcFile(const QString& path)
{
    importPaths = QStringList{path};
    const int result = ImportSrcFiles();
    importPaths.clear();
    ClearFileList();
    CloseFiles();
    Close();
    return result;
}
