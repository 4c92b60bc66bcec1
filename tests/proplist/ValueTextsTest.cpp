/*
 * Looks texts up to their values and values back to their texts, in plain calls that share no
 * state. The text direction takes a row count from the caller and answers -1 when nothing matches;
 * the value direction answers an empty string. Some functions number their input differently from
 * the table behind the same texts.
 */
#include "proplist/ValueTexts.h"

#include <gtest/gtest.h>

TEST(ValueTexts, TextsBackToValues)
{
    // 255 is an ordinary stored value, so a miss must be told apart from it by -1.
    struct Case {
        ValueTextTable table;
        int count;
        const char* text;
        int value;
    } cases[] = {
        {g_afOutputTexts, 2, "UNMUTING", 255},
        {g_qlAlertSensTexts, 4, "NO FUNCTION", 255},
        {g_qlAlertSensTexts, 4, "LOW", 2},
        {g_powerSaveTexts, 2, "SLEEP", 3},
        {g_encryptionTexts, 3, "OFF", 1},
        {g_aesLevelTexts, 3, "-20dBFS ST LIMIT", 2},
        {g_antAttTexts, 3, "NO FUNCTION", -1},  // a text the table lacks
        {g_encryptionTexts, 3, "off", -1},      // case counts
        {g_qlAlertSensTexts, 3, "NO FUNCTION", -1}, // only the rows the caller counts
        {g_antAttTexts, 99, "10dB", 2},          // a count past the table stops at its end
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindValueOfText(c.table, c.count, QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(ValueTexts, ValuesToTextsNeverPastTheTable)
{
    EXPECT_EQ(FindEncryptionText(3), QStringLiteral("SECURE KEY"));
    EXPECT_EQ(FindEncryptionText(0), QString());
    EXPECT_EQ(FindEncryptionText(4), QString());
    EXPECT_EQ(TextOfValue(g_afOutputTexts, 255), QStringLiteral("UNMUTING"));
    EXPECT_EQ(TextOfValue(g_afOutputTexts, 1), QString());
    // The row is zero-based: value 3 sits in row 1 of this two-row table.
    EXPECT_EQ(RowOfValue(g_powerSaveTexts, 3), 1);
    EXPECT_EQ(TextsOf(g_codecModeTexts, 2), (QStringList{QStringLiteral("MODE1"), QStringLiteral("MODE2")}));

    // The input here is not the table's own value: 7 gives LOW, although the table stores LOW as
    // 2.
    EXPECT_EQ(QlAlertSensText(7), QStringLiteral("LOW"));
    EXPECT_EQ(QlAlertSensText(0), QStringLiteral("HIGH"));
    EXPECT_EQ(QlAlertSensText(255), QStringLiteral("NO FUNCTION"));

    EXPECT_EQ(TxViewPowerSaveText(0), QStringLiteral("ACTIVE"));
    EXPECT_EQ(TxViewPowerSaveText(2), QStringLiteral("SLEEP"));
    EXPECT_EQ(TxViewPowerSaveText(4), QString());
    EXPECT_EQ(TxViewPowerSaveText(-1), QString());
    EXPECT_EQ(TextOfValue(g_txViewPhantomPowerTexts, 0), QStringLiteral("NO FUNCTION"));
}
