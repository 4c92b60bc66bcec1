#include "ShellFixture.h"

#include "model/CpaConfig.h"
#include "model/CpaPresetDatabase.h"
#include "model/DataManager.h"

namespace {

class AdviserSettingsTest : public ShellTest {};

} // namespace

// A settings file brings the adviser's channel records; the frame's host
// rebuilds the stored channel lists from them against its presets, leaving
// out a channel the presets no longer have.
TEST_F(AdviserSettingsTest, StoredChannelListsRebuiltFromTheRecords)
{
    installShippedFiles();
    loadConfiguration(path("DOD_AD.ini"));
    g_startupExeFixed = 1;
    CMainFrame& f = makeFrame();
    CpaPresetDatabase* presets = f.channelPlan().GetCpaPresetDatabase();
    ASSERT_TRUE(presets);
    ASSERT_GT(presets->rowsByFrequency.size(), 2u);
    auto it = presets->rowsByFrequency.begin();
    const CpaFormatRow* first = &it->second;
    const CpaFormatRow* second = &(++it)->second;

    ResetCpaConfiguration(g_location);
    g_cpaConfig.header.channelsFlag = 1;
    g_cpaConfig.header.groupTypePlusOne = 3;
    g_cpaConfig.header.channelCount = 3;
    CpaConfigToFileImage(f.devices().GetDataManager()->host());
    ResizeCpaArrayPairA(3);
    g_cpaConfigImage.channels = {CpaChannelRecord::of(*first, 1).record(), CpaChannelRecord::of(*second, 1).record(),
                                 CpaChannelRecord{1, first->simukeCode, first->bandCode, 99, 0, 99}.record()};
    FileImageToCpaConfig();
    ASSERT_TRUE(ApplyCpaArraysFromFileImage(f.devices().GetDataManager()->host()));
    EXPECT_EQ(g_cpaConfig.availableChannels, (std::vector<const CpaFormatRow*>{first, second}));
    EXPECT_TRUE(g_cpaConfig.unavailableChannels.empty());
    ResetCpaConfiguration(g_location);
}
