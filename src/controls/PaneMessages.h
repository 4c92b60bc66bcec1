#pragma once
// Numbered messages between the panes and the main frame, for every
// subsystem that sends or receives them.
#include "platform/MessageTarget.h"

inline constexpr platform::MessageId WM_RECORDER_DEVICES_ADDED = platform::WM_USER + 1020;
inline constexpr platform::MessageId WM_RECORDER_DEVICES_CONNECTED = platform::WM_USER + 1022;
inline constexpr platform::MessageId WM_RECORDER_CLEAR_ALL = platform::WM_USER + 1023;
// To the message log, sent: wParam the sender's device text, lParam its message (both stay the sender's).
inline constexpr platform::MessageId WM_LOG_MESSAGE = platform::WM_USER + 1110;
inline constexpr platform::MessageId WM_ONLINE_STATE_CHANGED = platform::WM_USER + 2100;
inline constexpr platform::MessageId WM_REBUILD_DEVICE_TREE = platform::WM_USER + 2200;
inline constexpr platform::MessageId WM_REDRAW_STATUS = platform::WM_USER + 2900;
// To the property list: show a channel's row again. wParam the channel id; lParam 0 the whole
// row, 1 only what the StatusChangeMask payload names. A status itself is WM_CHANNEL_STATUS_CHANGED.
inline constexpr platform::MessageId WM_REFRESH_CHANNEL = platform::WM_USER + 2950;
// To the property list: a channel's receiver or transmitter was renamed; wParam the channel id.
inline constexpr platform::MessageId WM_CHANNEL_RENAMED = platform::WM_USER + 2951;
// To the property list: a base unit was renamed; wParam its address.
inline constexpr platform::MessageId WM_BASE_UNIT_RENAMED = platform::WM_USER + 2952;
// To the property list at the end of a load: colour the not-applied marks (wParam, lParam 0).
inline constexpr platform::MessageId WM_LOAD_SETTINGS_RESULT = platform::WM_USER + 4300;
inline constexpr platform::MessageId WM_RESTART_MONITORING = platform::WM_USER + 4600;
// Sent by the setting-lock dialog when the operator turns the setting lock on or off.
inline constexpr platform::MessageId WM_SETTING_LOCK_CHANGED = platform::WM_USER + 4100;
inline constexpr platform::MessageId WM_SETTING_LOCK_REFRESH = platform::WM_USER + 5010;
inline constexpr platform::MessageId WM_GROUP_CONTROL_SETTING_RELOAD = platform::WM_USER + 5400;
inline constexpr platform::MessageId WM_GROUP_CONTROL_SETTING_PREVIEW = platform::WM_USER + 5410;
inline constexpr platform::MessageId WM_DISPLAY_SETTING_RELOAD = platform::WM_USER + 5500;
inline constexpr platform::MessageId WM_DISPLAY_SETTING_PREVIEW = platform::WM_USER + 5510;
inline constexpr platform::MessageId WM_SSV_PAGE_COMMAND = platform::WM_USER + 7570;
// To the simple status viewer: empty every slot; wParam 5 then holds the layout.
inline constexpr platform::MessageId WM_SSV_RESET = platform::WM_USER + 7600;
// To the RF chart's forms, views and frames; wParam a code of the chart's own
// (adding a channel to a sub monitor is 1, with a SubMonitorRequest payload).
inline constexpr platform::MessageId WM_SR_SYNC = platform::WM_USER + 7700;
// To the simple status viewer: wParam the channel id, lParam its row on page 0.
inline constexpr platform::MessageId WM_SSV_MUTE_CHANGED = platform::WM_USER + 7610;
