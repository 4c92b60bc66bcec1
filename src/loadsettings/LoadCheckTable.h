#pragma once
// The checks chosen for a selected-devices load; the main frame owns one.
// 1 checked, 0 not.
#include <cstdint>

struct ReceiverLoadChecks {
    std::int32_t receiver = 0;
    std::int32_t ch1 = 0;
    std::int32_t ch2 = 0;
};

struct BaseUnitLoadChecks {
    std::int32_t baseUnit = 0;
    ReceiverLoadChecks slotChecks[3];
};

struct LoadCheckTable {
    static constexpr int kReceivers = 50;
    static constexpr int kBaseUnits = 14;
    ReceiverLoadChecks receivers[kReceivers];       // by position of the fixed receiver in the tree
    BaseUnitLoadChecks baseUnits[kBaseUnits];       // by index in g_baseUnitIps
    ReceiverLoadChecks byReceiverIndex[kReceivers]; // by index in g_receiverIps

    void Clear() { *this = LoadCheckTable{}; }
};
static_assert(sizeof(LoadCheckTable) == (50 * 3 + 14 * 10 + 50 * 3) * 4);

// Selection classes of the selected-devices load. Kind 2: slot `slot` (0-2)
// of base unit `index`, 7 to 18; any other kind: the fixed receiver at tree
// position `index`, 1 to 6.
int GetSelectionClass(const LoadCheckTable& table, int kind, int index, int slot);

enum SelectionQuestion : int {
    AnyChosen = 0,
    TransmitterChosen = 2,
    PortableReceiverChosen = 3,
    PortableTransmitterChosen = 4,
    PortableReceiverOnly = 8,
};
int MatchSelection(const LoadCheckTable& table, int kind, int index, int question, int slot);
