#pragma once
// The one error type of the database facade (DatabaseConnection,
// DatabaseRecordSet).
//
// Convention: every facade operation that can fail throws a DatabaseError;
// nothing else is thrown and no failure is reported as a return value. A
// reader wraps its whole sequence (open, query, read the rows, close) in one
// try block, or in catchDatabaseError() below, and handles the error right
// there: an error never propagates out of the function that started the
// database work (and never through the Qt event loop).
#include <QString>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace platform {

class DatabaseError : public std::exception {
public:
    enum class Code {
        FileNotFound,        // the database file does not exist (it is never created)
        OpenFailed,          // the file exists but could not be opened as a database
        BadConnectionString, // no data source in the connection string
        NotOpen,             // the connection is closed (or was never opened)
        StatementFailed,     // the SQL text failed: syntax, missing table or column, constraint
        TransactionFailed,   // begin, commit or rollback failed
        NoSuchColumn,        // a record set has no column of that name or position
        NoCurrentRecord,     // a read at end of file (or on a closed record set)
        ConversionFailed,    // the value is null, not a number, or does not fit the type read
    };

    DatabaseError(Code code, QString source, QString description)
        : code(code), source(std::move(source)), description(std::move(description)),
          m_what(this->description.toStdString()) {}

    const char* what() const noexcept override { return m_what.c_str(); }

    Code code;
    QString source;      // the facade object that failed: "Connection" or "RecordSet"
    QString description; // readable text, fit for the debugger output and an error box

private:
    std::string m_what;
};

// Runs `work` and returns the DatabaseError it threw, or nothing when it
// completed: the failure-as-value form of the convention above.
//   if (auto error = catchDatabaseError([&] { ... })) debugOutput(error->description);
template <typename Work>
[[nodiscard]] std::optional<DatabaseError> catchDatabaseError(Work&& work)
{
    try {
        std::forward<Work>(work)();
    } catch (const DatabaseError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace platform
