/*
 * Logs what the status code tells its partners and hands back the answers a test has set. A
 * message's payload is copied while the handler runs, so a test can look at it after the sender
 * has moved on.
 */
#include "common/StatusPartnerStandIns.h"

#include "controls/XListMessages.h"
#include "model/DeviceRecords.h"

#include <QAction>
#include <QMenu>

// Closed here because once a base destructor runs, a message would no longer reach this class's
// onMessage.
RecordingStatusWindow::~RecordingStatusWindow() { closeHandle(); }

std::vector<RecordingStatusWindow::Received> RecordingStatusWindow::of(platform::MessageId id) const
{
    std::vector<Received> out;
    for (const Received& r : received)
        if (r.id == id)
            out.push_back(r);
    return out;
}

platform::Result RecordingStatusWindow::onMessage(platform::Message& m)
{
    // Row and column start at -1, so a message without a cell notice can't be taken for one about
    // cell 0,0.
    Received r{m.id, m.wParam, m.lParam, {}, {}, {}, {}, -1, -1};
    if (const auto* u = m.payloadAs<SimpleStatusUpdate>())
        r.update = *u;
    if (const auto* mask = m.payloadAs<StatusChangeMask>())
        r.mask = *mask;
    if (const auto* sub = m.payloadAs<SubMonitorRequest>())
        r.subMonitor = *sub;
    if (const auto* cell = m.payloadAs<XListCellNotice>()) {
        r.cellText = cell->request.text;
        r.cellRow = cell->request.row;
        r.cellColumn = cell->request.column;
    }
    received.push_back(std::move(r));
    return 0;
}

ChannelRecord* StatusPropertyListStandIn::GetRowRecord(int row) const
{
    const auto it = rows.find(row);
    return it == rows.end() ? nullptr : it->second;
}

void StatusAlertViewerStandIn::RelabelChannelRows(const ChannelRecord& channel) { relabelled.push_back(channel.id); }

void StatusRecorderStandIn::OnChannelStatus(const ReceiverRecord& receiver, const ChannelRecord& channel,
                                            bool recordSample)
{
    calls.push_back({channel.id, receiver.address, recordSample});
}

CQKBBaseForm* StatusPagesStandIn::GetPage(int index) const
{
    // The sign is tested first, since the cast would turn -1 into a huge index.
    return index >= 0 && index < int(pages.size()) ? pages[std::size_t(index)] : nullptr;
}

int StatusShellStandIn::TrackPopupMenu(QMenu& menu)
{
    // Actions "a" enabled and "b" disabled give "a:1", "b:0". The menu is never shown, so the call
    // returns at once.
    menuItemsEnabled.clear();
    for (const QAction* action : menu.actions())
        menuItemsEnabled.append(action->objectName() + (action->isEnabled() ? QStringLiteral(":1") : QStringLiteral(":0")));
    return menuChoice;
}
