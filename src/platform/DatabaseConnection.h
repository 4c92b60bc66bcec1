#pragma once
// A connection to one database file: SQLite through Qt Sql (driver QSQLITE).
// The files keep their configured ".mdb" names; the contents are SQLite.
// Every failure throws DatabaseError (see DatabaseError.h).
//
// Values that come from a file, a device or another database are always
// passed as bound parameters ("?" in the SQL text), never pasted into it.
// A connection is used on the thread that opened it.
#include "platform/DatabaseError.h"

#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

class QSqlQuery;

namespace platform {

class DatabaseConnection {
public:
    DatabaseConnection();
    ~DatabaseConnection(); // closes
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // The file path in a connection string of the form
    //   Provider=...; Data Source="<path>"
    // (keys case-insensitive, value quoted or not). Backslashes in the path
    // become '/'. Nothing when there is no non-empty Data Source.
    static std::optional<QString> pathFromConnectionString(const QString& connectionString);

    // Opens an existing database file. A missing file is an error and is
    // never created. Opening an open connection closes it first.
    void open(const QString& filePath);
    // open(pathFromConnectionString(connectionString)).
    void openConnectionString(const QString& connectionString);
    // Creates the file when it is missing, then opens it. Only for building
    // databases on purpose (fixtures, the shipped databases); readers use open().
    void create(const QString& filePath);

    bool isOpen() const;
    // Rolls back an open transaction. Harmless when closed.
    void close();
    QString filePath() const { return m_path; }

    // Runs one SQL statement that returns no rows (rows it does return are
    // ignored); `params` are bound to the "?" placeholders in order.
    void execute(const QString& sql, const QVariantList& params = {});

    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();

    // The Qt connection name while open (unique per open, empty when closed).
    QString connectionName() const { return *m_name; }

private:
    friend class DatabaseRecordSet;
    void openFile(const QString& filePath, bool mayCreate);
    // Prepares `sql`, binds `params` in order and runs it; false with the
    // database's error text when any step fails.
    static bool run(QSqlQuery& query, const QString& sql, const QVariantList& params, QString& error);

    // Shared with record sets (weakly), so that they follow a reopen and see
    // a destroyed connection as closed.
    std::shared_ptr<QString> m_name = std::make_shared<QString>();
    QString m_path;
};

} // namespace platform
