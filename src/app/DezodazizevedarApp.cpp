#include "app/DezodazizevedarApp.h"

#include "app/AboutDlg.h"
#include "config/Config.h"
#include "app/MainFrame.h"
#include "app/ShellGlobals.h"
#include "app/ShellMessages.h"
#include "app/ShellServices.h"
#include "app/WindowPlacement.h"
#include "app/XToolBar.h"
#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"
#include "model/AddressTables.h"
#include "platform/AppProfile.h"
#include "platform/IniFile.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"

#include <QAction>
#include <QApplication>
#include <QDir>

namespace {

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
    instanceName_ = QString::fromLatin1(platform::SingleInstance::kDefaultName);
    frameFactory_ = [] { return std::make_unique<CMainFrame>(); };
}

CDezodazizevedarApp::~CDezodazizevedarApp()
{
    ExitInstance();
    frame_.reset();
    if (g_instanceMutex == instanceLock_.get())
        g_instanceMutex = nullptr;
    instanceLock_.reset();
    if (g_app == this)
        g_app = nullptr;
}

CDezodazizevedarApp* CDezodazizevedarApp::instance()
{
    return g_app;
}

void CDezodazizevedarApp::SetFrameFactory(std::function<std::unique_ptr<CMainFrame>()> factory)
{
    frameFactory_ = std::move(factory);
}

bool CDezodazizevedarApp::InitInstance(const QString& commandLine)
{
    // One running instance: a later start asks the first to come to the front and ends quietly.
    instanceLock_ = std::make_unique<platform::SingleInstance>(instanceName_);
    if (!instanceLock_->acquire()) {
        instanceLock_.reset();
        result_ = StartResult::SecondInstance;
        return false;
    }
    g_instanceMutex = instanceLock_.get();
    connect(instanceLock_.get(), &platform::SingleInstance::raiseRequested, this,
            &CDezodazizevedarApp::raiseMainWindow);

    const QString folder = platform::programFolder();
    QDir::setCurrent(folder);

    // Option dialogs and the close write the configuration file later.
    const QString ini = configFilePathIn(folder);
    platform::IniFile::makeWritable(ini); // a missing file stays missing
    loadConfiguration(ini);
    g_busy = 0;

    if (auto* gui = qobject_cast<QApplication*>(QCoreApplication::instance()))
        theme::applyDarkTheme(*gui);

    g_openFileAtStart = commandLine.isEmpty() ? 0 : 1;
    g_startupDone = 0;

    frame_ = frameFactory_();
    if (!frame_ || !frame_->Create()) {
        frame_.reset();
        result_ = StartResult::Failed;
        return false;
    }
    if (g_abortStartup) {
        noAccelerators_ = true;
        ExitInstance();
        result_ = StartResult::Aborted;
        return true;
    }

    platform::AppProfile profile;
    const auto stored = profile.getBinary(QString::fromLatin1(kProfileSettingsSection),
                                          QString::fromLatin1(kProfileWindowPositionEntry));
    const auto placement = stored ? WindowPlacement::fromBytes(*stored) : std::nullopt;
    if (placement) {
        frame_->setGeometry(placement->normal);
        if (placement->showCmd == WindowPlacement::kShowMaximized)
            frame_->showMaximized();
        else
            frame_->show();
    } else {
        frame_->show();
    }

    loadAccelerators();
    if (g_openFileAtStart)
        frame_->services().OpenSettingFile(*frame_, commandLine);

    g_startupDone = 1;
    noAccelerators_ = false;
    lastReceiverCount_ = 0;
    lastBaseUnitCount_ = 0;
    if (!watching_) {
        QCoreApplication::instance()->installEventFilter(this);
        watching_ = true;
    }
    result_ = StartResult::Running;
    return true;
}

void CDezodazizevedarApp::loadAccelerators()
{
    for (const Accelerator& a : kAccelerators) {
        auto* action = new QAction(frame_.get());
        action->setShortcut(QKeySequence(a.keys));
        action->setShortcutContext(Qt::ApplicationShortcut);
        action->setData(a.command);
        const int command = a.command;
        connect(action, &QAction::triggered, this, [this, command] {
            if (!noAccelerators_ && frame_)
                frame_->OnCommand(command);
        });
        frame_->addAction(action);
        accelerators_.push_back(action);
    }
}

int CDezodazizevedarApp::ExitInstance()
{
    if (!released_) {
        released_ = true;
        ++releases_;
        if (watching_) {
            QCoreApplication::instance()->removeEventFilter(this);
            watching_ = false;
        }
        for (QAction* a : accelerators_)
            delete a;
        accelerators_.clear();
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
    if (g_online || !frame_ || frame_->IsDestroyed())
        return;
    if (g_receiverCount == lastReceiverCount_ && g_baseUnitCount == lastBaseUnitCount_)
        return;
    lastReceiverCount_ = g_receiverCount;
    lastBaseUnitCount_ = g_baseUnitCount;
    if (CXToolBar* bar = frame_->GetToolBar())
        platform::sendMessage(bar->handle(), WM_ONLINE_STATE_CHANGED, 0, 0);
}

void CDezodazizevedarApp::raiseMainWindow()
{
    if (frame_ && !frame_->IsDestroyed())
        frame_->BringToFront();
}

void CDezodazizevedarApp::OnVersionInformation()
{
    CAboutDlg about(frame_.get());
    const int result = platform::ModalSeam::exec(about);
    if (result != QDialog::Accepted || !about.shiftOnOk() || !frame_)
        return;
    // The hidden path to the custom channel-plan settings.
    g_restartPending = 0;
    frame_->CloseChannelPlanConnection();
    if (frame_->services().RunCustomSetting(*frame_) && g_restartPending)
        frame_->RestartProgram();
}
