/*
 * Holds the fixed value and text pairs behind the enumerated settings and converts between stored
 * numbers and shown words. Arrays private to this unit carry the data, and the public tables are
 * views onto them, several often sharing one array. Look-ups go from value to row to text, or from
 * text back to value, and report a miss with -1 or an empty string. A few settings bypass the
 * search and use a switch, a direct index or plain comparisons instead.
 */
#include "proplist/ValueTexts.h"

#include "controls/IpAddressEdit.h"

#include <arpa/inet.h>

#include <algorithm>

namespace {

constexpr ValueText kAntAtt[] = {{0, "0dB"}, {1, "5dB"}, {2, "10dB"}};
constexpr ValueText kAntDc[] = {{0, "OFF"}, {1, "9V"}, {2, "12V"}};
constexpr ValueText kSyncSource[] = {{0, "AUTO"}, {1, "INTERNAL"}, {2, "EXTERNAL"}};
// Backs the delay adjust, RF remote and alert item tables alike, so a changed text or row shows up
// in each of them.
constexpr ValueText kOffOn[] = {{0, "OFF"}, {1, "ON"}};
constexpr ValueText kEncryption[] = {{1, "OFF"}, {2, "PASSWORD"}, {3, "SECURE KEY"}};
constexpr ValueText kCodecMode[] = {{0, "MODE1"}, {1, "MODE2"}, {2, "MODE3"}};
constexpr ValueText kOutLevel[] = {{0, "MIC"}, {1, "LINE"}};
constexpr ValueText kGroundLift[] = {{0, "GROUND"}, {1, "LIFT"}};
constexpr ValueText kAfOutput[] = {{0, "MUTING"}, {255, "UNMUTING"}};
constexpr ValueText kPowerSave[] = {{1, "ACTIVE"}, {3, "SLEEP"}};
constexpr ValueText kInputLevel[] = {{1, "MIC"}, {2, "LINE"}};
constexpr ValueText kPhantomPower[] = {{1, "OFF"}, {2, "ON"}};
constexpr ValueText kInternalSg[] = {{0, "OFF"}, {1, "1kHz"}};
constexpr ValueText kPowerSwLock[] = {{0, "UNLOCK"}, {1, "LOCK"}};
constexpr ValueText kAesLevel[] = {{0, "-36dBFS LINER"}, {1, "-20dBFS LIMITER"}, {2, "-20dBFS ST LIMIT"}};
constexpr ValueText kPhonesOutput[] = {{0, "MIX"}, {1, "SOLO"}};
// Row order is the order TextsOf hands out, here LOW, MID, HIGH, NO FUNCTION, and is independent
// of the values 2, 1, 0, 255.
constexpr ValueText kQlAlertSens[] = {{2, "LOW"}, {1, "MID"}, {0, "HIGH"}, {255, "NO FUNCTION"}};
// The position is the stored value here, so the repeated rows must stay: stored 2 picks the third
// row, "SLEEP", although that row's value field is 3.
constexpr ValueText kTxPowerSave[] = {{1, "ACTIVE"}, {1, "ACTIVE"}, {3, "SLEEP"}, {3, "SLEEP"}};
constexpr ValueText kTxPhantomPower[] = {{0, "NO FUNCTION"}, {1, "OFF"}, {2, "ON"}};

} // namespace

// These views copy nothing; they point at the arrays above, which live as long as the program. The
// extern declarations in the header give the const objects external linkage, so a new table needs
// its declaration there too.
const ValueTextTable g_antAttTexts{kAntAtt};
const ValueTextTable g_antDcTexts{kAntDc};
const ValueTextTable g_syncSourceTexts{kSyncSource};
const ValueTextTable g_delayAdjustTexts{kOffOn};
const ValueTextTable g_encryptionTexts{kEncryption};
const ValueTextTable g_codecModeTexts{kCodecMode};
const ValueTextTable g_outLevelTexts{kOutLevel};
const ValueTextTable g_groundLiftTexts{kGroundLift};
const ValueTextTable g_afOutputTexts{kAfOutput};
const ValueTextTable g_rfRemoteTexts{kOffOn};
const ValueTextTable g_powerSaveTexts{kPowerSave};
const ValueTextTable g_inputLevelTexts{kInputLevel};
const ValueTextTable g_phantomPowerTexts{kPhantomPower};
const ValueTextTable g_internalSgTexts{kInternalSg};
const ValueTextTable g_powerSwLockTexts{kPowerSwLock};
const ValueTextTable g_aesLevelTexts{kAesLevel};
const ValueTextTable g_phonesOutputTexts{kPhonesOutput};
const ValueTextTable g_qlAlertSensTexts{kQlAlertSens};

const ValueTextTable g_rxViewAntAttTexts{kAntAtt};
const ValueTextTable g_rxViewAntDcTexts{kAntDc};
const ValueTextTable g_rxViewSyncSourceTexts{kSyncSource};
const ValueTextTable g_rxViewDelayAdjustTexts{kOffOn};
const ValueTextTable g_rxViewAlertItemTexts{kOffOn};
const ValueTextTable g_rxViewQlAlertSensTexts{kQlAlertSens};
const ValueTextTable g_rxViewEncryptionTexts{kEncryption};
const ValueTextTable g_rxViewCodecModeTexts{kCodecMode};
const ValueTextTable g_rxViewOutLevelTexts{kOutLevel};
const ValueTextTable g_rxViewGroundLiftTexts{kGroundLift};
const ValueTextTable g_rxViewRfRemoteTexts{kOffOn};

const ValueTextTable g_zqViewAntAttTexts{kAntAtt};
const ValueTextTable g_zqViewAntDcTexts{kAntDc};
const ValueTextTable g_zqViewOutLevelTexts{kOutLevel};
const ValueTextTable g_zqViewAesLevelTexts{kAesLevel};
const ValueTextTable g_zqViewSyncSourceTexts{kSyncSource};
const ValueTextTable g_zqViewPhonesOutputTexts{kPhonesOutput};
const ValueTextTable g_zqViewAlertItemTexts{kOffOn};
const ValueTextTable g_zqViewQlAlertSensTexts{kQlAlertSens};

const ValueTextTable g_txViewPowerSaveTexts{kTxPowerSave};
const ValueTextTable g_txViewInputLevelTexts{kInputLevel};
const ValueTextTable g_txViewPhantomPowerTexts{kTxPhantomPower};
const ValueTextTable g_txViewInternalSgTexts{kInternalSg};
const ValueTextTable g_txViewPowerSwLockTexts{kPowerSwLock};

int FindValueOfText(ValueTextTable table, int count, const QString& text)
{
    // The clamp makes a negative count search no rows, giving -1, and a count that is too large
    // stop at the table's end.
    const auto n = std::size_t(std::clamp(count, 0, int(table.size())));
    for (std::size_t i = 0; i < n; ++i)
        if (text == QLatin1String(table[i].text))
            return table[i].value;
    return -1;
}

int RowOfValue(ValueTextTable table, int value)
{
    // With g_qlAlertSensTexts, value 0 gives row 2 and value 255 gives row 3.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].value == value)
            return int(i);
    return -1;
}

QString TextOfValue(ValueTextTable table, int value)
{
    const int row = RowOfValue(table, value);
    // The miss must be caught before the cast, since -1 as std::size_t would index far outside the
    // table.
    return row < 0 ? QString() : QString::fromLatin1(table[std::size_t(row)].text);
}

QStringList TextsOf(ValueTextTable table, int count)
{
    // Any negative count means the whole table, unlike in FindValueOfText, where it means no rows.
    const auto n = count < 0 ? table.size() : std::min(table.size(), std::size_t(count));
    QStringList out;
    for (std::size_t i = 0; i < n; ++i)
        out << QString::fromLatin1(table[i].text);
    return out;
}

QString QlAlertSensText(int value)
{
    // The default covers the regular value 2 as well as unlisted ones: 3 reads "LOW" here, while
    // TextOfValue on the matching table would return an empty string.
    switch (value) {
    case 0: return QStringLiteral("HIGH");
    case 1: return QStringLiteral("MID");
    case 255: return QStringLiteral("NO FUNCTION");
    default: return QStringLiteral("LOW");
    }
}

QString TxViewPowerSaveText(int value)
{
    // The value becomes an index below, so both ends are checked first.
    if (value < 0 || value >= int(g_txViewPowerSaveTexts.size()))
        return {};
    return QString::fromLatin1(g_txViewPowerSaveTexts[std::size_t(value)].text);
}

// The ntohl call puts the bytes in host order before the number is formatted.
QString dottedAddress(std::uint32_t networkAddress) { return IpAddressEdit::toDotted(ntohl(networkAddress)); }

QString RfPowerLevelText(int level)
{
    switch (level) {
    case 1: return QStringLiteral("Low");
    case 2: return QStringLiteral("Mid");
    case 4: return QStringLiteral("High");
    default: return {};
    }
}

int RfPowerLevelCode(const QString& text)
{
    // The match is exact, including case. Level 2 becomes "Mid" and returns as 2, but level 3
    // becomes an empty text and returns as 1.
    if (text == u"Mid")
        return 2;
    if (text == u"High")
        return 4;
    return 1;
}
