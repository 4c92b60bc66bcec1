#include "model/ChpDbError.h"

#include "platform/DebugOutput.h"
#include "platform/ModalSeam.h"

#include <QMessageBox>

namespace {

ChpDbErrorBox& errorBox()
{
    static ChpDbErrorBox box;
    return box;
}

} // namespace

QString ChpDbConnectionString(const QString& programFolder, const QString& configuredPath)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=\"") + programFolder + configuredPath
        + QLatin1Char('"');
}

QString ChpDbErrorText(const platform::DatabaseError& error)
{
    // Every failure of the database layer counts as the provider's
    // unspecified error; the description says what went wrong.
    constexpr quint32 unspecified = 0x80004005u;
    return QStringLiteral("Error Code = %1(%2)\n%3\n%4")
        .arg(unspecified, 8, 16, QLatin1Char('0'))
        .arg(QStringLiteral("Unspecified error"), error.source, error.description);
}

void ChpDbSetErrorBox(ChpDbErrorBox box)
{
    errorBox() = std::move(box);
}

void ChpDbShowError(const platform::DatabaseError& error)
{
    if (errorBox()) {
        errorBox()(error);
        return;
    }
    const QString text = ChpDbErrorText(error);
    const QString caption = QStringLiteral("Dezodazizevedar");
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setProperty("dezText", text);
    box.setProperty("dezCaption", caption);
    box.setProperty("dezIcon", 16);
    const int result = platform::ModalSeam::exec(box);
    platform::ModalSeam::record({text, caption, 16, result});
}

void ChpDbReportError(const platform::DatabaseError& error)
{
    platform::debugOutput(error.description);
    ChpDbShowError(error);
}
