// The display-settings dialog with its previews, and the setting lock's two
// dialogs with their password rules, driven with keys and clicks.
#include "ShellFixture.h"
#include "common/FocusMark.h"
#include "common/Screenshot.h"

#include "app/GpControlSet.h"
#include "app/ProgramPaneFactory.h"
#include "app/XToolBar.h"
#include "app/ProgramShellServices.h"
#include "app/SettingLock.h"
#include "app/SettingLockAccess.h"
#include "config/LockPassword.h"
#include "controls/PaneMessages.h"
#include "controls/ThemeButton.h"
#include "platform/DialogFrame.h"
#include "platform/IniFile.h"
#include "status/StatusViewForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the display-settings dialog and the two setting-lock dialogs with real key and mouse
// events and checks what reaches the panes, the globals and the settings file. Some tests
// construct a dialog directly and show it; others send the frame's command or click its tool bar
// and act on the dialog in the answer callback. Both kinds of dialog change some globals before
// OK, so the tests look at the value after the click, after OK and after Cancel. Messages to the
// operator are read from the fixture's script, and TearDown resets the globals for the next test.
class DisplayLockTest : public ShellTest {
protected:
    // These globals outlive the fixture: a lock left on or a changed display value would carry
    // over into the next test. 1024 is the group control value the tests start from.
    void TearDown() override
    {
        g_settingLockOn = 0;
        g_settingLockPasswordHash.clear();
        g_displaySettings = DisplaySettings{};
        g_groupControlSetting = 1024;
        g_otherDisplaySetting = 0;
        ShellTest::TearDown();
    }
    CMainFrame& quietFrame()
    {
        g_startupExeFixed = 1;
        return makeFrame();
    }
    // The program's own frame and panes, shown.
    void showProgramFrame()
    {
        g_startupExeFixed = 1;
        frame = std::make_unique<CMainFrame>(std::make_unique<ProgramShellServices>(),
                                             std::make_unique<ProgramPaneFactory>());
        // A failed ASSERT leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop there as well.
        ASSERT_TRUE(frame->Create());
        frame->show();
    }
    void showActive(QWidget& w)
    {
        w.show();
        // Focus checks and key handling depend on the active window, so the helper waits until the
        // dialog really is active.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    QString ini(const char* key) const
    {
        return platform::IniFile::readString(path("DOD_AD.ini"), QStringLiteral("General"),
                                             QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    void keep(QWidget& w, const char* name)
    {
        saveScreenshot(w, QString::fromLatin1(name));
    }
};

// Clicks a check box on its indicator.
void tick(QAbstractButton* box)
{
    // A plain mouseClick hits the middle of the widget, which in a wide check box can lie outside
    // the area that reacts. Eight pixels from the left at half height lands on the indicator.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Collects the numeric object names of the boxes not explicitly hidden. They are sorted, so a
// comparison doesn't depend on the order in which the children were created.
std::vector<int> visibleBoxes(const CGpControlSet& d)
{
    std::vector<int> ids;
    for (const QCheckBox* b : d.findChildren<QCheckBox*>())
        if (!b->isHidden())
            ids.push_back(b->objectName().toInt());
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(DisplayLockTest, DisplaySettingsTabsFollowTheKeysAndEscapeDoesNothing)
{
    CMainFrame& f = quietFrame();
    CGpControlSet d(&f);
    showActive(d);
    keep(d, "display-settings");
    EXPECT_EQ(d.size(), QSize(657, 648));
    EXPECT_EQ(visibleBoxes(d).size(), 34u);
    EXPECT_EQ(QApplication::focusWidget(), d.tabButton(0));

    // Right and Left on a tab button walk round the tabs; only the tab's boxes show.
    QTest::keyClick(d.tabButton(0), Qt::Key_Right);
    EXPECT_EQ(d.currentTab(), CGpControlSet::TabGroupControl);
    EXPECT_EQ(QApplication::focusWidget(), d.tabButton(1));
    EXPECT_EQ(visibleBoxes(d), std::vector<int>({1616, 1617, 1618, 1812, 1813, 1814, 1815, 1816, 1817, 1818, 1819}));
    QTest::keyClick(d.tabButton(1), Qt::Key_Right);
    EXPECT_EQ(visibleBoxes(d), std::vector<int>({1650}));
    // Right on the last tab wraps round to the first, and Left on the first wraps back to the
    // last.
    QTest::keyClick(d.tabButton(2), Qt::Key_Right);
    EXPECT_EQ(d.currentTab(), CGpControlSet::TabDisplay);
    QTest::keyClick(d.tabButton(0), Qt::Key_Left);
    EXPECT_EQ(d.currentTab(), CGpControlSet::TabOther);
    // The current tab's label is drawn in the lighter grey, 213 against 181 for the others.
    EXPECT_EQ(d.tabButton(2)->textColor(0), QColor(213, 213, 213));
    EXPECT_EQ(d.tabButton(0)->textColor(0), QColor(181, 181, 181));

    // Tab from a tab button goes to its first box.
    QTest::keyClick(d.tabButton(2), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d.box(1650));
    // click() called from code selects the page but doesn't move the focus, so the focus is set
    // separately before Tab is pressed.
    d.tabButton(0)->click();
    d.tabButton(0)->setFocus();
    QTest::keyClick(d.tabButton(0), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d.box(1598));

    // Escape does nothing; Enter toggles the focused box instead of pressing OK.
    QTest::keyClick(d.box(1598), Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    // The test asks only that Enter flips the box, so it works from whichever state the box had.
    const bool was = d.box(1598)->isChecked();
    QTest::keyClick(d.box(1598), Qt::Key_Return);
    EXPECT_NE(d.box(1598)->isChecked(), was);
    EXPECT_TRUE(d.isVisible());
    // Rejected is 0 too, so the result alone can't show that Escape was ignored; the visibility
    // checks above do that.
    EXPECT_EQ(d.result(), 0);
}

// In the program's own frame: a click on a tab focuses it, so the arrow keys
// choose and focus the tab beside the clicked one, and Tab goes to the first
// box of its page.
TEST_F(DisplayLockTest, AClickedTabTakesTheArrowAndTabKeys)
{
    ASSERT_NO_FATAL_FAILURE(showProgramFrame());
    using T = CGpControlSet;
    // The neighbours wrap round: left of the first tab is the last, and right of the last is the
    // first. firstBox is the box Tab must reach on that page.
    const struct Case {
        int tab, left, right, firstBox;
    } cases[] = {
        {T::TabDisplay, T::TabOther, T::TabGroupControl, 1598},
        {T::TabGroupControl, T::TabDisplay, T::TabOther, 1812},
        {T::TabOther, T::TabGroupControl, T::TabDisplay, 1650},
    };
    int opened = 0;
    answer = [&](QDialog& dialog) {
        auto* d = dynamic_cast<CGpControlSet*>(&dialog);
        if (!d)
            return 0;
        ++opened;
        showActive(*d);
        // The key goes to whatever holds the focus, as from a keyboard, so a click that failed to
        // focus the tab makes the checks fail. The dialog itself is the fallback.
        const auto press = [&](Qt::Key key) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : d, key);
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.tab);
            // Run again before every key, because the arrow key before it has moved on to another
            // tab.
            const auto clickTab = [&] {
                QTest::mouseClick(d->tabButton(c.tab), Qt::LeftButton);
                EXPECT_EQ(d->currentTab(), c.tab);
                EXPECT_EQ(QApplication::focusWidget(), d->tabButton(c.tab));
            };
            clickTab();
            press(Qt::Key_Left);
            EXPECT_EQ(d->currentTab(), c.left);
            EXPECT_EQ(QApplication::focusWidget(), d->tabButton(c.left));
            clickTab();
            press(Qt::Key_Right);
            EXPECT_EQ(d->currentTab(), c.right);
            EXPECT_EQ(QApplication::focusWidget(), d->tabButton(c.right));
            clickTab();
            press(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), d->box(c.firstBox));
            EXPECT_TRUE(d->box(c.firstBox)->isVisible());
        }
        keep(*d, "display-settings-tab-keys");
        d->reject();
        return d->result();
    };
    QTest::mouseClick(frame->GetToolBar()->button(CXToolBar::kDisplaySettings), Qt::LeftButton);
    // Without this check, a dialog that failed to open would let the test pass with none of the
    // callback's checks run.
    EXPECT_EQ(opened, 1);
}

// In the program's own frame: a tab focused by a click shows its focus mark
// clear of its bold label, which stays whole.
TEST_F(DisplayLockTest, AFocusedTabKeepsItsLabelWhole)
{
    ASSERT_NO_FATAL_FAILURE(showProgramFrame());
    int opened = 0;
    answer = [&](QDialog& dialog) {
        auto* d = dynamic_cast<CGpControlSet*>(&dialog);
        if (!d)
            return 0;
        ++opened;
        showActive(*d);
        for (int tab : {CGpControlSet::TabDisplay, CGpControlSet::TabGroupControl, CGpControlSet::TabOther}) {
            CThemeButton* b = d->tabButton(tab);
            SCOPED_TRACE(b->buttonText().toStdString());
            QTest::mouseClick(b, Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget(), b);
            // Three pictures of the same tab are compared. Tab then moves the focus away while the
            // page stays current, so the second differs by the focus. The third is taken without
            // the label, which shows where the label's pixels are. The text is put back
            // afterwards.
            const QImage focused = b->grab().toImage();
            if (tab == CGpControlSet::TabGroupControl)
                keep(*d, "display-settings-group-control-tab-focused");
            QTest::keyClick(b, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), b);
            const QImage unfocused = b->grab().toImage();
            const QString label = b->buttonText();
            b->SetButtonText(QString());
            const QImage blank = b->grab().toImage();
            b->SetButtonText(label);

            const FocusMark mark = CompareFocusMark(focused, unfocused, blank);
            // Guards the next check: with no focus mark drawn at all, the count beside the label
            // would be zero as well.
            EXPECT_GT(mark.pixels, 0) << "no focus mark";
            EXPECT_EQ(mark.nearCaption, 0) << "focus mark pixels on or beside the label";
        }
        d->reject();
        return d->result();
    };
    QTest::mouseClick(frame->GetToolBar()->button(CXToolBar::kDisplaySettings), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

TEST_F(DisplayLockTest, DisplayBoxesPreviewInTheirPanesAndCancelReloadsThem)
{
    CMainFrame& f = quietFrame();
    auto* viewer = dynamic_cast<PlaceholderPane*>(f.GetStatusViewer());
    ASSERT_NE(viewer, nullptr);
    CGpControlSet d(&f);
    showActive(d);

    // "RF meter" of the status viewer: bit 6 added to the default 5.
    const int previews = viewer->count(WM_DISPLAY_SETTING_PREVIEW); // the start sent the stored value
    tick(d.box(2012));
    ASSERT_EQ(viewer->count(WM_DISPLAY_SETTING_PREVIEW), previews + 1);
    // The preview carries the complete new value, 5 + 64 = 69, not just the changed bit.
    EXPECT_EQ(viewer->last(WM_DISPLAY_SETTING_PREVIEW)->lParam, 5 + 64);
    EXPECT_EQ(g_displaySettings.statusViewer(), 5); // stored only on OK

    // Simple status viewer "Label" goes to its form, the RF chart "Label" to the live chart.
    tick(d.box(1997));
    // 377 is 256 + 64 + 32 + 16 + 8 + 1, so bit 1 is clear and ticking the box gives 379.
    EXPECT_EQ(form(pane::SimpleStatusViewer)->last(WM_DISPLAY_SETTING_PREVIEW)->lParam, 377 + 2);
    tick(d.box(2005));
    EXPECT_EQ(recordingRecorder(pane::ZuRadavOrevize)->last(WM_DISPLAY_SETTING_PREVIEW)->lParam, 2 + 1);

    // Group control previews in the status viewer and the simple status viewer's frame.
    d.tabButton(1)->click();
    tick(d.box(1812));
    EXPECT_EQ(viewer->last(WM_GROUP_CONTROL_SETTING_PREVIEW)->lParam, 1024 + 1);

    // "Individual muting / unmuting" changes the stored value at once.
    d.tabButton(2)->click();
    tick(d.box(1650));
    EXPECT_EQ(g_otherDisplaySetting, 1);
    // Counted after the tick, so the one further redraw expected below can come only from Cancel.
    const int redraws = viewer->count(WM_REDRAW_STATUS);

    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // This setting was already changed in the global, so Cancel has to put the old value back,
    // unlike the previews, which the panes drop by reloading.
    EXPECT_EQ(g_otherDisplaySetting, 0);
    EXPECT_EQ(viewer->count(WM_REDRAW_STATUS), redraws + 1);
    // One reload is enough, however many previews the pane received.
    EXPECT_EQ(viewer->count(WM_DISPLAY_SETTING_RELOAD), 1);
    EXPECT_EQ(viewer->count(WM_GROUP_CONTROL_SETTING_RELOAD), 1);
    EXPECT_EQ(form(pane::DeviceList)->count(WM_DISPLAY_SETTING_RELOAD), 1);
    EXPECT_EQ(form(pane::SimpleStatusViewer)->count(WM_DISPLAY_SETTING_RELOAD), 1);
    EXPECT_FALSE(QFile::exists(path("DOD_AD.ini")));
}

TEST_F(DisplayLockTest, DisplayOkRefusesAnEmptySimpleStatusViewerAndWritesAllEightKeys)
{
    CMainFrame& f = quietFrame();
    {
        CGpControlSet d(&f);
        // Defaults 377 = bits 0, 3, 4, 5, 6, 8: clear them all.
        for (int id : {1990, 1999, 1992, 1993, 1994, 2030})
            tick(d.box(id));
        auto* ok = d.findChild<QPushButton*>(QStringLiteral("1"));
        QTest::mouseClick(ok, Qt::LeftButton);
        // back() on an empty list is undefined, so the test stops here if no message came.
        ASSERT_FALSE(script->messages().empty());
        EXPECT_EQ(script->messages().back().text,
                  QStringLiteral("Please select one item at least in Simple Status Viewer setting.   "));
        EXPECT_EQ(script->messages().back().caption, QStringLiteral("Display settings"));
        EXPECT_EQ(script->messages().back().icon, 16);
        EXPECT_EQ(d.result(), 0);
        EXPECT_FALSE(QFile::exists(path("DOD_AD.ini")));
    }
    // OK without a change writes the eight keys with the stored values.
    {
        // The refused OK stored nothing, so this dialog opens with 377 again and passes the check.
        CGpControlSet d(&f);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    const struct {
        const char* key;
        const char* value;
    } written[] = {
        {"DisplaySetting_DeviceListSetting", "2"},   {"DisplaySetting_PropertyListSetting", "1"},
        {"DisplaySetting_PropertyWindowSetting", "0"}, {"DisplaySetting_ZURadavOrevizeSetting", "2"},
        {"DisplaySetting_StatusViewerSetting", "5"}, {"DisplaySetting_SimpleStatusViewerSetting", "377"},
        {"DisplaySetting_GroupControlSetting", "1024"}, {"DisplaySetting_OtherSetting", "0"},
    };
    for (const auto& w : written)
        EXPECT_EQ(ini(w.key), QString::fromLatin1(w.value)) << w.key;

    // The menu item and the tool bar button open it in the running program.
    frame.reset();
    frame = std::make_unique<CMainFrame>(std::make_unique<ProgramShellServices>(),
                                         std::make_unique<RecordingRecorderFactory>());
    ASSERT_TRUE(frame->Create());
    int shown = 0;
    // The dialog isn't run; the callback counts it by its object name and answers 0.
    answer = [&](QDialog& dialog) {
        shown += dialog.objectName() == QLatin1String("235") ? 1 : 0;
        return 0;
    };
    frame->OnCommand(CMainFrame::kCmdDisplaySettings);
    EXPECT_EQ(shown, 1);
}

TEST_F(DisplayLockTest, APasswordThatCannotBeStoredIsToldAndLeavesTheLockAsItWas)
{
    CMainFrame& f = quietFrame();
    // Gives the test a stored password, whose hash and file contents must both survive the failed
    // change.
    ASSERT_TRUE(storeLockPassword(QStringLiteral("Old1"), path("DOD_AD.ini")));
    const QString hash = g_settingLockPasswordHash;
    QFile ini(path("DOD_AD.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Read before the file is made read-only, then compared byte for byte at the end, so a partly
    // written file would show.
    const QByteArray before = ini.readAll();
    ini.close();
    ASSERT_TRUE(QFile::setPermissions(path("DOD_AD.ini"), QFile::ReadOwner));

    CSettingLock d(&f);
    showActive(d);
    tick(d.lockBox());
    QTest::keyClicks(d.passwordBox(), QStringLiteral("New2"));
    QTest::keyClicks(d.confirmationBox(), QStringLiteral("New2"));
    // The count before the click lets the next check ask for exactly one new message, which must
    // name the file.
    const std::size_t shown = script->messages().size();
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1567")), Qt::LeftButton);
    ASSERT_EQ(script->messages().size(), shown + 1);
    EXPECT_TRUE(script->messages().back().text.contains(path("DOD_AD.ini")))
        << script->messages().back().text.toStdString();
    EXPECT_NE(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(g_settingLockPasswordHash, hash);
    EXPECT_TRUE(lockPasswordMatches(QStringLiteral("Old1")));
    EXPECT_FALSE(lockPasswordMatches(QStringLiteral("New2")));
    // The failed OK left the dialog open, and ticking the box had already set g_settingLockOn to
    // 1. Rejecting the dialog is what returns it to 0.
    d.reject();
    EXPECT_EQ(g_settingLockOn, 0);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
}

TEST_F(DisplayLockTest, LockNeedsTwoEqualPasswordsAndStoresOnlyTheirHash)
{
    CMainFrame& f = quietFrame();
    CSettingLock d(&f);
    showActive(d);
    keep(d, "setting-lock");
    EXPECT_EQ(d.size(), CSettingLock::kFaceSize);
    EXPECT_FALSE(d.passwordBox()->isEnabled());
    tick(d.lockBox());
    // The tick takes effect at once, before OK, and also enables the password boxes.
    EXPECT_EQ(g_settingLockOn, 1);
    ASSERT_TRUE(d.passwordBox()->isEnabled());

    QTest::keyClicks(d.passwordBox(), QStringLiteral("Abc123"));
    QTest::keyClicks(d.confirmationBox(), QStringLiteral("Abc124"));
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1567")), Qt::LeftButton);
    EXPECT_EQ(script->messages().back().text,
              QStringLiteral("Two Password is different!\nPlease insert password one more time."));
    EXPECT_EQ(script->messages().back().icon, 64);
    // The confirmation alone is emptied. The first box keeps "Abc123", which is why only the
    // confirmation is typed again below.
    EXPECT_TRUE(d.confirmationBox()->text().isEmpty());
    EXPECT_EQ(d.result(), 0);
    EXPECT_FALSE(QFile::exists(path("DOD_AD.ini")));

    // Enter in the confirmation box runs OK.
    auto* viewer = dynamic_cast<PlaceholderPane*>(f.GetStatusViewer());
    QTest::keyClicks(d.confirmationBox(), QStringLiteral("Abc123"));
    QTest::keyClick(d.confirmationBox(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ini("Lock"), QStringLiteral("1"));
    // The password itself must not be in the file under the LockPassword key; what is stored is
    // the hash under LockPasswordHash, equal to the one in memory.
    EXPECT_EQ(ini("LockPassword"), QStringLiteral("<none>"));
    EXPECT_TRUE(ini("LockPasswordHash").startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_EQ(ini("LockPasswordHash"), g_settingLockPasswordHash);
    EXPECT_TRUE(lockPasswordMatches(QStringLiteral("Abc123")));
    EXPECT_EQ(viewer->count(WM_UPDATE_GROUP_CONTROL_STATE), 1);
    EXPECT_EQ(viewer->count(WM_REDRAW_STATUS), 1);

    // With the lock on, both boxes left empty keep the stored password.
    const QString hash = g_settingLockPasswordHash;
    // Opened with the lock already on, so OK changes neither the state nor the hash, and the panes
    // get no second state message.
    CSettingLock again(&f);
    EXPECT_TRUE(again.passwordBox()->text().isEmpty()); // never shown
    QTest::mouseClick(again.findChild<QPushButton*>(QStringLiteral("1567")), Qt::LeftButton);
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(g_settingLockPasswordHash, hash);
    EXPECT_EQ(viewer->count(WM_UPDATE_GROUP_CONTROL_STATE), 1); // the state did not change

    // Clicking the box and Cancel leaves the lock as it was.
    CSettingLock third(&f);
    tick(third.lockBox());
    EXPECT_EQ(g_settingLockOn, 0);
    QTest::mouseClick(third.findChild<QPushButton*>(QStringLiteral("1568")), Qt::LeftButton);
    // The tick had already set the global to 0, so Cancel must restore the value the dialog opened
    // with.
    EXPECT_EQ(g_settingLockOn, 1);
}

TEST_F(DisplayLockTest, PasswordBoxesTakeLettersAndDigitsCapitalsWithShiftAndNothingWithCtrl)
{
    // Set before the dialog is built, so its password box is enabled from the start and can take
    // keys.
    g_settingLockOn = 1;
    CSettingLock d(nullptr);
    showActive(d);
    QLineEdit* box = d.passwordBox();
    box->setFocus();
    // The blank, the hyphen, the underscore and the dot are dropped, which leaves "a1Z" of the
    // seven characters typed.
    QTest::keyClicks(box, QStringLiteral("a1 -_.Z"));
    EXPECT_EQ(box->text(), QStringLiteral("a1Z"));
    // Of the four keys with Shift only the letter gets in. Shift with the digit or the exclamation
    // mark adds nothing, and Shift with Backspace deletes nothing.
    QTest::keyClick(box, 'B', Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_1, Qt::ShiftModifier);
    QTest::keyClick(box, '!', Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Backspace, Qt::ShiftModifier);
    EXPECT_EQ(box->text(), QStringLiteral("a1ZB"));
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    // Had Ctrl+A selected the text, the plain Backspace below would have emptied the box instead
    // of removing the B.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("a1ZB"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("a1Z"));
    // At most 16 characters.
    QTest::keyClicks(box, QStringLiteral("0123456789abcdefgh"));
    // The box held 3 characters, so 13 of the 18 typed ones fit and the rest are dropped.
    EXPECT_EQ(box->text().size(), 16);
}

TEST_F(DisplayLockTest, ThePromptAcceptsOnlyTheStoredPassword)
{
    g_settingLockPasswordHash = makeLockPasswordHash(QStringLiteral("Open7"));
    CSettingLockAccess d;
    showActive(d);
    keep(d, "setting-lock-access");
    EXPECT_EQ(d.size(), platform::dialogClientSize(QSize(300, 180)));
    EXPECT_EQ(QApplication::focusWidget(), d.passwordBox());
    // Differs from the stored "Open7" by its first letter's case alone, so the comparison must be
    // case-sensitive.
    QTest::keyClicks(d.passwordBox(), QStringLiteral("open7"));
    QTest::keyClick(d.passwordBox(), Qt::Key_Return);
    EXPECT_EQ(script->messages().back().text,
              QStringLiteral("Inserted Password is incorrect!\nPlease insert password one more time."));
    EXPECT_TRUE(d.passwordBox()->text().isEmpty());
    EXPECT_EQ(d.result(), 0);
    // Blanks around the password (pasted) do not count.
    d.passwordBox()->setText(QStringLiteral(" Open7 "));
    QTest::keyClick(d.passwordBox(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.EnteredPassword(), QStringLiteral("Open7"));

    // Cancel returns Cancel.
    answer = [](QDialog& prompt) {
        // Ask goes through the same answer callback; the button named 2 rejects the prompt, and
        // Ask turns that into false.
        QTest::mouseClick(prompt.findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
        return prompt.result();
    };
    QString typed;
    EXPECT_FALSE(CSettingLockAccess::Ask(nullptr, &typed));
}

TEST_F(DisplayLockTest, TheLockCommandAsksThePromptThenOpensTheLock)
{
    g_startupExeFixed = 1;
    frame = std::make_unique<CMainFrame>(std::make_unique<ProgramShellServices>(),
                                         std::make_unique<RecordingRecorderFactory>());
    ASSERT_TRUE(frame->Create());
    g_settingLockOn = 1;
    g_settingLockPasswordHash = makeLockPasswordHash(QStringLiteral("Key9"));
    QStringList shown;
    // The command opens two dialogs in turn, told apart by object name: 105 asks for the password
    // and 103 changes the lock. Each is answered with the result its own button left.
    answer = [&](QDialog& d) {
        shown << d.objectName();
        if (d.objectName() == QLatin1String("105")) {
            d.findChild<QLineEdit*>(QStringLiteral("1204"))->setText(QStringLiteral("Key9"));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
            return d.result();
        }
        if (d.objectName() == QLatin1String("103")) {
            // Switch the lock off.
            tick(d.findChild<QCheckBox*>(QStringLiteral("1000")));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1567")), Qt::LeftButton);
            return d.result();
        }
        return 1;
    };
    frame->OnCommand(CMainFrame::kCmdSettingLock);
    // The exact list also fixes the order: the prompt comes first, and the lock dialog follows
    // once the password was accepted.
    EXPECT_EQ(shown, QStringList({"105", "103"}));
    EXPECT_EQ(g_settingLockOn, 0);
    // Switching the lock off asks for no new password, and the state is written to the file on OK.
    EXPECT_EQ(ini("Lock"), QStringLiteral("0"));
}

} // namespace

namespace {

TEST_F(DisplayLockTest, EnterOnTheLockBoxDoesNothingAndOnCancelCancels)
{
    g_settingLockOn = 0;
    CSettingLock d(nullptr);
    // Unlike in the display settings, where Enter toggles the focused box, here it neither ticks
    // the box nor closes the dialog.
    QTest::keyClick(d.lockBox(), Qt::Key_Return);
    EXPECT_FALSE(d.lockBox()->isChecked());
    EXPECT_EQ(d.result(), 0);
    tick(d.lockBox());
    // Enter on the focusless Cancel button acts as a click on it. The tick before had switched the
    // lock on, so the 0 checked below is the restored value.
    QTest::keyClick(d.findChild<QPushButton*>(QStringLiteral("1568")), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(g_settingLockOn, 0);
    EXPECT_FALSE(QFile::exists(path("DOD_AD.ini")));
}

} // namespace
