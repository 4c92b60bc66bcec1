// Builds one shipped database file from SQL text at build time:
//   dez_dbbuild <output file> <region> <sql file>...
// "@REGION@" in the text stands for the region. The file is written under a
// temporary name and renamed, so an interrupted build never leaves half a file.
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>

// Turns SQL files into an SQLite database in one transaction, each file being read, given its
// region and cut into statements that run in order. A statement ends where a line ends in a
// semicolon, so two on one line stay together; text after "--" is dropped wherever it stands, and
// a last statement needs no semicolon. The first error ends the work, removes the temporary file
// and gives exit status 1.
static QStringList splitStatements(const QString& text)
{
    QStringList statements;
    QString current;
    for (QString line : text.split(QLatin1Char('\n'))) {
        const qsizetype comment = line.indexOf(QLatin1String("--"));
        if (comment >= 0)
            line.truncate(comment);
        current += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

static int fail(const QString& what)
{
    std::fprintf(stderr, "dez_dbbuild: %s\n", qPrintable(what));
    return 1;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return fail(QStringLiteral("usage: dez_dbbuild <output> <region> <sql>..."));
    const QString output = args[1];
    const QString region = args[2];
    const QString temp = output + QStringLiteral(".tmp");
    // SQLite would open a leftover file and add to it, and its existing tables would make the
    // CREATE statements fail.
    QFile::remove(temp);

    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("build"));
        db.setDatabaseName(temp);
        if (!db.open())
            return fail(db.lastError().text());
        db.transaction();
        for (int i = 3; i < args.size() && rc == 0; ++i) {
            QFile file(args[i]);
            if (!file.open(QIODevice::ReadOnly)) {
                rc = fail(QStringLiteral("cannot read ") + args[i]);
                break;
            }
            QString text = QString::fromUtf8(file.readAll());
            text.replace(QLatin1String("@REGION@"), region);
            for (const QString& statement : splitStatements(text)) {
                QSqlQuery query(db);
                // A failure sets rc; the break leaves the inner loop, and the outer one stops on
                // its rc == 0 test.
                if (!query.exec(statement)) {
                    rc = fail(args[i] + QStringLiteral(": ") + query.lastError().text());
                    break;
                }
            }
        }
        if (rc == 0 && !db.commit())
            rc = fail(db.lastError().text());
        db.close();
    }
    // Comes after the block above because no QSqlDatabase or query may still use the connection
    // when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("build"));
    if (rc != 0) {
        QFile::remove(temp);
        return rc;
    }
    // QFile::rename does not overwrite, so the old output has to go first.
    QFile::remove(output);
    if (!QFile::rename(temp, output))
        return fail(QStringLiteral("cannot write ") + output);
    return 0;
}
