// Byte layouts of the custom block, the file headers that lead to it, and
// the TV-channel rule clauses.
#include "model/CustomPlanBlocks.h"
#include "model/CustomPlanFileHeaders.h"
#include "model/CustomPlanRules.h"

#include <gtest/gtest.h>
#include <cstring>

TEST(CustomPlanBlocks, InitialisedRecordHasTheStoredDefaults)
{
    CustomChannelPlanRecord r;
    // 0x55 is none of the expected values, so a byte that the initialisation leaves out shows up.
    std::memset(&r, 0x55, sizeof r);
    InitCustomChannelPlanRecord(r);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&r);
    for (int i = 0; i < 256; ++i) {
        // Bytes not named below must be 0xFF. Bytes 16 to 23 are the blank name field and 24 its
        // terminator.
        int expected = 0xFF;
        if (i == 0 || i == 2 || i == 32)
            expected = 1;
        else if (i == 1 || i == 24 || (i >= 33 && i <= 35))
            expected = 0;
        else if (i >= 16 && i <= 23)
            expected = ' ';
        else if (i == 36)
            expected = 12;
        else if (i == 37)
            expected = 24;
        EXPECT_EQ(b[i], expected) << "byte " << i;
    }
}

TEST(CustomPlanBlocks, CustomNameIsBlankPaddedAndCutToEightBytes)
{
    struct Case { const char* name; const char* field; };
    for (const Case& c : {Case{"ABC", "ABC     "}, Case{"ABCDEFGH", "ABCDEFGH"}, Case{"ABCDEFGHIJ", "ABCDEFGH"},
                          Case{"", "        "}}) {
        CustomChannelPlanRecord r;
        InitCustomChannelPlanRecord(r);
        SetCustomName(r, QString::fromLatin1(c.name));
        // The length is given because a name of eight letters fills the field without a zero
        // inside it.
        EXPECT_EQ(QByteArray(r.customName, 8), QByteArray(c.field)) << c.name;
        EXPECT_EQ(r.nameTerminator, 0);
    }
}

TEST(CustomPlanBlocks, SrcBytesAreBlockPlusBigEndianSum)
{
    CustomPlanImage image;
    InitCustomPlanImage(image);
    image.header.tvChannelCount = 3;
    image.tv[0] = {1, 2, 3};
    image.tv[3] = {9, 9, 9}; // past n: not stored
    image.groups[0].inUse = 1;
    // Slot 23 is the last one. It lies 2 + 23 * 2 = 48 bytes into the group, at bytes 313 and 314
    // of the file.
    image.groups[0].setChannel(23, 18801);
    const QByteArray src = BuildSrcFileBytes(image);
    // 860 is the 256-byte record, 600 bytes of groups and the 4-byte sum; three TV entries add 9.
    ASSERT_EQ(src.size(), 860 + 3 * 3);
    const auto* b = reinterpret_cast<const std::uint8_t*>(src.constData());
    std::uint32_t sum = 0;
    // The sum leaves out its own four bytes.
    for (qsizetype i = 0; i < src.size() - 4; ++i)
        sum += b[i];
    EXPECT_EQ(ReadBigEndian32(b + src.size() - 4), sum);
    EXPECT_EQ(b[256], 1);
    // Slot 23 of group 0 little-endian: 18801 = 0x4971.
    EXPECT_EQ(b[256 + 9 + 2 + 46], 0x71);
    EXPECT_EQ(b[256 + 9 + 2 + 47], 0x49);
    // The block alone is the same data without the sum, 865 bytes.
    EXPECT_EQ(BuildCustomBlockBytes(image).size(), 256 + 9 + 600);
}

TEST(CustomPlanBlocks, CountsThatDoNotFitTheImageAreRefused)
{
    struct Case { int tv, groups, channels; bool fits; };
    // Up to 16 TV channels fit, but the group count must match: 11 is refused just like 13.
    for (const Case& c : {Case{0, 12, 24, true}, Case{16, 12, 24, true}, Case{17, 12, 24, false},
                          Case{3, 13, 24, false}, Case{3, 11, 24, false}, Case{3, 12, 25, false}}) {
        CustomChannelPlanRecord r;
        InitCustomChannelPlanRecord(r);
        r.tvChannelCount = std::uint8_t(c.tv);
        r.groupCount = std::uint8_t(c.groups);
        r.channelsPerGroup = std::uint8_t(c.channels);
        EXPECT_EQ(CustomPlanCountsFit(r), c.fits) << c.tv << " " << c.groups << " " << c.channels;
    }
}

TEST(CustomPlanBlocks, Command26PayloadIsCheckedAgainstItsCounts)
{
    Command26Plan plan;
    plan.bandBlockCode = 6;
    plan.customFlag = 1;
    plan.tvChannelCount = 2;
    plan.groupCount = 12;
    plan.channelsPerGroup = 24;
    // Filling the second entry rather than the first shows that the parser steps 3 bytes per TV
    // entry.
    plan.tv[1] = {1, 4, 0};
    for (auto& g : plan.groups)
        InitCustomGroupEntry(g);
    // The last group starts at 6 + 6 + 11 * 50 = 562, so the low byte of its slot 0 is byte 564.
    plan.groups[11].setChannel(0, 0x1234);
    const QByteArray payload = BuildCommand26Payload(plan);
    ASSERT_EQ(payload.size(), 6 + 6 + 600);
    EXPECT_EQ(std::uint8_t(payload[6 + 6 + 550 + 2]), 0x34); // least significant byte first

    // The span does not own the bytes; a temporary such as payload.left() lives until the end of
    // the full expression, which is long enough.
    auto bytes = [](const QByteArray& b) {
        return std::span(reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size()));
    };
    Command26Plan out;
    ASSERT_TRUE(ParseCommand26Plan(bytes(payload), out));
    EXPECT_EQ(out.tv[1].lowerGuard, 4);
    EXPECT_EQ(out.groups[11].channel(0), 0x1234);
    EXPECT_FALSE(ParseCommand26Plan(bytes(payload.left(payload.size() - 1)), out));
    QByteArray tooMany = payload;
    // The image has room for 16 TV entries, so a count of 17 must be refused before anything is
    // copied by it.
    tooMany[3] = char(17);
    EXPECT_FALSE(ParseCommand26Plan(bytes(tooMany), out));
}

TEST(CustomPlanFileHeaders, OffsetsOfTheFirstCustomBlock)
{
    SettingsFileHeader s{};
    s.receiverCount = 2;
    s.remoteUnitCount = 1;
    s.statusPageCount = 3;
    s.omitListCount = 4;
    s.channelLabelCount = 4;
    // 64 + 1192 + 64 + 2304 + 16 + 124 = 3764.
    EXPECT_EQ(SettingsFileCustomBlockOffset(s), 64 + 2 * 596 + 64 + 3 * 768 + 4 * 4 + 4 * 31);
    // A negative count gives -1 instead of an offset that is too small.
    s.omitListCount = -1;
    EXPECT_EQ(SettingsFileCustomBlockOffset(s), -1);

    CpaFileHeader c;
    InitCpaFileHeader(c, 3);
    EXPECT_EQ(QByteArray(c.magic, 3), QByteArray("cpa"));
    EXPECT_EQ(c.region, 3);
    EXPECT_EQ(int(c.scanIntervalKhz), 125);
    EXPECT_EQ(c.groupTypePlusOne, 1);
    // These five counts add up to 15 entries of 8 bytes, so the offset is 264. The six user
    // frequencies and 64 further bytes count only when the second argument is true, which gives
    // 376.
    c.bandCount = 1, c.tvCount = 2, c.otherDeviceCount = 3, c.peakCount = 4, c.channelCount = 5;
    c.userFrequencyCount = 6;
    EXPECT_EQ(CpaFileCustomBlockOffset(c, false), 144 + 8 * 15);
    EXPECT_EQ(CpaFileCustomBlockOffset(c, true), 144 + 8 * 15 + 8 * 6 + 64);
}

// The clause of every case of the rule table, for a TV channel 470-476 MHz
// with guards of 2 and 4 units (0.05 and 0.1 MHz).
TEST(CustomPlanRules, ClausePerRegionBandBlockAndCase)
{
    // The clauses differ in which edge they include. A blocks a channel at exactly 470 MHz but not
    // one at 476, D the reverse, and F both.
    const QString A = QStringLiteral("SET ENABLED = 0 WHERE FREQUENCY >= ? AND FREQUENCY < ?");
    const QString B = QStringLiteral("SET ENABLED = 0 WHERE FREQUENCY > ? AND FREQUENCY < ?");
    const QString C = QStringLiteral(
        "SET ENABLED = 0 WHERE ( FREQUENCY >= ? AND FREQUENCY < ? ) OR ( FREQUENCY > ? AND FREQUENCY < ? )");
    const QString D = QStringLiteral("SET ENABLED = 0 WHERE FREQUENCY > ? AND FREQUENCY <= ?");
    const QString E = QStringLiteral(
        "SET ENABLED = 0 WHERE ( FREQUENCY > ? AND FREQUENCY < ? ) OR ( FREQUENCY > ? AND FREQUENCY <= ? )");
    const QString F = QStringLiteral("SET ENABLED = 0 WHERE FREQUENCY >= ? AND FREQUENCY <= ?");
    const QString G = QStringLiteral(
        "SET ENABLED = 0 WHERE ( FREQUENCY >= ? AND FREQUENCY < ? ) OR ( FREQUENCY > ? AND FREQUENCY <= ? )");
    struct Column { int region; int code; QString whole, lower, upper, both; };
    // Region 1 depends on the band block: 3, 6 and 42 include the lower edge, 101 to 114 the
    // upper. Region 2 includes both edges, regions 3 and 4 the upper.
    const Column columns[] = {
        {1, 3, A, A, B, C}, {1, 6, A, A, B, C}, {1, 101, D, B, D, E}, {1, 105, D, B, D, E},
        {1, 110, D, B, D, E}, {1, 114, D, B, D, E}, {1, 42, A, A, B, C},
        {2, 6, F, A, D, G}, {3, 6, D, B, D, E}, {4, 6, D, B, D, E},
    };
    for (const Column& c : columns) {
        struct Case { TvChannelUseEntry entry; QString clause; QVariantList params; };
        // Entries are use, lower guard and upper guard. With use 0 the whole channel is blocked
        // and the guards are ignored; with use 1 just the guards are, so 2 units give 470 to
        // 470.05 and 4 units 475.9 to 476. Without guards there is no clause.
        const Case cases[] = {
            {{0, 2, 4}, c.whole, {470.0, 476.0}},
            {{1, 2, 0}, c.lower, {470.0, 470.05}},
            {{1, 0, 4}, c.upper, {475.9, 476.0}},
            {{1, 2, 4}, c.both, {470.0, 470.05, 475.9, 476.0}},
            {{1, 0, 0}, QString(), {}},
        };
        for (const Case& k : cases) {
            QVariantList params;
            EXPECT_EQ(TvRuleClause(TvChannelBlockedRanges(c.region, std::uint8_t(c.code), 470.0, 476.0, k.entry), params),
                      k.clause)
                << "region " << c.region << " block " << c.code << " use " << int(k.entry.use);
            // Checked after the clause, because that call fills the list.
            EXPECT_EQ(params, k.params);
        }
    }
}

TEST(CustomPlanRules, BoundsAreTheSixDecimalsTheClausePrints)
{
    // 3 x 0.025 is 0.07500000000000001 in double; the clause prints 0.075000.
    EXPECT_EQ(SixDecimals(470.0 + 3 * 0.025), 470.075);
    EXPECT_EQ(ThreeDecimals(18801 * 0.025), 470.025);
    const auto ranges = TvChannelBlockedRanges(3, 6, 470.0, 476.0, {0, 0, 0});
    // Fatal, because the lines below index the first range.
    ASSERT_EQ(ranges.size(), 1u);
    // Region 3 leaves out the lower edge and includes the upper, so contains() has to agree with
    // clause D.
    EXPECT_FALSE(ranges[0].contains(470.0));
    EXPECT_TRUE(ranges[0].contains(476.0));
}
