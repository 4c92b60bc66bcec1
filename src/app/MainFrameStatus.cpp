// What the status rows and the status viewer need of the main frame.
#include "app/MainFrame.h"

#include "app/PaneIds.h"
#include "app/PropertyWindowHost.h"
#include "app/ShellGlobals.h"
#include "model/DataManager.h"

#include <QCursor>
#include <QDateTime>
#include <QMenu>

void CMainFrame::RunReceiverProperty(const ReceiverPropertyRequest& request)
{
    RunReceiverPropertyWindow(*this, request);
}

std::int64_t CMainFrame::CurrentSecond() const { return QDateTime::currentSecsSinceEpoch(); }

int CMainFrame::TrackPopupMenu(QMenu& menu)
{
    // exec() blocks until the menu closes, and gives null when it is dismissed without a choice.
    // That becomes 0, so an entry needs nonzero integer data to be told apart from no choice.
    const QAction* chosen = menu.exec(QCursor::pos() + QPoint(12, 12));
    return chosen ? chosen->data().toInt() : 0;
}

platform::Handle CMainFrame::SimpleStatusViewerHandle() const
{
    const SimpleStatusViewPane* ssv = SimpleStatusView();
    return ssv ? ssv->FormHandle() : platform::kNoHandle;
}

bool CMainFrame::IsLoadingSettings() const { return g_loadingSettings != 0; }

void CMainFrame::ResetReceiverBand(std::uint32_t address)
{
    ReceiverRecord* rx = m_dataManager->FindReceiver(address);
    // Without a receiver the channel lookups are skipped. The reset needs the receiver and both of
    // its channel records, so if one is missing nothing is changed.
    ChannelRecord* ch1 = rx ? m_dataManager->FindChannel(rx->channelIds[0]) : nullptr;
    ChannelRecord* ch2 = rx ? m_dataManager->FindChannel(rx->channelIds[1]) : nullptr;
    if (ch1 && ch2)
        ResetReceiverBand(*rx, *ch1, *ch2);
}
