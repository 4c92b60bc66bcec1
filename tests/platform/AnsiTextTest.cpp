/*
 * Checks conversion between QString and byte text in a selectable code page, for whole strings,
 * fixed-width fields and device output. The code page set by setAnsiCodePage is shared by all the
 * conversions, so tests that change it put WINDOWS-1252 back before they end. Field writes fill
 * the whole array and field reads stop at the first NUL or at the width, whichever comes first.
 */
#include "platform/AnsiText.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <cstring>

using namespace platform;

TEST(AnsiText, FieldStopsAtNulAndNeverReadsPastWidth)
{
    const char withNul[6] = {'a', 'b', 0, 'c', 'd', 'e'};
    EXPECT_EQ(ansiFieldToString(withNul, 6), QStringLiteral("ab"));
    const char full[4] = {'w', 'x', 'y', 'z'}; // no terminator
    EXPECT_EQ(ansiFieldToString(full, 4), QStringLiteral("wxyz"));
}

TEST(AnsiText, FieldWriteTruncatesAndPads)
{
    struct Case { const char* text; const char expected[4]; };
    const Case cases[] = {
        {"ab", {'a', 'b', 0, 0}},
        {"abcd", {'a', 'b', 'c', 'd'}},
        {"abcdef", {'a', 'b', 'c', 'd'}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        char field[4];
        // The filler shows that the padding is really written: for "ab" the last two bytes must
        // turn from X into zeros.
        std::memset(field, 'X', sizeof field);
        stringToAnsiField(QString::fromUtf8(c.text), field);
        // Compares all four bytes with memcmp because a full field has no terminator, so string
        // comparison could run past it.
        EXPECT_EQ(0, std::memcmp(field, c.expected, 4)) << c.text;
    }
}

TEST(AnsiText, Windows1252RoundTripAndUnmappable)
{
    const QString euro = QString::fromUtf8("\xE2\x82\xAC\xC3\xA9"); // euro sign, e acute
    QByteArray bytes = toAnsi(euro);
    EXPECT_EQ(bytes, QByteArray("\x80\xE9"));
    EXPECT_EQ(fromAnsi(bytes), euro);
    // One unmappable character gives one question mark, though it takes three bytes in UTF-8. The
    // literal is split so that the b is not read as another hex digit of the escape.
    EXPECT_EQ(toAnsi(QString::fromUtf8("a\xE3\x81\x82" "b")), QByteArray("a?b"));
}

TEST(AnsiText, CharacterOutsideTheBmpIsOneQuestionMark)
{
    const QString emoji = QString::fromUtf8("a\xF0\x9F\x98\x80" "b"); // a surrogate pair between a and b
    // Half a surrogate pair must also cost exactly one question mark, and must not swallow the
    // character after it.
    const QString loneHigh = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
    const QString loneLow = QStringLiteral("a") + QChar(0xDE00) + QStringLiteral("b");
    const QString highAtEnd = QStringLiteral("ab") + QChar(0xD83D);
    for (const char* page : {"WINDOWS-1252", "CP932"}) {
        ASSERT_TRUE(setAnsiCodePage(page));
        EXPECT_EQ(toAnsi(emoji), QByteArray("a?b")) << page;
        EXPECT_EQ(toAnsi(loneHigh), QByteArray("a?b")) << page;
        EXPECT_EQ(toAnsi(loneLow), QByteArray("a?b")) << page;
        EXPECT_EQ(toAnsi(highAtEnd), QByteArray("ab?")) << page;
        // Exactly as wide as the converted text, so a second question mark for the pair would push
        // out the b.
        char field[3];
        stringToAnsiField(emoji, field);
        EXPECT_EQ(0, std::memcmp(field, "a?b", 3)) << page;
        stringToAnsiField(loneHigh, field);
        EXPECT_EQ(0, std::memcmp(field, "a?b", 3)) << page;
    }
    ASSERT_TRUE(setAnsiCodePage("WINDOWS-1252"));
}

// Plain ASCII reads as it is only where the code page says so: the older
// Japanese table reads the backslash and the tilde as other signs.
TEST(AnsiText, AsciiBytesReadByTheCodePage)
{
    struct Case { const char* page; QString expected; };
    const Case cases[] = {
        {"WINDOWS-1252", QStringLiteral("a\\~")},
        {"CP932", QStringLiteral("a\\~")},
        {"SHIFT_JIS", QStringLiteral("a") + QChar(0x00A5) + QChar(0x203E)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(setAnsiCodePage(c.page));
        EXPECT_EQ(fromAnsi(QByteArray("a\\~")), c.expected) << c.page;
        const char field[4] = {'a', '\\', '~', 0};
        EXPECT_EQ(ansiFieldToString(field), c.expected) << c.page;
    }
    ASSERT_TRUE(setAnsiCodePage("WINDOWS-1252"));
    EXPECT_EQ(fromAnsi(QByteArray("ab\xE9")), QString::fromUtf8("ab\xC3\xA9")); // one byte beyond ASCII
}

TEST(AnsiText, MultiByteCharacterIsNeverSplit)
{
    ASSERT_TRUE(setAnsiCodePage("CP932"));
    char field[3];
    // "a" then two double-byte characters: only "a" and the first fit.
    stringToAnsiField(QString::fromUtf8("a\xE3\x81\x82\xE3\x81\x84"), field);
    // The a takes one byte and each kana two, so the text needs five bytes and the field holds
    // three.
    EXPECT_EQ(field[0], 'a');
    EXPECT_EQ(ansiFieldToString(field), QString::fromUtf8("a\xE3\x81\x82"));
    // One byte is left after the a, too little for the two-byte character, so it is padded with
    // zero instead of holding half a character.
    char narrow[2];
    stringToAnsiField(QString::fromUtf8("a\xE3\x81\x82"), narrow);
    EXPECT_EQ(narrow[0], 'a');
    EXPECT_EQ(narrow[1], 0);
    ASSERT_TRUE(setAnsiCodePage("WINDOWS-1252"));
    EXPECT_FALSE(setAnsiCodePage("NO-SUCH-CODE-PAGE"));
}

TEST(AnsiText, WriteAnsiStringWritesTheConvertedBytesOnly)
{
    struct Case { const char* utf8; QByteArray bytes; };
    const Case cases[] = {
        {"abc", "abc"},
        {"Caf\xC3\xA9 1", "Caf\xE9 1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QBuffer file;
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(WriteAnsiString(file, QString::fromUtf8(c.utf8)));
        EXPECT_EQ(file.data(), c.bytes) << c.utf8; // no terminating NUL
    }
    // Never opened, so the write fails and the result must say so.
    QBuffer closed;
    EXPECT_FALSE(WriteAnsiString(closed, QStringLiteral("x")));
}
