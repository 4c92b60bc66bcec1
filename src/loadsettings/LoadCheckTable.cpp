/*
 * Reduces the checks of a load selection to one class number and answers questions about it.
 * GetSelectionClass subtracts a weight for each check, so a lower number means more is checked.
 * MatchSelection maps that number to a code that has meaning only for the question asked.
 */
#include "loadsettings/LoadCheckTable.h"

namespace {

int bit(std::int32_t check) { return check != 0 ? 1 : 0; }

} // namespace

int GetSelectionClass(const LoadCheckTable& table, int kind, int index, int slot)
{
    if (kind == 2) {
        // A bad index gives 18, the same class as nothing checked.
        if (index < 0 || index >= LoadCheckTable::kBaseUnits || slot < 0 || slot > 2)
            return 18;
        const BaseUnitLoadChecks& b = table.baseUnits[index];
        const ReceiverLoadChecks& s = b.slotChecks[slot];
        // Base unit and ch1 checked, slot receiver not: 18 - 6 - 1 = 11. Swapping ch1 for ch2
        // gives 11 too.
        return 18 - 6 * bit(b.baseUnit) - 3 * bit(s.receiver) - bit(s.ch1) - bit(s.ch2);
    }
    if (index < 0 || index >= LoadCheckTable::kReceivers)
        return 6;
    const ReceiverLoadChecks& r = table.receivers[index];
    return 6 - 3 * bit(r.receiver) - bit(r.ch1) - bit(r.ch2);
}

int MatchSelection(const LoadCheckTable& table, int kind, int index, int question, int slot)
{
    const int d = GetSelectionClass(table, kind, index, slot);
    switch (question) {
    case AnyChosen:
        if (d >= 1 && d <= 5)
            return 0;
        if (d >= 7 && d <= 17)
            return 1;
        return 2;
    case TransmitterChosen: return d == 3 ? 8 : 7;
    case PortableReceiverChosen:
        if ((d >= 7 && d <= 9) || (d >= 13 && d <= 15))
            return 7;
        if ((d >= 10 && d <= 12) || d == 16 || d == 17)
            return 8;
        return 9;
    case PortableTransmitterChosen:
        // Multiples of 3 have neither channel checked.
        switch (d) {
        case 7: case 8: case 10: case 11: case 13: case 14: case 16: case 17: return 7;
        case 9: case 12: case 15: return 8;
        }
        return 9;
    case PortableReceiverOnly: return (d == 9 || d == 15) ? 7 : 8;
    }
    return 0;
}
