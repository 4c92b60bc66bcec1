/*
 * Pins down IniFile byte by byte against real files: which line a lookup picks, how text becomes a
 * number, and which bytes a write may touch. The file tests prepare their input with writeBytes,
 * call the static functions on the path, and compare the returned value or the raw bytes from
 * readBytes. Line ends and code page bytes are part of what is checked, so nothing goes through a
 * text mode. The fixture gives each of those tests its own empty folder, and the path in it names
 * no file until a test writes one.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <climits>

using platform::IniFile;

namespace {

// A file that cannot be opened gives an empty array, just as an empty file does, so a test that
// cares about the difference must ask QFileInfo::exists too. Opening without QIODevice::Text keeps
// CR LF from being turned into LF.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only the function it stands in, which must return void: after a failed open
// the test is marked as failed but its body goes on. Truncate removes what an earlier case left at
// the same path, and the bytes are on disk once f is destroyed at the end.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration. filePath only joins the names and creates no file.
    QString path = dir.filePath(QStringLiteral("test.ini"));
};

} // namespace

TEST_F(IniFileTest, ReadsKeysLikeThePrivateProfile)
{
    // The order of the lines matters. The commented Key stands before the real one and
    // "Key=second" after it, so a reader that skipped the semicolon, or let the last duplicate
    // win, would return "commented" or "second" instead of "spaced value".
    const char* const fileLines[] = {
        "top=outside",
        "[General]",
        "; Key=commented",
        "  Key  =  spaced value  ",
        "Key=second",
        "Quoted=\"q v\"",
        "Single='x'",
        "Half=\"open",
        "Empty=",
        "Long=abcdefghij",
        "no equals sign",
        "[ Other ]",
        "Key=other",
        "[general]",
        "Late=in a second General",
    };
    // max is the number of characters kept, and -1 means no limit. The cut applies to values and
    // defaults alike: 4 turns "abcdefghij" into "abcd", and 3 turns "default" into "def".
    struct Case { const char* section; const char* key; const char* def; int max; const char* expected; };
    const Case cases[] = {
        {"General", "key", "d", -1, "spaced value"},   // case-insensitive, blanks trimmed, first wins
        {"GENERAL", "KEY", "d", -1, "spaced value"},
        {"Other", "Key", "d", -1, "other"},            // blanks inside the brackets ignored
        {"General", "Quoted", "d", -1, "q v"},
        {"General", "Single", "d", -1, "x"},
        {"General", "Half", "d", -1, "\"open"},
        {"General", "Empty", "d", -1, ""},             // present but empty is not the default
        {"General", "Long", "d", 4, "abcd"},
        {"General", "Missing", "default", -1, "default"},
        {"General", "Missing", "default", 3, "def"},
        {"General", "Missing", " d  ", -1, " d"},     // trailing spaces of the default dropped
        {"General", "top", "d", -1, "d"},              // lines before any section belong to none
        {"General", "no equals sign", "d", -1, "d"},
        {"General", "Late", "d", -1, "d"},             // only the first matching section counts
        {"Nowhere", "Key", "d", -1, "d"},
    };
    // CR LF, LF and a lone CR each end a line, alone or mixed in one file
    // (the mixed one has "; Key=commented\r  Key  =  spaced value" between
    // LF and CR LF lines).
    const char* const endings[][3] = {
        {"\r\n", "\r\n", "\r\n"}, {"\n", "\n", "\n"}, {"\r", "\r", "\r"}, {"\r\n", "\n", "\r"}};
    for (const auto& ending : endings) {
        QByteArray bytes;
        int n = 0;
        for (const char* line : fileLines)
            bytes += QByteArray(line) + ending[n++ % 3];
        writeBytes(path, bytes);
        // Must be made after the file is written. One snapshot then serves all cases, while the
        // static readString gets the path each time; both ways of reading have to agree on every
        // row.
        const IniFile::Snapshot snapshot(path);
        for (const Case& c : cases) {
            const QString section = QString::fromLatin1(c.section);
            const QString key = QString::fromLatin1(c.key);
            const QString def = QString::fromLatin1(c.def);
            // Percent-encoding makes the line ends visible in a failure message: CR shows as %0D
            // and LF as %0A, which tells the four variants apart.
            EXPECT_EQ(IniFile::readString(path, section, key, def, c.max), QString::fromLatin1(c.expected))
                << bytes.toPercentEncoding().constData() << ": " << c.section << "/" << c.key;
            EXPECT_EQ(snapshot.readString(section, key, def, c.max), QString::fromLatin1(c.expected))
                << bytes.toPercentEncoding().constData() << ": " << c.section << "/" << c.key;
        }
    }
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreated)
{
    EXPECT_EQ(IniFile::readString(path, QStringLiteral("General"), QStringLiteral("Key"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(IniFile::readInt(path, QStringLiteral("Network"), QStringLiteral("Timeout"), QStringLiteral("500")),
              500);

    // The limit of 5 is longer than the three characters of "d  ", so it is not the cut that
    // shortens the result: the default loses its trailing blanks even when there is no file to
    // read.
    EXPECT_EQ(IniFile::readString(path, QStringLiteral("General"), QStringLiteral("Key"), QStringLiteral("d  "), 5),
              QStringLiteral("d"));
    EXPECT_FALSE(QFileInfo::exists(path));

    // The first write creates the file. There is no earlier line end to follow, so LF is used, and
    // no blank line is put before the first section.
    ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("General"), QStringLiteral("Key"), QStringLiteral("v")));
    EXPECT_EQ(readBytes(path), QByteArray("[General]\nKey=v\n"));
}

TEST(IniFileInt, ConvertsLikeTheWideCLibrary)
{
    struct Case { const char* text; int expected; };
    // Leading blanks are skipped, one sign is taken, and digits count up to the first other
    // character, so "+7x" gives 7 and "1 2" gives 1. "+-1" and "- 1" have no digit right after the
    // sign and give 0. A number out of range stops at INT_MAX or INT_MIN instead of wrapping, and
    // 70000 shows that the result is not cut to 16 bits.
    const Case cases[] = {
        {" 12", 12}, {"\t 5", 5}, {"-3", -3}, {"+7x", 7}, {"abc", 0}, {"", 0},
        {"+-1", 0}, {"- 1", 0}, {"1 2", 1}, {"007", 7}, {"70000", 70000},
        {"2147483647", INT_MAX}, {"99999999999", INT_MAX}, {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFile::toInt(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
}

TEST_F(IniFileTest, IntegerKeysReadAtMost99Characters)
{
    // C is 99 zeros followed by a 7. The 7 is character 100, just past the limit, so only zeros
    // are converted and the result is 0, not 7. B fills the limit exactly with a number far beyond
    // int and ends at INT_MAX. D is not in the file, so its default text "9" is converted.
    writeBytes(path, "[N]\nA= 42 \nB=" + QByteArray(99, '1') + "\nC=" + QByteArray(99, '0') + "7\n");
    EXPECT_EQ(IniFile::readInt(path, QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("9")), 42);
    EXPECT_EQ(IniFile::readInt(path, QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("9")), INT_MAX);
    EXPECT_EQ(IniFile::readInt(path, QStringLiteral("N"), QStringLiteral("C"), QStringLiteral("9")), 0);
    EXPECT_EQ(IniFile::readInt(path, QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("9")), 9);
}

TEST_F(IniFileTest, WriteChangesOnlyItsKeyAndKeepsEveryOtherByte)
{
    struct Case { const char* name; QByteArray before; const char* section; const char* key; const char* value;
                  QByteArray after; };
    // A changed line keeps the file's own text up to the value: "Main Display" finds "main display
    // = 0 " and leaves "main display = 1", with the blank after the old value gone. The last two
    // cases exist because a CR directly followed by an LF reads as one line end. "k=v" plus CR
    // before the LF of a blank line would swallow that blank line; with CR LF written instead, the
    // following LF is still a line of its own.
    const Case cases[] = {
        {"replace in place, CRLF, comments and blanks kept",
         "; head\r\n\r\n[General]\r\nLocation=1\r\n  ; note\r\nmain display = 0 \r\n\r\n[Port]\r\nTcpPort=51000\r\n",
         "general", "Main Display", "1",
         "; head\r\n\r\n[General]\r\nLocation=1\r\n  ; note\r\nmain display = 1\r\n\r\n[Port]\r\nTcpPort=51000\r\n"},
        {"new key after the section's last line, before the blank line",
         "[General]\r\nA=1\r\n; tail comment\r\n\r\n[Port]\r\nTcpPort=1\r\n",
         "General", "B", "two words",
         "[General]\r\nA=1\r\n; tail comment\r\nB=two words\r\n\r\n[Port]\r\nTcpPort=1\r\n"},
        {"new key in the last section without a final line break",
         "[A]\nx=1\n[B]\ny=2", "b", "z", "3",
         "[A]\nx=1\n[B]\ny=2\nz=3\n"},
        {"new section at the end, separated by a blank line",
         "[A]\nx=1\n", "Network", "Timeout", "500",
         "[A]\nx=1\n\n[Network]\nTimeout=500\n"},
        {"new section after a trailing blank line",
         "[A]\r\nx=1\r\n\r\n", "B", "y", "",
         "[A]\r\nx=1\r\n\r\n[B]\r\ny=\r\n"},
        {"only the first of duplicate keys changes",
         "[A]\nk=1\nK=2\n", "A", "k", "9",
         "[A]\nk=9\nK=2\n"},
        {"empty existing file",
         "", "A", "k", "v", "[A]\nk=v\n"},
        {"CR-only file: new key and section lines end with CR",
         "[A]\rx=1\r", "A", "y", "2",
         "[A]\rx=1\ry=2\r"},
        {"CR-only file: new section",
         "[A]\rx=1\r", "B", "y", "2",
         "[A]\rx=1\r\r[B]\ry=2\r"},
        {"stray CR: the key after it is found, not added again",
         "[Port]\r\nTcpPort=1\rUdpPort=2\r\n[General]\r\n", "Port", "UdpPort", "3",
         "[Port]\r\nTcpPort=1\rUdpPort=3\r\n[General]\r\n"},
        {"stray CR: a changed line takes the file's line end, the others stay",
         "[Port]\r\nTcpPort=1\rUdpPort=2\r\n[General]\r\n", "Port", "TcpPort", "5",
         "[Port]\r\nTcpPort=5\r\nUdpPort=2\r\n[General]\r\n"},
        {"stray CR: a new line takes the file's line end",
         "[Port]\r\nTcpPort=1\rUdpPort=2\r\n[General]\r\n", "Port", "Retry", "4",
         "[Port]\r\nTcpPort=1\rUdpPort=2\r\nRetry=4\r\n[General]\r\n"},
        {"a CR written before an LF blank line becomes CR LF, so that the blank line stays",
         "[A]\rx=1\n\n[B]\ry=2\r\r", "A", "k", "v",
         "[A]\rx=1\nk=v\r\n\n[B]\ry=2\r\r"},
        {"an LF written after a CR line end becomes CR LF, so that the blank line stays",
         "[A]\nx=1\ny=2\r", "B", "k", "v",
         "[A]\nx=1\ny=2\r\r\n[B]\nk=v\n"},
    };
    for (const Case& c : cases) {
        writeBytes(path, c.before);
        ASSERT_TRUE(IniFile::writeString(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                         QString::fromLatin1(c.value)))
            << c.name;
        // Comparing the whole file, not just the changed line, is what shows that no other byte
        // moved.
        EXPECT_EQ(readBytes(path), c.after) << c.name;
        // Reads the value back, as a write is of use only if a lookup then picks the same line. No
        // case writes "?", so a key that is not found cannot pass, not even where the written
        // value is empty.
        EXPECT_EQ(IniFile::readString(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                      QStringLiteral("?")),
                  QString::fromLatin1(c.value))
            << c.name;
    }
}

TEST_F(IniFileTest, WriteRefusesValuesThatWouldBreakTheFile)
{
    const QByteArray before = "[A]\nk=1\n";
    writeBytes(path, before);
    // Stored as it is, this value would end its line after the 1 and open a section B holding x=2.
    const QString nl = QStringLiteral("1\n[B]\nx=2");
    EXPECT_FALSE(IniFile::writeString(path, QStringLiteral("A"), QStringLiteral("k"), nl));
    // With an equals sign in the key the line would be "k=x=1", which can be read as key k with
    // the value "x=1".
    EXPECT_FALSE(IniFile::writeString(path, QStringLiteral("A"), QStringLiteral("k=x"), QStringLiteral("1")));
    // A closing bracket in the name would end the section header too early.
    EXPECT_FALSE(IniFile::writeString(path, QStringLiteral("A]"), QStringLiteral("k"), QStringLiteral("1")));
    // Neither a key nor a section may be empty; a null QString counts as empty here.
    EXPECT_FALSE(IniFile::writeString(path, QStringLiteral("A"), QString(), QStringLiteral("1")));
    EXPECT_FALSE(IniFile::writeString(path, QString(), QStringLiteral("k"), QStringLiteral("1")));
    // One comparison covers all five refusals, since nothing restored the file between them.
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(IniFileTest, TextIsStoredInTheAnsiCodePage)
{
    const QString value = QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xE3\x81\x82"); // e acute, euro, hiragana
    ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("A"), QStringLiteral("k"), value));
    // In code page 1252 the e acute is the single byte E9 and the euro sign is 80. The hiragana
    // has no byte there and is stored as "?". The write still returns true, and the loss is final:
    // reading gives the "?" back.
    EXPECT_EQ(readBytes(path), QByteArray("[A]\nk=caf\xE9 \x80 ?\n"));
    EXPECT_EQ(IniFile::readString(path, QStringLiteral("A"), QStringLiteral("k"), QString()),
              QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC ?"));
}

TEST_F(IniFileTest, ReadOnlyFileIsNotWrittenUntilMadeWritable)
{
    const QByteArray before = "[A]\nk=1\n";
    writeBytes(path, before);
    // QFileInfo::permissions also reports what the current user may do, in the digit 0x0700. The
    // mask drops that digit and keeps owner (0x7000), group (0x0070) and other (0x0007), so
    // readOnly compares as 0x4044 and, once the owner may write, as 0x6044.
    const int modeBits = 0x7077; // owner, group and other; not Qt's "current user" copy
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));

    // Renaming a new file over an old one needs write access to the folder only, so the refusal
    // has to come from a look at the file's own permissions before the replacement.
    EXPECT_FALSE(IniFile::writeString(path, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    EXPECT_EQ(readBytes(path), before);

    EXPECT_TRUE(IniFile::makeWritable(path));
    EXPECT_EQ(QFileInfo(path).permissions() & modeBits, readOnly | QFileDevice::WriteOwner);
    ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    EXPECT_EQ(readBytes(path), QByteArray("[A]\nk=2\n"));
    // The atomic replacement keeps the file's permissions.
    EXPECT_EQ(QFileInfo(path).permissions() & modeBits, readOnly | QFileDevice::WriteOwner);

    // A missing file counts as success, because nothing stands in the way of a later write, and it
    // is not created by the call.
    EXPECT_TRUE(IniFile::makeWritable(dir.filePath(QStringLiteral("missing.ini"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing.ini"))));
}
