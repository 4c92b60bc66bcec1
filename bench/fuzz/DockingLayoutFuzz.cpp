// libFuzzer target over the docking-layout files: the file read and, when
// its state is intact, restored onto a main window with the frame's panes,
// arranged as the frame arranges them before it reads its layout.
// Input: the file. With FUZZ_SEED_DIR set, it first writes seeds there: the
// files of a few arrangements, saved by the same panes.
#include "app/DockPane.h"
#include "app/PaneIds.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMainWindow>

#include <cstdint>
#include <cstdio>
#include <map>

namespace {

void dropMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

using Docks = std::map<int, DockPane*>;

// The frame's panes, where the frame puts them before it reads a layout.
Docks addPanes(QMainWindow& frame)
{
    frame.setDockOptions(QMainWindow::AllowTabbedDocks);
    Docks docks;
    for (int id : pane::kCreationOrder) {
        auto* d = new DockPane(id, QString::number(id), &frame);
        d->setWidget(new QWidget(d));
        docks[id] = d;
        if (id == pane::ToolBar) {
            d->setFeatures(QDockWidget::NoDockWidgetFeatures);
            d->setAllowedAreas(Qt::TopDockWidgetArea);
            frame.addDockWidget(Qt::TopDockWidgetArea, d);
            continue;
        }
        d->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
        if (id == pane::DeviceList)
            frame.addDockWidget(Qt::LeftDockWidgetArea, d);
        else if (id == pane::MessageLog)
            frame.addDockWidget(Qt::BottomDockWidgetArea, d);
        else
            frame.tabifyDockWidget(docks[pane::MessageLog], d);
    }
    return docks;
}

void writeSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    for (int arrangement = 0; arrangement < 3; ++arrangement) {
        QMainWindow frame;
        Docks docks = addPanes(frame);
        frame.resize(1024, 768);
        if (arrangement == 1) {
            docks[pane::PropertyList]->setFloating(true);
            docks[pane::PropertyList]->setGeometry(100, 100, 400, 300);
            docks[pane::SpectrumAnalyzer]->hide();
        } else if (arrangement == 2) {
            frame.addDockWidget(Qt::RightDockWidgetArea, docks[pane::SimpleStatusViewer]);
            frame.splitDockWidget(docks[pane::DeviceList], docks[pane::ZuRadavOrevize], Qt::Vertical);
        }
        QFile f(QStringLiteral("%1/layout-%2").arg(folder).arg(arrangement));
        if (f.open(QIODevice::WriteOnly))
            f.write(DockingLayoutFile(frame.saveState(1)));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropMessages);
    static QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("FUZZ_SEED_DIR"))
        writeSeeds(qEnvironmentVariable("FUZZ_SEED_DIR"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QMainWindow frame;
        Docks docks = addPanes(frame);
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        if (RestoreDockingLayout(frame, buffer)) {
            docks[pane::ToolBar]->setFloating(false);
            docks[pane::ToolBar]->show();
        }
    }
    // What the window deleted later goes now: no event loop runs here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
