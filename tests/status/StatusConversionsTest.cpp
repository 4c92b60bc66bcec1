// The conversions of a channel's records into what a status row shows.
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "status/StatusConversions.h"
#include "status/StatusSnapshots.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Checks how raw device bytes become segments, levels, bars and labels, and how a snapshot decides
// what has changed. The numeric tests run tables of Case pairs that sit on both sides of each
// limit. The label tests fill a whole ChannelRecord, because the text depends on several of its
// fields together. The snapshot test is one sequence: each compare also stores what it saw, so its
// steps depend on their order.
struct Case {
    int in;
    int out;
};
} // namespace

TEST(StatusConversions, RfLevelsGiveSegmentsUpToEightAndNoneFrom110)
{
    // A segment stands for ten levels, rounded down and capped: 79 gives 7, and 109 gives 8
    // instead of 10. From 110 the result drops to 0 rather than staying at the cap.
    for (auto [level, segments] : {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{79, 7}, Case{80, 8}, Case{109, 8},
                                   Case{110, 0}, Case{255, 0}})
        EXPECT_EQ(LevelToSegments(std::uint8_t(level)), segments) << level;
}

TEST(StatusConversions, AfLevelsFollowTheTableAndAreZeroWhenNotLive)
{
    // Lower levels give more segments, in steps that widen: 1 and 10 lie nine segments apart, 11
    // and 12 share 21, and 31 and 33 share 11. Even 255 keeps one segment.
    for (auto [level, segments] : {Case{0, 32}, Case{1, 31}, Case{10, 22}, Case{11, 21}, Case{12, 21}, Case{13, 20},
                                   Case{29, 12}, Case{30, 12}, Case{31, 11}, Case{33, 11}, Case{34, 10}, Case{58, 2},
                                   Case{60, 2}, Case{61, 1}, Case{255, 1}})
        EXPECT_EQ(AfLevelToSegments(std::uint8_t(level), true), segments) << level;
    // Level 0 gives 32 segments when live, so the 0 here comes from the flag alone.
    EXPECT_EQ(AfLevelToSegments(0, false), 0);
}

TEST(StatusConversions, BatteryNeedsValidDataAndUsesTheLowFiveBits)
{
    // The top three bits are masked off: 0xE0 leaves 0 and gives 8 segments, while 0xF5 leaves 21,
    // which is past the last step and gives -1.
    for (auto [battery, segments] : {Case{0, 8}, Case{2, 8}, Case{3, 7}, Case{8, 6}, Case{11, 5}, Case{12, 4},
                                     Case{15, 3}, Case{17, 2}, Case{18, 1}, Case{20, 1}, Case{21, -1}, Case{0xF5, -1},
                                     Case{0xE0, 8}})
        EXPECT_EQ(BatteryToSegments(std::uint8_t(battery), 1), segments) << battery;
    EXPECT_EQ(BatteryToSegments(0, 0), -1);
    // The valid flag must be exactly 1; another nonzero value does not count as valid.
    EXPECT_EQ(BatteryToSegments(0, 2), -1);
}

TEST(StatusConversions, LinkQualityLevels)
{
    // The level changes at 25, 51 and 90, so 50 still belongs to level 1.
    for (auto [q, level] : {Case{0, 0}, Case{24, 0}, Case{25, 1}, Case{50, 1}, Case{51, 2}, Case{89, 2},
                            Case{90, 3}, Case{255, 3}})
        EXPECT_EQ(LinkQualityLevel(std::uint8_t(q)), level) << q;
}

// A larger word gives fewer bars, from 14 at 3540 and below to 2 at 5039. Rounding is part of the
// expected result: 3873 lies 333 above 3540, which exact arithmetic would make 14 - 1 = 13, yet 12
// is expected. Reworking the factors in double precision can therefore shift bars.
TEST(StatusConversions, MeterWordsGiveBarsWithTheSinglePrecisionFactors)
{
    for (auto [word, bars] : {Case{0, 14}, Case{3539, 14}, Case{3540, 14}, Case{4540, 11}, Case{4940, 8},
                              Case{4989, 6}, Case{5038, 4}, Case{5039, 2}})
        EXPECT_EQ(MeterWordToBars(std::uint16_t(word)), bars) << word;
    // Where the single-precision factors and exact divisions part: one bar
    // fewer than 14 - 333/333, 14 - 666/333, ... would give.
    for (auto [word, bars] : {Case{3873, 12}, Case{4206, 11}, Case{4539, 10}, Case{4673, 9}, Case{4806, 8},
                              Case{4939, 7}})
        EXPECT_EQ(MeterWordToBars(std::uint16_t(word)), bars) << word;
    // "No value" shows nothing; words beyond the scale never count below zero.
    EXPECT_EQ(MeterBarsOf(kNoMeterWord), 0);
    // For these words only the range is required; 65535 alone has a fixed result, below.
    for (int word : {5041, 5100, 5200, 6000, 65535}) {
        EXPECT_GE(MeterWordToBars(std::uint16_t(word)), 0) << word;
        EXPECT_LE(MeterWordToBars(std::uint16_t(word)), kMaxMeterBars) << word;
    }
    EXPECT_EQ(MeterWordToBars(65535), 0);
}

namespace {
struct LabelCase {
    const char* what;
    bool online;
    // Raw values for batteryValid, status3, status0, powerSave and status4, in that order.
    std::uint8_t dataValid, present, nibble, powerSave, nameValid;
    const char* channelName;
    const char* transmitterName;
    const char* label;
    // True only where the label is the transmitter's own name instead of the channel's.
    bool nameFlag;
};
} // namespace

TEST(StatusConversions, ChannelLabelsByTheStateOfTheTransmitter)
{
    // Offline or with valid data the channel's name is shown. Online without valid data, a
    // powerSave of 3 gives the transmitter's name or SLEEP, and the other cases give NO DATA, as
    // does a set nibble even with powerSave 3.
    const LabelCase cases[] = {
        {"offline", false, 0, 1, 0, 3, 1, "VOCAL 1", "TX", "VOCAL 1", false},
        {"offline, never named", false, 0, 0, 0, 1, 0, "<NO DATA>", "", "NO DATA", false},
        {"data valid", true, 1, 1, 0, 3, 1, "VOCAL 1", "TX", "VOCAL 1", false},
        {"present, nibble set", true, 0, 1, 2, 3, 1, "VOCAL 1", "TX", "NO DATA", false},
        {"present, awake", true, 0, 1, 0, 1, 1, "VOCAL 1", "TX", "NO DATA", false},
        {"present, asleep, named", true, 0, 1, 0, 3, 1, "VOCAL 1", "<GUITAR>", "GUITAR", true},
        {"present, asleep, no name", true, 0, 1, 0, 3, 0, "VOCAL 1", "TX", "SLEEP", false},
        {"absent, asleep", true, 0, 0, 0, 3, 0, "VOCAL 1", "TX", "SLEEP", false},
        {"absent, awake", true, 0, 0, 0, 0, 0, "VOCAL 1", "TX", "NO DATA", false},
        {"brackets removed", false, 0, 0, 0, 0, 0, "<A>B<C", "", "ABC", false},
    };
    for (const LabelCase& c : cases) {
        // A new record for each case, because BuildChannelLabel can write to the one it is given,
        // as the next test shows.
        ChannelRecord ch;
        ch.transmitterSettings.batteryValid = c.dataValid;
        ch.transmitterSettings.powerSave = c.powerSave;
        ch.transmitterStatus.status3 = c.present;
        ch.transmitterStatus.status0 = c.nibble;
        ch.transmitterStatus.status4 = c.nameValid;
        platform::stringToAnsiField(QString::fromLatin1(c.channelName), ch.transmitterSettings.transmitterName);
        platform::stringToAnsiField(QString::fromLatin1(c.transmitterName), ch.transmitterStatus.transmitterLabel);
        const ChannelLabel label = BuildChannelLabel(ch, c.online);
        EXPECT_EQ(label.text, QString::fromLatin1(c.label)) << c.what;
        EXPECT_EQ(label.nameFlag, c.nameFlag) << c.what;
    }
}

TEST(StatusConversions, AnEmptyChannelNameOfAPresentTransmitterBecomesNoData)
{
    ChannelRecord ch;
    // Makes the name empty, whatever a new record starts with.
    std::memset(ch.transmitterSettings.transmitterName, 0, 16);
    ch.transmitterSettings.batteryValid = 0;
    ch.transmitterSettings.powerSave = 1;
    ch.transmitterStatus.status3 = 1;
    EXPECT_EQ(BuildChannelLabel(ch, true).text, QStringLiteral("NO DATA"));
    // The call also changed the record: the placeholder is stored with its brackets, which the
    // returned label leaves out.
    EXPECT_EQ(platform::ansiFieldToString(ch.transmitterSettings.transmitterName), QStringLiteral("<NO DATA>"));
}

TEST(StatusConversions, AChannelIsAbsentWhenItsPresenceBitIsClear)
{
    ReceiverRecord rx;
    // The presence bit goes by a channel's place in channelIds, not by its id: id 4 is in place 0
    // and follows bit 0x01, id 5 follows 0x02.
    rx.channelIds[0] = 4;
    rx.channelIds[1] = 5;
    rx.receiverBlock.channelPresence = 0x01;
    EXPECT_FALSE(IsChannelAbsent(rx, 4));
    EXPECT_TRUE(IsChannelAbsent(rx, 5));
    rx.receiverBlock.channelPresence = 0x02;
    EXPECT_TRUE(IsChannelAbsent(rx, 4));
    EXPECT_FALSE(IsChannelAbsent(rx, 5));
}

TEST(StatusSnapshots, LevelsAloneChangeNothingWhileSettingsAndTheReceiverDo)
{
    ReceiverRecord rx;
    ChannelRecord ch;
    StatusSnapshots snapshots;
    snapshots.clear();
    StatusChangeMask mask;
    ASSERT_TRUE(snapshots.Compare(rx, ch, mask)) << "a cleared snapshot differs";
    // After clear() even untouched records differ, so the first compare reports receiver and
    // channel alike.
    EXPECT_EQ(mask.words[0], kMaskReceiverStatus | kMaskRowSettings | kMaskChannelBlocks);
    EXPECT_EQ(mask.words[1], kMaskWord1Channel);

    // The fast-moving values.
    ch.channelStatus.rfLevelA = 77;
    ch.channelStatus.rfLevelB = 12;
    ch.channelStatus.meterWord = 4000;
    ch.channelStatus.afLevel = 3;
    ch.channelStatus.status23 = 9;
    ch.channelStatus.rfMaxB = 99;
    ch.channelStatus.rfMinB = 41;
    ch.channelStatus.rfMinDiversity = 40;
    ch.transmitterStatus.linkQuality = 80;
    ch.transmitterSettings.battery = 7;
    // Cleared before each compare whose bits are checked, so they belong to that step alone.
    mask.clear();
    EXPECT_FALSE(snapshots.Compare(rx, ch, mask));
    EXPECT_EQ(mask.words[0], 0u);

    ch.channelStatus.encryptionMode = 2;
    mask.clear();
    EXPECT_TRUE(snapshots.Compare(rx, ch, mask));
    // A channel setting leaves the receiver's bit out; the antenna change below sets that bit and
    // leaves out the channel blocks.
    EXPECT_EQ(mask.words[0], kMaskRowSettings | kMaskChannelBlocks);
    EXPECT_EQ(mask.words[1], kMaskWord1Channel);
    mask.clear();
    EXPECT_FALSE(snapshots.Compare(rx, ch, mask)) << "reported once";

    rx.receiverBlock.antAttA = 3;
    mask.clear();
    EXPECT_TRUE(snapshots.Compare(rx, ch, mask));
    EXPECT_EQ(mask.words[0], kMaskReceiverStatus | kMaskRowSettings);

    ch.transmitterType.attMax = 9;
    mask.clear();
    EXPECT_TRUE(snapshots.Compare(rx, ch, mask));
    EXPECT_EQ(mask.words[1], kMaskWord1Channel);

    // A type's names count up to their ends: what lies after shows nowhere.
    ch.transmitterType.typeName[100] = 'x';
    ch.transmitterType.typeFileName[200] = 'y';
    // The first byte of both names is still zero, so the bytes just written lie behind the end and
    // must not count.
    EXPECT_FALSE(snapshots.Compare(rx, ch, mask));
    // The compare for typeName stores the new name, so the second round can succeed only through
    // typeFileName.
    for (char* name : {ch.transmitterType.typeName, ch.transmitterType.typeFileName}) {
        name[0] = 'M';
        EXPECT_TRUE(snapshots.Compare(rx, ch, mask)) << "a renamed type shows";
    }
    ch.transmitterType.lcfEntries = {1, 2};
    EXPECT_TRUE(snapshots.Compare(rx, ch, mask));
}
