// libFuzzer target over the custom channel-plan exchange files: the ".src"
// import with its checks and its writing into the databases, and the
// extraction of custom blocks from settings (".rid2") and adviser (".cpa")
// files into ".src" files. Build and run as README.md "Fuzz targets" says.
// Input: byte 0 chooses the reader (bits 0-1: one ".src" file, two ".src"
// files split at the share byte 1 gives, a settings file, an adviser file;
// bit 6: the adviser file's user list). Bit 7 repairs headers, counts and
// checksums so that most inputs get past the first checks.
#include "CustomPlanWorld.h"

#include "model/CustomPlanFileHeaders.h"

#include <cstring>

namespace {

fuzz::CustomPlanWorld* world = nullptr;

template <typename Header>
Header readHeader(std::vector<std::uint8_t>& bytes)
{
    Header header;
    if (bytes.size() < sizeof header)
        bytes.resize(sizeof header, 0);
    std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

std::vector<std::uint8_t> repairSettingsFile(std::span<const std::uint8_t> in)
{
    std::vector<std::uint8_t> head(in.begin(), in.begin() + std::ptrdiff_t(std::min(in.size(), sizeof(SettingsFileHeader))));
    SettingsFileHeader h = readHeader<SettingsFileHeader>(head);
    for (std::int32_t* count : {&h.receiverCount, &h.remoteUnitCount, &h.statusPageCount, &h.omitListCount,
                                &h.channelLabelCount, &h.baseUnitCount})
        *count &= 3;
    h.customBlockCount &= 7;
    const std::int32_t marks[] = {0, 1, 4, 4};
    h.layoutMark = marks[h.layoutMark & 3];
    std::vector<std::uint8_t> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    const std::size_t offset = std::size_t(SettingsFileCustomBlockOffset(h));
    std::span<const std::uint8_t> rest = in.subspan(std::min(in.size(), sizeof h));
    const std::size_t filler = std::min(rest.size(), offset - sizeof h);
    out.insert(out.end(), rest.begin(), rest.begin() + std::ptrdiff_t(filler));
    out.resize(offset, 0);
    fuzz::repairBlocks(rest.subspan(filler), std::size_t(h.customBlockCount), out);
    return out;
}

std::vector<std::uint8_t> repairCpaFile(std::span<const std::uint8_t> in, bool withUserList)
{
    std::vector<std::uint8_t> head(in.begin(), in.begin() + std::ptrdiff_t(std::min(in.size(), sizeof(CpaFileHeader))));
    CpaFileHeader h = readHeader<CpaFileHeader>(head);
    h.region = std::uint8_t(g_location);
    for (std::uint32_t* count : {&h.bandCount, &h.tvCount, &h.otherDeviceCount, &h.peakCount, &h.channelCount,
                                 &h.userFrequencyCount})
        *count &= 3;
    h.customBlockCount &= 7;
    std::vector<std::uint8_t> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    const std::size_t offset = std::size_t(CpaFileCustomBlockOffset(h, withUserList));
    std::span<const std::uint8_t> rest = in.subspan(std::min(in.size(), sizeof h));
    const std::size_t filler = std::min(rest.size(), offset - sizeof h);
    out.insert(out.end(), rest.begin(), rest.begin() + std::ptrdiff_t(filler));
    out.resize(offset, 0);
    fuzz::repairBlocks(rest.subspan(filler), h.customBlockCount, out);
    return out;
}

void clearFolder(const QString& path)
{
    QDir dir(path);
    dir.removeRecursively();
    QDir().mkpath(path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    world = &fuzz::customPlanWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0];
    const bool repair = mode & 0x80;
    const std::span<const std::uint8_t> body(data + 2, size - 2);
    world->restore();

    switch (mode & 3) {
    case 0:
    case 1: {
        std::vector<std::vector<std::uint8_t>> files;
        if ((mode & 3) == 0) {
            files.emplace_back(body.begin(), body.end());
        } else {
            const std::size_t split = body.size() * data[1] / 256;
            files.emplace_back(body.begin(), body.begin() + std::ptrdiff_t(split));
            files.emplace_back(body.begin() + std::ptrdiff_t(split), body.end());
        }
        QStringList paths;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (repair)
                fuzz::repairBlock(files[i], true);
            paths << fuzz::scratchPath(QStringLiteral("in%1.src").arg(i));
            fuzz::writeFile(paths.back(), files[i]);
        }
        ChannelPlanDatabase database(world->data());
        database.importPaths = paths;
        database.ImportSrcFiles();
        database.Reset();
        break;
    }
    case 2:
    case 3: {
        const bool settings = (mode & 3) == 2;
        const bool withUserList = mode & 0x40;
        std::vector<std::uint8_t> file(body.begin(), body.end());
        if (repair)
            file = settings ? repairSettingsFile(body) : repairCpaFile(body, withUserList);
        const QString path = fuzz::scratchPath(settings ? QStringLiteral("in.rid2") : QStringLiteral("in.cpa"));
        fuzz::writeFile(path, file);
        const QString out = fuzz::scratchPath(QStringLiteral("out"));
        clearFolder(out);
        ChannelPlanDatabase database(world->data());
        database.ReadSourceFile(settings ? SourceFileKind::SettingsFile : SourceFileKind::AdviserFile, path, out,
                                QStringLiteral("FZ"), withUserList);
        // What the extraction wrote is what the dialog imports next.
        if (!database.importPaths.isEmpty())
            database.ImportSrcFiles();
        database.Reset();
        break;
    }
    }
    return 0;
}
