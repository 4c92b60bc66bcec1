#pragma once
// The frame's menu bar (resource 128): every item carries its command id as
// data and as object name, runs the frame's command, and has its enabling and
// check mark refreshed whenever its menu opens.
#include <QObject>
#include <QString>

class CMainFrame;
class QAction;
class QMenu;
class QMenuBar;

class MainMenuBar : public QObject {
    Q_OBJECT
public:
    MainMenuBar(CMainFrame& frame, QMenuBar& bar);

    QMenuBar& bar() const { return m_bar; }
    // The item of a command, null when the menu has none.
    QAction* action(int command) const;
    // A top-level menu or a submenu (searched through all menus) by its exact text.
    QMenu* menu(const QString& text) const;
    // Brings the items of `menu` up to date with the frame's state.
    void updateMenu(QMenu& menu);

    // Whether the frame allows a command now, and its check mark.
    static bool IsCommandEnabled(const CMainFrame& frame, int command);
    static bool IsCommandChecked(const CMainFrame& frame, int command);

private:
    QMenu* addMenu(QMenu* parent, const QString& text);
    void addItem(QMenu& menu, const QString& text, int command);

    CMainFrame& m_frame;
    QMenuBar& m_bar;
};
