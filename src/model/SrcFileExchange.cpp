/*
 * Moves custom channel plans between the databases, .src files, and the settings and adviser files
 * that embed such plans. Export builds one plan at a time in the shared work image and saves it.
 * Extraction turns each block in use into its own .src file and lists the paths in
 * m_state.importPaths. Import works from that same list: it opens the files, checks them all, and
 * only then writes through the plan writer in one batch. Files, images, codes and paths are
 * matched by index, so their order must stay the same.
 */
#include "model/SrcFileExchange.h"

#include "config/Config.h"
#include "model/CustomPlanFileHeaders.h"
#include "model/CustomPlanStore.h"
#include "model/CustomPlanWriter.h"
#include "model/ModelHost.h"
#include "model/ModelLog.h"
#include "platform/CheckedOpen.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>

namespace {

const QString kProduct = QStringLiteral("Dezodazizevedar");
const QString kImport = QStringLiteral("Import");
const QString kExtraction = QStringLiteral("Export -> Import");
// One plan image (under 64 KB); a larger file is no .src file.
constexpr qint64 kMaxSrcFileBytes = 1024 * 1024;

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
    // A size of zero succeeds without touching the device, so a plan that counts no TV channels is
    // no error here.
    return size == 0 || file.read(static_cast<char*>(data), size) == size;
}

// Reads up to `size` bytes over what is there; false only on a read error.
bool readOver(QIODevice& file, void* data, qint64 size)
{
    // A short read passes, and the bytes that did not arrive keep what the caller put there.
    // Callers therefore have to fill the target with defaults first.
    return size == 0 || file.read(static_cast<char*>(data), size) >= 0;
}

bool skip(QIODevice& file, qint64 bytes)
{
    return file.seek(file.pos() + bytes);
}

// A name component of a file name: no folder separators from outside text.
QString fileNamePart(QString text)
{
    // The text is a copy, so the caller's name stays as it was; "A/B" comes back as "A_B".
    for (QChar& c : text)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            c = QLatin1Char('_');
    return text;
}

} // namespace

SrcFileExchange::SrcFileExchange(CustomPlanState& state, CustomPlanStore& store, CustomPlanWriter& writer,
                                 const ModelHost& host)
    : m_state(state), m_store(store), m_writer(writer), m_host(host)
{
}

bool SrcFileExchange::refuse(const char* why, const QString& text, const QString& caption) const
{
    // The log gets the technical reason and the user the text. The result is false in every case,
    // so a caller can refuse and return in one statement.
    qCInfo(lcModel, "%s", why);
    showBox(text, caption);
    return false;
}

void SrcFileExchange::showBox(const QString& text, const QString& caption) const
{
    m_host.messageBox(text, caption, 16, 0);
}

void SrcFileExchange::showBox(Refusal refusal) const
{
    switch (refusal) {
    case Refusal::None: break;
    case Refusal::Broken: showBox(kBrokenText, kImport); break;
    case Refusal::Duplicate: showBox(kDuplicateText, kImport); break;
    case Refusal::OtherRegion: showBox(kOtherRegionText, kImport); break;
    case Refusal::AllUnusable: showBox(kAllUnusableText, QStringLiteral("Custom Setting")); break;
    }
}

QString SrcFileExchange::exportFileName(std::uint8_t code, const QString& customName) const
{
    // Local time goes into the name down to the second, so two exports of the same plan within one
    // second get the same path.
    const platform::SystemTime t = m_host.localTime();
    const QString year = QString::number(t.year).right(2);
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // All parts go into one arg() call, which replaces the markers in a single pass; a "%1" inside
    // a custom name is therefore not expanded. Year 2031 gives "31" and month 3 gives "03".
    return QStringLiteral("%1_%2_%3%4%5%6%7%8.src")
        .arg(fileNamePart(m_state.nameMap.value(code)), fileNamePart(customName), year, two(t.month), two(t.day),
             two(t.hour), two(t.minute), two(t.second));
}

// ---- Export and extraction ---------------------------------------------

bool SrcFileExchange::ExportSrcFiles(const QString& folder, const QString& customName)
{
    if (m_state.exportCount == 0)
        return false;
    // Paths of an earlier export are dropped first, so a source that is not exported this time
    // shows an empty path.
    for (auto& path : m_state.exportedPaths)
        path.clear();
    if (!m_store.Open(true, false)) {
        m_store.Close();
        return false;
    }
    // The second bound keeps the index inside exportCodes when exportCount is larger than the
    // list. With three codes the progress runs 33, 66, 100.
    for (int i = 0; i < m_state.exportCount && i < int(m_state.exportCodes.size()); ++i) {
        if (!BuildCustomBlock(true, folder, customName, m_state.exportCodes[std::size_t(i)], false))
            return false;
        m_state.SetProgress(100 * (i + 1) / m_state.exportCount);
    }
    m_store.Close();
    return true;
}

bool SrcFileExchange::BuildCustomBlock(bool useChannelPlan, const QString& folder, const QString& customName,
                                       std::uint8_t code, bool useAdviser)
{
    if (!m_store.BuildWorkImage(code, customName, useChannelPlan, useAdviser))
        return false;
    // Without a folder the caller wants only the work image. It stays in m_state, with no checksum
    // set here and no file written.
    if (folder.isEmpty())
        return true;

    CustomPlanImage& image = m_state.workImage;
    // The sum must be taken after the image is complete and before its bytes are built, because
    // import compares it with a sum of its own.
    image.checksum = CustomPlanByteSum(image);
    const QString path = QDir(folder).filePath(exportFileName(code, customName));
    // A code without a position still gets its file; only the record of its path is left out.
    const int position = m_state.SourcePosition(code);
    if (position >= 0)
        m_state.exportedPaths[position] = path;
    if (!platform::saveFile(path, BuildSrcFileBytes(image))) {
        refuse("export: the .src file cannot be written", QStringLiteral("File Open Error"), kProduct);
        // This changes the current directory of the whole process, so relative paths used
        // elsewhere are resolved from the program folder afterwards.
        QDir::setCurrent(platform::programFolder());
        return false;
    }
    return true;
}

bool SrcFileExchange::ReadSourceFile(SourceFileKind kind, const QString& path, const QString& folder,
                                     const QString& customName, bool withUserList)
{
    // Both extractions append to importPaths, so it has to start empty. ImportSrcFiles reads the
    // same list, which lets the extracted files be imported next.
    m_state.importPaths.clear();
    for (auto& p : m_state.exportedPaths)
        p.clear();
    switch (kind) {
    case SourceFileKind::SettingsFile: return ExtractFromSettingsFile(path, folder, customName);
    case SourceFileKind::AdviserFile: return ExtractFromCpaFile(path, folder, customName, withUserList);
    }
    // A kind outside the two cases only clears the lists and counts as success.
    return true;
}

bool SrcFileExchange::ExtractFromSettingsFile(const QString& path, const QString& folder, const QString& customName)
{
    QFile file;
    if (platform::openForReading(file, path, kMaxSettingsFileBytes) != platform::OpenCheck::Opened) {
        return refuse("extraction: the settings file cannot be opened",
                      QStringLiteral("rid2 File Open Error"), kProduct);
    }
    SettingsFileHeader header;
    std::memset(&header, 0, sizeof header);
    // A short header gives -1, the same as an offset that cannot be used, so one test below
    // handles both. The zero fill keeps the count defined in that case.
    const std::int64_t offset = readExact(file, &header, sizeof header) ? SettingsFileCustomBlockOffset(header) : -1;
    if (offset < 0 || header.customBlockCount < 0) {
        return refuse("extraction: the settings file's header is short or counts below zero", kBrokenText, kImport);
    }
    const int count = header.customBlockCount;
    // A file without custom blocks is a success, and returning here avoids both the seek and a
    // division by zero in the progress.
    if (count == 0)
        return true;
    if (!file.seek(offset)) {
        return refuse("extraction: the settings file ends before its custom blocks", kBrokenText, kImport);
    }
    for (int m = 0; m < count; ++m) {
        // Each call leaves the file at the start of the next block, so the blocks must be taken in
        // order and none may be left half read. Files written before a failure stay on disk.
        if (!WriteSrcFromBlock(file, folder, customName))
            return false;
        m_state.SetProgress(100 * (m + 1) / count);
    }
    return true;
}

bool SrcFileExchange::ExtractFromCpaFile(const QString& path, const QString& folder, const QString& customName,
                                         bool withUserList)
{
    QFile file;
    if (platform::openForReading(file, path, kMaxCpaFileBytes) != platform::OpenCheck::Opened) {
        return refuse("extraction: the adviser file cannot be opened", QStringLiteral("cpa File Open Error"), kProduct);
    }
    CpaFileHeader header;
    InitCpaFileHeader(header, g_location);
    if (!readExact(file, &header, sizeof header)) {
        return refuse("extraction: the adviser file's header is short", kBrokenText, kImport);
    }
    // The region is compared before the offset is worked out, so a file of another region gets its
    // own message and not the one for broken files.
    if (header.region != g_location) {
        return refuse("extraction: the adviser file is of another region", kWrongRegionFileText, kExtraction);
    }
    // The start of the blocks depends on whether the file carries a user list, so withUserList
    // must match the way the file was written.
    if (!file.seek(CpaFileCustomBlockOffset(header, withUserList))) {
        return refuse("extraction: the adviser file ends before its custom blocks", kBrokenText, kImport);
    }
    const std::uint32_t count = header.customBlockCount;
    for (std::uint32_t m = 0; m < count; ++m) {
        // A block that cannot be turned into a file ends the extraction:
        // the rest of the file cannot be trusted either.
        if (!WriteSrcFromBlock(file, folder, customName))
            return false;
        // The product is formed in 64 bits because 100 * (m + 1) would overflow 32 bits from about
        // 42.9 million blocks on. A count of zero never gets here.
        m_state.SetProgress(int(100 * (std::uint64_t(m) + 1) / count));
    }
    return true;
}

bool SrcFileExchange::WriteSrcFromBlock(QIODevice& file, const QString& folder, const QString& customName)
{
    CustomPlanImage image;
    InitCustomPlanImage(image);
    // The counts are checked before the body is read because they set how many bytes go into the
    // fixed arrays of the image: 16 TV channels make 3 * 16 = 48 bytes.
    if (!readExact(file, &image.header, sizeof image.header) || !CustomPlanCountsFit(image.header)) {
        return refuse("extraction: a custom block's record is short or its counts do not fit", kBrokenText, kImport);
    }
    if (image.header.region != g_location) {
        return refuse("extraction: a custom block is of another region", kWrongRegionFileText, kExtraction);
    }
    // A block not in use yields no file and no path but is no failure. Its body still has to be
    // passed over, or the next header would be read from the middle of it.
    if (image.header.sourceInUse == 0) {
        skip(file, CustomBlockBodySize(image.header));
        return true;
    }
    // The custom name given by the caller replaces the one in the block, and has to do so before
    // the checksum is taken.
    SetCustomName(image.header, customName);
    if (!readExact(file, image.tv, 3 * qint64(image.header.tvChannelCount))
        || !readExact(file, image.groups, qint64(kCustomGroupBytes))) {
        return refuse("extraction: a custom block's body is short", kBrokenText, kImport);
    }
    image.checksum = CustomPlanByteSum(image);
    const std::uint8_t code = image.header.bandBlockCode;
    const QString path = QDir(folder).filePath(exportFileName(code, customName));
    if (!platform::saveFile(path, BuildSrcFileBytes(image))) {
        return refuse("extraction: the .src file cannot be written",
                      QStringLiteral("SRC file open error for write"), kProduct);
    }
    // Added only after the file is written, so importPaths names no file that failed to save.
    m_state.importPaths.append(path);
    const int position = m_state.SourcePosition(code);
    if (position >= 0)
        m_state.exportedPaths[position] = path;
    return true;
}

// ---- Import ----------------------------------------------------------

void SrcFileExchange::ClearFileList()
{
    // The images are owned by this list, so references into it end here.
    m_state.importImages.clear();
}

void SrcFileExchange::CloseFiles()
{
    // An entry may be null, hence the test. Clearing the list also destroys the file objects.
    for (auto& file : m_state.importFiles)
        if (file)
            file->close();
    m_state.importFiles.clear();
}

bool SrcFileExchange::OpenImportFile(const QString& path)
{
    auto file = std::make_unique<QFile>();
    if (platform::openForReading(*file, path, kMaxSrcFileBytes) != platform::OpenCheck::Opened)
        return false;
    // Only opened files are added. Import stops at the first that fails, so the index of a file
    // stays the index of its path.
    m_state.importFiles.push_back(std::move(file));
    return true;
}

bool SrcFileExchange::ReadImportHeader(QIODevice& file)
{
    auto image = std::make_unique<CustomPlanImage>();
    InitCustomPlanImage(*image);
    // The image starts from its defaults, and a short file leaves them in the part it does not
    // reach. The field checks and the checksum in checkImportFiles decide whether such a record is
    // accepted.
    if (!readOver(file, &image->header, sizeof image->header))
        return false;
    m_state.importImages.push_back(std::move(image));
    return true;
}

bool SrcFileExchange::ReadImportBody(int fileIndex)
{
    // The header must have been read already: file and image share one index, and the file has to
    // stand right behind its header.
    if (fileIndex < 0 || std::size_t(fileIndex) >= m_state.importFiles.size()
        || std::size_t(fileIndex) >= m_state.importImages.size())
        return false;
    QFile& file = *m_state.importFiles[std::size_t(fileIndex)];
    CustomPlanImage& image = *m_state.importImages[std::size_t(fileIndex)];
    // The counts were checked to fit the image before the body is read.
    if (!readOver(file, image.tv, 3 * qint64(image.header.tvChannelCount)))
        return false;
    for (auto& group : image.groups)
        if (!readOver(file, &group, sizeof group))
            return false;
    // Bytes that the file does not supply stay zero. The stored sum is big-endian, so 00 00 01 02
    // reads as 258.
    std::uint8_t stored[4] = {0, 0, 0, 0};
    if (!readOver(file, stored, 4))
        return false;
    image.checksum = ReadBigEndian32(stored);
    return true;
}

ImportedPlanUse SrcFileExchange::ClassifyImportedPlan(int k) const
{
    const CustomPlanImage& image = *m_state.importImages[std::size_t(k)];
    bool tvInUse = false;
    // With no TV channel in use the plan offers nothing, whatever its groups say, so this test
    // comes first.
    for (int i = 0; i < image.header.tvChannelCount && i < kCustomPlanMaxTvChannels; ++i)
        if (image.tv[i].use != 0)
            tvInUse = true;
    if (!tvInUse)
        return ImportedPlanUse::Nothing;
    // Presets that are not disabled are enough on their own; the user groups matter only when the
    // value is 1.
    if (image.header.presetsDisabled != 1)
        return ImportedPlanUse::StandardChannels;
    for (int g = 0; g < image.header.groupCount && g < kCustomPlanGroupCount; ++g)
        if (image.groups[g].inUse == 1)
            return ImportedPlanUse::UserGroupsOnly;
    return ImportedPlanUse::Nothing;
}

bool SrcFileExchange::HasUsableUserChannel(int k)
{
    const CustomPlanImage& image = *m_state.importImages[std::size_t(k)];
    for (int g = 0; g < image.header.groupCount && g < kCustomPlanGroupCount; ++g)
        for (int j = 0; j < image.header.channelsPerGroup && j < kCustomPlanChannelsPerGroup; ++j) {
            const std::uint16_t v = image.groups[g].channel(j);
            // Channel values count in steps of 0.025, so 28000 is tested as 700. Empty slots are
            // left out before the conversion, and the first usable channel ends the search.
            if (v != kCustomPlanEmptySlot && m_writer.IsFrequencyUsable(k, v * 0.025))
                return true;
        }
    return false;
}

SrcFileExchange::Refusal SrcFileExchange::checkImportFiles()
{
    const int n = int(m_state.importPaths.size());
    int k = 0;
    // Captures k by reference, so the log names the file being checked at that moment, counted
    // from 1.
    auto refused = [&](Refusal refusal, const char* why) {
        qCInfo(lcModel, "import: file %d of %d: %s", k + 1, n, why);
        return refusal;
    };
    for (; k < n; ++k) {
        m_state.workImage.checksum = 0;
        if (!ReadImportHeader(*m_state.importFiles[std::size_t(k)]))
            return refused(Refusal::Broken, "the record cannot be read");
        // Equals k only because ImportSrcFiles empties the image list beforehand. ReadImportBody
        // uses this index for the file as well, so leftover images would pair a header with the
        // wrong file.
        const int index = int(m_state.importImages.size()) - 1;
        CustomPlanImage& image = *m_state.importImages.back();
        const CustomChannelPlanRecord& h = image.header;
        // Comes before the comparison with the current region, so a value outside 1 to 4 counts as
        // broken and only a valid but different one as another region.
        if (h.formatVersion > 1 || h.reserved1 != 0 || h.region < 1 || h.region > 4)
            return refused(Refusal::Broken, "unknown format version or region");
        if (h.region != g_location)
            return refused(Refusal::OtherRegion, "of another region");
        // Only 12 groups of 24 channels and up to 16 TV channels fit the image.
        if (h.sourceInUse > 1 || !m_state.sourceMap.contains(h.bandBlockCode) || h.presetsDisabled > 1
            || h.tvChannelCount != m_state.tvCountMap.value(h.bandBlockCode) || !CustomPlanCountsFit(h))
            return refused(Refusal::Broken, "not a source of the region, or counts that do not fit");
        if (!ReadImportBody(index))
            return refused(Refusal::Broken, "the body cannot be read");
        const int p = m_state.SourcePosition(h.bandBlockCode);
        const ImportedPlanUse use = ClassifyImportedPlan(index);
        // User groups alone do not make a plan usable: at least one of their channels must also
        // pass the writer's frequency test.
        const bool unusable = use == ImportedPlanUse::Nothing
            || (use == ImportedPlanUse::UserGroupsOnly && !HasUsableUserChannel(index));
        // Set before the checksum and duplicate tests, so a file refused by those has already
        // changed the flags of its source.
        m_state.unusable[p] = m_state.unusableCandidate[p] = unusable ? 1 : 0;

        m_state.workImage.checksum = CustomPlanByteSum(image);
        if (m_state.workImage.checksum != image.checksum)
            return refused(Refusal::Broken, "the checksum does not match");
        // The code is added only after this search, so a file does not meet itself. ImportSrcFiles
        // clears the list, which limits the test to one import.
        if (std::find(m_state.importCodes.begin(), m_state.importCodes.end(), h.bandBlockCode)
            != m_state.importCodes.end())
            return refused(Refusal::Duplicate, "a second file of one band block");
        m_state.importCodes.push_back(h.bandBlockCode);
        // Checking covers 5 to 10 percent: two files give 7 and 10. Writing continues from there
        // to 100.
        m_state.SetProgress(5 * (k + 1) / n + 5);
    }
    return Refusal::None;
}

bool SrcFileExchange::allSourcesUnusable(std::size_t firstImage)
{
    const int count = m_state.sourceCount;
    // All sources of the region count, including those without a file in this import, whose flags
    // come from earlier. A region with no sources is not treated as unusable.
    if (count == 0 || std::count(m_state.unusable, m_state.unusable + count, 1) != count)
        return false;
    // The import is about to be refused, so the flags its own files set are taken back to 0.
    for (std::size_t i = firstImage; i < m_state.importImages.size(); ++i) {
        const int p = m_state.SourcePosition(m_state.importImages[i]->header.bandBlockCode);
        if (p >= 0)
            m_state.unusable[p] = 0;
    }
    return true;
}

bool SrcFileExchange::writeImportedPlans(std::size_t firstImage, std::vector<std::uint8_t>& codes)
{
    // One batch per connection keeps the many single-row statements fast; it
    // is committed after a failure as well, so that what was written before
    // the failure stays, as with statements committed one by one.
    m_state.bandInfoMap.clear();
    const int m = int(m_state.importImages.size() - firstImage);
    bool ok = true;
    if (auto error = platform::catchDatabaseError([&] { m_store.beginBatch(); })) {
        m_store.report(*error);
        ok = false;
    }
    for (int k = 0; ok && k < m; ++k) {
        const int index = int(firstImage) + k;
        CustomPlanImage& image = *m_state.importImages[std::size_t(index)];
        const std::uint8_t code = image.header.bandBlockCode;
        // Recorded before the rules run, since the band block code in the image can change below;
        // the caller needs the one from the file.
        codes.push_back(code);
        ok = m_writer.WriteUserGroups(index) && m_writer.ApplyTvChannelRules(index);
        // A plan of block 6 has its TV channel rules applied a second time as block 3. The image
        // keeps code 3 afterwards.
        if (ok && code == 6) {
            image.header.bandBlockCode = 3;
            ok = m_writer.ApplyTvChannelRules(index);
        }
        if (ok)
            m_state.SetProgress(90 * (k + 1) / m + 10);
    }
    // endBatch stands first so that it also runs when ok is already false; swapping the operands
    // would skip it after a failure.
    return m_store.endBatch() && ok;
}

bool SrcFileExchange::ImportSrcFiles()
{
    // The files and images of an earlier import are not this one's.
    ClearFileList();
    CloseFiles();
    for (const QString& path : m_state.importPaths)
        if (!OpenImportFile(path)) {
            return refuse("import: a file cannot be opened", kBrokenText, kImport);
        }
    if (!m_store.Open(true, true))
        return false;
    m_state.SetProgress(5);
    m_state.importCodes.clear();

    const std::size_t firstImage = m_state.importImages.size();
    Refusal refusal = checkImportFiles();
    // Runs even when a file was refused, and its answer then replaces the earlier reason, so only
    // one box appears.
    if (allSourcesUnusable(firstImage)) {
        qCInfo(lcModel, "import: no source would keep a usable channel");
        refusal = Refusal::AllUnusable;
    }
    if (refusal != Refusal::None) {
        showBox(refusal);
        return false;
    }

    std::vector<std::uint8_t> codes;
    if (!writeImportedPlans(firstImage, codes)) {
        return refuse("import: writing into the databases failed", kWriteFailedText, kImport);
    }
    // The position follows the file's own band block (the rules may have
    // moved the image from block 3 to block 6).
    for (std::size_t k = 0; k < codes.size() && k < std::size_t(kCustomPlanMaxSources); ++k) {
        const int p = m_state.SourcePosition(codes[k]);
        if (p < 0)
            continue;
        // Codes, images and paths were filled in the same order, so entry k of each belongs to the
        // same file.
        m_state.importedPaths[p] = m_state.importPaths[qsizetype(k)];
        m_state.importedSourcePositions[k] = p;
    }
    m_state.importedCount = int(m_state.importPaths.size());
    return true;
}

bool SrcFileExchange::ImportOneSrcFile(const QString& path)
{
    m_state.importPaths = QStringList{path};
    // The result is kept while the list, images, files and store are released, which happens after
    // a refusal too. The paths and positions noted by the import remain in m_state.
    const bool imported = ImportSrcFiles();
    m_state.importPaths.clear();
    ClearFileList();
    CloseFiles();
    m_store.Close();
    return imported;
}
