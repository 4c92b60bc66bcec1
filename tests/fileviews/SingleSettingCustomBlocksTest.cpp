// A ".vaza" saved under a custom channel plan: the blocks follow the record,
// the header counts what was written, and opening it under the same plan
// asks nothing.
#include "model/CustomPlanFixture.h"

#include "files/SingleSettingFile.h"
#include "fileviews/SingleSettingFileOpen.h"
#include "model/AddressTables.h"
#include "platform/ModalSeam.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <optional>

using namespace cpfixture;

namespace {

const std::uint8_t kVersion[4] = {4, 51, 3, 9};

class SingleSettingCustomBlocksTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The address tables are shared between tests, so they are cleared both before and after.
        ClearDeviceAddresses();
        build();
        setSources({{6, QStringLiteral("Plan6")}, {3, QStringLiteral("Plan3")}, {101, QString()}});
        std::int32_t next = 0;
        receiver = data->RegisterReceiver(htonl(0x0A000001), next);
        ASSERT_NE(receiver, nullptr);
    }
    void TearDown() override
    {
        ClearDeviceAddresses();
        Fixture::TearDown();
    }
    QByteArray write()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(WriteSingleReceiverFile(buffer, *data, receiver->address, kVersion));
        return buffer.data();
    }
    static std::int32_t customCount(const QByteArray& b)
    {
        std::int32_t n;
        // Copied bytewise because the count at offset 20 of a byte buffer need not be aligned for
        // an int.
        std::memcpy(&n, b.constData() + 20, 4);
        return n;
    }

    ReceiverRecord* receiver = nullptr;
};

} // namespace

TEST_F(SingleSettingCustomBlocksTest, TheBlocksFollowTheRecordAndOpenWithoutAQuestion)
{
    const QByteArray b = write();
    ASSERT_EQ(customCount(b), 3);
    // The 660-byte record is followed by a first block nine bytes longer than the other two: 660 +
    // 865 + 2 * 856 = 3237.
    EXPECT_EQ(b.size(), 660 + (256 + 9 + 600) + 2 * (256 + 600));
    EXPECT_EQ(b[660 + 2], 1); // the first block carries its plan

    QBuffer in;
    in.setData(b);
    in.open(QIODevice::ReadOnly);
    EXPECT_TRUE(CheckSingleFileCustomBlocks(in, *data));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.vaza"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    // Closing flushes the bytes to the disk before the open below reads them.
    f.close();
    platform::ModalSeam::Script script([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            emit files->filesSelected({path});
            return int(QDialog::Accepted);
        }
        // Answers any question that comes up. The script records message boxes, so the empty list
        // at the end proves that none was shown.
        return 2;
    });
    SingleFileOpenContext context;
    context.data = data.get();
    ReceiverRecord rx;
    ChannelRecord c1, c2;
    EXPECT_TRUE(OpenSingleSettingFileReceiver(context, c1, c2, rx));
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(SingleSettingCustomBlocksTest, APlanThatCannotBeReadIsCountedAsNoBlocks)
{
    // The plan database does not exist, so no block can be built. The header has to say 0 as well,
    // or a reader would look for blocks beyond the 660 bytes.
    g_chpDbPath = QStringLiteral("\\Missing.mdb");
    const QByteArray b = write();
    EXPECT_EQ(customCount(b), 0);
    EXPECT_EQ(b.size(), 660);
}
