#pragma once
// The message log's CSV files: one folder per run and day under the
// documents folder, "MessageLog.csv" continued in MessageLog_N.csv after
// 65,535 entries, entries kept in memory until a flush appends them.
#include "platform/Clock.h"

#include <QString>
#include <QStringList>
#include <functional>

class MessageLogFile {
public:
    static constexpr int kEntriesPerFile = 0xFFFF;
    static constexpr const char* kHeader = "Data - Time, RECEIVER NAME, CHANNEL, MESSAGE\r\n";

    explicit MessageLogFile(const QString& documentsFolder = QString());

    // Index 0, counter 0, suffix 2, no folder made.
    void reset();
    // Makes the folder of that day the one in use; a new day starts a new folder.
    void EnsureLogFolder(const platform::SystemTime& date);
    // Empty until a folder was made.
    QString GetLogFolder() const { return m_currentFolder; }
    QString currentFilePath() const { return m_currentFile; }

    void append(const QString& entry) { m_pending.append(entry); }
    bool hasPending() const { return !m_pending.isEmpty(); }
    const QStringList& pending() const { return m_pending; }
    // Appends the pending entries; what cannot be written stays pending.
    void FlushLog(const platform::SystemTime& now);

    // Told of every folder made (the recorder saves there too).
    std::function<void(const QString&)> onFolderMade;

private:
    QString filePath() const;
    bool openNew(class QFile& file) const;

    QString m_documents;
    QString m_baseDayPath;
    QString m_currentFolder;
    QString m_currentFile;
    int m_suffix = 2;
    int m_fileIndex = 0;
    int m_entryCount = 0;
    bool m_folderMade = false;
    bool m_flushing = false;
    QStringList m_pending;
};

// A field as the CSV holds it: in double quotes, inner quotes doubled, when
// it holds a comma or a double quote.
QString csvField(const QString& text);
// "Y/M/D - h:m:s.mmm, name, CH-n or ---, text\r\n"
QString alertCsvEntry(const platform::SystemTime& time, const QString& name, const QString& channel,
                      const QString& text);
// One line "time,device,,message\r\n", or with continuation lines each ",,,line\n".
QString programCsvEntry(const platform::SystemTime& time, const QString& device, const QStringList& lines);
