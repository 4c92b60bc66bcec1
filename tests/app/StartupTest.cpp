/*
 * Starts the whole application object in a temporary folder and checks its life from InitInstance
 * to ExitInstance: configuration, single instance, restart, accelerators, window placement and the
 * about box. The fixture installs the shipped files and gives each test its own instance name,
 * then a test builds the application with a recording frame or with the program's own. Dialogs are
 * answered through the fixture's answer callback, and the messages shown are read back from its
 * script. Much of the state is global, such as g_online, g_restartPending and the program file
 * override, so tests that change it put it back or rely on the fixture for that.
 */
#include "devices/ProcedureFlags.h"
#include "ShellFixture.h"

#include "app/AboutDlg.h"
#include "app/DezodazizevedarApp.h"
#include "app/ShellMessages.h"
#include "app/WindowPlacement.h"
#include "app/XToolBar.h"
#include "fileviews/Custom_Setting.h"
#include "common/HostileFiles.h"
#include "common/LogCapture.h"
#include "common/Screenshot.h"
#include "platform/IniFile.h"
#include "platform/SingleInstance.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QStyle>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <sys/stat.h>

namespace {

class AppTest : public ShellTest {
protected:
    // The base set-up comes first because the configuration edits below need its folder. The
    // configuration must be complete before InitInstance reads it, so tests change it only after
    // this.
    void SetUp() override
    {
        ShellTest::SetUp();
        // Process number plus test name keep the lock apart from those of other tests and of test
        // programs running at the same time. With a shared name a start could end as a second
        // instance.
        instanceName = QStringLiteral("VEV-GUI APPLICATION test %1 %2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        installShippedFiles();
        for (const char* key : {"FlgStartupEXE", "FlgStartupVEV"})
            ASSERT_TRUE(platform::IniFile::writeString(path("DOD_AD.ini"), "General", key, "1"));
        // The start-up test expects this value back in g_location, which shows that the
        // configuration was really read.
        ASSERT_TRUE(platform::IniFile::writeString(path("DOD_AD.ini"), "General", "Location", "2"));
    }
    void TearDown() override
    {
        // The application goes before the base fixture clears up, since its frame still uses what
        // that fixture set up.
        app.reset();
        ShellTest::TearDown();
    }

    // The program as it starts: its own frame, services and panes.
    CDezodazizevedarApp& makeProgramApp()
    {
        app = std::make_unique<CDezodazizevedarApp>();
        // Has to be set before InitInstance, which takes the lock under this name.
        app->SetInstanceName(instanceName);
        return *app;
    }

    // Same start as makeProgramApp, but the frame gets recording services and recorder panes, so a
    // test can count the calls and steer the panes.
    CDezodazizevedarApp& makeApp()
    {
        app = std::make_unique<CDezodazizevedarApp>();
        app->SetInstanceName(instanceName);
        app->SetFrameFactory([this] {
            auto s = std::make_unique<RecordingShellServices>();
            // The frame owns the services after the move. This plain pointer is kept for looking
            // at their calls and is valid only as long as the frame keeps them.
            services = s.get();
            return std::make_unique<CMainFrame>(std::move(s), std::make_unique<RecordingRecorderFactory>());
        });
        return *app;
    }

    // The "program" a restart starts: it notes that it ran. Returns the note's path.
    QString useFakeProgram()
    {
        const QString program = path("fake-program.sh");
        QFile script(program);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its note beside itself: $0 is its own path, so dirname gives the test
        // folder and the note is the "restarted" file returned below.
        script.write("#!/bin/sh\necho started > \"$(dirname \"$0\")/restarted\"\n");
        // Closing flushes the text and must come before a start, as Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The override is global and outlives the test, so each user of this helper sets it back
        // to an empty string at its end.
        platform::setProgramFileOverride(program);
        return path("restarted");
    }

    QString instanceName;
    std::unique_ptr<CDezodazizevedarApp> app;
};

} // namespace

TEST_F(AppTest, StartUpReadsTheConfigurationAndShowsTheFrame)
{
    // A read-only configuration file becomes writable.
    QFile::setPermissions(path("DOD_AD.ini"), QFile::ReadOwner | QFile::ReadUser);
    CDezodazizevedarApp& a = makeApp();
    ASSERT_TRUE(a.InitInstance(QString()));
    EXPECT_EQ(a.startResult(), CDezodazizevedarApp::StartResult::Running);
    EXPECT_TRUE(QFile::permissions(path("DOD_AD.ini")).testFlag(QFile::WriteOwner));
    // The start makes the configuration's folder the current one. The canonical path is compared
    // because the temporary folder may be reached through a symbolic link.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(g_location, 2);
    EXPECT_TRUE(script->messages().empty()); // the shipped databases and definitions load cleanly
    EXPECT_EQ(g_startupDone, 1);
    EXPECT_EQ(g_openFileAtStart, 0);
    CMainFrame* f = a.mainFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->GetToolBar()->loadScope()->itemText(0), QStringLiteral("All RXs"));
    EXPECT_EQ(a.accelerators().size(), 13u);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(37, 37, 37)); // the dark look

    // The close releases the services once, however often it is asked.
    f->close();
    // After the close the accelerators are switched off but still listed. ExitInstance is what
    // empties the list.
    EXPECT_TRUE(a.NoAccelerators());
    EXPECT_EQ(a.releaseCount(), 1);
    a.ExitInstance();
    // ExitInstance finds the services already released by the close and does not release them a
    // second time, so the count stays at 1.
    EXPECT_EQ(a.releaseCount(), 1);
    EXPECT_TRUE(a.accelerators().empty());
}

TEST_F(AppTest, CommandLineFileGoesToTheOpenerWithoutQuotes)
{
    CDezodazizevedarApp& a = makeApp();
    // The argument arrives with its quotes and holds a space. The message below shows the quotes
    // gone and the space kept.
    ASSERT_TRUE(a.InitInstance(QStringLiteral("\"/shows/My Show.rid2\"")));
    EXPECT_EQ(g_openFileAtStart, 1);
    ASSERT_FALSE(script->messages().empty());
    // The file does not exist, so the opener's error text is the proof of which path it was given.
    EXPECT_EQ(script->messages().back().text, QStringLiteral("File Open Error : /shows/My Show.rid2"));
}

TEST_F(AppTest, SecondStartRaisesTheFirstAndEndsQuietly)
{
    CDezodazizevedarApp& first = makeApp();
    ASSERT_TRUE(first.InitInstance(QString()));
    CMainFrame* f = first.mainFrame();
    // Minimized first, so that being raised by the second start shows as a change of state.
    f->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->isMinimized(); }, 5000));

    // A local object, because makeApp would replace the first application held by the fixture.
    CDezodazizevedarApp second;
    second.SetInstanceName(instanceName);
    EXPECT_FALSE(second.InitInstance(QString()));
    EXPECT_EQ(second.startResult(), CDezodazizevedarApp::StartResult::SecondInstance);
    EXPECT_EQ(second.mainFrame(), nullptr);
    // The raise may arrive later through the event loop, which qWaitFor keeps running while it
    // waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->isMinimized(); }, 5000));
    EXPECT_TRUE(script->messages().empty());
}

TEST_F(AppTest, RestartReleasesTheLockStartsANewProcessAndClosesWithoutQuestions)
{
    const QString marker = useFakeProgram();

    CDezodazizevedarApp& a = makeApp();
    ASSERT_TRUE(a.InitInstance(QString()));
    CMainFrame* f = a.mainFrame();
    auto* live = dynamic_cast<RecordingRecorderPane*>(f->paneWindow(pane::ZuRadavOrevize));
    // A pane that refuses to close would hold up an ordinary close, so this shows that a restart
    // passes over it.
    live->allowClose = false; // answers do not stop a restart
    g_deviceProcedureGaveUp = 1;
    f->lifecycle().RestartProgram();
    EXPECT_EQ(g_restartPending, 1);
    // Holds both when the lock object is gone and when it still exists but is released.
    EXPECT_FALSE(g_instanceMutex && g_instanceMutex->isHeld());
    EXPECT_TRUE(f->lifecycle().IsDestroyed());
    EXPECT_EQ(g_deviceProcedureGaveUp, 0); // going offline ended it
    // The new process runs on its own, so its note may appear some time after RestartProgram has
    // returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));

    // A new instance can start at once.
    platform::SingleInstance next(instanceName);
    // Fails if the restart kept the lock, in which case the newly started program would end as a
    // second instance.
    EXPECT_TRUE(next.acquire());
    platform::setProgramFileOverride(QString());
}

TEST_F(AppTest, DeviceCountWatchTellsTheToolBarWhileOffline)
{
    CDezodazizevedarApp& a = makeApp();
    ASSERT_TRUE(a.InitInstance(QString()));
    QPushButton* load = a.mainFrame()->GetToolBar()->button(CXToolBar::kLoadSettings);
    EXPECT_FALSE(load->isEnabled());
    g_receiverCount = 1;
    // Nothing calls the check here: the event loop goes idle during the wait and the hook notices
    // the count. The later checks call it directly.
    EXPECT_TRUE(QTest::qWaitFor([&] { return load->isEnabled(); }, 5000)); // the idle hook
    g_receiverCount = 0;
    a.CheckDeviceCounts();
    EXPECT_FALSE(load->isEnabled());
    // Online the watch stays silent.
    g_online = 1;
    // A changed count would be reported while offline. With g_online at 1 the button stays as it
    // was.
    g_baseUnitCount = 3;
    a.CheckDeviceCounts();
    EXPECT_FALSE(load->isEnabled());
    g_online = 0;
}

TEST_F(AppTest, AcceleratorsRunTheFrameCommands)
{
    CDezodazizevedarApp& a = makeApp();
    ASSERT_TRUE(a.InitInstance(QString()));
    CMainFrame* f = a.mainFrame();
    auto trigger = [&](int command) {
        // Goes by the command number stored in each action's data, so an accelerator is run
        // without sending key presses. A number that no action carries does nothing.
        for (QAction* action : a.accelerators())
            if (action->data().toInt() == command)
                action->trigger();
    };
    // The command toggles the pane, which is open after the start, so the first trigger closes it.
    trigger(38013);
    EXPECT_FALSE(f->panes().IsPaneOpen(pane::DeviceList));
    trigger(32783); // the search waits for online
    EXPECT_FALSE(services->calls.contains("RunDeviceSearch 1"));
    g_online = 1;
    trigger(32783);
    EXPECT_EQ(services->calls.count("RunDeviceSearch 1"), 1);
    a.SetNoAccelerators(true);
    trigger(38013);
    // Still closed: with accelerators off the trigger has no effect. If it had got through, the
    // toggle would have opened the pane.
    EXPECT_FALSE(f->panes().IsPaneOpen(pane::DeviceList));
    a.SetNoAccelerators(false);
    trigger(38013);
    EXPECT_TRUE(f->panes().IsPaneOpen(pane::DeviceList));
    // A search request by message runs the search command.
    platform::sendMessage(f->handle(), WM_SEARCH_DEVICES);
    // One call from the accelerator and one from the message make two. The message works here
    // because g_online is still 1.
    EXPECT_EQ(services->calls.count("RunDeviceSearch 1"), 2);
    g_online = 0;
}

TEST_F(AppTest, WindowPlacementIsRestoredAndStored)
{
    {
        platform::AppProfile profile;
        WindowPlacement p;
        p.normal = QRect(2, 32, 1020, 640);
        // Stored before the application is built, because the placement is read during the start.
        profile.writeBinary("Settings", "Window Position", p.toBytes());
    }
    CDezodazizevedarApp& a = makeApp();
    ASSERT_TRUE(a.InitInstance(QString()));
    // The whole window no wider than the work area.
    const QMargins border = a.mainFrame()->windowHandle()->frameMargins();
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The border is added, the result is cut to the work area and the border is taken off again.
    // With a work area 1000 wide and borders of 1 on each side, 1020 becomes 1022, then 1000, then
    // 998.
    EXPECT_EQ(a.mainFrame()->size(), QSize(1020, 640).grownBy(border).boundedTo(area).shrunkBy(border));
    // A height other than the stored 640, so the value read back must have been written by this
    // close.
    a.mainFrame()->resize(1020, 600);
    a.mainFrame()->close();
    platform::AppProfile profile;
    const auto stored = profile.getBinary("Settings", "Window Position");
    ASSERT_TRUE(stored.has_value());
    // The blob has the size of the Windows WINDOWPLACEMENT structure: three 4-byte fields, two
    // points of 8 bytes and a rectangle of 16 give 44.
    ASSERT_EQ(stored->size(), 44);
    const auto placement = WindowPlacement::fromBytes(*stored);
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->normal.size(), QSize(1020, 600));
    EXPECT_EQ(placement->showCmd, WindowPlacement::kShowNormal);
    // A blob that is no placement is ignored.
    EXPECT_FALSE(WindowPlacement::fromBytes(QByteArray(44, '\x01')).has_value());
    EXPECT_FALSE(WindowPlacement::fromBytes(QByteArray(12, '\0')).has_value());
    // Corners further apart than an int reaches.
    WindowPlacement small;
    small.normal = QRect(0, 0, 10, 10);
    QByteArray far = small.toBytes();
    // The rectangle begins at byte 28, with left at 28 and right at 36. From -2 to 2147483647 is
    // 2147483649, two more than an int holds, so a plain subtraction would overflow.
    qToLittleEndian<std::int32_t>(-2, far.data() + 28);
    qToLittleEndian<std::int32_t>(INT32_MAX, far.data() + 36);
    EXPECT_FALSE(WindowPlacement::fromBytes(far).has_value());
    // Corners no screen can hold: at the integer limits, or past the window system's coordinates.
    for (const QRect& normal : {QRect(INT32_MIN, 100, 1024, 600), QRect(100, INT32_MIN, 1024, 600),
                                QRect(INT32_MAX - 1100, 100, 1024, 600), QRect(40000, 100, 1024, 600)}) {
        // Every size here is ordinary and only the position is out of range. INT32_MAX - 1100 plus
        // a width of 1024 still fits an int, so a check for overflow alone would let it through.
        WindowPlacement limit;
        limit.normal = normal;
        EXPECT_FALSE(WindowPlacement::fromBytes(limit.toBytes()).has_value()) << normal.x() << "," << normal.y();
    }
}

TEST_F(AppTest, AboutBoxShowsTheBuildStampOnceAndShiftOkOpensTheCustomPlanTool)
{
    CDezodazizevedarApp& a = makeApp();
    ASSERT_TRUE(a.InitInstance(QString()));
    QString shownVersion;
    QStringList shown;
    answer = [&](QDialog& d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        // The cast to a reference throws if another dialog comes up, so this answer suits only the
        // about box.
        auto& about = dynamic_cast<CAboutDlg&>(d);
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About Dezodazizevedar"));
        EXPECT_EQ(about.size(), QSize(405, 155));
        QLabel* version = about.versionLabel();
        EXPECT_EQ(version->geometry(), QRect(82, 44, 300, 18));
        // A double-click with Shift leaves the text alone. Only Ctrl adds the stamp.
        QTest::mouseDClick(&about, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        EXPECT_EQ(version->text(), QStringLiteral("Ver. 4.51"));
        QTest::mouseDClick(&about, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
        // The second Ctrl double-click must not append the stamp again, which the exact text
        // compared below would show.
        QTest::mouseDClick(&about, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
        shownVersion = version->text();
        about.acceptWith(Qt::NoModifier);
        return int(QDialog::Accepted);
    };
    a.mainFrame()->OnCommand(32787);
    EXPECT_EQ(shownVersion, QStringLiteral("Ver. 4.51\t\t\t 170309A"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("CAboutDlg")});

    // OK with Shift held: the custom channel-plan settings; their Cancel restarts nothing.
    auto shiftOk = [&](std::function<int(CCustom_Setting&)> custom) {
        // The handler is copied into the returned function, which is used after shiftOk has
        // returned. The list of shown dialogs is shared by reference so that the test can read it.
        return [&shown, custom](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            if (auto* about = dynamic_cast<CAboutDlg*>(&d)) {
                about->acceptWith(Qt::ShiftModifier);
                return int(QDialog::Accepted);
            }
            if (auto* setting = dynamic_cast<CCustom_Setting*>(&d))
                return custom(*setting);
            return 1; // message boxes: OK, Yes
        };
    };
    shown.clear();
    answer = shiftOk([](CCustom_Setting&) { return int(QDialog::Rejected); });
    // Set beforehand so that the 0 expected below proves that Cancel clears the request, not
    // merely that nobody made one.
    g_restartPending = 1;
    a.mainFrame()->OnCommand(32787);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("CAboutDlg"), QStringLiteral("CCustom_Setting")}));
    EXPECT_EQ(g_restartPending, 0);
    EXPECT_FALSE(a.mainFrame()->lifecycle().IsDestroyed());

    // Cancel does nothing further.
    shown.clear();
    answer = [&](QDialog& d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    };
    a.mainFrame()->OnCommand(32787);
    EXPECT_EQ(shown, QStringList{QStringLiteral("CAboutDlg")});

    // A changed setting, OK and Yes: the configuration is written and the program starts again.
    const QString marker = useFakeProgram();
    // Both widgets are found by object name, "1804" for the box and "1" for the button. The click
    // on the button ends the dialog, so its result is read afterwards.
    answer = shiftOk([](CCustom_Setting& setting) {
        setting.findChild<QCheckBox*>(QStringLiteral("1804"))->click();
        setting.findChild<QPushButton*>(QStringLiteral("1"))->click();
        return setting.result();
    });
    // Fetched before the command, since the restart closes the frame and its state is checked
    // through this pointer.
    CMainFrame* f = a.mainFrame();
    f->OnCommand(32787);
    EXPECT_EQ(g_restartPending, 1);
    EXPECT_TRUE(f->lifecycle().IsDestroyed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
    EXPECT_TRUE(platform::IniFile::readString(path("DOD_AD.ini"), "General", "CpaTV_CH", "")
                    .endsWith(QStringLiteral("_Custom.mdb")));
    platform::setProgramFileOverride(QString());
}

// A pipe in place of the profile would keep the window from ever showing,
// a huge one would be read whole: the program starts with an empty profile
// (not the stored placement), says so in its log and stores nothing there.
TEST_F(AppTest, APipeOrAHugeProfileStartsWithAnEmptyProfileAndSaysSo)
{
    {
        platform::AppProfile profile;
        WindowPlacement p;
        p.normal = QRect(2, 32, 1020, 640);
        ASSERT_TRUE(profile.writeBinary("Settings", "Window Position", p.toBytes()));
    }
    // Asked from the profile itself, so the test replaces exactly the file that the program will
    // open.
    const QString file = platform::AppProfile().fileName();
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The real content of the profile is handed to the hostile-file helper further down.
    const QByteArray head = stored.readAll();
    stored.close();
    // As a file, the profile gives the start its placement (and the start
    // has read what every start reads once, fonts and all).
    QSize placed;
    {
        CDezodazizevedarApp& a = makeProgramApp();
        ASSERT_TRUE(a.InitInstance(QString()));
        // The whole window no wider than the work area.
        const QMargins border = a.mainFrame()->windowHandle()->frameMargins();
        const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
        placed = a.mainFrame()->size();
        EXPECT_EQ(placed, QSize(1020, 640).grownBy(border).boundedTo(area).shrunkBy(border));
        a.mainFrame()->lifecycle().SetForcedClose(true);
        a.mainFrame()->close();
        // The first application has to be gone before the profile is replaced, so that its close
        // cannot write to the file afterwards.
        app.reset();
    }
    bool shot = false;
    // The helper runs this start with the profile replaced. Each pass builds and destroys an
    // application of its own.
    expectHostileFilesRefused(file, head, [&] {
        LogCapture log("dez.platform");
        const QFileInfo before(file);
        CDezodazizevedarApp& a = makeProgramApp();
        ASSERT_TRUE(a.InitInstance(QString()));
        EXPECT_EQ(a.startResult(), CDezodazizevedarApp::StartResult::Running);
        CMainFrame* f = a.mainFrame();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        // A size equal to the earlier one would mean that the stored placement had been read after
        // all.
        EXPECT_NE(f->size(), placed);
        // std::exchange returns the old value, so only the first pass saves a picture.
        if (!std::exchange(shot, true))
            saveScreenshot(*f, QStringLiteral("start-profile-pipe"));
        f->lifecycle().SetForcedClose(true);
        f->close();
        const QFileInfo after(file);
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
        EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [&](const QString& line) {
            // Compared only up to the opening bracket, because the reason that follows differs
            // with the kind of file.
            return line.startsWith(QStringLiteral("The profile \"%1\" is not read (").arg(file));
        }));
        app.reset();
    });
}

// Without a configuration file the databases have no names: each box of the
// start names the configuration file and why, never the program folder.
TEST_F(AppTest, WithoutItsConfigurationTheStartUpBoxesNameTheFileAndWhy)
{
    const QString ini = path("DOD_AD.ini");
    // One way of having no usable configuration: make puts it in place once the old file is
    // removed, and said is the ending that each database box must have.
    struct Case {
        const char* what;
        std::function<void()> make;
        QString said;
    } cases[] = {
        {"missing", [] {}, QStringLiteral("The configuration file \"%1\" does not exist.").arg(ini)},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0); },
         QStringLiteral("The configuration file \"%1\" cannot be read: not a regular file.").arg(ini)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(ini);
        c.make();
        // The script keeps the messages of earlier rounds, so only those from this index on belong
        // to this start.
        const std::size_t shownBefore = script->messages().size();
        std::vector<QDialog*> boxes;
        answer = [&](QDialog& d) {
            if (d.property("dezText").isValid() && boxes.empty())
                saveScreenshot(d, QStringLiteral("start-without-configuration"));
            boxes.push_back(&d);
            return 1;
        };
        CDezodazizevedarApp& a = makeProgramApp();
        ASSERT_TRUE(a.InitInstance(QString()));
        ASSERT_EQ(a.startResult(), CDezodazizevedarApp::StartResult::Running);
        int databaseBoxes = 0;
        for (std::size_t i = shownBefore; i < script->messages().size(); ++i) {
            const QString& text = script->messages()[i].text;
            // Looks for the folder alone between quotes. The configuration file's full path also
            // begins with the folder, but there a slash follows instead of the closing quote, so
            // it does not match.
            EXPECT_FALSE(text.contains(QStringLiteral("\"%1\"").arg(dir.path()))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("names no database"))) << text.toStdString();
            if (text.startsWith(QStringLiteral("Error Code = "))) {
                ++databaseBoxes;
                EXPECT_TRUE(text.endsWith(c.said)) << text.toStdString();
            }
        }
        // Without this the loop would also pass if no database box had been shown.
        EXPECT_GT(databaseBoxes, 0);
        a.mainFrame()->lifecycle().SetForcedClose(true);
        a.mainFrame()->close();
        app.reset();
        // The callback refers to the list of boxes of this round, which ends here, so it must not
        // stay installed.
        answer = nullptr;
    }
}
