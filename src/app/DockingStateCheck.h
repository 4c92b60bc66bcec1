#pragma once
// Walks a main window's saved state (QMainWindow::saveState, stream format
// Qt 5.0) before it is handed to restoreState: the window's own restore
// trusts the areas, counts and sizes it reads, and a state damaged where
// its SHA-256 was taken (or forged with a matching one) takes the program
// down, and it puts a dock wherever the state says, its allowed areas and
// features aside. Only what this program's frame writes passes: its version,
// dock areas 0-3 each once, the docks it has (each once, in an area it
// allows, floating only where it may float, then with a size), no tool bars
// and no floating tab groups.
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

class QDataStream;
class QMainWindow;

class DockingStateCheck {
public:
    // Where a dock may be: the areas it allows and whether it may float.
    struct Dock {
        Qt::DockWidgetAreas areas = Qt::AllDockWidgetAreas;
        bool floats = true;
    };
    // `docks`: the window's dock widgets by object name.
    DockingStateCheck(QHash<QString, Dock> docks, int version) : m_docks(std::move(docks)), m_version(version) {}
    // The docks of `window`, with their allowed areas and features.
    static QHash<QString, Dock> DocksOf(const QMainWindow& window);
    // True when `state` is one the window's restore can take whole.
    bool Accepts(const QByteArray& state);

private:
    bool readAreas(QDataStream& in);
    bool readInfo(QDataStream& in, Qt::DockWidgetArea area, int depth);
    bool readItem(QDataStream& in, Qt::DockWidgetArea area, int depth);
    bool readDock(QDataStream& in, Qt::DockWidgetArea area);

    QHash<QString, Dock> m_docks;
    QSet<QString> m_seen;
    int m_version;
};
