#pragma once
// Window messages the shell sends to its panes and receives (the numbered
// ones the other subsystems send too are in controls/PaneMessages.h).
#include "controls/MultiChangeProgress.h" // the progress record
#include "controls/PaneMessages.h"
#include "platform/MessageTarget.h"

#include <QString>

inline constexpr platform::MessageId WM_SEARCH_DEVICES = platform::WM_APP + 15;

// Registered messages (numbers handed out by name).
platform::MessageId wmXListCtrlCloseControl();  // "WM_XLISTCTRL_CLOSE_CONTROL"
platform::MessageId wmMultiChangeProgress();    // "WM_MULTI_CHANGE_PROGRESS"

