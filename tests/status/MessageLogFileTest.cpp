// The day's CSV files: folders per run and day, the exact bytes of each kind
// of entry, the continuation files, and entries kept while nothing can be
// written.
#include "AlertLogFixture.h"

#include "controls/LogMessage.h"

#include <QFile>
#include <QFileInfo>

namespace alertlog {
namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A missing file and an empty one both read as an empty array, so tests that care ask for
    // existence separately.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A CSV reader that skips the blank after each separator (as Python's csv
// module with skipinitialspace does): the fields of one line.
std::vector<std::string> csvFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::size_t i = 0;
    bool startOfField = true, quoted = false;
    while (i < line.size()) {
        const char c = line[i];
        // Blanks are dropped just at the start of a field: ", CH-2" gives "CH-2", while blanks
        // inside a text stay.
        if (startOfField && c == ' ') {
            ++i;
            continue;
        }
        if (startOfField && c == '"') {
            quoted = true;
            startOfField = false;
            ++i;
            continue;
        }
        startOfField = false;
        if (quoted) {
            // Inside quotes a doubled quote stands for one. In a field ending with three quotes,
            // the first two give a quote character and the third closes the field.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                i += 2;
                continue;
            }
            if (c == '"') {
                quoted = false;
                ++i;
                continue;
            }
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
            startOfField = true;
            ++i;
            continue;
        }
        field += c;
        ++i;
    }
    // The last field has no separator after it. So ",,,RX1" gives four fields, and an empty line
    // would give one empty field.
    fields.push_back(field);
    return fields;
}

class LogFiles : public AlertLogTest {
protected:
    QString day(int d = 12, int suffix = 0) const
    {
        // Pads the day to two digits; day(12, 2) gives "20261212_2", and suffix 0 means no suffix.
        QString folder = logRoot() + QStringLiteral("/202612%1").arg(d, 2, 10, QChar('0'));
        return suffix ? folder + QStringLiteral("_%1").arg(suffix) : folder;
    }
    // Entries are written by the log's timer, so one interval brings out what is pending.
    void flush() { timers.advance(CMessageForm::kFlushMs); }
    void message(const QString& device, const QString& text) { sendLogMessage(frame->MessageLogHandle(), device, text); }
};

TEST_F(LogFiles, TheFirstEntryMakesTheDayFolderAndTheFileWithItsHeader)
{
    ReceiverRecord* rx = addReceiver(2, "VOCAL");
    alert(1, rxEvent(*rx, 2, 13));
    alert(1, rxEvent(*rx, 0, 1));
    message(QStringLiteral("PC"), QStringLiteral("Done."));
    // With this setting a message containing a line break takes at least two further lines. "Load"
    // has three and keeps them all, while "End" has none and is padded with two blank ones.
    g_location = 2;
    message(QStringLiteral("PC"), QStringLiteral("Load\nRX1\nRX2\nRX3"));
    message(QStringLiteral("PC"), QStringLiteral("End\r\n"));
    EXPECT_FALSE(QFileInfo::exists(logRoot())) << "nothing before the flush";
    flush();
    const QString file = day() + QStringLiteral("/MessageLog.csv");
    // Compared byte for byte. Alerts have a blank after each comma and program messages have none;
    // single-line entries end in CR LF, the lines of longer messages in LF unless the text brings
    // its own CR.
    EXPECT_EQ(readAll(file), QByteArray("Data - Time, RECEIVER NAME, CHANNEL, MESSAGE\r\n"
                                        "2026/12/12 - 10:30:15.007, VOCAL, CH-2, Rf level is low.\r\n"
                                        "2026/12/12 - 10:30:15.007, VOCAL, ---, Communication time-out occurred.\r\n"
                                        "2026/12/12 - 10:30:15.007,PC,,Done.\r\n"
                                        "2026/12/12 - 10:30:15.007,PC,,Load\n,,,RX1\n,,,RX2\n,,,RX3\n"
                                        "2026/12/12 - 10:30:15.007,PC,,End\r\n,,,\n,,,\n"));
    EXPECT_EQ(log().GetLogFolder(), day());
    // The same folder is also published in the global auto-save settings.
    EXPECT_EQ(g_autoSaveSettings.defaultFolder, day());
    EXPECT_TRUE(log().logFile().pending().isEmpty());

    // Flushes append to the same file.
    message(QStringLiteral("PC"), QStringLiteral("More."));
    flush();
    EXPECT_TRUE(readAll(file).endsWith("PC,,More.\r\n"));
}

TEST_F(LogFiles, EachRunOfADayHasItsOwnFolderAndMidnightStartsANewOne)
{
    for (int run = 0; run < 3; ++run) {
        // The frame made by SetUp had no entry to write and so left no folder behind, which is why
        // the first run here gets the plain name.
        makeFrame();
        message(QStringLiteral("PC"), QStringLiteral("run"));
        flush();
        // Runs 0, 1 and 2 expect no suffix, "_2" and "_3".
        EXPECT_EQ(log().GetLogFolder(), day(12, run ? run + 1 : 0)) << run;
    }
    // 14 hours after 10:30:15 is 00:30:15 on the 13th. The new day has no folder yet, so the third
    // run's "_3" is not carried over.
    clock.advance(14 * 3600);
    message(QStringLiteral("PC"), QStringLiteral("tomorrow"));
    flush();
    EXPECT_EQ(log().GetLogFolder(), day(13));
    EXPECT_TRUE(readAll(day(13) + QStringLiteral("/MessageLog.csv"))
                    .startsWith("Data - Time, RECEIVER NAME, CHANNEL, MESSAGE\r\n2026/12/13 - 00:30:15.007,PC,,tomorrow"));
    // The recorder asks for the day's folder itself.
    EXPECT_EQ(frame->GetLogFolder(), day(13));
}

TEST_F(LogFiles, The65536thEntryStartsTheNextFileWithItsHeader)
{
    // Works on the file class directly, without frame or timers; the day comes from the time
    // passed to FlushLog.
    MessageLogFile file(documents());
    const platform::SystemTime now = clock.read().local;
    for (int i = 1; i <= MessageLogFile::kEntriesPerFile + 1; ++i)
        file.append(QStringLiteral("%1\r\n").arg(i));
    file.FlushLog(now);
    const QByteArray first = readAll(day() + QStringLiteral("/MessageLog.csv"));
    // One line more than the entries, for the header. This single flush fills the first file and
    // goes on into the second.
    EXPECT_EQ(first.count('\n'), MessageLogFile::kEntriesPerFile + 1);
    EXPECT_TRUE(first.endsWith("\r\n65535\r\n"));
    EXPECT_EQ(readAll(day() + QStringLiteral("/MessageLog_2.csv")),
              QByteArray("Data - Time, RECEIVER NAME, CHANNEL, MESSAGE\r\n65536\r\n"));

    // Filled up exactly by one flush: the next flush opens the next file.
    for (int i = 0; i < MessageLogFile::kEntriesPerFile - 1; ++i)
        file.append(QStringLiteral("x\r\n"));
    file.FlushLog(now);
    // A full file does not open its successor by itself; that waits for an entry to put in it.
    EXPECT_FALSE(QFileInfo::exists(day() + QStringLiteral("/MessageLog_3.csv")));
    file.append(QStringLiteral("next\r\n"));
    file.FlushLog(now);
    EXPECT_TRUE(readAll(day() + QStringLiteral("/MessageLog_3.csv")).endsWith("MESSAGE\r\nnext\r\n"));
}

TEST_F(LogFiles, EntriesWaitWhileNothingCanBeWritten)
{
    // Documents is a file: no folder can be made under it.
    QDir(documents()).removeRecursively();
    {
        QFile blocker(documents());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    message(QStringLiteral("PC"), QStringLiteral("one"));
    message(QStringLiteral("PC"), QStringLiteral("two"));
    flush();
    // A second failed attempt must neither lose nor double the waiting entries.
    flush();
    EXPECT_EQ(log().logFile().pending().size(), 2);
    // The list on screen does not depend on the file and shows both messages at once.
    EXPECT_EQ(rowsOf(logList()), (std::vector<std::string>{"T|PC|one", "T|PC|two"}));
    EXPECT_TRUE(log().GetLogFolder().isEmpty());

    // Writable again: everything arrives, in order.
    QFile::remove(documents());
    QDir().mkpath(documents());
    flush();
    EXPECT_TRUE(log().logFile().pending().isEmpty());
    EXPECT_TRUE(readAll(day() + QStringLiteral("/MessageLog.csv")).endsWith(",PC,,one\r\n2026/12/12 - 10:30:15.007,PC,,two\r\n"));
}

TEST_F(LogFiles, AWriteThatFailsKeepsTheEntriesPending)
{
    // On Linux this device can be opened, but writing to it reports a full disk. That makes the
    // write itself fail, where the test above fails earlier, at the folder.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    message(QStringLiteral("PC"), QStringLiteral("made"));
    // Creates the day's folder and file, so the link can then take the place of a file the log is
    // already using.
    flush();
    const QString file = day() + QStringLiteral("/MessageLog.csv");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), file));
    message(QStringLiteral("PC"), QStringLiteral("kept"));
    flush();
    EXPECT_EQ(log().logFile().pending().size(), 1);
}

TEST_F(LogFiles, EveryLineReadsAsFourFieldsAlsoWithCommasAndQuotes)
{
    g_location = 2; // two further lines per message
    // The name has 13 characters and so fits the 16-byte field with its terminator.
    ReceiverRecord* rx = addReceiver(2, "Drums, \"left\"");
    alert(1, rxEvent(*rx, 1, 13));
    message(QStringLiteral("Bass, DI"), QStringLiteral("Gain \"hot\", check\nsecond, line"));
    message(QStringLiteral("PC"), QStringLiteral("plain"));
    flush();
    const QList<QByteArray> lines = readAll(day() + QStringLiteral("/MessageLog.csv")).split('\n');
    int read = 0;
    for (QByteArray line : lines) {
        // Splitting leaves an empty piece after the final line break.
        if (line.isEmpty())
            continue;
        if (line.endsWith('\r'))
            line.chop(1);
        const std::vector<std::string> fields = csvFields(line.toStdString());
        EXPECT_EQ(fields.size(), 4u) << line.toStdString();
        ++read;
    }
    // The header, the alert, three lines of the message (its two and a blank one as padding) and
    // the plain message: six.
    EXPECT_EQ(read, 1 + 1 + 3 + 1);
    // The alert's line still ends in CR, which is cut off here; the message lines below end in a
    // bare LF.
    EXPECT_EQ(csvFields(lines[1].chopped(1).toStdString())[1], "Drums, \"left\"");
    EXPECT_EQ(csvFields(lines[2].toStdString())[3], "Gain \"hot\", check");
    EXPECT_EQ(csvFields(lines[3].toStdString())[3], "second, line");
}

} // namespace
} // namespace alertlog
