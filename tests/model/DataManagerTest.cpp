/*
 * Exercises the in-memory device model through one CDataManager per test. Registering a receiver
 * also creates its two channels and a load selection, so the tests count those lists to see what a
 * removal took along. Base units refer to their receivers by slot address, and most of the lookups
 * start from such an address. The address tables and the channel id counter are globals beside the
 * manager and are filled separately from its records, so a test that needs both sets up both.
 */
#include "ModelFixture.h"

#include "model/DataManager.h"

#include <cstring>

namespace {

class DataManager : public ModelFixture {
protected:
    // Both names are copied with strcpy, so they must fit the fixed fields of the record.
    static TransmitterTypeRecord type(const char* name, const char* file = "f")
    {
        TransmitterTypeRecord t;
        std::strcpy(t.typeName, name);
        std::strcpy(t.fileName, file);
        return t;
    }
    // A base unit at ip(base) holding receivers ip(slots[i]) (0: empty), used as given.
    BaseUnitRecord* baseUnit(int base, std::initializer_list<std::pair<int, bool>> slotList)
    {
        // The manager hands out a pointer to its own record, and the slots are edited in place
        // through it.
        BaseUnitRecord* b = dm.Devices().RegisterBaseUnit(ip(base));
        int i = 0;
        for (auto [host, used] : slotList) {
            // Host 0 must become address 0, the mark of an empty slot, and not the result of
            // ip(0).
            b->slotAddresses[i] = host ? ip(host) : 0;
            b->slotUsed[i] = used;
            ++i;
        }
        return b;
    }
    CDataManager dm{host};
};

} // namespace

TEST_F(DataManager, RegisteredReceiversGetConsecutiveChannelIdsAndSelections)
{
    // Starting at 5 instead of 0 shows that ids come from the counter passed in. Each receiver
    // takes two: 5 and 6, then 7 and 8, which leaves the counter at 9.
    g_nextChannelId = 5;
    ReceiverRecord* a = dm.RegisterReceiver(ip(1), g_nextChannelId, "Unknown");
    ReceiverRecord* b = dm.RegisterReceiver(ip(2), g_nextChannelId);
    ASSERT_TRUE(a && b);
    // The unary plus hands the macro a copy of the value, because the macro takes its arguments by
    // reference and a packed field cannot be bound to one.
    EXPECT_EQ(+a->channelIds[0], 5);
    EXPECT_EQ(+a->channelIds[1], 6);
    EXPECT_EQ(+b->channelIds[0], 7);
    EXPECT_EQ(+b->channelIds[1], 8);
    EXPECT_EQ(g_nextChannelId, 9);
    ASSERT_EQ(dm.Devices().Channels().size(), 4u);
    EXPECT_EQ(dm.Devices().Channels()[0]->id, 5);
    EXPECT_EQ(dm.Devices().Channels()[3]->id, 8);
    EXPECT_STREQ(dm.Devices().FindChannel(6)->transmitterType.typeFileName, "Unknown");
    EXPECT_EQ(dm.Devices().FindReceiverIpByChannel(8), ip(2));
    // A channel id that belongs to no receiver gives address 0, not an error.
    EXPECT_EQ(dm.Devices().FindReceiverIpByChannel(99), 0u);

    // Held by reference, so the checks after SetLoadSelection see the changed entry without
    // fetching it again.
    const LoadSelection& s = dm.Devices().LoadSelections()[1];
    EXPECT_EQ(std::uint32_t(s.address), ip(2));
    EXPECT_EQ(s.reserved, 0);
    // With flags of 0 or 1 a sum of 3 means that all three start out selected.
    EXPECT_EQ(s.receiverSelected + s.ch1TransmitterSelected + s.ch2TransmitterSelected, 3);
    // The value carries several flags at once: this one keeps the receiver and channel 2 selected,
    // deselects channel 1 and leaves the reserved field at 0.
    dm.Devices().SetLoadSelection(ip(2), 0x01000100);
    EXPECT_EQ(s.reserved, 0);
    EXPECT_EQ(s.receiverSelected, 1);
    EXPECT_EQ(s.ch1TransmitterSelected, 0);
    EXPECT_EQ(s.ch2TransmitterSelected, 1);
}

TEST_F(DataManager, RegistrationLimits)
{
    std::int32_t next = 0;
    for (int i = 0; i < kMaxReceivers; ++i)
        ASSERT_TRUE(dm.RegisterReceiver(ip(i + 1), next));
    // A refused receiver must not use up channel ids: 41 receivers with two channels each give 82,
    // and the counter stays there after the failed call.
    EXPECT_EQ(dm.RegisterReceiver(ip(100), next), nullptr);
    EXPECT_EQ(next, 82);
    for (int i = 0; i < kMaxBaseUnits; ++i)
        ASSERT_TRUE(dm.Devices().RegisterBaseUnit(ip(120 + i)));
    EXPECT_EQ(dm.Devices().RegisterBaseUnit(ip(150)), nullptr);
    for (int i = 0; i < kMaxRemoteUnits; ++i)
        ASSERT_TRUE(dm.Devices().RegisterRemoteUnit(ip(160 + i)));
    EXPECT_EQ(dm.Devices().RegisterRemoteUnit(ip(180)), nullptr);
    EXPECT_EQ(dm.Devices().Receivers().size(), 41u);
    EXPECT_EQ(dm.Devices().BaseUnits().size(), 14u);
    EXPECT_EQ(dm.Devices().RemoteUnits().size(), 9u);
    // Receivers and base units get a load selection each, remote units get none: 41 + 14 = 55
    // although 9 remote units are registered.
    EXPECT_EQ(dm.Devices().LoadSelections().size(), 41u + 14u);
}

TEST_F(DataManager, TransmitterTypesSortCaseSensitiveAndFindIgnoringCase)
{
    // Added in the order B, a, A and expected as A, B, a: the list sorts by character code, where
    // capitals come before small letters. Lookups ignore case, so with both A and a present the
    // sort order decides which one is found.
    dm.TransmitterTypes().AddTransmitterType(type("B", "fileB"));
    dm.TransmitterTypes().AddTransmitterType(type("a", "filea"));
    dm.TransmitterTypes().AddTransmitterType(type("A", "fileA"));
    ASSERT_EQ(dm.TransmitterTypes().TransmitterTypeCount(), 3);
    EXPECT_STREQ(dm.TransmitterTypes().GetTransmitterTypeAt(0)->typeName, "A");
    EXPECT_STREQ(dm.TransmitterTypes().GetTransmitterTypeAt(1)->typeName, "B");
    EXPECT_STREQ(dm.TransmitterTypes().GetTransmitterTypeAt(2)->typeName, "a");
    EXPECT_EQ(dm.TransmitterTypes().GetTransmitterTypeAt(3), nullptr);
    EXPECT_EQ(dm.TransmitterTypes().GetTransmitterTypeAt(-1), nullptr);
    ASSERT_TRUE(dm.TransmitterTypes().FindTransmitterType(QStringLiteral("b")));
    EXPECT_STREQ(dm.TransmitterTypes().FindTransmitterType(QStringLiteral("b"))->typeName, "B");
    EXPECT_STREQ(dm.TransmitterTypes().FindTransmitterType("a")->typeName, "A"); // first match from the head
    EXPECT_STREQ(dm.TransmitterTypes().FindTransmitterTypeByFile(QStringLiteral("FILEB"))->typeName, "B");
    EXPECT_EQ(dm.TransmitterTypes().FindTransmitterType(QStringLiteral("C")), nullptr);
}

TEST_F(DataManager, BaseUnitLookupsBySlot)
{
    std::int32_t next = 0;
    dm.RegisterReceiver(ip(21), next);
    dm.RegisterReceiver(ip(22), next);
    // Slot 1 holds address 23 but is marked unused, and no receiver 23 is registered, so the
    // lookups below can only work from the slot address.
    baseUnit(20, {{21, true}, {23, false}, {22, true}});

    EXPECT_EQ(+dm.Devices().FindBaseUnit(ip(23))->address, ip(20)); // unused slot still finds it
    EXPECT_EQ(dm.Devices().FindBaseUnit(0), nullptr);
    EXPECT_TRUE(dm.Devices().IsBaseUnitRegistered(ip(20)));
    EXPECT_FALSE(dm.Devices().IsBaseUnitRegistered(ip(21)));

    // The next address is kept in 64 bits so that -1 for an address without a base unit stays
    // distinct from each possible 32-bit address, while 0 means that no further receiver follows.
    struct Case { std::uint32_t address; int slot; SlotOccupancy has; std::int64_t next; int type; };
    constexpr SlotOccupancy occupied = SlotOccupancy::Occupied;
    // From 21 in slot 0 the next receiver is 22, since the unused slot 1 is skipped; 22 is in the
    // last slot and gets 0. The base unit's own address has slot -1 but still counts as occupied.
    // Type 5 is a base unit, and the unknown address 99 falls back to type 1.
    const Case cases[] = {
        {ip(21), 0, occupied, ip(22), 1}, {ip(23), 1, occupied, ip(22), 1}, {ip(22), 2, occupied, 0, 1},
        {ip(20), -1, occupied, 0, 5},     {ip(99), -1, SlotOccupancy::NoBaseUnit, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dm.Devices().GetBaseUnitSlot(c.address), c.slot) << ntohl(c.address);
        EXPECT_EQ(dm.Devices().BaseUnitHasReceivers(c.address), c.has) << ntohl(c.address);
        EXPECT_EQ(dm.Devices().GetNextSlotReceiver(c.address), c.next) << ntohl(c.address);
        EXPECT_EQ(dm.Devices().GetDeviceType(c.address), c.type) << ntohl(c.address);
    }
    // CH1/CH2 of the receiver in slot 3 (index 2).
    EXPECT_EQ(dm.Devices().GetBaseUnitChannelPosition(2), 4);
    // The position is twice the slot index plus the channel's place in its receiver. Receiver 22
    // was registered second, so it owns ids 2 and 3, and it sits at index 2: id 3 gives 2 * 2 + 1
    // = 5. An id without a channel gives -1.
    EXPECT_EQ(dm.Devices().GetBaseUnitChannelPosition(3), 5);
    EXPECT_EQ(dm.Devices().GetBaseUnitChannelPosition(0), 0);
    EXPECT_EQ(dm.Devices().GetBaseUnitChannelPosition(77), -1);

    dm.Devices().RegisterRemoteUnit(ip(30));
    EXPECT_EQ(dm.Devices().GetDeviceType(ip(30)), 2);
    // The type of a registered receiver follows its model code, so the answer for 21 changes from
    // 1 to 6.
    dm.Devices().FindReceiver(ip(21))->modelCode = 6;
    EXPECT_EQ(dm.Devices().GetDeviceType(ip(21)), 6);
}

TEST_F(DataManager, RemovingABaseUnitRemovesItsSlotReceiversWithChannels)
{
    std::int32_t next = 0;
    dm.RegisterReceiver(ip(1), next);
    dm.RegisterReceiver(ip(21), next);
    dm.RegisterReceiver(ip(22), next);
    baseUnit(20, {{21, true}, {22, false}, {0, false}});
    // Set to 0 here so that the check below counts only what the removal reports.
    dm.changed = 0;
    // Removal goes by slot address and ignores the used flag: 22 is removed too, although its slot
    // is unused. Receiver 1 stays with its two channels, and one change is reported for the whole
    // step.
    dm.Devices().RemoveBaseUnit(ip(20));
    ASSERT_EQ(dm.Devices().Receivers().size(), 1u);
    EXPECT_EQ(+dm.Devices().Receivers()[0]->address, ip(1));
    ASSERT_EQ(dm.Devices().Channels().size(), 2u);
    EXPECT_EQ(dm.Devices().LoadSelections().size(), 2u); // the base unit's own selection is the caller's to remove
    EXPECT_TRUE(dm.Devices().BaseUnits().empty());
    EXPECT_EQ(dm.changed, 1);

    // Clearing removes only used slots' receivers.
    dm.RegisterReceiver(ip(31), next);
    dm.RegisterReceiver(ip(32), next);
    baseUnit(30, {{31, true}, {32, false}, {0, false}});
    dm.Devices().ClearBaseUnits();
    // Receiver 1 is left from the first half and 32 survives because its slot is unused, unlike
    // receiver 22 in the single removal above.
    EXPECT_EQ(dm.Devices().Receivers().size(), 2u);
    EXPECT_EQ(dm.Devices().FindReceiver(ip(31)), nullptr);
    EXPECT_NE(dm.Devices().FindReceiver(ip(32)), nullptr);
}

TEST_F(DataManager, BaseUnitSlotChangesAgainstSnapshot)
{
    BaseUnitRecord* b = baseUnit(20, {{21, true}, {0, false}, {0, false}});
    EXPECT_TRUE(dm.Devices().HaveBaseUnitSlotsChanged()); // no snapshot copy and a used slot
    dm.Devices().SnapshotBaseUnits();
    EXPECT_FALSE(dm.Devices().HaveBaseUnitSlotsChanged());
    // Only the address changes while the slot stays unused, and this already counts as a
    // difference from the snapshot.
    b->slotAddresses[1] = ip(22);
    EXPECT_TRUE(dm.Devices().HaveBaseUnitSlotsChanged());
    dm.Devices().SnapshotBaseUnits();
    // A base unit added after the snapshot makes no difference as long as none of its slots is
    // used.
    baseUnit(40, {{0, false}, {0, false}, {0, false}});
    EXPECT_FALSE(dm.Devices().HaveBaseUnitSlotsChanged());
    EXPECT_FALSE(dm.Devices().IsAnyBaseUnitChanged());
    // This query reads the flag in the record and does not depend on the snapshot.
    b->slotsChanged = 1;
    EXPECT_TRUE(dm.Devices().IsAnyBaseUnitChanged());
}

TEST_F(DataManager, DuplicateSlots)
{
    struct Case { int s0; bool u0; int s1; bool u1; int s2; int expected; };
    // The result is the index of the offending slot, or -1. A slot offends if it holds the unit's
    // own address, as 50 does, or repeats an earlier used slot. It need not be used itself: 1 used
    // then 1 unused gives 1, but 1 unused then 1 used gives -1. Empty slots never clash with each
    // other.
    const Case cases[] = {
        {1, true, 2, true, 3, -1}, {1, true, 50, true, 3, 1}, {1, true, 1, false, 3, 1},
        {1, false, 1, true, 3, -1}, {1, true, 2, true, 2, 2}, {0, false, 0, false, 0, -1},
    };
    for (const Case& c : cases) {
        BaseUnitRecord b;
        b.address = ip(50);
        b.slotAddresses[0] = c.s0 ? ip(c.s0) : 0;
        b.slotAddresses[1] = ip(c.s1);
        b.slotAddresses[2] = c.s2 ? ip(c.s2) : 0;
        b.slotUsed[0] = c.u0;
        b.slotUsed[1] = c.u1;
        // Slot 1 was filled with ip(0) above for host 0, so it is set back to the empty value
        // here.
        if (!c.s1)
            b.slotAddresses[1] = 0;
        EXPECT_EQ(FindDuplicateSlot(b), c.expected) << c.s0 << ' ' << c.s1 << ' ' << c.s2;
    }
}

TEST_F(DataManager, AddressTables)
{
    for (int host : {9, 3, 200, 7})
        ASSERT_TRUE(AddDeviceAddress(kAddressBaseUnit, ip(host)));
    SortBaseUnitAddresses();
    const std::uint32_t sorted[] = {ip(3), ip(7), ip(9), ip(200)};
    EXPECT_TRUE(std::equal(sorted, sorted + 4, g_baseUnitIps));

    // Address 7 stood at index 1 after sorting. The entries behind it move down, so 9 takes its
    // place, and the freed last entry is set to 0.
    EXPECT_EQ(RemoveDeviceAddress(kAddressBaseUnit, ip(7)), 1);
    EXPECT_EQ(g_baseUnitCount, 3);
    EXPECT_EQ(g_baseUnitIps[1], ip(9));
    EXPECT_EQ(g_baseUnitIps[3], 0u);
    EXPECT_EQ(RemoveDeviceAddress(kAddressBaseUnit, ip(7)), 3); // absent: the count, nothing changed
    EXPECT_EQ(g_baseUnitCount, 3);

    AddDeviceAddress(kAddressReceiver, ip(1));
    AddDeviceAddress(kAddressRemoteUnit, ip(2));
    EXPECT_EQ(GetDeviceAddressCount(0), 1);
    EXPECT_EQ(GetDeviceAddressCount(3), 1);
    EXPECT_EQ(GetDeviceAddressCount(1), 1);
    // Kind 2 is the base units, of which three remain after the removal; a kind that does not
    // exist, such as 4, counts as 0.
    EXPECT_EQ(GetDeviceAddressCount(2), 3);
    EXPECT_EQ(GetDeviceAddressCount(4), 0);

    // Entry and count have to change together: the address goes in at the old count, which is then
    // raised.
    g_omitIps[g_omitIpCount++] = ip(5);
    EXPECT_TRUE(IsOmitAddress(ip(5)));
    EXPECT_FALSE(IsOmitAddress(ip(1)));
}

TEST_F(DataManager, AddressInUseAndSlotAddresses)
{
    AddDeviceAddress(kAddressBaseUnit, ip(20));
    AddDeviceAddress(kAddressReceiver, ip(21));
    AddDeviceAddress(kAddressReceiver, ip(1));
    AddDeviceAddress(kAddressRemoteUnit, ip(30));
    baseUnit(20, {{21, true}, {0, false}, {0, false}});

    EXPECT_TRUE(dm.Devices().IsAddressInUse(ip(20), 0, false));
    EXPECT_TRUE(dm.Devices().IsAddressInUse(ip(21), 0, false));
    // Address 21 sits in a slot of base unit 20, so it is not a conflict when that unit is named
    // and the flag is set. Receiver 1 belongs to no slot of the unit and stays in use under the
    // same arguments.
    EXPECT_FALSE(dm.Devices().IsAddressInUse(ip(21), ip(20), true));
    EXPECT_TRUE(dm.Devices().IsAddressInUse(ip(1), ip(20), true));
    EXPECT_TRUE(dm.Devices().IsAddressInUse(ip(30), 0, true));
    EXPECT_FALSE(dm.Devices().IsAddressInUse(ip(99), 0, false));

    EXPECT_TRUE(dm.Devices().IsBaseUnitSlotAddress(ip(21)));
    EXPECT_FALSE(dm.Devices().IsBaseUnitSlotAddress(ip(1)));
}

TEST_F(DataManager, PendingRequestsPerDeviceAndConflicts)
{
    auto request = [](std::uint32_t address, int command) {
        PendingRequest p;
        // Initialised first, so that the address and command set afterwards are not overwritten.
        InitDeviceRequest(p.request, 500);
        p.request.address = address;
        p.request.command = std::uint8_t(command);
        p.requester = 42;
        return p;
    };
    dm.Queues().AddPendingRequest(request(ip(1), 16));
    dm.Queues().AddPendingRequest(request(ip(2), 22));
    dm.Queues().AddPendingRequest(request(ip(1), 18));
    dm.Queues().AddPendingRequest(request(ip(1), 19));
    EXPECT_EQ(dm.Queues().CountPendingRequests(ip(1)), 3);
    EXPECT_EQ(dm.Queues().FirstPendingRequest(ip(1))->request.command, 16);
    // Only the oldest request of the device goes: 16 is removed and 18 moves to the front.
    dm.Queues().RemovePendingRequest(ip(1));
    EXPECT_EQ(dm.Queues().FirstPendingRequest(ip(1))->request.command, 18);

    // Taking returns the remaining requests, 18 and 19, in the order they were added and empties
    // the queue for this device only.
    const auto taken = dm.Queues().TakePendingRequests(ip(1));
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].request.command, 19);
    EXPECT_EQ(dm.Queues().CountPendingRequests(ip(1)), 0);
    EXPECT_EQ(dm.Queues().CountPendingRequests(ip(2)), 1); // another device's request stays
    dm.Queues().ClearPendingRequests();
    EXPECT_EQ(dm.Queues().FirstPendingRequest(ip(2)), nullptr);

    EXPECT_EQ(dm.Queues().AddConflictAddress(ip(5)), 0);
    EXPECT_EQ(dm.Queues().AddConflictAddress(ip(6)), 1);
    // Adding an address again returns the index it already has and stores no second copy.
    EXPECT_EQ(dm.Queues().AddConflictAddress(ip(5)), 0);
    std::vector<std::uint32_t> conflicts;
    conflicts = dm.Queues().ConflictAddresses();
    EXPECT_EQ(conflicts, (std::vector<std::uint32_t>{ip(5), ip(6)}));
    dm.Queues().ClearConflictAddresses();
    conflicts = dm.Queues().ConflictAddresses();
    EXPECT_TRUE(conflicts.empty());
}

TEST_F(DataManager, ChannelVersionClass)
{
    struct Case { const char* version; int cls; };
    // Only 0.04 and 0.05 have a class of their own; older and newer versions alike fall into class
    // 0, so this is no "at least" comparison.
    for (const Case& c : {Case{"0.01", 0}, Case{"0.03", 0}, Case{"0.04", 1}, Case{"0.05", 2}, Case{"1.00", 0}}) {
        ChannelRecord ch;
        // Copies the four characters without a terminating zero.
        std::memcpy(ch.transmitterSettings.transmitterVersion, c.version, 4);
        EXPECT_EQ(GetChannelVersionClass(ch), c.cls) << c.version;
    }
}
