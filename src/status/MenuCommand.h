#pragma once
// A context-menu command of the status rows and panels: the id is both the
// action's object name (tests look it up) and its data (the command run).
#include <QAction>
#include <QMenu>
#include <QString>

inline QAction* addMenuCommand(QMenu& menu, int id, const char* text)
{
    QAction* action = menu.addAction(QString::fromLatin1(text));
    action->setObjectName(QString::number(id));
    action->setData(id);
    return action;
}
