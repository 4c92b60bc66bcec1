// A settings file loaded into the devices as its user does it: the system
// saved online, the devices changed, the file opened again and loaded into
// every device, a base unit with its portable receivers among them. The
// journey saves a screenshot of what it ends on.
#include "EmulatedSystemFixture.h"
#include "common/Screenshot.h"

#include "app/XToolBar.h"
#include "controls/XListCtrl.h"
#include "devsim/BaseUnitModel.h"
#include "devsim/Layout.h"
#include "devsim/ReceiverModel.h"
#include "link/CommandTable.h"
#include "link/LinkFixture.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "proplist/SettingTableForm.h"

#include <map>

namespace {

using linktest::net;
using linktest::waitFor;
namespace L = devsim::layout;

constexpr int kNameColumn = 16;
constexpr int kAntDcColumn = 21;

class FileLoadJourneyTest : public EmulatedSystemTest {
protected:
    void goOnline()
    {
        click(CXToolBar::kOnline);
        ASSERT_EQ(g_online, 1);
        ASSERT_EQ(g_receiverCount, kReceivers);
        ASSERT_TRUE(waitFor([&] {
            CXListCtrl* grid = propertyList().grid();
            if (grid->GetItemCount() < 2 * kReceivers)
                return false;
            for (int r = 0; r < 2 * kReceivers; ++r)
                if (grid->GetCellText(r, kNameColumn).isEmpty())
                    return false;
            for (std::uint32_t a : kRx)
                if (polls(a) < 3)
                    return false;
            return true;
        }, 10000));
    }
    CSettingTableForm& propertyList() const
    {
        return *dynamic_cast<CSettingTableForm*>(frame->paneWindow(pane::PropertyList));
    }
    CDataManager& data() const { return *frame->devices().GetDataManager(); }

    // What a receiver holds of the settings every load sends it.
    struct Held {
        std::string name;
        std::uint8_t antAttA = 0, antAttB = 0, delayAdjust = 0;
        std::uint8_t group[2] = {};
        bool operator==(const Held&) const = default;
    };
    Held onDevice(std::uint32_t host)
    {
        devsim::ReceiverModel& model = receiver(host);
        std::lock_guard lock(model.mutex());
        Held h;
        h.name = platform::ansiFieldToString(reinterpret_cast<const char*>(&model.unit[L::unit::Name]), 16).trimmed().toStdString();
        h.antAttA = model.unit[L::unit::AntAttA];
        h.antAttB = model.unit[L::unit::AntAttB];
        h.delayAdjust = model.unit[L::unit::DelayAdjust];
        for (int c = 0; c < 2; ++c)
            h.group[c] = model.channels[std::size_t(c)].status[L::status::Group];
        return h;
    }
    Held inRecords(std::uint32_t host)
    {
        const ReceiverRecord* rx = data().Devices().FindReceiver(net(host));
        EXPECT_NE(rx, nullptr);
        Held h;
        if (!rx)
            return h;
        h.name = platform::ansiFieldToString(rx->receiverBlock.name).trimmed().toStdString();
        h.antAttA = rx->receiverBlock.antAttA;
        h.antAttB = rx->receiverBlock.antAttB;
        h.delayAdjust = rx->receiverBlock.delayAdjust;
        for (int c = 0; c < 2; ++c)
            h.group[c] = data().Devices().FindChannel(rx->channelIds[c])->channelStatus.group;
        return h;
    }
    // Every receiver of the system, the portable ones last.
    static std::vector<std::uint32_t> everyReceiver() { return {kRx[0], kRx[1], kRx[2], kRx[3], kSlot1, kSlot2}; }
};

} // namespace

// Saved online, every device changed, the file opened and loaded into all
// devices: the load ends online with no failure, every device holds the
// file's settings, nothing is yellow, and a portable receiver is never sent
// the ANT DC output the file does not hold for it.
TEST_F(FileLoadJourneyTest, AFileLoadedIntoEveryDeviceBaseUnitAndPortablesIncludedEndsWithoutAFailure)
{
    startSystem();
    startProgram().resize(1600, 950);
    goOnline();

    chosen = path("show.rid2");
    menu(CMainFrame::kCmdFileSaveAs);
    ASSERT_TRUE(QFile::exists(chosen));

    // Changes made on the devices themselves after the save.
    for (std::uint32_t host : everyReceiver()) {
        devsim::ReceiverModel& model = receiver(host);
        std::lock_guard lock(model.mutex());
        model.setName("CHANGED");
        model.unit[L::unit::AntAttA] = std::uint8_t(model.unit[L::unit::AntAttA] ^ 1);
        model.unit[L::unit::DelayAdjust] = std::uint8_t(model.unit[L::unit::DelayAdjust] ^ 1);
        model.unit[L::unit::AntDcOutput] = 1;
    }
    {
        auto& zq = *static_cast<devsim::BaseUnitModel*>(emu.find(kZq));
        std::lock_guard lock(zq.mutex());
        zq.setName("CHANGED-ZQ");
    }
    // The changes reach the program while it is online.
    ASSERT_TRUE(waitFor([&] { return inRecords(kSlot2).name == "CHANGED" && inRecords(kRx[3]).name == "CHANGED"; },
                        5000));

    click(CXToolBar::kOffline);
    ASSERT_EQ(g_online, 0);
    replies = {0}; // "Do you want to save changes ...": Don't Save
    menu(CMainFrame::kCmdFileOpen);
    ASSERT_TRUE(waitFor([&] {
        QWidget* progress = frame->SettingChangeProgress();
        return g_receiverCount == kReceivers && progress && !progress->isVisible()
               && inRecords(kSlot2).name != "CHANGED";
    }, 20000));
    std::map<std::uint32_t, Held> fromFile;
    for (std::uint32_t host : everyReceiver()) {
        fromFile[host] = inRecords(host);
        EXPECT_NE(fromFile[host], onDevice(host)) << std::hex << host;
    }
    const std::size_t messagesBefore = script->messages().size();
    const std::size_t portableDcSets = emu.frames(kSlot1, cmd::AntDcOutput).size()
                                       + emu.frames(kSlot2, cmd::AntDcOutput).size();

    // Device > Load settings > All Receiver's settings: "Are you sure ...": Yes.
    replies = {1};
    reply = 0;
    menu(CMainFrame::kCommandLoadAllReceivers);
    ASSERT_EQ(g_loadingSettings, 0);
    EXPECT_EQ(g_online, 1) << "the load ends online";
    for (std::size_t i = messagesBefore; i < script->messages().size(); ++i) {
        const QString& text = script->messages()[i].text;
        EXPECT_FALSE(text.contains(QStringLiteral("failed")) || text.contains(QStringLiteral("yellow")))
            << text.toStdString();
    }
    for (std::uint32_t host : everyReceiver())
        EXPECT_EQ(onDevice(host), fromFile[host]) << std::hex << host;
    {
        auto& zq = *static_cast<devsim::BaseUnitModel*>(emu.find(kZq));
        std::lock_guard lock(zq.mutex());
        EXPECT_NE(platform::ansiFieldToString(reinterpret_cast<const char*>(&zq.block[L::zq::Name]), 16).trimmed(), QStringLiteral("CHANGED-ZQ"));
    }
    EXPECT_EQ(emu.frames(kSlot1, cmd::AntDcOutput).size() + emu.frames(kSlot2, cmd::AntDcOutput).size(),
              portableDcSets);
    CXListCtrl* grid = propertyList().grid();
    ASSERT_TRUE(waitFor([&] { return grid->GetItemCount() >= 2 * kReceivers; }, 5000));
    for (int r = 0; r < grid->GetItemCount(); ++r)
        for (int c = 1; c < grid->GetColumnCount(); ++c)
            EXPECT_FALSE(grid->GetCell(r, c) && grid->GetCell(r, c)->failed) << r << "/" << c;
    // The property list in front, at a portable receiver's antenna cells.
    frame->panes().ShowPane(pane::PropertyList);
    for (int r = 0; r < grid->GetItemCount(); ++r) {
        const ChannelRecord* ch = propertyList().GetRowRecord(r);
        if (ch && data().Devices().FindReceiverIpByChannel(ch->id) == net(kSlot2)) {
            grid->scrollTo(grid->model()->index(r, kAntDcColumn));
            break;
        }
    }
    QCoreApplication::processEvents();
    saveScreenshot(*frame, QStringLiteral("journey-file-loaded-into-every-device"));
}
