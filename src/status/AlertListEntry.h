#pragma once
// What the alert viewer remembers of each row it listed, so that a row can be
// found again after its device was renamed.
#include <QString>
#include <cstdint>
#include <vector>

struct AlertListEntry {
    int code = 0;             // the raise code
    int channelId = 0;
    QString deviceName;       // the name field as converted, untrimmed
    QString deviceLabel;      // the row's Device text
    QString eventText;        // the row's Event text
    std::uint32_t address = 0; // network order
    std::uint8_t channel = 0;
};

// In the order of adding. Each entry goes with its row, so the list never
// holds more entries than the alert viewer holds rows.
extern std::vector<AlertListEntry> g_alertListEntries;
