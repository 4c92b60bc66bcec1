/*
 * Linear searches in the owner's column tables: the first matching entry wins, and no match gives
 * null or an empty prefix.
 */
#include "controls/XListColumnRoles.h"

const XListColumnRoles::Checked* XListColumnRoles::checkOf(int column) const
{
    // The test for a negative column keeps an entry left at its default of -1 from answering a
    // lookup of column -1.
    for (const Checked& c : checked)
        if (column >= 0 && c.column == column)
            return &c;
    return nullptr;
}

QString XListColumnRoles::headerPrefix(int column) const
{
    for (const HeaderGroup& g : headerGroups)
        if (column >= g.first && column <= g.last)
            return g.prefix;
    return {};
}
