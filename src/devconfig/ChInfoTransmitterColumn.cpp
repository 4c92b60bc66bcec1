// The "Transmitter" column of a channel page: the linked transmitter's
// settings, reached through the receiver; every change is verified against
// the record and resent a few times when the transmitter missed it.
#include "devconfig/ChInfoTransmitterColumn.h"

#include "devconfig/ChInfoTransmitterEdits.h"

#include "devconfig/ChInfoForm.h"
#include "devconfig/ChInfoReceiverColumn.h"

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
// Shown where the transmitter has delivered no usable value. refreshTransmitter also compares
// control texts with it to recognise a placeholder that must be replaced by a real list or value.
const QString kNoData = QStringLiteral("NO DATA");
const QString kNoFunctionText = QStringLiteral("NO FUNCTION");
// Value of batteryValid that this column takes as the sign that the whole settings block of the
// transmitter is usable, not just the battery reading.
constexpr std::uint8_t kValid = 1;
constexpr std::uint8_t kSleep = 3;
// A switches value below 64 has neither bit 6 nor a higher bit set, and its function bits are then
// shown as missing rather than as off.
constexpr int kFunctionBitsValid = 64;

// The word holds the level in its top four bits and the power in mW in its low ten. 0x2032 gives
// level 2 and 0x32, which is 50 mW; bits 10 and 11 are ignored.
QString rfText(int word)
{
    return QStringLiteral("%1 %2mW").arg(RfPowerLevelText(word >> 12)).arg(word & 0x3FF);
}

bool isRfLevel(int level) { return level == 1 || level == 2 || level == 4; }
} // namespace


// The edits object receives this column while it is still being constructed, and the controls come
// into being only in buildTransmitterColumn, so its constructor must not touch them.
ChInfoTransmitterColumn::ChInfoTransmitterColumn(CChInfoForm& form)
    : m_form(form), m_edits(std::make_unique<ChInfoTransmitterEdits>(*this, form))
{
}

// Defaulted here rather than in the header, because destroying m_edits needs the complete
// ChInfoTransmitterEdits type that is included above.
ChInfoTransmitterColumn::~ChInfoTransmitterColumn() = default;

// Creates the controls and connects them to the edits object. It has to run before any fill, show
// or refresh method, as those use the controls without testing for null.
void ChInfoTransmitterColumn::buildTransmitterColumn()
{
    m_type = new PaneCombo(&m_form, 50129, {394, 36, 130, 26});
    m_type->setMaxVisibleItems(5);
    m_txName = new QLineEdit(&m_form);
    m_txName->setObjectName(QStringLiteral("1621"));
    m_txName->setGeometry(394, 66, 130, 23);
    m_txName->setMaxLength(16);
    m_txName->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9 @!#$&()+=\\[\\]_-]*")), m_txName));
    m_powerSave = new PaneCombo(&m_form, 50117, {394, 96, 130, 26});
    m_rfPower = new PaneCombo(&m_form, 50118, {394, 126, 130, 26});
    m_input = new PaneCombo(&m_form, 50019, {394, 156, 130, 26});
    // The typed length is limited by the key filter, so "NO DATA" still shows whole.
    const auto edit = [this](int id, int spinId, int y, QLineEdit*& e, QSpinBox*& s) {
        e = new QLineEdit(&m_form);
        e->setObjectName(QString::number(id));
        e->setGeometry(394, y, 108, 24);
        s = new QSpinBox(&m_form);
        s->setObjectName(QString::number(spinId));
        s->setGeometry(501, y, 24, 24);
        // The spin box is a pair of arrows beside the edit: its own number is made transparent,
        // and the edit shows the value with its unit.
        s->setStyleSheet(QStringLiteral("color: transparent;"));
    };
    edit(1630, 50126, 186, m_att, m_attSpin);
    edit(1631, 50128, 216, m_lcf, m_lcfSpin);
    m_phantom = new PaneCombo(&m_form, 50122, {394, 246, 130, 26});
    m_time = new QLabel(&m_form);
    m_time->setObjectName(QStringLiteral("50123"));
    m_time->setGeometry(394, 276, 73, 23);
    m_reset = new QPushButton(QStringLiteral("Reset"), &m_form);
    m_reset->setObjectName(QStringLiteral("1622"));
    m_reset->setGeometry(471, 275, 53, 26);
    m_reset->setAutoDefault(false);
    m_sg = new PaneCombo(&m_form, 1623, {394, 306, 130, 26});
    m_lock = new PaneCombo(&m_form, 1624, {394, 336, 130, 26});
    m_powerState = new QLabel(&m_form);
    m_powerState->setObjectName(QStringLiteral("1625"));
    m_powerState->setGeometry(394, 366, 130, 23);
    for (QLabel* l : {m_time, m_powerState}) {
        l->setTextFormat(Qt::PlainText);
        l->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: rgb(22,22,22);"));
    }

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // refilling a list does not send a setting to the transmitter.
    QObject::connect(m_type, &QComboBox::activated, &m_form, [this](int i) { m_edits->onType(i); });
    QObject::connect(m_powerSave, &QComboBox::activated, &m_form, [this](int i) { m_edits->onPowerSave(i); });
    QObject::connect(m_rfPower, &QComboBox::activated, &m_form, [this](int i) { m_edits->onRfPower(i); });
    QObject::connect(m_input, &QComboBox::activated, &m_form, [this](int i) { m_edits->onInputLevel(i); });
    QObject::connect(m_phantom, &QComboBox::activated, &m_form, [this](int i) { m_edits->onPhantom(i); });
    // The first argument, 2 here and 1 for the lock, matches the bit position from which
    // fillSwitches reads the same setting.
    QObject::connect(m_sg, &QComboBox::activated, &m_form, [this](int i) { m_edits->onSwitch(2, i); });
    QObject::connect(m_lock, &QComboBox::activated, &m_form, [this](int i) { m_edits->onSwitch(1, i); });
    QObject::connect(m_reset, &QPushButton::clicked, &m_form, [this] { m_edits->onTimeReset(); });
    // Unlike activated, valueChanged also fires when the code sets the value. The show methods
    // therefore block signals, and m_spinGuard suppresses the handler in other cases.
    QObject::connect(m_attSpin, &QSpinBox::valueChanged, &m_form, [this](int v) {
        if (m_spinGuard)
            return;
        // Marked as pending before it is applied, so that a refresh running in the meantime does
        // not put the old value back.
        m_edits->markPending(TransmitterChoice::TxAtt);
        m_edits->applyAtt(v);
        m_att->setText(QStringLiteral("%1dB").arg(m_choice.att));
    });
    QObject::connect(m_lcfSpin, &QSpinBox::valueChanged, &m_form, [this](int index) {
        const ChannelRecord* ch = m_form.channel();
        if (m_spinGuard || !ch)
            return;
        m_edits->markPending(TransmitterChoice::TxLcf);
        // The spin box steps through positions in the transmitter's table, not through
        // frequencies. Table entries count in units of 5 Hz, so an entry of 20 is applied as 100.
        m_edits->applyLcf(LcfEntry(ch->transmitterType.lcfEntries, index) * 5);
        showLcf();
    });
    // The extra RF power entry is not offered while the list is open.
    m_rfPower->onDropDown = [this] {
        // m_extra is a power the transmitter reported that its table does not contain. It can be
        // shown but not chosen, so it is taken out while the list is open, leaving no selection.
        if (m_extra.present && m_extra.at >= 0 && m_extra.at < m_rfPower->count()) {
            const QSignalBlocker block(m_rfPower);
            m_rfPower->removeItem(m_extra.at);
            m_rfPower->setCurrentIndex(-1);
        }
    };
    m_rfPower->onCloseUp = [this] {
        m_savedRfSelection = m_rfPower->currentIndex();
        // The extra entry goes back in when the list closes. It is selected again only if the user
        // picked nothing; otherwise the picked entry stays selected.
        if (m_extra.present && m_rfPower->findText(m_extra.text) < 0) {
            const QSignalBlocker block(m_rfPower);
            m_rfPower->addItem(m_extra.text, -1);
            m_extra.at = m_rfPower->count() - 1;
            if (m_savedRfSelection < 0)
                m_rfPower->setCurrentIndex(m_extra.at);
        }
    };
}

bool ChInfoTransmitterColumn::transmitterValid() const
{
    const ChannelRecord* ch = m_form.channel();
    return ch && ch->transmitterSettings.batteryValid == kValid;
}

// Separate from transmitterValid: the link can be up while the settings are not yet usable, and
// ShowTransmitterName tells these cases apart.
bool ChInfoTransmitterColumn::linkUp() const
{
    const ChannelRecord* ch = m_form.channel();
    return ch && ch->transmitterStatus.status3 != 0;
}

// True once the socket of this receiver exists and its custom setting is confirmed. A missing
// socket manager or socket counts as not ready, and the refresh then shows default texts instead
// of NO DATA.
bool ChInfoTransmitterColumn::ready() const
{
    const CMSocketManager* sockets = m_form.m_context.frame->GetSocketManager();
    const CMMSocket* s = sockets ? sockets->FindReceiverSocket(m_form.m_address) : nullptr;
    return s && s->customSettingConfirmed();
}

// Low four bits of status0, with 0 also standing for a missing channel. Online editing is allowed
// only at 0, and 1 gets its own treatment in refreshTransmitter.
int ChInfoTransmitterColumn::stateNibble() const
{
    const ChannelRecord* ch = m_form.channel();
    return ch ? ch->transmitterStatus.status0 & 0x0F : 0;
}

// ---- Lists -----------------------------------------------------------------------------------

void ChInfoTransmitterColumn::FillTransmitterTypeList(const QString& folder)
{
    // Builds the type list from the definition files in the folder, in name order, and then
    // selects the channel's own type. It also sets m_shownType, which FillInputLevelCombo reads,
    // so it has to run before that method.
    CDataManager* data = m_form.m_context.frame->GetDataManager();
    ChannelRecord* ch = m_form.channel();
    const QSignalBlocker block(m_type);
    m_type->clear();
    if (!data || !ch)
        return;
    DeviceDefinitions* definitions = m_form.m_context.definitions;
    if (definitions)
        for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.ruv")}, QDir::Files, QDir::Name)) {
            const QString title = file.completeBaseName();
            if (!definitions->CheckRuvFile(title))
                continue;
            // A valid file of a type the data manager does not know has no entry.
            const TransmitterTypeRecord* type = data->TransmitterTypes().FindTransmitterTypeByFile(title);
            if (!type)
                continue;
            const QString name = platform::ansiFieldToString(type->typeName, 16);
            // Several files can lead to the same type name; only the first adds an entry. The
            // item's data is the model code, so a choice can be stored without looking the name up
            // again.
            if (m_type->findText(name) < 0)
                m_type->addItem(name, TransmitterModelCode(platform::ansiFieldToString(type->typeName)));
        }
    // With no usable file, the list gets an "Unknown" entry so that it is not empty, and a
    // matching file is created in the folder if the definitions are available.
    if (m_type->count() == 0) {
        m_type->addItem(QStringLiteral("Unknown"), TransmitterModelCode(QStringLiteral("Unknown")));
        if (definitions)
            definitions->CreateRuvFile(QDir(folder).filePath(QStringLiteral("Unknown.ruv")));
    }
    // Online, the name comes from the record and the data manager alone. Offline, the definitions
    // are consulted as well, provided there are any.
    QString name = m_form.m_context.frame->IsOnline() || !definitions ? TransmitterTypeName(*ch, *data)
                                                                : ResolveTransmitterType(*ch, *data, *definitions);
    // An unknown type is replaced by a concrete model, and this writes to the record, not just to
    // the display.
    if (name == QLatin1String("Unknown")) {
        ch->transmitterSettings.transmitterModel = kTransmitterRuvF07;
        name = QStringLiteral("RUV-F07");
    }
    // findText gives -1 for a name that is not in the list, which leaves the combo without a
    // selection, while m_shownType still keeps the name.
    m_type->setCurrentIndex(m_type->findText(name));
    m_shownType = name;
}

// Offers the powers from the transmitter's table and selects the one in the record. A power
// missing from the table is added as an extra entry, so that the real value is still shown. A
// level other than 1, 2 or 4 leaves the list empty.
void ChInfoTransmitterColumn::FillRfPowerCombo()
{
    ChannelRecord* ch = m_form.channel();
    const QSignalBlocker block(m_rfPower);
    m_rfPower->clear();
    m_extra.present = false;
    m_extra.at = -1;
    m_singleRfEntry = false;
    if (!ch)
        return;
    TransmitterSettingsBlock& tx = ch->transmitterSettings;
    const int word = tx.rfPower;
    if (!isRfLevel(word >> 12))
        return;
    RfPowerTable table;
    m_form.m_context.frame->GetDataManager()->Transmitters().ApplyRfPowerTable(*ch, table);
    int selected = -1;
    for (int i = 0; i < table.count && i < 3; ++i) {
        m_rfPower->addItem(rfText(table.entries[i]), table.entries[i]);
        // Only the mW part is compared, so an entry matches even when its level bits differ from
        // the record's.
        if ((table.entries[i] & 0x3FF) == (word & 0x3FF))
            selected = i;
    }
    m_choice.rfPower = word;
    if (selected >= 0) {
        // Takes the level from the matching table entry and keeps the rest of the word: a record
        // of 0x2032 and an entry of 0x1032 give 0x1032. m_choice follows, so the next refresh sees
        // no difference.
        tx.rfPower = std::uint16_t((tx.rfPower & 0x0FFF) | (table.entries[selected] & 0xF000));
        m_choice.rfPower = tx.rfPower;
        m_rfPower->setCurrentIndex(selected);
        return;
    }
    SetDefaultRfPower(*ch, g_location);
    // word was copied from the record before the default was set, so the extra entry shows the
    // power the record held on entry. Its data of -1 marks it as not being a table value.
    m_extra.text = rfText(word);
    m_rfPower->addItem(m_extra.text, -1);
    m_extra.at = m_rfPower->count() - 1;
    m_extra.present = true;
    m_rfPower->setCurrentIndex(m_extra.at);
}

// The level sits in the high four bits of inputLevel, 1 for MIC and 2 for LINE. 0x20 thus selects
// LINE at index 1, or nothing on a model that has a microphone input only.
void ChInfoTransmitterColumn::FillInputLevelCombo()
{
    const ChannelRecord* ch = m_form.channel();
    const QSignalBlocker block(m_input);
    if (!ch) {
        m_input->clear();
        return;
    }
    const int model = ch->transmitterSettings.transmitterModel;
    const bool micOnly = model == kTransmitterZov31 || model == kTransmitterZov32 || model == kTransmitterZov32K
                         || model == kTransmitterZov33K;
    if (micOnly)
        m_input->setItems({QStringLiteral("MIC")}, {1});
    else
        m_input->setItems({QStringLiteral("MIC"), QStringLiteral("LINE")}, {1, 2});
    const int nibble = ch->transmitterSettings.inputLevel >> 4;
    m_choice.input = nibble;
    // For these types MIC is selected whatever the record's nibble says; m_shownType has to be up
    // to date at this point.
    if (m_shownType.contains(QLatin1String("ZOV")))
        m_input->setCurrentIndex(0);
    else
        m_input->setCurrentIndex(nibble == 1 ? 0 : nibble == 2 && !micOnly ? 1 : -1);
}

void ChInfoTransmitterColumn::fillPowerSave()
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    const int v = ch->transmitterSettings.powerSave;
    m_powerSave->setItems({QStringLiteral("ACTIVE"), QStringLiteral("SLEEP")}, {1, kSleep});
    // Both 0 and 1 count as ACTIVE and 3 as SLEEP; any other value leaves the list without a
    // selection. m_choice keeps the raw value, so the refresh compares like with like and does not
    // refill for 0 against 1 on each pass.
    m_powerSave->setCurrentIndex(v == 0 || v == 1 ? 0 : v == kSleep ? 1 : -1);
    m_choice.powerSave = v;
}

void ChInfoTransmitterColumn::fillPhantom()
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    // The high four bits give the state: 0 means there is no phantom supply to switch, 1 is OFF
    // and 2 is ON. 0x20 therefore selects index 1; a nibble of 3 or more selects nothing.
    const int nibble = ch->transmitterSettings.phantomSwitch >> 4;
    m_choice.phantom = nibble;
    if (nibble > 0) {
        m_phantom->setItems({QStringLiteral("OFF"), QStringLiteral("ON")}, {1, 2});
        m_phantom->setCurrentIndex(nibble - 1 < 2 ? nibble - 1 : -1);
    } else {
        m_phantom->setItems({kNoFunctionText}, {0});
        m_phantom->setCurrentIndex(0);
    }
}

void ChInfoTransmitterColumn::fillSwitches()
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    const int sw = ch->transmitterSettings.switches;
    // Bit 2 is the signal generator and bit 1 the lock; bit 0 is read by showPowerState. With
    // switches = 0x46 both are set, which shows 1kHz and LOCK.
    m_choice.sg = (sw >> 2) & 1;
    m_choice.lock = (sw >> 1) & 1;
    m_sg->setItems({QStringLiteral("OFF"), QStringLiteral("1kHz")}, {0, 1});
    m_sg->setCurrentIndex(m_choice.sg);
    m_lock->setItems({QStringLiteral("UNLOCK"), QStringLiteral("LOCK")}, {0, 1});
    m_lock->setCurrentIndex(m_choice.lock);
}

// Works out the attenuator's range and step from the transmitter type and shows the present value.
// The text depends on the input list's selection, so FillInputLevelCombo must have run before.
void ChInfoTransmitterColumn::showAtt()
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    const TransmitterTypeBlock& type = ch->transmitterType;
    const int step = type.attStep & 0x7F;
    // The top bit of attStep marks a step in tenths: 0x9E is 30 tenths, so 3 dB. The lower limit
    // of 1 keeps the arrows working when the division gives 0, as 0x85 does with 5 tenths.
    m_attStep = std::max(1, (type.attStep & 0x80) ? step / 10 : step);
    // The limits are signed bytes whose size alone is used. A minimum of -48 and a maximum of 0
    // become 48 and 0 and are then swapped, giving a range of 0 to 48.
    m_attMin = std::abs(int(std::int8_t(type.attMin)));
    m_attMax = std::abs(int(std::int8_t(type.attMax)));
    if (m_attMin > m_attMax)
        std::swap(m_attMin, m_attMax);
    m_choice.att = m_shownAtt = std::int8_t(ch->transmitterSettings.att);
    {
        // Signals are blocked because setRange and setValue could otherwise fire valueChanged, and
        // its handler would send the displayed value back as an edit.
        const QSignalBlocker block(m_attSpin);
        m_attSpin->setRange(m_attMin, m_attMax);
        m_attSpin->setSingleStep(m_attStep);
        m_attSpin->setValue(m_choice.att);
    }
    // The attenuation applies to the microphone input. Any other selected input shows dashes, and
    // no selection leaves the field empty.
    if (m_input->currentIndex() < 0)
        m_att->clear();
    else if (m_input->currentText() == QLatin1String("MIC"))
        m_att->setText(QStringLiteral("%1dB").arg(m_choice.att));
    else
        m_att->setText(QStringLiteral("---"));
}

void ChInfoTransmitterColumn::showLcf()
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    const auto& table = ch->transmitterType.lcfEntries;
    const int count = int(table.size());
    // The record counts in units of 5 Hz, so 20 is shown as 100Hz and 0 as OFF. The text comes
    // from this value and not from the table, so a frequency outside the table is still shown
    // correctly.
    const int value = ch->transmitterSettings.lcf * 5;
    // A value that is not found gives a negative index, which is raised to 0. With an empty table
    // the range below also shrinks to 0 to 0.
    const int index = std::max(0, LcfValueToIndex(value, count - 1, table));
    m_choice.lcf = m_shownLcf = value;
    {
        const QSignalBlocker block(m_lcfSpin);
        m_lcfSpin->setRange(0, std::max(0, count - 1));
        m_lcfSpin->setValue(index);
    }
    m_lcf->setText(value == 0 ? QStringLiteral("OFF") : QStringLiteral("%1Hz").arg(value));
}

void ChInfoTransmitterColumn::showTime()
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    const TransmitterSettingsBlock& tx = ch->transmitterSettings;
    // The remainder by 100 keeps both parts at two digits, so a larger byte cannot widen the text
    // beyond the label.
    const QString clock = QString::asprintf("%02d:%02d", tx.status5[0] % 100, tx.status5[1] % 100);
    if (!m_form.m_context.frame->IsOnline())
        m_time->setText(kNoData);
    else if (transmitterValid())
        m_time->setText(clock);
    else
        m_time->setText(ready() ? kNoData : QStringLiteral("00:00"));
}

void ChInfoTransmitterColumn::showPowerState()
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    // Bit 0 is the power state, but online it counts only if the value reaches 64: 65 shows ON, 64
    // shows OFF, and 1 shows NO DATA.
    const int sw = ch->transmitterSettings.switches;
    const QString state = (sw & 1) ? QStringLiteral("ON") : QStringLiteral("OFF");
    if (!m_form.m_context.frame->IsOnline()) {
        m_powerState->setText(ready() && transmitterValid() ? state : QString());
        return;
    }
    if (transmitterValid())
        m_powerState->setText(sw < kFunctionBitsValid ? kNoData : state);
    else
        m_powerState->setText(m_form.disconnected() || !ready() ? QString() : kNoData);
}

// Chooses the text by how much is known. Valid settings give the real name. Otherwise a powerSave
// other than 0 or 1 points to a sleeping transmitter, shown by its status label if the link is up
// and status4 is 1, or else as SLEEP. The remaining cases give NO DATA.
QString ChInfoTransmitterColumn::ShowTransmitterName() const
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch || !m_form.m_context.frame->IsOnline())
        return kNoData;
    const TransmitterSettingsBlock& tx = ch->transmitterSettings;
    const TransmitterStatusBlock& st = ch->transmitterStatus;
    if (transmitterValid())
        return platform::ansiFieldToString(tx.transmitterName);
    if (st.status3 == 0)
        return tx.powerSave != 0 && tx.powerSave != 1 ? QStringLiteral("SLEEP") : kNoData;
    if ((st.status0 & 0x0F) != 0 || tx.powerSave == 0 || tx.powerSave == 1)
        return kNoData;
    return st.status4 == 1 ? platform::ansiFieldToString(st.transmitterLabel) : QStringLiteral("SLEEP");
}

// Refills the parts that depend on the transmitter's type; used when the page loads and after
// pairing. The order matters: the type list sets m_shownType for the input list, and the input
// list's selection decides what showAtt writes.
void ChInfoTransmitterColumn::ReloadTransmitterSection()
{
    const QString folder = m_form.m_context.definitions ? m_form.m_context.definitions->programFolder() : QString();
    FillTransmitterTypeList(folder);
    m_form.m_force = true;
    FillRfPowerCombo();
    FillInputLevelCombo();
    showAtt();
    showLcf();
    fillPhantom();
}

// Fills the whole column when the page is loaded: first the parts that depend on the type, then
// the name, power save, switches, time and power state.
void ChInfoTransmitterColumn::loadTransmitter()
{
    ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    ReloadTransmitterSection();
    const bool online = m_form.m_context.frame->IsOnline();
    QString name = m_form.m_initialTransmitterName;
    // Offline the record is the only source, so its name is used as it is. Online it is used only
    // once the connection is confirmed; until then NO DATA stands in.
    if (!online || ready()) {
        name = platform::ansiFieldToString(ch->transmitterSettings.transmitterName);
        if (name.contains(QLatin1Char('<')))
            name.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    } else {
        name = kNoData;
    }
    m_shownName = name;
    m_txName->setText(name);
    // Copies all sixteen bytes including any zeros, so the choice can be compared with the
    // fixed-size field byte for byte.
    m_choice.name = QByteArray(ch->transmitterSettings.transmitterName, 16);
    fillPowerSave();
    fillSwitches();
    showTime();
    showPowerState();
}

// Disabled controls cannot take the focus, so the first enabled one below is used. If there is
// none, the focus moves to the receiver column's RF remote button.
void ChInfoTransmitterColumn::focusNextAfterLcf()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_phantom, m_reset, m_sg, m_lock})
        if (w->isEnabled()) {
            w->setFocus();
            return;
        }
    m_form.m_column->m_remoteOn->setFocus();
}

// ---- Refresh and enable rules ------------------------------------------------------------------

void ChInfoTransmitterColumn::refreshTransmitter(bool lost)
{
    ChannelRecord* ch = m_form.channel();
    CDataManager* data = m_form.m_context.frame->GetDataManager();
    if (!ch || !data)
        return;
    const TransmitterSettingsBlock& tx = ch->transmitterSettings;
    const bool valid = transmitterValid();
    // Separates "connection lost or not confirmed" from "connected but without data". In the first
    // case the fields fall back to default texts such as 0dB or OFF, in the second they show NO
    // DATA.
    const bool stale = lost || !ready();
    const int nibble = stateNibble();
    const QString typeName = TransmitterTypeName(*ch, *data);
    // An open list is left alone, as refilling it would take the entries away from under the user.
    // The input list is refilled too, because its entries depend on the transmitter type.
    if (!m_type->droppedDown() && m_type->currentText() != typeName) {
        FillTransmitterTypeCombo(*ch, *data, *m_type, m_shownType);
        FillInputLevelCombo();
    }
    // Runs before the IsPending tests below, so that they already reflect the outcome of this
    // check.
    m_edits->verifyPending();
    // Reduces a list to one placeholder text. It rebuilds only if the list looks different, so
    // repeated refreshes do not disturb it.
    const auto one = [](PaneCombo* combo, const QString& text) {
        if (combo->count() != 1 || combo->itemText(0) != text) {
            combo->setItems({text}, {0});
            combo->setCurrentIndex(0);
        }
    };

    // The same pattern holds for the controls below: one whose change is still pending, or that
    // the user has open or focused, is skipped, so a refresh does not overwrite the user's input.
    if (!m_resend.IsPending(TransmitterChoice::TxName) && !m_txName->hasFocus()) {
        const QString name = !valid && nibble == 1 ? kNoData : ShowTransmitterName();
        if (name != m_shownName) {
            m_shownName = name;
            m_txName->setText(name);
        }
    }
    if (!m_resend.IsPending(TransmitterChoice::TxPowerSave) && !m_powerSave->droppedDown()) {
        if (!valid && nibble == 1) {
            one(m_powerSave, kNoData);
            m_choice.powerSave = tx.powerSave;
            m_shownAtt = m_shownLcf = -1;
        } else if (tx.powerSave != m_choice.powerSave || m_powerSave->count() < 2) {
            fillPowerSave();
        }
    }
    if (!m_resend.IsPending(TransmitterChoice::TxRfPower) && !m_rfPower->droppedDown()) {
        if (valid) {
            // In state 1 the list is cut down to the reported power alone. m_singleRfEntry
            // remembers this, so the entry is not rebuilt on each pass and the full table returns
            // once the state changes.
            if (nibble == 1) {
                if (!m_singleRfEntry) {
                    const QSignalBlocker block(m_rfPower);
                    m_rfPower->clear();
                    m_rfPower->addItem(rfText(tx.rfPower), tx.rfPower);
                    m_rfPower->setCurrentIndex(0);
                    m_singleRfEntry = true;
                }
            } else if (m_singleRfEntry || (!m_form.m_force && tx.rfPower != m_choice.rfPower)
                       || m_rfPower->currentText() == kNoData) {
                FillRfPowerCombo();
            }
        } else if (stale) {
            if (m_rfPower->currentText() == kNoData)
                FillRfPowerCombo();
        } else {
            one(m_rfPower, kNoData);
            // Zero has no valid level, so the next valid power differs from it and brings the
            // table back.
            m_choice.rfPower = 0;
        }
    }
    if (!m_resend.IsPending(TransmitterChoice::TxInput) && !m_input->droppedDown()) {
        if (!valid) {
            m_choice.input = 0;
            one(m_input, stale ? QStringLiteral("MIC") : kNoData);
        } else if ((tx.inputLevel >> 4) != m_choice.input || m_input->currentText() == kNoData) {
            FillInputLevelCombo();
            // The attenuation text depends on the chosen input, so its remembered value is made
            // invalid here and the block below redraws it in the same pass.
            m_shownAtt = -1;
        }
    }
    if (!m_resend.IsPending(TransmitterChoice::TxAtt) && !m_att->hasFocus()) {
        if (!valid) {
            m_att->setText(stale ? QStringLiteral("0dB") : kNoData);
            m_shownAtt = 0;
        } else if (m_form.m_force || std::int8_t(tx.att) != m_shownAtt || m_att->text() == kNoData) {
            showAtt();
        }
    }
    if (!m_resend.IsPending(TransmitterChoice::TxLcf) && !m_lcf->hasFocus()) {
        if (!valid) {
            m_lcf->setText(stale ? QStringLiteral("OFF") : kNoData);
            m_shownLcf = 0;
        } else if (m_form.m_force || tx.lcf * 5 != m_shownLcf || m_lcf->text() == kNoData) {
            // Compared in Hz, since m_shownLcf holds the displayed frequency and the record counts
            // in units of 5 Hz.
            showLcf();
        }
    }
    if (!m_resend.IsPending(TransmitterChoice::TxPhantom) && !m_phantom->droppedDown()) {
        if (!valid) {
            m_choice.phantom = 0;
            one(m_phantom, stale ? kNoFunctionText : kNoData);
        } else if ((tx.phantomSwitch >> 4) != m_choice.phantom || m_phantom->currentText() == kNoData) {
            fillPhantom();
        }
    }
    if (!m_resend.IsPending(TransmitterChoice::TxTime))
        showTime();
    const bool noBits = tx.switches < kFunctionBitsValid;
    // Handles both switch lists with one body; the bit number also selects the pending flag and
    // the remembered choice.
    for (auto [combo, bit, fallback] : {std::tuple{m_sg, 2, QStringLiteral("OFF")}, std::tuple{m_lock, 1, QStringLiteral("UNLOCK")}}) {
        if (m_resend.IsPending(bit == 2 ? TransmitterChoice::TxSg : TransmitterChoice::TxLock) || combo->droppedDown())
            continue;
        // A reference, so the -1 assigned below ends up in m_choice. As a switch bit is 0 or 1,
        // that value forces a refill when valid data returns.
        int& desired = bit == 2 ? m_choice.sg : m_choice.lock;
        if (valid && noBits) {
            one(combo, kNoData);
        } else if (valid) {
            if (((tx.switches >> bit) & 1) != desired || combo->count() < 2)
                fillSwitches();
        } else {
            one(combo, ready() ? kNoData : fallback);
            desired = -1;
        }
    }
    showPowerState();
}

// Decides for each control whether it may be used. It starts with all of them disabled and lets
// transmitterEnables switch on the permitted ones, so a case that is not handled there stays
// disabled.
void ChInfoTransmitterColumn::applyTransmitterEnableRules(bool gateClosed)
{
    const std::initializer_list<QWidget*> all = {m_type,    m_txName, m_powerSave, m_rfPower, m_input, m_att,  m_attSpin,
                                                 m_lcf,     m_lcfSpin, m_phantom,  m_reset,   m_sg,    m_lock};
    // Focus memory: the control is taken before the rules disable it; the
    // refresh gives the focus back once the settings are valid again.
    if (m_form.m_focusArmed && m_form.m_context.frame->IsOnline() && !transmitterValid()) {
        QWidget* focus = QApplication::focusWidget();
        m_form.m_rememberedFocus = nullptr;
        for (QWidget* w : all)
            if (w == focus && w != m_type && w != m_powerSave)
                m_form.m_rememberedFocus = w;
        // Disarmed after the first look, because a later pass would find the controls disabled and
        // overwrite the remembered one with null.
        m_form.m_focusArmed = false;
    }
    QHash<QWidget*, bool> on;
    for (QWidget* w : all)
        on[w] = false;
    transmitterEnables(gateClosed, on);
    for (QWidget* w : all) {
        // A disabled control would pass the focus on, perhaps to a page
        // button that switches the page; the pane keeps it instead.
        if (!on[w] && w->hasFocus())
            m_form.setFocus();
        w->setEnabled(on[w]);
    }
}

// Fills in the permitted controls, from the strongest restriction to the weakest. A closed gate, a
// locked page or a disconnected receiver allows nothing; offline allows editing of the stored
// values; online depends on the transmitter's state and data.
void ChInfoTransmitterColumn::transmitterEnables(bool gateClosed, QHash<QWidget*, bool>& on) const
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch || gateClosed || m_form.m_locked)
        return;
    const TransmitterSettingsBlock& tx = ch->transmitterSettings;
    const int phantom = tx.phantomSwitch >> 4;
    const int input = tx.inputLevel >> 4;
    if (!m_form.m_context.frame->IsOnline()) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_type, m_txName, m_powerSave, m_rfPower, m_input, m_lcf,
                                                          m_lcfSpin, m_sg, m_lock})
            on[w] = true;
        const bool mic = m_input->currentText() == QLatin1String("MIC");
        // Offline the displayed input decides, so the attenuator follows a choice in the list;
        // online the value reported in the record is used instead.
        on[m_att] = on[m_attSpin] = mic;
        on[m_phantom] = phantom > 0;
        return;
    }
    if (m_form.m_context.frame->IsReceiverDisconnected(m_form.m_address))
        return;
    const int nibble = stateNibble();
    if (!transmitterValid()) {
        // Without valid data, power save is the one control left usable, and only in state 0.
        on[m_powerSave] = nibble == 0;
        return;
    }
    if (nibble != 0)
        return;
    const bool extended = m_form.m_context.frame->GetDataManager()->IsExtendedStatusReceiver(m_form.m_address) && linkUp();
    const auto& table = ch->transmitterType.lcfEntries;
    // An empty table sets no limit. Otherwise the value must lie between the first and last
    // entries, which relies on the table being in ascending order; record and entries share the
    // same 5 Hz unit.
    const bool lcfInTable = table.empty() || (tx.lcf >= table.front() && tx.lcf <= table.back());
    const bool inputKnown = input == 1 || input == 2;
    on[m_txName] = extended;
    on[m_powerSave] = tx.powerSave == 0 || tx.powerSave == 1 || tx.powerSave == kSleep;
    on[m_rfPower] = isRfLevel(tx.rfPower >> 12);
    on[m_input] = extended && inputKnown;
    on[m_att] = on[m_attSpin] = input == 1;
    on[m_lcf] = on[m_lcfSpin] = lcfInTable;
    on[m_phantom] = phantom > 0 && phantom < 3;
    on[m_reset] = on[m_sg] = on[m_lock] = extended;
}

// ---- Keys and focus of the edits ---------------------------------------------------------------

bool ChInfoTransmitterColumn::transmitterKey(QObject* watched, QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool escape = e->key() == Qt::Key_Escape;
    if (watched == m_txName) {
        if (enter) {
            // The typed text becomes the shown name at once, and the pending mark keeps the
            // refresh away from it. Nothing is sent here; that is left to the one-shot timer 800.
            m_shownName = m_txName->text();
            m_nameEdited = true;
            m_edits->markPending(TransmitterChoice::TxName);
            m_form.setOneShotTimer(800, 1);
            m_powerSave->setFocus();
            return true;
        }
        if (escape) {
            m_txName->setText(m_shownName);
            // Escape also drops a name change that is still waiting to be resent, not just the
            // text being typed.
            m_resend.Clear(TransmitterChoice::TxName);
            m_powerSave->setFocus();
            return true;
        }
        return false;
    }
    if (watched == m_att) {
        if (enter)
            m_edits->onAttEntered();
        else if (escape)
            m_lcf->setFocus();
        else if (!e->text().isEmpty() && e->text().at(0).isPrint()
                 && m_att->text().size() - m_att->selectedText().size() >= 2)
            return true; // at most two characters
        else
            return false;
        return true;
    }
    if (watched == m_lcf) {
        if (enter) {
            m_edits->onLcfEntered();
        } else if (escape) {
            // Covers both 0 and the -1 used as an invalid mark. The number is written without its
            // unit, which the loss of focus adds again.
            m_lcf->setText(m_shownLcf <= 0 ? QStringLiteral("OFF") : QString::number(m_shownLcf));
            focusNextAfterLcf();
        } else if (!e->text().isEmpty() && e->text().at(0).isPrint()
                   && m_lcf->text().size() - m_lcf->selectedText().size() >= 3) {
            return true; // at most three characters
        } else {
            return false;
        }
        return true;
    }
    return false;
}

// Switches the edits between display and entry form. Gaining the focus removes the unit and
// selects the text, so that typing replaces it; losing the focus restores the display form.
// Returns false for objects other than the three edits.
bool ChInfoTransmitterColumn::transmitterFocus(QObject* watched, bool in)
{
    if (watched == m_txName) {
        if (in) {
            // The NO DATA placeholder is cleared so that it need not be deleted by hand. If
            // nothing is typed, the branch below restores the shown name.
            if (m_txName->text() == kNoData && !m_nameEdited)
                m_txName->clear();
            m_txName->selectAll();
        } else if (m_txName->text().isEmpty()) {
            m_txName->setText(m_shownName);
        }
        return true;
    }
    if (watched == m_att) {
        if (in) {
            QString t = m_att->text();
            m_att->setText(t.remove(QLatin1Char('d')).remove(QLatin1Char('B')));
            m_att->selectAll();
        } else {
            // Written from the accepted choice and not from the edit, so digits that were typed
            // but not confirmed with Enter are discarded.
            m_att->setText(QStringLiteral("%1dB").arg(m_choice.att));
        }
        return true;
    }
    if (watched == m_lcf) {
        if (in) {
            QString t = m_lcf->text();
            // "100Hz" becomes "100", while "OFF" contains neither letter and stays as it is.
            m_lcf->setText(t.remove(QLatin1Char('H')).remove(QLatin1Char('z')));
            m_lcf->selectAll();
        } else {
            m_lcf->setText(m_choice.lcf == 0 ? QStringLiteral("OFF") : QStringLiteral("%1Hz").arg(m_choice.lcf));
        }
        return true;
    }
    return false;
}

bool ChInfoTransmitterColumn::isCombo(const QObject* w) const
{
    return w == m_type || w == m_powerSave || w == m_rfPower || w == m_input || w == m_phantom;
}
