/*
 * Writes channel-plan rows into throwaway database files and names the shipped databases for tests
 * that read real data. A test fills PlanRow values, FixtureDb turns them into a CHP_format or
 * CPA_format table, and the test then opens that file with the program's own classes. Values are
 * bound by position, so the column text, PlanRow and the value list in createChp must change
 * together. Shipped files are expected in the folder of the test program.
 */
#pragma once
// Small channel-plan databases built inside a test, with the positional
// schemas of the shipped files, and the paths of the shipped ones.
#include "model/ChannelPlanConnections.h"
#include "model/ChannelPlanTree.h"
#include "model/ParameterTableReaders.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <vector>

namespace chpfixture {

// The %1 after GROUP_INDEX takes either CPA_GROUP_INDEX or nothing, which makes 21 columns for
// CPA_format and 20 for CHP_format.
inline const char* kChpColumns =
    "LOCATION_CODE INTEGER, RECEIVER_TYPE INTEGER, SIMUKE_NAME TEXT, SIMUKE_CODE INTEGER, SIMUKE_INDEX INTEGER, "
    "BAND_BLOCK_NAME TEXT, BAND_BLOCK_CODE INTEGER, BAND_BLOCK_INDEX INTEGER, BAND_NAME TEXT, BAND_CODE INTEGER, "
    "BAND_INDEX INTEGER, GROUP_NAME TEXT, GROUP_INDEX INTEGER, %1GROUP_MEMO TEXT, CHANNEL_NAME TEXT, "
    "CHANNEL_INDEX INTEGER, FREQUENCY REAL, PRESET_TYPE INTEGER, ENABLED INTEGER, CH_NAME_DISP_TYPE INTEGER";

// Tests insert all 18 values without naming columns, so a moved or added column means changing
// those statements too.
inline const QString kCreateTvChannel = QStringLiteral(
    "CREATE TABLE TV_CHANNEL (TV_INDEX INTEGER, TV_CHANNEL_NAME TEXT, START_FREQ REAL, END_FREQ REAL, WIDTH INTEGER, "
    "SELECT_ENABLE INTEGER, LOCATION_CODE INTEGER, BAND_BLOCK_CODE INTEGER, BAND_CODE INTEGER, GROUP_INDEX INTEGER, "
    "FIRST_FREQ REAL, FREQ_STEP INTEGER, LAST_INDEX INTEGER, FREQ_OFFSET INTEGER, USE INTEGER, GUARD_BAND_L REAL, "
    "GUARD_BAND_U REAL, CUSTOM_SIMUKE_CODE INTEGER)");

inline const QString kCreateTargetBand = QStringLiteral(
    "CREATE TABLE TARGET_BAND (LOCATION_CODE INTEGER, SIMUKE_CODE INTEGER, BAND_CODE INTEGER, BAND_INDEX INTEGER, "
    "BAND_NAME_RANGE TEXT, START_FREQ INTEGER, START_GUARD INTEGER, END_FREQ INTEGER, END_GUARD INTEGER)");

// One CHP_format / CPA_format row; cpaGroup is used for CPA_format only.
struct PlanRow {
    int receiverType = 0;
    QString simukeName;
    int simukeCode = 0;
    int simukeIndex = 0;
    QString bandBlockName;
    int bandBlockCode = 0;
    int bandBlockIndex = 0;
    QString bandName;
    int bandCode = 0;
    int bandIndex = 0;
    QString groupName;
    int groupIndex = 0;
    QString groupMemo = QStringLiteral("DO");
    QString channelName;
    int channelIndex = 0;
    double frequency = 0.0;
    int presetType = 0;
    int enabled = 1;
    int dispType = 0;
    int cpaGroup = -1; // -1: same as groupIndex
};

// A CPA_format row of destination `code`, band block 1.
inline PlanRow cpaRow(int code, int bandCode, int bandIndex, int cpaGroup, int group, int channel, double mhz,
               int preset = 0, const char* memo = "WA")
{
    // What is not set here keeps the PlanRow default: receiver type 0, band block index 0, enabled
    // 1. The rows also serve for CHP_format tables, where cpaGroup is simply not written.
    PlanRow r;
    r.simukeName = QStringLiteral("D%1").arg(code);
    r.simukeCode = code;
    r.simukeIndex = code;
    r.bandBlockName = QStringLiteral("A");
    r.bandBlockCode = 1;
    r.bandName = QStringLiteral("B%1").arg(bandCode);
    r.bandCode = bandCode;
    r.bandIndex = bandIndex;
    r.groupName = QStringLiteral("G%1").arg(group);
    r.groupIndex = group;
    r.cpaGroup = cpaGroup;
    r.groupMemo = QString::fromLatin1(memo);
    r.channelName = QStringLiteral("%1").arg(channel + 1);
    r.channelIndex = channel;
    r.frequency = mhz;
    r.presetType = preset;
    return r;
}

// Owns a temporary folder that is deleted with the object, so it has to outlive whatever still
// reads its files. Each call opens a connection of its own, so calls share nothing but the files
// on disk.
class FixtureDb {
public:
    FixtureDb() { m_dir.setAutoRemove(true); }
    QString folder() const { return m_dir.path(); }
    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // Creates (or extends) a database file and runs statements in it.
    void exec(const QString& name, const QString& sql, const QVariantList& params = {}) const
    {
        platform::DatabaseConnection c;
        c.create(path(name));
        c.execute(sql, params);
    }

    // Inserts the rows in the order given, which decides the outcome in tests where rows tie in a
    // query. The table must not exist in the file yet, so a second call for the same file works
    // only with the other value of cpa.
    void createChp(const QString& name, const std::vector<PlanRow>& rows, bool cpa = false) const
    {
        platform::DatabaseConnection c;
        c.create(path(name));
        const QString table = cpa ? QStringLiteral("CPA_format") : QStringLiteral("CHP_format");
        c.execute(QStringLiteral("CREATE TABLE %1 (%2)")
                      .arg(table, QString::fromLatin1(kChpColumns)
                                      .arg(cpa ? QStringLiteral("CPA_GROUP_INDEX INTEGER, ") : QString())));
        c.beginTransaction();
        for (const PlanRow& given : rows) {
            // An unset name is an empty text, never NULL.
            PlanRow r = given;
            // isNull is true for a QString that was never assigned but false for "", so only unset
            // names are replaced. The work is done on a copy because rows is const.
            for (QString* text : {&r.simukeName, &r.bandBlockName, &r.bandName, &r.groupName, &r.groupMemo,
                                  &r.channelName})
                if (text->isNull())
                    *text = QStringLiteral("");
            // The order must follow kChpColumns, and the leading 1 is LOCATION_CODE. The adviser
            // group goes right behind groupIndex, where the %1 stands: groupIndex 4 with cpaGroup
            // 3 writes 4, 3, while the default -1 writes 4, 4.
            QVariantList v{1, r.receiverType, r.simukeName, r.simukeCode, r.simukeIndex, r.bandBlockName,
                           r.bandBlockCode, r.bandBlockIndex, r.bandName, r.bandCode, r.bandIndex, r.groupName,
                           r.groupIndex};
            if (cpa)
                v << (r.cpaGroup < 0 ? r.groupIndex : r.cpaGroup);
            v << r.groupMemo << r.channelName << r.channelIndex << r.frequency << r.presetType << r.enabled
              << r.dispType;
            // One mark for each value: the text starts with one and the loop adds v.size() - 1
            // more, so 20 or 21 in all.
            QString marks = QStringLiteral("?");
            for (qsizetype i = 1; i < v.size(); ++i)
                marks += QStringLiteral(",?");
            c.execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks), v);
        }
        c.commitTransaction();
    }

private:
    QTemporaryDir m_dir;
};

inline QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

// The shipped files of a region (1..4), as the configuration names them.
inline QString shippedChp(int region)
{
    // The region indexes the array as region - 1 and must be 1 to 4: region 3 takes names[2] and
    // gives \ChpDB_Europe.mdb.
    static const char* names[] = {"Japan", "NorthAmerica", "Europe", "China"};
    return QStringLiteral("\\ChpDB_%1.mdb").arg(QLatin1String(names[region - 1]));
}
inline QString shippedCpa(int region)
{
    static const char* names[] = {"Japan", "NorthAmerica", "Europe", "China"};
    return QStringLiteral("\\CpaDB_%1.mdb").arg(QLatin1String(names[region - 1]));
}

// A region's shipped channel plan loaded into `tree` as the program loads it;
// what it reports, empty when all went well.
inline QStringList loadShippedPlan(ChannelPlanTree& tree, const ModelHost& host, int region)
{
    ChannelPlanDbSettings s;
    s.programFolder = programFolder();
    s.chpDbPath = shippedChp(region);
    s.location = region;
    // The connections end with this call, while the tree lives on with the caller.
    ChannelPlanConnections connections(s, host);
    return tree.LoadChannelPlan(connections);
}

// The shipped parameter tables of a region, as the configuration names them.
inline CpaParameterDbSettings shippedParameterTables(int region)
{
    // The order is folder, target bands, TV channels, scan parameters, region. The first four have
    // the same type, so the compiler would not notice a swap.
    return {programFolder(), QStringLiteral("\\CpaTarget.mdb"), QStringLiteral("\\CpaTvChannel.mdb"),
            QStringLiteral("\\CpaScan.mdb"), region};
}

} // namespace chpfixture
