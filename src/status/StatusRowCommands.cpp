/*
 * Builds a row's popup menu, shows it through the shell and carries out the chosen command.
 * ShowContextMenu() settles the selection, has FillContextMenu() set the items and passes a
 * nonzero choice to OnCommand(), which checks its own conditions because it can also be called
 * directly. Shell, feed and pages may be null; the steps that need them are then skipped.
 */
#include "status/StatusRowCommands.h"

#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "status/ChannelFeed.h"
#include "status/MenuCommand.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusConversions.h"
#include "status/StatusMessages.h"

#include <QMenu>

void StatusRowCommands::FillContextMenu(QMenu& menu) const
{
    menu.setObjectName(QString::number(kIdRowMenu));
    QAction* remove = addMenuCommand(menu, kCmdRowDelete, "Delete");
    QAction* property = addMenuCommand(menu, kCmdRowProperty, "Property");
    QAction* sub = addMenuCommand(menu, kCmdAddSubMonitor, "Add to sub monitor for ZU Radav Orevize");
    if (g_deviceProcedureGaveUp) {
        remove->setEnabled(false);
        property->setEnabled(false);
        sub->setEnabled(false);
        return;
    }
    remove->setEnabled(m_row.pageIndex() != 0);
    // Property and the sub monitor item serve a single row, so two selected rows disable both,
    // while Delete stays available for several.
    const bool several = m_page.selection().CountSelected() >= 2;
    property->setEnabled(!several);
    sub->setEnabled(!several && !(m_context.feed && m_context.feed->SubMonitorsFull()));
}

void StatusRowCommands::ShowContextMenu()
{
    if (!m_row.isBound())
        return;
    // This comes before the menu is filled, because the count of selected rows decides which items
    // are enabled. A row that is already selected keeps the whole selection.
    if (!m_row.binding().isSelected()) {
        m_page.selection().PublishMenuClear();
        m_page.selection().takeFocus(m_row);
    }
    QMenu menu(&m_row);
    FillContextMenu(menu);
    int command = 0;
    if (m_context.shell) {
        m_context.shell->SetOpenPopupMenu(&menu, m_row.handle());
        command = m_context.shell->TrackPopupMenu(menu);
        // The menu is a local object, so the shell has to give up its pointer before this method
        // returns.
        m_context.shell->SetOpenPopupMenu(nullptr, platform::kNoHandle);
    }
    if (command)
        OnCommand(command);
    platform::sendMessage(m_page.handle(), WM_REDRAW_STATUS);
}

void StatusRowCommands::OnCommand(int id)
{
    switch (id) {
    case kCmdRowDelete: {
        if (m_row.pageIndex() == 0)
            return;
        const int row = m_row.rowIndex();
        m_page.RemoveSelectedRows();
        if (m_context.feed && m_context.pages)
            m_context.feed->AnnounceRowsRemoved(m_context.pages->VisiblePageIndex(), row);
        return;
    }
    case kCmdRowProperty: {
        // receiver() also updates the binding's address, so it must run before address() is read
        // below.
        ReceiverRecord* rx = m_row.binding().receiver();
        if (!rx || !m_context.shell)
            return;
        ReceiverPropertyRequest r;
        r.title = m_row.receiverName();
        r.address = m_row.binding().address();
        r.ch1Id = rx->channelIds[0];
        r.ch2Id = rx->channelIds[1];
        if (ChannelRecord* c1 = m_context.frame->GetDataManager()->Devices().FindChannel(r.ch1Id))
            r.ch1Caption = BuildChannelLabel(*c1, m_row.binding().online()).text;
        if (ChannelRecord* c2 = m_context.frame->GetDataManager()->Devices().FindChannel(r.ch2Id))
            r.ch2Caption = BuildChannelLabel(*c2, m_row.binding().online()).text;
        // With channel ids 12 and 13, a row bound to 13 opens kPropertyPageCh2; a row matching
        // neither opens kPropertyPageUtility.
        r.firstPage = m_row.binding().channelId() == r.ch1Id ? kPropertyPageCh1
                      : m_row.binding().channelId() == r.ch2Id ? kPropertyPageCh2
                                               : kPropertyPageUtility;
        // Peaks come from page 0, whichever page this row is on, and only as a pair: if either
        // channel has no row there, peaksGiven stays false and both stay 0.
        if (CQKBBaseForm* all = m_context.pages ? m_context.pages->GetPage(0) : nullptr) {
            const CQKBForm* row1 = all->FindRowByChannel(r.ch1Id);
            const CQKBForm* row2 = all->FindRowByChannel(r.ch2Id);
            if (row1 && row2) {
                r.peaksGiven = true;
                r.ch1Peak = row1->meters().afPeak();
                r.ch2Peak = row2->meters().afPeak();
            }
        }
        m_context.shell->RunReceiverProperty(r);
        platform::sendMessage(m_page.handle(), WM_REDRAW_STATUS);
        return;
    }
    case kCmdAddSubMonitor: {
        ChannelRecord* ch = m_row.binding().channel();
        if (!ch || !m_context.feed)
            return;
        SubMonitorRequest request;
        request.row = ch->pageRows[0];
        m_context.feed->AnnounceSubMonitor(request);
        return;
    }
    default:
        return;
    }
}
