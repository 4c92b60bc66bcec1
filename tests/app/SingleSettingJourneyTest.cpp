// A single-device file as its user meets it: the device list's right-click
// menu saves a receiver's settings from the view of its live records, and
// loading the same file shows them alike. Each view saves a screenshot.
#include "EmulatedSystemFixture.h"
#include "common/Screenshot.h"

#include "fileviews/SingleSettingView.h"
#include "status/StatusTransmitterWatch.h"
#include "status/StatusViewForm.h"
#include "link/LinkFixture.h"

#include <QFileInfo>
#include <QTimer>

namespace {

using linktest::net;
using linktest::waitFor;

class SingleSettingJourneyTest : public EmulatedSystemTest {
protected:
    // One receiver of each band kind: the M08CK tunes each channel in its
    // own band, the M08C both channels in the unit's band.
    void startReceivers()
    {
        emu.addReceiver(kRx[0], kModelDezM08CK).setName("M08CK");
        emu.addReceiver(kRx[1], kModelDezM08C).setName("M08C");
        std::string error;
        ASSERT_TRUE(emu.start(&error)) << error;
        startProgram();
        click(CXToolBar::kOnline);
        ASSERT_EQ(g_online, 1);
        ASSERT_TRUE(waitFor([&] { return polls(kRx[0]) >= 2 && polls(kRx[1]) >= 2; }, 10000));
        // Once every band is known the status viewer lays out its rows again
        // and clears the selection in every pane; a user's click comes after.
        const auto* viewer = dynamic_cast<const CStatusViewForm*>(frame->GetStatusViewer());
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(waitFor([&] { return !viewer->hasTimer(StatusTransmitterWatch::kTimerBandCheck); }, 10000));
    }

    // The next receiver view: its value columns, its picture, then `finish`.
    void readNextView(QStringList& texts, const QString& picture, std::function<void(CSingleSettingView&)> finish)
    {
        drivers.push_back([&texts, picture, finish = std::move(finish)](QDialog& d) {
            auto* view = dynamic_cast<CSingleSettingView*>(&d);
            EXPECT_NE(view, nullptr) << d.windowTitle().toStdString();
            if (!view)
                return 0;
            QTimer::singleShot(0, view, [&texts, picture, finish, view] {
                for (int row = 0; row < CSingleSettingView::kRackRows; ++row)
                    texts << view->cellText(row, 0) + QLatin1Char('=') + view->cellText(row, 1) + QLatin1Char('|')
                                 + view->cellText(row, 2) + QLatin1Char('|') + view->cellText(row, 3);
                saveScreenshot(*view, picture);
                finish(*view);
            });
            return d.exec();
        });
    }
};

TEST_F(SingleSettingJourneyTest, ASavedReceiverFileLoadsIntoTheSameView)
{
    startReceivers();
    struct Case {
        std::uint32_t host;
        const char* file;
        const char* utilityBand;    // the unit's band row
        const char* channelBand;    // the channels' band row (CH1)
    };
    const Case cases[] = {
        {kRx[0], "m08ck.vaza", "NO FUNCTION", "A1"},
        {kRx[1], "m08c.vaza", "A1", "NO FUNCTION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = path(c.file);
        const QString name = QFileInfo(file).completeBaseName();
        QStringList saved, loaded;
        chosen = file;
        readNextView(saved, QStringLiteral("single-save-") + name,
                     [](CSingleSettingView& view) { QTest::mouseClick(view.button(), Qt::LeftButton); });
        chooseFromDeviceMenu(c.host, 39015);
        ASSERT_TRUE(QFileInfo::exists(file));
        readNextView(loaded, QStringLiteral("single-load-") + name, [](CSingleSettingView& view) { view.reject(); });
        chooseFromDeviceMenu(c.host, 39016);
        drivers.clear();
        ASSERT_EQ(saved.size(), CSingleSettingView::kRackRows);
        EXPECT_EQ(saved, loaded);
        EXPECT_EQ(saved[4], QStringLiteral("Band(Utility)=%1||").arg(QLatin1String(c.utilityBand)));
        EXPECT_TRUE(saved[20].startsWith(QStringLiteral("Band(Receiver)=|%1|").arg(QLatin1String(c.channelBand))))
            << saved[20].toStdString();
    }
}

} // namespace
