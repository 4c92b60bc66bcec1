#pragma once
// The property list's columns that its grid treats specially, as the list
// hands them to its grid.
#include "controls/XListColumnRoles.h"

namespace proplist {
inline constexpr int kUnbalOutAttColumn = 32;
inline constexpr int kAttColumn = 40;
inline constexpr int kLcfColumn = 41;
} // namespace proplist

XListColumnRoles PropertyListColumnRoles();
