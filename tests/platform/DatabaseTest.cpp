/*
 * Checks the database layer: connections, record sets with typed reads, bound parameters,
 * transactions and the error codes they throw. Tests using the fixture start from a new file with
 * the same three rows, open their own connection and read through record sets tied to it. A record
 * set keeps the rows it has fetched, but needs an open connection for each new query. Failures
 * arrive as DatabaseError, which errorCode turns into a value that can be compared.
 */
#include "platform/Database.h"

#include "common/HostileFiles.h"


#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace platform;
using Code = DatabaseError::Code;

namespace {

// Runs `work` and returns the code of the DatabaseError it threw.
template <typename Work>
std::optional<Code> errorCode(Work&& work, QString* description = nullptr)
{
    // When the work throws no DatabaseError the result is empty, which equals no code, so a
    // missing error fails the comparison in the caller.
    auto error = catchDatabaseError(std::forward<Work>(work));
    if (!error)
        return std::nullopt;
    if (description)
        *description = error->description;
    return error->code;
}

// Builds a new database in a temporary directory for each test. The connection used for filling it
// is local to SetUp and is gone before the test body opens the file. Changing a row affects many
// tests, since they rely on its exact values.
class Database : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("CHP_DB1.mdb"));
        DatabaseConnection db;
        db.create(path);
        db.execute(QStringLiteral("CREATE TABLE CHP_format (REGION INTEGER, BAND_NAME TEXT, BAND_CODE INTEGER,"
                                  " CHANNEL_INDEX INTEGER, FREQUENCY REAL, ENABLED INTEGER)"));
        // The values sit on the edges the tests need: SQL text and quotes in a name, 255 and -1
        // around the 8-bit types, 65535 as the largest 16-bit value, and 1e40, which a double
        // holds but a float, ending near 3.4e38, does not.
        const QVariantList rows[] = {
            {1, QStringLiteral("Ch'A \"B\"; DROP TABLE CHP_format"), 255, 0, 470.025, 1},
            {1, QStringLiteral("B2"), 12, 65535, 806.125, 0},
            {1, QStringLiteral("B3"), -1, 3, 1e40, 1},
        };
        for (const QVariantList& row : rows)
            db.execute(QStringLiteral("INSERT INTO CHP_format VALUES (?, ?, ?, ?, ?, ?)"), row);
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(Database, MissingFileIsAnErrorAndIsNeverCreated)
{
    const QString missing = dir.filePath(QStringLiteral("CHP_DB2.mdb"));
    const QString runTogether = dir.path() + QStringLiteral("CHP_DB1.mdb"); // no separator before the name
    // Besides the two absent files this tries the directory itself, which exists but is no file,
    // and an empty path.
    for (const QString& file : {missing, runTogether, dir.path(), QString()}) {
        DatabaseConnection db;
        EXPECT_EQ(errorCode([&] { db.open(file); }), Code::FileNotFound) << file.toStdString();
        // An empty path makes Data Source="", which is reported as a bad connection string before
        // any file is looked for.
        EXPECT_EQ(errorCode([&] {
                      db.openConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=\"%1\"").arg(file));
                  }),
                  file.isEmpty() ? Code::BadConnectionString : Code::FileNotFound)
            << file.toStdString();
        EXPECT_FALSE(db.isOpen());
        // After a failed open the connection must behave as one that was never opened.
        EXPECT_EQ(errorCode([&] { db.execute(QStringLiteral("SELECT 1")); }), Code::NotOpen);
    }
    // Opening must not leave a new empty database behind, which would hide a wrong path from the
    // next start.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(runTogether));
}

TEST_F(Database, APipeIsRefusedUnopened)
{
    const QString pipe = dir.filePath(QStringLiteral("pipe.mdb"));
    // Both calls run while the helper watches the pipe, and its pipeOpened result must stay false.
    // The codes differ: open reports a file not found, create a failed open.
    EXPECT_FALSE(readPipe(pipe, [&] {
                     DatabaseConnection db;
                     EXPECT_EQ(errorCode([&] { db.open(pipe); }), Code::FileNotFound);
                     EXPECT_EQ(errorCode([&] { db.create(pipe); }), Code::OpenFailed);
                     EXPECT_FALSE(db.isOpen());
                 }).pipeOpened);
}

TEST_F(Database, FileThatIsNotADatabaseFailsToOpen)
{
    const QString bogus = dir.filePath(QStringLiteral("bogus.mdb"));
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and is not empty, so the error must be OpenFailed, not FileNotFound.
    file.write(QByteArray(4096, 'x'));
    file.close();
    DatabaseConnection db;
    EXPECT_EQ(errorCode([&] { db.open(bogus); }), Code::OpenFailed);
    EXPECT_FALSE(db.isOpen());
}

TEST(DatabaseConnectionString, DataSourceIsFound)
{
    struct Case { const char* text; std::optional<QString> path; };
    // Covers a semicolon inside quotes, which does not end the value, a backslash turned into a
    // slash, a key in lower case with spaces around the equals sign, and a key that is absent or
    // has no value.
    const Case cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=\"/opt/dez/CHP_DB1.mdb\"", QStringLiteral("/opt/dez/CHP_DB1.mdb")},
        {"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=\"/opt/dez\\CHP DB;1.mdb\"", QStringLiteral("/opt/dez/CHP DB;1.mdb")},
        {"data source = /a/b.mdb ; Persist Security Info=False", QStringLiteral("/a/b.mdb")},
        {"Provider=Microsoft.Jet.OLEDB.4.0", std::nullopt},
        {"Data Source=", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseConnection::pathFromConnectionString(QString::fromUtf8(c.text)), c.path) << c.text;
}

TEST_F(Database, TypedReadsByNameAndPosition)
{
    DatabaseConnection db;
    db.openConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=\"%1\"").arg(path));
    DatabaseRecordSet rs(db);
    // Ordering by CHANNEL_INDEX gives 0, 3, 65535, so B3 comes before B2, unlike the order of
    // insertion.
    rs.open(QStringLiteral("SELECT * FROM CHP_format ORDER BY CHANNEL_INDEX"));
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.fieldCount(), 6);
    EXPECT_EQ(rs.fieldName(4), QStringLiteral("FREQUENCY"));

    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.getText(QStringLiteral("BAND_NAME")), QStringLiteral("Ch'A \"B\"; DROP TABLE CHP_format"));
    EXPECT_EQ(rs.getUInt8(QStringLiteral("band_code")), 255); // names are case-insensitive
    // Positions count from zero, so 3 is CHANNEL_INDEX.
    EXPECT_EQ(rs.getInt32(3), 0);
    // Stored as the decimal value, read back narrowed to single precision.
    EXPECT_EQ(rs.getFloat(QStringLiteral("FREQUENCY")), 470.025f);
    EXPECT_NE(double(rs.getFloat(QStringLiteral("FREQUENCY"))), 470.025);
    // The nearest float is about 470.024994, so multiplying by 1000 gives 470024.99 and the cast
    // cuts it to 470024. Reading at double precision first would change this result.
    EXPECT_EQ(std::int32_t(double(rs.getFloat(QStringLiteral("FREQUENCY"))) * 1000.0), 470024);
    EXPECT_EQ(rs.getDouble(QStringLiteral("FREQUENCY")), 470.025);
    EXPECT_EQ(rs.getText(QStringLiteral("FREQUENCY")), QStringLiteral("470.025"));

    rs.moveNext();
    EXPECT_EQ(rs.getText(1), QStringLiteral("B3"));
    EXPECT_EQ(rs.getInt8(QStringLiteral("BAND_CODE")), -1);
    EXPECT_EQ(rs.getUInt8(QStringLiteral("CHANNEL_INDEX")), 3);
    rs.moveNext();
    EXPECT_EQ(rs.getUInt16(QStringLiteral("CHANNEL_INDEX")), 65535);
    EXPECT_EQ(rs.getUInt8(QStringLiteral("ENABLED")), 0);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.moveNext(); // harmless at the end
    EXPECT_TRUE(rs.eof());
    // Going back to the first row works even after the end was passed.
    rs.moveFirst();
    EXPECT_EQ(rs.getText(1).left(4), QStringLiteral("Ch'A"));
}

TEST_F(Database, FailedReadsGiveErrorsWithDescriptions)
{
    DatabaseConnection db;
    db.open(path);
    DatabaseRecordSet rs(db);
    // Selects the B3 row, whose -1, 1e40 and text name cause the conversion errors below.
    rs.open(QStringLiteral("SELECT * FROM CHP_format WHERE CHANNEL_INDEX = ?"), {3});
    ASSERT_EQ(rs.recordCount(), 1);

    struct Case { const char* what; std::function<void()> read; Code code; };
    // The order matters: the reads need the row selected above, so the two cases that reopen the
    // record set come last. Position 6 is one past the last of six columns.
    const Case cases[] = {
        {"missing column", [&] { rs.getInt32(QStringLiteral("GROUP_INDEX")); }, Code::NoSuchColumn},
        {"position past the end", [&] { rs.getInt32(6); }, Code::NoSuchColumn},
        {"negative into uint8", [&] { rs.getUInt8(QStringLiteral("BAND_CODE")); }, Code::ConversionFailed},
        {"text into int32", [&] { rs.getInt32(QStringLiteral("BAND_NAME")); }, Code::ConversionFailed},
        {"beyond float range", [&] { rs.getFloat(QStringLiteral("FREQUENCY")); }, Code::ConversionFailed},
        {"beyond int32 range", [&] { rs.getInt32(QStringLiteral("FREQUENCY")); }, Code::ConversionFailed},
        {"missing table", [&] { rs.open(QStringLiteral("SELECT * FROM TV_CHANNEL")); }, Code::StatementFailed},
        {"missing column in SQL", [&] { rs.open(QStringLiteral("SELECT USE FROM CHP_format")); }, Code::StatementFailed},
    };
    for (const Case& c : cases) {
        QString description;
        EXPECT_EQ(errorCode(c.read, &description), c.code) << c.what;
        EXPECT_FALSE(description.isEmpty()) << c.what;
    }
    QString description;
    // This runs after the failed opens, and the message must still name the column that was asked
    // for.
    errorCode([&] { rs.getInt32(QStringLiteral("GROUP_INDEX")); }, &description);
    EXPECT_TRUE(description.contains(QStringLiteral("GROUP_INDEX"))) << description.toStdString();

    // A query without rows is no error: it opens at the end, and only reading a value from it
    // fails.
    rs.open(QStringLiteral("SELECT * FROM CHP_format WHERE CHANNEL_INDEX > 100000"));
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(errorCode([&] { rs.getText(0); }), Code::NoCurrentRecord);
}

TEST_F(Database, NumericConversions)
{
    DatabaseConnection db;
    db.open(path);
    DatabaseRecordSet rs(db);
    struct Case { QVariant stored; std::optional<std::int32_t> asInt32; std::optional<int> asUInt8; };
    // Rounding comes before the range check: 255.4 becomes 255 and -0.4 becomes 0, and both fit
    // uint8. 256 fits only int32, and 2^31 is one more than int32 can hold. Text may have spaces
    // around a decimal number, but hexadecimal is refused.
    const Case cases[] = {
        {QStringLiteral(" 7 "), 7, 7},
        {QStringLiteral("0x10"), std::nullopt, std::nullopt},
        {2.5, 2, 2}, // rounded to the nearest, ties to even
        {3.5, 4, 4},
        {255.4, 255, 255},
        {-0.4, 0, 0},
        {256, 256, std::nullopt},
        {qint64(1) << 31, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Selecting the bound value itself gives one row with one column, so the value is not
        // changed by the type of a table column.
        rs.open(QStringLiteral("SELECT ? AS v"), {c.stored});
        const std::string what = c.stored.toString().toStdString();
        if (c.asInt32)
            EXPECT_EQ(rs.getInt32(0), *c.asInt32) << what;
        else
            EXPECT_EQ(errorCode([&] { rs.getInt32(0); }), Code::ConversionFailed) << what;
        if (c.asUInt8)
            EXPECT_EQ(rs.getUInt8(0), *c.asUInt8) << what;
        else
            EXPECT_EQ(errorCode([&] { rs.getUInt8(0); }), Code::ConversionFailed) << what;
    }
}

TEST_F(Database, NullValuesAreConversionErrors)
{
    DatabaseConnection db;
    db.open(path);
    // Only REGION is named, so the other columns become NULL too, and the query below finds just
    // this row.
    db.execute(QStringLiteral("INSERT INTO CHP_format (REGION) VALUES (?)"), {QVariant()});
    DatabaseRecordSet rs(db);
    rs.open(QStringLiteral("SELECT * FROM CHP_format WHERE BAND_NAME IS NULL"));
    ASSERT_EQ(rs.recordCount(), 1);
    // A typed read of NULL throws instead of giving zero or an empty text, so callers that accept
    // NULL have to ask isNull first.
    EXPECT_TRUE(rs.isNull(QStringLiteral("FREQUENCY")));
    EXPECT_EQ(errorCode([&] { rs.getFloat(QStringLiteral("FREQUENCY")); }), Code::ConversionFailed);
    EXPECT_EQ(errorCode([&] { rs.getText(QStringLiteral("BAND_NAME")); }), Code::ConversionFailed);
}

TEST_F(Database, BoundParametersAreValuesNeverSql)
{
    DatabaseConnection db;
    db.open(path);
    DatabaseRecordSet rs(db);
    // Pasted into the SQL text, this value would close the quote and make the condition true for
    // every row; bound, it is compared as one name and finds none.
    rs.open(QStringLiteral("SELECT BAND_CODE FROM CHP_format WHERE BAND_NAME = ?"), {QStringLiteral("x' OR '1'='1")});
    EXPECT_EQ(rs.recordCount(), 0);
    // A second statement in one text is refused, not run.
    EXPECT_EQ(errorCode([&] { db.execute(QStringLiteral("DELETE FROM CHP_format; DELETE FROM CHP_format")); }),
              Code::StatementFailed);
    // All three rows are still there, so not even the first DELETE of the refused text took
    // effect.
    rs.open(QStringLiteral("SELECT * FROM CHP_format"));
    EXPECT_EQ(rs.recordCount(), 3);
    // Two values for one placeholder: the surplus is an error and is not ignored.
    EXPECT_EQ(errorCode([&] { db.execute(QStringLiteral("DELETE FROM CHP_format WHERE BAND_CODE = ?"), {1, 2}); }),
              Code::StatementFailed);
}

TEST_F(Database, RollbackDiscardsAndCommitKeeps)
{
    DatabaseConnection db;
    db.open(path);
    db.beginTransaction();
    // Would remove two of the three rows, the first and B3, if the rollback failed.
    db.execute(QStringLiteral("DELETE FROM CHP_format WHERE ENABLED = ?"), {1});
    db.rollbackTransaction();
    db.beginTransaction();
    // Code 12 belongs to B2, the one row not enabled, so after the commit all three are enabled.
    db.execute(QStringLiteral("UPDATE CHP_format SET ENABLED = ? WHERE BAND_CODE = ?"), {1, 12});
    db.commitTransaction();
    db.beginTransaction();
    db.execute(QStringLiteral("DELETE FROM CHP_format"));
    db.close(); // an open transaction is rolled back

    DatabaseConnection again;
    again.open(path);
    DatabaseRecordSet rs(again);
    rs.open(QStringLiteral("SELECT * FROM CHP_format WHERE ENABLED = 1"));
    // Three proves all steps at once: a failed rollback would lose two rows, a lost commit would
    // leave B2 out, and a kept DELETE would leave none.
    EXPECT_EQ(rs.recordCount(), 3);
    // No transaction was begun on this connection, so there is nothing to commit.
    EXPECT_EQ(errorCode([&] { again.commitTransaction(); }), Code::TransactionFailed);
}

TEST_F(Database, ConnectionsAreIndependentAndRecordSetsOutliveThem)
{
    // Held by pointer so that it can be destroyed while the record set made from it lives on.
    auto first = std::make_unique<DatabaseConnection>();
    DatabaseConnection second;
    // A record set may be made before its connection opens; the connection only has to be open
    // when a query runs.
    DatabaseRecordSet rs(*first); // before the connection opens
    first->open(path);
    second.open(path);
    EXPECT_NE(first->connectionName(), second.connectionName());

    rs.open(QStringLiteral("SELECT BAND_NAME FROM CHP_format ORDER BY CHANNEL_INDEX"));
    // Copied now because the connection is gone when the name is looked up below.
    const QString name = first->connectionName();
    first.reset();
    // Destroying the connection must also remove its entry from Qt's list of connections.
    EXPECT_FALSE(QSqlDatabase::contains(name));
    // Rows are held by the record set; a new query needs the connection.
    EXPECT_EQ(rs.getText(0).left(4), QStringLiteral("Ch'A"));
    // The record set has to notice that its connection no longer exists and report NotOpen, the
    // same code as for a connection that is merely closed.
    EXPECT_EQ(errorCode([&] { rs.open(QStringLiteral("SELECT 1")); }), Code::NotOpen);

    DatabaseRecordSet other(second);
    second.close();
    EXPECT_EQ(errorCode([&] { other.open(QStringLiteral("SELECT 1")); }), Code::NotOpen);
    second.open(path); // a reopened connection serves its record sets again
    other.open(QStringLiteral("SELECT count(*) AS n FROM CHP_format"));
    EXPECT_EQ(other.getInt32(QStringLiteral("n")), 3);
}
