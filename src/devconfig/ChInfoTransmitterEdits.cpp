// The transmitter column's edits: each change goes out (online) or becomes an
// offline notice, and is then verified against the record and resent a few
// times when the transmitter missed it.
#include "devconfig/ChInfoTransmitterEdits.h"

#include "devconfig/ChInfoTransmitterColumn.h"
#include "devconfig/ChInfoForm.h"

#include "config/Config.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/TransmitterTypeCombo.h"
#include "controls/XListHelpers.h"
#include "devconfig/PaneControls.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceDefinitions.h"
#include "model/DeviceRecords.h"
#include "model/ModelTables.h"
#include "model/TransmitterTypes.h"
#include "platform/AnsiText.h"
#include "proplist/ValueTexts.h"
#include "platform/TimerService.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <cstring>

namespace {
// Must spell the same text as the seven bytes onType copies into the record, because the name edit
// and m_shownName are set from this constant.
const QString kNoData = QStringLiteral("NO DATA");
// The stored power-save value for every list entry but the first; onPowerSave stores 1 for that
// one.
constexpr std::uint8_t kSleep = 3;
// Indexed directly by the setting's enum value, as is kNeedsLink below, so the rows of both tables
// must stay in the order of TransmitterChoice::Setting.
const std::uint8_t kCommands[TransmitterChoice::TxCount] = {cmd::TxName,     cmd::TxPowerSave, cmd::TxRfPower, cmd::TxInputLevel,
                                                   cmd::TxAtt,      cmd::TxLcf,       cmd::TxPhantom, cmd::TxTimeReset,
                                                   cmd::TxInternalSg, cmd::TxPowerLock};
// These go out only while the RF remote link is up.
constexpr bool kNeedsLink[TransmitterChoice::TxCount] = {true, false, false, true, false, false, false, true, true, true};

// The ATT or LCF text, checked the same way as UNBAL Out ATT; the refusal is shown.
bool validTransmitterEntry(const QString& text, bool lcf)
{
    // Only the characters are checked here, not their order or the range; the callers strip the
    // unit letters and clamp the number afterwards. A minus sign is refused, so "-3dB" never
    // reaches the parser.
    const QString what = lcf ? QStringLiteral("LCF") : QStringLiteral("ATT");
    const QString hint = lcf ? QStringLiteral("OFF or number only") : QStringLiteral("number only");
    const QString caption = what + QStringLiteral(" input");
    if (text.isEmpty()) {
        ShowMessageBox(QStringLiteral("%1 input value Error.\nThe input value is null. Please specify a value to %2%3")
                           .arg(what, hint, lcf ? QStringLiteral(".") : QString()),
                       caption, MsgIconError, MsgButtonsOk);
        return false;
    }
    // Tested before the character loop, which would refuse the letters O and F. The match is
    // exact, so "off" falls through and is refused.
    if (lcf && text == QLatin1String("OFF"))
        return true;
    const QChar first = lcf ? QLatin1Char('H') : QLatin1Char('d');
    const QChar second = lcf ? QLatin1Char('z') : QLatin1Char('B');
    for (QChar c : text)
        if (!c.isDigit() && c != first && c != second) {
            ShowMessageBox(QStringLiteral("%1 input value Error.\n%2 is not a valid entry. Please specify a value to %3.")
                               .arg(what, text, hint),
                           caption, MsgIconError, MsgButtonsOk);
            return false;
        }
    return true;
}

} // namespace

// ---- Sending and verifying ---------------------------------------------------------------------

void ChInfoTransmitterEdits::markPending(TxSetting setting, bool resetBudget)
{
    m_col.m_resend.Mark(setting, resetBudget);
}

// Carries no value: handlers and verifyPending put the new value in the record first, then call
// this. Offline, changeCode goes to the form's window as a notice and no request is made; online,
// changeCode is unused.
void ChInfoTransmitterEdits::sendTransmitter(TxSetting setting, int changeCode)
{
    if (!m_form.m_context.frame->IsOnline()) {
        platform::sendMessage(m_form.m_window, WM_OFFLINE_SETTING_CHANGED, platform::WParam(m_form.m_channel), changeCode);
        return;
    }
    // Returns without telling the caller. NoteSent is skipped too, so the hold-off is counted from
    // requests that were really made.
    if (kNeedsLink[setting] && !m_col.linkUp())
        return;
    m_form.m_requester.Request(m_form.device(), std::uint8_t(m_form.m_channel), true, kCommands[setting]);
    m_col.m_resend.NoteSent(m_form.timerService().now());
}

bool ChInfoTransmitterEdits::recordHolds(TxSetting setting) const
{
    // With no channel record the setting counts as held, so verifyPending drops it and does not
    // spend resends on it.
    const ChannelRecord* ch = m_form.channel();
    return !ch || m_col.m_choice.HeldBy(setting, ch->transmitterSettings);
}

void ChInfoTransmitterEdits::writeDesired(TxSetting setting)
{
    // Puts the wanted value back where the record has come to differ from the choice, so that the
    // resend that follows works from the user's value.
    ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    std::lock_guard lock(m_form.m_requester.lock());
    m_col.m_choice.WriteTo(setting, ch->transmitterSettings);
}

// One shared budget of resends for every setting; each waits out the
// hold-off after the previous send, except ATT and LCF.
void ChInfoTransmitterEdits::verifyPending()
{
    for (int i = 0; i < TransmitterChoice::TxCount; ++i) {
        const auto setting = TxSetting(i);
        if (!m_col.m_resend.IsPending(setting))
            continue;
        // Three ways to stop waiting: the transmitter is no longer valid, the state nibble is 1,
        // or the record already shows the wanted value. None of them uses up a resend.
        if (!m_col.transmitterValid() || m_col.stateNibble() == 1 || recordHolds(setting)) {
            m_col.m_resend.Clear(setting);
            continue;
        }
        // Stays pending and is looked at again on the next call. A request made earlier in this
        // same loop restarts the hold-off, so later settings usually wait for another pass.
        if (m_col.m_resend.HeldOff(setting, m_form.timerService().now()))
            continue;
        // Once the shared budget is spent the setting is given up, and the loop goes on to treat
        // the other pending settings the same way.
        if (!m_col.m_resend.TakeResend()) {
            m_col.m_resend.Clear(setting);
            continue;
        }
        writeDesired(setting);
        sendTransmitter(setting);
    }
}

// ---- Handlers ----------------------------------------------------------------------------------

void ChInfoTransmitterEdits::onType(int index)
{
    // The type can be changed only while offline; online, the call returns before the record or
    // any control is touched.
    ChannelRecord* ch = m_form.channel();
    CDataManager* data = m_form.m_context.frame->GetDataManager();
    if (!ch || index < 0 || m_form.m_context.frame->IsOnline())
        return;
    const QString text = m_col.m_type->itemText(index);
    // Picking the shown type again must not count as a change, since everything below resets the
    // transmitter's settings to defaults.
    if (text == m_col.m_shownType)
        return;
    m_col.m_shownType = text;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        TransmitterTypeBlock& type = ch->transmitterType;
        // Cleared before the copy so that a shorter name leaves no tail of the longer one before
        // it. The file name gets the same treatment and stays all zero when the type isn't found.
        std::memset(type.typeName, 0, sizeof type.typeName);
        platform::stringToAnsiField(text, type.typeName);
        std::memset(type.typeFileName, 0, sizeof type.typeFileName);
        if (const TransmitterTypeRecord* record = data->TransmitterTypes().FindTransmitterType(text))
            std::memcpy(type.typeFileName, record->fileName, sizeof type.typeFileName);
        ch->transmitterSettings.transmitterModel = std::uint8_t(TransmitterModelCode(text));
    }
    // Runs after the new type name, file name and model code are in the record, and before the
    // lists further down are refilled.
    if (m_form.m_context.definitions)
        m_form.m_context.definitions->ReadRuvFile(*ch);
    m_form.m_force = true;
    // Back to the defaults of the new type.
    TransmitterSettingsBlock& tx = ch->transmitterSettings;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        // Zeroes the whole field first because the copy below brings seven characters and no
        // terminator.
        std::memset(tx.transmitterName, 0, sizeof tx.transmitterName);
        std::memcpy(tx.transmitterName, "NO DATA", 7);
        tx.powerSave = 1;
        // The high nibble becomes 1 and the low nibble is kept, so 0x25 turns into 0x15.
        tx.inputLevel = std::uint8_t((tx.inputLevel & 0x0F) | 0x10);
        tx.att = 0;
        tx.lcf = 0;
        // Clears bits 1 and 2 and leaves the others; bit 2 is the one onSwitch handles as TxSg.
        tx.switches = std::uint8_t(tx.switches & ~0x06);
    }
    SetDefaultRfPower(*ch, g_location);
    m_col.m_txName->setText(kNoData);
    // Has to be set before SendTransmitterName, which takes the name from m_shownName and not from
    // the edit.
    m_col.m_shownName = kNoData;
    SendTransmitterName();
    // The refills come after the defaults are in the record, and the enable rules after the
    // refills.
    m_col.fillPowerSave();
    m_col.FillRfPowerCombo();
    m_col.FillInputLevelCombo();
    m_col.showAtt();
    m_col.showLcf();
    m_col.fillPhantom();
    m_col.fillSwitches();
    m_form.ApplyEnableRules(m_form.m_locked);
    platform::sendMessage(m_form.m_window, WM_OFFLINE_SETTING_CHANGED, platform::WParam(m_form.m_channel), change::kAny);
    platform::sendMessage(m_form.m_context.propertyList, linkmsg::WM_TRANSMITTER_TYPE_CHANGED, platform::WParam(m_form.m_channelId),
                          platform::LParam(m_form.m_address));
}

// Copies m_shownName into the record and the choice, then sends it. It does not mark the name
// pending, so a caller that wants it verified has to do that.
void ChInfoTransmitterEdits::SendTransmitterName()
{
    ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        std::memset(ch->transmitterSettings.transmitterName, 0, 16);
        // The cut is made on the converted bytes, not on characters. A name of 16 bytes fills the
        // field with no terminating zero.
        const QByteArray bytes = platform::toAnsi(m_col.m_shownName).left(16);
        std::memcpy(ch->transmitterSettings.transmitterName, bytes.constData(), std::size_t(bytes.size()));
        // Keeps all 16 bytes, padding zeros included, so the choice mirrors the whole field.
        m_col.m_choice.name = QByteArray(ch->transmitterSettings.transmitterName, 16);
    }
    sendTransmitter(TransmitterChoice::TxName, change::kTransmitterName);
    m_form.armRefresh();
}

void ChInfoTransmitterEdits::onPowerSave(int index)
{
    ChannelRecord* ch = m_form.channel();
    // Item data of 0 marks an entry that can't be chosen; the stored value itself is derived from
    // the index.
    if (!ch || index < 0 || m_col.m_powerSave->itemData(index).toInt() == 0)
        return;
    const int value = index == 0 ? 1 : kSleep;
    markPending(TransmitterChoice::TxPowerSave);
    // Back to -1, the value both fields start with, so no ATT or LCF value counts as shown.
    m_col.m_shownAtt = m_col.m_shownLcf = -1;
    if (value == ch->transmitterSettings.powerSave)
        return;
    m_col.m_choice.powerSave = value;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterSettings.powerSave = std::uint8_t(value);
    }
    sendTransmitter(TransmitterChoice::TxPowerSave);
}

void ChInfoTransmitterEdits::onRfPower(int index)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || index < 0)
        return;
    // The extra entry carries data -1 and goes away as soon as the user picks something.
    if (m_col.m_extra.present) {
        // Removing an item and setting the index would otherwise signal a change and enter this
        // handler again.
        const QSignalBlocker block(m_col.m_rfPower);
        const int at = m_col.m_rfPower->findData(-1);
        if (at >= 0)
            m_col.m_rfPower->removeItem(at);
        m_col.m_extra.present = false;
        m_col.m_extra.at = -1;
        // If the extra entry was last and was itself picked, index now equals the count, the
        // selection becomes empty, and the lookup below yields 0 and ends the call.
        m_col.m_rfPower->setCurrentIndex(index < m_col.m_rfPower->count() ? index : -1);
    }
    const int entry = m_col.m_rfPower->itemData(index).toInt();
    if (entry <= 0)
        return;
    markPending(TransmitterChoice::TxRfPower);
    TransmitterSettingsBlock& tx = ch->transmitterSettings;
    // Bits 10 and 11 come from the record and the rest from the list entry: entry 0x0032 with
    // record 0x0C1E gives 0x0C32.
    const int word = (entry & 0xF3FF) | (tx.rfPower & 0x0C00);
    // Both must match to skip the send; a choice that differs from the record is still updated and
    // sent.
    if (word == tx.rfPower && word == m_col.m_choice.rfPower)
        return;
    m_col.m_choice.rfPower = word;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        tx.rfPower = std::uint16_t(word);
    }
    sendTransmitter(TransmitterChoice::TxRfPower, change::kRfPower);
}

void ChInfoTransmitterEdits::onInputLevel(int index)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || index < 0)
        return;
    const int nibble = m_col.m_input->itemData(index).toInt();
    markPending(TransmitterChoice::TxInput);
    // ATT can be edited only with input nibble 1. The controls are switched before the comparison
    // below, so they follow the selection even when the record already holds it.
    const bool mic = nibble == 1;
    m_col.m_att->setText(mic ? QStringLiteral("%1dB").arg(m_col.m_choice.att) : QStringLiteral("---"));
    m_col.m_att->setEnabled(mic);
    m_col.m_attSpin->setEnabled(mic);
    if (nibble == ch->transmitterSettings.inputLevel >> 4)
        return;
    m_col.m_choice.input = nibble;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterSettings.inputLevel = std::uint8_t((ch->transmitterSettings.inputLevel & 0x0F) | (nibble << 4));
    }
    sendTransmitter(TransmitterChoice::TxInput);
}

// Values outside the limits are ignored here, not clamped. Marking the setting pending is left to
// the caller, as onAttEntered does.
void ChInfoTransmitterEdits::applyAtt(int value)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || value < m_col.m_attMin || value > m_col.m_attMax)
        return;
    m_col.m_choice.att = m_col.m_shownAtt = value;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterSettings.att = std::uint8_t(value);
    }
    {
        // Blocked so that moving the spin box to the new value isn't taken for another edit.
        const QSignalBlocker block(m_col.m_attSpin);
        m_col.m_attSpin->setValue(value);
    }
    sendTransmitter(TransmitterChoice::TxAtt);
}

void ChInfoTransmitterEdits::onAttEntered()
{
    if (!validTransmitterEntry(m_col.m_att->text(), false))
        return;
    QString digits = m_col.m_att->text();
    digits.remove(QLatin1Char('d')).remove(QLatin1Char('B'));
    // Clamping comes last, so rounding can't push the value past a limit and applyAtt accepts it.
    // With limits 0 and 30, typing 99dB ends at 30.
    const int value = std::clamp(RoundToStep(digits.toInt(), 3), m_col.m_attMin, m_col.m_attMax);
    markPending(TransmitterChoice::TxAtt, false);
    applyAtt(value);
    m_col.m_lcf->setFocus();
}

// Takes the frequency in Hz, with 0 for OFF, while the record's byte holds it in steps of 5: 80 is
// stored as 16. Anything above 1275 would not fit.
void ChInfoTransmitterEdits::applyLcf(int value)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    m_col.m_choice.lcf = m_col.m_shownLcf = value;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterSettings.lcf = std::uint8_t(value / 5);
    }
    sendTransmitter(TransmitterChoice::TxLcf);
}

void ChInfoTransmitterEdits::onLcfEntered()
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch || !validTransmitterEntry(m_col.m_lcf->text(), true))
        return;
    QString digits = m_col.m_lcf->text();
    digits.remove(QLatin1Char('H')).remove(QLatin1Char('z'));
    const int frequency = digits == QLatin1String("OFF") ? 0 : digits.toInt();
    const auto& table = ch->transmitterType.lcfEntries;
    const int last = int(table.size()) - 1;
    // The typed frequency is turned into a table index, so only listed values are applied. The
    // inner max keeps the upper bound from falling below 0 when the table is empty, which
    // std::clamp does not allow.
    const int index = std::clamp(LcfValueToIndex(frequency, last, table), 0, std::max(0, last));
    markPending(TransmitterChoice::TxLcf, false);
    // Table entries are in steps of 5 Hz too: entry 16 becomes 80 here, and applyLcf divides it
    // back to 16.
    applyLcf(LcfEntry(table, index) * 5);
    // applyLcf leaves the edit alone, so the display is brought up to date here, after the new
    // value is in place.
    m_col.showLcf();
    m_col.focusNextAfterLcf();
}



void ChInfoTransmitterEdits::onPhantom(int index)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || index < 0 || m_col.m_phantom->itemData(index).toInt() == 0)
        return;
    // The first entry stands for nibble 1 and any other for 2; the value goes into the high nibble
    // and the low one is kept.
    const int nibble = index == 0 ? 1 : 2;
    markPending(TransmitterChoice::TxPhantom);
    if (nibble == ch->transmitterSettings.phantomSwitch >> 4)
        return;
    m_col.m_choice.phantom = nibble;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterSettings.phantomSwitch =
            std::uint8_t((ch->transmitterSettings.phantomSwitch & 0x0F) | (nibble << 4));
    }
    sendTransmitter(TransmitterChoice::TxPhantom);
}

// Unlike the other handlers it compares nothing with the record, so each press clears the two time
// bytes and the label and calls for a send.
void ChInfoTransmitterEdits::onTimeReset()
{
    ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    markPending(TransmitterChoice::TxTime);
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterSettings.status5[0] = ch->transmitterSettings.status5[1] = 0;
    }
    m_col.m_time->setText(QStringLiteral("00:00"));
    sendTransmitter(TransmitterChoice::TxTime);
}

// bit selects both the setting and the place in the switches byte. index must be 0 or 1, since it
// is shifted into that place and a larger value would spill into the next bit.
void ChInfoTransmitterEdits::onSwitch(int bit, int index)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || index < 0)
        return;
    const TxSetting setting = bit == 2 ? TransmitterChoice::TxSg : TransmitterChoice::TxLock;
    markPending(setting);
    // A reference, so the assignment below updates whichever of the two choices belongs to this
    // bit.
    int& desired = bit == 2 ? m_col.m_choice.sg : m_col.m_choice.lock;
    if (index == ((ch->transmitterSettings.switches >> bit) & 1))
        return;
    desired = index;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        std::uint8_t& sw = ch->transmitterSettings.switches;
        // Clears the bit, then sets it from index: bit 2 with index 1 turns 0x02 into 0x06.
        sw = std::uint8_t((sw & ~(1 << bit)) | (index << bit));
    }
    sendTransmitter(setting);
}

