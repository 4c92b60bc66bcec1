#pragma once
// The constant value/text tables of every enumerated setting. A row's value
// is not its position: tables start at 1, have gaps, or use 255. Every
// look-up walks the table and never past its last row.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

struct ValueText {
    std::uint8_t value;
    const char* text;
};

using ValueTextTable = std::span<const ValueText>;

// The property list's tables.
extern const ValueTextTable g_antAttTexts;
extern const ValueTextTable g_antDcTexts;
extern const ValueTextTable g_syncSourceTexts;
extern const ValueTextTable g_delayAdjustTexts;
extern const ValueTextTable g_encryptionTexts;
extern const ValueTextTable g_codecModeTexts;
extern const ValueTextTable g_outLevelTexts;
extern const ValueTextTable g_groundLiftTexts;
extern const ValueTextTable g_afOutputTexts;
extern const ValueTextTable g_rfRemoteTexts;
extern const ValueTextTable g_powerSaveTexts;
extern const ValueTextTable g_inputLevelTexts;
extern const ValueTextTable g_phantomPowerTexts;
extern const ValueTextTable g_internalSgTexts;
extern const ValueTextTable g_powerSwLockTexts;
extern const ValueTextTable g_aesLevelTexts;
extern const ValueTextTable g_phonesOutputTexts;
extern const ValueTextTable g_qlAlertSensTexts;

// The receiver's single-setting view.
extern const ValueTextTable g_rxViewAntAttTexts;
extern const ValueTextTable g_rxViewAntDcTexts;
extern const ValueTextTable g_rxViewSyncSourceTexts;
extern const ValueTextTable g_rxViewDelayAdjustTexts;
extern const ValueTextTable g_rxViewAlertItemTexts;
extern const ValueTextTable g_rxViewQlAlertSensTexts;
extern const ValueTextTable g_rxViewEncryptionTexts;
extern const ValueTextTable g_rxViewCodecModeTexts;
extern const ValueTextTable g_rxViewOutLevelTexts;
extern const ValueTextTable g_rxViewGroundLiftTexts;
extern const ValueTextTable g_rxViewRfRemoteTexts;

// The base unit's single-setting view.
extern const ValueTextTable g_zqViewAntAttTexts;
extern const ValueTextTable g_zqViewAntDcTexts;
extern const ValueTextTable g_zqViewOutLevelTexts;
extern const ValueTextTable g_zqViewAesLevelTexts;
extern const ValueTextTable g_zqViewSyncSourceTexts;
extern const ValueTextTable g_zqViewPhonesOutputTexts;
extern const ValueTextTable g_zqViewAlertItemTexts;
extern const ValueTextTable g_zqViewQlAlertSensTexts;

// The transmitter's single-setting view. The power-save table is indexed by
// the stored value 0-3 (TxViewPowerSaveText), not searched.
extern const ValueTextTable g_txViewPowerSaveTexts;
extern const ValueTextTable g_txViewInputLevelTexts;
extern const ValueTextTable g_txViewPhantomPowerTexts;
extern const ValueTextTable g_txViewInternalSgTexts;
extern const ValueTextTable g_txViewPowerSwLockTexts;

// The value of the first row whose text equals `text` exactly; -1 when none.
// `count` rows of the table are searched (never more than it has).
int FindValueOfText(ValueTextTable table, int count, const QString& text);
inline int FindValueOfText(ValueTextTable table, const QString& text)
{
    return FindValueOfText(table, int(table.size()), text);
}
// The text of the first row holding `value`; empty when none does.
QString TextOfValue(ValueTextTable table, int value);
inline QString FindEncryptionText(int mode) { return TextOfValue(g_encryptionTexts, mode); }
// Position of the first row holding `value`; -1 when none does.
int RowOfValue(ValueTextTable table, int value);
// Every text in table order (the choices of a combo cell).
QStringList TextsOf(ValueTextTable table, int count = -1);

// QL alert sensitivity as shown: 0 "HIGH", 1 "MID", 255 "NO FUNCTION", anything else "LOW".
QString QlAlertSensText(int value);
// The transmitter view's power-save text of a stored value; empty outside 0-3.
QString TxViewPowerSaveText(int value);

// "a.b.c.d" of an address in network order.
QString dottedAddress(std::uint32_t networkAddress);

// RF power level texts of the RF power column and back: 1 "Low", 2 "Mid",
// 4 "High"; other codes give an empty text, other texts 1.
QString RfPowerLevelText(int level);
int RfPowerLevelCode(const QString& text);
