#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <climits>

using platform::IniFile;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("test.ini"));
};

} // namespace

TEST_F(IniFileTest, ReadsKeysLikeThePrivateProfile)
{
    writeBytes(path, "top=outside\r\n"
                     "[General]\r\n"
                     "; Key=commented\r\n"
                     "  Key  =  spaced value  \r\n"
                     "Key=second\r\n"
                     "Quoted=\"q v\"\r\n"
                     "Single='x'\r\n"
                     "Half=\"open\r\n"
                     "Empty=\r\n"
                     "Long=abcdefghij\n"
                     "no equals sign\n"
                     "[ Other ]\n"
                     "Key=other\n"
                     "[general]\n"
                     "Late=in a second General\n");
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
        {"General", "top", "d", -1, "d"},              // lines before any section belong to none
        {"General", "no equals sign", "d", -1, "d"},
        {"General", "Late", "d", -1, "d"},             // only the first matching section counts
        {"Nowhere", "Key", "d", -1, "d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFile::readString(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                      QString::fromLatin1(c.def), c.max),
                  QString::fromLatin1(c.expected))
            << c.section << "/" << c.key;
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreated)
{
    EXPECT_EQ(IniFile::readString(path, QStringLiteral("General"), QStringLiteral("Key"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(IniFile::readInt(path, QStringLiteral("Network"), QStringLiteral("Timeout"), QStringLiteral("500")),
              500);
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("General"), QStringLiteral("Key"), QStringLiteral("v")));
    EXPECT_EQ(readBytes(path), QByteArray("[General]\nKey=v\n"));
}

TEST(IniFileInt, ConvertsLikeTheWideCLibrary)
{
    struct Case { const char* text; int expected; };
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
    };
    for (const Case& c : cases) {
        writeBytes(path, c.before);
        ASSERT_TRUE(IniFile::writeString(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                         QString::fromLatin1(c.value)))
            << c.name;
        EXPECT_EQ(readBytes(path), c.after) << c.name;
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
    const QString nl = QStringLiteral("1\n[B]\nx=2");
    EXPECT_FALSE(IniFile::writeString(path, QStringLiteral("A"), QStringLiteral("k"), nl));
    EXPECT_FALSE(IniFile::writeString(path, QStringLiteral("A"), QStringLiteral("k=x"), QStringLiteral("1")));
    EXPECT_FALSE(IniFile::writeString(path, QStringLiteral("A]"), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_FALSE(IniFile::writeString(path, QStringLiteral("A"), QString(), QStringLiteral("1")));
    EXPECT_FALSE(IniFile::writeString(path, QString(), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(IniFileTest, TextIsStoredInTheAnsiCodePage)
{
    const QString value = QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xE3\x81\x82"); // e acute, euro, hiragana
    ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("A"), QStringLiteral("k"), value));
    EXPECT_EQ(readBytes(path), QByteArray("[A]\nk=caf\xE9 \x80 ?\n"));
    EXPECT_EQ(IniFile::readString(path, QStringLiteral("A"), QStringLiteral("k"), QString()),
              QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC ?"));
}

TEST_F(IniFileTest, ReadOnlyFileIsNotWrittenUntilMadeWritable)
{
    const QByteArray before = "[A]\nk=1\n";
    writeBytes(path, before);
    const int modeBits = 0x7077; // owner, group and other; not Qt's "current user" copy
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));

    EXPECT_FALSE(IniFile::writeString(path, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    EXPECT_EQ(readBytes(path), before);

    EXPECT_TRUE(IniFile::makeWritable(path));
    EXPECT_EQ(QFileInfo(path).permissions() & modeBits, readOnly | QFileDevice::WriteOwner);
    ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    EXPECT_EQ(readBytes(path), QByteArray("[A]\nk=2\n"));
    // The atomic replacement keeps the file's permissions.
    EXPECT_EQ(QFileInfo(path).permissions() & modeBits, readOnly | QFileDevice::WriteOwner);

    EXPECT_TRUE(IniFile::makeWritable(dir.filePath(QStringLiteral("missing.ini"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing.ini"))));
}
