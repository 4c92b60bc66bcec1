#pragma once
// An RF power the transmitter reports but the list has no entry for: shown
// as an extra last entry, taken out while the list is open.
#include <QString>

struct RfPowerExtraEntry {
    bool present = false;
    QString text;
    int at = -1; // its index in the list
};
