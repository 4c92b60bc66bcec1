#pragma once
// The messages the property list takes from the status viewer and the frame
// (numbers shared with their senders).
#include "platform/MessageTarget.h"

// wParam the status page (CQKBBaseForm*).
inline constexpr platform::MessageId WM_STATUS_PAGE_SELECTED = platform::WM_USER + 5100;
inline constexpr platform::MessageId WM_STATUS_PAGE_RENAMED = platform::WM_USER + 5130;
// Fills the grid with every channel of the "All tuners" page, for the settings-list export.
inline constexpr platform::MessageId WM_REBUILD_PROPERTY_LIST = platform::WM_USER + 5140;
