// Custom channel-plan blocks in a settings file: built before the header, so
// that its count is the number of blocks that follow.
#include "model/CustomPlanFixture.h"

#include "files/SettingsFileLayout.h"
#include "files/SettingsFileWriter.h"
#include "model/AddressTables.h"
#include "model/CpaConfig.h"
#include "model/StatusPageCount.h"

#include <QBuffer>

using namespace cpfixture;

namespace {

class SettingsFileCustomBlocksTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        ClearDeviceAddresses();
        // One page keeps the part before the blocks at 64 + 768 bytes. This must come after the
        // base set-up and before anything is written.
        g_statusPageCount = 1;
        build();
        setSources({{6, QStringLiteral("Plan6")}, {3, QStringLiteral("Plan3")}, {101, QString()}});
    }
    void TearDown() override
    {
        // The page count is a global and would otherwise change the file sizes in later tests.
        g_statusPageCount = kDefaultStatusPageCount;
        Fixture::TearDown();
    }
    QByteArray write()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(SettingsFileWriter(*data, {}).Write(buffer));
        return buffer.data();
    }
    // The block count follows the 16-byte magic and five 4-byte counts: 16 + 5 * 4 = 36.
    static std::int32_t blockCount(const QByteArray& b)
    {
        std::int32_t n;
        std::memcpy(&n, b.constData() + 36, 4);
        return n;
    }
};

} // namespace

TEST_F(SettingsFileCustomBlocksTest, ActivePlanWritesOneBlockPerSourceAndReadersFindWhatFollows)
{
    const QByteArray b = write();
    ASSERT_EQ(blockCount(b), 3);
    const qint64 first = 64 + 768;
    // Source 6 has three TV channels, 3 and 101 none.
    const qint64 sizes[3] = {256 + 9 + 600, 256 + 600, 256 + 600};
    // With a first block of 865 bytes and two of 856, the blocks start at 832, 1697 and 2553, and
    // the loop ends at 3409.
    qint64 at = first;
    const char inUse[3] = {1, 1, 0}; // only a source with a configured path carries its plan
    const char codes[3] = {6, 3, 101};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b[at + 2], inUse[i]) << "block " << i;
        EXPECT_EQ(b[at + 33], codes[i]) << "block " << i;
        at += sizes[i];
    }
    QBuffer in;
    in.setData(b);
    in.open(QIODevice::ReadOnly);
    // The reader has to step over blocks of unequal length to arrive at the same place, where the
    // load selection section begins.
    EXPECT_EQ(FindLoadSelectionSection(in), at);
    std::int32_t loadModeLength;
    std::memcpy(&loadModeLength, b.constData() + at, 4);
    EXPECT_EQ(loadModeLength, 16);
}

TEST_F(SettingsFileCustomBlocksTest, NoBlocksAndACountOfZeroWhenThePlanCannotBeRead)
{
    g_chpDbPath = QStringLiteral("\\Missing.mdb");
    const QByteArray b = write();
    EXPECT_EQ(blockCount(b), 0);
    QBuffer in;
    in.setData(b);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(FindLoadSelectionSection(in), 64 + 768);
    // 1252 bytes in all: the sections before and after the blocks with nothing between them, so
    // the zero count matches the content.
    EXPECT_EQ(b.size(), 64 + 768 + 16 + 16 + 32 + 64 + 84 + 64 + 64 + 16 + 64);

    host.isCustomPlanActive = false;
    // The path is valid again, so a count of zero can now come only from the inactive plan.
    g_chpDbPath = QStringLiteral("\\ChpDB_T.mdb");
    EXPECT_EQ(blockCount(write()), 0);
}
