#pragma once
// A small region with custom databases in a temporary program folder: band
// block 6 (bands 5 and 3), band block 3 (band 3) and band block 101 (band 7,
// nothing enabled), destination 17, three TV channels of band block 6 at
// 470-476, 476-482 and 482-488 MHz.
#include "ChpDbFixture.h"

#include "common/RecordingModelHost.h"
#include "config/Config.h"
#include "controls/MessageBox.h"
#include "model/ChannelPlanDatabase.h"
#include "model/ChannelPlanTree.h"
#include "model/ChpDbError.h"
#include "model/DataManager.h"
#include "platform/Database.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace cpfixture {

using chpfixture::PlanRow;

struct Names {
    QString simuke = QStringLiteral("JP");
    QString block6 = QStringLiteral("B1");
    QString block3 = QStringLiteral("B3");
    QString band5 = QStringLiteral("B5");
    QString band3 = QStringLiteral("B3");
};

struct TvRow {
    int tvIndex;
    double start;
    double end;
    int bandBlockCode;
    int bandCode;
    int customCode;
    int use = 1;
    double guardL = 0;
    double guardU = 0;
};

inline PlanRow planRow(const Names& n, int block, int band, int group, int channel, double mhz, int enabled = 1)
{
    PlanRow r;
    r.receiverType = 1;
    r.simukeName = n.simuke;
    r.simukeCode = 17;
    r.simukeIndex = 17;
    r.bandBlockName = block == 6 ? n.block6 : block == 3 ? n.block3 : QStringLiteral("B101");
    r.bandBlockCode = block;
    r.bandBlockIndex = block == 6 ? 0 : block == 3 ? 1 : 2;
    r.bandName = band == 5 ? n.band5 : band == 3 ? n.band3 : QStringLiteral("B7");
    r.bandCode = band;
    r.bandIndex = band == 5 ? 0 : band == 3 ? 1 : 2;
    r.groupName = QStringLiteral("%1").arg(group, 2, 10, QLatin1Char('0'));
    r.groupIndex = group;
    r.channelName = QStringLiteral("%1").arg(channel + 1, 2, 10, QLatin1Char('0'));
    r.channelIndex = channel;
    r.frequency = mhz;
    r.enabled = enabled;
    r.dispType = 1;
    return r;
}

// A channel of user group C<custom> (PRESET_TYPE 1), stored under GROUP_INDEX `group`.
inline PlanRow userRow(int block, int band, int group, int custom, const QString& channelName, double mhz)
{
    PlanRow r = planRow({}, block, band, group, 0, mhz);
    r.groupName = QStringLiteral("C%1").arg(custom, 2, 10, QLatin1Char('0'));
    r.channelName = channelName;
    r.presetType = 1;
    return r;
}

// Standard channels at and around every TV-channel edge.
inline std::vector<PlanRow> standardPlan(const Names& n = {})
{
    std::vector<PlanRow> rows;
    const double band5[] = {470.000, 470.050, 473.000, 475.950, 476.000};
    const double band3in6[] = {476.050, 478.000, 481.950, 482.000, 482.050, 487.950, 488.000};
    const double band3in3[] = {476.000, 479.000, 482.000};
    int c = 0;
    for (double f : band5)
        rows.push_back(planRow(n, 6, 5, 1, c++, f));
    c = 0;
    for (double f : band3in6)
        rows.push_back(planRow(n, 6, 3, 1, c++, f));
    c = 0;
    for (double f : band3in3)
        rows.push_back(planRow(n, 3, 3, 1, c++, f));
    rows.push_back(planRow(n, 101, 7, 1, 0, 600.000, 0));
    return rows;
}

inline std::vector<TvRow> standardTv()
{
    return {{0, 470, 476, 6, 5, 6}, {1, 476, 482, 6, 3, 6}, {2, 482, 488, 6, 3, 6}};
}

inline QString writeSrc(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetConfiguration();
        seam = std::make_unique<platform::ModalSeam::Script>([](QDialog&) { return 1; });
        platform::setProgramFolderOverride(db.folder());
        g_chpDbPath = QStringLiteral("\\ChpDB_T.mdb");
        g_cpaDbPath = QStringLiteral("\\CpaDB_T.mdb");
        g_cpaTvChannelDbPath = QStringLiteral("\\CpaTvChannel.mdb");
        host.isCustomPlanActive = true;
        // The boxes are the program's own, so that they are seen beside the database errors.
        host.answer = [](const RecordingModelHost::Box& box) {
            return ShowMessageBox(box.text, box.caption, box.iconStyle, box.buttonSet);
        };
        host.onDatabaseError = [](const platform::DatabaseError& error) {
            ShowMessageBox(ChpDbErrorText(error), QStringLiteral("Dezodazizevedar"), MsgIconError, MsgButtonsOk);
        };
        platform::SystemTime t;
        t.year = 2009, t.month = 3, t.day = 7, t.hour = 14, t.minute = 5, t.second = 9;
        host.fixedTime = t;
        data = std::make_unique<CDataManager>(host);
    }
    void TearDown() override
    {
        data.reset();
        platform::setProgramFolderOverride(QString());
        resetConfiguration();
        seam.reset();
    }

    // Text and caption of every box shown so far.
    std::vector<std::pair<QString, QString>> boxes() const
    {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& m : seam->messages())
            out.emplace_back(m.text, m.caption);
        return out;
    }

    // Builds the three custom files, the sources of `location` and the tree.
    void build(int location = 1, const Names& names = {}, std::vector<TvRow> tv = standardTv(),
               std::vector<PlanRow> rows = {})
    {
        if (rows.empty())
            rows = standardPlan(names);
        db.createChp(QStringLiteral("ChpDB_T_Custom.mdb"), rows);
        db.createChp(QStringLiteral("CpaDB_T_Custom.mdb"), rows, true);
        db.exec(QStringLiteral("CpaTvChannel_Custom.mdb"), chpfixture::kCreateTvChannel);
        for (const TvRow& t : tv)
            db.exec(QStringLiteral("CpaTvChannel_Custom.mdb"),
                    QStringLiteral("INSERT INTO TV_CHANNEL VALUES (?, ?, ?, ?, 6, 1, ?, ?, ?, 1, ?, 25, 0, 0, ?, ?, ?, ?)"),
                    {t.tvIndex, QStringLiteral("CH%1").arg(t.tvIndex), t.start, t.end, location, t.bandBlockCode,
                     t.bandCode, t.start, t.use, t.guardL, t.guardU, t.customCode});
        g_location = location;
        setSources({{6, QStringLiteral("Plan6")}, {101, QString()}});
        loadTree(QStringLiteral("ChpDB_T_Custom.mdb"));
    }

    // A data manager of its own whose tree is the plan of a fixture file.
    void loadTree(const QString& file)
    {
        data = std::make_unique<CDataManager>(host);
        platform::DatabaseConnection c;
        c.open(db.path(file));
        data->ChannelPlan().LoadChannelPlan(c);
    }

    void setSources(const std::vector<std::pair<int, QString>>& sources)
    {
        const int r = sourceRegion();
        g_sourceCodeCount = int(sources.size());
        for (std::size_t i = 0; i < sources.size(); ++i) {
            g_sourceCodes[r][i + 1] = std::uint8_t(sources[i].first);
            g_sourceNames[r][i + 1] = sources[i].second;
        }
    }

    // Every row of a table as text, in a fixed order (to see that nothing changed).
    QStringList dump(const QString& file, const QString& table) const
    {
        platform::DatabaseConnection c;
        c.open(db.path(file));
        platform::DatabaseRecordSet rs(c);
        rs.open(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16")
                    .arg(table));
        QStringList out;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i)
                cells << rs.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList dumpAll() const
    {
        return dump(QStringLiteral("ChpDB_T_Custom.mdb"), QStringLiteral("CHP_format"))
            + dump(QStringLiteral("CpaDB_T_Custom.mdb"), QStringLiteral("CPA_format"))
            + dump(QStringLiteral("CpaTvChannel_Custom.mdb"), QStringLiteral("TV_CHANNEL"));
    }

    // One column of the rows a query selects, as text.
    QStringList column(const QString& file, const QString& sql, const QVariantList& params = {}) const
    {
        platform::DatabaseConnection c;
        c.open(db.path(file));
        platform::DatabaseRecordSet rs(c);
        rs.open(sql, params);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    }
    QStringList chp(const QString& sql, const QVariantList& params = {}) const
    {
        return column(QStringLiteral("ChpDB_T_Custom.mdb"), sql, params);
    }

    // Imports a plan through a ".src" file in the program folder; 1 on success.
    int importPlan(const CustomPlanImage& image)
    {
        ChannelPlanDatabase d(*data);
        return d.ImportOneSrcFile(writeSrc(db.path(QStringLiteral("plan.src")), BuildSrcFileBytes(image)));
    }

    chpfixture::FixtureDb db;
    std::unique_ptr<platform::ModalSeam::Script> seam;
    RecordingModelHost host;
    std::unique_ptr<CDataManager> data;
};

// A plan image of band block 6 for the fixture region: group C01 on band 5
// (470.100 and 475.000 MHz), group C02 on band 3 (477.000 in slot 0,
// 481.000 in slot 23), every TV channel in use without guard bands.
inline CustomPlanImage plan6(int region)
{
    CustomPlanImage image;
    InitCustomPlanImage(image);
    image.header.region = std::uint8_t(region);
    image.header.bandBlockCode = 6;
    image.header.tvChannelCount = 3;
    for (int i = 0; i < 3; ++i)
        image.tv[i] = {1, 0, 0};
    image.groups[0].inUse = 1;
    image.groups[0].bandCode = 5;
    image.groups[0].setChannel(0, 18804);
    image.groups[0].setChannel(1, 19000);
    image.groups[1].inUse = 1;
    image.groups[1].bandCode = 3;
    image.groups[1].setChannel(0, 19080);
    image.groups[1].setChannel(23, 19240);
    return image;
}

} // namespace cpfixture
