// The selected-devices load (mode 2): the all-devices sequence where the
// load-selection checks decide what is compared, sent and loaded.
#include "AllDevicesFixture.h"

namespace {

using namespace loadtest;
using devsim::ipv4;

// Runs the whole load with hand-set selection checks and judges it by the frames the emulated
// devices received. A frame name such as S84/2 holds set or get, the command number and the
// channel. The tests add devices, copy what they report into the records with seedFromDevices,
// make the choice, and then call run, which carries the load through to its end. Frames, compare
// marks and the last box are therefore read only after run returns.
const std::uint32_t kRxA = ipv4(127, 0, 0, 2);
const std::uint32_t kRxB = ipv4(127, 0, 0, 3);
const std::uint32_t kZq = ipv4(127, 0, 0, 9);
const std::uint32_t kSlot1 = ipv4(127, 0, 0, 21);
const std::uint32_t kSlot2 = ipv4(127, 0, 0, 22);

class LoadSelectedDevicesTest : public AllDevicesTest {
protected:
    // Writes the same entry under the same index in both check tables, so the two views of the
    // selection agree. For example, choose(0, 0, 0, 1) leaves the first receiver itself out and
    // picks just its CH2 transmitter.
    void choose(int index, int receiver, int ch1, int ch2)
    {
        frame.checks.receivers[index] = {receiver, ch1, ch2};
        frame.checks.byReceiverIndex[index] = {receiver, ch1, ch2};
    }
};

TEST_F(LoadSelectedDevicesTest, AReceiverChosenWithoutItsTransmittersGetsItsEncryptionAndNoTransmitterPhase)
{
    devsim::ReceiverModel& a = addReceiver(kRxA, kModelDezM07C);
    devsim::ReceiverModel& b = addReceiver(kRxB, kModelDezM08C);
    seedFromDevices();
    choose(0, 1, 0, 0);
    CLoadSettings& d = run(LOAD_SELECTED);

    EXPECT_EQ(d.run().GoesOnline(), 1) << lastBox();
    EXPECT_EQ(d.run().Progress().Scheme(), 0);
    EXPECT_EQ(d.progressPosition(), 100);
    for (const char* f : {"S33/1", "S34/1", "S33/2", "S34/2", "G16"})
        EXPECT_TRUE(has(framesOf(a), f)) << f;
    EXPECT_FALSE(has(framesOf(a), "S81/1"));
    EXPECT_TRUE(framesOf(b).empty()); // not chosen: not even compared
}

TEST_F(LoadSelectedDevicesTest, ABaseUnitChosenAloneIsSentWhileItsPortableReceiversAreOnlyCompared)
{
    devsim::BaseUnitModel& zq = addBaseUnit(kZq);
    devsim::ReceiverModel& p1 = addPortable(zq, kZq, 0, kSlot1);
    devsim::ReceiverModel& p2 = addPortable(zq, kZq, 2, kSlot2);
    seedFromDevices();
    frame.checks.baseUnits[0].baseUnit = 1;
    CLoadSettings& d = run(LOAD_SELECTED);

    EXPECT_EQ(d.run().GoesOnline(), 1) << lastBox();
    // The comparison covers the order as well: the reads G1, G2 and G4 come before the first
    // setting S17, and the read-back G16 closes the list.
    EXPECT_EQ(framesOf(zq), (std::vector<std::string>{"S11", "G1", "G2", "G4", "S17", "S18", "S19", "S20", "S21",
                                                      "S22", "S23", "S24", "S26", "G16"}));
    // Compared with their model taken as reported and no destination code; nothing sent.
    for (devsim::ReceiverModel* p : {&p1, &p2})
        EXPECT_EQ(framesOf(*p), (std::vector<std::string>{"S12", "S11", "G1", "G2"}));
}

TEST_F(LoadSelectedDevicesTest, OnlyOneTransmitterChosenLoadsThatChannelAlone)
{
    devsim::ReceiverModel& a = addReceiver(kRxA, kModelDezM08CK);
    devsim::ReceiverModel& b = addReceiver(kRxB, kModelDezM08CK);
    for (devsim::ReceiverModel* r : {&a, &b})
        for (int c = 0; c < 2; ++c) {
            r->setTransmitterLink(c, true);
            r->channels[std::size_t(c)].txStatus[3] = 1;
        }
    // Links and status must be set before this call, because the records are filled from what the
    // devices report at this moment.
    seedFromDevices();
    choose(0, 0, 0, 1);
    // Both channels get the same changed LCF, so the missing S84/1 below shows the selection at
    // work and not a lack of difference.
    channel(kRxA, 2).transmitterSettings.lcf = 20;
    channel(kRxA, 1).transmitterSettings.lcf = 20; // not chosen: never sent
    CLoadSettings& d = run(LOAD_SELECTED);

    EXPECT_EQ(d.run().GoesOnline(), 1) << lastBox();
    EXPECT_EQ(d.run().Progress().Scheme(), 2);
    const auto frames = framesOf(a);
    const std::vector<std::string> compare(frames.begin(), frames.begin() + 6);
    // The compare reads both transmitters, G50/1 and G50/2, although CH2 alone was chosen; the
    // choice narrows what is sent afterwards.
    EXPECT_EQ(compare, (std::vector<std::string>{"S11", "G1", "G2", "G7", "G50/1", "G50/2"}));
    // No settings of the receiver; the transmitter phase touches CH2 only.
    for (const std::string& f : settingsSent(a))
        EXPECT_TRUE(f.size() > 2 && f.substr(f.size() - 2) == "/2") << f;
    EXPECT_TRUE(has(frames, "S84/2"));
    EXPECT_TRUE(has(frames, "S88/2"));
    EXPECT_FALSE(has(frames, "S84/1"));
    // The other receiver: the status reads of the sleep and restore passes only.
    EXPECT_EQ(framesOf(b), (std::vector<std::string>{"G16", "G16"}));
    // CH1's stored LCF differs from the device, yet its transmitter byte stays clear because the
    // channel was not chosen.
    EXPECT_EQ(record(kRxA).compareMarks[rxmark::channelByte(1, 3)], 0);
}

TEST_F(LoadSelectedDevicesTest, AFailedSelectionWithNothingElseToSayAsksTheGoOnlineQuestion)
{
    devsim::ReceiverModel& a = addReceiver(kRxA, kModelDezM07C);
    seedFromDevices();
    choose(0, 1, 0, 0);
    a.injectCommandFault(16, devsim::ReplyFault::Silent); // the read-back fails
    // The answer has to be in place before run, since the question comes up inside it; with 2 the
    // load ends without going online.
    boxAnswer = 2;
    CLoadSettings& d = run(LOAD_SELECTED);
    EXPECT_EQ(d.run().GoesOnline(), 0);
    EXPECT_EQ(lastBox().substr(0, 61), " Dezodazizevedar failed to load some setting to some devices.");
}

} // namespace
