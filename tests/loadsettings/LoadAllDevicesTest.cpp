// The all-devices load (modes 0 and 1): the compare phase and the send phase
// against emulated receivers and base units, what each is sent, the marks
// and the summary.
#include "AllDevicesFixture.h"

#include "devices/DeviceMessages.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"

#include <QLabel>

namespace {

using namespace loadtest;
using devsim::ipv4;
namespace L = devsim::layout;

// The fixture helpers and the emulator take these addresses as they stand, while the device
// registry, the socket windows and the stored slot layout hold net() of them. Comparing one form
// with the other would make a lookup or a slot check fail, so keep net() wherever a record is
// searched by hand.
const std::uint32_t kRx1 = ipv4(127, 0, 0, 2);
const std::uint32_t kRx3 = ipv4(127, 0, 0, 3);
const std::uint32_t kRx4 = ipv4(127, 0, 0, 4);
const std::uint32_t kZq = ipv4(127, 0, 0, 9);
const std::uint32_t kSlot1 = ipv4(127, 0, 0, 21);
const std::uint32_t kSlot2 = ipv4(127, 0, 0, 22);

class LoadAllDevicesTest : public AllDevicesTest {};

// Three receivers of different models go through one run, so that the choice of commands can be
// compared model by model. Just the name of the second receiver is edited, which gives the send
// phase one value that the device does not hold yet.
TEST_F(LoadAllDevicesTest, EachModelIsSentItsOwnSettingsAndTheRunEndsLoaded)
{
    devsim::ReceiverModel& m1 = addReceiver(kRx1, kModelDezM07C);
    devsim::ReceiverModel& m3 = addReceiver(kRx3, kModelDezM08C);
    devsim::ReceiverModel& m4 = addReceiver(kRx4, kModelDezM08CK);
    seedFromDevices();
    // The edit has to follow the seeding, since the seeding fills the records from the devices and
    // the device has no such name. After the run the same text must be found in the device's unit
    // block and still in the record.
    std::strcpy(record(kRx3).receiverBlock.name, "FOH");
    CLoadSettings& d = run(LOAD_ALL_RECEIVERS);

    EXPECT_EQ(d.result(), CLoadSettings::kIdOk);
    EXPECT_EQ(d.run().GoesOnline(), 1);
    EXPECT_EQ(d.run().StatusText(), "The process of loading settings is finished.");
    EXPECT_EQ(d.progressPosition(), 100);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m3.unit[L::unit::Name])), "FOH");

    // The whole exchange of a model-1 receiver.
    EXPECT_EQ(framesOf(m1), (std::vector<std::string>{
                                "S11", "G1", "G2", "G7",                                  // compare
                                "S19", "S20", "S21", "S22", "S23", "S18", "S25", "S30",   // unit
                                "S32/1", "S90/1", "S36/1", "S43/1", "S48/1", "S33/1", "S34/1", // CH1
                                "S32/2", "S90/2", "S36/2", "S43/2", "S48/2", "S33/2", "S34/2", // CH2
                                "G16"}));
    // A frame is written as S or G for set or get, then the command code, then a slash and the
    // channel where there is one. S18 and S18/1 are therefore different frames: the first model
    // gets the unit form and must not get the channel form.
    for (const char* f : {"S27", "S42/1", "S42/2", "S40/1", "S40/2", "S41/1", "S41/2", "S18/1", "S18/2"})
        EXPECT_FALSE(has(framesOf(m1), f)) << f;
    for (const char* f : {"S40/1", "S40/2", "S41/1", "S41/2"})
        EXPECT_TRUE(has(framesOf(m3), f)) << f;
    EXPECT_FALSE(has(framesOf(m3), "S27"));
    // The third model is the mirror image for code 18: it gets S18/1 and S18/2 and no plain S18.
    // It also takes 27 and 42, which the first model is never sent, and does without 40, which the
    // second one needs.
    for (const char* f : {"S27", "S18/1", "S18/2", "S42/1", "S42/2", "S41/1", "S41/2"})
        EXPECT_TRUE(has(framesOf(m4), f)) << f;
    EXPECT_FALSE(has(framesOf(m4), "S40/1"));
    EXPECT_FALSE(has(framesOf(m4), "S40/2"));
    EXPECT_FALSE(has(framesOf(m4), "S18"));

    // Nothing marked, and the records hold the stored configuration.
    for (std::uint32_t a : {kRx1, kRx3, kRx4}) {
        std::uint8_t none[15] = {};
        EXPECT_EQ(std::memcmp(record(a).compareMarks, none, 15), 0);
    }
    EXPECT_EQ(std::string(record(kRx3).receiverBlock.name), "FOH");
}

// The decision to withhold the codec mode is made per channel: with the same version and band
// block, CH1 asks for mode 1 and is not sent it, while CH2 asks for mode 0 and is. The withheld
// setting must show as a mark, otherwise the operator would take it as loaded.
TEST_F(LoadAllDevicesTest, AnOldModelFourInBandBlockThreeKeepsItsCodecModeAndGetsItsMark)
{
    devsim::ReceiverModel& m4 = addReceiver(kRx4, kModelDezM08CK, true);
    m4.setVersion("1.11");
    m4.setBandBlock(3);
    seedFromDevices();
    channel(kRx4, 1).channelStatus.codecMode = 1;
    channel(kRx4, 2).channelStatus.codecMode = 0;
    boxAnswer = 2; // stay offline
    CLoadSettings& d = run(LOAD_ALL_RECEIVERS);

    const auto frames = framesOf(m4);
    EXPECT_FALSE(has(frames, "S42/1"));
    EXPECT_TRUE(has(frames, "S42/2"));
    // The whole byte is compared, so a second mark on CH1 would fail here as well as a missing
    // one.
    EXPECT_EQ(record(kRx4).compareMarks[rxmark::channelByte(1, 0)], rxmark::CodecMode);
    EXPECT_EQ(record(kRx4).compareMarks[rxmark::channelByte(2, 0)], 0);
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_TRUE(boxTexts().back().contains("It is possible to change to Online mode.are you sure to change?"));
    // The offer to go online was made but answered with 2, so the run ends offline even though the
    // load itself got through to the question.
    EXPECT_EQ(d.run().GoesOnline(), 0);
}

// The compare phase has to reach all receivers before the first setting goes out. The first
// receiver answers everything and still gets no setting, because the second one is silent; sending
// while comparing would leave the devices half loaded.
TEST_F(LoadAllDevicesTest, AReceiverThatDoesNotAnswerStopsTheLoadBeforeAnythingIsSent)
{
    for (int location : {2, 1}) {
        SCOPED_TRACE(location);
        g_location = location;
        // The second pass registers the same two addresses again, so the emulated receivers, their
        // socket windows and the address list of the first pass must go first. The location is a
        // global and is likewise set anew on each pass.
        receivers.clear();
        frame.receiverSockets.clear();
        ClearDeviceAddresses();
        devsim::ReceiverModel& a = addReceiver(kRx1, kModelDezM07C);
        devsim::ReceiverModel& b = addReceiver(kRx3, kModelDezM08C);
        seedFromDevices();
        // Code 11 is the first frame this receiver gets. With no answer to it, nothing more is
        // sent to the device, not even a second try, which is why its frame list is a single S11.
        b.injectCommandFault(11, devsim::ReplyFault::Silent);
        CLoadSettings& d = run(LOAD_ALL_RECEIVERS);

        EXPECT_EQ(record(kRx3).compareMarks[rxmark::kNoResponse], 1);
        EXPECT_EQ(record(kRx1).compareMarks[rxmark::kNoResponse], 0);
        EXPECT_TRUE(settingsSent(a).empty());
        EXPECT_TRUE(settingsSent(b).empty());
        EXPECT_EQ(framesOf(b), (std::vector<std::string>{"S11"}));
        // The opening sentence depends on the location: 1 names base units as well as receivers, 2
        // names receivers alone. The advice after it is shared by both, so the two branches must
        // each end with a line break.
        const QString expected =
            (location == 1
                 ? QStringLiteral("Some receivers or base units do not response to Dezodazizevedar.\nThere is problem of "
                                  "ip address settings or these receivers, base units are powered off.\n")
                 : QStringLiteral("Some receivers do not response to Dezodazizevedar.\nThere is problem of IP address "
                                  "settings or these receivers are powered off.\n"))
            + QStringLiteral("Please change an ip address for them or edit an ip address for them.\nIt is possible to "
                             "edit an ip address on \"Device information\" dialog.\nPlease confirm settings which are "
                             "indicated by yellow on property list.\n");
        ASSERT_FALSE(boxTexts().empty());
        EXPECT_EQ(lastBox(), expected.toStdString());
        EXPECT_EQ(d.run().GoesOnline(), 0);
    }
}

// A region error ends the compare phase at once, unlike a difference in a setting, and puts the
// program into its busy state. Nothing is sent to either receiver, and the second is not even
// asked to connect.
TEST_F(LoadAllDevicesTest, ADestinationOutsideTheRegionMakesTheProgramBusyWithOneRegionSentence)
{
    devsim::ReceiverModel& a = addReceiver(kRx1, kModelDezM07C);
    devsim::ReceiverModel& b = addReceiver(kRx3, kModelDezM07C);
    a.destinationCode = 9;
    seedFromDevices();
    // The check turns down code 9 alone, so the first receiver is out of its region and the second
    // would pass if the phase got that far.
    frame.host.inRegion = [](std::uint8_t code) { return code != 9; };
    CLoadSettings& d = run(LOAD_ALL_RECEIVERS);

    EXPECT_EQ(frame.busy, 1);
    // The busy notice is posted to the device list once for the run, not once per receiver.
    EXPECT_EQ(frame.deviceList.of(WM_DEVICE_BUSY).size(), 1u);
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(lastBox(),
              "Dezodazizevedar detected region error.\nPlease select the correct region from \"Region setting\".");
    // The phase stopped at the first receiver.
    EXPECT_TRUE(framesOf(b).empty());
    EXPECT_TRUE(settingsSent(a).empty());
    EXPECT_EQ(d.run().GoesOnline(), 0);
}

// The faulty receiver is the second of three, which shows both sides of the stop: the mark on the
// receiver that differs, and no frame at all to the one after it.
TEST_F(LoadAllDevicesTest, AModelMismatchStopsTheCompareAtThatReceiver)
{
    addReceiver(kRx1, kModelDezM07C);
    devsim::ReceiverModel& b = addReceiver(kRx3, kModelDezM08C);
    devsim::ReceiverModel& c = addReceiver(kRx4, kModelDezM08CK);
    seedFromDevices();
    // Changed after the seeding, so the record keeps the old model while the device answers with
    // another. The load must mark the difference and leave the record as it was, since the stored
    // model is what the user configured.
    b.reportedModel = kModelDezM07C;
    run(LOAD_ALL_RECEIVERS);
    EXPECT_EQ(record(kRx3).modelCode, kModelDezM08C); // the stored model stays
    EXPECT_EQ(record(kRx3).compareMarks[rxmark::kUnit1], rxmark::ModelCode);
    EXPECT_TRUE(framesOf(c).empty());
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(lastBox(), "Some settings of \"Receiver Type\" do not accord with the receiver.\nPlease confirm settings "
                        "which are indicated by yellow on property list.\n");
}

// A base unit and its two portable receivers are loaded in one run. A portable receiver gets an
// extra S12 ahead of its connect, and is read back with G16 three times: after the unit settings,
// after CH1 and after CH2.
TEST_F(LoadAllDevicesTest, ABaseUnitAndItsPortableReceiversAreComparedAndSent)
{
    devsim::BaseUnitModel& zq = addBaseUnit(kZq);
    devsim::ReceiverModel& p1 = addPortable(zq, kZq, 0, kSlot1);
    devsim::ReceiverModel& p2 = addPortable(zq, kZq, 1, kSlot2);
    // The presence value is a bit mask with CH1 in bit 0 and CH2 in bit 1. 0x02 therefore leaves
    // out CH1, and the frame list must hold S32/2 but no S32/1.
    p2.setChannelPresence(0x02);
    seedFromDevices();
    frame.data.Devices().FindBaseUnit(net(kZq))->baseUnitBlock.antAttA = 3;
    CLoadSettings& d = run(LOAD_ALL_RECEIVERS);

    // On failure the text of the last message box is printed, as it names the setting or device
    // that kept the run from going online.
    EXPECT_EQ(d.run().GoesOnline(), 1) << (boxTexts().empty() ? QString() : boxTexts().back()).toStdString();
    EXPECT_EQ(zq.block[L::zq::AntAttA], 3);
    EXPECT_EQ(framesOf(zq), (std::vector<std::string>{"S11", "G1", "G2", "G4", "S17", "S18", "S19", "S20", "S21",
                                                      "S22", "S23", "S24", "S26", "G16"}));
    EXPECT_EQ(framesOf(p1), (std::vector<std::string>{"S12", "S11", "G1", "G2", "G7", "S19", "S22", "S23", "G16",
                                                      "S18/1", "S32/1", "S42/1", "S43/1", "S48/1", "S33/1", "S34/1",
                                                      "G16", "S18/2", "S32/2", "S42/2", "S43/2", "S48/2", "S33/2",
                                                      "S34/2", "G16"}));
    // Only CH2 is present in the second.
    EXPECT_FALSE(has(framesOf(p2), "S32/1"));
    EXPECT_TRUE(has(framesOf(p2), "S32/2"));
    EXPECT_EQ(frame.data.Devices().FindBaseUnit(net(kZq))->baseUnitBlock.antAttA, 3);
}

// With its link already up, the base unit is asked for model, version and slot addresses without a
// new connect. Its second slot then reports a receiver other than the stored one, which counts as
// the stored receiver not responding and stops the load.
TEST_F(LoadAllDevicesTest, ALinkedBaseUnitIsNotConnectedAndAForeignSlotMarksItsReceiver)
{
    devsim::BaseUnitModel& zq = addBaseUnit(kZq);
    addPortable(zq, kZq, 0, kSlot1);
    addPortable(zq, kZq, 1, kSlot2);
    seedFromDevices();
    // The base unit's link is up: a registered socket window that is not lost.
    frame.online = true;
    CMSocketManager& sockets = *frame.GetSocketManager();
    auto link = std::make_unique<CMMSocket>(frame.data, frame.host, net(kZq));
    link->SetLinkLost(false);
    sockets.AddZqSocket(std::move(link));
    // A precondition for the rest: if the program took the base unit as disconnected, the load
    // would send S11 and the test would no longer cover the linked case.
    ASSERT_FALSE(frame.IsZqDisconnected(net(kZq)));
    zq.slotReports[1].address = ipv4(127, 0, 0, 77);
    CLoadSettings& d = run(LOAD_ALL_RECEIVERS);

    EXPECT_FALSE(has(framesOf(zq), "S11"));
    EXPECT_EQ(framesOf(zq), (std::vector<std::string>{"G1", "G2", "G4"}));
    const BaseUnitRecord& z = *frame.data.Devices().FindBaseUnit(net(kZq));
    // Slot index 1 carries the mark Slot2, as the marks count from 1. The first slot matches, so
    // no other bit may be set.
    EXPECT_EQ(std::uint16_t(z.compareMarks), zqmark::Slot2);
    EXPECT_EQ(std::uint32_t(z.slotAddresses[1]), net(kSlot2)); // the stored layout stays
    EXPECT_EQ(record(kSlot2).compareMarks[rxmark::kNoResponse], 1);
    EXPECT_EQ(record(kSlot1).compareMarks[rxmark::kNoResponse], 0);
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_TRUE(boxTexts().back().startsWith("Some receivers or base units do not response"));
    EXPECT_EQ(d.run().GoesOnline(), 0);
    // The link was built on the fixture's data and host, so it is taken out of the manager while
    // both still exist.
    sockets.RemoveAllZqSockets();
}

// Two ways for a setting to miss its device: the first receiver leaves its name and its CH2 group
// as they were, the second refuses command 36. In both cases the records must keep what the user
// stored, not what the device holds, and the marks alone tell the difference.
TEST_F(LoadAllDevicesTest, TheRecordsEndHoldingTheStoredSettingsWhileTheMarksShowWhatDiffers)
{
    devsim::ReceiverModel& m = addReceiver(kRx3, kModelDezM08C);
    devsim::ReceiverModel& other = addReceiver(kRx4, kModelDezM08CK);
    seedFromDevices();
    std::strcpy(record(kRx3).receiverBlock.name, "STAGE");
    channel(kRx3, 2).channelStatus.group = 5;
    m.unitSetsNotTaken = {22};              // the name
    m.channels[1].setsNotTaken = {32};      // CH2's group and channel
    other.injectCommandFault(36, devsim::ReplyFault::Refuse); // CH1 BAL out level refused
    // These are copies by value, taken after the edits and before the run. References to the
    // records would follow the run and compare each record with itself.
    const ReceiverRecord before = record(kRx3);
    const ChannelRecord ch2Before = channel(kRx3, 2);
    const ReceiverRecord otherBefore = record(kRx4);
    boxAnswer = 2;
    CLoadSettings& d = run(LOAD_ALL_RECEIVERS);

    ReceiverRecord after = record(kRx3);
    std::memset(after.compareMarks, 0, sizeof after.compareMarks);
    ReceiverRecord expected = before;
    std::memset(expected.compareMarks, 0, sizeof expected.compareMarks);
    EXPECT_EQ(std::memcmp(&after.receiverBlock, &expected.receiverBlock, sizeof after.receiverBlock), 0);
    EXPECT_EQ(std::memcmp(&channel(kRx3, 2).channelStatus, &ch2Before.channelStatus, sizeof ch2Before.channelStatus), 0);
    EXPECT_EQ(record(kRx3).compareMarks[rxmark::kUnit1], rxmark::ReceiverName);
    EXPECT_EQ(record(kRx3).compareMarks[rxmark::channelByte(2, 0)], rxmark::Group);
    // A refused send marks its setting and skips the rest of that receiver.
    EXPECT_EQ(record(kRx4).compareMarks[rxmark::channelByte(1, 0)], rxmark::BalOutLevel);
    EXPECT_FALSE(has(framesOf(other), "G16"));
    EXPECT_EQ(std::memcmp(&record(kRx4).receiverBlock, &otherBefore.receiverBlock, sizeof otherBefore.receiverBlock), 0);
    ASSERT_FALSE(boxTexts().empty());
    // Both sides are cut to 60 characters, which ends right after the word "devices". The list of
    // devices that follows is not compared here.
    EXPECT_EQ(boxTexts().back().left(60),
              QStringLiteral(" Dezodazizevedar failed to load some setting to some devices.\n They are").left(60));
    EXPECT_EQ(d.run().GoesOnline(), 0);
}

} // namespace
