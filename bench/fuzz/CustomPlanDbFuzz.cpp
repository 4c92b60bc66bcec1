// libFuzzer target over the readers of the custom channel-plan databases
// (the ".mdb" files the program writes and reads back): rows of the small
// region of CustomPlanWorld.h changed to any value, then the plan tree, the
// band-block queries and the work image read from them.
// Input: byte 0 chooses the band block read (bit 0: 6 or 101) and the
// tables (bit 1: the adviser's too); then edits of 4 bytes each: byte 0 the
// database (bits 0-1) and the column (bits 2-6), byte 1 the row (bits 0-6),
// bit 7 of bytes 0 and 1 the kind of value (a small number, a large one,
// NULL, a text), bytes 2-3 the value.
#include "CustomPlanWorld.h"

#include "model/ChannelPlanDatabase.h"
#include "model/ChannelPlanTree.h"
#include "platform/Database.h"

#include <QBuffer>
#include <QStringList>

namespace {

fuzz::CustomPlanWorld* world = nullptr;

const char* const kPlanColumns[] = {
    "LOCATION_CODE", "RECEIVER_TYPE", "SIMUKE_NAME", "SIMUKE_CODE", "SIMUKE_INDEX", "BAND_BLOCK_NAME",
    "BAND_BLOCK_CODE", "BAND_BLOCK_INDEX", "BAND_NAME", "BAND_CODE", "BAND_INDEX", "GROUP_NAME", "GROUP_INDEX",
    "GROUP_MEMO", "CHANNEL_NAME", "CHANNEL_INDEX", "FREQUENCY", "PRESET_TYPE", "ENABLED", "CH_NAME_DISP_TYPE",
    "CPA_GROUP_INDEX"};
const char* const kTvColumns[] = {"TV_INDEX", "TV_CHANNEL_NAME", "START_FREQ", "END_FREQ", "WIDTH",
                                  "SELECT_ENABLE", "LOCATION_CODE", "BAND_BLOCK_CODE", "BAND_CODE", "GROUP_INDEX",
                                  "FIRST_FREQ", "FREQ_STEP", "LAST_INDEX", "FREQ_OFFSET", "USE", "GUARD_BAND_L",
                                  "GUARD_BAND_U", "CUSTOM_SIMUKE_CODE"};
constexpr int kPlanRows = 16, kTvRows = 3;

void edit(platform::DatabaseConnection (&files)[3], const std::uint8_t* e)
{
    const int file = e[0] & 3;
    if (file == 3)
        return;
    const int column = (e[0] >> 2) & 31;
    QString table, name;
    int rows = kPlanRows;
    if (file == 2) {
        table = QStringLiteral("TV_CHANNEL");
        name = QString::fromLatin1(kTvColumns[column % std::size(kTvColumns)]);
        rows = kTvRows;
    } else {
        table = file == 0 ? QStringLiteral("CHP_format") : QStringLiteral("CPA_format");
        name = QString::fromLatin1(kPlanColumns[column % (std::size(kPlanColumns) - (file == 0 ? 1 : 0))]);
    }
    const int row = 1 + (e[1] & 0x7F) % rows;
    const std::int16_t small = std::int16_t(e[2] << 8 | e[3]);
    QVariant value;
    switch ((e[0] >> 7) | ((e[1] >> 6) & 2)) {
    case 0: value = int(small); break;
    case 1: value = qint64(small) * 65536 * 65536; break;
    case 2: value = QVariant(QMetaType(QMetaType::Int)); break; // NULL
    case 3: value = QString::number(small / 7.0); break;
    }
    files[file].execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, name), {value, row});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    world = &fuzz::customPlanWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t code = (data[0] & 1) ? 101 : 6;
    const bool adviser = data[0] & 2;
    world->restore();
    try {
        platform::DatabaseConnection files[3];
        for (int i = 0; i < 3; ++i)
            files[i].open(fuzz::scratchPath(fuzz::kCustomFiles[i]));
        for (std::size_t at = 1; at + 4 <= size && at < 1 + 4 * 64; at += 4)
            edit(files, data + at);
    } catch (const platform::DatabaseError& error) {
        std::fprintf(stderr, "fuzz: cannot change the rows: %s\n", qPrintable(error.description));
        std::abort();
    }

    {
        platform::DatabaseConnection connection;
        connection.open(fuzz::scratchPath(fuzz::kCustomFiles[0]));
        ChannelPlanTree tree;
        tree.LoadChannelPlan(connection);
    }
    ChannelPlanDatabase database(world->data());
    if (!database.Open(true, adviser))
        return 0;
    database.GetBandBlockName(code);
    database.CountEnabledChannels(code);
    for (std::uint8_t band : {3, 5, 7}) {
        database.LoadBandInfo(code, band);
        database.GetMaxCpaGroupIndex(band);
        database.CountTvChannelsOfBand(band);
    }
    database.CountTvChannelsOfSources();
    database.ReadGroupsFromDatabase(code, true, true, adviser, false);
    database.ReadGroupsFromDatabase(code, true, !adviser, adviser, true);
    database.ReadTvChannelUse(code);
    // Every source's work image, written as the blocks of a settings file.
    QBuffer blocks;
    blocks.open(QIODevice::WriteOnly);
    database.WriteCustomBlocks(&blocks, QStringLiteral("Plan6"), true, adviser);
    database.Close();
    return 0;
}
