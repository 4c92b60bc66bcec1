#include "app/DezodazizevedarApp.h"
#include "app/MainFrame.h"
#include "platform/CheckedOpen.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    // A save past `ulimit -f` fails as on a full disk instead of ending the program.
    platform::ignoreFileSizeLimitSignal();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dezodazizevedar"));

    CDezodazizevedarApp app;
    QStringList args = QApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    // The whole command line is the path of a settings file.
    const bool started = app.InitInstance(args.join(QLatin1Char(' ')));
    if (!started || app.startResult() != CDezodazizevedarApp::StartResult::Running) {
        app.ExitInstance();
        return 0;
    }
    // Start-up measurement: close as soon as the frame is shown.
    if (qEnvironmentVariableIsSet("DEZ_CLOSE_WHEN_SHOWN"))
        QTimer::singleShot(0, app.mainFrame(), [&app] { app.mainFrame()->close(); });
    const int rc = QApplication::exec();
    app.ExitInstance();
    return rc;
}
