// The running program's settings list: the frame's property list rows and
// the message log's folder make "SettingList.csv".
#include "ShellFixture.h"

#include "app/ProgramShellServices.h"
#include "model/DataManager.h"
#include "proplist/PropertyListMessages.h"
#include "proplist/SettingTableForm.h"

#include <QDateTime>
#include <QDir>

#include <arpa/inet.h>
#include <cstring>

namespace {

TEST_F(ShellTest, TheProgramsServicesWriteTheSettingsListFromThePropertyList)
{
    CMainFrame& f = makeFrame();
    CDataManager& data = *f.devices().GetDataManager();
    // The receiver needs its name and channel rows before the rebuild message below, because the
    // export takes its rows from the property list.
    ReceiverRecord* r = data.RegisterReceiver(htonl(0x0A000001), g_nextChannelId);
    ASSERT_NE(r, nullptr);
    AddDeviceAddress(kAddressReceiver, r->address);
    std::strcpy(r->receiverBlock.name, "Stage");
    data.Devices().FindChannel(r->channelIds[0])->pageRows[0] = 0;
    data.Devices().FindChannel(r->channelIds[1])->pageRows[0] = 1;
    platform::sendMessage(f.paneServices().GetPropertyListWnd(), WM_REBUILD_PROPERTY_LIST, 0, 0);

    const QString folder = f.paneServices().GetMessageLogDayFolder(QDateTime::currentDateTime());
    // An empty folder would make the path below relative to the working directory, so the test
    // stops here.
    ASSERT_FALSE(folder.isEmpty());
    ProgramShellServices program;
    program.ExportSettingList(f);
    QFile file(QDir(folder).filePath(QStringLiteral("SettingList.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    // Title, column heads and one row for each of the two channels make four lines; the split must
    // yield at least one more piece.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Receivers and Transmitters"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("10.0.0.1,")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral(",Stage,")));
    // The second channel has a row of its own that repeats the receiver's address.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("10.0.0.1,")));
    // Each channel row holds one more comma than the column heads, so splitting it gives one field
    // more.
    EXPECT_EQ(lines[2].split(QLatin1Char(',')).size(), lines[1].split(QLatin1Char(',')).size() + 1);
    ClearDeviceAddresses();
}

} // namespace
