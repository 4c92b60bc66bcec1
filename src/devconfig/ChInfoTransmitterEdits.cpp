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
#include "proplist/SettingTableForm.h"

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

#include <chrono>
#include <cstring>

namespace {
const QString kNoData = QStringLiteral("NO DATA");
constexpr std::uint8_t kSleep = 3;
const std::uint8_t kCommands[ChInfoTransmitterColumn::TxCount] = {cmd::TxName,     cmd::TxPowerSave, cmd::TxRfPower, cmd::TxInputLevel,
                                                   cmd::TxAtt,      cmd::TxLcf,       cmd::TxPhantom, cmd::TxTimeReset,
                                                   cmd::TxInternalSg, cmd::TxPowerLock};
// These go out only while the RF remote link is up.
constexpr bool kNeedsLink[ChInfoTransmitterColumn::TxCount] = {true, false, false, true, false, false, false, true, true, true};

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// ---- Sending and verifying ---------------------------------------------------------------------

void ChInfoTransmitterEdits::markPending(TxSetting setting, bool resetBudget)
{
    m_col.m_pending[std::size_t(setting)] = true;
    if (resetBudget)
        m_col.m_resends = ChInfoTransmitterColumn::kResendBudget;
}

void ChInfoTransmitterEdits::sendTransmitter(TxSetting setting, int changeCode)
{
    if (!m_form.m_context.frame->IsOnline()) {
        platform::sendMessage(m_form.m_window, WM_OFFLINE_SETTING_CHANGED, platform::WParam(m_form.m_channel), changeCode);
        return;
    }
    if (kNeedsLink[setting] && !m_col.linkUp())
        return;
    m_form.m_requester.Request(m_form.device(), std::uint8_t(m_form.m_channel), true, kCommands[setting]);
    m_col.m_lastSend = nowMs();
    m_col.m_holdOff = ChInfoTransmitterColumn::kResendHoldOffMs;
}

bool ChInfoTransmitterEdits::recordHolds(TxSetting setting) const
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch)
        return true;
    const TransmitterSettingsBlock& tx = ch->transmitterSettings;
    switch (setting) {
    case ChInfoTransmitterColumn::TxName: return QByteArray(tx.transmitterName, 16) == m_col.m_desiredName;
    case ChInfoTransmitterColumn::TxPowerSave: return tx.powerSave == m_col.m_desiredPowerSave;
    case ChInfoTransmitterColumn::TxRfPower: return (tx.rfPower & 0xF3FF) == (m_col.m_desiredRfPower & 0xF3FF);
    case ChInfoTransmitterColumn::TxInput: return (tx.inputLevel >> 4) == m_col.m_desiredInput;
    case ChInfoTransmitterColumn::TxAtt: return std::int8_t(tx.att) == m_col.m_desiredAtt;
    case ChInfoTransmitterColumn::TxLcf: return tx.lcf * 5 == m_col.m_desiredLcf;
    case ChInfoTransmitterColumn::TxPhantom: return (tx.phantomSwitch >> 4) == m_col.m_desiredPhantom;
    case ChInfoTransmitterColumn::TxTime: return tx.status5[0] == 0 && tx.status5[1] == 0;
    case ChInfoTransmitterColumn::TxSg: return ((tx.switches >> 2) & 1) == m_col.m_desiredSg;
    case ChInfoTransmitterColumn::TxLock: return ((tx.switches >> 1) & 1) == m_col.m_desiredLock;
    case ChInfoTransmitterColumn::TxCount: break;
    }
    return true;
}

void ChInfoTransmitterEdits::writeDesired(TxSetting setting)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    std::lock_guard lock(m_form.m_requester.lock());
    TransmitterSettingsBlock& tx = ch->transmitterSettings;
    switch (setting) {
    case ChInfoTransmitterColumn::TxName: std::memcpy(tx.transmitterName, m_col.m_desiredName.constData(), 16); break;
    case ChInfoTransmitterColumn::TxPowerSave: tx.powerSave = std::uint8_t(m_col.m_desiredPowerSave); break;
    case ChInfoTransmitterColumn::TxRfPower: tx.rfPower = std::uint16_t((m_col.m_desiredRfPower & 0xF3FF) | (tx.rfPower & 0x0C00)); break;
    case ChInfoTransmitterColumn::TxInput: tx.inputLevel = std::uint8_t((tx.inputLevel & 0x0F) | (m_col.m_desiredInput << 4)); break;
    case ChInfoTransmitterColumn::TxAtt: tx.att = std::uint8_t(m_col.m_desiredAtt); break;
    case ChInfoTransmitterColumn::TxLcf: tx.lcf = std::uint8_t(m_col.m_desiredLcf / 5); break;
    case ChInfoTransmitterColumn::TxPhantom: tx.phantomSwitch = std::uint8_t((tx.phantomSwitch & 0x0F) | (m_col.m_desiredPhantom << 4)); break;
    case ChInfoTransmitterColumn::TxTime: tx.status5[0] = tx.status5[1] = 0; break;
    case ChInfoTransmitterColumn::TxSg: tx.switches = std::uint8_t((tx.switches & ~0x04) | (m_col.m_desiredSg << 2)); break;
    case ChInfoTransmitterColumn::TxLock: tx.switches = std::uint8_t((tx.switches & ~0x02) | (m_col.m_desiredLock << 1)); break;
    case ChInfoTransmitterColumn::TxCount: break;
    }
}

// One shared budget of resends for every setting; each waits out the
// hold-off after the previous send, except ATT and LCF.
void ChInfoTransmitterEdits::verifyPending()
{
    for (int i = 0; i < ChInfoTransmitterColumn::TxCount; ++i) {
        const auto setting = TxSetting(i);
        if (!m_col.m_pending[std::size_t(i)])
            continue;
        if (!m_col.transmitterValid() || m_col.stateNibble() == 1 || recordHolds(setting)) {
            m_col.m_pending[std::size_t(i)] = false;
            continue;
        }
        if (setting != ChInfoTransmitterColumn::TxAtt && setting != ChInfoTransmitterColumn::TxLcf && nowMs() - m_col.m_lastSend <= m_col.m_holdOff)
            continue;
        if (m_col.m_resends <= 0) {
            m_col.m_pending[std::size_t(i)] = false;
            continue;
        }
        --m_col.m_resends;
        writeDesired(setting);
        sendTransmitter(setting);
    }
}

// ---- Handlers ----------------------------------------------------------------------------------

void ChInfoTransmitterEdits::onType(int index)
{
    ChannelRecord* ch = m_form.channel();
    CDataManager* data = m_form.m_context.frame->GetDataManager();
    if (!ch || index < 0 || m_form.m_context.frame->IsOnline())
        return;
    const QString text = m_col.m_type->itemText(index);
    if (text == m_col.m_shownType)
        return;
    m_col.m_shownType = text;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        TransmitterTypeBlock& type = ch->transmitterType;
        std::memset(type.typeName, 0, sizeof type.typeName);
        platform::stringToAnsiField(text, type.typeName);
        std::memset(type.typeFileName, 0, sizeof type.typeFileName);
        if (const TransmitterTypeRecord* record = data->FindTransmitterType(text))
            std::memcpy(type.typeFileName, record->fileName, sizeof type.typeFileName);
        ch->transmitterSettings.transmitterModel = std::uint8_t(TransmitterModelCode(text));
    }
    if (m_form.m_context.definitions)
        m_form.m_context.definitions->ReadRuvFile(*ch);
    m_form.m_force = true;
    // Back to the defaults of the new type.
    TransmitterSettingsBlock& tx = ch->transmitterSettings;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        std::memset(tx.transmitterName, 0, sizeof tx.transmitterName);
        std::memcpy(tx.transmitterName, "NO DATA", 7);
        tx.powerSave = 1;
        tx.inputLevel = std::uint8_t((tx.inputLevel & 0x0F) | 0x10);
        tx.att = 0;
        tx.lcf = 0;
        tx.switches = std::uint8_t(tx.switches & ~0x06);
    }
    SetDefaultRfPower(*ch, g_location);
    m_col.m_txName->setText(kNoData);
    m_col.m_shownName = kNoData;
    SendTransmitterName();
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

void ChInfoTransmitterEdits::SendTransmitterName()
{
    ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        std::memset(ch->transmitterSettings.transmitterName, 0, 16);
        const QByteArray bytes = platform::toAnsi(m_col.m_shownName).left(16);
        std::memcpy(ch->transmitterSettings.transmitterName, bytes.constData(), std::size_t(bytes.size()));
        m_col.m_desiredName = QByteArray(ch->transmitterSettings.transmitterName, 16);
    }
    sendTransmitter(ChInfoTransmitterColumn::TxName, change::kTransmitterName);
    m_form.armRefresh();
}

void ChInfoTransmitterEdits::onPowerSave(int index)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || index < 0 || m_col.m_powerSave->itemData(index).toInt() == 0)
        return;
    const int value = index == 0 ? 1 : kSleep;
    markPending(ChInfoTransmitterColumn::TxPowerSave);
    m_col.m_shownAtt = m_col.m_shownLcf = -1;
    if (value == ch->transmitterSettings.powerSave)
        return;
    m_col.m_desiredPowerSave = value;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterSettings.powerSave = std::uint8_t(value);
    }
    sendTransmitter(ChInfoTransmitterColumn::TxPowerSave);
}

void ChInfoTransmitterEdits::onRfPower(int index)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || index < 0)
        return;
    if (m_col.m_extraPresent) {
        const QSignalBlocker block(m_col.m_rfPower);
        const int at = m_col.m_rfPower->findData(-1);
        if (at >= 0)
            m_col.m_rfPower->removeItem(at);
        m_col.m_extraPresent = false;
        m_col.m_extraAt = -1;
        m_col.m_rfPower->setCurrentIndex(index < m_col.m_rfPower->count() ? index : -1);
    }
    const int entry = m_col.m_rfPower->itemData(index).toInt();
    if (entry <= 0)
        return;
    markPending(ChInfoTransmitterColumn::TxRfPower);
    TransmitterSettingsBlock& tx = ch->transmitterSettings;
    const int word = (entry & 0xF3FF) | (tx.rfPower & 0x0C00);
    if (word == tx.rfPower && word == m_col.m_desiredRfPower)
        return;
    m_col.m_desiredRfPower = word;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        tx.rfPower = std::uint16_t(word);
    }
    sendTransmitter(ChInfoTransmitterColumn::TxRfPower, change::kRfPower);
}

void ChInfoTransmitterEdits::onInputLevel(int index)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || index < 0)
        return;
    const int nibble = m_col.m_input->itemData(index).toInt();
    markPending(ChInfoTransmitterColumn::TxInput);
    const bool mic = nibble == 1;
    m_col.m_att->setText(mic ? QStringLiteral("%1dB").arg(m_col.m_desiredAtt) : QStringLiteral("---"));
    m_col.m_att->setEnabled(mic);
    m_col.m_attSpin->setEnabled(mic);
    if (nibble == ch->transmitterSettings.inputLevel >> 4)
        return;
    m_col.m_desiredInput = nibble;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterSettings.inputLevel = std::uint8_t((ch->transmitterSettings.inputLevel & 0x0F) | (nibble << 4));
    }
    sendTransmitter(ChInfoTransmitterColumn::TxInput);
}

void ChInfoTransmitterEdits::applyAtt(int value)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || value < m_col.m_attMin || value > m_col.m_attMax)
        return;
    m_col.m_desiredAtt = m_col.m_shownAtt = value;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterSettings.att = std::uint8_t(value);
    }
    {
        const QSignalBlocker block(m_col.m_attSpin);
        m_col.m_attSpin->setValue(value);
    }
    sendTransmitter(ChInfoTransmitterColumn::TxAtt);
}

void ChInfoTransmitterEdits::onAttEntered()
{
    if (!m_col.ValidateTransmitterEntry(m_col.m_att->text(), false))
        return;
    QString digits = m_col.m_att->text();
    digits.remove(QLatin1Char('d')).remove(QLatin1Char('B'));
    const int value = std::clamp(RoundToStep(digits.toInt(), 3), m_col.m_attMin, m_col.m_attMax);
    markPending(ChInfoTransmitterColumn::TxAtt, false);
    applyAtt(value);
    m_col.m_lcf->setFocus();
}

void ChInfoTransmitterEdits::applyLcf(int value)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    m_col.m_desiredLcf = m_col.m_shownLcf = value;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterSettings.lcf = std::uint8_t(value / 5);
    }
    sendTransmitter(ChInfoTransmitterColumn::TxLcf);
}

void ChInfoTransmitterEdits::onLcfEntered()
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch || !m_col.ValidateTransmitterEntry(m_col.m_lcf->text(), true))
        return;
    QString digits = m_col.m_lcf->text();
    digits.remove(QLatin1Char('H')).remove(QLatin1Char('z'));
    const int frequency = digits == QLatin1String("OFF") ? 0 : digits.toInt();
    const auto& table = ch->transmitterType.lcfEntries;
    const int last = int(table.size()) - 1;
    const int index = std::clamp(LcfValueToIndex(frequency, last, table), 0, std::max(0, last));
    markPending(ChInfoTransmitterColumn::TxLcf, false);
    applyLcf(LcfEntry(table, index) * 5);
    m_col.showLcf();
    m_col.focusNextAfterLcf();
}



void ChInfoTransmitterEdits::onPhantom(int index)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || index < 0 || m_col.m_phantom->itemData(index).toInt() == 0)
        return;
    const int nibble = index == 0 ? 1 : 2;
    markPending(ChInfoTransmitterColumn::TxPhantom);
    if (nibble == ch->transmitterSettings.phantomSwitch >> 4)
        return;
    m_col.m_desiredPhantom = nibble;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterSettings.phantomSwitch =
            std::uint8_t((ch->transmitterSettings.phantomSwitch & 0x0F) | (nibble << 4));
    }
    sendTransmitter(ChInfoTransmitterColumn::TxPhantom);
}

void ChInfoTransmitterEdits::onTimeReset()
{
    ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    markPending(ChInfoTransmitterColumn::TxTime);
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        ch->transmitterSettings.status5[0] = ch->transmitterSettings.status5[1] = 0;
    }
    m_col.m_time->setText(QStringLiteral("00:00"));
    sendTransmitter(ChInfoTransmitterColumn::TxTime);
}

void ChInfoTransmitterEdits::onSwitch(int bit, int index)
{
    ChannelRecord* ch = m_form.channel();
    if (!ch || index < 0)
        return;
    const TxSetting setting = bit == 2 ? ChInfoTransmitterColumn::TxSg : ChInfoTransmitterColumn::TxLock;
    markPending(setting);
    int& desired = bit == 2 ? m_col.m_desiredSg : m_col.m_desiredLock;
    if (index == ((ch->transmitterSettings.switches >> bit) & 1))
        return;
    desired = index;
    {
        std::lock_guard lock(m_form.m_requester.lock());
        m_form.stopRefresh();
        std::uint8_t& sw = ch->transmitterSettings.switches;
        sw = std::uint8_t((sw & ~(1 << bit)) | (index << bit));
    }
    sendTransmitter(setting);
}

