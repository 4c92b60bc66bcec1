#pragma once
// Per-cell and per-column records of the grid control, and the one-row
// change record it reports to its parent.
#include "model/CellEditorKind.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

using COLORREF = std::uint32_t; // 0x00BBGGRR

namespace xlist {
// Cell colours of the program's own grids.
inline constexpr COLORREF kEnabledText = 0xD7D7D7;
inline constexpr COLORREF kEnabledBack = 0x303030;
inline constexpr COLORREF kDisabledText = 0x8E8E8E;
inline constexpr COLORREF kDisabledBack = 0x3B3B3B;
inline constexpr COLORREF kFailedText = 0x010101;
inline constexpr COLORREF kFailedBack = 0x00DDFD;
inline constexpr COLORREF kSelectionBack = 0xD87800;
inline constexpr COLORREF kLabelBack = 0x4B4B4B; // also the grid-line colour
// The system window colours, as the dark skin gives them to every grid.
inline constexpr COLORREF kDefaultBack = 0x161616;
inline constexpr COLORREF kWindowText = 0xD7D7D7;
inline constexpr COLORREF kGrayText = 0x6D6D6D;
inline constexpr int kEditStyleDefault = 0x50000100;
inline constexpr int kEditStyleSpin = 0x500001C0;
inline constexpr int kMaxPropertyRows = 82; // 41 receivers x 2 channels
} // namespace xlist

// Three owner-supplied fields per drop-down entry; handed back as a copy.
struct ValueRecord {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    friend bool operator==(const ValueRecord&, const ValueRecord&) = default;
};

struct XListCellData {
    COLORREF textColor = xlist::kWindowText;
    COLORREF backColor = xlist::kDefaultBack;
    int enabled = 1;
    int failed = 0;             // a setting the device did not take (yellow)
    int plainRow = 1;           // cell 0: 0 when the row has special cells
    int dropDown = 0;
    int valueMode = 0;          // 0 plain values, 1 value records
    QStringList strings;        // drop-down entries
    std::vector<int> values;    // parallel to strings (mode 0)
    std::vector<ValueRecord> valueRecords; // parallel to strings (mode 1)
    int edit = 0;
    int textLimit = 16;
    int editStyle = xlist::kEditStyleDefault;
    int button = 0;
    QString buttonText;
    int spinMin = 0, spinMax = 0, spinStep = 0, spinValue = 0;
    QString unit;               // "dB" or "Hz" mean something; anything else is no unit
    std::vector<std::uint8_t> lcfTable; // "Hz" cells: entry i in 5 Hz units, 0 = OFF
    int checkState = -1;        // list variant: -1 none, 0, 1
    int marked = 0;             // list variant
    void* rowObject = nullptr;  // cell 0: the record attached to the row
    qint64 rowObjectId = 0;     // its id, as reported to other panes
    quintptr userData = 0;
    int userValue = 0;

    bool hasRange() const { return spinMin >= 0 && spinMax > 0; }
    // The editor a click opens: a drop-down before an edit box before a button.
    CellEditorKind editorKind() const
    {
        return dropDown ? CellEditorKind::DropDown
             : edit     ? CellEditorKind::Edit
             : button   ? CellEditorKind::Button
                        : CellEditorKind::None;
    }
};

struct XListColumnInfo {
    std::uint8_t shown = 1;
    int savedWidth = 0;
    int order = 0;
    QString name;
};

// One-row change, valid for the duration of the notification.
struct CellChangeRequest {
    CellEditorKind kind = CellEditorKind::None;
    int row = -1;
    int column = -1;
    int value = 0;
    int secondValue = 0;
    QString unit;
    QString text;
};
