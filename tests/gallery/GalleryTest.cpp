// The gallery: every window of the program as its user meets it (the frame
// and its panes online against an emulated system and offline, the menus
// open, the dialogs the menus open, message and progress boxes), saved into
// DEZ_SCREENSHOT_DIR by `make screenshots` for a person to look at. Without
// the variable the same windows are opened and closed and nothing is written.
#include "app/EmulatedSystemFixture.h"
#include "common/DeviceListClicks.h"
#include "common/RecordedChartFile.h"
#include "common/Screenshot.h"

#include "app/AboutDlg.h"
#include "app/DockPane.h"
#include "app/FrameFolders.h"
#include "app/GpControlSet.h"
#include "app/MainMenuBar.h"
#include "app/ProgramPaneFactory.h"
#include "app/ProgramShellServices.h"
#include "app/SimpleStatusViewFrame.h"
#include "app/XToolBar.h"
#include "chplan/CPA_Step7.h"
#include "chplan/ChannelPlanAdvisor.h"
#include "chplan/CpaPages.h"
#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"
#include "controls/XListComboBox.h"
#include "controls/XListCtrlChPlan.h"
#include "controls/PaneMessages.h"
#include "controls/ThemeButton.h"
#include "devconfig/ChannelPane.h"
#include "devconfig/ChannelScanActiveResult.h"
#include "devconfig/ChannelScanClearList.h"
#include "devconfig/PairingSheet.h"
#include "devconfig/QKVProPertyDlg.h"
#include "devices/DeviceProcessDialog.h"
#include "devices/ProcedureFlags.h"
#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"
#include "devsim/NetEmulator.h"
#include "devsim/ReceiverModel.h"
#include "link/LinkFixture.h"
#include "loadsettings/LoadSettings.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "proplist/ReceiverStepDialog.h"
#include "rfchart/MarkNameInput.h"
#include "rfchart/SRAutoSaveSetting.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/StatusEditorList.h"
#include "rfchart/StatusRecoderFrame.h"
#include "spectrum/AnalyzerTraceLists.h"
#include "spectrum/SAScanParameter.h"
#include "spectrum/ScanDataFile.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "model/StatusPageCount.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QSlider>
#include <QTableWidget>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

using devsim::ipv4;
using linktest::net;
using linktest::waitFor;

const QSize kLargeFrame{1600, 1000};
// How long a progress box runs before its picture is taken.
constexpr int kProgressPictureMs = 400;

// File names from window titles: letters, digits and dashes.
QString slug(const QString& text)
{
    QString s = text.toLower();
    s.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    while (s.startsWith(QLatin1Char('-')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char('-')))
        s.chop(1);
    return s.left(40);
}

void settle(int ms = 80)
{
    QTest::qWait(ms);
}

class GalleryTest : public EmulatedSystemTest {
protected:
    void SetUp() override
    {
        EmulatedSystemTest::SetUp();
        // The look the program's start gives itself.
        theme::applyDarkTheme(*qApp);
        reply = 2; // message boxes: the last button (Cancel, No)
        answer = [this](QDialog& d) { return picture(d); };
    }

    // Every dialog the program runs is pictured as it shows, then closed
    // without a change; device procedures and loads run for real and are
    // pictured while their progress box is up.
    int picture(QDialog& d)
    {
        const QString name = nextName(d);
        if (dynamic_cast<DeviceProcessDialog*>(&d) || dynamic_cast<CLoadSettings*>(&d)) {
            QTimer::singleShot(kProgressPictureMs, &d, [&d, name] { saveScreenshot(d, name); });
            return d.exec();
        }
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            fileDialogs.push_back(
                {files->windowTitle(), files->findChild<QLabel*>(QStringLiteral("14146"))
                                           ? files->findChild<QLabel*>(QStringLiteral("14146"))->text()
                                           : QString()});
            files->show();
            settle(300); // the folders are read
            saveScreenshot(d, name);
            d.hide();
            return int(QDialog::Rejected);
        }
        d.show();
        settle();
        saveScreenshot(d, name);
        expectEdgesPainted(d, name);
        if (auto* wizard = dynamic_cast<CChannelPlanAdvisor*>(&d))
            walkAdviser(*wizard, name);
        d.hide();
        // Message boxes: the last button (Cancel, No); other dialogs: Cancel.
        return d.property("dezText").isValid() ? reply : int(QDialog::Rejected);
    }
    QString nextName(const QDialog& d)
    {
        QString title = d.property("dezText").isValid() ? d.property("dezText").toString() : d.windowTitle();
        if (title.isEmpty())
            title = QString::fromLatin1(d.metaObject()->className());
        return QStringLiteral("%1-%2-%3").arg(scene).arg(++shots, 2, 10, QLatin1Char('0')).arg(slug(title));
    }
    // The adviser's pages in turn, each named by its step, and step 7's
    // choice of groups dropped down from its first row.
    void walkAdviser(CChannelPlanAdvisor& wizard, const QString& name)
    {
        for (int step = 1; step < CChannelPlanAdvisor::kStepCount; ++step) {
            wizard.GoToStep(step);
            settle(40);
            saveScreenshot(wizard, QStringLiteral("%1-step%2").arg(name).arg(step));
        }
        wizard.GoToStep(7);
        settle(40);
        CXListCtrlChPlan& table = wizard.pages().step7().list();
        if (table.GetComboCount(0, 2) > 0) {
            QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(0, 2)).center());
            settle(40);
            CXComboBox* choices = GetInPlaceComboBox();
            ASSERT_NE(choices, nullptr);
            choices->showPopup();
            settle(150);
            saveScreenshot(wizard, QStringLiteral("%1-step7-group-choices").arg(name));
            choices->hidePopup();
            settle(40);
        }
    }

    // The program as `make run` starts it, at the size its frame takes by itself.
    CMainFrame& startProgram()
    {
        CMainFrame& f = EmulatedSystemTest::startProgram(std::make_unique<ProgramShellServices>(), QSize());
        settle();
        return f;
    }
    void goOnline()
    {
        QTest::mouseClick(frame->GetToolBar()->button(CXToolBar::kOnline), Qt::LeftButton);
        ASSERT_EQ(g_online, 1);
        ASSERT_EQ(g_receiverCount, kReceivers);
        settle(1500); // the statuses and their meters are in
    }
    void menu(int command)
    {
        QAction* action = frame->GetMainMenu()->action(command);
        ASSERT_NE(action, nullptr) << command;
        if (action->isEnabled())
            action->trigger();
        settle(40);
    }
    void frameAt(const QSize& size, const QString& name)
    {
        frame->resize(size);
        settle();
        saveScreenshot(*frame, name);
    }
    // Each menu of the bar opened over the frame, as the user sees it.
    void openMenus(const QString& prefix)
    {
        for (QAction* top : frame->GetMainMenu()->bar().actions()) {
            QMenu* m = top->menu();
            if (!m)
                continue;
            m->popup(frame->mapToGlobal(frame->GetMainMenu()->bar().actionGeometry(top).bottomLeft()));
            settle(40);
            saveScreenshot(*m, QStringLiteral("%1-%2").arg(prefix, slug(m->title())));
            for (QAction* item : m->actions())
                if (QMenu* sub = item->menu()) {
                    sub->popup(m->mapToGlobal(m->actionGeometry(item).topRight()));
                    settle(40);
                    saveScreenshot(*sub, QStringLiteral("%1-%2-%3").arg(prefix, slug(m->title()), slug(sub->title())));
                    sub->hide();
                }
            m->hide();
        }
    }
    // Each pane brought to the front in turn: the frame and the pane alone.
    void everyPane(const QString& prefix)
    {
        for (int id : pane::kCreationOrder) {
            if (id == pane::ToolBar)
                continue;
            frame->panes().ShowPane(id);
            settle(150);
            DockPane* d = frame->dock(id);
            ASSERT_NE(d, nullptr);
            const QString name = slug(d->windowTitle());
            saveScreenshot(*frame, QStringLiteral("%1-frame-%2").arg(prefix, name));
            saveScreenshot(*d, QStringLiteral("%1-pane-%2").arg(prefix, name));
        }
    }
    // The menu's dialogs; the commands that act at once (new, save, exit,
    // online, layouts, the log's folder) are left out.
    void menuDialogs()
    {
        for (int command : {CMainFrame::kCmdFileOpen, CMainFrame::kCmdAddDevice, CMainFrame::kCmdSearchDevices,
                            CMainFrame::kCmdOmitList, CMainFrame::kCmdSettingLock, CMainFrame::kCmdPairingWizard,
                            CMainFrame::kCmdChannelPlanAdviser, CMainFrame::kCmdReceiverChLabelSettings,
                            CMainFrame::kCmdGpChDisplaySetting, CMainFrame::kCmdDisplaySettings,
                            CMainFrame::kCmdOtherSettings, CMainFrame::kCmdStartupSettings,
                            CMainFrame::kCmdRegionSetting, CMainFrame::kCommandSystemVersion,
                            CMainFrame::kCmdVersionInformation})
            menu(command);
    }

    // A button the user presses, pressed even while it waits for a selection
    // the gallery does not make.
    static void press(QWidget* parent, int id)
    {
        auto* button = parent ? parent->findChild<QAbstractButton*>(QString::number(id)) : nullptr;
        ASSERT_NE(button, nullptr) << id;
        if (button->isEnabled() && button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            emit button->clicked();
        settle(40);
    }

    // What the screen shows over `area`: windows behind a dialog included.
    static QImage screenArea(const QRect& area)
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage() : QImage();
    }
    // Under a real X server an area a window leaves unpainted shows black
    // on the screen; offscreen nothing is unpainted, so nothing is looked at.
    static void expectEdgesPainted(QWidget& w, const QString& name)
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        const QImage shot = screenArea(w.frameGeometry());
        ASSERT_FALSE(shot.isNull()) << name.toStdString();
        const int r = shot.width() - 2;
        const int b = shot.height() - 2;
        for (const QPoint corner : {QPoint(1, 1), QPoint(r, 1), QPoint(1, b), QPoint(r, b)})
            EXPECT_NE(shot.pixelColor(corner), QColor(Qt::black))
                << name.toStdString() << ": unpainted at " << corner.x() << "," << corner.y();
    }
    // The pairing wizard through its pages to the scan of the first channel.
    static void drivePairing(PairingSheet& sheet)
    {
        QTest::mouseClick(sheet.NextButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.WizardButtons() == (PairingSheet::kBack | PairingSheet::kNext); },
                                    3000));
        auto* channels = sheet.findChild<QTreeWidget*>(QStringLiteral("1202"));
        ASSERT_NE(channels, nullptr);
        QTest::mouseClick(channels->viewport(), Qt::LeftButton, {},
                          channels->visualItemRect(channels->topLevelItem(0)).center());
        QTest::mouseClick(sheet.NextButton(), Qt::LeftButton);
        QTest::mouseClick(sheet.NextButton(), Qt::LeftButton); // the scan runs until it ends
        if (sheet.isVisible())
            QTest::mouseClick(sheet.FinishButton(), Qt::LeftButton);
    }

    struct FileDialogSeen {
        QString title;
        QString prompt;
    };
    std::vector<FileDialogSeen> fileDialogs;
    QString scene;
    int shots = 0;
};

} // namespace

// Offline, with no system: the frame at its own size and at a large one,
// its menus, its panes and the dialogs its menus open.
TEST_F(GalleryTest, Offline)
{
    scene = QStringLiteral("offline");
    startProgram();
    saveScreenshot(*frame, QStringLiteral("offline-frame-default-size"));
    frameAt(kLargeFrame, QStringLiteral("offline-frame-1600x1000"));
    openMenus(QStringLiteral("offline-menu"));
    everyPane(QStringLiteral("offline"));
    menuDialogs();
    // Version information is the application's command, not the frame's.
    CAboutDlg about(frame.get());
    platform::ModalSeam::exec(about);
    EXPECT_GT(script->dialogCount(), 5);
}

// Online with the emulated system at 1600x1000: the frame, every pane
// with live data, the menus and their dialogs, the connect progress box.
TEST_F(GalleryTest, Online)
{
    scene = QStringLiteral("online");
    startSystem();
    startProgram();
    frame->resize(kLargeFrame);
    goOnline();
    saveScreenshot(*frame, QStringLiteral("online-frame-1600x1000"));
    openMenus(QStringLiteral("online-menu"));
    everyPane(QStringLiteral("online"));
    // The status viewer with every column, as the display settings can show it.
    platform::sendMessage(frame->devices().GetStatusViewerWnd(), WM_DISPLAY_SETTING_PREVIEW, 0, 0xFFFF);
    settle(300);
    saveScreenshot(*frame, QStringLiteral("online-status-viewer-every-column"));
    platform::sendMessage(frame->devices().GetStatusViewerWnd(), WM_DISPLAY_SETTING_RELOAD, 0, 0);
    // The RF chart floated at a size where nothing scrolls.
    DockPane* chart = frame->dock(pane::ZuRadavOrevize);
    chart->setFloating(true);
    chart->setGeometry(0, 0, 1400, 800); // on the screen, where a screen grab sees it
    settle(150);
    saveScreenshot(*chart, QStringLiteral("online-rf-chart-floating-1400x800"));
    chart->setFloating(false);
    menuDialogs();
}

// The load of every receiver's settings: its question and its progress box.
TEST_F(GalleryTest, LoadProgress)
{
    scene = QStringLiteral("load");
    startSystem();
    startProgram();
    frame->resize(kLargeFrame);
    goOnline();
    QTest::mouseClick(frame->GetToolBar()->button(CXToolBar::kOffline), Qt::LeftButton);
    reply = 1; // Yes: load
    menu(CMainFrame::kCommandLoadAllReceivers);
    reply = 2;
    EXPECT_EQ(g_loadingSettings, 0);
}

// The simple status viewer at each of its three scales, online.
TEST_F(GalleryTest, SimpleViewerScales)
{
    scene = QStringLiteral("simple");
    startSystem();
    startProgram();
    frame->resize(kLargeFrame);
    goOnline();
    frame->panes().ShowPane(pane::SimpleStatusViewer);
    auto* view = dynamic_cast<CSimpleStatusViewFrame*>(frame->paneWindow(pane::SimpleStatusViewer));
    ASSERT_NE(view, nullptr);
    // Docked, and as the main display where the panels have their full height.
    QSlider& scale = view->scaleSlider();
    for (int s = scale.minimum(); s <= scale.maximum(); ++s) {
        scale.setValue(s);
        settle(300);
        saveScreenshot(*frame->dock(pane::SimpleStatusViewer), QStringLiteral("simple-viewer-docked-scale-%1").arg(s));
    }
    // The last channel chosen in the device list: the docked viewer shows its panel.
    auto& tree = *dynamic_cast<CTreeDeviceForm*>(frame->paneWindow(pane::DeviceList));
    const ReceiverRecord* rx = frame->devices().GetDataManager()->Devices().FindReceiver(net(kSlot2));
    ASSERT_NE(rx, nullptr);
    tree.deviceTree()->expandAll();
    QTreeWidgetItem* item = tree.FindItemByData(std::uint32_t(rx->channelIds[1]));
    ASSERT_NE(item, nullptr);
    tree.deviceTree()->scrollToItem(item);
    const QRect itemRect = tree.deviceTree()->visualItemRect(item);
    QTest::mouseClick(tree.deviceTree()->viewport(), Qt::LeftButton, {}, QPoint(itemRect.left() + 20, itemRect.center().y()));
    settle(300);
    saveScreenshot(*frame->dock(pane::SimpleStatusViewer), QStringLiteral("simple-viewer-docked-after-selection"));
    QTest::mouseClick(frame->GetToolBar()->button(CXToolBar::kSimple), Qt::LeftButton);
    for (int s = scale.minimum(); s <= scale.maximum(); ++s) {
        scale.setValue(s);
        settle(300);
        saveScreenshot(*frame, QStringLiteral("simple-viewer-main-scale-%1").arg(s));
    }
}

// The simple viewer as the main display: its group-control buttons with the
// default setting word, then with every box of the display settings ticked
// (the "Group control" tab focused on the way), then after a start in it.
TEST_F(GalleryTest, SimpleMainDisplayGroupButtons)
{
    scene = QStringLiteral("simple-main");
    startSystem();
    startProgram();
    frame->resize(kLargeFrame);
    goOnline();
    QTest::mouseClick(frame->GetToolBar()->button(CXToolBar::kSimple), Qt::LeftButton);
    settle(300);
    saveScreenshot(*frame, QStringLiteral("simple-main-display-default-group-buttons"));
    answer = [](QDialog& d) {
        auto& settings = dynamic_cast<CGpControlSet&>(d);
        settings.show();
        settings.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&settings));
        QTest::mouseClick(settings.tabButton(CGpControlSet::TabGroupControl), Qt::LeftButton);
        EXPECT_TRUE(settings.tabButton(CGpControlSet::TabGroupControl)->hasFocus());
        saveScreenshot(settings, QStringLiteral("display-settings-group-control-tab-focused"));
        for (QCheckBox* box : settings.findChildren<QCheckBox*>())
            if (box->isVisible() && !box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QTest::mouseClick(settings.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
        return settings.result();
    };
    QTest::mouseClick(frame->GetToolBar()->button(CXToolBar::kDisplaySettings), Qt::LeftButton);
    answer = [this](QDialog& d) { return picture(d); };
    ASSERT_EQ(g_groupControlSetting, 0x7FF);
    settle(300);
    saveScreenshot(*frame, QStringLiteral("simple-main-display-every-group-button"));

    // Quit in the simple main display: the next start opens in it.
    restartProgram(kLargeFrame);
    ASSERT_EQ(g_mainDisplay, 1);
    goOnline();
    settle(300);
    saveScreenshot(*frame, QStringLiteral("simple-main-display-after-a-start-in-simple"));
}

// The spectrum analyzer's scan parameters, online.
TEST_F(GalleryTest, AnalyzerScanParameter)
{
    scene = QStringLiteral("analyzer");
    startSystem();
    startProgram();
    frame->resize(kLargeFrame);
    goOnline();
    frame->panes().ShowPane(pane::SpectrumAnalyzer);
    auto* analyzer = dynamic_cast<CSpectrumAnalyzerForm*>(frame->paneWindow(pane::SpectrumAnalyzer));
    ASSERT_NE(analyzer, nullptr);
    // Floated at a size where nothing scrolls, then docked again.
    DockPane* dock = frame->dock(pane::SpectrumAnalyzer);
    dock->setFloating(true);
    dock->setGeometry(0, 0, 1100, 560);
    settle(150);
    saveScreenshot(*dock, QStringLiteral("analyzer-floating-1100x560"));
    dock->setFloating(false);
    analyzer->OnScanParameter();
    settle();
    saveScreenshot(analyzer->scanParameterDialog(), QStringLiteral("analyzer-scan-parameter"));
    analyzer->scanParameterDialog().hide();
}

// The analyzer after a scan of band B, the default region's last band, its
// frequency bar taken to the end where the band's trace stands.
TEST_F(GalleryTest, AnalyzerAfterAScanOfBandB)
{
    scene = QStringLiteral("analyzer-band-b");
    startSystem();
    startProgram();
    frame->resize(kLargeFrame);
    goOnline();
    scanBand(QStringLiteral("B ("));
    CSpectrumAnalyzerForm& form = analyzer();
    auto* bar = form.findChild<QScrollBar*>(QStringLiteral("1829"));
    ASSERT_NE(bar, nullptr);
    const auto toTheEnd = [&] {
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_End);
        settle();
        EXPECT_EQ(bar->value(), bar->maximum());
    };
    toTheEnd();
    saveScreenshot(*frame, QStringLiteral("analyzer-scan-of-band-b-in-the-frame"));
    // Floated at a size where nothing scrolls, then docked again.
    DockPane* dock = frame->dock(pane::SpectrumAnalyzer);
    dock->setFloating(true);
    dock->setGeometry(0, 0, 1100, 560);
    settle(150);
    toTheEnd();
    saveScreenshot(*dock, QStringLiteral("analyzer-scan-of-band-b"));
    dock->setFloating(false);
}

// Message boxes of each kind, a short text and a long one.
TEST_F(GalleryTest, MessageBoxes)
{
    scene = QStringLiteral("msgbox");
    startProgram();
    ShowMessageBox(QStringLiteral("The pairing process failed."), QStringLiteral("Pairing Wizard"), MsgIconError,
                   MsgButtonsOk);
    ShowMessageBox(QStringLiteral("Do you want to go online?"), QStringLiteral("Dezodazizevedar"), MsgIconQuestion,
                   MsgButtonsYesNo);
    ShowMessageBox(QStringLiteral("Some settings could not be sent.\nRX5 CH1: the transmitter did not answer.\n"
                                  "RX6 CH2: the transmitter did not answer.\nRX7 CH1: time-out.\n"
                                  "Check the devices and try again."),
                   QStringLiteral("Dezodazizevedar"), MsgIconWarning, MsgButtonsOkCancel);
    ShowMessageBox(QStringLiteral("Saved."), QStringLiteral("Dezodazizevedar"), MsgIconInformation, MsgButtonsOk);
    ShowSaveMessageBox(QStringLiteral("Do you want to save the changes?"), QStringLiteral("Dezodazizevedar"),
                       MsgButtonsYesNoCancel);
    EXPECT_EQ(script->messages().size(), 5u);
}

// A box listing more names than the screen holds: alone and on the screen,
// its text scrolling between the caption and its OK, all of it in view.
TEST_F(GalleryTest, ABoxLongerThanTheScreen)
{
    scene = QStringLiteral("longbox");
    startProgram();
    frame->resize(kLargeFrame);
    QStringList lines;
    for (int i = 1; i <= 83; ++i)
        lines << QStringLiteral("RX%1 CH%2  B1 %3/%4").arg(i / 2 + 1).arg(i % 2 + 1).arg(i % 6 + 1, 2, 10, QLatin1Char('0'))
                     .arg(i % 30 + 1, 2, 10, QLatin1Char('0'));
    QRect outer, screen;
    answer = [&](QDialog& d) {
        const QString name = nextName(d);
        d.show();
        settle(300);
        outer = d.frameGeometry();
        screen = d.screen()->availableGeometry();
        saveScreenshot(d, name);
        saveScreenshot(screenArea(d.screen()->geometry()), name + QStringLiteral("-on-screen"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
        return d.result();
    };
    EXPECT_EQ(ShowMessageBox(QStringLiteral("These channels were not set:\r\n") + lines.join(QStringLiteral("\r\n")),
                             QStringLiteral("Channel plan adviser"), MsgIconWarning, MsgButtonsOk),
              1);
    EXPECT_TRUE(screen.contains(outer));
}

// The analyzer undocked after one Delete from a full File list: the first
// file selected, Delete and Open enabled.
TEST_F(GalleryTest, AnalyzerAfterADeleteFromFiftyFiles)
{
    scene = QStringLiteral("analyzer-files");
    startProgram();
    frame->resize(kLargeFrame);
    frame->panes().ShowPane(pane::SpectrumAnalyzer);
    auto* analyzer = dynamic_cast<CSpectrumAnalyzerForm*>(frame->paneWindow(pane::SpectrumAnalyzer));
    ASSERT_NE(analyzer, nullptr);
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 0; i < AnalyzerTraceLists::kMaxFileTraces; ++i) {
        ScanTrace trace{quint8(g_location)};
        for (int k = 0; k < 200; ++k)
            trace.points.push_back({quint32(470000 + 125 * k + 25 * i), quint8(20 + (k * 7 + i * 3) % 40)});
        paths << QDir(folder.path()).filePath(QStringLiteral("stage_%1.scdat").arg(i + 1, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(WriteScanDataFile(trace, paths.back()));
    }
    answer = [&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            emit files->filesSelected(paths);
            return int(QDialog::Accepted);
        }
        return picture(d);
    };
    DockPane* dock = frame->dock(pane::SpectrumAnalyzer);
    dock->setFloating(true);
    dock->setGeometry(0, 0, 1100, 560);
    settle(150);
    press(analyzer, 32824); // Open
    auto* files = analyzer->findChild<CXListCtrlChPlan*>(QStringLiteral("1848"));
    ASSERT_EQ(files->GetItemCount(), AnalyzerTraceLists::kMaxFileTraces);
    files->scrollToBottom();
    QRect last;
    ASSERT_TRUE(files->GetCellRect(files->GetItemCount() - 1, 0, &last));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, last.center());
    press(analyzer, 32825); // Delete
    settle(150);
    EXPECT_TRUE(files->IsRowSelected(0));
    EXPECT_TRUE(analyzer->findChild<QPushButton*>(QStringLiteral("32824"))->isEnabled());
    EXPECT_TRUE(analyzer->findChild<QPushButton*>(QStringLiteral("32825"))->isEnabled());
    saveScreenshot(*dock, QStringLiteral("analyzer-after-a-delete-from-50-files"));
    dock->setFloating(false);
}

// The folder choosers of the analyzer's Save and of the RF chart's Save all:
// the prompt above the folders, the caption the dialog's own.
TEST_F(GalleryTest, FolderChoosers)
{
    scene = QStringLiteral("folder");
    startSystem();
    startProgram();
    frame->resize(kLargeFrame);
    goOnline();
    frame->panes().ShowPane(pane::SpectrumAnalyzer);
    press(frame->paneWindow(pane::SpectrumAnalyzer), 32822); // Save
    frame->panes().ShowPane(pane::ZuRadavOrevize);
    press(frame->paneWindow(pane::ZuRadavOrevize), 1132); // Save all
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_EQ(fileDialogs[0].prompt, "Please select the location where you want to save the scan data files.\n"
                                     "These files are saved in the location where you select by clicking OK button.");
    EXPECT_EQ(fileDialogs[1].prompt, "Please select the location where you want to save the capture files.\n"
                                     "The capture files are saved in the location where you select by clicking OK button.");
    for (const FileDialogSeen& seen : fileDialogs)
        EXPECT_FALSE(seen.title.contains(QLatin1Char('\r')) || seen.title.contains(QLatin1Char('\n')))
            << seen.title.toStdString();
}

// The property window of a receiver, opened from the device list with the
// frame at its own size: all of it on the screen.
TEST_F(GalleryTest, PropertyWindowAtTheFramesOwnSize)
{
    scene = QStringLiteral("property");
    startSystem();
    startProgram();
    goOnline();
    QRect shown;
    QRect screen;
    answer = [&](QDialog& d) {
        if (dynamic_cast<CQKVProPertyDlg*>(&d)) {
            d.show();
            settle(300);
            shown = d.frameGeometry();
            screen = d.screen()->availableGeometry();
            saveScreenshot(d, QStringLiteral("property-window-receiver"));
            expectEdgesPainted(d, QStringLiteral("property-window-receiver"));
            d.hide();
            return int(QDialog::Rejected);
        }
        return picture(d);
    };
    clickPropertyButtonOf(*frame, net(kRx[0]));
    ASSERT_TRUE(shown.isValid()) << "the property window was shown";
    EXPECT_GE(shown.top(), screen.top()) << "its caption on the screen";
    EXPECT_GE(shown.left(), screen.left());
}

// The pairing wizard on a channel whose transmitter never answers the scan:
// the failure box, and the screen behind it, the wizard over the frame.
TEST_F(GalleryTest, PairingFailure)
{
    scene = QStringLiteral("pairing");
    startSystem();
    {
        auto& rx = *static_cast<devsim::ReceiverModel*>(emu.find(kRx[0]));
        std::lock_guard lock(rx.mutex());
        for (auto& ch : rx.channels)
            ch.pairingNames.clear();
    }
    startProgram();
    goOnline();
    bool failureShown = false;
    answer = [&](QDialog& d) {
        if (d.property("dezText").toString() == QLatin1String("The pairing process failed.")) {
            d.show();
            settle(300);
            failureShown = true;
            saveScreenshot(d, QStringLiteral("pairing-failed-box"));
            expectEdgesPainted(d, QStringLiteral("pairing-failed-box"));
            saveScreenshot(screenArea(frame->frameGeometry()), QStringLiteral("pairing-failed-over-the-frame"));
            d.hide();
            return 1;
        }
        if (auto* sheet = dynamic_cast<PairingSheet*>(&d)) {
            QTimer::singleShot(0, sheet, [sheet] { drivePairing(*sheet); });
            return d.exec();
        }
        if (dynamic_cast<ReceiverStepDialog*>(&d) || dynamic_cast<DeviceProcessDialog*>(&d))
            return d.exec();
        return 1;
    };
    menu(CMainFrame::kCmdPairingWizard);
    EXPECT_TRUE(failureShown);
}

// The RF chart analyzer's Open, in a folder of chart files with the long
// names the chart's Save all gives them.
TEST_F(GalleryTest, RfChartOpen)
{
    scene = QStringLiteral("rfchart-open");
    startProgram();
    frame->resize(kLargeFrame);
    const QString folder = frame->folders().GetMessageLogFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int i = 0; i < 4; ++i) {
        QFile file(QStringLiteral("%1/%2_RX%3[CH-%4]_%5.125MHz_0%6-2_235529.srd2")
                       .arg(folder).arg(10 + i).arg(6 + i).arg(1 + i % 2).arg(510 + 8 * i).arg(1 + i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(10400 + 1000 * i, '\0'));
    }
    frame->panes().ShowPane(pane::ReDodevEduvadad);
    settle(150);
    press(frame->paneWindow(pane::ReDodevEduvadad), CStatusRecoderFrame::IdOpen);
    ASSERT_EQ(fileDialogs.size(), 1u);
}

// The property window's active and clear channel scans of a channel, online:
// each result as the user meets it, and the screen around it.
TEST_F(GalleryTest, ChannelScans)
{
    scene = QStringLiteral("scan");
    startSystem();
    startProgram();
    frame->resize(kLargeFrame);
    goOnline();
    int results = 0;
    answer = [&](QDialog& d) {
        if (auto* w = dynamic_cast<CQKVProPertyDlg*>(&d)) {
            QTimer::singleShot(0, w, [w] {
                press(w, CQKVProPertyDlg::kPageCh1);
                QWidget* pane = w->channelPane(0)->widget();
                press(pane, 50104); // Active Channel Scan
                press(pane, 50103); // Clear Channel Scan
                press(w, 1803);     // Close
            });
            return d.exec();
        }
        if (dynamic_cast<CChannelScanActiveResult*>(&d) || dynamic_cast<CChannelScanClearList*>(&d)) {
            const QString name = nextName(d);
            d.show();
            settle(300);
            ++results;
            saveScreenshot(d, name);
            expectEdgesPainted(d, name);
            saveScreenshot(screenArea(d.frameGeometry().adjusted(-80, -80, 80, 80)), name + QStringLiteral("-on-screen"));
            d.hide();
            return int(QDialog::Rejected);
        }
        if (dynamic_cast<ReceiverStepDialog*>(&d) || dynamic_cast<DeviceProcessDialog*>(&d))
            return d.exec();
        return picture(d);
    };
    clickPropertyButtonOf(*frame, net(kRx[0]));
    EXPECT_EQ(results, 2);
}

// The Group/Channel setting that follows a clear channel scan, the first
// clear channel chosen: its question and its result, each box pictured
// alone and on the screen, where no step dialog shows behind it.
TEST_F(GalleryTest, GroupChannelSettingAfterAClearScan)
{
    scene = QStringLiteral("gpch");
    startSystem();
    startProgram();
    frame->resize(kLargeFrame);
    goOnline();
    QStringList boxes;
    answer = [&](QDialog& d) {
        if (auto* w = dynamic_cast<CQKVProPertyDlg*>(&d)) {
            QTimer::singleShot(0, w, [w] {
                press(w, CQKVProPertyDlg::kPageCh1);
                press(w->channelPane(0)->widget(), 50103); // Clear Channel Scan
                press(w, 1803);                            // Close
            });
            return d.exec();
        }
        if (auto* list = dynamic_cast<CChannelScanClearList*>(&d)) {
            QTimer::singleShot(0, list, [list] {
                auto* rows = list->findChild<QTreeWidget*>(QStringLiteral("1207"));
                QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                                  rows->visualItemRect(rows->topLevelItem(0)).center());
                press(list, 1); // OK
            });
            return d.exec();
        }
        if (dynamic_cast<ReceiverStepDialog*>(&d) || dynamic_cast<DeviceProcessDialog*>(&d))
            return d.exec();
        if (d.property("dezText").isValid()) {
            const QString name = nextName(d);
            boxes << d.property("dezText").toString();
            d.show();
            settle(300);
            saveScreenshot(d, name);
            saveScreenshot(screenArea(frame->frameGeometry()), name + QStringLiteral("-on-screen"));
            d.hide();
            return 1; // Yes: send
        }
        return picture(d);
    };
    clickPropertyButtonOf(*frame, net(kRx[0]));
    EXPECT_EQ(boxes.size(), 2) << boxes.join('|').toStdString();
}

// Going online with more receivers than the program takes: the limit's box
// on the screen, where the "Search devices" dialog no longer shows.
TEST_F(GalleryTest, ReceiverLimitReachedWhileGoingOnline)
{
    scene = QStringLiteral("limit");
    startSystem(kMaxReceivers - kReceivers + 1);
    startProgram();
    frame->resize(kLargeFrame);
    bool pictured = false;
    answer = [&](QDialog& d) {
        if (d.property("dezText").toString().contains(QStringLiteral("up to 41"))) {
            const QString name = nextName(d);
            d.show();
            settle(300);
            pictured = true;
            saveScreenshot(d, name);
            saveScreenshot(screenArea(frame->frameGeometry()), name + QStringLiteral("-on-screen"));
            d.hide();
            return 1;
        }
        if (dynamic_cast<DeviceProcessDialog*>(&d))
            return d.exec();
        return picture(d);
    };
    QTest::mouseClick(frame->GetToolBar()->button(CXToolBar::kOnline), Qt::LeftButton);
    EXPECT_TRUE(pictured);
}

// Where the focus is and what a band table shows, online: the device list
// with its "+" button reached by Tab, and the scan parameters after a click
// on a band's name.
TEST_F(GalleryTest, FocusedAddButtonAndAClickedBand)
{
    scene = QStringLiteral("readable");
    startSystem();
    startProgram();
    frame->resize(kLargeFrame);
    goOnline();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    auto* list = dynamic_cast<CTreeDeviceForm*>(frame->paneWindow(pane::DeviceList));
    ASSERT_NE(list, nullptr);
    QTreeWidget* remotes = list->remoteUnitTree();
    QTest::mouseClick(remotes->viewport(), Qt::LeftButton, {}, QPoint(20, remotes->viewport()->height() - 5));
    QTest::keyClick(remotes, Qt::Key_Tab);
    EXPECT_TRUE(list->button(CTreeDeviceForm::kAdd)->hasFocus());
    settle();
    saveScreenshot(*list, QStringLiteral("readable-device-list-add-button-focused"));

    frame->panes().ShowPane(pane::SpectrumAnalyzer);
    auto* analyzer = dynamic_cast<CSpectrumAnalyzerForm*>(frame->paneWindow(pane::SpectrumAnalyzer));
    ASSERT_NE(analyzer, nullptr);
    press(analyzer, 1852); // Scan parameter...
    CSAScanParameter& dialog = analyzer->scanParameterDialog();
    auto* bands = dialog.findChild<QTableWidget*>(QStringLiteral("1832"));
    ASSERT_NE(bands, nullptr);
    ASSERT_GT(bands->rowCount(), 1);
    QTest::mouseClick(bands->viewport(), Qt::LeftButton, {}, bands->visualRect(bands->model()->index(1, 0)).center());
    settle();
    saveScreenshot(dialog, QStringLiteral("readable-scan-parameter-after-a-click-on-a-band"));
    expectEdgesPainted(dialog, QStringLiteral("readable-scan-parameter-after-a-click-on-a-band"));
    dialog.hide();
}

// The RF chart's dialogs with ordinary buttons: the live chart's auto-save
// settings, and the file viewer's question before an edited file is closed.
TEST_F(GalleryTest, RfChartAutoSaveSettingsAndEditedFiles)
{
    scene = QStringLiteral("rfchart-dialogs");
    startProgram();
    frame->resize(kLargeFrame);
    frame->panes().ShowPane(pane::ZuRadavOrevize);
    settle(150);
    QWidget* live = frame->paneWindow(pane::ZuRadavOrevize);
    press(live, CStatusRecoderFrame::IdSaveSettings);
    auto* settings = live->findChild<CSRAutoSaveSetting*>();
    ASSERT_NE(settings, nullptr);
    settle();
    saveScreenshot(*settings, QStringLiteral("rfchart-dialogs-auto-save-settings"));
    expectEdgesPainted(*settings, QStringLiteral("rfchart-dialogs-auto-save-settings"));
    press(settings, CSRAutoSaveSetting::IdClose);

    // A chart file as the live chart saves it, opened and marked.
    const QString file = dir.filePath(QStringLiteral("1_STAGE-L[CH-1]_510.125MHz_VOCAL_120000.srd2"));
    ASSERT_TRUE(WriteRecordedChartFile(*frame->devices().GetDataManager(), file));
    bool asked = false;
    answer = [&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            emit files->filesSelected({file});
            return int(QDialog::Accepted);
        }
        if (dynamic_cast<SrProgressDialog*>(&d))
            return d.exec();
        if (auto* name = dynamic_cast<CMarkNameInput*>(&d)) {
            name->edit()->setText(QStringLiteral("Scene 2"));
            name->accept();
            return name->result();
        }
        asked = asked || dynamic_cast<CStatusEditorList*>(&d) != nullptr;
        return picture(d); // pictured, then Cancel: the file stays open
    };
    frame->panes().ShowPane(pane::ReDodevEduvadad);
    settle(150);
    QWidget* files = frame->paneWindow(pane::ReDodevEduvadad);
    press(files, CStatusRecoderFrame::IdOpen);
    press(files, CStatusRecoderFrame::IdMarkAll);
    press(files, CStatusRecoderFrame::IdClose);
    EXPECT_TRUE(asked) << "the edited-files question";
}
