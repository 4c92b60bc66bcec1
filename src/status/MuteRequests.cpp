/*
 * Flips an AF output value in memory and, as a separate call, sends the receiver a set request for
 * it.
 */
#include "status/MuteRequests.h"

#include "config/Config.h"
#include "controls/XListMessages.h"
#include "link/MMSocket.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "status/StatusMessages.h"
#include "status/StatusPartners.h"

#include <memory>

QString ToggleAfOutput(std::uint8_t& afOutput)
{
    if (afOutput == kAfMuted) {
        afOutput = kAfUnmuted;
        return QStringLiteral("UNMUTING");
    }
    if (afOutput == kAfUnmuted) {
        afOutput = kAfMuted;
        return QStringLiteral("MUTING");
    }
    // Any other value is left as it was, and the empty text tells the caller so.
    return {};
}

void SendAfOutputRequest(platform::Handle socket, platform::Handle requester, std::uint32_t address,
                         std::int32_t channelId)
{
    DeviceRequest request;
    InitDeviceRequest(request, g_networkTimeout);
    request.address = address;
    request.kind = kKindReceiver;
    // Even ids give channel 1 and odd ids channel 2: id 6 gives 1, id 7 gives 2.
    request.channel = std::uint8_t(1 + channelId % 2);
    request.isSet = 1;
    request.command = kCmdSetAfOutput;
    SendDeviceRequest(socket, requester, request);
}
