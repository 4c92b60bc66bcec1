#pragma once
// A small region with custom channel-plan databases for the custom-plan
// targets: region 1, band block 6 (bands 5 and 3, three TV channels) named
// "Plan6" and band block 101 (band 7, nothing enabled) unnamed, destination
// 17. The pristine databases are built once; restore() copies them back into
// the program folder so that every input starts from the same rows.
#include "FuzzSupport.h"

#include "../../tests/model/ChpDbFixture.h"

#include "config/Config.h"
#include "model/ChannelPlanDatabase.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <memory>
#include <vector>

namespace fuzz {

inline const QString kCustomFiles[] = {QStringLiteral("ChpDB_T_Custom.mdb"), QStringLiteral("CpaDB_T_Custom.mdb"),
                                       QStringLiteral("CpaTvChannel_Custom.mdb")};

// TV channels of band block 6, per source code.
inline int worldTvCount(std::uint8_t code)
{
    return code == 6 ? 3 : 0;
}

class CustomPlanWorld {
public:
    CustomPlanWorld()
    {
        using chpfixture::PlanRow;
        std::vector<PlanRow> rows;
        auto row = [&](int block, int band, int group, int channel, double mhz, int enabled = 1) {
            PlanRow r;
            r.receiverType = 1;
            r.simukeName = QStringLiteral("JP");
            r.simukeCode = 17;
            r.simukeIndex = 17;
            r.bandBlockName = block == 6 ? QStringLiteral("B1") : block == 3 ? QStringLiteral("B3") : QStringLiteral("B101");
            r.bandBlockCode = block;
            r.bandBlockIndex = block == 6 ? 0 : block == 3 ? 1 : 2;
            r.bandName = QStringLiteral("B%1").arg(band);
            r.bandCode = band;
            r.bandIndex = band == 5 ? 0 : band == 3 ? 1 : 2;
            r.groupName = QStringLiteral("%1").arg(group, 2, 10, QLatin1Char('0'));
            r.groupIndex = group;
            r.channelName = QStringLiteral("%1").arg(channel + 1, 2, 10, QLatin1Char('0'));
            r.channelIndex = channel;
            r.frequency = mhz;
            r.enabled = enabled;
            r.dispType = 1;
            rows.push_back(r);
        };
        int c = 0;
        for (double f : {470.000, 470.050, 473.000, 475.950, 476.000})
            row(6, 5, 1, c++, f);
        c = 0;
        for (double f : {476.050, 478.000, 481.950, 482.000, 482.050, 487.950, 488.000})
            row(6, 3, 1, c++, f);
        c = 0;
        for (double f : {476.000, 479.000, 482.000})
            row(3, 3, 1, c++, f);
        row(101, 7, 1, 0, 600.000, 0);

        m_pristine.createChp(kCustomFiles[0], rows);
        m_pristine.createChp(kCustomFiles[1], rows, true);
        m_pristine.exec(kCustomFiles[2],
                        QStringLiteral("CREATE TABLE TV_CHANNEL (TV_INDEX INTEGER, TV_CHANNEL_NAME TEXT, START_FREQ REAL, "
                                       "END_FREQ REAL, WIDTH INTEGER, SELECT_ENABLE INTEGER, LOCATION_CODE INTEGER, "
                                       "BAND_BLOCK_CODE INTEGER, BAND_CODE INTEGER, GROUP_INDEX INTEGER, FIRST_FREQ REAL, "
                                       "FREQ_STEP INTEGER, LAST_INDEX INTEGER, FREQ_OFFSET INTEGER, USE INTEGER, "
                                       "GUARD_BAND_L REAL, GUARD_BAND_U REAL, CUSTOM_SIMUKE_CODE INTEGER)"));
        const double tv[3][3] = {{470, 476, 5}, {476, 482, 3}, {482, 488, 3}};
        for (int i = 0; i < 3; ++i)
            m_pristine.exec(kCustomFiles[2],
                            QStringLiteral("INSERT INTO TV_CHANNEL VALUES (?, ?, ?, ?, 6, 1, 1, 6, ?, 1, ?, 25, 0, 0, 1, "
                                           "0, 0, 6)"),
                            {i, QStringLiteral("CH%1").arg(i), tv[i][0], tv[i][1], int(tv[i][2]), tv[i][0]});

        resetConfiguration();
        platform::setProgramFolderOverride(scratch());
        g_location = 1;
        g_chpDbPath = QStringLiteral("\\ChpDB_T.mdb");
        g_cpaDbPath = QStringLiteral("\\CpaDB_T.mdb");
        g_cpaTvChannelDbPath = QStringLiteral("\\CpaTvChannel.mdb");
        const int r = sourceRegion();
        g_sourceCodeCount = 2;
        g_sourceCodes[r][1] = 6;
        g_sourceNames[r][1] = QStringLiteral("Plan6");
        g_sourceCodes[r][2] = 101;

        restore();
        platform::DatabaseConnection connection;
        connection.open(scratchPath(kCustomFiles[0]));
        m_data.ChannelPlan().LoadChannelPlan(connection);
    }

    // The data manager whose host and tree the custom-plan objects use.
    const CDataManager& data() const { return m_data; }

    // The databases as built.
    void restore() const
    {
        for (const QString& name : kCustomFiles) {
            const QString target = scratchPath(name);
            QFile::remove(target);
            if (!QFile::copy(m_pristine.path(name), target)) {
                std::fprintf(stderr, "fuzz: cannot copy %s\n", qPrintable(name));
                std::abort();
            }
        }
    }

private:
    chpfixture::FixtureDb m_pristine;
    // Custom plans in force, a fixed clock, every box answered at once.
    // FUZZ_VERBOSE=1 shows the boxes and database errors, to see why an input was refused.
    class Host final : public StandaloneModelHost {
    public:
        bool customPlanActive() const override { return true; }
        int messageBox(const QString& text, const QString&, int, int) const override
        {
            if (m_verbose)
                std::fprintf(stderr, "box: %s\n", qPrintable(text));
            return 1;
        }
        void databaseError(const platform::DatabaseError& error) const override
        {
            if (m_verbose)
                std::fprintf(stderr, "database: %s\n", qPrintable(error.description));
        }
        platform::SystemTime localTime() const override
        {
            platform::SystemTime t;
            t.year = 2009, t.month = 3, t.day = 7, t.hour = 14, t.minute = 5, t.second = 9;
            return t;
        }

    private:
        bool m_verbose = qEnvironmentVariableIsSet("FUZZ_VERBOSE");
    };

    Host m_host;
    CDataManager m_data{m_host};
};

// The one world of a target, made with Qt on first use (from
// LLVMFuzzerInitialize) and shared by every input.
inline CustomPlanWorld& customPlanWorld()
{
    static CustomPlanWorld& instance = []() -> CustomPlanWorld& {
        initQt();
        static CustomPlanWorld world;
        return world;
    }();
    return instance;
}

// Makes a ".src"-style block plausible enough to pass the header checks of
// the import: version, region, a source's band block with its TV count, the
// counts that fit the image, and the body padded to its size. With
// `checksum` the big-endian sum after the body is also made to match.
inline void repairBlock(std::vector<std::uint8_t>& b, bool checksum)
{
    if (b.size() < 256)
        b.resize(256, 0xFF);
    b[0] = 1;
    b[1] = 0;
    b[2] &= 1;
    b[32] = std::uint8_t(g_location);
    b[33] = (b[33] & 1) ? 101 : 6;
    b[34] &= 1;
    b[35] = std::uint8_t(worldTvCount(b[33]));
    b[36] = kCustomPlanGroupCount;
    b[37] = kCustomPlanChannelsPerGroup;
    const std::size_t body = 256 + 3 * std::size_t(b[35]) + kCustomGroupBytes;
    if (b.size() < body + 4)
        b.resize(body + 4, 0xFF);
    if (checksum) {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < body; ++i)
            sum += b[i];
        WriteBigEndian32(sum, b.data() + body);
    }
}

// Copies `count` blocks of a settings or adviser file from `in` to `out`,
// each with a plausible record and its whole body (no checksum there).
inline void repairBlocks(std::span<const std::uint8_t> in, std::size_t count, std::vector<std::uint8_t>& out)
{
    std::size_t at = 0;
    for (std::size_t m = 0; m < count && at < in.size(); ++m) {
        std::vector<std::uint8_t> block(in.begin() + std::ptrdiff_t(at),
                                        in.begin() + std::ptrdiff_t(std::min(in.size(), at + 256)));
        at += block.size();
        repairBlock(block, false);
        const std::size_t body = 3 * std::size_t(block[35]) + kCustomGroupBytes;
        block.resize(256);
        const std::size_t take = std::min(body, in.size() - at);
        block.insert(block.end(), in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at + take));
        block.resize(256 + body, 0xFF);
        at += take;
        out.insert(out.end(), block.begin(), block.end());
    }
    out.insert(out.end(), in.begin() + std::ptrdiff_t(at), in.end());
}

} // namespace fuzz
