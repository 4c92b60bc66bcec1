/*
 * Checks the byte layout of the CPA file header and settings block, and the copying between the
 * live configuration and its file image. All of it works on global objects, so each test first
 * puts them back to their defaults. CpaConfigToFileImage writes live values to fixed offsets and
 * FileImageToCpaConfig reads them back, while ApplyCpaArraysFromFileImage copies the arrays whose
 * lengths vary.
 */
#include "common/RecordingModelHost.h"
#include "model/CpaConfig.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

// Works on construction only and undoes nothing afterwards, so a test must declare one before it
// touches the globals.
struct ConfigReset {
    ConfigReset()
    {
        ResetCpaConfiguration(1);
        g_cpaConfigImage = CpaConfigImage();
        InitGlobalSettingsBlock();
    }
};

} // namespace

TEST(CpaConfig, FreshHeaderAndBlockDefaults)
{
    ConfigReset reset;
    CpaFileHeader header;
    InitCpaFileHeader(header, 3);
    CpaByteImage<sizeof header> h;
    // The byte image lets fields be read at their file offsets. Some 2-byte values start at odd
    // offsets such as 81 and 113, so padding in the struct would break the layout.
    std::memcpy(h.bytes.data(), &header, sizeof header);
    EXPECT_EQ(0, std::memcmp(h.bytes.data(), "cpa            \0", 16));
    struct Field { size_t at; int width; quint32 value; };
    for (const Field& f : {Field{16, 1, 3}, Field{80, 1, 1}, Field{81, 2, 125}, Field{83, 1, 20}, Field{96, 1, 2},
                           Field{112, 1, 1}, Field{113, 2, 250}, Field{115, 1, 1}, Field{116, 2, 500},
                           Field{118, 1, 1}, Field{119, 2, 125}, Field{128, 1, 1}, Field{24, 4, 0}, Field{52, 4, 0}})
        EXPECT_EQ(f.width == 1 ? h.u8(f.at) : f.width == 2 ? h.u16(f.at) : h.u32(f.at), f.value) << f.at;

    const CpaSettingsBlock& b = g_settingsBlock;
    EXPECT_EQ(b.u16(194), 125);
    EXPECT_EQ(b.u16(226), 250);
    EXPECT_EQ(b.u16(230), 500);
    EXPECT_EQ(b.u16(234), 125);
    EXPECT_EQ(b.u8(209), 2);
    EXPECT_EQ(b.u8(16), 1);
    EXPECT_EQ(b.u8(32), 1);
    EXPECT_EQ(b.u8(243), 1);
    EXPECT_EQ(b.u16(326), 125);
    EXPECT_EQ(b.u8(64), 0);

    EXPECT_EQ(g_cpaConfig.present, 0);
    EXPECT_EQ(g_cpaConfig.displayMode, 1);
    // The scan conditions start at block offset 324: their offset 2 is the 125 seen at 326 above,
    // and their byte 17 is found at 341 in the next test.
    EXPECT_EQ(g_cpaConfig.scanConditions.u16(2), 125);
}

TEST(CpaConfig, ImageRoundTripRestoresRegionFrom276)
{
    ConfigReset reset;
    g_cpaConfig.header.region = 2;
    g_cpaConfig.header.tvGuardKhz = 375;
    g_cpaConfig.header.channelCount = 7;
    g_cpaConfig.header.groupTypePlusOne = 4;
    g_cpaConfig.scanConditions.setU8(17, 9);
    g_cpaConfig.displayMode = 2;
    int snapshots = 0;
    RecordingModelHost host;
    host.onAnalyzerSnapshot = [&] { ++snapshots; };
    CpaConfigToFileImage(host);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(g_settingsBlock.u8(64), 2);
    EXPECT_EQ(g_settingsBlock.u8(276), 2);
    EXPECT_EQ(g_settingsBlock.u16(226), 375);
    EXPECT_EQ(g_settingsBlock.u32(88), 7u);
    EXPECT_EQ(g_settingsBlock.u8(341), 9);

    // A file from another region: 64 says 4, 276 says 3; 276 wins.
    g_settingsBlock.setU8(64, 4);
    g_settingsBlock.setU8(276, 3);
    // Wipes the live values but not the image, so what is checked below can only have come from
    // the image.
    ResetCpaConfiguration(1);
    FileImageToCpaConfig();
    EXPECT_EQ(g_cpaConfig.header.region, 3);
    EXPECT_EQ(int(g_cpaConfig.header.tvGuardKhz), 375);
    EXPECT_EQ(g_cpaConfig.header.groupTypePlusOne, 4);
    EXPECT_EQ(g_cpaConfig.scanConditions.u8(17), 9);
    EXPECT_EQ(g_cpaConfig.displayMode, 2);
}

TEST(CpaConfig, ApplyArrays)
{
    ConfigReset reset;
    // All counts 0: name blocks, present, notice, display setting.
    std::memcpy(g_settingsBlock.bytes.data() + 112, "plan.cpa", 8);
    g_settingsBlock.setU8(32, 2);
    int notices = 0;
    // Starts at -1 because the callback stores 0 or 1, so a callback that never ran would show.
    int display = -1;
    RecordingModelHost host;
    host.onAnalyzerSpectrumChanged = [&] { ++notices; };
    host.onGpChDisplay = [&](bool on) { display = on; };
    EXPECT_TRUE(ApplyCpaArraysFromFileImage(host));
    EXPECT_EQ(0, std::memcmp(g_cpaConfig.nameBlock1.data(), "plan.cpa", 8));
    EXPECT_EQ(g_cpaConfig.present, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(display, 0); // display mode is live state; the image copy is applied by FileImageToCpaConfig

    // Counts with resized pairs: entries and trace sub-lists are copied.
    ResizeCpaArrayPairA(2);
    ResizeCpaGroupArrayPairA(1);
    ResizeCpaArrayPairC(1);
    g_settingsBlock.setU32(88, 2);
    g_settingsBlock.setU32(284, 1);
    g_settingsBlock.setU32(292, 1);
    g_cpaConfigImage.channels[1].setU8(3, 42);
    // The length of a sub-list is held twice, as a count in the entry's bytes and as the vector's
    // size, and both are set to 2 here.
    g_cpaConfigImage.traceArrayA[0].values.setU32(CpaTraceEntry::kSubListCountOffset, 2);
    g_cpaConfigImage.traceArrayA[0].subList.resize(2);
    g_cpaConfigImage.traceArrayA[0].subList[1].setU8(0, 7);
    g_cpaConfigImage.scanParameterEntries[0].setU8(0, 5);
    // Runs in the middle of the apply and empties a live array. The entry found afterwards shows
    // that the scan parameters are copied after the notice and that the copy sets the size itself.
    host.onAnalyzerSpectrumChanged = [] { g_cpaConfig.scanParameterEntries.clear(); };
    EXPECT_TRUE(ApplyCpaArraysFromFileImage(host));
    EXPECT_EQ(g_cpaConfig.channels[1].u8(3), 42);
    ASSERT_EQ(g_cpaConfig.traceArrayA[0].subList.size(), 2u);
    EXPECT_EQ(g_cpaConfig.traceArrayA[0].subList[1].u8(0), 7);
    ASSERT_EQ(g_cpaConfig.scanParameterEntries.size(), 1u);
    EXPECT_EQ(g_cpaConfig.scanParameterEntries[0].u8(0), 5);

    // A count that the arrays were not sized for changes nothing.
    g_settingsBlock.setU32(100, 3);
    std::memcpy(g_settingsBlock.bytes.data() + 112, "other", 5);
    EXPECT_FALSE(ApplyCpaArraysFromFileImage(host));
    EXPECT_EQ(0, std::memcmp(g_cpaConfig.nameBlock1.data(), "plan.cpa", 8));
    ResizeCpaArrayPairB(0);
    EXPECT_TRUE(g_cpaConfig.userFrequencies.empty());
}
