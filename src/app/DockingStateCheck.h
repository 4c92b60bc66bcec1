#pragma once
// Walks a main window's saved state (QMainWindow::saveState, stream format
// Qt 5.0) before it is handed to restoreState: the window's own restore
// trusts the areas, counts and sizes it reads, and a state damaged where
// its SHA-256 was taken (or forged with a matching one) takes the program
// down. Only what this program's frame writes passes: its version, dock
// areas 0-3 each once, the docks it has (each once), no tool bars and no
// floating tab groups.
#include <QByteArray>
#include <QSet>
#include <QString>

class QDataStream;

class DockingStateCheck {
public:
    // `docks`: the object names of the window's dock widgets.
    DockingStateCheck(QSet<QString> docks, int version) : m_docks(std::move(docks)), m_version(version) {}
    // True when `state` is one the window's restore can take whole.
    bool Accepts(const QByteArray& state);

private:
    bool readAreas(QDataStream& in);
    bool readInfo(QDataStream& in, int depth);
    bool readItem(QDataStream& in, int depth);
    bool readDock(QDataStream& in);

    QSet<QString> m_docks;
    QSet<QString> m_seen;
    int m_version;
};
