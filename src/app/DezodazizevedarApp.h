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
    void SetInstanceName(const QString& name) { m_instanceName = name; }

    // The start-up sequence. False ends the program (see startResult()).
    // `commandLine` is the whole command line after the program's name.
    bool InitInstance(const QString& commandLine);
    StartResult startResult() const { return m_result; }

    // Releases the services; safe to call more than once (each release runs once).
    int ExitInstance();
    int releaseCount() const { return m_releases; }

    CMainFrame* mainFrame() const { return m_frame.get(); }
    void SetNoAccelerators(bool on) { m_noAccelerators = on; }
    bool NoAccelerators() const { return m_noAccelerators; }
    // The accelerator table's actions (none before start-up step 17 and after the release).
    const std::vector<QAction*>& accelerators() const { return m_accelerators; }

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

    std::function<std::unique_ptr<CMainFrame>()> m_frameFactory;
    QString m_instanceName;
    std::unique_ptr<platform::SingleInstance> m_instanceLock;
    std::unique_ptr<CMainFrame> m_frame;
    std::vector<QAction*> m_accelerators;
    StartResult m_result = StartResult::NotStarted;
    bool m_noAccelerators = false;
    bool m_released = false;
    int m_releases = 0;
    int m_lastReceiverCount = 0;
    int m_lastBaseUnitCount = 0;
    bool m_watching = false;
};
