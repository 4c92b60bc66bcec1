#pragma once
// The frame's message to the property list (the status viewer's page
// messages are in status/StatusViewForm.h).
#include "platform/MessageTarget.h"

// Fills the grid with every channel of the "All tuners" page, for the settings-list export.
inline constexpr platform::MessageId WM_REBUILD_PROPERTY_LIST = platform::WM_USER + 5140;
