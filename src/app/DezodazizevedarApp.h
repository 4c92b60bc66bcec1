#pragma once
// The application object: starts the program (single instance, program
// folder, configuration, look, main frame, command-line file), translates the
// accelerators, watches the registered device counts and releases the
// services at the end.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CMainFrame;
class QAction;
namespace platform {
class SingleInstance;
}

class CDezodazizevedarApp : public QObject {
    Q_OBJECT
public:
    enum class StartResult {
        NotStarted,
        Running,        // the frame is shown
        SecondInstance, // another instance runs and was asked to come to the front
        Aborted,        // a start-up dialog was cancelled; the frame is already closed
        Failed,         // the frame could not be created
    };

    CDezodazizevedarApp();
    ~CDezodazizevedarApp() override;
    CDezodazizevedarApp(const CDezodazizevedarApp&) = delete;
    CDezodazizevedarApp& operator=(const CDezodazizevedarApp&) = delete;

    // The one application object, null when none exists.
    static CDezodazizevedarApp* instance();

    // How the main frame is made (tests give stand-in services and panes).
    void SetFrameFactory(std::function<std::unique_ptr<CMainFrame>()> factory);
    // The single-instance lock's name ("VEV-GUI APPLICATION"; tests use their own).
    void SetInstanceName(const QString& name) { instanceName_ = name; }

    // The start-up sequence. False ends the program (see startResult()).
    // `commandLine` is the whole command line after the program's name.
    bool InitInstance(const QString& commandLine);
    StartResult startResult() const { return result_; }

    // Releases the services; safe to call more than once (each release runs once).
    int ExitInstance();
    int releaseCount() const { return releases_; }

    CMainFrame* mainFrame() const { return frame_.get(); }
    void SetNoAccelerators(bool on) { noAccelerators_ = on; }
    bool NoAccelerators() const { return noAccelerators_; }
    // The accelerator table's actions (none before start-up step 17 and after the release).
    const std::vector<QAction*>& accelerators() const { return accelerators_; }

    // While offline: tells the tool bar when the registered receiver or base
    // unit count changed. Runs before every event the program handles.
    void CheckDeviceCounts();

    // About > Version information (32787).
    void OnVersionInformation();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadAccelerators();
    void raiseMainWindow();

    std::function<std::unique_ptr<CMainFrame>()> frameFactory_;
    QString instanceName_;
    std::unique_ptr<platform::SingleInstance> instanceLock_;
    std::unique_ptr<CMainFrame> frame_;
    std::vector<QAction*> accelerators_;
    StartResult result_ = StartResult::NotStarted;
    bool noAccelerators_ = false;
    bool released_ = false;
    int releases_ = 0;
    int lastReceiverCount_ = 0;
    int lastBaseUnitCount_ = 0;
    bool watching_ = false;
};
