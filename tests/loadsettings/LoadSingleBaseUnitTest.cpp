// The table-driven single loads: one base unit (mode 6) and one portable
// receiver in a base unit (mode 7), against emulated devices.
#include "AllDevicesFixture.h"

namespace {

using namespace loadtest;
using devsim::ipv4;
namespace L = devsim::layout;

// Drives the dialog with the singleBaseUnit step table, which serves both modes; loadMode and
// g_loadTargetAddress decide which device is loaded. Devices are seeded into the records first,
// then mode and target are set, the dialog is made and the present settings are backed up before a
// test edits a record. The frames, the compare marks and the box text then show how far the load
// came. The last test skips the normal run and hands the timer a step of its own.
const std::uint32_t kZq = ipv4(127, 0, 0, 9);
const std::uint32_t kSlot1 = ipv4(127, 0, 0, 21);
const std::uint32_t kSlot2 = ipv4(127, 0, 0, 22);

class LoadSingleBaseUnitTest : public AllDevicesTest {
protected:
    // The lookup result is dereferenced directly, so the base unit must already be in the records
    // when this is called.
    BaseUnitRecord& zqRecord() { return *frame.data.Devices().FindBaseUnit(net(kZq)); }
};

TEST_F(LoadSingleBaseUnitTest, APortableReceiverGetsOnlyItsOwnSettingsForThePoweredChannels)
{
    devsim::BaseUnitModel& zq = addBaseUnit(kZq);
    addPortable(zq, kZq, 0, kSlot1);
    devsim::ReceiverModel& p = addPortable(zq, kZq, 1, kSlot2);
    // 0x02 sets bit 1 alone, which is CH2. That is why the channel frames expected below all end
    // in /2.
    p.setChannelPresence(0x02); // CH1 off
    seedFromDevices();
    frame.loadMode = LOAD_SINGLE_PORTABLE_RECEIVER;
    // The target is the portable receiver's own address, not the base unit's; the base unit is
    // still asked first (S11, G4) which receiver sits in the slot.
    g_loadTargetAddress = int(net(kSlot2));
    auto d = makeDialog(DefaultLoadSequences().singleBaseUnit);
    // Must come before the name is edited, or the backup would already hold the new name.
    d->run().Device().BackupReceiverSettings();
    std::strcpy(record(kSlot2).receiverBlock.name, "HANDHELD");
    runToEnd(*d);

    EXPECT_TRUE(boxTexts().empty()) << lastBox();
    EXPECT_EQ(framesOf(zq), (std::vector<std::string>{"S11", "G4"}));
    EXPECT_EQ(framesOf(p), (std::vector<std::string>{"S12", "S11", "G1", "G2", "G7", "S19", "S22", "S23", "G16", "G16",
                                                     "S18/2", "S32/2", "S42/2", "S43/2", "S48/2", "S33/2", "S34/2",
                                                     "G16"}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p.unit[L::unit::Name])), "HANDHELD");
    EXPECT_EQ(frame.messageLog.of(WM_LOG_MESSAGE).size(), 1u);
}

TEST_F(LoadSingleBaseUnitTest, ABaseUnitReportingAnotherReceiverInTheSlotEndsWithoutAnySetting)
{
    devsim::BaseUnitModel& zq = addBaseUnit(kZq);
    devsim::ReceiverModel& p = addPortable(zq, kZq, 0, kSlot1);
    seedFromDevices();
    // Changed after seeding, so the record still holds kSlot1 for slot 0 while the base unit now
    // reports a different address.
    zq.slotReports[0].address = ipv4(127, 0, 0, 77);
    frame.loadMode = LOAD_SINGLE_PORTABLE_RECEIVER;
    g_loadTargetAddress = int(net(kSlot1));
    auto d = makeDialog(DefaultLoadSequences().singleBaseUnit);
    d->run().Device().BackupReceiverSettings();
    runToEnd(*d);

    EXPECT_TRUE(framesOf(p).empty());
    EXPECT_EQ(framesOf(zq), (std::vector<std::string>{"S11", "G4"}));
    // The whole word is compared: slot index 0 gives Slot1, NoResponse is added, and no other mark
    // may be set.
    EXPECT_EQ(std::uint16_t(zqRecord().compareMarks), zqmark::NoResponse | zqmark::Slot1);
    EXPECT_EQ(record(kSlot1).compareMarks[rxmark::kNoResponse], 1);
    // The address reported by the base unit must not replace the one stored in the record.
    EXPECT_EQ(std::uint32_t(zqRecord().slotAddresses[0]), net(kSlot1));
    EXPECT_EQ(lastBox().substr(0, 64), "A receiver or a base unit does not response to Dezodazizevedar.\n");
}

TEST_F(LoadSingleBaseUnitTest, AFailedBaseUnitNameSendEndsFailedKeepingTheLoadedSettings)
{
    devsim::BaseUnitModel& zq = addBaseUnit(kZq);
    seedFromDevices();
    frame.loadMode = LOAD_SINGLE_BASE_UNIT;
    g_loadTargetAddress = int(net(kZq));
    auto d = makeDialog(DefaultLoadSequences().singleBaseUnit);
    d->run().Device().BackupBaseUnit();
    zqRecord().baseUnitBlock.antAttA = 4;
    // The refusal hits S23 midway through the settings, so S17 to S22 have gone out, S23 is not
    // repeated and no read-back follows.
    zq.injectCommandFault(23, devsim::ReplyFault::Refuse);
    runToEnd(*d);

    EXPECT_EQ(framesOf(zq), (std::vector<std::string>{"S11", "G1", "G2", "S17", "S18", "S19", "S20", "S21", "S22",
                                                      "S23"}));
    EXPECT_EQ(std::uint16_t(zqRecord().compareMarks), zqmark::Name);
    // Edited after the backup, so 4 shows that the backup was not put back; a failed single
    // receiver load, in contrast, does restore its records.
    EXPECT_EQ(zqRecord().baseUnitBlock.antAttA, 4);
    EXPECT_EQ(lastBox(), "Dezodazizevedar failed to load some settings to a device.\nThey are  indicated by yellow on "
                         "Property List.\n");
    EXPECT_EQ(d->run().GoesOnline(), 0);
}

TEST_F(LoadSingleBaseUnitTest, AStepMissingFromTheTableEndsTheLoadWithTheExpectedErrorSentence)
{
    addBaseUnit(kZq);
    seedFromDevices();
    frame.loadMode = LOAD_SINGLE_BASE_UNIT;
    g_loadTargetAddress = int(net(kZq));
    auto d = makeDialog(DefaultLoadSequences().singleBaseUnit);
    d->OnInitDialog();
    d->run().engine().Stop();
    d->run().engine().Resume();
    // The handler gets a step number the table does not handle. The dialog must still close with
    // kIdOk and show the sentence instead of waiting.
    d->run().OnTimer(275);
    EXPECT_EQ(d->result(), CLoadSettings::kIdOk);
    EXPECT_EQ(lastBox(), "An expected error has occurred.");
}

} // namespace
