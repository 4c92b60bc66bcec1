/*
 * Checks which features a receiver or base unit offers, given its model, firmware version, band
 * block and the online state. The first test fixes how version text becomes a number, since the
 * limits in the later tables depend on it. Those tables put versions just below and just above a
 * limit side by side. The last two tests cover lookups by address through CDataManager and the
 * conversion of fixed-width text fields.
 */
#include "ModelFixture.h"

#include "model/DataManager.h"
#include "model/FirmwareGates.h"

#include <cstring>

namespace {

class FirmwareGates : public ModelFixture {
protected:
    // Copies the version without a terminator and cuts it at the field's size. The default band
    // block 255 is what a new receiver carries.
    static ReceiverRecord receiver(int model, const char* version, int bandBlock = 255)
    {
        ReceiverRecord r;
        r.modelCode = std::uint8_t(model);
        std::memcpy(r.version, version, std::min<std::size_t>(std::strlen(version), sizeof r.version));
        r.receiverBlock.bandBlock = std::uint8_t(bandBlock);
        return r;
    }
    void setLoading(bool loading) { host.isLoadingSettings = loading; }
};

} // namespace

TEST_F(FirmwareGates, VersionTexts)
{
    // Text without a dot is read in hundredths when it is "112", giving 1.12, yet "2" stays 2. A
    // leading space gives -1, which marks a version not reported, while empty text and "x.12" give
    // 0.
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"1.12", 1.12}, {"112", 1.12}, {"1.11", 1.11}, {" 1.12", -1}, {"", 0}, {"2", 2}, {"1.2", 1.2}, {"x.12", 0},
    };
    for (const Case& c : cases) {
        char field[8] = {};
        std::memcpy(field, c.text, std::strlen(c.text));
        EXPECT_DOUBLE_EQ(ParseVersionText(field, sizeof field), c.value) << '"' << c.text << '"';
    }
}

TEST_F(FirmwareGates, ExtendedStatusAndAfOutput)
{
    // A blank version doesn't act like a low one. Model 1 with " " has AF output but no extended
    // status, while 1.25 gives the reverse; model 4 with " " has both.
    struct Case { int model; const char* version; bool extended; bool afOutput; };
    const Case cases[] = {
        {1, "1.10", false, false}, {1, "1.11", true, false}, {1, " ", false, true}, {1, "1.26", true, true},
        {1, "1.25", true, false},  {3, "1.05", true, false}, {3, "1.06", true, true}, {4, "1.00", true, false},
        {4, "1.01", true, true},   {4, " ", true, true},     {6, "0.01", true, true}, {2, "1.00", false, true},
    };
    for (const Case& c : cases) {
        const ReceiverRecord r = receiver(c.model, c.version);
        EXPECT_EQ(IsExtendedStatusReceiver(&r), c.extended) << c.model << ' ' << c.version;
        EXPECT_EQ(IsAfOutputSupported(&r), c.afOutput) << c.model << ' ' << c.version;
    }
    EXPECT_FALSE(IsExtendedStatusReceiver(nullptr));
    EXPECT_FALSE(IsAfOutputSupported(nullptr));
}

TEST_F(FirmwareGates, CodecMode)
{
    // Model 4 with band block 3 needs 1.12 for mode 2 when online, but gets it with 1.11 when
    // offline. With band block 2 it has mode 1 at 1.00 and mode 2 from 1.01. The setting can be
    // changed in the rows where a mode above 0 comes back.
    struct Case { int model; const char* version; int bandBlock; bool online; int result; int mode; int settable; };
    const Case cases[] = {
        {6, "1.00", 3, true, 1, 2, 1},  {4, "1.11", 3, true, 1, 0, 0},  {4, "1.11", 3, false, 1, 2, 1},
        {4, "1.12", 3, true, 1, 2, 1},  {4, "1.00", 2, true, 1, 1, 1},  {4, "1.01", 2, true, 1, 2, 1},
        {4, " ", 2, true, 1, 2, 1},     {4, " ", 3, true, 1, 0, 0},     {1, "9.99", 2, false, 0, -7, 0},
        {3, "9.99", 2, true, 0, -7, 0},
    };
    for (const Case& c : cases) {
        setOnline(c.online);
        const ReceiverRecord r = receiver(c.model, c.version, c.bandBlock);
        // A value no row expects as a real mode: for models 1 and 3 the call returns 0 and must
        // leave it untouched.
        int mode = -7;
        EXPECT_EQ(GetMaxCodecModeOf(&r, host, mode), c.result) << c.model << ' ' << c.version << ' ' << c.bandBlock;
        EXPECT_EQ(mode, c.mode) << c.model << ' ' << c.version << ' ' << c.bandBlock;
        EXPECT_EQ(IsCodecModeSettable(&r, host, true), c.settable) << c.model << ' ' << c.version << ' ' << c.bandBlock;
    }
}

TEST_F(FirmwareGates, QlAlertSensitivityAndBaseUnit)
{
    // Offline, even 0.01 passes for models 1, 3 and 4. Online the version counts: model 1 fails at
    // 1.28 and passes at 1.29, model 4 fails at 1.13 and passes at 1.14. Model 6 is refused at
    // 9.99 in both states.
    struct Case { int model; const char* version; bool online; bool loading; bool ql; };
    const Case cases[] = {
        {1, "0.01", false, false, true}, {3, "0.01", false, false, true}, {4, "0.01", false, false, true},
        {6, "9.99", false, false, false}, {6, "9.99", true, false, false}, {1, "1.28", true, false, false},
        {1, "1.29", true, false, true},  {3, "1.09", false, true, true},  {3, "1.08", true, false, false},
        {4, "1.14", true, false, true},  {4, "1.13", true, false, false}, {2, "9.99", true, false, false},
    };
    for (const Case& c : cases) {
        // The host keeps its state between rows, so both flags are set again for each one.
        setOnline(c.online);
        setLoading(c.loading);
        const ReceiverRecord r = receiver(c.model, c.version);
        EXPECT_EQ(IsQlAlertSensSupported(&r, host), c.ql) << c.model << ' ' << c.version << ' ' << c.online;
    }

    // Offline, 1.06 is enough; online it takes 1.07, which may also be written "107". Loading is
    // still false here, from the last row above.
    struct BaseCase { const char* version; bool online; bool supported; };
    for (const BaseCase& c : {BaseCase{"1.06", false, true}, BaseCase{"1.06", true, false},
                              BaseCase{"1.07", true, true}, BaseCase{"107", true, true}}) {
        setOnline(c.online);
        BaseUnitRecord b;
        std::memcpy(b.version, c.version, std::strlen(c.version));
        EXPECT_EQ(IsBaseUnitVersionSupported(&b, host), c.supported) << c.version << ' ' << c.online;
    }
    EXPECT_FALSE(IsBaseUnitVersionSupported(nullptr, host));
}

TEST_F(FirmwareGates, ByAddressVariants)
{
    CDataManager dm(host);
    std::int32_t next = 0;
    ReceiverRecord* portable = dm.RegisterReceiver(ip(11), next);
    // Writes into the registered record itself, so the manager sees the blank version at once and
    // reports -1. An address it doesn't know gives 0 instead.
    std::memset(portable->version, ' ', sizeof portable->version);
    EXPECT_EQ(dm.GetReceiverVersion(ip(11)), -1);
    EXPECT_EQ(dm.GetReceiverVersion(ip(99)), 0);
    EXPECT_FALSE(dm.IsExtendedStatusReceiver(ip(99)));

    BaseUnitRecord* b = dm.Devices().RegisterBaseUnit(ip(10));
    // The slot needs both its address and its used flag, so that ip(11) leads to the base unit at
    // ip(10).
    b->slotAddresses[0] = ip(11);
    b->slotUsed[0] = 1;
    std::memcpy(b->version, "1.06", 4);
    setOnline(true);
    EXPECT_FALSE(dm.IsBaseUnitVersionSupported(ip(11))); // answers for the slot's base unit
    std::memcpy(b->version, "1.07", 4);
    EXPECT_TRUE(dm.IsBaseUnitVersionSupported(ip(11)));
    EXPECT_EQ(dm.GetDeviceVersionText(ip(10), 2), QStringLiteral("1.07"));
    EXPECT_EQ(dm.GetDeviceVersionText(ip(99), 0), QString());
    // Device kind 2 gave the base unit's text above; with 7 the same address gives an empty
    // string.
    EXPECT_EQ(dm.GetDeviceVersionText(ip(10), 7), QString());
}

TEST_F(FirmwareGates, FixedFieldConverters)
{
    // Sixteen characters and no terminator, so the converter has to stop at the given width.
    const char full[16] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'};
    EXPECT_EQ(AnsiFieldToString(16, full), QStringLiteral("ABCDEFGHIJKLMNOP"));
    // Conversion ends at the first zero byte, and the 'x' behind it must not show up.
    const char shortName[16] = {'a', 'b', 'c', 0, 'x'};
    EXPECT_EQ(AnsiFieldToString(16, shortName), QStringLiteral("abc"));
    EXPECT_EQ(AnsiFieldToString(4, full), QStringLiteral("ABCD"));
    char wide[64];
    std::memset(wide, 'w', sizeof wide);
    EXPECT_EQ(AnsiField32ToString(wide).size(), 32);
    EXPECT_EQ(AnsiField64ToString(wide).size(), 64);
}
