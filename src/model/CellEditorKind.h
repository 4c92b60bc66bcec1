#pragma once
// Which in-place editor of a grid cell a change comes from.
#include <cstdint>

enum class CellEditorKind : std::int32_t {
    None = 0,
    Edit = 1,
    DropDown = 2,
    Button = 3,
    Spin = 4, // an edit box with spin arrows, or a typed value of a checked column
};
