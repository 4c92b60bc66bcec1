/*
 * Lists the property list columns that need special treatment. The header groups include both end
 * columns and cover 1 to 47 without a gap, so inserting a column shifts the later ranges.
 */
#include "controls/PropertyListColumns.h"

XListColumnRoles PropertyListColumnRoles()
{
    using namespace proplist;
    XListColumnRoles roles;
    roles.checked = {
        {kUnbalOutAttColumn, XListValueKind::Decibel, QStringLiteral("UNBAL Out ATT")},
        {kAttColumn, XListValueKind::Decibel, QStringLiteral("ATT")},
        {kLcfColumn, XListValueKind::LowCut, QStringLiteral("LCF")},
    };
    // The same constant marks a checked column above, so renumbering it moves both roles.
    roles.editLockColumn = kUnbalOutAttColumn;
    // The device each column's setting belongs to.
    roles.headerGroups = {
        {1, 1, QStringLiteral("[Utility] ")},
        {2, 13, QStringLiteral("[ZQ] ")},
        {14, 25, QStringLiteral("[Utility] ")},
        {26, 34, QStringLiteral("[Receiver] ")},
        {35, 46, QStringLiteral("[Transmitter] ")},
        {47, 47, QStringLiteral("[Remote] ")},
    };
    return roles;
}
