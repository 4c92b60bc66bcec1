// The single-setting views as the running program runs them: texts from the
// shipped channel plan and model tables, and the load they start with the
// frame's load mode and flag.
#include "ShellFixture.h"

#include "files/SingleSettingFile.h"
#include "fileviews/SingleSettingGlobals.h"
#include "fileviews/SingleSettingView.h"
#include "loadsettings/LoadSettings.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "model/ModelTables.h"

#include <QFileDialog>
#include <QSaveFile>

#include <arpa/inet.h>

namespace {

TEST_F(ShellTest, TheFrameRunsTheReceiverViewWithThePlansTextsAndItsLoad)
{
    // The shipped files go into the test folder first, because the configuration loaded on the
    // next line is read from there.
    installShippedFiles();
    loadConfiguration(path("DOD_AD.ini"));
    g_startupExeFixed = 1;
    CMainFrame& f = makeFrame();
    CDataManager& data = *f.devices().GetDataManager();
    ReceiverRecord* r = data.RegisterReceiver(htonl(0x0A000001), g_nextChannelId, g_defaultTransmitterType,
                                              f.devices().GetDefinitions());
    ASSERT_NE(r, nullptr);
    AddDeviceAddress(kAddressReceiver, r->address);
    r->modelCode = kModelDezM07C;
    // The code comes from the loaded plan and the model's receiver type, so it follows the shipped
    // tables instead of being a fixed number here.
    r->destinationCode =
        std::uint8_t(f.GetChannelPlan()->GetDestinationCodeForReceiverType(GetReceiverTypeOfModel(kModelDezM07C)));
    f.channelPlan().ResetReceiverBand(r->address);
    g_loadTargetAddress = int(r->address);

    QStringList texts;
    int loadMode = -1, loading = -1;
    // Stands in for the user at each dialog. The first run leaves the view untouched, the second
    // presses its button, and whatever other dialog turns up is answered with 1.
    answer = [&](QDialog& d) {
        if (auto* view = dynamic_cast<CSingleSettingView*>(&d)) {
            // Rows 0 and 1 are read from column 1, rows 21 and 22 from column 2, so four texts are
            // added per run of the view.
            for (int row : {0, 1, 21, 22})
                texts << view->cellText(row, row < 20 ? 1 : 2);
            if (g_singleSettingMode == kSingleSettingLoad)
                view->OnBnClickedButton();
            return view->result();
        }
        if (qobject_cast<CLoadSettings*>(&d)) {
            // The mode and the flag are copied while the load dialog is up. The flag is back at 0
            // once the run returns, so reading it afterwards would miss it.
            loadMode = g_loadMode;
            loading = g_loadingSettings;
            return 1;
        }
        return 1; // Yes
    };
    g_singleSettingMode = kSingleSettingSave;
    EXPECT_NE(f.singleSettings().RunSingleSettingView(1), int(QDialog::Accepted));
    // Must hold before the indexing below. The second run adds four more texts, so the count is
    // checked here.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[0], GetModelName(kModelDezM07C));
    EXPECT_FALSE(texts[0].isEmpty());
    EXPECT_FALSE(texts[1].isEmpty());
    EXPECT_TRUE(texts[2].contains(QLatin1Char('/'))) << texts[2].toStdString();
    EXPECT_TRUE(texts[3].endsWith(QStringLiteral("MHz"))) << texts[3].toStdString();

    // Load mode over scratch records that are a copy of the receiver.
    ReceiverRecord scratch = *r;
    // Copies, not pointers into the data manager, so the load gets records that are separate from
    // the registered ones.
    ChannelRecord c1 = *data.Devices().FindChannel(r->channelIds[0]);
    ChannelRecord c2 = *data.Devices().FindChannel(r->channelIds[1]);
    g_singleSettingMode = kSingleSettingLoad;
    g_singleScratchReceiver = &scratch;
    g_singleScratchCh1 = &c1;
    g_singleScratchCh2 = &c2;
    EXPECT_EQ(f.singleSettings().RunSingleSettingView(1), int(QDialog::Accepted));
    EXPECT_EQ(loadMode, LOAD_SINGLE_RECEIVER);
    EXPECT_EQ(loading, 1);
    EXPECT_EQ(g_loadingSettings, 0);
    // The scratch pointers refer to locals of this test and would dangle after it returns, so they
    // are cleared along with the mode.
    g_singleSettingMode = kSingleSettingSave;
    g_singleScratchReceiver = nullptr;
    g_singleScratchCh1 = g_singleScratchCh2 = nullptr;
    g_loadMode = 0;
    ClearDeviceAddresses();
}

TEST_F(ShellTest, TheFrameWritesAndOpensATransmitterFileAndKeepsItsName)
{
    CMainFrame& f = makeFrame();
    CDataManager& data = *f.devices().GetDataManager();
    ReceiverRecord* r = data.RegisterReceiver(htonl(0x0A000001), g_nextChannelId);
    ASSERT_NE(r, nullptr);
    // The name goes into the second channel, index 1, which is also the channel argument of the
    // write below.
    std::strcpy(data.Devices().FindChannel(r->channelIds[1])->transmitterSettings.transmitterName, "Bass");
    const QString file = path("bass.rove");
    {
        QSaveFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.singleSettings().WriteSingleSettingFileTransmitter(out, r->address, 1, false));
        // QSaveFile writes to a temporary file and puts it in place on commit, so the size check
        // has to come after this.
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(QFileInfo(file).size(), kSingleTransmitterFileSize);
    answer = [&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            // Accepting the dialog carries no file name by itself, so the selection signal is
            // emitted by hand with the file just written.
            emit files->filesSelected({file});
            return int(QDialog::Accepted);
        }
        return 1;
    };
    // A blank record apart from the data manager, so the name "Bass" found in it must have come
    // from the file.
    ChannelRecord scratch;
    EXPECT_TRUE(f.singleSettings().OpenSingleSettingFileTransmitter(scratch));
    EXPECT_EQ(QByteArray(scratch.transmitterSettings.transmitterName), QByteArray("Bass"));
    EXPECT_EQ(f.singleSettings().GetSingleSettingFileName(), QStringLiteral("bass.rove"));
    // The services made for a load report the same name, without its folder.
    EXPECT_EQ(f.loads().MakeLoadServices()->GetSingleSettingFileName(), QStringLiteral("bass.rove"));
    ClearDeviceAddresses();
}

} // namespace
