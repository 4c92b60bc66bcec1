/*
 * Tells the kinds of a RID2 file apart from its header counts and first receiver record, and finds
 * where the sections after the custom blocks begin. DetectSettingFileKind checks magic and size,
 * moves to byte 16 and lets DetectSettingFileLayout read on from there. The functions leave the
 * file position moved, so a caller has to seek before reading.
 */
#include "files/SettingsFileLayout.h"

#include "files/SettingsFileRecords.h"
#include "model/CustomPlanBlocks.h"
#include "model/CustomPlanFileHeaders.h"

#include <QIODevice>
#include <cstring>

namespace {

bool readExactly(QIODevice& file, void* to, qint64 length)
{
    return file.read(static_cast<char*>(to), length) == length;
}

// A seek that stays within the data (a buffer refuses anything beyond it).
bool seekTo(QIODevice& file, qint64 offset)
{
    return offset >= 0 && offset <= file.size() && file.seek(offset);
}

} // namespace

qint64 FindLoadSelectionSection(QIODevice& file)
{
    SettingsFileHeader header;
    if (!seekTo(file, 16) || !readExactly(file, reinterpret_cast<char*>(&header) + 16, sizeof header - 16))
        return 0;
    const std::int64_t first = SettingsFileCustomBlockOffset(header);
    if (first < 0 || header.customBlockCount < 0 || !seekTo(file, first))
        return 0;
    for (std::int32_t i = 0; i < header.customBlockCount; ++i) {
        CustomChannelPlanRecord head;
        if (!readExactly(file, &head, sizeof head))
            return 0;
        // The head is followed by 50 bytes per group and 3 per TV channel: 2 groups and 10
        // channels skip 130 bytes.
        const qint64 next = file.pos() + 50 * qint64(head.groupCount) + 3 * qint64(head.tvChannelCount);
        if (!seekTo(file, next))
            return 0;
    }
    return file.pos();
}

bool DetectSettingFileLayout(QIODevice& file, int& layoutMark)
{
    std::int32_t counts[8] = {};
    std::uint8_t rest[16];
    const bool whole = readExactly(file, counts, sizeof counts) && readExactly(file, rest, sizeof rest);
    const std::int32_t receivers = counts[0];
    layoutMark = counts[6];
    const std::int32_t baseUnits = counts[7];
    bool current;
    if (receivers > 0) {
        ReceiverFileRecord first;
        // In the packed layouts bytes 2-3 begin the address; layout A has two zero bytes there.
        current = whole && readExactly(file, &first, sizeof first) && (first.receiver.address[0] | first.receiver.address[1]) != 0;
    } else {
        // Without receivers there is no address to look at, so the layout mark decides unless
        // there are base units, which layout A does not have.
        current = layoutMark == kSettingsFileLayoutMark;
    }
    return baseUnits > 0 || current;
}

int DetectSettingFileKind(QIODevice& file)
{
    char magic[4];
    if (!seekTo(file, 0) || !readExactly(file, magic, sizeof magic) || std::memcmp(magic, "RID2", 4) != 0
        || file.size() < qint64(sizeof(SettingsFileHeader)) || !seekTo(file, 16))
        return kSettingsFileUnreadable;
    int mark = 0;
    if (!DetectSettingFileLayout(file, mark))
        return kSettingsFileLayoutA;
    return mark != 0 ? kSettingsFileCurrent : kSettingsFileSecondLayout;
}
