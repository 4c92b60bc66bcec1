#pragma once
// The grid's registered messages (names in registration order), the records
// they carry, and the codes of its selection reports to the other panes.
#include "controls/XListCellData.h"
#include "model/GroupControlRequest.h"
#include "platform/MessageTarget.h"
#include <array>
#include <optional>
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

// Index of each name above.
enum Msg : int {
    WM_XBUTTON_CLICKED,
    WM_XCOMBOBOX_CHANGE,
    WM_XCOMBOBOX_DROPDOWN,
    WM_XCOMBOBOX_CLOSEUP,
    WM_XEDITBOX_CHANGE,
    WM_XLISTCTRL_EDITBOX_CHANGE,
    WM_XLISTCTRL_COMBOBOX_CHANGE,
    WM_XLISTCTRL_COMBOBOX_DROPDOWN,
    WM_XLISTCTRL_COMBOBOX_CLOSEUP,
    WM_XLISTCTRL_BUTTON_CLICKED,
    WM_XLISTCTRL_SPIN_CHANGE,
    WM_XLISTCTRL_EDITBOX_CHANGE_MULTI,
    WM_XLISTCTRL_COMBOBOX_CHANGE_MULTI,
    WM_XLISTCTRL_COMBOBOX_DROPDOWN_MULTI,
    WM_XLISTCTRL_BUTTON_CLICKED_MULTI,
    WM_XLISTCTRL_SPIN_CHANGE_MULTI,
    WM_XLISTCTRL_CHECKBOX_CLICKED,
    WM_XLISTCTRL_NMCLICKED,
    WM_XLISTCTRL_LVN_ITEMCHANGED,
    WM_XSPINBOX_CHANGING,
    WM_XSPINBOX_DELTA,
};

// Registers all 21 names in their order (once; later calls return at once).
void RegisterMessages();
// The registered number of a message.
platform::MessageId message(Msg which);

// WM_SELECTION_SYNC (WM_USER + 3300); lParam the row record's id.
inline constexpr platform::MessageId WM_SELECTION_SYNC = platform::WM_USER + 3300;
enum SelectionSyncCode {
    kSyncAllRows = 1,     // lParam 0, followed by kSyncSelectedRow per selected row
    kSyncPressed = 2,     // plain press on a row with a record; device tree only, posted
    kSyncSelectedRow = 3,
    kSyncRowCleared = 4,
    kSyncTracking = 5,
    kSyncRowSelected = 6,
};

} // namespace xlist

// WM_SELECTION_SYNC wParam between the panes that list channels.
enum SelectionSyncType : int {
    kSelClear = 1,
    kSelKeepOnly = 2,
    kSelSelect = 3,     // and scroll into view
    kSelDeselect = 4,
    kSelScroll = 5,
    kSelRangeStep = 6,  // select without scrolling
    kSelSingle = 7,
    // Before and after the device tree handles a mouse press; the recorder alone follows them.
    kSelPressBegin = 8,
    kSelPressEnd = 9,
};

// Payload of the one-row notices (the wParam record of the original messages).
struct XListCellNotice final : platform::MessagePayload {
    CellChangeRequest request;
    std::optional<ValueRecord> valueRecord; // value mode 1 drop-down choices
    void* rowRecord = nullptr;              // WM_XLISTCTRL_COMBOBOX_CLOSEUP
};

// Payload of the _MULTI notices.
struct XListGroupNotice final : platform::MessagePayload {
    GroupControlRequest request;
    std::optional<ValueRecord> valueRecord;
};
