/*
 * Checks that the adviser's working state survives a commit into a CpaConfiguration and a restore
 * into another model, both directly and by way of the global file image. bytesOf and headerOf turn
 * the sections into byte arrays, expectSameImage compares them, and expectSame adds the remaining
 * fields. Further tests pin which results a changed input invalidates, how page values are encoded
 * in the header, and the checksum. The settings image test works on the globals g_cpaConfig and
 * g_cpaConfigImage, so it resets the configuration before and after use.
 */
#include "AdviserFixture.h"
#include "common/RecordingModelHost.h"

#include <gtest/gtest.h>

using namespace adviserfixture;

namespace {

// Joins the 8 raw bytes of each record in list order, so a missing record or a swapped pair makes
// two arrays differ. An empty list gives an empty array.
QByteArray bytesOf(const std::vector<CpaSectionRecord>& records)
{
    QByteArray out;
    for (const CpaSectionRecord& r : records)
        out.append(reinterpret_cast<const char*>(r.bytes.data()), 8);
    return out;
}

// Takes the header as raw bytes, so a difference shows even in a field that no test names.
QByteArray headerOf(const CpaConfiguration& c)
{
    return QByteArray(reinterpret_cast<const char*>(&c.header), sizeof c.header);
}

// What a settings file carries of the configuration.
void expectSameImage(const CpaConfiguration& a, const CpaConfiguration& b)
{
    EXPECT_EQ(headerOf(a), headerOf(b));
    EXPECT_EQ(bytesOf(a.bands), bytesOf(b.bands));
    EXPECT_EQ(bytesOf(a.tvChannels), bytesOf(b.tvChannels));
    EXPECT_EQ(bytesOf(a.otherDevices), bytesOf(b.otherDevices));
    EXPECT_EQ(bytesOf(a.scanPeaks), bytesOf(b.scanPeaks));
    EXPECT_EQ(bytesOf(a.channels), bytesOf(b.channels));
    EXPECT_EQ(a.nameBlock1, b.nameBlock1);
    EXPECT_EQ(a.nameBlock2, b.nameBlock2);
    EXPECT_EQ(bytesOf(a.userFrequencies), bytesOf(b.userFrequencies));
}

void expectSame(const CpaConfiguration& a, const CpaConfiguration& b)
{
    expectSameImage(a, b);
    EXPECT_EQ(a.present, b.present);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.groupChoices, b.groupChoices);
    // The assertion leaves this helper when the sizes differ, so the loop cannot index past the
    // shorter list.
    ASSERT_EQ(a.receiverChoices.size(), b.receiverChoices.size());
    for (size_t i = 0; i < a.receiverChoices.size(); ++i)
        EXPECT_EQ(a.receiverChoices[i].bytes, b.receiverChoices[i].bytes);
    EXPECT_EQ(a.availableChannels, b.availableChannels);
    EXPECT_EQ(a.unavailableChannels, b.unavailableChannels);
}

} // namespace

// Commits, restores into a second model and commits again; equal results mean that neither
// direction lost a compared field. Of the two types, only type 3 stores user frequencies.
TEST(AdviserConfiguration, CommitThenRestoreGivesTheSameConfiguration)
{
    for (int type : {2, 3}) {
        SCOPED_TRACE(type);
        Adviser a;
        ChannelPlanAdviserModel& m = *a.model;
        a.enterEverything(m);
        m.pages.mode = 1;
        m.header().loadedFileFlag = 1;
        m.pages.groupType = type;
        m.BuildLoadedChannelIndex(); // the user list for type 3
        CpaConfiguration first;
        EXPECT_EQ(m.CommitConfiguration(first, false), 1);
        EXPECT_EQ(+first.header.channelCount, 3u);
        // The header holds the type plus one: type 2 is stored as 3, type 3 as 4.
        EXPECT_EQ(+first.header.groupTypePlusOne, type + 1);
        EXPECT_EQ(first.channels.size(), 3u);
        EXPECT_EQ(first.userFrequencies.size(), type == 3 ? 1u : 0u);

        auto restored = a.freshModel();
        EXPECT_EQ(restored->RestoreConfiguration(first), 0);
        EXPECT_FALSE(restored->IsConfigurationChanged());
        EXPECT_EQ(restored->pages.mode, 1u);
        EXPECT_EQ(restored->title, QStringLiteral("Stage.cpa - Channel Plan Adviser"));
        EXPECT_EQ(restored->selectedTvRows, (std::vector<int>{0, 5}));
        EXPECT_EQ(restored->pages.tvGuard, 500);
        CpaConfiguration second;
        restored->CommitConfiguration(second, false);
        expectSame(first, second);

        // A changed input is seen.
        restored->availability.AddOtherDevice(700000);
        EXPECT_TRUE(restored->IsConfigurationChanged());
    }
}

TEST(AdviserConfiguration, ThroughTheSettingsImageWithStoredChannelsRebuilt)
{
    Adviser a;
    ChannelPlanAdviserModel& m = *a.model;
    a.enterEverything(m);
    m.availability.AddOtherDevice(650000); // blocks the 650 MHz channel
    ResetCpaConfiguration(1);
    m.CommitConfiguration(g_cpaConfig, false);
    // A channel the preset database no longer has.
    g_cpaConfig.channels.push_back(CpaChannelRecord{1, 1, 11, 9, 0, 9}.record());
    // The count has to agree with the list: three committed channels plus the one just added make
    // 4.
    g_cpaConfig.header.channelCount = 4;
    // A copy is needed because the reset below wipes the global it is later compared with.
    const CpaConfiguration committed = g_cpaConfig;

    // As a settings file writes and reads it.
    RecordingModelHost host;
    // Must come before the reset. The test hands over only six arrays itself, yet the header and
    // name blocks are compared as well, so those have to reach g_cpaConfig through the image
    // filled here.
    CpaConfigToFileImage(host);
    ResetCpaConfiguration(1);
    // Pair A is sized by the channels and pair B by the user frequencies. The sizes come from the
    // copy, as g_cpaConfig has just been reset.
    ResizeCpaArrayPairA(static_cast<int>(committed.channels.size()));
    ResizeCpaArrayPairB(static_cast<int>(committed.userFrequencies.size()));
    g_cpaConfigImage.bands = committed.bands;
    g_cpaConfigImage.tvChannels = committed.tvChannels;
    g_cpaConfigImage.otherDevices = committed.otherDevices;
    g_cpaConfigImage.scanPeaks = committed.scanPeaks;
    g_cpaConfigImage.channels = committed.channels;
    g_cpaConfigImage.userFrequencies = committed.userFrequencies;
    FileImageToCpaConfig();
    ASSERT_TRUE(ApplyCpaArraysFromFileImage(host));
    expectSameImage(committed, g_cpaConfig);

    CpaParameterDatabase scratch(&a.presets, &a.tree, a.settings());
    scratch.Reset(CpaParameterKind::TargetBand);
    scratch.Reset(CpaParameterKind::TvChannel);
    RebuildStoredChannelLists(g_cpaConfig, scratch, &a.presets);
    EXPECT_EQ(g_cpaConfig.availableChannels,
              (std::vector<const CpaFormatRow*>{a.preset(11, 1, 1), a.preset(11, 2, 0)}));
    EXPECT_EQ(g_cpaConfig.unavailableChannels, std::vector<const CpaFormatRow*>{a.preset(12, 1, 0)});
    // Entry k is the index in availableChannels of the first channel in TV position k, and
    // 0xFFFFFFFF means there is none. So 480 MHz in position 1 gives 0, 512.050 MHz in position 7
    // gives 1, and position 0 is empty.
    ASSERT_EQ(g_cpaConfig.availableFirstIndex.size(), 41u);
    EXPECT_EQ(g_cpaConfig.availableFirstIndex[1], 0u); // 480 MHz
    EXPECT_EQ(g_cpaConfig.availableFirstIndex[7], 1u); // 512.050 MHz
    EXPECT_EQ(g_cpaConfig.availableFirstIndex[0], 0xFFFFFFFFu);

    // Restored from it, the wizard finds nothing changed but the dropped channel.
    auto restored = a.freshModel();
    restored->RestoreConfiguration(g_cpaConfig);
    EXPECT_TRUE(restored->IsConfigurationChanged());
    EXPECT_EQ(restored->loadedPlanChannels.size(), 3u);
    // The global outlives this test, so it is not left holding the plan built here.
    ResetCpaConfiguration(1);
}

// Kind 1 raises the scan flag, clears the channels and marks step 5 dirty; kinds 3 and 4 clear the
// channels only; kinds 0 and 2 leave all of these alone. Clearing the channels also drops mark 8
// and the group choices.
TEST(AdviserConfiguration, InvalidateDependentSteps)
{
    struct Case { int kind; bool scanFlag; bool channelsCleared; bool step5Dirty; };
    for (const Case& c : {Case{0, false, false, false}, Case{1, true, true, true}, Case{2, false, false, false},
                          Case{3, false, true, false}, Case{4, false, true, false}}) {
        Adviser a;
        ChannelPlanAdviserModel& m = *a.model;
        // Everything that can be cleared starts out set, otherwise a kind that clears nothing
        // would look the same as one that does.
        m.header().channelsFlag = 1;
        m.marks.fill(true);
        m.groupChoices = {1, 2};
        m.InvalidateDependentSteps(c.kind, true);
        EXPECT_EQ(m.header().scanFlag != 0, c.scanFlag) << c.kind;
        EXPECT_EQ(m.header().channelsFlag == 0, c.channelsCleared) << c.kind;
        EXPECT_EQ(m.step5Dirty, c.step5Dirty) << c.kind;
        EXPECT_EQ(m.marks[8], !c.channelsCleared) << c.kind;
        EXPECT_EQ(m.groupChoices.empty(), c.channelsCleared) << c.kind;
        // One redraw is expected for each kind, even for those that invalidate nothing.
        EXPECT_EQ(m.graphRedraws, 1) << c.kind;
    }
}

TEST(AdviserConfiguration, HeaderFollowsThePages)
{
    Adviser a;
    ChannelPlanAdviserModel& m = *a.model;
    EXPECT_EQ(m.pages.intervalItems, (std::vector<quint16>{25, 125}));
    m.pages.repeatCount = 4;
    // The header gets the interval itself, not the index: item 0 is stored as 25.
    m.pages.intervalIndex = 0;
    m.pages.thresholdDbuv = 23;
    m.pages.sleepTransmitters = true;
    m.pages.groupType = 4;
    m.allChannels = {a.preset(11, 1, 0), a.preset(11, 1, 1)};
    CpaConfiguration stored;
    m.CommitConfiguration(stored, false);
    const CpaFileHeader& h = stored.header;
    EXPECT_EQ(+h.scanRepeatCount, 4);
    EXPECT_EQ(+h.scanIntervalKhz, 25);
    EXPECT_EQ(+h.detectThreshold, 23);
    EXPECT_EQ(+h.sleepWhileScanning, 1);
    EXPECT_EQ(+h.groupTypePlusOne, 5);
    EXPECT_EQ(+h.channelCount, 2u); // custom groups count without step 7 data too
    EXPECT_TRUE(stored.channels.empty());

    // Stored plus one like the group type, so index 3 becomes 4. ApplyStabilityConditions writes
    // to the model's own header, without a commit.
    m.pages.stabilityIndex = 3;
    m.pages.tvCheck = false;
    m.pages.spectrumGuard = 1000;
    m.ApplyStabilityConditions();
    EXPECT_EQ(+m.header().stabilityCondition, 4);
    EXPECT_EQ(+m.header().useTvChannels, 0);
    EXPECT_EQ(+m.header().spectrumGuardKhz, 1000);

    // A restore shows interval 125 for anything but 25.
    stored.header.scanIntervalKhz = 250;
    auto restored = a.freshModel();
    restored->RestoreConfiguration(stored);
    EXPECT_EQ(restored->pages.intervalIndex, 1);
    EXPECT_EQ(restored->pages.groupType, 4);
}

// The expected value is the complement of the byte sum after its high half has been added to the
// low 16 bits until nothing is carried.
TEST(AdviserConfiguration, ChecksumFoldsTheCarries)
{
    struct Case { QByteArray bytes; quint16 sum; };
    // Empty input sums to 0 and gives 0xFFFF. 70000 bytes of 0xFF sum to 0x1105E90; 0x5E90 + 0x110
    // = 0x5FA0, whose complement is 0xA05F. The last case needs two folds: 0x1FFFF becomes
    // 0x10000, then 1, giving 0xFFFE.
    for (const Case& c : {Case{QByteArray(), 0xFFFF}, Case{QByteArray(2, '\xFF'), 0xFE01},
                          Case{QByteArray(70000, '\xFF'), 0xA05F}, Case{QByteArray(257, '\xFF'), 0x0000},
                          Case{QByteArray(514, '\xFF') + '\x01', 0xFFFE}})
        EXPECT_EQ(CpaChecksum(c.bytes.constData(), size_t(c.bytes.size())), c.sum) << c.bytes.size();
}
