#pragma once
// The mute button's work, shared by the status rows and the simple viewer's
// panels: the flip of the AF output and the request to the receiver. The
// other panes hear of the flip on the channel feed.
#include "platform/MessageTarget.h"

#include <QString>

#include <cstdint>

// Flips a channel's AF output between muted and unmuted and returns the
// property list's text for it ("MUTING", "UNMUTING"); empty when it was neither.
QString ToggleAfOutput(std::uint8_t& afOutput);

// Sets the AF output of the channel's receiver; the reply goes to `requester`.
void SendAfOutputRequest(platform::Handle socket, platform::Handle requester, std::uint32_t address,
                         std::int32_t channelId);
