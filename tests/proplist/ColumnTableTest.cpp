#include "proplist/ColumnTable.h"

#include "model/DeviceRecords.h"

#include <gtest/gtest.h>

namespace {

struct Records {
    BaseUnitRecord bu{};
    ReceiverRecord rx{};
    ChannelRecord ch{};
    CellRecords cells() { return {&bu, &rx, &ch}; }
};

} // namespace

// A value written into a shared byte takes only its own bits and reads back.
TEST(ColumnTable, ValueCellsWriteTheirBitsOnly)
{
    struct Case {
        int column;
        const char* text;
        int value;
        std::uint8_t before, after;
        std::uint8_t* (*byte)(Records&);
    } cases[] = {
        {col::SyncSource, "EXTERNAL", 2, 0xA1, 0xA2, [](Records& r) { return &r.rx.receiverBlock.syncSource; }},
        {col::ZqSyncSource, "AUTO", 0, 0x5F, 0x50, [](Records& r) { return &r.bu.baseUnitBlock.syncSource; }},
        {col::InputLevel, "LINE", 2, 0x1C, 0x2C, [](Records& r) { return &r.ch.transmitterSettings.inputLevel; }},
        {col::Phantom, "ON", 2, 0x13, 0x23, [](Records& r) { return &r.ch.transmitterSettings.phantomSwitch; }},
        {col::InternalSg, "1kHz", 1, 0xC3, 0xC7, [](Records& r) { return &r.ch.transmitterSettings.switches; }},
        {col::PowerSwLock, "UNLOCK", 0, 0xC7, 0xC5, [](Records& r) { return &r.ch.transmitterSettings.switches; }},
        {col::AfOutput, "UNMUTING", 255, 0, 255, [](Records& r) { return &r.ch.channelStatus.afOutput; }},
    };
    for (const Case& c : cases) {
        Records r;
        *c.byte(r) = c.before;
        const ColumnDef& def = columnDef(c.column);
        EXPECT_EQ(def.write(r.cells(), QString::fromLatin1(c.text)), c.value) << c.column;
        EXPECT_EQ(*c.byte(r), c.after) << c.column;
        EXPECT_EQ(def.read(r.cells()), c.value) << c.column;
    }
}

TEST(ColumnTable, RefusedValuesChangeNothing)
{
    Records r;
    r.rx.receiverBlock.qlAlertSensitivity = 1;
    // "NO FUNCTION" is a text of the table but no value a change may set.
    EXPECT_EQ(columnDef(col::QlAlertSens).write(r.cells(), QStringLiteral("NO FUNCTION")), -1);
    EXPECT_EQ(columnDef(col::QlAlertSens).write(r.cells(), QStringLiteral("low")), -1);
    EXPECT_EQ(r.rx.receiverBlock.qlAlertSensitivity, 1);
    // Without the record the cell belongs to there is nothing to write or read.
    EXPECT_EQ(columnDef(col::ZqAntAttA).write({nullptr, &r.rx, &r.ch}, QStringLiteral("0dB")), -1);
    EXPECT_EQ(columnDef(col::ZqAntAttA).read({nullptr, &r.rx, &r.ch}), -1);
    // Columns without a record byte of their own.
    EXPECT_FALSE(columnDef(col::RfPower).isValueCell());
    EXPECT_EQ(columnDef(col::TransmitterName).write(r.cells(), QStringLiteral("x")), -1);
    // A column out of range is looked up as column 0, never past the table.
    EXPECT_EQ(columnDef(kPropertyListColumnCount).id, col::Number);
}
