#pragma once
// What a chart says of a channel's transmitter: its name, or why it has none
// to give.
#include <QString>

struct ChannelRecord;

// The transmitter's name offline or with a valid battery; a sleeping
// transmitter's label, "SLEEP" (`sleepText`, for a row) or "NO DATA" (for a
// file name) otherwise.
QString transmitterText(const ChannelRecord& channel, bool online, bool sleepText);
