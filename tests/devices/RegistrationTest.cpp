// Registering receivers, remote units and base units: limits, duplicates,
// the records and socket windows made, the sorted tables, the notices each
// path sends, and a receiver's change of address.
#include "RegistrationFixture.h"

#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "devices/DeviceMessages.h"
#include "model/DeviceDefinitions.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

using namespace regtest;

namespace {

const QString kDuplicate = QStringLiteral("Inputted IP Address exist already.\nPlease input another IP Address.");
// Three zeroed entries: a base unit with no slot in use.
const BaseUnitSlotEntry kNoSlots[3] = {};

enum class Kind { Receiver, RemoteUnit, BaseUnit };

// Gives the three kinds one call shape so that the tests can loop over them. A receiver leaves the
// switch and is registered as not housed, with a fixed model.
bool registerAs(DeviceRegistration& r, Kind kind, std::uint32_t address)
{
    switch (kind) {
    case Kind::RemoteUnit: return r.RegisterRemoteUnit(address);
    case Kind::BaseUnit: return r.RegisterBaseUnit(address, kNoSlots);
    case Kind::Receiver: break;
    }
    return r.RegisterReceiver(address, false, kModelDezM08CK);
}

// Packed fields are copied out, never bound to references.
std::vector<std::uint32_t> slotAddressesOf(const BaseUnitRecord& b)
{
    std::vector<std::uint32_t> out(3);
    // The size comes from the record's array, which must therefore fit the three 32-bit values
    // reserved in the line above.
    std::memcpy(out.data(), b.slotAddresses, sizeof b.slotAddresses);
    return out;
}

// Keeps the order of arrival, so comparing the result with a list checks the sequence of notices
// as well as their presence.
std::vector<platform::MessageId> idsOf(const Recorder& window)
{
    std::vector<platform::MessageId> ids;
    for (const auto& m : window.messages)
        ids.push_back(m.id);
    return ids;
}

} // namespace

// Fills a list up to its last place by manual add, takes that place through the path under test,
// and then expects the next device to be refused. For receivers, device(0) to device(39) make 40,
// device(100) is the 41st, and device(101) is turned away.
TEST_F(RegistrationTest, TheDeviceAfterTheLimitIsRefusedWithItsTextAndTheCallerClosed)
{
    struct Case {
        const char* what;
        Kind kind;
        RegistrationPath path;
        int limit;
        const char* caption;
        const char* text;
    };
    // The same text is expected on the four receiver paths; what differs between them is the
    // caption.
    const char* receivers = "Up to 41 receivers can be registered to device list.\nTo register a new receiver, "
                            "please delete a unnecessary one.";
    const Case cases[] = {
        {"receiver, manual add", Kind::Receiver, RegistrationPath::ManualAdd, 41, "Add a new device", receivers},
        {"receiver, search", Kind::Receiver, RegistrationPath::Search, 41, "Add a new device", receivers},
        {"receiver, add check", Kind::Receiver, RegistrationPath::AddCheckSequence, 41, "Connect to a device",
         receivers},
        {"receiver, online sequence", Kind::Receiver, RegistrationPath::OnlineSequence, 41, "Connect", receivers},
        {"remote unit", Kind::RemoteUnit, RegistrationPath::ManualAdd, 9, "Add a new device",
         "Up to 9 ZAV can be registered to device list.\nTo register a new ZAV, please delete a unnecessary one."},
        {"base unit", Kind::BaseUnit, RegistrationPath::ManualAdd, 14, "Add a new device",
         "Up to 14 portable base units can be registered to device list.\nTo register a new portable base unit, "
         "please delete a unnecessary one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The global tables and the shown messages survive from the case before, so both must be
        // cleared along with the frame, or the list would already be full.
        SetUp();
        frame = std::make_unique<TestFrame>();
        // Assigning keeps the same object, to which the registrations are bound, and sets its
        // count of cancellations back to zero.
        caller = TestCaller();
        DeviceRegistration manual = registration(RegistrationPath::ManualAdd);
        for (int i = 0; i < c.limit - 1; ++i)
            ASSERT_TRUE(registerAs(manual, c.kind, device(i)));
        // Built after the new frame, since a registration refers to the frame it was given.
        DeviceRegistration r = registration(c.path);
        EXPECT_TRUE(registerAs(r, c.kind, device(100)));
        EXPECT_TRUE(shown().empty());

        // Taken after the last accepted device, so that the comparison below covers the refused
        // call alone.
        const Snapshot before = snapshot();
        EXPECT_FALSE(registerAs(r, c.kind, device(101)));
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(shown()[0].caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(shown()[0].icon, MsgIconError);
        // Reaching the limit also closes the calling dialog, once, which a duplicate does not do.
        EXPECT_EQ(caller.cancelled, 1);
        EXPECT_TRUE(snapshot() == before);
    }
}

// Tries the nine pairs of kinds. An address is unique across the three tables together, so a
// remote unit's address is refused for a receiver or a base unit just as it is for a second remote
// unit.
TEST_F(RegistrationTest, AnAddressRegisteredAsAnyKindIsADuplicateForEveryKind)
{
    const Kind kinds[] = {Kind::Receiver, Kind::RemoteUnit, Kind::BaseUnit};
    for (Kind first : kinds) {
        for (Kind again : kinds) {
            SCOPED_TRACE(testing::Message() << "registered as " << int(first) << ", again as " << int(again));
            SetUp();
            frame = std::make_unique<TestFrame>();
            DeviceRegistration manual = registration(RegistrationPath::ManualAdd);
            ASSERT_TRUE(registerAs(manual, first, device(1)));
            const Snapshot before = snapshot();

            EXPECT_FALSE(registerAs(manual, again, device(1)));
            ASSERT_EQ(shown().size(), 1u);
            EXPECT_EQ(shown()[0].text, kDuplicate);
            EXPECT_EQ(shown()[0].caption, QStringLiteral("Add a new device"));
            // A duplicate is shown as information and a full list as an error, so the two refusals
            // can be told apart by icon as well as by text.
            EXPECT_EQ(shown()[0].icon, MsgIconInformation);
            // The remaining checks concern the other registration paths, which are tried for
            // receivers alone.
            if (again != Kind::Receiver) {
                EXPECT_TRUE(snapshot() == before);
                continue;
            }
            // The paths that register slot receivers answer without a message.
            EXPECT_TRUE(registration(RegistrationPath::Search).RegisterReceiver(device(1)));
            // Search counts an address that is already present as success, while the two sequences
            // report failure; a caller cannot read the same meaning into the result on each path.
            // This holds even when the address belongs to a remote unit or a base unit.
            EXPECT_FALSE(registration(RegistrationPath::AddCheckSequence).RegisterReceiver(device(1)));
            EXPECT_FALSE(registration(RegistrationPath::OnlineSequence).RegisterReceiver(device(1)));
            // Still the one message from the manual add above, so the three quiet paths have added
            // none.
            EXPECT_EQ(shown().size(), 1u);
            EXPECT_EQ(caller.cancelled, 0);
            EXPECT_TRUE(snapshot() == before);
        }
    }
}

// With the receiver list full, the two sequences are given one address that is a duplicate and one
// that would pass the limit. Neither brings a message or a cancellation, so the region must be
// tested before either of those checks.
TEST_F(RegistrationTest, OutsideRegionOneTheSequencesRegisterNothingAndLookNowhere)
{
    DeviceRegistration manual = registration(RegistrationPath::ManualAdd);
    for (int i = 0; i < 41; ++i)
        ASSERT_TRUE(manual.RegisterReceiver(device(i), false, kModelDezM07C));
    // Changed once the 41 receivers are in, so that the manual adds above are not affected by it.
    g_location = 2;
    const Snapshot before = snapshot();
    for (RegistrationPath path : {RegistrationPath::AddCheckSequence, RegistrationPath::OnlineSequence}) {
        EXPECT_FALSE(registration(path).RegisterReceiver(device(0)));  // a duplicate
        EXPECT_FALSE(registration(path).RegisterReceiver(device(77))); // past the limit
    }
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(caller.cancelled, 0);
    EXPECT_TRUE(snapshot() == before);
}

// Follows a new receiver through what registration makes for it: a receiver record, two channel
// records, a load selection and a socket window. The three cases differ in model and housing,
// which decide the stored model, the codec bytes and the alert defaults.
TEST_F(RegistrationTest, ANewReceiverGetsItsRecordsChannelsTypeAndALostSocketWindow)
{
    // The region's default transmitter type comes from its type file.
    QTemporaryDir dir;
    QFile ruv(dir.filePath(QStringLiteral("RUV-F07.ruv")));
    ASSERT_TRUE(ruv.open(QIODevice::WriteOnly));
    ruv.write("<?xml version=\"1.0\"?><ROOTDOC><Location>1</Location><TYPE_NAME>RUV-F07</TYPE_NAME>"
              "<RF_POWER_TABLE_RANGE>2</RF_POWER_TABLE_RANGE><RF_POWER_TABLE>0x1001, 0x2005</RF_POWER_TABLE>"
              "<INPUT_LEVEL_TABLE>0x30</INPUT_LEVEL_TABLE><ATT_STEP>3</ATT_STEP><ATT_MAX>21</ATT_MAX>"
              "<ATT_MIN>0</ATT_MIN><LCF_TABLE_RANGE>1</LCF_TABLE_RANGE><LCF_TABLE>0</LCF_TABLE>"
              "<PHANTOM_TABLE>2</PHANTOM_TABLE></ROOTDOC>");
    // Closed before the definitions are built over this directory, so that the whole text is on
    // disk when it is read.
    ruv.close();
    DeviceDefinitions definitions(frame->data, dir.path());
    frame->host.typeDefinitions = &definitions;
    // The same name as the file and its TYPE_NAME. The channels are expected to carry it together
    // with the file's values, such as the power count of 2.
    std::strcpy(g_defaultTransmitterType, "RUV-F07");

    struct Case {
        bool housed;
        std::uint8_t model;
        std::uint8_t expectedModel;
        std::uint8_t codec; // codec byte and the byte after it
    };
    const Case cases[] = {
        {false, kModelDezM07C, kModelDezM07C, 255},
        {false, kModelDezM08CK, kModelDezM08CK, 0},
        {true, kModelDezM07C, kModelDezH07CK, 0}, // housed forces the portable model
    };
    // Each receiver takes two ids from the running counter: the first gets 10 and 11, the second
    // 12 and 13, the third 14 and 15, which leaves the counter at 16. Starting away from zero
    // shows that the counter is used and not restarted.
    g_nextChannelId = 10;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.expectedModel));
        const std::uint32_t a = device(n++);
        const std::int32_t firstId = g_nextChannelId;
        ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterReceiver(a, c.housed, c.model));

        const ReceiverRecord* r = frame->data.Devices().FindReceiver(a);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->inUse, 1);
        EXPECT_EQ(r->modelCode, c.expectedModel);
        EXPECT_EQ(r->housedInBaseUnit, c.housed ? 1 : 0);
        // The version is held as eight blanks until it is known, and is read by length because no
        // terminator can be relied on.
        EXPECT_EQ(std::string(r->version, 8), "        ");
        EXPECT_EQ(r->receiverBlock.band, 0);
        EXPECT_EQ(r->receiverBlock.bandBlock, 0);
        // The third alert byte is 1 by default but 0 for the portable model. The choice follows
        // the stored model, so the third case, entered as another model but housed, gets the
        // portable set.
        const std::uint8_t portableAlerts[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        const std::uint8_t defaultAlerts[8] = {0, 0, 1, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(r->receiverBlock.alertFunctions,
                              c.expectedModel == kModelDezH07CK ? portableAlerts : defaultAlerts, 8),
                  0);
        const std::int32_t ids[2] = {r->channelIds[0], r->channelIds[1]}; // packed: copied out
        EXPECT_EQ(ids[0], firstId);
        EXPECT_EQ(ids[1], firstId + 1);
        EXPECT_EQ(g_nextChannelId, firstId + 2);
        for (std::int32_t id : ids) {
            const ChannelRecord* ch = frame->data.Devices().FindChannel(id);
            ASSERT_NE(ch, nullptr);
            // Both channels receive the default type, not just the first.
            EXPECT_STREQ(ch->transmitterType.typeName, "RUV-F07");
            EXPECT_EQ(ch->transmitterType.rfPowerCount, 2);
            EXPECT_EQ(ch->channelStatus.codecMode, c.codec);
            EXPECT_EQ(ch->channelStatus.band, c.codec);
            EXPECT_EQ(ch->pageRows[0], -1);
        }
        const LoadSelection* s = frame->data.Devices().FindLoadSelection(a);
        ASSERT_NE(s, nullptr);
        // A new receiver starts with itself and both of its transmitters selected for loading.
        EXPECT_EQ(std::vector<int>({s->reserved, s->receiverSelected, s->ch1TransmitterSelected,
                                    s->ch2TransmitterSelected}),
                  std::vector<int>({0, 1, 1, 1}));
        const CMMSocket* socket = frame->sockets.FindReceiverSocket(a);
        ASSERT_NE(socket, nullptr);
        // The window exists at once but counts as lost, as nothing has connected yet, while the
        // custom setting counts as correct until a check finds otherwise.
        EXPECT_TRUE(socket->state.linkLost);
        EXPECT_EQ(socket->state.customSettingOk, 1);
    }
    EXPECT_EQ(g_receiverCount, 3);
}

TEST_F(RegistrationTest, EveryTableIsSortedByHostOrderValue)
{
    DeviceRegistration manual = registration(RegistrationPath::ManualAdd);
    for (std::uint32_t a : {netAddress(192, 168, 0, 10), netAddress(192, 168, 0, 9), netAddress(10, 0, 0, 20),
                            netAddress(10, 0, 0, 3), netAddress(9, 255, 255, 255)})
        ASSERT_TRUE(manual.RegisterReceiver(a, false, kModelDezM08C));
    EXPECT_EQ(std::vector<std::uint32_t>(g_receiverIps, g_receiverIps + g_receiverCount),
              (std::vector<std::uint32_t>{netAddress(9, 255, 255, 255), netAddress(10, 0, 0, 3),
                                          netAddress(10, 0, 0, 20), netAddress(192, 168, 0, 9),
                                          netAddress(192, 168, 0, 10)}));
    for (std::uint32_t a : {netAddress(172, 16, 0, 10), netAddress(172, 16, 0, 9)}) {
        ASSERT_TRUE(manual.RegisterRemoteUnit(a));
        ASSERT_TRUE(manual.RegisterBaseUnit(htonl(ntohl(a) + 0x100), kNoSlots));
    }
    EXPECT_EQ(g_remoteUnitIps[0], netAddress(172, 16, 0, 9));
    EXPECT_EQ(g_baseUnitIps[0], netAddress(172, 16, 1, 9));
}

// Compares the complete list of messages each window gets per path, so an extra notice fails the
// test as well as a missing one. Search is silent, manual add tells the two lists, and the
// sequences also restart monitoring and tell the recorder.
TEST_F(RegistrationTest, EachPathSendsItsOwnNotices)
{
    const std::uint32_t a = device(7);
    struct Case {
        RegistrationPath path;
        std::vector<platform::MessageId> deviceList, statusViewer, recorder;
    };
    const Case cases[] = {
        {RegistrationPath::ManualAdd, {linkmsg::WM_DEVICE_LIST_CHANGED}, {linkmsg::WM_DEVICE_LIST_CHANGED}, {}},
        {RegistrationPath::Search, {}, {}, {}},
        {RegistrationPath::AddCheckSequence,
         {linkmsg::WM_DEVICE_LIST_CHANGED},
         {linkmsg::WM_DEVICE_LIST_CHANGED, WM_RESTART_MONITORING},
         {WM_RECORDER_DEVICES_ADDED}},
        {RegistrationPath::OnlineSequence,
         {linkmsg::WM_DEVICE_LIST_CHANGED},
         {linkmsg::WM_DEVICE_LIST_CHANGED, WM_RESTART_MONITORING},
         {WM_RECORDER_DEVICES_ADDED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.path));
        SetUp();
        frame = std::make_unique<TestFrame>();
        // The same address is registered in each round, which works because SetUp has emptied the
        // tables; otherwise it would be a duplicate from the second round on.
        ASSERT_TRUE(registration(c.path).RegisterReceiver(a));
        EXPECT_EQ(idsOf(frame->deviceList), c.deviceList);
        EXPECT_EQ(idsOf(frame->statusViewer), c.statusViewer);
        EXPECT_EQ(idsOf(frame->recorder), c.recorder);
        for (const Recorder* w : {&frame->deviceList, &frame->statusViewer})
            for (const auto& m : w->of(linkmsg::WM_DEVICE_LIST_CHANGED)) {
                // The notice carries zero and the new address in network order; a change of
                // address sends the same message with a different first value.
                EXPECT_EQ(m.wParam, 0u);
                EXPECT_EQ(m.lParam, platform::LParam(a));
            }
    }

    // Remote units and base units: their own list notices.
    SetUp();
    frame = std::make_unique<TestFrame>();
    DeviceRegistration manual = registration(RegistrationPath::ManualAdd);
    ASSERT_TRUE(manual.RegisterRemoteUnit(device(1)));
    ASSERT_TRUE(manual.RegisterBaseUnit(device(2), kNoSlots));
    // These two kinds have messages of their own and tell the device list alone, not the status
    // viewer.
    EXPECT_EQ(idsOf(frame->deviceList), (std::vector<platform::MessageId>{WM_ZAV_LIST_CHANGED, WM_ZQ_LIST_CHANGED}));
    EXPECT_EQ(frame->deviceList.messages[0].lParam, platform::LParam(device(1)));
    EXPECT_EQ(frame->deviceList.messages[1].lParam, platform::LParam(device(2)));
    EXPECT_TRUE(frame->statusViewer.messages.empty());
}

// Covers the check that follows a manual add while online. It runs inside RegisterReceiver, after
// the socket window exists, and its outcome decides whether the address stays in the table.
TEST_F(RegistrationTest, AnOnlineManualAddRunsTheCheckAndDropsAReceiverWhoseCustomSettingFailed)
{
    frame->online = true;
    DeviceRegistration manual = registration(RegistrationPath::ManualAdd);
    ASSERT_TRUE(manual.RegisterReceiver(device(5), false, kModelDezM07C));
    ASSERT_EQ(caller.checks.size(), 1u);
    EXPECT_EQ(caller.checks[0].address, device(5));
    // The flag is raised for the length of the check and lowered again before the call returns.
    EXPECT_EQ(caller.checks[0].deviceProcessRunning, 1);
    EXPECT_EQ(g_deviceProcessRunning, 0);
    EXPECT_EQ(g_receiverCount, 1);

    // The check finds the custom setting wrong: the entry goes, the records
    // and the window stay for the add command, and nobody is told.
    caller.during = [&](std::uint32_t a) { frame->sockets.FindReceiverSocket(a)->MarkCustomSettingMismatch(); };
    // The first add has sent its own notices, which would hide the silence expected from the
    // second.
    frame->deviceList.messages.clear();
    frame->statusViewer.messages.clear();
    // The call still returns true although the entry is taken out again, so success here does not
    // mean that the address is in the table.
    ASSERT_TRUE(manual.RegisterReceiver(device(1), false, kModelDezM07C));
    EXPECT_EQ(g_receiverCount, 1);
    EXPECT_EQ(g_receiverIps[0], device(5));
    EXPECT_NE(frame->data.Devices().FindReceiver(device(1)), nullptr);
    EXPECT_NE(frame->sockets.FindReceiverSocket(device(1)), nullptr);
    EXPECT_TRUE(frame->deviceList.messages.empty());
    EXPECT_TRUE(frame->statusViewer.messages.empty());

    // A portable receiver, and any receiver offline, is not checked.
    caller.checks.clear();
    ASSERT_TRUE(manual.RegisterReceiver(device(2), true, kModelDezH07CK));
    frame->online = false;
    ASSERT_TRUE(manual.RegisterReceiver(device(3), false, kModelDezM07C));
    EXPECT_TRUE(caller.checks.empty());
}

// Enters two slots of which only the first belongs to a registered receiver. The stored record
// drops the unknown one, while the working copy handed to the check keeps both, so the check sees
// what was typed in.
TEST_F(RegistrationTest, ABaseUnitKeepsOnlyRegisteredSlotReceiversAndTheCheckGetsEverySlotEntered)
{
    DeviceRegistration manual = registration(RegistrationPath::ManualAdd);
    const std::uint32_t slot1 = netAddress(10, 1, 0, 1), slot2 = netAddress(10, 1, 0, 2);
    ASSERT_TRUE(manual.RegisterReceiver(slot1, true));
    // Slot entries hold host order, hence the conversion, while the records compared below hold
    // network order.
    const BaseUnitSlotEntry entries[3] = {{true, ntohl(slot1)}, {true, ntohl(slot2)}, {false, 0}};

    // The check runs for an online frame, and without it there would be no working copy to look
    // at.
    frame->online = true;
    const std::uint32_t a = netAddress(10, 1, 0, 100);
    ASSERT_TRUE(manual.RegisterBaseUnit(a, entries));
    const BaseUnitRecord* r = frame->data.Devices().FindBaseUnit(a);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->version, 8), "        ");
    EXPECT_EQ(slotAddressesOf(*r), (std::vector<std::uint32_t>{slot1, 0, 0}));
    EXPECT_EQ(std::vector<int>(r->slotUsed, r->slotUsed + 3), (std::vector<int>{1, 0, 0}));
    ASSERT_EQ(caller.checks.size(), 1u);
    // This is the copy the caller took during the check, so it can still be read here.
    const BaseUnitRecord& w = *caller.checks[0].workingCopy;
    EXPECT_EQ(std::uint32_t(w.address), a);
    EXPECT_EQ(slotAddressesOf(w), (std::vector<std::uint32_t>{slot1, slot2, 0}));
    EXPECT_EQ(std::vector<int>(w.slotUsed, w.slotUsed + 3), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(caller.checks[0].deviceProcessRunning, 1);
    EXPECT_TRUE(frame->sockets.FindZqSocket(a)->state.linkLost);
}

// One receiver is marked as connected and one is left lost, to show which of them a search pauses.
// Polling goes from -1 to 0 for the connected one, and only when the frame is online.
TEST_F(RegistrationTest, TheSearchPausesThePollingOfReceiversThatAreNotLost)
{
    DeviceRegistration manual = registration(RegistrationPath::ManualAdd);
    ASSERT_TRUE(manual.RegisterReceiver(device(1), false, kModelDezM07C));
    ASSERT_TRUE(manual.RegisterReceiver(device(2), false, kModelDezM07C));
    // A new window starts as lost, so without this step there would be no receiver for the search
    // to pause.
    frame->sockets.FindReceiverSocket(device(1))->SetLinkLost(false);
    const CMMSocket* lost = frame->sockets.FindReceiverSocket(device(2));
    ASSERT_EQ(lost->pollState(), -1);

    // Offline nothing is paused.
    ASSERT_TRUE(registration(RegistrationPath::Search).RegisterReceiver(device(3)));
    EXPECT_EQ(frame->sockets.FindReceiverSocket(device(1))->pollState(), -1);
    frame->online = true;
    ASSERT_TRUE(registration(RegistrationPath::Search).RegisterReceiver(device(4)));
    EXPECT_EQ(frame->sockets.FindReceiverSocket(device(1))->pollState(), 0);
    EXPECT_EQ(lost->pollState(), -1);
}

TEST_F(RegistrationTest, ChangingAReceiversAddressMovesEverythingAndSortsAgain)
{
    DeviceRegistration manual = registration(RegistrationPath::ManualAdd);
    const std::uint32_t low = netAddress(10, 0, 0, 5), high = netAddress(10, 0, 0, 50);
    ASSERT_TRUE(manual.RegisterReceiver(low, false, kModelDezM07C));
    ASSERT_TRUE(manual.RegisterReceiver(high, false, kModelDezM07C));
    CMMSocket* socket = frame->sockets.FindReceiverSocket(low);
    // Set to false first, so that the value of 1 expected afterwards can only come from the change
    // of address.
    socket->SetVersionOk(false);
    for (Window* w : {&frame->deviceList, &frame->statusViewer, &frame->recorder})
        w->messages.clear();

    // Not registered: nothing changes, nothing is sent.
    EXPECT_FALSE(ChangeReceiverAddress(*frame, netAddress(10, 0, 0, 9), netAddress(10, 0, 0, 10), true));
    EXPECT_TRUE(frame->deviceList.messages.empty());

    const std::uint32_t moved = netAddress(10, 0, 0, 99);
    EXPECT_TRUE(ChangeReceiverAddress(*frame, low, moved, false));
    EXPECT_EQ(g_receiverIps[0], high);
    EXPECT_EQ(g_receiverIps[1], moved);
    EXPECT_EQ(frame->data.Devices().FindReceiver(low), nullptr);
    EXPECT_NE(frame->data.Devices().FindReceiver(moved), nullptr);
    EXPECT_NE(frame->data.Devices().FindLoadSelection(moved), nullptr);
    // The window is the same object under its new address and is not closed and made again, so
    // pointers to it stay valid.
    EXPECT_EQ(frame->sockets.FindReceiverSocket(moved), socket);
    EXPECT_EQ(socket->state.address, moved);
    EXPECT_EQ(socket->state.versionOk, 1);

    ASSERT_EQ(frame->deviceList.of(linkmsg::WM_DEVICE_LIST_CHANGED).size(), 1u);
    // This value tells the device list that an entry was updated; the old and new addresses travel
    // in the payload, which the window has kept.
    EXPECT_EQ(frame->deviceList.messages[0].wParam, platform::WParam(kDeviceListUpdated));
    ASSERT_EQ(frame->deviceList.changes.size(), 1u);
    EXPECT_EQ(frame->deviceList.changes[0].oldAddress, low);
    EXPECT_EQ(frame->deviceList.changes[0].newAddress, moved);
    // The status viewer is told to rebuild its tuners and gets no list notice, unlike after a
    // registration.
    EXPECT_EQ(idsOf(frame->statusViewer), std::vector<platform::MessageId>{WM_REBUILD_ALL_TUNERS});
    EXPECT_TRUE(frame->recorder.messages.empty());

    // The RF chart's preview only when asked, with its display byte.
    EXPECT_TRUE(ChangeReceiverAddress(*frame, moved, low, true));
    // One message in total, so the earlier change, made without asking for the preview, has sent
    // nothing to the recorder.
    ASSERT_EQ(frame->recorder.messages.size(), 1u);
    EXPECT_EQ(frame->recorder.messages[0].id, WM_DISPLAY_SETTING_PREVIEW);
    EXPECT_EQ(frame->recorder.messages[0].lParam, g_displaySettings.zuRadavOrevize);
}
