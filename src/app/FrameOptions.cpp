// The Option menu's commands, About > Link to Message Log and the region's
// texts of the load submenu.
#include "app/FrameOptions.h"

#include "app/MainFrame.h"

#include "app/MainMenuBar.h"
#include "app/OptAFPeakHoldSet.h"
#include "app/OptGpChDisplaySet.h"
#include "app/OptRegionSet.h"
#include "app/OptStartUpSet.h"
#include "app/ShellGlobals.h"
#include "config/Config.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

void FrameOptions::OnReceiverChLabelSettings()
{
    m_frame.services().RunReceiverChLabelSettings(m_frame);
}

void FrameOptions::OnGpChDisplaySetting()
{
    // The dialog belongs to the channel plan and is only borrowed here, unlike the stack dialogs
    // below. While there is none, the command does nothing.
    if (COptGpChDisplaySet* dialog = m_frame.channelPlan().GpChDisplayDialog())
        dialog->runDialog();
}

void FrameOptions::OnDisplaySettings()
{
    m_frame.services().OnDisplaySettings(m_frame);
}

void FrameOptions::OnOtherSettings()
{
    COptAFPeakHoldSet dialog(&m_frame);
    platform::ModalSeam::exec(dialog);
}

void FrameOptions::OnStartupSettings()
{
    COptStartUpSet dialog(COptStartUpSet::kModeOptions, &m_frame);
    platform::ModalSeam::exec(dialog);
}

void FrameOptions::OnRegionSetting()
{
    COptRegionSet dialog(&m_frame);
    // Every result but Rejected restarts the program, so cancelling is the one way to leave this
    // dialog and keep the session running.
    if (platform::ModalSeam::exec(dialog) != QDialog::Rejected)
        m_frame.lifecycle().RestartProgram();
}

void FrameOptions::OnLinkToMessageLog()
{
    const QString target = platform::documentsFolder() + QStringLiteral("/Dezodazizevedar/MSG_LOG");
    if (m_frame.folders().GetSettingFileFolder() != target) {
        // Failures are not reported: the desktop is asked to open the folder anyway.
        QDir().mkpath(target);
        // The setting changes even when mkpath failed, and it is what the call below opens.
        m_frame.folders().SetSettingFileFolder(target);
    }
    platform::openWithDesktop(m_frame.folders().GetSettingFileFolder());
}

// Items are found by their exact current text, ampersands included, so this depends on the menu's
// wording. A second run changes nothing: the first item no longer has its old text, and the search
// ends there.
void FrameOptions::RenameLoadMenuForRegion()
{
    if (g_location != 1 || !m_frame.GetMainMenu())
        return;
    QMenu* device = nullptr;
    for (QAction* a : m_frame.GetMainMenu()->bar().actions())
        if (a->text() == QLatin1String("Device(&D)"))
            device = a->menu();
    if (!device)
        return;
    QMenu* load = nullptr;
    // The menu() test passes over a plain command that has the same text, since only a submenu has
    // items to rename.
    for (QAction* a : device->actions())
        if (a->menu() && a->text() == QLatin1String("&Load settings"))
            load = a->menu();
    if (!load)
        return;
    // Each pair is the present text, then its replacement. A change to a load item's text in the
    // menu has to be made in the left column too.
    static const char* const kRenames[][2] = {
        {"All &Receiver's settings", "All Base unit's and All &Receiver's settings"},
        {"All Receiver's and All &Transmitter's settings",
         "All Base unit's, All Receiver's and All &Transmitter's settings"},
        {"&Select Receiver's and Transmitter's settings", "&Select Base unit's, Receiver's and Transmitter's settings"},
    };
    for (const auto& rename : kRenames) {
        QAction* item = nullptr;
        for (QAction* a : load->actions())
            if (a->text() == QLatin1String(rename[0]))
                item = a;
        // Earlier renames stay. If the second item is missing, the first already names the base
        // units while the third keeps its old text.
        if (!item)
            return; // a missing item stops the renaming
        item->setText(QString::fromLatin1(rename[1]));
    }
}
