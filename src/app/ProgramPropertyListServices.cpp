/*
 * Carries the property list's changes and questions to the rest of the program. Renames go out
 * through the panes' channel feed, progress travels as a message to the setting-change window, and
 * the load mode is read from its global at each call.
 */
#include "app/ProgramPropertyListServices.h"

#include "app/MainFrame.h"
#include "app/PaneInterfaces.h"
#include "app/ShellGlobals.h"
#include "app/ShellMessages.h"
#include "devices/DeviceListPane.h"

void ProgramPropertyListServices::SetReceiverLabel(std::uint32_t address, const QString& name)
{
    m_frame.panes().channelFeed().ReceiverRenamed(address, name);
}

void ProgramPropertyListServices::SetChannelLabel(std::int32_t channelId, const QString& label)
{
    m_frame.panes().channelFeed().ChannelRenamed(channelId, label);
}

void ProgramPropertyListServices::ReportProgress(int percent, bool finished, const QString& title,
                                                 const QString& device, const QString& item)
{
    // A new record for each report, because the message takes ownership of it: after the move,
    // progress is empty and must not be used. Without a window that takes messages, the target is
    // kNoHandle.
    auto progress = std::make_unique<MultiChangeProgress>();
    progress->percent = percent;
    progress->finished = finished ? 1 : 0;
    progress->title = title;
    progress->deviceName = device;
    progress->item = item;
    platform::Message m(wmMultiChangeProgress(), 0, 0, std::move(progress));
    platform::sendMessage(handleOf(m_frame.SettingChangeProgress()), m);
}

int ProgramPropertyListServices::LoadMode() const { return g_loadMode; }

bool ProgramPropertyListServices::IsScanParameterVisible() const
{
    return m_frame.paneServices().IsScanParameterVisible();
}

platform::Handle ProgramPropertyListServices::GrapherWnd() const { return m_frame.devices().GetRecorderFormWnd(); }
