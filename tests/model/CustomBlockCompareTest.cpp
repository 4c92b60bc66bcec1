// Custom blocks written into settings files and read back, and the check of
// the plan a receiver reports in its command-26 reply.
#include "CustomPlanFixture.h"

#include "platform/DebugOutput.h"

#include <QBuffer>

using namespace cpfixture;

// These tests turn the imported custom plan into bytes and have the model compare those bytes with
// the databases again. One path writes custom blocks to a buffer and reads them back source by
// source; the other wraps a plan image as a command-26 payload and checks it for a destination.
// Cases then change the bytes, a database row, a source name or the host's flag and expect the
// matching result. SetUp has to import the plan first, as both paths compare against it.
class CustomBlockCompareTest : public Fixture {
protected:
    void SetUp() override
    {
        // The order matters: the base class sets the paths and the host, build() creates the
        // tables and replaces the data manager, and the import needs both.
        Fixture::SetUp();
        build();
        ASSERT_EQ(importPlan(plan6(1)), 1);
    }
    // Settings files use the channel-plan table, adviser files the adviser table.
    QByteArray blocks(bool adviser = false)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ChannelPlanDatabase d(*data);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(d.WriteCustomBlocks(&buffer, QString(), !adviser, adviser), BlockWriting::Written);
        return buffer.data();
    }
    // The result of reading every block in turn, stopping at the first non-zero one.
    PlanComparison readBack(const QByteArray& bytes, int* flagsOut = nullptr, bool adviser = false)
    {
        QBuffer buffer;
        // QBuffer ignores setData() once it is open, so the bytes go in first.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        ChannelPlanDatabase d(*data);
        d.Open(!adviser, adviser);
        int flags = 0;
        PlanComparison result = PlanComparison::Same;
        // The same buffer is handed on from block to block, so the sources must be read in the
        // order in which they were written.
        for (int i = 0; i < d.sourceCount && result == PlanComparison::Same; ++i)
            result = d.ReadCustomBlocks(flags, buffer, i, !adviser, !adviser, adviser);
        if (flagsOut)
            *flagsOut = flags;
        return result;
    }
    // Group and channel counts are fixed at 12 and 24, while the TV count comes from the image.
    // With three TV channels the payload has 6 + 9 + 600 = 615 bytes.
    QByteArray payload(const CustomPlanImage& image, std::uint8_t code = 6, std::uint8_t custom = 1)
    {
        Command26Plan plan;
        plan.bandBlockCode = code;
        plan.customFlag = custom;
        plan.presetsDisabled = image.header.presetsDisabled;
        plan.tvChannelCount = image.header.tvChannelCount;
        plan.groupCount = 12;
        plan.channelsPerGroup = 24;
        std::memcpy(plan.tv, image.tv, sizeof plan.tv);
        std::memcpy(plan.groups, image.groups, sizeof plan.groups);
        return BuildCommand26Payload(plan);
    }
    PlanComparison check(const QByteArray& bytes, std::uint8_t destination = 17)
    {
        // The span only views the bytes, so they must outlive the call.
        return CheckDeviceCustomPlan(
            *data, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())), destination);
    }
};

TEST_F(CustomBlockCompareTest, BlocksRoundTripThroughWriteAndRead)
{
    // A TV entry takes 3 bytes and a group 2 + 24 * 2 = 50, so the blocks are 865 and 856 bytes
    // long and the second starts at 865.
    const QByteArray bytes = blocks();
    // Source 6 (3 TV channels) and unnamed source 101 (none).
    ASSERT_EQ(bytes.size(), (256 + 9 + 600) + (256 + 600));
    const CustomPlanImage image = plan6(1);
    EXPECT_EQ(bytes.mid(16, 8), QByteArray("        "));
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes.mid(256, 9), QByteArray(reinterpret_cast<const char*>(image.tv), 9));
    EXPECT_EQ(bytes.mid(265, 600), QByteArray(reinterpret_cast<const char*>(image.groups), 600));
    EXPECT_EQ(bytes[865 + 2], 0); // no custom plan for the unnamed source
    int flags = 0;
    EXPECT_EQ(readBack(bytes, &flags), PlanComparison::Same);
    // Only bit 0 is checked here; a source without a plan leaves the flags at 0, as a later test
    // shows.
    EXPECT_EQ(flags & 1, 1);

    const QByteArray adviser = blocks(true);
    EXPECT_EQ(adviser, bytes);
    EXPECT_EQ(readBack(adviser, nullptr, true), PlanComparison::Same);
    // The adviser comparison reads the adviser table only.
    db.exec(QStringLiteral("CpaDB_T_Custom.mdb"), QStringLiteral("DELETE FROM CPA_format WHERE GROUP_NAME = 'C02'"));
    EXPECT_EQ(readBack(bytes), PlanComparison::Same);
    EXPECT_EQ(readBack(adviser, nullptr, true), PlanComparison::Different);
}

TEST_F(CustomBlockCompareTest, BlocksThatNoLongerMatchDiffer)
{
    const QByteArray bytes = blocks();
    struct Case { const char* what; std::function<void(QByteArray&)> change; PlanComparison result; };
    constexpr PlanComparison differs = PlanComparison::Different;
    // Offsets count from the start of the first block. Byte 256 + 4 is the lower guard of the
    // second TV entry, 265 + 2 the low byte of slot 0 in the first group (18804 becomes 18805),
    // and 265 + 50 the first byte of the second group.
    const Case cases[] = {
        {"source named later", [&](QByteArray&) { g_sourceNames[1][2] = QStringLiteral("Now"); }, differs},
        {"custom plans inactive", [&](QByteArray&) { host.isCustomPlanActive = false; }, differs},
        {"standard channels said off", [](QByteArray& b) { b[34] = 1; }, differs},
        {"other region", [](QByteArray& b) { b[32] = 2; }, differs},
        {"TV guard", [](QByteArray& b) { b[256 + 4] = 7; }, differs},
        {"user channel", [](QByteArray& b) { b[265 + 2] = char(b[265 + 2] + 1); }, differs},
        {"group missing", [](QByteArray& b) { b[265 + 50] = 0; }, differs},
        {"13 groups", [](QByteArray& b) { b[36] = 13; }, differs},
        {"user row changed", [&](QByteArray&) {
             db.exec(QStringLiteral("ChpDB_T_Custom.mdb"),
                     QStringLiteral("UPDATE CHP_format SET FREQUENCY = 470.2 WHERE PRESET_TYPE = 1 AND FREQUENCY = 470.1"));
         }, differs},
        {"table gone", [&](QByteArray&) {
             // Must stay the last case: the table is not renamed back, so later cases would fail
             // on it too.
             db.exec(QStringLiteral("ChpDB_T_Custom.mdb"), QStringLiteral("ALTER TABLE CHP_format RENAME TO Old"));
         }, PlanComparison::DatabaseError},
    };
    for (const Case& c : cases) {
        QByteArray changed = bytes;
        c.change(changed);
        EXPECT_EQ(readBack(changed), c.result) << c.what;
        // Undo what the case may have changed outside its own copy of the bytes, so that the next
        // one starts from the imported plan.
        host.isCustomPlanActive = true;
        g_sourceNames[1][2].clear();
        (void)platform::catchDatabaseError([&] {
            // Matches no row unless the frequency case ran, and throws after the table was
            // renamed, hence the catch around it.
            db.exec(QStringLiteral("ChpDB_T_Custom.mdb"),
                    QStringLiteral("UPDATE CHP_format SET FREQUENCY = 470.1 WHERE PRESET_TYPE = 1 AND FREQUENCY = 470.2"));
        });
    }
}

TEST_F(CustomBlockCompareTest, BlockOfASourceWithoutPlanMatchesWhileUnnamed)
{
    // The imported rows stay in the databases; taking away the name alone makes the source count
    // as having no custom plan.
    setSources({{6, QString()}, {101, QString()}});
    const QByteArray bytes = blocks();
    EXPECT_EQ(bytes[2], 0);
    int flags = 0;
    EXPECT_EQ(readBack(bytes, &flags), PlanComparison::Same);
    EXPECT_EQ(flags, 0);
    // Source slots start at 1, so [1][1] is source 6. The stored block still says that there is no
    // plan.
    g_sourceNames[1][1] = QStringLiteral("Plan6");
    EXPECT_EQ(readBack(bytes), PlanComparison::Different);
}

TEST_F(CustomBlockCompareTest, DevicePlanIsComparedWithTheChannelPlanDatabase)
{
    const CustomPlanImage image = plan6(1);
    const QByteArray same = payload(image);
    EXPECT_EQ(check(same), PlanComparison::Same);

    CustomPlanImage otherSlot = image;
    otherSlot.groups[0].setChannel(0, 18805);
    CustomPlanImage extraSlot = image;
    // 19000 is already in slot 1 of this group, so a repeated frequency in an unused slot still
    // counts as a difference.
    extraSlot.groups[0].setChannel(5, 19000);
    CustomPlanImage otherTv = image;
    otherTv.tv[2].upperGuard = 1;
    CustomPlanImage presetsOff = image;
    presetsOff.header.presetsDisabled = 1;
    QByteArray fewerTv = same;
    // Byte 3 is the TV count. Two entries call for 612 bytes, but 615 are there.
    fewerTv[3] = 2;
    struct Case { const char* what; QByteArray bytes; std::uint8_t destination; PlanComparison result; };
    constexpr PlanComparison differs = PlanComparison::Different;
    const Case cases[] = {
        {"other slot", payload(otherSlot), 17, differs},
        {"extra slot", payload(extraSlot), 17, differs},
        {"other TV entry", payload(otherTv), 17, differs},
        {"presets flag", payload(presetsOff), 17, differs},
        {"TV count", fewerTv, 17, differs},
        {"cut short", same.left(same.size() - 1), 17, differs},
        {"band block not of the destination", payload(image, 9), 17, differs},
        {"unknown destination", same, 99, differs},
        {"device without custom plan", payload(image, 6, 0), 17, differs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(c.bytes, c.destination), c.result) << c.what;

    // Neither the receiver nor the source has a custom plan: the same at once.
    g_sourceNames[1][1].clear();
    EXPECT_EQ(check(payload(image, 6, 0)), PlanComparison::Same);
    // Just the six leading bytes, with the custom flag still set.
    EXPECT_EQ(check(same.left(6)), PlanComparison::Different);
}

TEST_F(CustomBlockCompareTest, ReceiverOfBandBlock3IsComparedOnBand3Only)
{
    std::vector<TvRow> tv = standardTv();
    // Adds 488-494, 494-500 and 500-506 MHz on band 3, so that entries 1 to 5 lie on band 3 and
    // entry 0 on band 5.
    for (int i = 3; i < 6; ++i)
        tv.push_back({i, 488.0 + 6 * (i - 3), 494.0 + 6 * (i - 3), 6, 3, 6});
    // SetUp has already created these tables, and build() creates them again.
    db.exec(QStringLiteral("CpaTvChannel_Custom.mdb"), QStringLiteral("DROP TABLE TV_CHANNEL"));
    db.exec(QStringLiteral("ChpDB_T_Custom.mdb"), QStringLiteral("DROP TABLE CHP_format"));
    db.exec(QStringLiteral("CpaDB_T_Custom.mdb"), QStringLiteral("DROP TABLE CPA_format"));
    build(1, {}, tv);
    CustomPlanImage image = plan6(1);
    image.header.tvChannelCount = 6;
    for (int i = 0; i < 6; ++i)
        image.tv[i] = {1, 0, 0};
    ASSERT_EQ(importPlan(image), 1);

    CustomPlanImage device = image;
    device.tv[0] = {0, 9, 9};          // not compared
    device.groups[0].setChannel(0, 1); // band 5 group: not compared
    EXPECT_EQ(check(payload(device, 3)), PlanComparison::Same);
    CustomPlanImage fifth = device;
    // Entry 4 is 494-500 MHz on band 3, so one unit of lower guard is enough to differ.
    fifth.tv[4] = {1, 1, 0};
    EXPECT_EQ(check(payload(fifth, 3)), PlanComparison::Different);
    CustomPlanImage band3 = device;
    // The second group is on band 3; its slot 23 moves from 19240 to 19241, 481.000 to 481.025
    // MHz.
    band3.groups[1].setChannel(23, 19241);
    EXPECT_EQ(check(payload(band3, 3)), PlanComparison::Different);
    // Reported as band block 6, every entry counts.
    EXPECT_EQ(check(payload(device, 6)), PlanComparison::Different);
}

TEST_F(CustomBlockCompareTest, DatabaseErrorDuringTheCheckIsARejection)
{
    // The table and its rows remain, so the failure comes from a value that is not a number.
    db.exec(QStringLiteral("ChpDB_T_Custom.mdb"),
            QStringLiteral("UPDATE CHP_format SET FREQUENCY = 'broken' WHERE PRESET_TYPE = 1 AND GROUP_NAME = 'C02'"));
    platform::DebugCapture debug;
    EXPECT_EQ(check(payload(plan6(1))), PlanComparison::DatabaseError);
    EXPECT_FALSE(debug.lines().isEmpty());
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(boxes().empty());
    EXPECT_TRUE(boxes().back().first.startsWith(QLatin1String("Error Code = ")));
}
