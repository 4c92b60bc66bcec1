// The load dialog's engine: the command table on the wire, the step-pair
// library's marks, the power-save transaction, backups, the comparison,
// progress, cancelling and the two ends of a run.
#include "LoadFixture.h"

#include "controls/LogMessage.h"
#include "loadsettings/LoadCommandTable.h"
#include "loadsettings/LoadPairLibrary.h"

#include <QLabel>
#include <QPushButton>

#include <cstring>
#include <sstream>

namespace {

using namespace loadtest;
using devsim::ipv4;

// The failure texts checked further down spell out the first and the third of these addresses, so
// a change here has to be made there too.
const std::uint32_t kRx = ipv4(127, 0, 0, 2);
const std::uint32_t kRx2 = ipv4(127, 0, 0, 3);
const std::uint32_t kZq = ipv4(127, 0, 0, 9);

class LoadEngineTest : public LoadTest {};

// An empty registry must end in a plain message and not start the step chain. The clock is moved
// on by 1000 after the dialog opens, so a step armed by mistake would have run and shown up in the
// list.
TEST_F(LoadEngineTest, NothingRegisteredShowsOnlyTheMessageAndOkAndSendsNothing)
{
    std::vector<int> steps;
    auto d = makeDialog([&](LoadRun&, int step) {
        steps.push_back(step);
        // True tells the engine that the step was known. The callback arms nothing itself, so a
        // chain does not go on from here.
        return true;
    });
    d->OnInitDialog();
    clock.advance(1000);
    // Child widgets are found by their control ids written as text: 1 is the OK button, 2 is
    // Cancel and 1549 the status line.
    EXPECT_EQ(d->findChild<QLabel*>("1549")->text(), "There is no device to connect!!");
    EXPECT_FALSE(d->findChild<QPushButton*>("1")->isHidden());
    EXPECT_TRUE(d->findChild<QPushButton*>("2")->isHidden());
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(d->run().engine().RequestCount(), 0);
    EXPECT_EQ(d->run().GoesOnline(), 0);
}

// The expected string has one word per table entry, in table order: 19RS is code 19, to a
// receiver, a set. A new entry in the table needs its word at the same place, because the loop
// pairs them by position and stops when the words run out.
TEST_F(LoadEngineTest, EveryCommandTableEntryReachesItsDeviceAsTheWireSaysAndAMissingWindowFailsAtOnce)
{
    // code, kind (R receiver, Z base unit), get/set; entry 27 goes out as a set.
    const char* expected = "11RS 12RS 1RG 2RG 7RG 26RG 50RG 19RS 20RS 21RS 22RS 23RS 27RS 18RS 25RS 30RS 32RS 90RS "
                           "42RS 36RS 40RS 41RS 48RS 33RS 34RS 16RG 81RG 88RS 89RG 96RS 97RG 43RS 84RS 92RS 87RS "
                           "85RS 91RS 94RS 95RS 82RS 35RS 81RS 1ZG 2ZG 3ZG 4ZG 10ZS 11ZS 16ZG 17ZS 18ZS 19ZS 20ZS "
                           "21ZS 22ZS 23ZS 24ZS 26ZS 25ZS";
    std::istringstream in(expected);
    devsim::ReceiverModel& rx = addReceiver(kRx, 4);
    devsim::BaseUnitModel& zq = addBaseUnit(kZq);
    CLoadSettings* d = nullptr;
    auto dialog = makeDialog();
    d = dialog.get();
    // Base unit entries with an odd index go to the single target, so that target has to be known
    // before the loop starts.
    d->run().At().TakeSingleTarget(net(kZq));
    std::string word;
    for (int i = 0; i < kLoadCommandCount; ++i) {
        ASSERT_TRUE(in >> word) << i;
        // The conversion stops at the first letter, so 19RS gives 19. The last two characters are
        // then read from the end, which works for codes of one or two digits alike.
        const int code = std::stoi(word);
        const bool baseUnit = word[word.size() - 2] == 'Z';
        const bool isSet = word.back() == 'S';
        // Receiver entries go through channels 0, 1 and 2 in turn, entry 7 for instance on channel
        // 1, to show that the channel byte is filled from the argument. Base units have no
        // channels and are sent 0.
        const int channel = baseUnit ? 0 : i % 3;
        // Base units by index and by single target; receivers by index, both ways.
        const int destination = baseUnit ? (i % 2 ? kDestSingleTarget : kDestBaseUnit)
                                         : (i % 2 ? kDestReceiver : kDestReceiverAtIndex);
        devsim::DeviceModel& model = baseUnit ? static_cast<devsim::DeviceModel&>(zq) : rx;
        // Clearing before the send makes the count of one below hold for this entry alone, without
        // frames left by the entries before it.
        model.clearRequests();
        d->run().SendTableRequest(i, destination, true, channel);
        const auto frames = model.requests();
        ASSERT_EQ(frames.size(), 1u) << "entry " << i;
        // Byte 0 is the device kind, byte 2 the channel, byte 3 is 1 for a set and 0 for a get,
        // and byte 4 is the command code.
        const devsim::Bytes& f = frames[0];
        EXPECT_EQ(f[0], baseUnit ? kKindBaseUnit : kKindReceiver) << "entry " << i;
        EXPECT_EQ(f[2], channel) << "entry " << i;
        EXPECT_EQ(f[3], isSet ? 1 : 0) << "entry " << i;
        EXPECT_EQ(f[4], code) << "entry " << i;
        // The clock is not moved between the send and this check, so the emulated device's reply
        // must already be in.
        EXPECT_TRUE(d->run().engine().ReplyArrived()) << "entry " << i;
        // The number is a table index counted from 0, not a command code. Entry 27 is the word
        // 88RS, while code 27 stands at entry 12.
        if (i == 27) { // GP/CH to the transmitter
            EXPECT_EQ(f[7], 0xFF);
        }
    }

    // A registered receiver without a socket window: result 5 at once.
    addReceiver(kRx2, 1, false);
    // Index 1 is the receiver registered last, the one without a socket window. The request must
    // finish by itself as a link timeout, since nothing could ever answer it and a waiting step
    // would hang.
    d->run().At().TakeReceiver(1);
    d->run().SendTableRequest(kLcStatus, kDestReceiver, true, 0);
    EXPECT_TRUE(d->run().engine().ReplyArrived());
    EXPECT_EQ(d->run().engine().Result(), kLinkTimeout);
}

// What a failing pair of the library marks; channel pairs on CH2.
struct PairCase {
    // Has to equal the library's name for the pair at the same position. The prefix StepBaseUnit
    // also decides which address the failure text must carry and which verdict is checked.
    const char* name;
    // Index into the receiver's 15 mark bytes. Bytes 1 and 2 belong to the unit, bytes 8 to 10 to
    // CH2.
    int receiverByte;      // -1: none
    std::uint8_t receiverBits;
    std::uint16_t baseUnitMarks;
    // The step's label as it appears in the failure text, after the device's address.
    const char* label;
    // The transaction's end value: 1 for a failed pair, 2 for one that lets the run go on. The
    // transmitter info pair gives 2 even when its request fails, so a missing transmitter does not
    // stop a load.
    int returns;
};
// The order is that of the pair library, checked by name in the loop. Some pairs set two bits
// because one command carries two settings: 0x06 for a channel is group 0x02 plus channel number
// 0x04, and 0x60 for a receiver is 0x20 plus 0x40.
const PairCase kPairCases[] = {
    {"StepBaseUnitConnect", -1, 0, 0, "TID_DEZ_ZQ_CONNECT_REQUEST", 1},
    {"StepBaseUnitModelCode", -1, 0, 0, "TID_ZQ_MODELCODE_REQUEST", 1},
    {"StepBaseUnitVersion", -1, 0, 0, "TID_DEZ_VERSION_REQUEST", 1},
    {"StepBaseUnitSlotAddresses", -1, 0, 0, "TID_DEZ_ZQ_RECEIVER_IP_REQUEST", 1},
    {"StepBaseUnitAntAtt", -1, 0, 0x000C, "TID_ZQ_ANT_ATT_CHECK", 1},
    {"StepBaseUnitAntDc", -1, 0, 0x0010, "TID_ZQ_ANT_DC_OUTPUT_SEND", 1},
    {"StepBaseUnitAnalogOutLevel", -1, 0, 0x0020, "TID_ZQ_ANALOG_OUTPUT_LEV_SEND", 1},
    {"StepBaseUnitAesEbuLevel", -1, 0, 0x0040, "TID_ZQ_AE_EBU_LVL_MIC_SEND", 1},
    {"StepBaseUnitSyncSource", -1, 0, 0x0080, "TID_ZQ_WORD_SYNC_SOUR_SEND", 1},
    {"StepBaseUnitPhonesOutput", -1, 0, 0x0100, "TID_ZQ_HP_MONITOR_MOD_SEND", 1},
    {"StepBaseUnitName", -1, 0, 0x0200, "TID_ZQ_NAME_SEND", 1},
    {"StepBaseUnitAlertFunction", -1, 0, 0x0400, "TID_ZQ_ALERT_FUNCT_SEND", 1},
    {"StepBaseUnitQlSensitivity", -1, 0, 0x4000, "TID_ZQ_QL_SENSITIVITY_SEND", 1},
    {"StepBaseUnitReadBack", -1, 0, 0, "TID_DEZ_SETTING_TWO_CHECK", 1},
    {"StepPortablePreConnect", -1, 0, 0, "TID_DEZ_PRE_CONNECT_REQUEST", 1},
    {"StepReceiverConnect", -1, 0, 0, "TID_DEZ_CONNECT_REQUEST", 1},
    {"StepReceiverModelCode", -1, 0, 0, "TID_DEZ_MODELNAME_REQUEST", 1},
    {"StepReceiverVersion", -1, 0, 0, "TID_DEZ_VERSION_REQUEST", 1},
    {"StepReceiverDestination", -1, 0, 0, "TID_DEZ_DESTCODE_REQUEST", 1},
    {"StepTransmitterInfo", -1, 0, 0, "TID_DEZ_QKBCH_INFO_REQUEST", 2},
    {"StepReceiverAntAtt", 1, 0x60, 0, "TID_DEZ_ANT_ATT_SEND", 1},
    {"StepReceiverName", 1, 0x04, 0, "TID_DEZ_RECEIVER_NAME_SEND", 1},
    {"StepReceiverDelayAdjust", 2, 0x02, 0, "TID_DEZ_DELAY_ADJUST_SEND", 1},
    {"StepChannelBand", 8, 0x01, 0, "TID_DEZ_BAND_SELECT_SEND", 1},
    {"StepChannelGpCh", 8, 0x06, 0, "TID_CH1_GPCH_SEND", 1},
    {"StepChannelCodecMode", 8, 0x20, 0, "TID_CODEC_MODE_SEND", 1},
    {"StepChannelAfOutput", 9, 0x02, 0, "TID_CH_UNBAL_OUT_SEND", 1},
    {"StepChannelRfRemote", 10, 0x01, 0, "TID_CH1_RF_REMOTE_SEND", 1},
    {"StepChannelEncryptionMode", -1, 0, 0, "TID_CH_ENCRYPT_MODE_SEND", 1},
    {"StepChannelPassword", 8, 0x18, 0, "TID_CH_PASSWORD_SEND", 1},
    {"StepReceiverReadBack", -1, 0, 0, "TID_DEZ_SETTING_TWO_CHECK", 1},
};

// Each pair runs alone from its send step against devices with no link, so its failure branch is
// reached every time. The marks, the note, the verdict and the end value are then compared in
// full, so a mark too many fails just as a missing one does.
TEST_F(LoadEngineTest, AFailingPairSetsExactlyItsMarksAndNotesAddressAndLabel)
{
    // Asserted first because the loop indexes the case table by the library's count. A pair added
    // to the library without a case would otherwise read past the end.
    ASSERT_EQ(LoadPairLibrary::Count(), int(std::size(kPairCases)));
    // Registered without socket windows: every request fails.
    addReceiver(kRx, 4, false);
    frame.data.Devices().RegisterBaseUnit(net(kZq));
    AddDeviceAddress(kAddressBaseUnit, net(kZq));
    // A recognisable password is stored so that the check on the failure text can prove that no
    // pair writes it into the note, the password pair included.
    std::memcpy(channel(kRx, 2).channelStatus.encryptionPassword, "SECRET12", 8);
    for (int p = 0; p < LoadPairLibrary::Count(); ++p) {
        const PairCase& c = kPairCases[p];
        ASSERT_STREQ(LoadPairLibrary::Name(p), c.name);
        // Marks are only ever added by a failing pair, so both the receiver's and the base unit's
        // must be cleared here or the previous case would show in this one.
        std::memset(record(kRx).compareMarks, 0, sizeof record(kRx).compareMarks);
        frame.data.Devices().FindBaseUnit(net(kZq))->compareMarks = 0;
        const bool perChannel = LoadPairLibrary::IsPerChannel(p);
        // A channel pair takes two steps, send and check, with CH1 first. Adding 2 to the send
        // step therefore gives the send step of CH2.
        const int send = LoadPairLibrary::SendStep(p) + (perChannel ? 2 : 0);
        CLoadSettings* d = nullptr;
        const int result = runTransaction(
            d,
            [&](LoadRun& dlg, int step) {
                if (step == send) {
                    // The pair works on the current receiver and base unit, so both are chosen
                    // just before the send. The check step that follows must find the same choice
                    // and does not repeat it.
                    dlg.Device().SelectCurrentReceiver();
                    dlg.Device().SetCurrentBaseUnit(frame.data.Devices().FindBaseUnit(net(kZq)));
                }
                return LoadPairLibrary(dlg).Run(LoadPair(p), step, 2);
            },
            send);
        EXPECT_EQ(result, c.returns) << c.name;
        std::uint8_t expectedMarks[15] = {};
        if (c.receiverByte >= 0)
            expectedMarks[c.receiverByte] = c.receiverBits;
        EXPECT_EQ(std::memcmp(record(kRx).compareMarks, expectedMarks, 15), 0) << c.name;
        EXPECT_EQ(std::uint16_t(frame.data.Devices().FindBaseUnit(net(kZq))->compareMarks), c.baseUnitMarks) << c.name;
        // The note begins with the address of the device that failed, with no space before the
        // fixed text. Base unit pairs name the base unit, the others the receiver, the transmitter
        // info pair included.
        const QString address = std::string_view(c.name).starts_with("StepBaseUnit") ? "127.0.0.9" : "127.0.0.2";
        EXPECT_EQ(d->run().Findings().Failures(), address + "TCP ERROR : " + c.label + " \n") << c.name;
        EXPECT_FALSE(d->run().Findings().Failures().contains("SECRET")) << c.name;
        // A failing base unit pair is recorded as the base unit not responding, a failing receiver
        // pair as a failed step. The transmitter info pair is left out of both, since it ends with
        // 2.
        if (std::string_view(c.name).starts_with("StepBaseUnit")) {
            EXPECT_FALSE(d->run().Verdict().BaseUnitResponded()) << c.name;
        } else if (c.returns == 1) {
            EXPECT_TRUE(d->run().Verdict().StepFailed()) << c.name;
        }
    }
}

// The counterpart of the failing case: against emulated devices that answer, all pairs must end
// with 2, set no mark and leave no note. Channel pairs run on CH1 here, so their send step needs
// no offset.
TEST_F(LoadEngineTest, SucceedingPairsLeaveTheMarksAlone)
{
    addReceiver(kRx, 4).destinationCode = 1;
    addBaseUnit(kZq);
    record(kRx).destinationCode = 1; // what the device reports
    for (int p = 0; p < LoadPairLibrary::Count(); ++p) {
        std::memset(record(kRx).compareMarks, 0, sizeof record(kRx).compareMarks);
        const bool perChannel = LoadPairLibrary::IsPerChannel(p);
        const int send = LoadPairLibrary::SendStep(p);
        CLoadSettings* d = nullptr;
        const int result = runTransaction(
            d,
            [&](LoadRun& dlg, int step) {
                if (step == send) {
                    dlg.Device().SelectCurrentReceiver();
                    // Model 4 and destination 1 are the values the emulated receiver was given
                    // above. They are kept as the stored codes so that the model and destination
                    // pairs find nothing that differs.
                    ReceiverRecord stored{};
                    stored.modelCode = 4;
                    stored.destinationCode = 1;
                    dlg.At().KeepStoredCodes(stored);
                    dlg.Device().SetCurrentBaseUnit(frame.data.Devices().FindBaseUnit(net(kZq)));
                    // The base unit's record is also kept as the stored state, so the pairs have
                    // something to hold the replies against without reporting a difference.
                    dlg.Device().KeepBaseUnitAsStored(*dlg.Device().BaseUnit());
                }
                return LoadPairLibrary(dlg).Run(LoadPair(p), step, perChannel ? 1 : 0);
            },
            send);
        EXPECT_EQ(result, 2) << LoadPairLibrary::Name(p) << " " << d->run().Findings().Failures().toStdString();
        std::uint8_t none[15] = {};
        EXPECT_EQ(std::memcmp(record(kRx).compareMarks, none, 15), 0) << LoadPairLibrary::Name(p);
        EXPECT_TRUE(d->run().Findings().Failures().isEmpty()) << LoadPairLibrary::Name(p);
    }
}

// Two cases in which a pair succeeds without the usual exchange or result: the connect pair of a
// base unit whose link is up, and a transmitter that answers but is of another type than the
// stored one.
TEST_F(LoadEngineTest, AConnectedBaseUnitSkipsItsConnectAndAForeignTransmitterStillCountsAsSuccess)
{
    devsim::ReceiverModel& rx = addReceiver(kRx, 4);
    devsim::BaseUnitModel& zq = addBaseUnit(kZq);
    frame.online = true;
    auto link = std::make_unique<CMMSocket>(frame.data, frame.host, net(kZq));
    link->SetLinkLost(false);
    frame.GetSocketManager()->AddZqSocket(std::move(link));
    CLoadSettings* d = nullptr;
    // The pair is started at its send step, 250. It ends with 2, notes the base unit as connected
    // and puts no frame on the wire, as the request list below shows.
    EXPECT_EQ(runTransaction(d, [](LoadRun& dlg, int step) { return LoadPairLibrary(dlg).Run(LoadPair::BaseUnitConnect, step); }, 250), 2);
    EXPECT_TRUE(d->run().At().BaseUnitConnected());
    EXPECT_TRUE(zq.requests().empty());
    frame.GetSocketManager()->RemoveAllZqSockets();

    // The emulator's transmitter is not of the stored type.
    rx.channels[1].info.rfPower = {0x1003};
    EXPECT_EQ(runTransaction(
                  d,
                  [](LoadRun& dlg, int step) {
                      dlg.Device().SelectCurrentReceiver();
                      return LoadPairLibrary(dlg).Run(LoadPair::TransmitterInfo, step, 2);
                  },
                  295),
              2);
    EXPECT_EQ(framesOf(rx), std::vector<std::string>{"G50/2"});
    // The emulator counts channels from 0 and the verdict from 1, so the changed info at index 1
    // is the transmitter of CH2. CH1 keeps its verdict, and the mismatch is not noted as a
    // failure.
    EXPECT_FALSE(d->run().Verdict().TransmitterMatches(2));
    EXPECT_TRUE(d->run().Verdict().TransmitterMatches(1));
    EXPECT_TRUE(d->run().Findings().Failures().isEmpty());
}

// Waking is a loop of one set and several reads that ends early when the value arrives and gives
// up after a fixed number of rounds. Going to sleep uses the same commands but does not wait for a
// value.
TEST_F(LoadEngineTest, PowerSaveWakeGivesUpAfterFourCyclesAndEndsAsSoonAsTheTransmitterWakes)
{
    devsim::ReceiverModel& rx = addReceiver(kRx, 4);
    rx.channels[0].tx[devsim::layout::tx::PowerSave] = 3;
    rx.channels[0].powerSaveLag = -1; // never reacts
    CLoadSettings* d = nullptr;
    const auto powerSave = [&](int value) {
        // The wanted value is captured by copy, because the returned function is called after the
        // outer call has ended and its parameter is gone.
        return [&, value](LoadRun& dlg, int step) {
            dlg.Device().SelectCurrentReceiver();
            return dlg.powerSave().Step(step, value, 1);
        };
    };
    // End value 5 stands for giving up. Each of the four cycles is one set and five reads, which
    // makes 24 frames, and their order is compared as well as their number.
    EXPECT_EQ(runTransaction(d, powerSave(1), 94), 5);
    std::vector<std::string> cycle{"S81/1", "G16", "G16", "G16", "G16", "G16"};
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(framesOf(rx), expected);

    // Wakes on the second read after the set.
    rx.clearRequests();
    // With a lag of 2 the first read still shows the old value and the second the new one. The
    // loop must stop there, with three frames in all and the new value in the record.
    rx.channels[0].powerSaveLag = 2;
    EXPECT_EQ(runTransaction(d, powerSave(1), 97), 2);
    EXPECT_EQ(framesOf(rx), (std::vector<std::string>{"S81/1", "G16", "G16"}));
    EXPECT_EQ(channel(kRx, 1).transmitterSettings.powerSave, 1);

    // Putting to sleep does not look at the value: four cycles of one set and four reads.
    rx.clearRequests();
    EXPECT_EQ(runTransaction(d, powerSave(3), 104), 2);
    // Four cycles of one set and four reads give 20 frames. The sleep loop runs them all and still
    // ends with 2, whatever the reads return.
    EXPECT_EQ(framesOf(rx).size(), 4u * 5u);
}

// The backup has to cover the unit block and the wire blocks of both channels, because a load
// overwrites them with what the devices report. The edits between backup and restore touch a
// different block each time, so a block left out of either step would show.
TEST_F(LoadEngineTest, BackupThenRestoreLeavesTheRecordsByteIdentical)
{
    addReceiver(kRx, 3);
    std::strcpy(record(kRx).receiverBlock.name, "STAGE L");
    channel(kRx, 2).channelStatus.group = 7;
    const ReceiverRecord rxBefore = record(kRx);
    const ChannelRecord ch1Before = channel(kRx, 1);
    const ChannelRecord ch2Before = channel(kRx, 2);
    auto d = makeDialog();
    // Backup and restore work on the current receiver, here index 0. It must be taken before the
    // backup and not changed before the restore.
    d->run().At().TakeReceiver(0);
    d->run().Device().BackupCurrentReceiver();
    EXPECT_EQ(d->run().Device().HasBackup(), true);
    std::strcpy(record(kRx).receiverBlock.name, "OTHER");
    channel(kRx, 1).channelStatus.codecMode = 2;
    channel(kRx, 2).transmitterSettings.powerSave = 3;
    channel(kRx, 2).transmitterStatus.rfRemoteState = 9;
    d->run().Device().RestoreCurrentReceiver();
    EXPECT_EQ(std::memcmp(&record(kRx), &rxBefore, sizeof rxBefore), 0);
    // The channel records' wire blocks (the rest is not the load's).
    const auto sameBlocks = [](const ChannelRecord& a, const ChannelRecord& b) {
        return std::memcmp(&a.channelStatus, &b.channelStatus, sizeof a.channelStatus) == 0
               && std::memcmp(&a.transmitterStatus, &b.transmitterStatus, sizeof a.transmitterStatus) == 0
               && std::memcmp(&a.transmitterSettings, &b.transmitterSettings, sizeof a.transmitterSettings) == 0;
    };
    EXPECT_TRUE(sameBlocks(channel(kRx, 1), ch1Before));
    EXPECT_TRUE(sameBlocks(channel(kRx, 2), ch2Before));
    // The backup stays readable after the restore, so it can still serve for a later comparison.
    EXPECT_EQ(d->run().Device().Backup().ch2Settings.powerSave, ch2Before.transmitterSettings.powerSave);

    // The base unit keeps its marks over a restore.
    frame.data.Devices().RegisterBaseUnit(net(kZq));
    AddDeviceAddress(kAddressBaseUnit, net(kZq));
    BaseUnitRecord& zq = *frame.data.Devices().FindBaseUnit(net(kZq));
    d->run().Device().BackupCurrentBaseUnit();
    zq.baseUnitBlock.antAttA = 5;
    // The mark is set after the backup, so it is not part of it. The restore must bring back the
    // setting but keep this bit, since the marks are what the operator sees once the stored
    // settings are back.
    zq.compareMarks = zqmark::AntAttA;
    d->run().Device().RestoreBaseUnitKeepMarks();
    EXPECT_EQ(zq.baseUnitBlock.antAttA, d->run().Device().StoredBaseUnit().baseUnitBlock.antAttA);
    EXPECT_EQ(std::uint16_t(zq.compareMarks), zqmark::AntAttA);
}

// One change and the mark it should cause. The model and the load mode decide whether the changed
// setting counts at all, so several cases repeat a change under another model or mode.
struct DiffCase {
    const char* what;
    int model;
    int mode;
    // Applied between the two pictures of the receiver, so it plays the part of what a read back
    // would have altered.
    std::function<void(ReceiverRecord&, ChannelRecord&)> change; // on CH2
    int byte;                                                    // -1: no mark
    std::uint8_t bits;
};

// The comparison must mark just those settings that the given model is sent in the given load.
// Marking others would report a setting as not applied that was never sent.
TEST_F(LoadEngineTest, MarkReceiverDifferencesFollowsTheModelAndTheLoadMode)
{
    // Toggling bits guarantees a difference whatever the start value was. The masks pick the part
    // under test: 0x30 touches the high nibble of the sync source, which is ignored, 0x01 the low
    // one, which counts, and 0x100 shows that the channel number is compared beyond its low byte.
    const DiffCase cases[] = {
        {"name", 1, 0, [](ReceiverRecord& r, ChannelRecord&) { r.receiverBlock.name[3] = 'X'; }, 1, rxmark::ReceiverName},
        {"band block, model 1", 1, 0, [](ReceiverRecord& r, ChannelRecord&) { r.receiverBlock.bandBlock = 2; }, -1, 0},
        {"band block, model 4", 4, 0, [](ReceiverRecord& r, ChannelRecord&) { r.receiverBlock.bandBlock = 2; }, 1, rxmark::BandBlock},
        {"unit band, model 3", 3, 0, [](ReceiverRecord& r, ChannelRecord&) { r.receiverBlock.band = 2; }, 1, rxmark::UnitBand},
        {"unit band, model 4", 4, 0, [](ReceiverRecord& r, ChannelRecord&) { r.receiverBlock.band = 2; }, -1, 0},
        {"sync high nibble only", 1, 0, [](ReceiverRecord& r, ChannelRecord&) { r.receiverBlock.syncSource ^= 0x30; }, -1, 0},
        {"sync, model 6", 6, 0, [](ReceiverRecord& r, ChannelRecord&) { r.receiverBlock.syncSource ^= 0x01; }, -1, 0},
        {"sync, model 3", 3, 0, [](ReceiverRecord& r, ChannelRecord&) { r.receiverBlock.syncSource ^= 0x01; }, 2, rxmark::SyncSource},
        {"DC output, mode 7", 6, 7, [](ReceiverRecord& r, ChannelRecord&) { r.receiverBlock.antDcOutput ^= 1; }, -1, 0},
        // A portable receiver is never sent its DC output, in no load.
        {"DC output, model 6", 6, 0, [](ReceiverRecord& r, ChannelRecord&) { r.receiverBlock.antDcOutput ^= 1; }, -1, 0},
        {"DC output, model 3", 3, 0, [](ReceiverRecord& r, ChannelRecord&) { r.receiverBlock.antDcOutput ^= 1; }, 1, rxmark::AntDcOutput},
        {"RF remote", 1, 0, [](ReceiverRecord&, ChannelRecord& c) { c.transmitterStatus.rfRemoteState ^= 1; }, 10, rxmark::RfRemote},
        {"RF remote, mode 7", 6, 7, [](ReceiverRecord&, ChannelRecord& c) { c.transmitterStatus.rfRemoteState ^= 1; }, -1, 0},
        {"AF output, mode 7", 6, 7, [](ReceiverRecord&, ChannelRecord& c) { c.channelStatus.afOutput = 0; }, 9, rxmark::AfOutput},
        {"AF output, mode 0", 6, 0, [](ReceiverRecord&, ChannelRecord& c) { c.channelStatus.afOutput = 0; }, -1, 0},
        {"BAL level, model 6", 6, 0, [](ReceiverRecord&, ChannelRecord& c) { c.channelStatus.balOutLevel ^= 1; }, -1, 0},
        {"BAL level, model 1", 1, 0, [](ReceiverRecord&, ChannelRecord& c) { c.channelStatus.balOutLevel ^= 1; }, 8, rxmark::BalOutLevel},
        {"channel band, model 1", 1, 0, [](ReceiverRecord&, ChannelRecord& c) { c.channelStatus.band = 3; }, -1, 0},
        {"channel band, model 6", 6, 7, [](ReceiverRecord&, ChannelRecord& c) { c.channelStatus.band = 3; }, 8, rxmark::ChBand},
        {"channel number", 3, 0, [](ReceiverRecord&, ChannelRecord& c) { c.channelStatus.channelNumber ^= 0x100; }, 8, rxmark::Channel},
        {"codec, model 3", 3, 0, [](ReceiverRecord&, ChannelRecord& c) { c.channelStatus.codecMode = 1; }, -1, 0},
        {"codec, model 4", 4, 0, [](ReceiverRecord&, ChannelRecord& c) { c.channelStatus.codecMode = 1; }, 8, rxmark::CodecMode},
        {"password", 1, 0, [](ReceiverRecord&, ChannelRecord& c) { c.channelStatus.encryptionPassword[7] = 'z'; }, 8, rxmark::Password},
        {"nothing changed", 4, 0, [](ReceiverRecord&, ChannelRecord&) {}, -1, 0},
    };
    addReceiver(kRx, 1, false);
    auto d = makeDialog();
    d->run().At().TakeReceiver(0);
    d->run().Device().SelectCurrentReceiver(); // the pictures take its channels
    for (const DiffCase& c : cases) {
        ReceiverRecord& rx = record(kRx);
        std::memset(rx.compareMarks, 0, sizeof rx.compareMarks);
        frame.loadMode = c.mode;
        // The model is taken from the run's own note, not from the record. One receiver registered
        // as model 1 can thus stand for all the cases.
        d->run().At().NoteModel(c.model);
        d->run().Device().PictureReceiverBefore(rx);
        // Saved before the change and put back at the end of the round, so that a case does not
        // inherit the changes of the one before it.
        ReceiverRecord saved = rx;
        ChannelRecord savedCh = channel(kRx, 2);
        c.change(rx, channel(kRx, 2));
        d->run().Device().PictureReceiverAfter(rx);
        // Marks from a failed send survive the comparison.
        rx.compareMarks[2] = rxmark::AlertFunctions;
        d->run().Device().MarkReceiverDifferences(rx);
        std::uint8_t expected[15] = {};
        expected[2] = rxmark::AlertFunctions;
        // Added with an or, because byte 2 already expects the mark left by a failed send. For the
        // sync source of model 3 both bits must be set in the same byte.
        if (c.byte >= 0)
            expected[c.byte] |= c.bits;
        EXPECT_EQ(std::memcmp(rx.compareMarks, expected, 15), 0) << c.what;
        std::memcpy(static_cast<void*>(&rx.receiverBlock), &saved.receiverBlock, sizeof saved.receiverBlock);
        channel(kRx, 2) = savedCh;
    }
}

// The load claims a setting not applied only where a mark colours a cell:
// not for a transmitter mark, a mark with no column, or a setting the
// receiver's kind has no cell for.
TEST_F(LoadEngineTest, OnlyMarksOnACellCountAsNotApplied)
{
    struct Case {
        const char* what;
        int model;
        int byte;
        std::uint8_t bits;
        bool counts;
    };
    // The same bit appears under both receiver kinds where the kind decides: the DC output counts
    // for a fixed receiver and not for a portable one. This keeps a run from being reported as
    // incomplete when the property list has nothing yellow to show for it.
    const Case cases[] = {
        {"no mark", kModelDezM08C, -1, 0, false},
        {"no response", kModelDezH07CK, rxmark::kNoResponse, 1, true},
        {"DC output, fixed", kModelDezM08C, rxmark::kUnit1, rxmark::AntDcOutput, true},
        {"DC output, portable", kModelDezH07CK, rxmark::kUnit1, rxmark::AntDcOutput, false},
        {"sync source, portable", kModelDezH07CK, rxmark::kUnit2, rxmark::SyncSource, false},
        {"name, portable", kModelDezH07CK, rxmark::kUnit1, rxmark::ReceiverName, true},
        {"BAL level CH2, portable", kModelDezH07CK, rxmark::channelByte(2, 0), rxmark::BalOutLevel, false},
        {"GP/CH CH2, portable", kModelDezH07CK, rxmark::channelByte(2, 0), rxmark::Channel, true},
        {"custom check", kModelDezM08C, rxmark::kUnit2, rxmark::CustomCheck, false},
        {"password alone, on the encryption cell", kModelDezM08C, rxmark::channelByte(1, 0), rxmark::Password, true},
        {"transmitter RF power", kModelDezM08C, rxmark::channelByte(1, 3), rxmark::TxRfPower, false},
    };
    for (const Case& c : cases) {
        ReceiverRecord rx{};
        rx.modelCode = std::uint8_t(c.model);
        if (c.byte >= 0)
            rx.compareMarks[c.byte] = c.bits;
        EXPECT_EQ(HasSettingMarks(rx), c.counts) << c.what;
        // Mark bytes from CH2's first one upwards are looked up in the CH2 row. All others, the
        // unit bytes and the case without a mark included, use the CH1 row.
        const int channel = c.byte >= rxmark::channelByte(2, 0) ? 2 : 1;
        const std::vector<int> columns = notAppliedColumns(rx, nullptr, channel);
        // The property list colours what counts, and only that (the transmitter's marks apart).
        if (c.byte != rxmark::channelByte(1, 3)) {
            EXPECT_EQ(!columns.empty(), c.counts) << c.what;
        }
    }
}

// The comparison works on two plain records and adds its marks to a third, so it needs no device.
// It is called twice on the same target, and the last argument decides whether the QL sensitivity
// takes part.
TEST_F(LoadEngineTest, MarkBaseUnitDifferencesMarksWhatTheReadBackChanged)
{
    BaseUnitRecord before, after, target;
    InitBaseUnitRecord(before);
    after = before;
    // The target starts as a copy without differences of its own, and its settings are not looked
    // at. Just its marks are checked.
    target = before;
    after.baseUnitBlock.name[0] = 'Q';
    after.baseUnitBlock.syncSource ^= 0x20; // the reported nibble only
    after.baseUnitBlock.qlAlertSensitivity = 2;
    after.baseUnitBlock.alertFunctions[5] = 1;
    // Set beforehand to show that the comparison adds to the marks and does not replace them.
    target.compareMarks = zqmark::NoResponse;
    MarkBaseUnitDifferences(before, after, target, false);
    EXPECT_EQ(std::uint16_t(target.compareMarks), zqmark::NoResponse | zqmark::Name | zqmark::AlertFunction);
    // The second call finds the same differences again and adds one bit, the sensitivity. The
    // marks already there stay as they were.
    MarkBaseUnitDifferences(before, after, target, true);
    EXPECT_EQ(std::uint16_t(target.compareMarks), zqmark::NoResponse | zqmark::Name | zqmark::AlertFunction | zqmark::QlSensitivity);
}

// The bar is divided into phases whose shares depend on the load mode, and within a phase it moves
// by items done. A wrong item total would let the bar stop short of a phase's end or run past it.
TEST_F(LoadEngineTest, ProgressEndsEachPhaseWhereTheSchemeSays)
{
    addReceiver(kRx, 1, false);
    addReceiver(kRx2, 3, false);
    frame.data.Devices().RegisterBaseUnit(net(kZq));
    AddDeviceAddress(kAddressBaseUnit, net(kZq));
    // The totals follow from the devices registered above: two receivers and one base unit make 3
    // items to compare and to send, and two receivers with two channels each make 4 transmitters.
    const int compare = 3, send = 3, receivers = 2, transmitters = 4;

    frame.loadMode = LOAD_ALL_RECEIVERS;
    auto d = makeDialog();
    d->OnInitDialog();
    std::vector<int> seen;
    // The compare phase has the first half of the bar in this mode: 50 times 1, 2 and 3 over 3
    // gives 16, 33 and 50 with fractions dropped. The send phase fills the rest up to 100.
    for (int i = 0; i <= compare; ++i) {
        d->run().Progress().Update(0, i);
        seen.push_back(d->progressPosition());
    }
    d->run().Progress().Update(1, send);
    seen.push_back(d->progressPosition());
    EXPECT_EQ(seen, (std::vector<int>{0, 16, 33, 50, 100}));

    frame.loadMode = LOAD_ALL_WITH_TRANSMITTERS;
    d = makeDialog();
    d->OnInitDialog();
    seen.clear();
    // With transmitters there are five phases, and each is updated with its full count to read
    // where it ends. The fourth has the largest share, from 30 to 80.
    for (auto [phase, count] : {std::pair{0, compare}, {1, send}, {2, receivers}, {3, transmitters}, {4, transmitters}}) {
        d->run().Progress().Update(phase, count);
        seen.push_back(d->progressPosition());
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30, 80, 100}));
}

// Cancelling has three outcomes, tried in turn: a secure key step first goes on to step 178, any
// other step closes the dialog at once, and a single load whose target was connected also lets the
// program go online again.
TEST_F(LoadEngineTest, CancelDuringASecureKeyStepGoesOnToItsCancelStepElsewhereItEndsTheDialog)
{
    addReceiver(kRx, 4, false);
    std::vector<int> steps;
    auto d = makeDialog([&](LoadRun&, int step) {
        steps.push_back(step);
        return true;
    });
    d->OnInitDialog();
    // Step 175 lies in the secure key range of 170 to 182. Cancelling there must not drop the
    // sequence halfway, so the dialog stays open, with result 0, until the cancel step has run.
    d->run().engine().Arm(175, 1);
    clock.advance(5);
    d->OnBnClickedCancel();
    EXPECT_EQ(boxTexts().back(), "The process of loading settings is canceled.");
    d->run().engine().Arm(30, 1); // a step outside 170-182 no longer runs
    clock.advance(5);
    EXPECT_EQ(steps.back(), 178);
    EXPECT_EQ(d->result(), 0);

    steps.clear();
    d = makeDialog([&](LoadRun&, int step) {
        steps.push_back(step);
        return true;
    });
    d->OnInitDialog();
    d->run().engine().Arm(20, 1);
    clock.advance(5);
    d->OnBnClickedCancel();
    EXPECT_EQ(d->result(), CLoadSettings::kIdCancel);
    clock.advance(100);
    // Step 6 comes from opening the dialog and 20 from the timer armed here. Another 100 on the
    // clock adds nothing, which shows that the cancel has stopped the engine.
    EXPECT_EQ(steps, (std::vector<int>{6, 20}));

    // A single load whose target is still connected leaves the program to go online again.
    frame.loadMode = LOAD_SINGLE_RECEIVER;
    frame.online = true;
    g_loadTargetAddress = int(net(kRx));
    auto socket = std::make_unique<CMMSocket>(frame.data, frame.host, net(kRx));
    socket->SetLinkLost(false);
    frame.GetSocketManager()->AddReceiverSocket(std::move(socket));
    // The order matters, as the call counter adds up over both rounds: it must still be 0 after
    // the unconnected case and 1 after the connected one.
    for (const bool connectedAtStart : {false, true}) {
        d = makeDialog([](LoadRun&, int) { return true; });
        d->OnInitDialog();
        d->run().At().NoteTargetConnected(connectedAtStart);
        d->OnBnClickedCancel();
        EXPECT_EQ(d->result(), CLoadSettings::kIdCancel);
        EXPECT_EQ(d->run().GoesOnline(), connectedAtStart ? 1 : 0);
        EXPECT_EQ(frame.clearOnlineCalls, connectedAtStart ? 1 : 0);
    }
    frame.GetSocketManager()->RemoveAllReceiverSockets();
}

// The closing steps are called directly, without the sequence that leads to them. The dialog's
// result is the same after a loaded and a failed run, so the caller has to read GoesOnline to tell
// how the run ended.
TEST_F(LoadEngineTest, TheRunEndsLoadedOrFailedWithItsLogLineAndGoOnlineResult)
{
    addReceiver(kRx, 4, false);
    auto d = makeDialog();
    d->OnInitDialog();
    // Opening the dialog starts the step chain. It is stopped so that no armed step can run beside
    // the closing step called next.
    d->run().engine().Stop();
    d->run().OnTimer(LoadRun::kStepLoaded);
    EXPECT_EQ(d->result(), CLoadSettings::kIdOk);
    EXPECT_EQ(d->run().GoesOnline(), 1);
    EXPECT_EQ(d->progressPosition(), 100);
    EXPECT_EQ(frame.propertyList.of(WM_LOAD_SETTINGS_RESULT).size(), 1u);
    // Each of the receiver's channel rows is refreshed by its channel's id.
    const auto refreshed = frame.propertyList.of(WM_REFRESH_CHANNEL);
    const ReceiverRecord* rx = frame.data.Devices().FindReceiver(net(kRx));
    ASSERT_TRUE(rx);
    // The receiver has two channels, so two refresh messages are expected, in channel order and
    // carrying the channel id, not the receiver's address.
    ASSERT_EQ(refreshed.size(), 2u);
    EXPECT_EQ(refreshed[0].wParam, platform::WParam(rx->channelIds[0]));
    EXPECT_EQ(refreshed[1].wParam, platform::WParam(rx->channelIds[1]));
    ASSERT_EQ(frame.messageLog.of(WM_LOG_MESSAGE).size(), 1u);

    // Not applied: the operator may still go online.
    d = makeDialog();
    d->OnInitDialog();
    d->run().engine().Stop();
    d->run().Findings().SetSummary("Some settings are not applied to devices.\nSettings which are not applied are indicated by "
                       "yellow on Property List.\n");
    // The question is asked because the summary is the one about settings not applied. Answer 1
    // accepts it, and the run ends online although it failed.
    boxAnswer = 1;
    d->run().OnTimer(LoadRun::kStepFailed);
    EXPECT_EQ(d->run().GoesOnline(), 1);
    EXPECT_TRUE(boxTexts().back().contains("It is possible to change to Online mode.are you sure to change?"));
    // The message list is not cleared between the runs, so this is the second result notice, one
    // for each of the two runs so far.
    EXPECT_EQ(frame.propertyList.of(WM_LOAD_SETTINGS_RESULT).size(), 2u);

    // Any other summary is shown as it stands.
    d = makeDialog();
    d->OnInitDialog();
    d->run().engine().Stop();
    d->run().Findings().SetSummary("Region error.\n");
    d->run().OnTimer(LoadRun::kStepFailed);
    // The answer is still 1 from the case before, but this summary offers no choice, so the run
    // stays offline.
    EXPECT_EQ(d->run().GoesOnline(), 0);
    EXPECT_EQ(boxTexts().back(), "Region error.\n");
    EXPECT_EQ(d->result(), CLoadSettings::kIdOk);
}

// A load whose steps nobody handles must end by itself and not wait forever. The spare load mode
// is used because it has no sequence of its own and must be passed to the one for selected
// settings.
TEST_F(LoadEngineTest, AStepNoSequenceKnowsEndsTheRunAndAStoredModeThreeRunsTheSelection)
{
    addReceiver(kRx, 4, false);
    frame.loadMode = LOAD_SELECTED_SPARE;
    std::vector<int> selected;
    LoadSequences s;
    s.selected = [&](LoadRun&, int step) {
        selected.push_back(step);
        // False means that the step is unknown. The engine offers step 6, then 200, and when that
        // is refused too it closes the run, offline and with one log line.
        return false; // knows none
    };
    CLoadSettings d(frame, s);
    // The test clock has to be in place before the dialog opens, since opening it arms the first
    // step. Set later, that step would wait on another timer and advancing the clock would not run
    // it.
    d.run().engine().setTimerService(clock);
    d.OnInitDialog();
    clock.advance(10);
    EXPECT_EQ(selected, (std::vector<int>{6, 200}));
    EXPECT_EQ(d.result(), CLoadSettings::kIdOk);
    EXPECT_EQ(d.run().GoesOnline(), 0);
    ASSERT_EQ(frame.messageLog.of(WM_LOG_MESSAGE).size(), 1u);
}

} // namespace
