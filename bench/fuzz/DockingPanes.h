#pragma once
// Shared by the docking-layout fuzz targets: a main window with the frame's
// panes, arranged as the frame arranges them before it reads its layout,
// and seeds saved by the same panes.
#include "FuzzSupport.h"
#include "app/DockPane.h"
#include "app/PaneIds.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMainWindow>

#include <map>

namespace fuzz {

using Docks = std::map<int, DockPane*>;

inline Docks addPanes(QMainWindow& frame)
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

// A layout file of this state with the state and its hash left out: the
// XML around them for layoutOf().
inline QByteArray layoutTemplate(const QByteArray& state)
{
    QByteArray file = DockingLayoutFile(state);
    file.replace(DockingStateHash(state), "@SHA256@");
    file.replace(state.toBase64(), "@STATE@");
    return file + '\0' + state;
}

// An input of the layout target: a layout file as it stands; or, up to a NUL
// byte, XML with @STATE@ and @SHA256@ where the state after the NUL goes in,
// in base64, with its hash. Mutations of the XML and of the state then both
// reach the state check and the restore.
inline QByteArray layoutOf(const QByteArray& input)
{
    const qsizetype nul = input.indexOf('\0');
    if (nul < 0)
        return input;
    const QByteArray state = input.mid(nul + 1);
    QByteArray file = input.left(nul);
    file.replace("@SHA256@", DockingStateHash(state));
    file.replace("@STATE@", state.toBase64());
    return file;
}

// The states of a few arrangements, as layout files (as they stand and as
// templates) or as the bare state.
inline void writeDockingSeeds(const QString& folder, bool asFiles)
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
        const QByteArray state = frame.saveState(kDockingStateVersion);
        QFile f(QStringLiteral("%1/layout-%2").arg(folder).arg(arrangement));
        if (f.open(QIODevice::WriteOnly))
            f.write(asFiles ? DockingLayoutFile(state) : state);
        QFile t(QStringLiteral("%1/template-%2").arg(folder).arg(arrangement));
        if (asFiles && t.open(QIODevice::WriteOnly))
            t.write(layoutTemplate(state));
    }
}

// Call once from LLVMFuzzerInitialize.
inline void initWidgets(bool seedsAsFiles)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropMessages);
    static QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("FUZZ_SEED_DIR"))
        writeDockingSeeds(qEnvironmentVariable("FUZZ_SEED_DIR"), seedsAsFiles);
}

// A layout file restored onto a fresh window, as the frame restores it.
inline void restoreOnce(QByteArray file)
{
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
}

} // namespace fuzz
