/*
 * Builds the main menu bar from one flat table and keeps the items' enabled and checked states in
 * step with the program. The constructor walks the table in order, turning marker entries into
 * menus, submenus and separators and the rest into actions. A triggered action hands its command
 * number to the main frame. States are not pushed when something changes: they are worked out
 * afresh each time a menu is about to show, from the frame's parts and the shell globals.
 */
#include "app/MainMenuBar.h"

#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "app/ShellGlobals.h"
#include "config/Config.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// These values share the command field with real command numbers, so no command may be 0, -1, -2
// or -3; the constructor would take it for a marker.
constexpr int kSeparator = 0;
constexpr int kSubmenuStart = -1;
constexpr int kSubmenuEnd = -2;
constexpr int kMenuStart = -3;

struct MenuEntry {
    int command; // or one of the markers above
    const char* text;
};

// Resource 128; "&" marks the access key, "\t" separates the shortcut shown.
const MenuEntry kMenu[] = {
    {kMenuStart, "File(&F)"},
    {CMainFrame::kCmdFileNew, "&New"},
    {CMainFrame::kCmdFileOpen, "&Open\tCtrl+O"},
    {CMainFrame::kCmdFileSave, "&Save\tCtrl+S"},
    {CMainFrame::kCmdFileSaveAs, "Save &As"},
    {kSeparator, nullptr},
    {CMainFrame::kCmdExit, "E&xit"},
    {kMenuStart, "View(&V)"},
    {CMainFrame::kCmdDefaultSizeAndLayout, "&Default Size and Layout"},
    {kSeparator, nullptr},
    {38013, "Device &List\tAlt+1"},
    {38014, "&Status Viewer\tAlt+2"},
    {38015, "&Message Log\tAlt+3"},
    {38016, "&Property List\tAlt+4"},
    {38026, "RF Chart &Grapher\tAlt+5"},
    {38031, "RF Chart &Analyzer\tAlt+6"},
    {39013, "Spect&rum Analyzer\tAlt+7"},
    {39072, "Simple Status &Viewer\tAlt+8"},
    {kMenuStart, "Device(&D)"},
    {CMainFrame::kCmdOnline, "&Online monitoring and control"},
    {kSeparator, nullptr},
    {kSubmenuStart, "&Load settings"},
    {CMainFrame::kCommandLoadAllReceivers, "All &Receiver's settings"},
    {CMainFrame::kCommandLoadAllWithTransmitters, "All Receiver's and All &Transmitter's settings"},
    {CMainFrame::kCommandLoadSelected, "&Select Receiver's and Transmitter's settings"},
    {kSubmenuEnd, nullptr},
    {CMainFrame::kCmdAddDevice, "Add a &new device\tCtrl+N"},
    {CMainFrame::kCmdSearchDevices, "&Search devices\tCtrl+D"},
    {CMainFrame::kCmdOmitList, "O&mit IP address list"},
    {CMainFrame::kCmdSettingLock, "Setting loc&k"},
    {kSeparator, nullptr},
    {CMainFrame::kCmdPairingWizard, "&Pairing wizard\tCtrl+P"},
    {kSeparator, nullptr},
    {CMainFrame::kCmdChannelPlanAdviser, "&Channel plan adviser"},
    {kMenuStart, "Option(&O)"},
    {CMainFrame::kCmdReceiverChLabelSettings, "Receiver &CH Label settings"},
    {CMainFrame::kCmdGpChDisplaySetting, "GP/CH &display setting"},
    {CMainFrame::kCmdDisplaySettings, "D&isplay settings"},
    {CMainFrame::kCmdOtherSettings, "&Other settings"},
    {kSeparator, nullptr},
    {CMainFrame::kCmdStartupSettings, "&Startup settings"},
    {CMainFrame::kCmdRegionSetting, "&Region setting"},
    {kMenuStart, "About(&A)"},
    {CMainFrame::kCmdLinkToMessageLog, "&Link to Message Log"},
    {kSeparator, nullptr},
    {CMainFrame::kCommandSystemVersion, "&System version information"},
    {kSeparator, nullptr},
    {CMainFrame::kCmdVersionInformation, "&Version information"},
};

// The view items and the pane whose visible flag their check mark shows.
const struct {
    int command;
    int pane;
} kViewItems[] = {
    {38013, pane::DeviceList},      {38014, pane::StatusViewer},     {38015, pane::MessageLog},
    {38016, pane::PropertyList},    {38026, pane::ZuRadavOrevize},   {38031, pane::ReDodevEduvadad},
    {39013, pane::SpectrumAnalyzer}, {39072, pane::SimpleStatusViewer},
};

// The commands whose enabling the device commands' rules give.
constexpr int kDeviceCommands[] = {
    CMainFrame::kCmdOnline,       CMainFrame::kCmdSearchDevices,       CMainFrame::kCmdAddDevice,
    CMainFrame::kCmdOmitList,     CMainFrame::kCommandLoadAllReceivers, CMainFrame::kCommandLoadAllWithTransmitters,
    CMainFrame::kCommandLoadSelected, CMainFrame::kCmdPairingWizard,  CMainFrame::kCmdSettingLock,
    CMainFrame::kCommandSystemVersion, CMainFrame::kCmdChannelPlanAdviser,
};

// 0 means that the command has no pane. addItem and IsCommandChecked rely on this, so a pane
// listed above must not have the id 0.
int paneOfViewItem(int command)
{
    for (const auto& v : kViewItems)
        if (v.command == command)
            return v.pane;
    return 0;
}

} // namespace

MainMenuBar::MainMenuBar(CMainFrame& frame, QMenuBar& bar) : QObject(&bar), m_frame(frame), m_bar(bar)
{
    m_bar.setObjectName(QStringLiteral("128"));
    // top is the menu in the bar and current is the one that receives entries; they differ only
    // inside a submenu. The table has to start with kMenuStart, as an entry before it would find
    // current null.
    QMenu* top = nullptr;
    QMenu* current = nullptr;
    for (const MenuEntry& e : kMenu) {
        switch (e.command) {
        case kMenuStart:
            top = current = addMenu(nullptr, QString::fromLatin1(e.text));
            break;
        case kSubmenuStart:
            current = addMenu(top, QString::fromLatin1(e.text));
            break;
        case kSubmenuEnd:
            // Entries go to the bar's menu again, so "Add a new device" lands in the Device menu,
            // beside "Load settings" and not inside it. Only one submenu level works, since there
            // is no stack of parents.
            current = top;
            break;
        case kSeparator:
            current->addSeparator();
            break;
        default:
            addItem(*current, QString::fromLatin1(e.text), e.command);
        }
    }
}

QMenu* MainMenuBar::addMenu(QMenu* parent, const QString& text)
{
    QMenu* m = parent ? parent->addMenu(text) : m_bar.addMenu(text);
    m->setObjectName(text);
    // Refreshing at this moment means the user sees current states without other code having to
    // report changes to the menu bar.
    connect(m, &QMenu::aboutToShow, this, [this, m] { updateMenu(*m); });
    return m;
}

void MainMenuBar::addItem(QMenu& menu, const QString& text, int command)
{
    QAction* a = menu.addAction(text);
    // The number is stored twice: as text in the object name, by which action() finds the item,
    // and as an integer in the data, which updateMenu reads back. Command 38013 is found under
    // "38013".
    a->setObjectName(QString::number(command));
    a->setData(command);
    // Only the view items and the online command can carry a check mark. updateMenu sets the mark
    // on checkable items alone.
    a->setCheckable(paneOfViewItem(command) != 0 || command == CMainFrame::kCmdOnline);
    // Qt flips the mark of a checkable action when it is clicked, whether or not the command
    // succeeds. The next aboutToShow sets it from the real state again.
    connect(a, &QAction::triggered, this, [this, command] { m_frame.OnCommand(command); });
}

QAction* MainMenuBar::action(int command) const
{
    return m_bar.findChild<QAction*>(QString::number(command));
}

QMenu* MainMenuBar::menu(const QString& text) const
{
    for (QMenu* m : m_bar.findChildren<QMenu*>())
        if (m->title() == text)
            return m;
    return nullptr;
}

void MainMenuBar::updateMenu(QMenu& menu)
{
    for (QAction* a : menu.actions()) {
        if (a->isSeparator())
            continue;
        // An entry that opens a submenu has no command number of its own. Its items are refreshed
        // instead, and the entry's own enabled state is left untouched.
        if (a->menu()) {
            updateMenu(*a->menu());
            continue;
        }
        const int command = a->data().toInt();
        a->setEnabled(IsCommandEnabled(m_frame, command));
        if (a->isCheckable())
            a->setChecked(IsCommandChecked(m_frame, command));
    }
}

bool MainMenuBar::IsCommandEnabled(const CMainFrame& frame, int command)
{
    switch (command) {
    case CMainFrame::kCmdFileNew:
    case CMainFrame::kCmdFileOpen:
    case CMainFrame::kCmdFileSave:
    case CMainFrame::kCmdFileSaveAs:
        return frame.settingFiles().IsFileCommandEnabled(command);
    case 38014:
    case 39072:
        // Both status viewers can be chosen only while g_mainDisplay is 0; the other view items do
        // not depend on it.
        return g_mainDisplay == 0;
    case CMainFrame::kCmdRegionSetting:
        // The region can be changed only while offline.
        return g_online == 0;
    default:
        break;
    }
    // The device commands follow the rules of the online part. A command found neither here nor in
    // the switch, such as Exit, is enabled, so a new command that needs a condition must be added
    // in one of the two places.
    for (int device : kDeviceCommands)
        if (device == command)
            return frame.online().IsDeviceCommandEnabled(command);
    return true;
}

bool MainMenuBar::IsCommandChecked(const CMainFrame& frame, int command)
{
    if (command == CMainFrame::kCmdOnline)
        return g_online != 0;
    const int paneId = paneOfViewItem(command);
    // The test for 0 comes first, so the flag is asked for only with a real pane id.
    return paneId != 0 && frame.panes().PaneVisibleFlag(paneId);
}
