// The program's own link host: the link's notices reach the frame's panes,
// and a transmitter's reported information (command 50) is matched against
// the type files of the program folder.
#include "app/PaneIds.h"
#include "app/ProgramLinkHost.h"
#include "app/ShellGlobals.h"
#include "config/Config.h"
#include "link/CommandTable.h"
#include "link/ReplyParser.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "platform/Paths.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// A pane that keeps what it was sent.
class PaneRecorder : public QObject, public platform::MessageTarget {
public:
    // Holds the three message fields by value, so a record stays readable after the Message it
    // came from is gone.
    struct Sent {
        platform::MessageId id;
        platform::WParam wParam;
        platform::LParam lParam;
    };
    std::vector<Sent> sent;

protected:
    // Records in arrival order and handles nothing, so a test sees exactly the ids and parameters
    // that the host sent.
    platform::Result onMessage(platform::Message& m) override
    {
        sent.push_back({m.id, m.wParam, m.lParam});
        return 0;
    }
};

// Table-driven: each case calls one notice of the host and names the pane, message id and
// parameters that must come out of it.
TEST(ProgramLinkHost, NoticesReachTheirPanes)
{
    CDataManager data;
    // Recorders are made on first lookup, by the host's lambda or by the checks. A std::map never
    // moves its elements, so a handle already given to the host stays good as more panes appear.
    // It is declared before the host, so it also outlives it.
    std::map<int, PaneRecorder> panes;
    ProgramLinkHost host(data, [&](int id) { return panes[id].handle(); });
    const std::uint32_t a = htonl(0x7F000002);
    struct Case {
        const char* what;
        std::function<void()> call;
        int pane;
        platform::MessageId id;
        platform::WParam wParam;
        platform::LParam lParam;
    };
    // The flag's sense differs between notices. deviceConnection passes true for a lost device and
    // expects wParam 1, while channelConnection passes false for an absent channel and also
    // expects 1. The address travels in lParam for connections and type changes, but in wParam for
    // a base unit's status.
    const Case cases[] = {
        {"receiver lost", [&] { host.deviceConnection(kKindReceiver, a, true); }, pane::DeviceList,
         linkmsg::WM_RECEIVER_CONNECTION, 1, platform::LParam(a)},
        {"base unit back", [&] { host.deviceConnection(kKindBaseUnit, a, false); }, pane::DeviceList,
         linkmsg::WM_ZQ_CONNECTION, 0, platform::LParam(a)},
        {"remote unit lost", [&] { host.deviceConnection(kKindRemoteUnit, a, true); }, pane::DeviceList,
         linkmsg::WM_ZAV_CONNECTION, 1, platform::LParam(a)},
        {"channel absent", [&] { host.channelConnection(7, false); }, pane::DeviceList, linkmsg::WM_CHANNEL_CONNECTION,
         1, 7},
        {"base unit status", [&] { host.baseUnitStatusChanged(a); }, pane::PropertyList, linkmsg::WM_ZQ_STATUS_CHANGED,
         a, 0},
        {"type changed", [&] { host.transmitterTypeChangedToPropertyList(8, a); }, pane::PropertyList,
         linkmsg::WM_TRANSMITTER_TYPE_CHANGED, 8, platform::LParam(a)},
        {"alert", [&] { host.alertEvent(kKindReceiver, AlertEvent{}); }, pane::MessageLog, linkmsg::WM_ALERT_EVENT,
         kKindReceiver, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases in a row go to the device list. Without this clearing, the second of them
        // would find two messages where one is expected.
        for (auto& [id, pane] : panes)
            pane.sent.clear();
        c.call();
        // Must be an ASSERT: the next line reads element 0, which does not exist if the notice
        // went to another pane.
        ASSERT_EQ(panes[c.pane].sent.size(), 1u);
        const PaneRecorder::Sent& s = panes[c.pane].sent[0];
        EXPECT_EQ(s.id, c.id);
        EXPECT_EQ(s.wParam, c.wParam);
        EXPECT_EQ(s.lParam, c.lParam);
    }
}

// Two type files in the program folder; the channel holds a third type.
class TransmitterTypeFiles : public ::testing::Test {
protected:
    QTemporaryDir folder;
    CDataManager data;
    // The host is given a plain pointer to the definitions, and they are built on the data.
    // Members are destroyed in reverse order, so the host goes first, then the definitions, then
    // the data.
    std::unique_ptr<DeviceDefinitions> definitions;
    std::unique_ptr<ProgramLinkHost> host;
    LinkState state;
    // Borrowed from the data manager's records, so the fixture never deletes it.
    ChannelRecord* channel = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        platform::setProgramFolderOverride(folder.path());
        resetConfiguration();
        ClearDeviceAddresses();
        g_online = 0;
        g_loadingSettings = 0;
        // Both files start with 0x1001 and share every table but the RF power one, so only the
        // entries after the first tell them apart. They must be on disk before LoadRuvDefinitions
        // runs.
        writeTypeFile("TYPE-A", "0x1001, 0x2006");
        writeTypeFile("TYPE-B", "0x1001, 0x2005, 0x400A");
        definitions = std::make_unique<DeviceDefinitions>(data, folder.path());
        definitions->LoadRuvDefinitions();
        // No pane exists in this fixture, so each lookup answers with no handle.
        host = std::make_unique<ProgramLinkHost>(data, [](int) { return platform::kNoHandle; });
        host->setDefinitions(definitions.get());

        state.address = htonl(0x7F000002);
        std::int32_t nextId = 0;
        ReceiverRecord* rx = data.RegisterReceiver(state.address, nextId);
        channel = data.Devices().FindChannel(rx->channelIds[0]);
        TransmitterTypeBlock& t = channel->transmitterType;
        // No file describes TYPE-C, so a later TYPE-A or TYPE-B in this record can only come from
        // matching the report.
        std::strcpy(t.typeName, "TYPE-C");
        std::strcpy(t.typeFileName, "TYPE-C");
        t.rfPowerCount = 1;
        t.rfPowerEntries = {0x1001};
    }
    void TearDown() override
    {
        // The address tables and the folder override outlive the fixture, and the temporary folder
        // is deleted with it. Both are undone here so that the next test does not meet them.
        ClearDeviceAddresses();
        platform::setProgramFolderOverride(QString());
    }

    void writeTypeFile(const char* title, const char* rfTable)
    {
        QFile f(folder.filePath(QString::fromLatin1(title) + QStringLiteral(".ruv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Entries are counted by their commas: "0x1001, 0x2005, 0x400A" has two, which gives 3. An
        // empty table would still count as 1.
        const int count = int(QByteArray(rfTable).count(',')) + 1;
        f.write(QStringLiteral("<?xml version=\"1.0\"?><ROOTDOC><Location>0x01, 0x02, 0x03, 0x04</Location>"
                               "<TYPE_NAME>%1</TYPE_NAME><RF_POWER_TABLE_RANGE>%2</RF_POWER_TABLE_RANGE>"
                               "<RF_POWER_TABLE>%3</RF_POWER_TABLE><INPUT_LEVEL_TABLE>3</INPUT_LEVEL_TABLE>"
                               "<ATT_STEP>1</ATT_STEP><ATT_MAX>30</ATT_MAX><ATT_MIN>0</ATT_MIN>"
                               "<LCF_TABLE_RANGE>2</LCF_TABLE_RANGE><LCF_TABLE>0, 20</LCF_TABLE>"
                               "<PHANTOM_TABLE>2</PHANTOM_TABLE></ROOTDOC>")
                    .arg(QLatin1String(title))
                    .arg(count)
                    .arg(QLatin1String(rfTable))
                    .toLatin1());
    }

    // Command 50 of channel 1 with these RF power entries and the files' other tables.
    void transmitterReports(std::vector<std::uint16_t> rfPower)
    {
        // The payload opens with the channel number and the entry count. The count is a single
        // byte, so at most 255 entries can be described.
        std::vector<std::uint8_t> p{1, std::uint8_t(rfPower.size())};
        for (std::uint16_t v : rfPower) {
            // Each entry goes out high byte first: 0x2005 becomes 0x20, 0x05.
            p.push_back(std::uint8_t(v >> 8));
            p.push_back(std::uint8_t(v));
        }
        // These bytes repeat writeTypeFile's values in order: input level 3, attenuation step 1,
        // maximum 30, minimum 0, two LCF entries 0 and 20, phantom 2. Change them together, or no
        // report will match any file.
        p.insert(p.end(), {3, 1, 30, 0, 2, 0, 20, 2});
        DeviceRequest r;
        InitDeviceRequest(r, 500);
        r.address = state.address;
        r.kind = kKindReceiver;
        r.channel = 1;
        r.command = cmd::TransmitterInfo;
        // The parser is handed the host, which is how a parsed report gets to the loaded type
        // definitions.
        ReplyParser parser(data, state, *host);
        ASSERT_EQ(parser.parse(r, DevicePacket{kKindReceiver, 0, 1, kReplyAccepted, cmd::TransmitterInfo, p}),
                  ReplyOutcome::Parsed);
    }
};

TEST_F(TransmitterTypeFiles, ATransmitterMatchingAnotherTypeFileTakesThatType)
{
    ASSERT_EQ(data.TransmitterTypes().TransmitterTypeCount(), 2);
    EXPECT_STREQ(data.TransmitterTypes().GetTransmitterTypeAt(1)->fileName, "TYPE-B"); // the list keeps titles
    // Equals TYPE-B's table entry for entry. TYPE-A has only two entries and already differs at
    // the second, 0x2006 against 0x2005.
    transmitterReports({0x1001, 0x2005, 0x400A});
    EXPECT_STREQ(channel->transmitterType.typeName, "TYPE-B");
    EXPECT_STREQ(channel->transmitterType.typeFileName, "TYPE-B");
    // The channel's single entry is replaced by the whole reported table.
    EXPECT_EQ(channel->transmitterType.rfPowerEntries, (std::vector<std::uint16_t>{0x1001, 0x2005, 0x400A}));
}

TEST_F(TransmitterTypeFiles, ATransmitterMatchingNoTypeFileLeavesTheChannelAlone)
{
    // Two entries, as many as TYPE-A has, but 0x1007 is in neither file; sharing 0x2005 with
    // TYPE-B is not enough.
    transmitterReports({0x1007, 0x2005});
    EXPECT_STREQ(channel->transmitterType.typeName, "TYPE-C");
    EXPECT_STREQ(channel->transmitterType.typeFileName, "TYPE-C");
    // The reported entries are not stored either: without a match the old table stays.
    EXPECT_EQ(channel->transmitterType.rfPowerEntries, std::vector<std::uint16_t>{0x1001});
}

} // namespace
