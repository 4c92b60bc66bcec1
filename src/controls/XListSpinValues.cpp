/*
 * Converts between a spin cell's position, the value it reports and the text it shows, and checks
 * typed text. For low-cut cells the position is an index into the cell's table; for the other kind
 * it is the value itself. Typed text passes checkTypedText, then typedValue makes it a number and
 * typedPosition finds its place in the range.
 */
#include "controls/XListSpinValues.h"
#include "controls/MessageBox.h"
#include "controls/XListHelpers.h"
#include <algorithm>

namespace {
// True for an empty text as well, so checkTypedText tests for that first; a sign or a space makes
// it false.
bool digitsOnly(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void showCheckMessage(const QString& text, const QString& caption)
{
    ShowMessageBox(text, caption, MsgIconError, MsgButtonsOk);
}
} // namespace

std::optional<XListValueKind> valueKindOfUnit(const QString& unit)
{
    if (unit == u"dB")
        return XListValueKind::Decibel;
    if (unit == u"Hz")
        return XListValueKind::LowCut;
    return std::nullopt;
}

QString knownUnit(const QString& unit)
{
    return valueKindOfUnit(unit) ? unit : QString();
}

int clampToRange(const XListCellData& cell, int position)
{
    // std::clamp needs ordered limits, so a maximum below the minimum is raised to it: with 5 and
    // 0 the result is 5.
    return std::clamp(position, cell.spinMin, std::max(cell.spinMin, cell.spinMax));
}

int spinValueAt(XListValueKind kind, const XListCellData& cell, int position)
{
    return kind == XListValueKind::LowCut ? LcfEntry(cell.lcfTable, position) : position;
}

QString spinText(XListValueKind kind, int value, const QString& unit)
{
    return kind == XListValueKind::LowCut ? LcfText(value, unit) : QString::number(value) + unit;
}

int typedPosition(XListValueKind kind, const XListCellData& cell, int typed)
{
    if (kind == XListValueKind::LowCut)
        return clampToRange(cell, LcfValueToIndex(typed, cell.spinMax, cell.lcfTable));
    // A step of 0 counts as 1. Rounding comes before clamping, so a value rounded past a limit
    // still ends inside the range.
    return clampToRange(cell, RoundToStep(typed, std::max(1, cell.spinStep)));
}

int typedValue(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    // Text that does not parse, which includes numbers too long for 64 bits, becomes 1000000, and
    // the later clamp takes it to the top of the range.
    if (!ok)
        return text == u"OFF" ? 0 : 1000000;
    return int(std::clamp<qlonglong>(v, -1000000, 1000000));
}

bool checkTypedText(const XListColumnRoles::Checked& column, const QString& text)
{
    const bool lowCut = column.kind == XListValueKind::LowCut;
    const QString caption = column.name + QStringLiteral(" input");
    if (text.isEmpty()) {
        showCheckMessage(column.name
                             + (lowCut ? QStringLiteral(" input value Error.\nThe input value is null. Please specify a value to OFF or number only.")
                                       : QStringLiteral(" input value Error.\nThe input value is null. Please specify a value to number only")),
                         caption);
        return false;
    }
    if (digitsOnly(text) || (lowCut && text == u"OFF"))
        return true;
    showCheckMessage(column.name + QStringLiteral(" input value Error.\n%1 is not a valid entry. Please specify a value to ").arg(text)
                         + (lowCut ? QStringLiteral("OFF or number only.") : QStringLiteral("number only.")),
                     caption);
    return false;
}
