#include "ModelFixture.h"

#include "model/DataManager.h"

#include <cstring>

namespace {

class DataManager : public ModelFixture {
protected:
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
        BaseUnitRecord* b = dm.RegisterBaseUnit(ip(base));
        int i = 0;
        for (auto [host, used] : slotList) {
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
    g_nextChannelId = 5;
    ReceiverRecord* a = dm.RegisterReceiver(ip(1), g_nextChannelId, "Unknown");
    ReceiverRecord* b = dm.RegisterReceiver(ip(2), g_nextChannelId);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(+a->channelIds[0], 5);
    EXPECT_EQ(+a->channelIds[1], 6);
    EXPECT_EQ(+b->channelIds[0], 7);
    EXPECT_EQ(+b->channelIds[1], 8);
    EXPECT_EQ(g_nextChannelId, 9);
    ASSERT_EQ(dm.Channels().size(), 4u);
    EXPECT_EQ(dm.Channels()[0]->id, 5);
    EXPECT_EQ(dm.Channels()[3]->id, 8);
    EXPECT_STREQ(dm.FindChannel(6)->transmitterType.typeFileName, "Unknown");
    EXPECT_EQ(dm.FindReceiverIpByChannel(8), ip(2));
    EXPECT_EQ(dm.FindReceiverIpByChannel(99), 0u);

    const LoadSelection& s = dm.LoadSelections()[1];
    EXPECT_EQ(std::uint32_t(s.address), ip(2));
    EXPECT_EQ(s.reserved, 0);
    EXPECT_EQ(s.receiverSelected + s.ch1TransmitterSelected + s.ch2TransmitterSelected, 3);
    dm.SetLoadSelection(ip(2), 0x01000100);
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
    EXPECT_EQ(dm.RegisterReceiver(ip(100), next), nullptr);
    EXPECT_EQ(next, 82);
    for (int i = 0; i < kMaxBaseUnits; ++i)
        ASSERT_TRUE(dm.RegisterBaseUnit(ip(120 + i)));
    EXPECT_EQ(dm.RegisterBaseUnit(ip(150)), nullptr);
    for (int i = 0; i < kMaxRemoteUnits; ++i)
        ASSERT_TRUE(dm.RegisterRemoteUnit(ip(160 + i)));
    EXPECT_EQ(dm.RegisterRemoteUnit(ip(180)), nullptr);
    EXPECT_EQ(dm.Receivers().size(), 41u);
    EXPECT_EQ(dm.BaseUnits().size(), 14u);
    EXPECT_EQ(dm.RemoteUnits().size(), 9u);
    EXPECT_EQ(dm.LoadSelections().size(), 41u + 14u);
}

TEST_F(DataManager, TransmitterTypesSortCaseSensitiveAndFindIgnoringCase)
{
    dm.AddTransmitterType(type("B", "fileB"));
    dm.AddTransmitterType(type("a", "filea"));
    dm.AddTransmitterType(type("A", "fileA"));
    ASSERT_EQ(dm.TransmitterTypeCount(), 3);
    EXPECT_STREQ(dm.GetTransmitterTypeAt(0)->typeName, "A");
    EXPECT_STREQ(dm.GetTransmitterTypeAt(1)->typeName, "B");
    EXPECT_STREQ(dm.GetTransmitterTypeAt(2)->typeName, "a");
    EXPECT_EQ(dm.GetTransmitterTypeAt(3), nullptr);
    EXPECT_EQ(dm.GetTransmitterTypeAt(-1), nullptr);
    ASSERT_TRUE(dm.FindTransmitterType(QStringLiteral("b")));
    EXPECT_STREQ(dm.FindTransmitterType(QStringLiteral("b"))->typeName, "B");
    EXPECT_STREQ(dm.FindTransmitterType("a")->typeName, "A"); // first match from the head
    EXPECT_STREQ(dm.FindTransmitterTypeByFile(QStringLiteral("FILEB"))->typeName, "B");
    EXPECT_EQ(dm.FindTransmitterType(QStringLiteral("C")), nullptr);
}

TEST_F(DataManager, BaseUnitLookupsBySlot)
{
    std::int32_t next = 0;
    dm.RegisterReceiver(ip(21), next);
    dm.RegisterReceiver(ip(22), next);
    baseUnit(20, {{21, true}, {23, false}, {22, true}});

    EXPECT_EQ(+dm.FindBaseUnit(ip(23))->address, ip(20)); // unused slot still finds it
    EXPECT_EQ(dm.FindBaseUnit(0), nullptr);
    EXPECT_TRUE(dm.IsBaseUnitRegistered(ip(20)));
    EXPECT_FALSE(dm.IsBaseUnitRegistered(ip(21)));

    struct Case { std::uint32_t address; int slot; SlotOccupancy has; std::int64_t next; int type; };
    constexpr SlotOccupancy occupied = SlotOccupancy::Occupied;
    const Case cases[] = {
        {ip(21), 0, occupied, ip(22), 1}, {ip(23), 1, occupied, ip(22), 1}, {ip(22), 2, occupied, 0, 1},
        {ip(20), -1, occupied, 0, 5},     {ip(99), -1, SlotOccupancy::NoBaseUnit, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dm.GetBaseUnitSlot(c.address), c.slot) << ntohl(c.address);
        EXPECT_EQ(dm.BaseUnitHasReceivers(c.address), c.has) << ntohl(c.address);
        EXPECT_EQ(dm.GetNextSlotReceiver(c.address), c.next) << ntohl(c.address);
        EXPECT_EQ(dm.GetDeviceType(c.address), c.type) << ntohl(c.address);
    }
    // CH1/CH2 of the receiver in slot 3 (index 2).
    EXPECT_EQ(dm.GetBaseUnitChannelPosition(2), 4);
    EXPECT_EQ(dm.GetBaseUnitChannelPosition(3), 5);
    EXPECT_EQ(dm.GetBaseUnitChannelPosition(0), 0);
    EXPECT_EQ(dm.GetBaseUnitChannelPosition(77), -1);

    dm.RegisterRemoteUnit(ip(30));
    EXPECT_EQ(dm.GetDeviceType(ip(30)), 2);
    dm.FindReceiver(ip(21))->modelCode = 6;
    EXPECT_EQ(dm.GetDeviceType(ip(21)), 6);
}

TEST_F(DataManager, RemovingABaseUnitRemovesItsSlotReceiversWithChannels)
{
    std::int32_t next = 0;
    dm.RegisterReceiver(ip(1), next);
    dm.RegisterReceiver(ip(21), next);
    dm.RegisterReceiver(ip(22), next);
    baseUnit(20, {{21, true}, {22, false}, {0, false}});
    dm.changed = 0;
    dm.RemoveBaseUnit(ip(20));
    ASSERT_EQ(dm.Receivers().size(), 1u);
    EXPECT_EQ(+dm.Receivers()[0]->address, ip(1));
    ASSERT_EQ(dm.Channels().size(), 2u);
    EXPECT_EQ(dm.LoadSelections().size(), 2u); // the base unit's own selection is the caller's to remove
    EXPECT_TRUE(dm.BaseUnits().empty());
    EXPECT_EQ(dm.changed, 1);

    // Clearing removes only used slots' receivers.
    dm.RegisterReceiver(ip(31), next);
    dm.RegisterReceiver(ip(32), next);
    baseUnit(30, {{31, true}, {32, false}, {0, false}});
    dm.ClearBaseUnits();
    EXPECT_EQ(dm.Receivers().size(), 2u);
    EXPECT_EQ(dm.FindReceiver(ip(31)), nullptr);
    EXPECT_NE(dm.FindReceiver(ip(32)), nullptr);
}

TEST_F(DataManager, BaseUnitSlotChangesAgainstSnapshot)
{
    BaseUnitRecord* b = baseUnit(20, {{21, true}, {0, false}, {0, false}});
    EXPECT_TRUE(dm.HaveBaseUnitSlotsChanged()); // no snapshot copy and a used slot
    dm.SnapshotBaseUnits();
    EXPECT_FALSE(dm.HaveBaseUnitSlotsChanged());
    b->slotAddresses[1] = ip(22);
    EXPECT_TRUE(dm.HaveBaseUnitSlotsChanged());
    dm.SnapshotBaseUnits();
    baseUnit(40, {{0, false}, {0, false}, {0, false}});
    EXPECT_FALSE(dm.HaveBaseUnitSlotsChanged());
    EXPECT_FALSE(dm.IsAnyBaseUnitChanged());
    b->slotsChanged = 1;
    EXPECT_TRUE(dm.IsAnyBaseUnitChanged());
}

TEST_F(DataManager, DuplicateSlots)
{
    struct Case { int s0; bool u0; int s1; bool u1; int s2; int expected; };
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
    EXPECT_EQ(GetDeviceAddressCount(2), 3);
    EXPECT_EQ(GetDeviceAddressCount(4), 0);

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

    EXPECT_TRUE(dm.IsAddressInUse(ip(20), 0, false));
    EXPECT_TRUE(dm.IsAddressInUse(ip(21), 0, false));
    EXPECT_FALSE(dm.IsAddressInUse(ip(21), ip(20), true));
    EXPECT_TRUE(dm.IsAddressInUse(ip(1), ip(20), true));
    EXPECT_TRUE(dm.IsAddressInUse(ip(30), 0, true));
    EXPECT_FALSE(dm.IsAddressInUse(ip(99), 0, false));

    EXPECT_TRUE(dm.IsBaseUnitSlotAddress(ip(21)));
    EXPECT_FALSE(dm.IsBaseUnitSlotAddress(ip(1)));
}

TEST_F(DataManager, PendingRequestsPerDeviceAndConflicts)
{
    auto request = [](std::uint32_t address, int command) {
        PendingRequest p;
        InitDeviceRequest(p.request, 500);
        p.request.address = address;
        p.request.command = std::uint8_t(command);
        p.requester = 42;
        return p;
    };
    dm.AddPendingRequest(request(ip(1), 16));
    dm.AddPendingRequest(request(ip(2), 22));
    dm.AddPendingRequest(request(ip(1), 18));
    dm.AddPendingRequest(request(ip(1), 19));
    EXPECT_EQ(dm.CountPendingRequests(ip(1)), 3);
    EXPECT_EQ(dm.FirstPendingRequest(ip(1))->request.command, 16);
    dm.RemovePendingRequest(ip(1));
    EXPECT_EQ(dm.FirstPendingRequest(ip(1))->request.command, 18);

    const auto taken = dm.TakePendingRequests(ip(1));
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].request.command, 19);
    EXPECT_EQ(dm.CountPendingRequests(ip(1)), 0);
    EXPECT_EQ(dm.CountPendingRequests(ip(2)), 1); // another device's request stays
    dm.ClearPendingRequests();
    EXPECT_EQ(dm.FirstPendingRequest(ip(2)), nullptr);

    EXPECT_EQ(dm.AddConflictAddress(ip(5)), 0);
    EXPECT_EQ(dm.AddConflictAddress(ip(6)), 1);
    EXPECT_EQ(dm.AddConflictAddress(ip(5)), 0);
    std::vector<std::uint32_t> conflicts;
    dm.GetConflictAddresses(conflicts);
    EXPECT_EQ(conflicts, (std::vector<std::uint32_t>{ip(5), ip(6)}));
    dm.ClearConflictAddresses();
    dm.GetConflictAddresses(conflicts);
    EXPECT_TRUE(conflicts.empty());
}

TEST_F(DataManager, ChannelVersionClass)
{
    struct Case { const char* version; int cls; };
    for (const Case& c : {Case{"0.01", 0}, Case{"0.03", 0}, Case{"0.04", 1}, Case{"0.05", 2}, Case{"1.00", 0}}) {
        ChannelRecord ch;
        std::memcpy(ch.transmitterSettings.transmitterVersion, c.version, 4);
        EXPECT_EQ(GetChannelVersionClass(ch), c.cls) << c.version;
    }
}
