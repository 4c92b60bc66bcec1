#pragma once
// The frame's message to the property list (the status viewer's page
// messages are in status/StatusViewForm.h).
#include "platform/MessageTarget.h"

// Fills the grid with every channel of the "All tuners" page, for the settings-list export.
inline constexpr platform::MessageId WM_REBUILD_PROPERTY_LIST = platform::WM_USER + 5140;

// Group control's changes of several rows, with an XListGroupNotice payload.
inline constexpr platform::MessageId WM_GROUP_EDIT_CHANGE = platform::WM_USER + 5420;
inline constexpr platform::MessageId WM_GROUP_COMBO_CHANGE = platform::WM_USER + 5430;
inline constexpr platform::MessageId WM_GROUP_BUTTON_CLICK = platform::WM_USER + 5440;
inline constexpr platform::MessageId WM_GROUP_SPIN_CHANGE = platform::WM_USER + 5450;
