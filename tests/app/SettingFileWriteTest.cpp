// The frame's settings-file writer: the status viewer's page names, and a
// device that stops taking bytes.
#include "ShellFixture.h"

#include "model/DataManager.h"
#include "model/StatusPageCount.h"

#include <QBuffer>

#include <arpa/inet.h>

namespace {

// Takes `room` bytes, then refuses everything.
class FullDevice : public QIODevice {
public:
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    qint64 taken = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        // A write that crosses the limit is taken in part: with room for 1000 and 900 taken, 200
        // bytes give 100, and the next write gives -1.
        const qint64 n = std::min(length, m_room - taken);
        if (n <= 0)
            return -1;
        taken += n;
        return n;
    }

private:
    qint64 m_room;
};

using SettingFileWriteTest = ShellTest;

} // namespace

TEST_F(SettingFileWriteTest, PagesCarryTheStatusViewersNamesAndAFullDeviceFailsTheWrite)
{
    CMainFrame& f = makeFrame();
    g_statusPageCount = kDefaultStatusPageCount;
    for (std::uint32_t a : {0x0A000001u, 0x0A000002u}) {
        // Addresses are kept in network byte order, hence htonl; each one goes into both the data
        // manager and the address table.
        ASSERT_NE(f.devices().GetDataManager()->RegisterReceiver(htonl(a), g_nextChannelId), nullptr);
        AddDeviceAddress(kAddressReceiver, htonl(a));
    }

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(f.settingFiles().WriteSettingFile(buffer));
    const QByteArray b = buffer.data();
    // The pages begin at 64 + 1192 = 1256. Names sit 656 bytes into each 768-byte page, so page
    // 6's is at 1256 + 4608 + 656 = 6520, padded with zeros to 16 bytes.
    const qint64 pages = 64 + 2 * 596;
    EXPECT_EQ(b.mid(pages + 656, 16), QByteArray("All tuners").append(6, '\0'));
    EXPECT_EQ(b.mid(pages + 6 * 768 + 656, 16), QByteArray("Page-6").append(10, '\0'));

    FullDevice full(1000);
    EXPECT_FALSE(f.settingFiles().WriteSettingFile(full));
    EXPECT_EQ(full.taken, 1000);
    // Room for exactly the first run's size must be enough, so a repeated write may not grow by a
    // byte.
    FullDevice roomy(b.size());
    EXPECT_TRUE(f.settingFiles().WriteSettingFile(roomy));
}
