#pragma once
// What a source's src cell holds as its user value: the full path of the
// chosen entry (a single blank for the maker's plan) and a note. The list
// shows the note, or the path when there is no note, as the row's tool tip.
#include "controls/XListCtrlChPlan.h"

struct SourceChoice : XListTipRecord {
    SourceChoice(const QString& path, const QString& note)
    {
        first = path;
        second = note;
    }
    const QString& path() const { return first; }
    const QString& note() const { return second; }
    // What the cell's user value carries (the list reads it as its tip record).
    quintptr cellData() const { return reinterpret_cast<quintptr>(static_cast<const XListTipRecord*>(this)); }
};
