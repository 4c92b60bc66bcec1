/*
 * Sends a pane's setting change to the device when online, or reports it to a window when offline.
 * Change() writes the record first and calls Send() after releasing the lock, so no request is
 * sent while the lock is held.
 */
#include "devconfig/PaneRequest.h"

#include "config/Config.h"
#include "controls/CustomEdit.h"
#include "controls/IpAddressEdit.h"
#include "devconfig/PropertyWindowContext.h"
#include "devices/DeviceFrame.h"
#include "link/MMSocket.h"
#include "model/DeviceRecords.h"

#include <QString>

#include <arpa/inet.h>

void PaneRequester::Send(const PaneDevice& device, std::uint8_t channel, std::uint8_t command,
                         platform::Handle window, int changeCode)
{
    if (online()) {
        // The request carries no value, so the record must hold the new one before this call.
        Request(device, channel, true, command);
    } else if (changeCode >= 0) {
        platform::sendMessage(window, WM_OFFLINE_SETTING_CHANGED, channel, changeCode);
    }
}

bool PaneRequester::Request(const PaneDevice& device, std::uint8_t channel, bool isSet, std::uint8_t command)
{
    DeviceRequest request;
    InitDeviceRequest(request, g_networkTimeout);
    request.kind = device.kind;
    request.channel = channel;
    request.isSet = isSet ? 1 : 0;
    request.command = command;
    request.address = device.address;
    return SendDeviceRequest(device.socket, m_pane.handle(), request);
}

void PaneRequester::OnReply()
{
    // Offline the timer is left stopped; online a one-shot timer gives one refresh per start.
    if (online())
        m_pane.setOneShotTimer(kPaneRefreshTimer, kPaneRefreshMs);
}

bool PaneRequester::online() const { return m_frame.IsOnline(); }

bool IsPaneNameChar(QChar c) { return c == QLatin1Char(' ') || CCustomEdit::IsAllowedChar(c); }

QString AddressPlaceholder(std::uint32_t address)
{
    // The address is in network byte order and is turned to host order for the dotted text.
    // PaneNameEdit recognises the placeholder by its '<'.
    return QLatin1Char('<') + IpAddressEdit::toDotted(ntohl(address)) + QLatin1Char('>');
}
