/*
 * Pins down what device records and wire blocks hold before a device has answered. One group of
 * tests calls the init functions on records with values already changed, to show which fields are
 * overwritten. Another compares whole blocks byte for byte with hand-built images, so a moved or
 * resized field shows up even when its value is right. The last test checks that type blocks
 * compare and copy by content, including their tables.
 */
#include "ModelFixture.h"

#include "model/DeviceRecords.h"
#include "model/FirmwareGates.h"

#include <cstring>

namespace {

// Copies the object's memory as it stands, padding included, so one vector comparison covers size,
// field offsets and default values together.
template <class T>
std::vector<std::uint8_t> bytesOf(const T& value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    return std::vector<std::uint8_t>(p, p + sizeof value);
}

class DeviceRecords : public ModelFixture {};

} // namespace

TEST_F(DeviceRecords, NewReceiverHasModelOneAndUnreportedBandsAndZeroVersion)
{
    ReceiverRecord r;
    // A value other than the default shows that InitReceiverRecord itself writes 255 here.
    r.receiverBlock.band = 7;
    InitReceiverRecord(r);
    EXPECT_EQ(r.modelCode, 1);
    EXPECT_EQ(r.secureKeyMode, 1);
    EXPECT_EQ(r.receiverBlock.band, 255);
    EXPECT_EQ(r.receiverBlock.bandBlock, 255);
    EXPECT_EQ(r.receiverBlock.channelPresence, 255);
    EXPECT_EQ(r.version[0], 0);
    // A zeroed version reads as 0, not as "not reported".
    EXPECT_EQ(ParseReceiverVersion(&r), 0.0);
}

TEST_F(DeviceRecords, DefaultWireBlocksHaveTheirExactBytes)
{
    std::vector<std::uint8_t> receiver(52, 0);
    receiver[6] = 255;
    receiver[26] = 1;
    receiver[45] = receiver[46] = 255;
    receiver[48] = receiver[49] = receiver[50] = receiver[51] = 0xFF;
    EXPECT_EQ(bytesOf(ReceiverBlock{}), receiver);

    std::vector<std::uint8_t> status(44, 0);
    status[2] = 4;
    status[3] = 1;
    status[13] = 1;
    status[37] = status[38] = status[39] = 255;
    status[40] = status[41] = status[42] = status[43] = 0xFF;
    EXPECT_EQ(bytesOf(ChannelStatusBlock{}), status);

    std::vector<std::uint8_t> txStatus(26, 0);
    txStatus[3] = 1;
    // Seven characters without the terminator; the bytes after them are 0 from the vector's fill.
    std::memcpy(&txStatus[5], "NO DATA", 7);
    EXPECT_EQ(bytesOf(TransmitterStatusBlock{}), txStatus);

    std::vector<std::uint8_t> baseUnit(64, 0);
    baseUnit[4] = baseUnit[5] = 1;
    baseUnit[27] = 1;
    EXPECT_EQ(bytesOf(BaseUnitBlock{}), baseUnit);

    DeviceRequest request;
    // Set before the init call, and the expected image has zeros instead of these bytes, so init
    // must wipe the address. The 500 comes out as 0x01F4, low byte first: F4, 01.
    request.address = 0xAABBCCDD;
    InitDeviceRequest(request, 500);
    std::vector<std::uint8_t> req(29, 0);
    req[0] = 0xF4;
    req[1] = 0x01;
    req[13] = 4;
    req[14] = 255;
    EXPECT_EQ(bytesOf(request), req);
}

TEST_F(DeviceRecords, NewChannelShowsNoDataAndRegionRfPower)
{
    struct Case { int region; std::uint16_t rfPower; };
    const Case cases[] = {{1, 0x000A}, {2, 0x200A}, {3, 0x200A}, {4, 0x400A}, {5, 0x0000}};
    for (const Case& c : cases) {
        ChannelRecord ch(c.region);
        // The unary plus gives the macro an int temporary, so no reference is bound to the field
        // itself.
        EXPECT_EQ(+ch.transmitterSettings.rfPower, c.rfPower) << "region " << c.region;
        EXPECT_EQ(AnsiFieldToString(16, ch.transmitterStatus.transmitterLabel), QStringLiteral("NO DATA"));
        EXPECT_EQ(AnsiFieldToString(16, ch.transmitterSettings.transmitterName), QStringLiteral("<NO DATA>"));
        EXPECT_EQ(ch.transmitterSettings.inputLevel, 0x10);
        EXPECT_EQ(ch.transmitterSettings.transmitterModel, 1);
        EXPECT_EQ(ch.transmitterSettings.phantomSwitch, 1);
        EXPECT_EQ(ch.transmitterSettings.powerSave, 1);
        EXPECT_EQ(ch.id, 0);
        for (int row : ch.pageRows)
            EXPECT_EQ(row, -1);
    }
}

TEST_F(DeviceRecords, SettingsBlockResetKeepsRfPowerOutsideKnownRegionsAndClearsBits10And11)
{
    TransmitterSettingsBlock block;
    // Region 7 has no power value of its own, so the old one stays except for bits 10 and 11:
    // 0x2C32 without 0x0C00 is 0x2032. Region 4 below replaces the whole value with 0x400A.
    block.rfPower = 0x2C32;
    block.att = 9;
    InitChannelReceiverBlock(block, 7);
    EXPECT_EQ(+block.rfPower, 0x2032);
    EXPECT_EQ(block.att, 0);
    InitChannelReceiverBlock(block, 4);
    EXPECT_EQ(+block.rfPower, 0x400A);
}

TEST_F(DeviceRecords, TypeBlocksCompareByValueIncludingTables)
{
    ChannelRecord a;
    ChannelRecord b;
    a.transmitterType.rfPowerCount = b.transmitterType.rfPowerCount = 2;
    a.transmitterType.rfPowerEntries = {0x1001, 0x2005};
    b.transmitterType.rfPowerEntries = {0x1001, 0x2005};
    EXPECT_TRUE(a.transmitterType == b.transmitterType);
    ChannelRecord copy = a;
    copy.transmitterType.rfPowerEntries[1] = 0x2006;
    EXPECT_FALSE(copy.transmitterType == a.transmitterType);
    EXPECT_EQ(a.transmitterType.rfPowerEntries[1], 0x2005); // the copy owns its own table
    // No count changes here, so equality has to look at the table entries as well.
    b.transmitterType.lcfEntries = {1};
    EXPECT_FALSE(a.transmitterType == b.transmitterType);
}
