#pragma once
// Names of the grid's registered messages, in the order they are registered,
// and the codes of its selection reports to the other panes.
#include <array>
#include <string_view>

namespace xlist {

inline constexpr std::array<std::string_view, 21> kRegisteredMessageNames = {
    "WM_XBUTTON_CLICKED",
    "WM_XCOMBOBOX_CHANGE",
    "WM_XCOMBOBOX_DROPDOWN",
    "WM_XCOMBOBOX_CLOSEUP",
    "WM_XEDITBOX_CHANGE",
    "WM_XLISTCTRL_EDITBOX_CHANGE",
    "WM_XLISTCTRL_COMBOBOX_CHANGE",
    "WM_XLISTCTRL_COMBOBOX_DROPDOWN",
    "WM_XLISTCTRL_COMBOBOX_CLOSEUP",
    "WM_XLISTCTRL_BUTTON_CLICKED",
    "WM_XLISTCTRL_SPIN_CHANGE",
    "WM_XLISTCTRL_EDITBOX_CHANGE_MULTI",
    "WM_XLISTCTRL_COMBOBOX_CHANGE_MULTI",
    "WM_XLISTCTRL_COMBOBOX_DROPDOWN_MULTI",
    "WM_XLISTCTRL_BUTTON_CLICKED_MULTI",
    "WM_XLISTCTRL_SPIN_CHANGE_MULTI",
    "WM_XLISTCTRL_CHECKBOX_CLICKED",
    "WM_XLISTCTRL_NMCLICKED",
    "WM_XLISTCTRL_LVN_ITEMCHANGED",
    "WM_XSPINBOX_CHANGING",
    "WM_XSPINBOX_DELTA",
};

// WM_SELECTION_SYNC (WM_USER + 3300) wParam codes.
inline constexpr int kWmSelectionSync = 0x0400 + 3300;
enum SelectionSyncCode {
    kSyncAllRows = 1,     // lParam 0, followed by kSyncSelectedRow per selected row
    kSyncPressed = 2,     // plain press on a row with a record; device tree only, posted
    kSyncSelectedRow = 3,
    kSyncRowCleared = 4,
    kSyncTracking = 5,
    kSyncRowSelected = 6,
};

// Receivers of selection reports.
enum SyncTarget { kSyncStatusViewer = 1, kSyncDeviceTree = 2 };

} // namespace xlist
