#pragma once
// Values of spin cells: what a position reports and shows, where a typed
// value lands, and the check of typed text in a checked column.
#include "controls/XListCellData.h"
#include "controls/XListColumnRoles.h"
#include <optional>

// The kind of value a cell's unit stands for: "dB" and "Hz" only.
std::optional<XListValueKind> valueKindOfUnit(const QString& unit);
// The unit when it means something, else empty.
QString knownUnit(const QString& unit);
// A position kept within the cell's range.
int clampToRange(const XListCellData& cell, int position);
// What a position reports: itself (dB) or the low-cut table's entry there.
int spinValueAt(XListValueKind kind, const XListCellData& cell, int position);
// How a reported value reads: "12dB", "100Hz", "OFF".
QString spinText(XListValueKind kind, int value, const QString& unit);
// The position a typed value takes in the cell.
int typedPosition(XListValueKind kind, const XListCellData& cell, int typed);
// A typed number; OFF is 0, and text that is no number a value past every range.
int typedValue(const QString& text);
// Whether the column takes the text; if not, the user is told why.
bool checkTypedText(const XListColumnRoles::Checked& column, const QString& text);
