/*
 * Builds the context menu of one panel, lets the shell track it, and turns the chosen id into a
 * request to the shell or the feed. Open fills a menu, waits for an id and hands it with the slot
 * to OnPanelCommand. That looks the channel and receiver up through the data manager at that
 * moment, so a choice for an unbound panel or a record no longer found does nothing.
 */
#include "status/SimplePanelMenu.h"

#include "devices/DeviceFrame.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "status/ChannelFeed.h"
#include "status/MenuCommand.h"
#include "status/SimpleStatusCanvas.h"
#include "status/SimpleStatusViewRuv.h"
#include "status/StatusConversions.h"
#include "status/StatusMessages.h"

#include <QHostAddress>
#include <QMenu>
#include <QtEndian>

SimplePanelMenu::SimplePanelMenu(const StatusContext& context, const SimpleStatusCanvas& canvas)
    : m_context(context), m_canvas(canvas)
{
}

void SimplePanelMenu::FillPanelMenu(QMenu& menu) const
{
    menu.setObjectName(QString::number(kIdPanelMenu));
    QAction* property = addMenuCommand(menu, kCmdProperty, "Property");
    QAction* sub = addMenuCommand(menu, kCmdAddSubMonitor, "Add to sub monitor for ZU Radav Orevize");
    // No busy source set counts as not busy. With no panel or one selected the items are on, with
    // two they are off.
    const bool enabled = !(m_busy && m_busy()) && m_canvas.selectedCount() < 2;
    property->setEnabled(enabled);
    sub->setEnabled(enabled && !(m_context.feed && m_context.feed->SubMonitorsFull()));
}

void SimplePanelMenu::Open(int slot, QWidget* parent, platform::Handle owner)
{
    QMenu menu(parent);
    FillPanelMenu(menu);
    // Stays 0 without a shell, and 0 runs no command below.
    int command = 0;
    if (m_context.shell) {
        m_context.shell->SetOpenPopupMenu(&menu, owner);
        command = m_context.shell->TrackPopupMenu(menu);
        // The menu is a local, so the shell must drop its pointer before this function returns.
        m_context.shell->SetOpenPopupMenu(nullptr, platform::kNoHandle);
    }
    if (command)
        OnPanelCommand(slot, command);
}

void SimplePanelMenu::OnPanelCommand(int slot, int command)
{
    if (slot < 0 || slot >= SimpleStatusCanvas::kSlots)
        return;
    const CSimpleStatusViewRuv& panel = m_canvas.panel(slot);
    CDataManager* data = m_context.frame ? m_context.frame->GetDataManager() : nullptr;
    ChannelRecord* ch = data && panel.IsBound() ? data->Devices().FindChannel(panel.ChannelId()) : nullptr;
    const ReceiverRecord* rx = ch ? data->Devices().FindReceiver(panel.Address()) : nullptr;
    if (!ch || !rx)
        return;
    if (command == kCmdProperty && m_context.shell) {
        // The frame needs no test here: a channel was found, which takes a data manager got from
        // the frame.
        const bool online = m_context.frame->IsOnline();
        ReceiverPropertyRequest r;
        r.title = platform::ansiFieldToString(rx->receiverBlock.name);
        // A blank name gives way to the dotted address. It is kept in network byte order, while
        // QHostAddress takes host order.
        if (r.title.trimmed().isEmpty())
            r.title = QHostAddress(qFromBigEndian(panel.Address())).toString();
        r.address = panel.Address();
        r.ch1Id = rx->channelIds[0];
        r.ch2Id = rx->channelIds[1];
        if (ChannelRecord* c1 = data->Devices().FindChannel(r.ch1Id))
            r.ch1Caption = BuildChannelLabel(*c1, online).text;
        if (ChannelRecord* c2 = data->Devices().FindChannel(r.ch2Id))
            r.ch2Caption = BuildChannelLabel(*c2, online).text;
        r.firstPage = panel.ChannelId() == r.ch1Id   ? kPropertyPageCh1
                      : panel.ChannelId() == r.ch2Id ? kPropertyPageCh2
                                                     : kPropertyPageUtility;
        m_context.shell->RunReceiverProperty(r);
    } else if (command == kCmdAddSubMonitor && m_context.feed) {
        SubMonitorRequest request;
        request.row = ch->pageRows[0];
        request.channelId = ch->id;
        request.address = std::int32_t(panel.Address());
        m_context.feed->AnnounceSubMonitor(request);
    }
}
