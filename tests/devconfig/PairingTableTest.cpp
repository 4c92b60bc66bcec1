// The program's pairing table: a receiver a settings file drops loses its
// first entry, the later entries move up, and nothing else changes.
#include "devconfig/PairingTable.h"

#include <gtest/gtest.h>

TEST(PairingTableTest, RemovingAReceiverDropsItsFirstEntry)
{
    ClearPairingTable();
    const std::int32_t addresses[] = {11, 22, 22, 33};
    for (std::int32_t a : addresses)
        g_pairingEntries[g_pairingEntryCount++].address = a;
    g_pairingEntries[2].channelIndex = 1;

    RemovePairingEntry(22);
    ASSERT_EQ(g_pairingEntryCount, 3);
    EXPECT_EQ(int(g_pairingEntries[1].address), 22);
    EXPECT_EQ(int(g_pairingEntries[1].channelIndex), 1) << "the second entry moved up";
    EXPECT_EQ(int(g_pairingEntries[2].address), 33);
    EXPECT_EQ(int(g_pairingEntries[3].address), 0) << "the freed entry is cleared";

    RemovePairingEntry(99);
    EXPECT_EQ(g_pairingEntryCount, 3);
    EXPECT_EQ(PairingEntriesInUse().size(), 3u);

    ClearPairingTable();
    EXPECT_EQ(g_pairingEntryCount, 0);
    EXPECT_EQ(int(g_pairingEntries[0].address), 0);
}
