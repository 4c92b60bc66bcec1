/*
 * Describes how a cell of the property list is tied to the device records: one constant row per
 * column gives the owner, the enable rule, the kind of edit, the command and, for plain values,
 * the byte and bits that hold it. Callers fetch a row with columnDef, then read turns the record
 * byte into a value and write puts the value of a cell text back into that byte. For transmitter
 * settings, confirmed compares the reported record with the wanted text through the matcher named
 * in the row. The table is never changed; the only state touched is the caller's records.
 */
#include "proplist/ColumnTable.h"

#include "link/CommandTable.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "proplist/CellWriter.h"
#include "proplist/RowCells.h"

#include <algorithm>
#include <bit>

namespace {

using O = CellOwner;
using R = EnableRule;
using E = CellEdit;
using C = RowSettingCopy;

// Each of these builds a captureless function that yields the address of one record byte, or null
// when the row lacks that record. The null is what lets read and write answer -1 for such a row
// instead of dereferencing it.
#define DEZ_BU(f) [](const CellRecords& r) -> std::uint8_t* { return r.bu ? &r.bu->baseUnitBlock.f : nullptr; }
#define DEZ_RX(f) [](const CellRecords& r) -> std::uint8_t* { return r.rx ? &r.rx->receiverBlock.f : nullptr; }
#define DEZ_CH(f) [](const CellRecords& r) -> std::uint8_t* { return r.ch ? &r.ch->channelStatus.f : nullptr; }
// Transmitter settings are reached through the channel record, so a row without a channel has none
// of them either.
#define DEZ_TX(f) [](const CellRecords& r) -> std::uint8_t* { return r.ch ? &r.ch->transmitterSettings.f : nullptr; }

// ---- What confirms a transmitter setting ----

// The record byte holds the value of `text`. The records are only read.
bool valueMatches(const ChannelRecord& ch, const ColumnDef& def, const QString& text)
{
    // Only the channel is handed over, so this works just for columns whose field goes through
    // `ch`; a base unit or receiver column would read as -1.
    const int value = def.read({nullptr, nullptr, const_cast<ChannelRecord*>(&ch)});
    // The lower bound matters: an unreadable byte and an unknown text can both give -1, and
    // without the check they would count as equal.
    return value >= 0 && value == FindValueOfText(*def.values, text);
}

bool powerSaveMatches(const ChannelRecord& ch, const ColumnDef& def, const QString& text)
{
    // A text missing from the table counts as value 0 here, unlike in valueMatches, where it never
    // matches.
    const int wanted = std::max(0, FindValueOfText(*def.values, text));
    if (wanted != ch.transmitterSettings.powerSave)
        return false;
    // A sleeping transmitter reports no data.
    return wanted != 3 || ((ch.transmitterStatus.status0 & 0x0F) == 0 && ch.transmitterSettings.batteryValid == 0);
}

// The level is held in the high four bits of its byte, so a byte of 0x10 reads as 1.
bool inputLevelMatches(const ChannelRecord& ch, const ColumnDef& def, const QString& text)
{
    const TransmitterSettingsBlock& tx = ch.transmitterSettings;
    // Without valid data from the transmitter the level byte confirms nothing, whatever it holds.
    if (tx.batteryValid == 0)
        return false;
    // For these models the wanted text is not consulted; the reported level alone decides.
    if (proplist::micOnlyTransmitter(tx.transmitterModel))
        return (tx.inputLevel >> 4) == 1;
    return valueMatches(ch, def, text);
}

bool rfPowerMatches(const ChannelRecord& ch, const ColumnDef&, const QString& text)
{
    // The power takes the low ten bits of the field, so up to 1023 mW; higher bits are masked off
    // before the comparison.
    return proplist::milliwattsOf(text) == (ch.transmitterSettings.rfPower & 0x3FF);
}

// The number of a text without its unit's letters.
int numberOf(QString text, const char* unit)
{
    // The unit is treated as a set of single letters, each removed wherever it stands: "12 dB"
    // loses "d" and "B" and leaves "12 ".
    for (const char* c = unit; *c; ++c)
        text.remove(QLatin1Char(*c));
    // The blank left before the unit is trimmed off. A text that holds no number gives 0, because
    // toInt returns 0 when it fails.
    return text.trimmed().toInt();
}

bool attMatches(const ChannelRecord& ch, const ColumnDef&, const QString& text)
{
    return numberOf(text, "dB") == int(ch.transmitterSettings.att);
}

bool lcfMatches(const ChannelRecord& ch, const ColumnDef&, const QString& text)
{
    const int lcf = ch.transmitterSettings.lcf;
    // The record counts in steps of 5 Hz, so "100 Hz" matches a stored 20. "OFF" has no number and
    // is compared with 0 on its own.
    return text == u"OFF" ? lcf == 0 : numberOf(text, "Hz") == 5 * lcf;
}

// The time reset: the transmitter's time reads zero again.
bool timeMatches(const ChannelRecord& ch, const ColumnDef&, const QString&)
{
    const TransmitterSettingsBlock& tx = ch.transmitterSettings;
    // Both time bytes must be zero and the data valid, so that zeros in a record without reported
    // data don't pass for a finished reset.
    return tx.status5[0] == 0 && tx.status5[1] == 0 && tx.batteryValid == proplist::kDataValid;
}

bool nameMatches(const ChannelRecord& ch, const ColumnDef&, const QString& text)
{
    // The name is converted from its ANSI field first; the comparison is then exact, including
    // upper and lower case.
    return platform::ansiFieldToString(ch.transmitterSettings.transmitterName) == text;
}

// The record byte behind a value cell.
constexpr ColumnDef kColumns[kPropertyListColumnCount] = {
    {col::Number, O::Row, R::Never, E::None},
    {col::IpAddress, O::Row, R::Never, E::None},
    {col::ZqIpAddress, O::BaseUnit, R::Never, E::None},
    {col::BaseUnitType, O::BaseUnit, R::BaseUnitOffline, E::None},
    {col::ZqName, O::BaseUnit, R::BaseUnit, E::Name, cmd::zq::Name},
    {col::ZqAntAttA, O::BaseUnit, R::BaseUnit, E::Value, cmd::zq::AntAtt, false, &g_antAttTexts, DEZ_BU(antAttA), 0xFF, 0xFF, &C::zqAntAttA},
    {col::ZqAntAttB, O::BaseUnit, R::BaseUnit, E::Value, cmd::zq::AntAtt, false, &g_antAttTexts, DEZ_BU(antAttB), 0xFF, 0xFF, &C::zqAntAttB},
    {col::ZqAntDc, O::BaseUnit, R::BaseUnit, E::Value, cmd::zq::AntDcOutput, false, &g_antDcTexts, DEZ_BU(antDcOutput), 0xFF, 0xFF, &C::zqAntDc},
    {col::ZqAnalogOut, O::BaseUnit, R::BaseUnit, E::Value, cmd::zq::AnalogOutLevel, false, &g_outLevelTexts, DEZ_BU(analogOutLevel), 0xFF, 0xFF, &C::zqAnalogOut},
    {col::ZqAesLevel, O::BaseUnit, R::BaseUnit, E::Value, cmd::zq::AesEbuLevel, false, &g_aesLevelTexts, DEZ_BU(aesEbuLevel), 0xFF, 0xFF, &C::zqAesLevel},
    {col::ZqSyncSource, O::BaseUnit, R::BaseUnit, E::Value, cmd::zq::SyncSource, false, &g_syncSourceTexts, DEZ_BU(syncSource), 0x0F, 0xFF, &C::zqSyncSource},
    {col::ZqPhones, O::BaseUnit, R::BaseUnit, E::Value, cmd::zq::PhonesOutput, false, &g_phonesOutputTexts, DEZ_BU(phonesOutput), 0xFF, 0xFF, &C::zqPhones},
    {col::ZqAlert, O::BaseUnit, R::BaseUnit, E::AlertDialog},
    {col::ZqQlAlertSens, O::BaseUnit, R::BaseUnitQl, E::Value, cmd::zq::QlSensitivity, false, &g_qlAlertSensTexts, DEZ_BU(qlAlertSensitivity), 0xFF, 2, &C::zqQlAlertSens},
    {col::ReceiverType, O::Receiver, R::OfflineOnly, E::ReceiverType},
    {col::Destination, O::Receiver, R::OfflineOnly, E::Destination},
    {col::ReceiverName, O::Receiver, R::Always, E::Name, cmd::ReceiverName},
    {col::BandBlock, O::Receiver, R::BandBlock, E::BandBlock},
    {col::UtilityBand, O::Receiver, R::UtilityBand, E::UtilityBand, cmd::Band},
    {col::AntAttA, O::Receiver, R::Always, E::AntennaAtt, cmd::AntAtt, false, &g_antAttTexts, DEZ_RX(antAttA), 0xFF, 0xFF, &C::antAttA},
    {col::AntAttB, O::Receiver, R::Always, E::AntennaAtt, cmd::AntAtt, false, &g_antAttTexts, DEZ_RX(antAttB), 0xFF, 0xFF, &C::antAttB},
    {col::AntDc, O::Receiver, R::NotPortable, E::Value, cmd::AntDcOutput, false, &g_antDcTexts, DEZ_RX(antDcOutput), 0xFF, 0xFF, &C::antDc},
    {col::SyncSource, O::Receiver, R::NotPortable, E::Value, cmd::SyncSource, false, &g_syncSourceTexts, DEZ_RX(syncSource), 0x0F, 0xFF, &C::syncSource},
    {col::DelayAdjust, O::Receiver, R::Always, E::Value, cmd::DelayAdjust, false, &g_delayAdjustTexts, DEZ_RX(delayAdjust), 0xFF, 0xFF, &C::delayAdjust},
    {col::Alert, O::Receiver, R::Alert, E::AlertDialog},
    {col::QlAlertSens, O::Receiver, R::QlAlert, E::Value, cmd::QlSensitivity, false, &g_qlAlertSensTexts, DEZ_RX(qlAlertSensitivity), 0xFF, 2, &C::qlAlertSens},
    {col::ReceiverBand, O::Channel, R::ReceiverBand, E::ReceiverBand, cmd::Band, true},
    {col::GpCh, O::Channel, R::GpCh, E::GpChDialog},
    {col::Frequency, O::Channel, R::Never, E::None},
    {col::Encryption, O::Channel, R::Encryption, E::Encryption, cmd::EncryptionMode, true, &g_encryptionTexts, DEZ_CH(encryptionMode), 0xFF, 0xFF, &C::encryption},
    {col::CodecMode, O::Channel, R::Codec, E::CodecMode, 0, true, &g_codecModeTexts, DEZ_CH(codecMode), 0xFF, 0xFF, &C::codecMode},
    {col::BalOutLevel, O::Channel, R::NotPortable, E::Value, cmd::BalOutLevel, true, &g_outLevelTexts, DEZ_CH(balOutLevel), 0xFF, 0xFF, &C::balOut},
    {col::UnbalOutAtt, O::Channel, R::UnbalOut, E::UnbalOutSpin, cmd::UnbalOutAtt, true},
    {col::GroundLift, O::Channel, R::GroundLift, E::Value, cmd::GroundLift, true, &g_groundLiftTexts, DEZ_CH(groundLift), 0xFF, 0xFF, &C::groundLift},
    {col::AfOutput, O::Channel, R::AfOutput, E::AfOutput, cmd::AfOutput, true, &g_afOutputTexts, DEZ_CH(afOutput), 0xFF, 0xFF, &C::afOutput},
    {col::TransmitterType, O::Transmitter, R::OfflineOnly, E::TransmitterType, 0, false, nullptr, nullptr, 0xFF, 0xFF, nullptr, {nameMatches}},
    {col::TransmitterName, O::Transmitter, R::TxReported, E::Name, cmd::TxName, true, nullptr, nullptr, 0xFF, 0xFF, nullptr, {nameMatches}},
    {col::PowerSave, O::Transmitter, R::TxPowerSave, E::Value, cmd::TxPowerSave, true, &g_powerSaveTexts, DEZ_TX(powerSave), 0xFF, 0xFF, nullptr, {powerSaveMatches}},
    {col::RfPower, O::Transmitter, R::TxRfPower, E::RfPower, cmd::TxRfPower, true, nullptr, nullptr, 0xFF, 0xFF, nullptr, {rfPowerMatches}},
    {col::InputLevel, O::Transmitter, R::TxReportedInput, E::InputLevel, cmd::TxInputLevel, true, &g_inputLevelTexts, DEZ_TX(inputLevel), 0xF0, 0xFF, nullptr, {inputLevelMatches, true}},
    {col::Att, O::Transmitter, R::TxAtt, E::AttSpin, cmd::TxAtt, true, nullptr, nullptr, 0xFF, 0xFF, nullptr, {attMatches}},
    {col::Lcf, O::Transmitter, R::TxLcf, E::LcfSpin, cmd::TxLcf, true, nullptr, nullptr, 0xFF, 0xFF, nullptr, {lcfMatches}},
    {col::Phantom, O::Transmitter, R::TxPhantom, E::Phantom, cmd::TxPhantom, true, &g_phantomPowerTexts, DEZ_TX(phantomSwitch), 0xF0, 0xFF, nullptr, {valueMatches}},
    {col::Time, O::Transmitter, R::TxReportedOnline, E::TimeReset, cmd::TxTimeReset, true, nullptr, nullptr, 0xFF, 0xFF, nullptr, {timeMatches}},
    {col::InternalSg, O::Transmitter, R::TxReported, E::Value, cmd::TxInternalSg, true, &g_internalSgTexts, DEZ_TX(switches), 0x04, 0xFF, &C::internalSg, {valueMatches}},
    {col::PowerSwLock, O::Transmitter, R::TxReported, E::Value, cmd::TxPowerLock, true, &g_powerSwLockTexts, DEZ_TX(switches), 0x02, 0xFF, &C::powerSwLock, {valueMatches}},
    {col::PowerSwState, O::Transmitter, R::Never, E::None},
    {col::RfRemote, O::Remote, R::Remote, E::RfRemote, cmd::RfRemote, true, &g_rfRemoteTexts,
     [](const CellRecords& r) -> std::uint8_t* { return r.ch ? &r.ch->transmitterStatus.rfRemoteState : nullptr; }},
};

// Each column's row sits at its index.
constexpr bool inColumnOrder()
{
    for (int c = 0; c < kPropertyListColumnCount; ++c)
        if (kColumns[c].id != c)
            return false;
    return true;
}
// columnDef indexes the table directly by column number, so a row out of place would give a cell
// another column's command and byte. This stops the build instead.
static_assert(inColumnOrder());

#undef DEZ_BU
#undef DEZ_RX
#undef DEZ_CH
#undef DEZ_TX

} // namespace

// The mask picks the bits and its lowest set bit gives the shift: with mask 0x04 a byte of 0x06
// reads as 1. The result is -1 if the column has no field or the row lacks the record.
int ColumnDef::read(const CellRecords& records) const
{
    const std::uint8_t* byte = field ? field(records) : nullptr;
    return byte ? (*byte & mask) >> std::countr_zero(mask) : -1;
}

// Changes only the bits under the mask, since several columns can share a byte: value 1 under mask
// 0x04 turns 0x02 into 0x06, and the neighbouring 0x02 switch survives.
int ColumnDef::write(const CellRecords& records, const QString& text) const
{
    std::uint8_t* byte = field ? field(records) : nullptr;
    const int value = values ? FindValueOfText(*values, text) : -1;
    // Everything is checked before the byte is touched, so a refused text leaves the record as it
    // was. The limit is on the unshifted value; the QL alert sensitivity columns accept no more
    // than 2.
    if (!byte || value < 0 || value > maxValue)
        return -1;
    *byte = std::uint8_t((*byte & ~mask) | ((value << std::countr_zero(mask)) & mask));
    return value;
}

// A column without a matcher is never confirmed. After a failed request (`done` false) the record
// is still consulted where the row asks for it, which only the input level does; elsewhere failure
// settles it.
bool ColumnDef::confirmed(const ChannelRecord& channel, const QString& text, bool done) const
{
    return confirm.matches && (done || confirm.evenAfterFailure) && confirm.matches(channel, *this, text);
}

// Decided by the kind of edit, not by the column, so columns sharing an edit kind share the
// answer. A new kind falls to false unless it is listed here.
bool ColumnDef::groupChecked() const
{
    switch (edit) {
    case CellEdit::ReceiverType: case CellEdit::Destination: case CellEdit::BandBlock: case CellEdit::UtilityBand:
    case CellEdit::ReceiverBand: case CellEdit::RfPower: case CellEdit::InputLevel:
        return true;
    default:
        return false;
    }
}

const ColumnDef& columnDef(int column)
{
    // A column out of range gets row 0, the number column, which has no edit, field or matcher;
    // reading or writing through it gives -1.
    return kColumns[column >= 0 && column < kPropertyListColumnCount ? column : 0];
}
