/*
 * Runs the program around one main frame, from the single-instance lock to the release at the end.
 * InitInstance loads the configuration before it builds the frame, and places the frame before
 * Create and show; each way out leaves its outcome in m_result. While the program runs, the object
 * filters the application's events and so notices changed device counts. State shared with the
 * rest of the program lies in g_ globals, some of which must be set before the frame is created.
 */
#include "app/DezodazizevedarApp.h"

#include "app/AboutDlg.h"
#include "config/Config.h"
#include "app/MainFrame.h"
#include "app/ProgramPaneFactory.h"
#include "app/ProgramShellServices.h"
#include "app/ShellGlobals.h"
#include "app/ShellMessages.h"
#include "app/ShellServices.h"
#include "app/WindowPlacement.h"
#include "app/XToolBar.h"
#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"
#include "fileviews/Custom_Setting.h"
#include "model/AddressTables.h"
#include "platform/AppProfile.h"
#include "platform/IniFile.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "rfchart/RecorderMessages.h"

#include <QAction>
#include <QApplication>
#include <QDir>

namespace {

// The first object made takes this pointer, and only that object clears it; a second one leaves it
// alone.
CDezodazizevedarApp* g_app = nullptr;

struct Accelerator {
    QKeyCombination keys;
    int command;
};

const Accelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_N, 32782}, {Qt::CTRL | Qt::Key_D, 32783}, {Qt::CTRL | Qt::Key_P, 32785},
    {Qt::CTRL | Qt::Key_O, 32771}, {Qt::CTRL | Qt::Key_S, 32797}, {Qt::ALT | Qt::Key_1, 38013},
    {Qt::ALT | Qt::Key_2, 38014},  {Qt::ALT | Qt::Key_3, 38015},  {Qt::ALT | Qt::Key_4, 38016},
    {Qt::ALT | Qt::Key_5, 38026},  {Qt::ALT | Qt::Key_6, 38031},  {Qt::ALT | Qt::Key_7, 39013},
    {Qt::ALT | Qt::Key_8, 39072},
};

} // namespace

CDezodazizevedarApp::CDezodazizevedarApp()
{
    if (!g_app)
        g_app = this;
    m_instanceName = QString::fromLatin1(platform::SingleInstance::kDefaultName);
    // Runs only when InitInstance calls it, so SetFrameFactory can replace it until then.
    m_frameFactory = [] {
        return std::make_unique<CMainFrame>(std::make_unique<ProgramShellServices>(), std::make_unique<ProgramPaneFactory>());
    };
}

CDezodazizevedarApp::~CDezodazizevedarApp()
{
    // The shortcuts are children of the frame, so they are deleted while it still lives; the lock
    // goes last, so the instance name stays taken until the frame is gone.
    ExitInstance();
    m_frame.reset();
    if (g_instanceMutex == m_instanceLock.get())
        g_instanceMutex = nullptr;
    m_instanceLock.reset();
    if (g_app == this)
        g_app = nullptr;
}

CDezodazizevedarApp* CDezodazizevedarApp::instance()
{
    return g_app;
}

void CDezodazizevedarApp::SetFrameFactory(std::function<std::unique_ptr<CMainFrame>()> factory)
{
    m_frameFactory = std::move(factory);
}

bool CDezodazizevedarApp::InitInstance(const QString& commandLine)
{
    // One running instance: a later start asks the first to come to the front and ends quietly.
    m_instanceLock = std::make_unique<platform::SingleInstance>(m_instanceName);
    if (!m_instanceLock->acquire()) {
        m_instanceLock.reset();
        m_result = StartResult::SecondInstance;
        return false;
    }
    g_instanceMutex = m_instanceLock.get();
    connect(m_instanceLock.get(), &platform::SingleInstance::raiseRequested, this,
            &CDezodazizevedarApp::raiseMainWindow);

    const QString folder = platform::programFolder();
    QDir::setCurrent(folder);

    // Option dialogs and the close write the configuration file later.
    const QString ini = configFilePathIn(folder);
    platform::IniFile::makeWritable(ini); // a missing file stays missing
    loadConfiguration(ini);
    g_busy = 0;
    RegisterRecorderMessages();

    if (auto* gui = qobject_cast<QApplication*>(QCoreApplication::instance()))
        theme::applyDarkTheme(*gui);

    g_openFileAtStart = commandLine.isEmpty() ? 0 : 1;
    g_startupDone = 0;

    // The saved placement is taken before the start-up options show over the
    // frame, so the frame never appears at its first size and then jumps.
    platform::AppProfile profile;
    const auto stored = profile.getBinary(QString::fromLatin1(kProfileSettingsSection),
                                          QString::fromLatin1(kProfileWindowPositionEntry));
    // Empty when nothing is stored or the bytes are refused; both lead to PlaceCreated and a plain
    // show below.
    const auto placement = stored ? WindowPlacement::fromBytes(*stored) : std::nullopt;
    m_frame = m_frameFactory();
    if (m_frame && placement)
        m_frame->placement().PlaceAt(placement->normal);
    else if (m_frame)
        m_frame->placement().PlaceCreated();
    if (!m_frame || !m_frame->Create()) {
        m_frame.reset();
        m_result = StartResult::Failed;
        return false;
    }
    // An aborted start also returns true, so the caller needs startResult() to tell it from a
    // running one. No shortcuts or event filter exist yet: ExitInstance just marks the release as
    // done, and the destructor's call then does nothing.
    if (g_abortStartup) {
        m_noAccelerators = true;
        ExitInstance();
        m_result = StartResult::Aborted;
        return true;
    }

    if (placement) {
        if (placement->showCmd == WindowPlacement::kShowMaximized)
            m_frame->showMaximized();
        else
            m_frame->show();
    } else {
        m_frame->show();
    }

    loadAccelerators();
    // The file opens while g_startupDone is still 0, so code that tests the flag counts this as
    // part of the start.
    if (g_openFileAtStart)
        m_frame->settingFiles().OpenSettingFile(commandLine);

    g_startupDone = 1;
    m_noAccelerators = false;
    // With zero as the last count, devices registered by now are news: 3 receivers against 0 make
    // the first event offline tell the tool bar.
    m_lastReceiverCount = 0;
    m_lastBaseUnitCount = 0;
    if (!m_watching) {
        QCoreApplication::instance()->installEventFilter(this);
        m_watching = true;
    }
    m_result = StartResult::Running;
    return true;
}

void CDezodazizevedarApp::loadAccelerators()
{
    for (const Accelerator& a : kAccelerators) {
        auto* action = new QAction(m_frame.get());
        action->setShortcut(QKeySequence(a.keys));
        action->setShortcutContext(Qt::ApplicationShortcut);
        action->setData(a.command);
        const int command = a.command;
        connect(action, &QAction::triggered, this, [this, command] {
            // The flag is read at each key press, so SetNoAccelerators takes effect without
            // touching the actions.
            if (!m_noAccelerators && m_frame)
                m_frame->OnCommand(command);
        });
        m_frame->addAction(action);
        m_accelerators.push_back(action);
    }
}

int CDezodazizevedarApp::ExitInstance()
{
    if (!m_released) {
        m_released = true;
        ++m_releases;
        if (m_watching) {
            QCoreApplication::instance()->removeEventFilter(this);
            m_watching = false;
        }
        // A deleted action leaves its parent's child list, so the frame does not delete it again.
        for (QAction* a : m_accelerators)
            delete a;
        m_accelerators.clear();
    }
    return 0;
}

bool CDezodazizevedarApp::eventFilter(QObject* watched, QEvent* event)
{
    CheckDeviceCounts();
    return QObject::eventFilter(watched, event);
}

void CDezodazizevedarApp::CheckDeviceCounts()
{
    // The last counts stay untouched while online, so a change that lasts is reported at the first
    // event after going offline.
    if (g_online || !m_frame || m_frame->lifecycle().IsDestroyed())
        return;
    if (g_receiverCount == m_lastReceiverCount && g_baseUnitCount == m_lastBaseUnitCount)
        return;
    // Stored before the message goes out: events handled meanwhile come back through this filter
    // and would otherwise send it again.
    m_lastReceiverCount = g_receiverCount;
    m_lastBaseUnitCount = g_baseUnitCount;
    if (CXToolBar* bar = m_frame->GetToolBar())
        platform::sendMessage(bar->handle(), WM_ONLINE_STATE_CHANGED, 0, 0);
}

void CDezodazizevedarApp::raiseMainWindow()
{
    if (m_frame && !m_frame->lifecycle().IsDestroyed())
        m_frame->BringToFront();
}

void CDezodazizevedarApp::OnVersionInformation()
{
    CAboutDlg about(m_frame.get());
    const int result = platform::ModalSeam::exec(about);
    if (result != QDialog::Accepted || !about.shiftOnOk() || !m_frame)
        return;
    // The hidden path to the custom channel-plan settings.
    g_restartPending = 0;
    m_frame->channelPlan().CloseChannelPlanConnection();
    CCustom_Setting custom(*m_frame->devices().GetDataManager(), m_frame.get());
    if (platform::ModalSeam::exec(custom) != QDialog::Accepted)
        return;
    if (custom.restartPending())
        g_restartPending = 1;
    // The global counts too, as other code may have set it while the dialog ran. A cancelled
    // dialog returns above without a restart.
    if (g_restartPending)
        m_frame->lifecycle().RestartProgram();
}
