// The system version query against the emulator: the requests of each
// phase, the devices it passes over, the closing of receivers the program
// cannot serve, the restart of polling, the progress bar and the result lists.
#include "SequenceFixture.h"
#include "common/Screenshot.h"

#include "controls/XListCtrlChPlan.h"
#include "devices/SystemVersionInfo.h"
#include "model/ModelTables.h"


#include <cstring>

using namespace seqtest;
using Requests = std::vector<std::string>;

namespace {

// Each emulated device has its own loopback address, which lets the tests read the requests of one
// device by address. The constants are in host order and go through net() for lookups in the
// tables and sockets.
const std::uint32_t kBase = ipv4(127, 0, 0, 2);
const std::uint32_t kSlot0 = ipv4(127, 0, 0, 20);
const std::uint32_t kM08C = ipv4(127, 0, 0, 3);
const std::uint32_t kM07C = ipv4(127, 0, 0, 4);
const std::uint32_t kSilent = ipv4(127, 0, 0, 5);
const std::uint32_t kRemoteOld = ipv4(127, 0, 0, 6);
const std::uint32_t kRemoteNew = ipv4(127, 0, 0, 7);

// Copies one column from top to bottom, so an index in the result is a row of the list; an empty
// list gives an empty vector.
std::vector<QString> column(const CXListCtrlChPlan& list, int c)
{
    std::vector<QString> out;
    for (int r = 0; r < list.GetItemCount(); ++r)
        out.push_back(list.GetCellText(r, c));
    return out;
}

} // namespace

// Runs the whole query against the emulator. The modal dialogs are answered by the script set in
// SetUp, which copies the result lists into the members below, and the tests compare those copies
// after run() has returned.
class VersionQueryTest : public SequenceTest {
protected:
    // The values reported through onProgress, in the order they came.
    std::vector<int> progress;
    // Filled while the result dialog is up.
    std::vector<QString> receiverVersions, receiverNames, remoteVersions, receiverTypes;
    bool resultShown = false;

    void SetUp() override
    {
        SequenceTest::SetUp();
        // Marks the receiver models and the first base unit model as available. The tables are
        // globals, which is why TearDown resets them.
        for (ModelTableEntry& e : g_receiverModels)
            e.available = 1;
        g_baseUnitModels[0].available = 1;
        // The script is called with each dialog that opens. The result dialog is told apart by its
        // type; others are passed on to the fixture's own handler.
        script.emplace([this](QDialog& d) {
            if (auto* result = dynamic_cast<CSystemVersionResult*>(&d)) {
                // Columns 0, 4 and 5 of the receiver list hold type, name and version; in the
                // remote list the version is in column 3.
                receiverTypes = column(result->receiverList(), 0);
                receiverNames = column(result->receiverList(), 4);
                receiverVersions = column(result->receiverList(), 5);
                remoteVersions = column(result->remoteList(), 3);
                resultShown = true;
                saveScreenshot(*result, QStringLiteral("dez-version-result"));
                return 1;
            }
            return runProcessDialogs(d);
        });
    }
    void TearDown() override
    {
        // Undoes the changes to the global model tables, so that the next test starts from the
        // normal ones.
        ResetModelTables();
        SequenceTest::TearDown();
    }

    // Performs one complete query. The flags are set before the dialog is created, and Run returns
    // only after the sequence has ended and the result dialog was answered, so the requests and
    // copied lists can be checked right after this call.
    void run()
    {
        frame->host.linkFlags.devicesConnected = false;
        frame->host.linkFlags.deviceProcessRunning = true;
        frame->host.linkFlags.versionInfoRunning = true;
        CSystemVersionInfo dialog(*frame);
        dialog.onProgress = [this](int value) { progress.push_back(value); };
        EXPECT_EQ(dialog.Run(), QDialog::Accepted);
        EXPECT_EQ(dialog.resultCode(), 1);
        frame->host.linkFlags.deviceProcessRunning = false;
    }
    // Makes a receiver count as connected before the run, so that the query skips its connect
    // step. Without a socket for the address the call does nothing.
    void markConnected(std::uint32_t hostAddress)
    {
        if (CMMSocket* s = frame->sockets.FindReceiverSocket(net(hostAddress)))
            s->SetLinkLost(false);
    }
    // Copies exactly 8 bytes with no terminator, so the version has to be padded with blanks to 8
    // characters, as in "1.09    ". The receiver must already be in the table, since the lookup
    // result is used unchecked.
    void setKnownVersion(std::uint32_t hostAddress, const char* version)
    {
        std::memcpy(frame->data.Devices().FindReceiver(net(hostAddress))->version, version, 8);
    }
};

// Compares the opening requests of each kind of device with the sequence expected for it. S11 is
// the connect request and is missing where the link already stands.
TEST_F(VersionQueryTest, EachPhaseAsksItsDevicesAndTheDisconnectedOnesAreConnectedFirst)
{
    addBaseUnit(kBase, {kSlot0, 0, 0});
    addReceiver(kM08C, kModelDezM08C);
    addReceiver(kM07C, kModelDezM07C);
    addRemoteUnit(kRemoteOld);
    goOnline();
    markConnected(kM07C);                // asked for its model straight away
    setKnownVersion(kM08C, "1.09    ");  // known from 1.02 on: the channel read is asked
    setKnownVersion(kM07C, "1.01    ");

    run();

    const Requests base = requestsOf(emu, kBase);
    // Only the first requests are compared, because polling starts again after the query and adds
    // more. std::min keeps the range inside a list that came out short, so the test then fails in
    // the comparison and does not read past the end.
    EXPECT_EQ(Requests(base.begin(), base.begin() + std::min<std::size_t>(base.size(), 5)),
              (Requests{"S11", "G1", "G2", "G16", "G4"}));
    const Requests slot = requestsOf(emu, kSlot0);
    // A receiver in a slot is asked G12 before S11, unlike the stand-alone receivers below.
    EXPECT_EQ(Requests(slot.begin(), slot.begin() + std::min<std::size_t>(slot.size(), 8)),
              (Requests{"G12", "S11", "G1", "G2", "G7", "G50/1", "G50/2", "G16"}));
    const Requests m08c = requestsOf(emu, kM08C);
    // G8 is the channel read made for version 1.09; the M07C with version 1.01 goes from G2
    // straight to G7.
    EXPECT_EQ(Requests(m08c.begin(), m08c.begin() + std::min<std::size_t>(m08c.size(), 8)),
              (Requests{"S11", "G1", "G2", "G8", "G7", "G50/1", "G50/2", "G16"}));
    const Requests m07c = requestsOf(emu, kM07C);
    // There is no S11 here, because markConnected was called for this receiver before the run.
    EXPECT_EQ(Requests(m07c.begin(), m07c.begin() + std::min<std::size_t>(m07c.size(), 6)),
              (Requests{"G1", "G2", "G7", "G50/1", "G50/2", "G16"}));
    const Requests remote = requestsOf(emu, kRemoteOld);
    EXPECT_EQ(Requests(remote.begin(), remote.begin() + std::min<std::size_t>(remote.size(), 3)),
              (Requests{"S11", "G16", "G2"}));

    // Afterwards the devices are polled again.
    EXPECT_TRUE(waitFor([&] { return emu.frames(kM08C, cmd::Status).size() >= 3; }));
    // The bar rises with every device and ends full.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The search leaves out the last value, so the values before it must all differ, while the
    // last may repeat its predecessor: 25, 50, 100, 100 passes, but 25, 25, 100 fails.
    EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end() - 1), progress.end() - 1);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(g_deviceProcessRunning, 0);
}

// Puts one device of each outcome into the tables and checks the text each of them leads to in the
// result lists.
TEST_F(VersionQueryTest, TheResultListsShowVersionsNoDataAndOld)
{
    addBaseUnit(kBase, {kSlot0, 0, 0});
    addReceiver(kM08C, kModelDezM08C);
    addReceiver(kSilent, kModelDezM08C);
    addRemoteUnit(kRemoteOld);
    addRemoteUnit(kRemoteNew);
    g_retryCount = 0;
    goOnline();
    // The receiver falls silent only after goOnline, so it is in the tables like the others but
    // answers none of the query's requests.
    emu.setBehaviour(kSilent, devsim::NetBehaviour{.silent = true});
    auto& rx = *static_cast<devsim::ReceiverModel*>(emu.find(kM08C));
    rx.channels[0].info.name = "VOCAL";
    // Version 0.01 would be listed as Old if a transmitter were there. Setting it together with an
    // absent transmitter shows that absence is decided first.
    rx.channels[1].info.version = "0.01";
    rx.channels[1].transmitterPresent = false;
    auto& oldUnit = *static_cast<devsim::RemoteUnitModel*>(emu.find(kRemoteOld));
    // The two remote units differ in their version information: 1.30 is listed as Old, whereas for
    // 1.40 the unit's own version 2.10 is shown.
    std::memcpy(oldUnit.versionInfo.data(), "1.30", 4);
    auto& newUnit = *static_cast<devsim::RemoteUnitModel*>(emu.find(kRemoteNew));
    std::memcpy(newUnit.versionInfo.data(), "1.40", 4);
    newUnit.version = "2.10";

    run();

    // Receivers in table order, each with its two channel rows; base units after.
    ASSERT_GE(receiverTypes.size(), 12u);
    // A receiver takes three rows, itself and two channels: rows 0 to 2 are the first, 3 to 5 the
    // silent one. Row 6 is the base unit, and row 7 the receiver in its slot.
    EXPECT_EQ((std::vector<QString>(receiverTypes.begin(), receiverTypes.begin() + 7)),
              (std::vector<QString>{"DEZ-M08C", "", "", "DEZ-M08C", "", "", "ZQ-51"}));
    EXPECT_EQ(receiverVersions[0], QStringLiteral("1.09"));
    EXPECT_EQ(receiverNames[1], QStringLiteral("VOCAL"));
    EXPECT_EQ(receiverVersions[1], QStringLiteral("1.00"));
    // The kind byte of CH2 says no transmitter: its version is not known.
    EXPECT_EQ(receiverVersions[2], QStringLiteral("NO DATA"));
    // The silent receiver still has its rows, with NO DATA for its version in row 3 and for the
    // name of CH1 in row 4.
    EXPECT_EQ(receiverVersions[3], QStringLiteral("NO DATA"));
    EXPECT_EQ(receiverNames[4], QStringLiteral("NO DATA"));
    EXPECT_EQ(receiverTypes[7], QStringLiteral("DEZ-H07CK"));
    EXPECT_EQ(remoteVersions[0], QStringLiteral("Old"));
    EXPECT_EQ(remoteVersions[1], QStringLiteral("2.10"));
    EXPECT_TRUE(resultShown);
}

// Counterpart to the absent transmitter above: the same version 0.01, now with a transmitter
// present on CH1, gives Old.
TEST_F(VersionQueryTest, AnOldTransmitterIsListedOld)
{
    addReceiver(kM08C, kModelDezM08C);
    goOnline();
    static_cast<devsim::ReceiverModel*>(emu.find(kM08C))->channels[0].info.version = "0.01";
    run();
    ASSERT_GE(receiverVersions.size(), 3u);
    // Row 1 is CH1 of the only receiver.
    EXPECT_EQ(receiverVersions[1], QStringLiteral("Old"));
}

// Two receivers are turned away for different reasons, one for its firmware version and one for
// its destination code, while a third stays connected as the control.
TEST_F(VersionQueryTest, ReceiversTheProgramCannotServeHaveTheirConnectionsClosed)
{
    addReceiver(kM08C, kModelDezM08C);
    addReceiver(kM07C, kModelDezM07C);
    addReceiver(kSilent, kModelDezM08C);
    // The minimum is 1.50 and the M07C reports 1.20, so it is refused by version.
    std::memcpy(frame->host.linkFlags.minFirmwareVersion, "1.50", 4);
    static_cast<devsim::ReceiverModel*>(emu.find(kM07C))->setVersion("1.20");
    // Despite its name, kSilent answers normally in this test; it is refused because the predicate
    // below does not know code 99.
    static_cast<devsim::ReceiverModel*>(emu.find(kSilent))->destinationCode = 99;
    frame->host.knownDestination = [](std::uint8_t code) { return code != 99; };
    goOnline();

    run();

    // The lost notices come in table order, once for each refused receiver and not for the one
    // that stays.
    EXPECT_EQ(frame->shownLost, (std::vector<std::uint32_t>{net(kM07C), net(kSilent)}));
    EXPECT_TRUE(frame->sockets.FindReceiverSocket(net(kM07C))->state.linkLost);
    EXPECT_FALSE(frame->sockets.FindReceiverSocket(net(kM08C))->state.linkLost);
    // The closing reaches the emulator over the network, so its count of open connections is
    // waited for and not read at once.
    EXPECT_TRUE(waitFor([&] { return emu.openConnections(kM07C) == 0 && emu.openConnections(kSilent) == 0; }));
}

// Checks that passing over a device does not end its phase: the devices that come after it in the
// tables must still be asked.
TEST_F(VersionQueryTest, AReceiverWithoutAChainOrThatLeftItsSlotIsPassedOverAndTheRunGoesOn)
{
    const std::uint32_t leaving = ipv4(127, 0, 0, 30); // the last of the receiver table
    addBaseUnit(kBase, {leaving, 0, 0});
    addReceiver(kM08C, kModelDezM08C);
    addReceiver(kM07C, kModelDezM07C);
    addRemoteUnit(kRemoteOld);
    // For this model code the query has no sequence of requests, so the receiver gets none at all,
    // not even S11.
    frame->data.Devices().FindReceiver(net(kM08C))->modelCode = 2;
    goOnline();
    // The emulator reports slot index 0 as empty only after going online, so the tables still list
    // the receiver there when the run starts.
    emu.reportSlot(kBase, 0, 0);

    run();

    EXPECT_TRUE(requestsOf(emu, kM08C).empty());
    EXPECT_FALSE(requestsOf(emu, kM07C).empty());
    EXPECT_TRUE(requestsOf(emu, leaving).empty());
    EXPECT_FALSE(requestsOf(emu, kRemoteOld).empty());
    // The unit's slots are as they were; its report comes with the next search.
    const BaseUnitRecord* unit = frame->data.Devices().FindBaseUnit(net(kBase));
    // The run skips the receiver without touching the stored slot state.
    EXPECT_EQ(unit->slotUsed[0], 1);
    EXPECT_EQ(unit->slotsChanged, 0);
}

TEST_F(VersionQueryTest, WithNoDeviceTheResultShowsEmptyRows)
{
    goOnline();
    run();
    // This check has to come first, since all_of is true for an empty list and would hide missing
    // rows.
    ASSERT_FALSE(receiverVersions.empty());
    EXPECT_TRUE(std::all_of(receiverVersions.begin(), receiverVersions.end(), [](const QString& s) { return s.isEmpty(); }));
    EXPECT_FALSE(remoteVersions.empty());
    // The bar reaches its end even with nothing to ask.
    EXPECT_EQ(progress.back(), 100);
}

// The limit on connect retries is shared by the whole run, so several dead devices do not each
// cost the full waiting time.
TEST_F(VersionQueryTest, ConnectFailuresAreRetriedThreeTimesPerRunNotPerDevice)
{
    const std::uint32_t second = ipv4(127, 0, 0, 8);
    addReceiver(kSilent, kModelDezM08C);
    addReceiver(second, kModelDezM08C);
    addRemoteUnit(kRemoteOld);
    // With the general retry count at 0, the repeated S11 requests below come from the connect
    // step alone.
    g_retryCount = 0;
    goOnline();
    emu.setBehaviour(kSilent, devsim::NetBehaviour{.silent = true});
    emu.setBehaviour(second, devsim::NetBehaviour{.silent = true});

    run();

    // The first silent receiver gets one attempt and three retries, which uses up the run's
    // allowance; the second is tried once and given up. The remote unit is still reached
    // afterwards.
    EXPECT_EQ(requestsOf(emu, kSilent), (Requests{"S11", "S11", "S11", "S11"}));
    EXPECT_EQ(requestsOf(emu, second), (Requests{"S11"}));
    EXPECT_FALSE(requestsOf(emu, kRemoteOld).empty());
}
