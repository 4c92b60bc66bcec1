// The menu bar driven as a user would (Alt + access key, the menus' own keys),
// the option commands and their dialogs, and About > Link to Message Log.
#include "ShellFixture.h"
#include "common/Screenshot.h"

#include "app/MainMenuBar.h"
#include "app/OptAFPeakHoldSet.h"
#include "app/OptRegionSet.h"
#include "app/OptStartUpSet.h"
#include "app/ProgramShellServices.h"
#include "app/XToolBar.h"
#include "devices/ProcedureFlags.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Drives the shell's main frame through menus, key strokes and command ids, then checks action
// states, the settings file DOD_AD.ini, global variables and recorded calls. The fixture swaps the
// desktop-open hook for one that records paths, and offers helpers to show the frame, open a menu
// and read a key back. Dialogs are handled through the answer callback, which a test sets before
// the command that raises the dialog. Region and startup globals steer what the frame and dialogs
// build, so tests set them first, and TearDown puts the shared ones back.
class MenuTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        platform::setOpenWithDesktopHook([this](const QString& p) {
            opened << p;
            return true;
        });
        // The redraw list is static and outlives a test, so entries from an earlier one would
        // otherwise show up in the comparisons here.
        RecordingRecorderPane::redrawOrder().clear();
    }
    void TearDown() override
    {
        // The hook captures this fixture. It has to go before the fixture is destroyed, or a later
        // open request would append to a dead list.
        platform::setOpenWithDesktopHook({});
        // Globals outlive a test. Resetting them here rather than at the end of a test body also
        // covers a failed ASSERT, which returns early. The resting region is 1, not 0.
        g_online = 0;
        g_deviceProcedureGaveUp = 0;
        g_mainDisplay = 0;
        g_location = 1;
        ShellTest::TearDown();
    }

    // Builds and shows the frame and waits until its window is active, since the Alt access keys
    // need an active window. A test that depends on the region sets g_location before calling
    // this.
    CMainFrame& shownFrame()
    {
        // Marks the startup choice as fixed before the frame is built. With this flag at 0 and no
        // file to open, the program's own services raise startup dialog 207 during Create, as the
        // last test shows.
        g_startupExeFixed = 1;
        CMainFrame& f = makeFrame();
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }

    // Opens a top-level menu with Alt + its access key, as a user does.
    QMenu* openMenu(CMainFrame& f, Qt::Key key)
    {
        // A popup or dialog that is still closing would take the key instead of the menu bar, so
        // wait until none is left and the frame is active again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget() && QApplication::activeWindow() == &f; }, 5000));
        QTest::keyClick(&f, key, Qt::AltModifier);
        QMenu* popup = nullptr;
        // The menu may open only once events are processed, so poll for it. After 5 seconds
        // without one popup stays null, which is why callers assert on the result before using it.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return popup != nullptr;
        }, 5000));
        return popup;
    }
    void closeMenus()
    {
        // The active popup is the innermost one, so an open submenu closes before the menu under
        // it. The loop goes on until no popup is left.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // A popup's screenshot beside the test program, for a person to look at.
    void keep(QWidget* w, const QString& name)
    {
        saveScreenshot(*w, QStringLiteral("menu-") + name);
    }
    QString ini(const char* key) const
    {
        return platform::IniFile::readString(path("DOD_AD.ini"), QStringLiteral("General"),
                                             QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    // Paths handed to the desktop hook, in order. The hook reports success for each, so nothing is
    // really opened.
    QStringList opened;
};

// What a menu lists: "-" for a separator, ">" + title for a submenu, else "id text".
QStringList listing(const QMenu& menu)
{
    QStringList out;
    // Texts keep their ampersand and the tab before the shortcut, as in "32771 &Open\tCtrl+O", so
    // a changed access key or shortcut fails the comparison too. A submenu gives only its title;
    // its items need a listing of their own.
    for (const QAction* a : menu.actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << QStringLiteral(">") + a->text();
        else
            out << QString::number(a->data().toInt()) + QLatin1Char(' ') + a->text();
    }
    return out;
}

TEST_F(MenuTest, EveryItemHasItsIdTextAndPlace)
{
    // Must come before the frame is built: the load items have other texts in region 1, and the
    // table below holds those of region 2.
    g_location = 2;
    CMainFrame& f = shownFrame();
    MainMenuBar* menu = f.GetMainMenu();
    ASSERT_NE(menu, nullptr);
    QStringList tops;
    for (QAction* a : f.menuBar()->actions())
        tops << a->text();
    EXPECT_EQ(tops, QStringList({"File(&F)", "View(&V)", "Device(&D)", "Option(&O)", "About(&A)"}));

    const struct {
        const char* menu;
        QStringList items;
    } expected[] = {
        {"File(&F)", {"32770 &New", "32771 &Open\tCtrl+O", "32797 &Save\tCtrl+S", "32773 Save &As", "-", "57665 E&xit"}},
        {"View(&V)",
         {"38012 &Default Size and Layout", "-", "38013 Device &List\tAlt+1", "38014 &Status Viewer\tAlt+2",
          "38015 &Message Log\tAlt+3", "38016 &Property List\tAlt+4", "38026 RF Chart &Grapher\tAlt+5",
          "38031 RF Chart &Analyzer\tAlt+6", "39013 Spect&rum Analyzer\tAlt+7", "39072 Simple Status &Viewer\tAlt+8"}},
        {"Device(&D)",
         {"32781 &Online monitoring and control", "-", ">&Load settings", "32782 Add a &new device\tCtrl+N",
          "32783 &Search devices\tCtrl+D", "32772 O&mit IP address list", "32786 Setting loc&k", "-",
          "32785 &Pairing wizard\tCtrl+P", "-", "39001 &Channel plan adviser"}},
        {"&Load settings",
         {"38022 All &Receiver's settings", "38023 All Receiver's and All &Transmitter's settings",
          "39068 &Select Receiver's and Transmitter's settings"}},
        {"Option(&O)",
         {"38036 Receiver &CH Label settings", "39071 GP/CH &display setting", "39014 D&isplay settings",
          "38035 &Other settings", "-", "38034 &Startup settings", "38037 &Region setting"}},
        {"About(&A)",
         {"38028 &Link to Message Log", "-", "38038 &System version information", "-", "32787 &Version information"}},
    };
    // Lists are compared whole, so a moved, added or missing item fails as well as a changed one.
    // "&Load settings" is looked up by its own title like the top-level menus.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.menu);
        QMenu* m = menu->menu(QString::fromLatin1(e.menu));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(listing(*m), e.items);
    }
}

TEST_F(MenuTest, EachMenuOpensWithItsAccessKey)
{
    CMainFrame& f = shownFrame();
    const struct {
        Qt::Key key;
        const char* title;
    } menus[] = {{Qt::Key_F, "File(&F)"}, {Qt::Key_V, "View(&V)"}, {Qt::Key_D, "Device(&D)"},
                 {Qt::Key_O, "Option(&O)"}, {Qt::Key_A, "About(&A)"}};
    for (const auto& m : menus) {
        SCOPED_TRACE(m.title);
        QMenu* popup = openMenu(f, m.key);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->title(), QString::fromLatin1(m.title));
        // Cuts the title at the bracket: in "File(&F)" it is at index 4, so the picture is named
        // "menu-File".
        keep(popup, QString::fromLatin1(m.title).left(QString::fromLatin1(m.title).indexOf(QLatin1Char('('))));
        // The next openMenu waits for all popups to be gone, so leaving this one open would make
        // it time out.
        closeMenus();
    }
}

TEST_F(MenuTest, RegionOneNamesTheBaseUnitsInTheLoadItems)
{
    g_location = 1;
    CMainFrame& f = shownFrame();
    QMenu* device = openMenu(f, Qt::Key_D);
    ASSERT_NE(device, nullptr);
    // Down to "&Load settings" and open it with Right.
    QTest::keyClick(device, Qt::Key_L);
    QMenu* load = nullptr;
    // The Device menu is itself the active popup until the submenu opens, so a non-null popup is
    // not enough: it must differ from device.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        load = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return load && load != device;
    }, 5000));
    keep(load, QStringLiteral("load-region1"));
    EXPECT_EQ(listing(*load),
              QStringList({"38022 All Base unit's and All &Receiver's settings",
                           "38023 All Base unit's, All Receiver's and All &Transmitter's settings",
                           "39068 &Select Base unit's, Receiver's and Transmitter's settings"}));
    // Nothing is registered: the load items are disabled.
    for (QAction* a : load->actions())
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    closeMenus();
}

TEST_F(MenuTest, ItemsAreEnabledOfflineOnlineAndAfterAProcedureGaveUp)
{
    CMainFrame& f = shownFrame();
    MainMenuBar& menu = *f.GetMainMenu();
    // With no receiver registered the load items are disabled whatever the state, which would hide
    // the effect of the online and busy flags on them.
    g_receiverCount = 1;
    const int ids[] = {32770, 32771, 32797, 32773, 57665, 38012, 38014, 39072, 32781, 38022, 38023, 39068,
                       32782, 32783, 32772, 32786, 32785, 39001, 38036, 39071, 39014, 38035, 38034, 38037,
                       38028, 38038, 32787};
    // One combination of the state globals and the ids it must disable. An id from the list above
    // that is not in the set must be enabled, so a new item needs an entry in ids and in the sets
    // of the states that block it.
    struct State {
        const char* name;
        int online, busy, gaveUp, mainDisplay;
        std::set<int> disabled;
    };
    // Going online swaps some items: 32783 is disabled offline and enabled online, while 32770 is
    // the reverse. Busy adds to the online set, for example 32781, and the simple main display
    // adds 38014 and 39072 to the offline set.
    const State states[] = {
        {"offline", 0, 0, 0, 0, {32783, 32785, 38038}},
        {"online", 1, 0, 0, 0, {32770, 32771, 32797, 38022, 38023, 39068, 32772, 38037}},
        // The procedure gave up and took the program offline: saving stays possible.
        {"gave up", 0, 0, 1, 0, {32783, 32785, 38038}},
        {"busy", 1, 1, 0, 0, {32770, 32771, 32797, 32781, 38022, 38023, 39068, 32782, 32783, 32772, 39001, 38037}},
        {"simple main display", 0, 0, 0, 1, {32783, 32785, 38038, 38014, 39072}},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        g_online = s.online;
        g_busy = s.busy;
        g_deviceProcedureGaveUp = std::uint8_t(s.gaveUp);
        g_mainDisplay = s.mainDisplay;
        // Refreshes the menus directly instead of opening them in each state. findChildren
        // searches recursively, so nested menus are reached as well as the top-level ones.
        for (QMenu* m : f.menuBar()->findChildren<QMenu*>())
            menu.updateMenu(*m);
        for (int id : ids) {
            ASSERT_NE(menu.action(id), nullptr) << id;
            EXPECT_EQ(menu.action(id)->isEnabled(), s.disabled.count(id) == 0) << id;
        }
        // The check mark follows g_online alone: in the busy row the item is disabled but still
        // checked.
        EXPECT_EQ(menu.action(32781)->isChecked(), s.online != 0);
    }
    g_busy = 0;
    g_receiverCount = 0;
}

TEST_F(MenuTest, ViewMenuShowsTheVisiblePanesAndItsItemsToggleThem)
{
    CMainFrame& f = shownFrame();
    QMenu* view = openMenu(f, Qt::Key_V);
    ASSERT_NE(view, nullptr);
    keep(view, QStringLiteral("view"));
    MainMenuBar& menu = *f.GetMainMenu();
    for (int id : {38013, 38014, 38015, 38016, 38026, 38031, 39013, 39072})
        EXPECT_TRUE(menu.action(id)->isCheckable()) << id;
    EXPECT_TRUE(menu.action(38013)->isChecked());
    EXPECT_TRUE(menu.action(38014)->isChecked());
    // Compared with the pane's own flag instead of a fixed value, so the test does not depend on
    // whether the property list is visible by default.
    EXPECT_EQ(menu.action(38016)->isChecked(), f.panes().PaneVisibleFlag(pane::PropertyList));
    // The item toggles, so the next key hides the pane only if it is open now.
    ASSERT_TRUE(f.panes().IsPaneOpen(pane::DeviceList));

    // "Device &List" by its access key hides the pane; the menu shows it unchecked next time.
    QTest::keyClick(view, Qt::Key_L);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.panes().IsPaneOpen(pane::DeviceList); }, 5000));
    view = openMenu(f, Qt::Key_V);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(menu.action(38013)->isChecked());
    // Opened from the keyboard, the first item is active; Down skips the separator to
    // "Device &List", and Enter shows the pane again.
    EXPECT_EQ(view->activeAction(), menu.action(38012));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->activeAction(), menu.action(38013));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.panes().IsPaneOpen(pane::DeviceList); }, 5000));
    closeMenus();
}

TEST_F(MenuTest, LinkToMessageLogMakesTheFolderAndAsksTheDesktopToOpenIt)
{
    CMainFrame& f = shownFrame();
    QMenu* about = openMenu(f, Qt::Key_A);
    ASSERT_NE(about, nullptr);
    QTest::keyClick(about, Qt::Key_L);
    const QString target = path("docs") + QStringLiteral("/Dezodazizevedar/MSG_LOG");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
    // Comparing with a one-entry list also shows that the desktop was asked just once.
    EXPECT_EQ(opened, QStringList({target}));
    EXPECT_TRUE(QDir(target).exists());
    // The command leaves the message log folder as the current one, so code that needs the
    // settings folder has to call EnsureSettingFileFolder first.
    EXPECT_EQ(f.folders().GetSettingFileFolder(), target);
    // The settings-file dialogs take their own folder back.
    EXPECT_TRUE(f.folders().EnsureSettingFileFolder().endsWith(QStringLiteral("/Setting_File")));
}

TEST_F(MenuTest, OptionItemsRunTheirDialogsAndTheHooksOfTheOthers)
{
    CMainFrame& f = shownFrame();
    QStringList titles;
    // Records the dialog's id and title, as in "209 Other settings", and rejects it so that no
    // dialog changes a setting for the next one.
    answer = [&](QDialog& d) {
        titles << d.objectName() + QLatin1Char(' ') + d.windowTitle();
        return int(QDialog::Rejected);
    };
    // Option(&O) then each item's access key.
    for (Qt::Key key : {Qt::Key_C, Qt::Key_D, Qt::Key_I, Qt::Key_O, Qt::Key_S, Qt::Key_R}) {
        QMenu* option = openMenu(f, Qt::Key_O);
        ASSERT_NE(option, nullptr);
        QTest::keyClick(option, key);
        closeMenus();
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("209 Other settings")));
    EXPECT_TRUE(titles.contains(QStringLiteral("207 Startup settings")));
    EXPECT_TRUE(titles.contains(QStringLiteral("211 Region setting")));
    EXPECT_EQ(titles.size(), 4); // the GP/CH display setting dialog is the fourth
    EXPECT_TRUE(services->calls.contains(QStringLiteral("RunReceiverChLabelSettings")));
    EXPECT_TRUE(services->calls.contains(QStringLiteral("OnDisplaySettings")));
    EXPECT_FALSE(f.lifecycle().IsDestroyed()); // a cancelled region dialog restarts nothing
}

} // namespace

namespace {

// Finds a dialog control by its numeric id, which is stored as the object name. The result is null
// if no child has both that id and type T, and callers use it unchecked, so id and type must match
// the dialog.
template <class T>
T* control(QWidget& dialog, int id)
{
    return dialog.findChild<T*>(QString::number(id));
}

TEST_F(MenuTest, OtherSettingsWriteOnlyWhatChangedAndAUnitChangeRepaintsBothCharts)
{
    CMainFrame& f = shownFrame();
    QFile::remove(path("DOD_AD.ini"));
    const struct {
        const char* name;
        int hold, unit;
        const char* holdKey;
        const char* unitKey;
        std::vector<int> redrawn;
    } cases[] = {
        {"nothing changed", 0, 0, "<none>", "<none>", {}},
        {"only the peak hold", 1, 0, "1", "<none>", {}},
        {"only the unit", 1, 1, "1", "1", {pane::ZuRadavOrevize, pane::ReDodevEduvadad}},
    };
    // The cases build on each other. The third again picks peak hold 1, already in force from the
    // second, so only the unit is new: the hold key still reads "1" from before, and both charts
    // are redrawn in the order listed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRecorderPane::redrawOrder().clear();
        answer = [&](QDialog& d) {
            EXPECT_EQ(d.size(), QSize(300, 180));
            control<QComboBox>(d, 1595)->setCurrentIndex(c.hold);
            control<QComboBox>(d, 1596)->setCurrentIndex(c.unit);
            // Button 1 accepts the dialog and button 2 cancels it, here and in the other option
            // dialogs.
            QTest::mouseClick(control<QPushButton>(d, 1), Qt::LeftButton);
            return d.result();
        };
        f.OnCommand(CMainFrame::kCmdOtherSettings);
        EXPECT_EQ(ini("AFPeakHoldSetting"), QString::fromLatin1(c.holdKey));
        EXPECT_EQ(ini("TheUnitofRFLevelSetting"), QString::fromLatin1(c.unitKey));
        EXPECT_EQ(RecordingRecorderPane::redrawOrder(), c.redrawn);
    }
    EXPECT_EQ(g_afPeakHold, 1);
    EXPECT_EQ(g_rfLevelUnit, 1);

    // The dialog opens with the values in force; Cancel changes nothing.
    answer = [&](QDialog& d) {
        EXPECT_EQ(control<QComboBox>(d, 1595)->currentText(), QStringLiteral("HOLD"));
        EXPECT_EQ(control<QComboBox>(d, 1596)->currentText(), QStringLiteral("dBm"));
        control<QComboBox>(d, 1596)->setCurrentIndex(0);
        QTest::mouseClick(control<QPushButton>(d, 2), Qt::LeftButton);
        return d.result();
    };
    f.OnCommand(CMainFrame::kCmdOtherSettings);
    EXPECT_EQ(g_rfLevelUnit, 1);
    EXPECT_EQ(ini("TheUnitofRFLevelSetting"), QStringLiteral("1"));
}

TEST_F(MenuTest, RegionSettingWritesANewRegionAndRestartsOnYes)
{
    g_location = 2;
    CMainFrame& f = shownFrame();
    // Set again after the frame is built, so that the command starts from region 2 whatever the
    // start did with the global.
    g_location = 2;
    int questions = 0;
    bool yes = false;
    int chosenRegion = 2;
    answer = [&](QDialog& d) {
        // The region dialog and the question after it come through the same callback. The cast
        // picks out the first; anything else counts as a question and is answered with 1 for Yes
        // or 2 for No.
        if (auto* region = qobject_cast<COptRegionSet*>(&d)) {
            EXPECT_EQ(d.size(), QSize(260, 145));
            // The list opens at the region in force, so it still shows region 2 on the later runs,
            // after 3 has been written to the file.
            EXPECT_EQ(region->regionList()->currentText(), QStringLiteral("North America"));
            // Regions count from 1 and list rows from 0: region 3 is row 2.
            region->regionList()->setCurrentIndex(chosenRegion - 1);
            QTest::mouseClick(control<QPushButton>(d, 1), Qt::LeftButton);
            return d.result();
        }
        ++questions;
        return yes ? 1 : 2;
    };
    // The current region: nothing written, nothing asked.
    f.OnCommand(CMainFrame::kCmdRegionSetting);
    EXPECT_EQ(ini("Location"), QStringLiteral("<none>"));
    EXPECT_EQ(questions, 0);

    // A new region and No: written, in force only after the next start.
    chosenRegion = 3;
    f.OnCommand(CMainFrame::kCmdRegionSetting);
    EXPECT_EQ(ini("Location"), QStringLiteral("3"));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(script->messages().back().caption, QStringLiteral("Region setting"));
    EXPECT_EQ(script->messages().back().icon, 32);
    EXPECT_EQ(g_location, 2);
    EXPECT_FALSE(f.lifecycle().IsDestroyed());

    // Online the command does nothing.
    g_online = 1;
    // Region 4 differs from the stored 3, so a dialog that did open would leave a 4 in the file.
    chosenRegion = 4;
    f.OnCommand(CMainFrame::kCmdRegionSetting);
    EXPECT_EQ(ini("Location"), QStringLiteral("3"));
    g_online = 0;

    // Yes restarts the program.
    const QString program = path("fake-program.sh");
    // From here on script names this file and hides the fixture's member of the same name. The
    // shell script stands in for the program and leaves a file called "restarted" beside itself as
    // proof that it ran.
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho started > \"$(dirname \"$0\")/restarted\"\n");
    // Closing flushes the text to disk, and the execute permission set next is needed to start the
    // file as a program.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::setProgramFileOverride(program);
    yes = true;
    f.OnCommand(CMainFrame::kCmdRegionSetting);
    EXPECT_EQ(ini("Location"), QStringLiteral("4"));
    EXPECT_TRUE(f.lifecycle().IsDestroyed());
    // The new process runs on its own, so its file may appear some time after the command returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path("restarted")); }, 5000));
    // The override is global and would otherwise send a restart in a later test to this script.
    platform::setProgramFileOverride(QString());
}

TEST_F(MenuTest, StartupDialogLaysOutEachModeAndOkWritesAllFourKeys)
{
    // Mode 0 hides 1589 to 1592, mode 1 hides 1586 to 1588, and mode 2 shows both sections. In
    // region 1 the text of 1591 also names the base units, and the dialog is 560 wide instead of
    // 480.
    const struct {
        int mode, location;
        QSize size;
        std::vector<int> hidden;
        const char* text1591;
    } layouts[] = {
        {0, 2, {270, 210}, {1589, 1590, 1591, 1592}, nullptr},
        {1, 2, {480, 240}, {1586, 1587, 1588}, "Load all receiver's settings then startup Online mode"},
        {1, 1, {560, 240}, {1586, 1587, 1588}, "Load all base unit's and receiver's settings then startup Online mode"},
        {2, 3, {480, 360}, {}, "Load all receiver's settings then startup Online mode"},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(testing::Message() << "mode " << l.mode << " region " << l.location);
        g_location = l.location;
        COptStartUpSet d(l.mode);
        EXPECT_EQ(d.size(), l.size);
        for (int id = 1586; id <= 1592; ++id) {
            const bool hidden = std::find(l.hidden.begin(), l.hidden.end(), id) != l.hidden.end();
            // The dialog is never shown in this loop, so isVisible would be false for all its
            // controls. isHidden tells which ones were hidden explicitly.
            EXPECT_EQ(d.findChild<QWidget*>(QString::number(id))->isHidden(), hidden) << id;
        }
        const QString fixedText = l.mode == 2 ? QStringLiteral("Always work by below setting")
                                              : QStringLiteral("Always work by this setting");
        EXPECT_EQ(control<QCheckBox>(d, l.mode == 0 ? 1586 : 1589)->text(), fixedText);
        if (l.text1591) {
            EXPECT_EQ(control<QRadioButton>(d, 1591)->text(), QString::fromLatin1(l.text1591));
        }
        saveScreenshot(d, QStringLiteral("startup-mode%1-region%2").arg(l.mode).arg(l.location));
    }

    // Option > Startup settings: mode 2, choose 1592 and fix the file-less choice.
    g_location = 2;
    CMainFrame& f = shownFrame();
    // Set after shownFrame, which turns this flag on. It must be 0 here so that the click on 1586
    // below switches it to 1.
    g_startupExeFixed = 0;
    g_startupExeMode = 1;
    g_startupVevFixed = 1;
    g_startupVevMode = 0;
    // The stored modes pick the checked buttons: EXE mode 1 is 1588, and VEV modes 0, 1 and 2 are
    // 1590, 1591 and 1592. Choosing 1592 must therefore store 2.
    answer = [&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("207"));
        EXPECT_TRUE(control<QRadioButton>(d, 1588)->isChecked());
        EXPECT_TRUE(control<QRadioButton>(d, 1590)->isChecked());
        QTest::mouseClick(control<QRadioButton>(d, 1592), Qt::LeftButton);
        EXPECT_FALSE(control<QRadioButton>(d, 1590)->isChecked()); // the section stays exclusive
        QTest::mouseClick(control<QCheckBox>(d, 1586), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(d, 1), Qt::LeftButton);
        return d.result();
    };
    f.OnCommand(CMainFrame::kCmdStartupSettings);
    // OK writes all four keys, also the two whose values did not change here, StartupEXE and
    // FlgStartupVEV. The Other settings dialog, by contrast, writes only changed values.
    EXPECT_EQ(ini("FlgStartupEXE"), QStringLiteral("1"));
    EXPECT_EQ(ini("StartupEXE"), QStringLiteral("1"));
    EXPECT_EQ(ini("FlgStartupVEV"), QStringLiteral("1"));
    EXPECT_EQ(ini("StartupVEV"), QStringLiteral("2"));
    EXPECT_EQ(g_startupVevMode, 2);

    // Cancel writes nothing.
    QFile::remove(path("DOD_AD.ini"));
    answer = [&](QDialog& d) {
        QTest::mouseClick(control<QRadioButton>(d, 1587), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(d, 2), Qt::LeftButton);
        return d.result();
    };
    f.OnCommand(CMainFrame::kCmdStartupSettings);
    EXPECT_FALSE(QFile::exists(path("DOD_AD.ini")));
    EXPECT_EQ(g_startupExeMode, 1);
}

TEST_F(MenuTest, StartupDialogKeysEnterTogglesTabAndArrowsFollowTheSections)
{
    g_location = 2;
    // Makes 1591 the checked option, which the Tab rows and the choice checks below rely on.
    g_startupVevMode = 1;
    COptStartUpSet d(COptStartUpSet::kModeOptions);
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    auto focusOn = [&](int id) {
        QWidget* w = d.findChild<QWidget*>(QString::number(id));
        w->setFocus();
        return w;
    };
    // Gives an empty name when nothing has the focus, so a lost focus fails the comparison instead
    // of crashing the test.
    auto focused = [&] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };

    // Enter toggles the focused check box and leaves the dialog open.
    auto* fixed = control<QCheckBox>(d, 1589);
    const bool was = fixed->isChecked();
    QTest::keyClick(focusOn(1589), Qt::Key_Return);
    EXPECT_NE(fixed->isChecked(), was);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), 0);

    // Tab goes from section to section: 1587 and 1588 both lead to 1589, that leads to the checked
    // option 1591, and 1591 and 1592 lead to OK. Arrows step to the neighbour within a section.
    // Each row sets its own starting focus, so the rows do not depend on their order.
    const struct {
        int from;
        Qt::Key key;
        const char* to;
    } moves[] = {
        {1587, Qt::Key_Tab, "1589"},   {1588, Qt::Key_Tab, "1589"},   {1589, Qt::Key_Tab, "1591"},
        {1591, Qt::Key_Tab, "1"},      {1592, Qt::Key_Tab, "1"},      {1588, Qt::Key_Left, "1587"},
        {1592, Qt::Key_Up, "1591"},    {1591, Qt::Key_Up, "1590"},    {1587, Qt::Key_Right, "1588"},
        {1590, Qt::Key_Down, "1591"},  {1591, Qt::Key_Down, "1592"},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m.from << " key " << m.key);
        QTest::keyClick(focusOn(m.from), m.key);
        EXPECT_EQ(focused(), QString::fromLatin1(m.to));
    }
    // Arrows move the focus only: the choice stays.
    EXPECT_TRUE(control<QRadioButton>(d, 1591)->isChecked());

    // Enter on an option button selects it; on OK it presses OK.
    QTest::keyClick(focusOn(1592), Qt::Key_Return);
    EXPECT_TRUE(control<QRadioButton>(d, 1592)->isChecked());
    EXPECT_FALSE(control<QRadioButton>(d, 1591)->isChecked());
    // Only here does Enter close the dialog, and it saves the option selected just before: 1592 is
    // stored as 2.
    QTest::keyClick(focusOn(1), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ini("StartupVEV"), QStringLiteral("2"));
}

TEST_F(MenuTest, TheRunningProgramAsksTheStartupDialogAndACancelEndsTheStart)
{
    g_location = 2;
    g_startupExeFixed = 0;
    int shown = 0;
    // This callback answers every dialog of the start, so the startup dialog is told apart by its
    // object name and the others are simply accepted.
    answer = [&](QDialog& d) {
        if (d.objectName() != QLatin1String("207"))
            return 1; // the missing databases' error boxes
        ++shown;
        EXPECT_EQ(d.size(), QSize(270, 210)); // without a file: mode 0
        return int(QDialog::Rejected);
    };
    // Built directly with the program's own services in place of the recording ones, because the
    // startup question is what is under test.
    frame = std::make_unique<CMainFrame>(std::make_unique<ProgramShellServices>(),
                                         std::make_unique<RecordingRecorderFactory>());
    // Create returns true even though the dialog was cancelled. The cancel is reported only
    // through g_abortStartup, so a caller has to check that as well.
    EXPECT_TRUE(frame->Create());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(g_abortStartup, 1);

    // With a file and the choice fixed nothing is asked.
    g_abortStartup = 0;
    // With a file to open it is g_startupVevFixed that suppresses the question; g_startupExeFixed
    // is still 0 here.
    g_openFileAtStart = 1;
    g_startupVevFixed = 1;
    // The new frame is constructed before the assignment destroys the old one, so both exist for a
    // moment. Create runs only after the old one is gone.
    frame = std::make_unique<CMainFrame>(std::make_unique<ProgramShellServices>(),
                                         std::make_unique<RecordingRecorderFactory>());
    EXPECT_TRUE(frame->Create());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(g_abortStartup, 0);
    g_openFileAtStart = 0;
    g_startupVevFixed = 0;
}

} // namespace
