/*
 * Opens, probes and closes a SQLite file under a named Qt connection and runs statements on it.
 * The object keeps no QSqlDatabase, just the name in *m_name: databaseNamed() looks the handle up
 * for each statement or transaction step, and an empty name means closed. The three opening calls
 * meet in openFile(), which closes first, checks the path, registers a fresh name and sets *m_name
 * once the schema has been read. Handles and queries stay in inner scopes or local variables,
 * because Qt wants them gone before removeDatabase().
 */
#include "platform/DatabaseConnection.h"

#include "platform/CheckedOpen.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <atomic>
#include <limits>

namespace platform {

namespace {

const QString kSource = QStringLiteral("Connection");

QString errorText(const QSqlError& error)
{
    // The database's own message is preferred; text() serves when that message is empty.
    const QString database = error.databaseText().trimmed();
    return database.isEmpty() ? error.text().trimmed() : database;
}

// The open connection's database; NotOpen when closed.
QSqlDatabase databaseNamed(const QString& name)
{
    if (name.isEmpty())
        throw DatabaseError(DatabaseError::Code::NotOpen, kSource, QStringLiteral("The connection is closed."));
    // false keeps Qt from trying to open the connection as a side effect of the lookup.
    return QSqlDatabase::database(name, false);
}

void transactionStep(const QString& name, bool (QSqlDatabase::*step)())
{
    QSqlDatabase db = databaseNamed(name);
    if (!(db.*step)())
        throw DatabaseError(DatabaseError::Code::TransactionFailed, kSource, errorText(db.lastError()));
}

QString nextConnectionName()
{
    // Atomic, as Qt's connection names are shared by the whole process and two threads may open at
    // once.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("platform.database.%1").arg(++counter);
}

// Reads a connection-string value at `pos` (just after '='): quoted with
// '"' or '\'' (a doubled quote stands for itself) or up to the next ';'.
QString readValue(const QString& text, qsizetype& pos)
{
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    if (pos < text.size() && (text.at(pos) == u'"' || text.at(pos) == u'\'')) {
        const QChar quote = text.at(pos++);
        QString value;
        // Inside quotes a ';' is plain text, and "a""b" gives a"b. A missing closing quote takes
        // the rest of the text.
        while (pos < text.size()) {
            const QChar c = text.at(pos++);
            if (c != quote) {
                value.append(c);
            } else if (pos < text.size() && text.at(pos) == quote) {
                value.append(quote);
                ++pos;
            } else {
                break;
            }
        }
        // Anything between the closing quote and the next ';' is dropped, so both branches leave
        // pos on a ';' or at the end, as the caller expects.
        while (pos < text.size() && text.at(pos) != u';')
            ++pos;
        return value;
    }
    const qsizetype end = text.indexOf(u';', pos);
    const qsizetype stop = end < 0 ? text.size() : end;
    const QString value = text.mid(pos, stop - pos).trimmed();
    pos = stop;
    return value;
}

} // namespace

DatabaseConnection::DatabaseConnection() = default;

DatabaseConnection::~DatabaseConnection()
{
    close();
}

std::optional<QString> DatabaseConnection::pathFromConnectionString(const QString& connectionString)
{
    const QString& text = connectionString;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype eq = text.indexOf(u'=', pos);
        if (eq < 0)
            break;
        // For Provider=x; Data Source="C:\db\a.mdb" the first round reads key Provider and value x
        // and steps over the ';'; the second trims the key to Data Source and returns C:/db/a.mdb.
        const QString key = text.mid(pos, eq - pos).trimmed();
        pos = eq + 1;
        const QString value = readValue(text, pos);
        if (pos < text.size() && text.at(pos) == u';')
            ++pos;
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) {
            // The first Data Source decides, even an empty one; a later one is not looked at.
            if (value.isEmpty())
                return std::nullopt;
            QString path = value;
            path.replace(u'\\', u'/');
            return path;
        }
    }
    return std::nullopt;
}

void DatabaseConnection::open(const QString& filePath)
{
    openFile(filePath, false);
}

void DatabaseConnection::openConnectionString(const QString& connectionString)
{
    const std::optional<QString> path = pathFromConnectionString(connectionString);
    if (!path)
        throw DatabaseError(DatabaseError::Code::BadConnectionString, kSource,
                            QStringLiteral("The connection string names no data source."));
    openFile(*path, false);
}

void DatabaseConnection::create(const QString& filePath)
{
    openFile(filePath, true);
}

void DatabaseConnection::openFile(const QString& filePath, bool mayCreate)
{
    // Runs before the checks, so a failed open leaves the object closed even if it was open on
    // another file.
    close();
    const QFileInfo info(filePath);
    // SQLite would wait for ever on a pipe, even one it was to create (the
    // check below refuses it otherwise). It reads pages as asked, so a large
    // database needs no cap.
    if (mayCreate && checkFileToRead(filePath, std::numeric_limits<qint64>::max()) == OpenCheck::NotAFile)
        throw DatabaseError(DatabaseError::Code::OpenFailed, kSource,
                            QStringLiteral("The database file \"%1\" could not be opened: not a regular file")
                                .arg(filePath));
    // isFile() is false for a folder or a pipe too, so those also end as FileNotFound.
    if (!mayCreate && !info.isFile())
        throw DatabaseError(DatabaseError::Code::FileNotFound, kSource,
                            QStringLiteral("The database file \"%1\" does not exist.").arg(filePath));

    const QString name = nextConnectionName();
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (mayCreate) {
            db.setDatabaseName(info.absoluteFilePath());
        } else {
            // mode=rw: SQLite itself refuses to create the file, even if it
            // vanished since the check above.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
            // Full encoding keeps '?', '#' and '%' in a file name from being read as URI syntax:
            // a?b.mdb becomes a%3Fb.mdb before the real query is added.
            db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                               + QStringLiteral("?mode=rw"));
        }
        if (!db.open()) {
            failure = errorText(db.lastError());
        } else {
            // SQLite opens any file lazily; reading the schema proves it is a database.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                failure = errorText(probe.lastError());
        }
        // A failed probe leaves the database open, and it must be closed before its name is
        // removed.
        if (!failure.isEmpty())
            db.close();
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(name);
        throw DatabaseError(DatabaseError::Code::OpenFailed, kSource,
                            QStringLiteral("The database file \"%1\" could not be opened: %2").arg(filePath, failure));
    }
    *m_name = name;
    m_path = filePath;
}

bool DatabaseConnection::isOpen() const
{
    return !m_name->isEmpty();
}

void DatabaseConnection::close()
{
    if (m_name->isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(*m_name, false);
        db.close(); // SQLite rolls back an open transaction
    }
    QSqlDatabase::removeDatabase(*m_name);
    // Clears the shared string itself, so record sets holding it weakly see the connection as
    // closed.
    m_name->clear();
    m_path.clear();
}

bool DatabaseConnection::run(QSqlQuery& query, const QString& sql, const QVariantList& params, QString& error)
{
    // Has to be set before the statement runs; Qt then need not cache rows, which record sets read
    // once with next().
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant& param : params)
            query.addBindValue(param);
        ok = query.exec();
    }
    if (!ok)
        error = errorText(query.lastError());
    return ok;
}

void DatabaseConnection::execute(const QString& sql, const QVariantList& params)
{
    QSqlQuery query(databaseNamed(*m_name));
    QString error;
    if (!run(query, sql, params, error))
        throw DatabaseError(DatabaseError::Code::StatementFailed, kSource, error);
}

void DatabaseConnection::beginTransaction()
{
    transactionStep(*m_name, &QSqlDatabase::transaction);
}

void DatabaseConnection::commitTransaction()
{
    transactionStep(*m_name, &QSqlDatabase::commit);
}

void DatabaseConnection::rollbackTransaction()
{
    transactionStep(*m_name, &QSqlDatabase::rollback);
}

} // namespace platform
