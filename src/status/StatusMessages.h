#pragma once
// Numbered messages, commands and timers of the status rows and pages.
// Numbers are WM_USER + n, as every pane counts them.
#include "controls/PaneMessages.h"
#include "controls/XListMessages.h"
#include "devices/DeviceMessages.h"
#include "link/SocketMessages.h"
#include "platform/MessageTarget.h"

// A free row binds the channel of a moved row (payload RowMoveRecord).
inline constexpr platform::MessageId WM_BIND_MOVED_ROW = platform::WM_USER + 3400;
// To the simple status viewer; wParam/lParam as named, payload SimpleStatusUpdate.
inline constexpr platform::MessageId WM_SSV_BIND_SLOT = platform::WM_USER + 7510;
inline constexpr platform::MessageId WM_SSV_STATUS_UPDATE = platform::WM_USER + 7530; // lParam page-0 row
inline constexpr platform::MessageId WM_SSV_RELAYOUT = platform::WM_USER + 7540;      // visible page, row
inline constexpr platform::MessageId WM_SSV_CONNECTION = platform::WM_USER + 7560;    // as WM_RECEIVER_CONNECTION

// Controls, menu and commands of a status row.
inline constexpr int kIdMuteButton = 37012;
inline constexpr int kIdRowMenu = 169;
inline constexpr int kCmdRowDelete = 38005;
inline constexpr int kCmdRowProperty = 38019;
inline constexpr int kCmdAddSubMonitor = 39075;
// First page of the receiver property window.
inline constexpr int kPropertyPageUtility = 32809;
inline constexpr int kPropertyPageCh1 = 32810;
inline constexpr int kPropertyPageCh2 = 32811;
// Mute button images.
inline constexpr int kImageUnmute = 250;
inline constexpr int kImageMute = 251;

// The page's one-shot redraw of every row after WM_REDRAW_STATUS.
inline constexpr int kTimerRedrawRows = 400;
inline constexpr int kRedrawRowsMs = 100;

// The mute value of a channel's AF output.
inline constexpr std::uint8_t kAfMuted = 0;
inline constexpr std::uint8_t kAfUnmuted = 255;
// Property-list column of the AF output.
inline constexpr int kColumnAfOutput = 34;
// Sub-monitor channels the grapher view keeps at most.
inline constexpr int kMaxSubMonitors = 12;
// Command that sets a channel's AF output.
inline constexpr std::uint8_t kCmdSetAfOutput = 43;
