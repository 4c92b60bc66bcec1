#pragma once
// The mute button's work, shared by the status rows and the simple viewer's
// panels: the flip of the AF output, the note to the property list and the
// request to the receiver.
#include "platform/MessageTarget.h"

#include <QString>

#include <cstdint>

class StatusPropertyList;

// Flips a channel's AF output between muted and unmuted and returns the
// property list's text for it ("MUTING", "UNMUTING"); empty when it was neither.
QString ToggleAfOutput(std::uint8_t& afOutput);

// Tells the property list that the AF output cell of `row` took `text`.
void SendAfOutputToPropertyList(const StatusPropertyList& list, int row, const QString& text);

// Sets the AF output of the channel's receiver; the reply goes to `requester`.
void SendAfOutputRequest(platform::Handle socket, platform::Handle requester, std::uint32_t address,
                         std::int32_t channelId);
