/*
 * Formats log entries as CSV text and appends them to numbered files in a day folder. FlushLog
 * drives the work: it has EnsureLogFolder choose the folder, takes the file name from filePath,
 * writes the pending entries in order and then removes the ones written. The file index and entry
 * count live on between flushes, so a file keeps filling until it reaches kEntriesPerFile; reset
 * or a new day starts them over.
 */
#include "status/MessageLogFile.h"

#include "platform/AnsiText.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString timeText(const platform::SystemTime& t)
{
    return QString::asprintf("%04d/%02d/%02d - %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                             t.second, t.milliseconds);
}

QString dayText(const platform::SystemTime& t)
{
    return QString::asprintf("%04d%02d%02d", t.year, t.month, t.day);
}

// Unbuffered files: a write that fails is seen at once.
bool writeAll(QFile& file, const QString& text)
{
    return platform::WriteAnsiString(file, text);
}

} // namespace

QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"'))
        return text;
    // The text a,"b" becomes "a,""b""".
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString alertCsvEntry(const platform::SystemTime& time, const QString& name, const QString& channel,
                      const QString& text)
{
    return timeText(time) + QStringLiteral(", ") + csvField(name) + QStringLiteral(", ") + csvField(channel)
         + QStringLiteral(", ") + csvField(text) + QStringLiteral("\r\n");
}

QString programCsvEntry(const platform::SystemTime& time, const QString& device, const QStringList& lines)
{
    // value(0) yields an empty text for an empty list, so an entry without lines still gets its
    // time and device.
    const QString head = timeText(time) + u',' + csvField(device) + QStringLiteral(",,") + csvField(lines.value(0));
    if (lines.size() <= 1)
        return head + QStringLiteral("\r\n");
    QString entry = head + u'\n';
    for (int i = 1; i < lines.size(); ++i)
        entry += QStringLiteral(",,,") + csvField(lines[i]) + u'\n';
    return entry;
}

MessageLogFile::MessageLogFile(const QString& documentsFolder) : m_documents(documentsFolder) {}

// Pending entries stay. With no folder counted as made, the next flush makes a new one even on the
// same day.
void MessageLogFile::reset()
{
    m_fileIndex = 0;
    m_entryCount = 0;
    m_suffix = 2;
    m_folderMade = false;
}

void MessageLogFile::EnsureLogFolder(const platform::SystemTime& date)
{
    const QString logRoot = m_documents + QStringLiteral("/Dezodazizevedar/MSG_LOG");
    const QString base = logRoot + u'/' + dayText(date);
    if (m_folderMade) {
        if (base == m_baseDayPath)
            return;
        // A new day: its own folder and a fresh "MessageLog.csv".
        m_suffix = 2;
        m_fileIndex = 0;
        m_entryCount = 0;
    }
    if (m_documents.isEmpty() || !platform::ensureFolder(logRoot))
        return;
    m_baseDayPath = base;
    QString folder = base;
    // If 20240305 and 20240305_2 exist, the folder becomes 20240305_3.
    while (QFileInfo::exists(folder))
        folder = base + QStringLiteral("_%1").arg(m_suffix++);
    // Only a folder that exists counts as made, so a failure is tried again.
    if (!QDir().mkdir(folder))
        return;
    m_currentFolder = folder;
    m_folderMade = true;
    if (onFolderMade)
        onFolderMade(folder);
}

QString MessageLogFile::filePath() const
{
    return m_fileIndex == 0 ? m_currentFolder + QStringLiteral("/MessageLog.csv")
                            : m_currentFolder + QStringLiteral("/MessageLog_%1.csv").arg(m_fileIndex);
}

bool MessageLogFile::openNew(QFile& file) const
{
    return file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) && writeAll(file, QString::fromLatin1(kHeader));
}

void MessageLogFile::FlushLog(const platform::SystemTime& now)
{
    // onFolderMade runs inside a flush, so a callback that flushes again is turned away here.
    if (m_flushing || m_pending.isEmpty())
        return;
    m_flushing = true;
    EnsureLogFolder(now);
    if (!m_folderMade) {
        m_flushing = false;
        return;
    }
    m_currentFile = filePath();
    QFile file(m_currentFile);
    // The header goes only into a file that did not exist yet.
    const bool existed = file.exists();
    const bool opened = existed ? file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
                                 : openNew(file);
    if (!opened) {
        m_flushing = false;
        return;
    }
    int written = 0;
    for (const QString& entry : std::as_const(m_pending)) {
        if (!writeAll(file, entry))
            break; // the rest waits for the next flush
        ++written;
        if (++m_entryCount < kEntriesPerFile)
            continue;
        if (m_fileIndex == 0)
            m_fileIndex = 1;
        // m_currentFile still names the file just filled, so the loop runs at least once: after
        // MessageLog.csv the index goes from 0 to 1 to 2 and the next file is MessageLog_2.csv, or
        // a higher number if that exists.
        while (QFileInfo::exists(m_currentFile)) {
            ++m_fileIndex;
            m_currentFile = filePath();
        }
        m_entryCount = 0;
        // Stopping here avoids a file that holds only a header.
        if (written == m_pending.size())
            break; // the next flush makes the new file
        file.close();
        file.setFileName(m_currentFile);
        if (!openNew(file))
            break;
    }
    // An entry whose write failed is not counted, so it stays first in the list.
    m_pending.erase(m_pending.begin(), m_pending.begin() + written);
    file.close();
    m_flushing = false;
}
