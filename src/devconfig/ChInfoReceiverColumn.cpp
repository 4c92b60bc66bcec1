/*
 * Builds the receiver controls of a channel page, shows the records in them and decides which can
 * be used. User changes go out through the connections made in the constructor to
 * ChInfoReceiverEdits; values come back through Load, which fills the whole column, and Refresh,
 * which compares the records with the m_shown values from earlier fills to find what needs
 * redoing. ApplyEnableRules counts the entries of the band list, so it has to run after that list
 * is filled. FilterEvent takes wheel, focus and key events and lets the transmitter column have
 * its turn at focus and keys.
 */
#include "devconfig/ChInfoReceiverColumn.h"

#include "devconfig/ChInfoForm.h"
#include "devconfig/ChInfoReceiverEdits.h"
#include "devconfig/ChInfoTransmitterColumn.h"

#include "controls/DspOptComboBox.h"
#include "controls/XListHelpers.h"
#include "devconfig/PaneControls.h"
#include "devconfig/PlanChannelText.h"
#include "devices/DeviceFrame.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "model/FirmwareGates.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace {
// Besides filling lists, this text is compared in FilterEvent, so that an unbalanced entry without
// a function is not treated as a dB value.
const QString kNoFunction = QStringLiteral("NO FUNCTION");
// Index i is the same choice in both arrays and in m_encryption, and stands for encryption mode i
// + 1.
const int kEncryptionIds[3] = {50107, 50108, 50109};
const char* const kEncryptionTexts[3] = {"OFF", "Password", "Secure Key"};
} // namespace

// The form is the Qt parent of the controls and deletes them; the column keeps plain pointers.
// Each control's object name is its numeric id.
ChInfoReceiverColumn::ChInfoReceiverColumn(CChInfoForm& form, ChInfoReceiverEdits& edits)
    : m_form(form), m_edits(edits)
{
    m_band = new CDspOptComboBox(&m_form, 50003);
    m_band->setGeometry(117, 36, 130, 26);
    const auto text = [this](int id, QRect r) {
        auto* label = new QLabel(&m_form);
        label->setObjectName(QString::number(id));
        // Plain text keeps group and channel names from being read as rich text if they contain
        // markup characters.
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(r);
        label->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: rgb(22,22,22);"));
        return label;
    };
    const auto button = [this](int id, const QString& caption, QRect r) {
        auto* b = new QPushButton(caption, &m_form);
        b->setObjectName(QString::number(id));
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };
    m_gpch = text(1558, QRect(117, 66, 100, 23));
    m_select = button(1559, QStringLiteral("..."), QRect(221, 65, 26, 26));
    m_frequency = text(50112, QRect(117, 96, 130, 23));
    m_activeScan = button(50104, QStringLiteral("Active Channel Scan"), QRect(117, 126, 130, 26));
    m_clearScan = button(50103, QStringLiteral("Clear Channel Scan"), QRect(117, 156, 130, 26));
    // The boxes sit 26 pixels apart, at y 193, 219 and 245.
    for (int i = 0; i < 3; ++i)
        m_encryption[std::size_t(i)] = static_cast<QCheckBox*>(
            makeCheck(&m_form, kEncryptionIds[i], QString::fromLatin1(kEncryptionTexts[i]), 117, 193 + 26 * i, 100));
    for (QCheckBox* b : m_encryption)
        b->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    m_codec = new PaneCombo(&m_form, 1318, {117, 276, 130, 26});
    m_bal = new PaneCombo(&m_form, 1317, {117, 306, 130, 26});
    m_bal->setMaxVisibleItems(5);
    m_unbal = new QLineEdit(&m_form);
    m_unbal->setObjectName(QStringLiteral("1629"));
    m_unbal->setGeometry(117, 336, 108, 24);
    m_unbalSpin = new QSpinBox(&m_form);
    m_unbalSpin->setObjectName(QStringLiteral("1626"));
    m_unbalSpin->setGeometry(224, 336, 24, 24);
    m_unbalSpin->setRange(0, CChInfoForm::kUnbalMax);
    // The spin box counts steps, not dB, so its number is hidden and only the arrows are of use;
    // the value is read in the edit beside it.
    m_unbalSpin->setStyleSheet(QStringLiteral("color: transparent;"));
    m_ground = new PaneCombo(&m_form, 1627, {117, 366, 130, 26});
    m_af = new PaneCombo(&m_form, 1874, {117, 396, 130, 26});

    m_remoteOn = new QRadioButton(QStringLiteral("ON"), &m_form);
    m_remoteOn->setObjectName(QStringLiteral("50106"));
    m_remoteOn->setGeometry(394, 427, 50, 20);
    m_remoteOff = new QRadioButton(QStringLiteral("OFF"), &m_form);
    m_remoteOff->setObjectName(QStringLiteral("50105"));
    m_remoteOff->setGeometry(450, 427, 50, 20);
    // The group makes the two buttons exclusive and hands its ids to onRfRemote: 0 for OFF, 1 for
    // ON.
    auto* remote = new QButtonGroup(&m_form);
    remote->addButton(m_remoteOff, 0);
    remote->addButton(m_remoteOn, 1);
    for (QRadioButton* b : {m_remoteOn, m_remoteOff})
        b->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    m_pairing = button(50124, QStringLiteral("Pairing"), QRect(394, 455, 60, 26));
    QFont pairingFont(QStringLiteral("Arial"));
    pairingFont.setPixelSize(12);
    m_pairing->setFont(pairingFont);
    QObject::connect(remote, &QButtonGroup::idClicked, &m_form, [this](int id) { m_edits.onRfRemote(id); });
    QObject::connect(m_pairing, &QPushButton::clicked, &m_form, [this] { m_edits.onPairing(); });

    // activated, clicked and idClicked report user actions and stay silent on setCurrentIndex and
    // setChecked, so filling the controls from the records does not come back as an edit. Keep
    // these signals rather than currentIndexChanged or toggled.
    QObject::connect(m_band, &QComboBox::activated, &m_form, [this](int i) { m_edits.onBand(i); });
    QObject::connect(m_select, &QPushButton::clicked, &m_form, [this] { m_edits.onGpCh(); });
    QObject::connect(m_activeScan, &QPushButton::clicked, &m_form, [this] { m_edits.onScan(true); });
    QObject::connect(m_clearScan, &QPushButton::clicked, &m_form, [this] { m_edits.onScan(false); });
    QObject::connect(m_encryption[0], &QCheckBox::clicked, &m_form, [this] { m_edits.onEncryptionOff(); });
    QObject::connect(m_encryption[1], &QCheckBox::clicked, &m_form, [this] { m_edits.onEncryptionPassword(); });
    QObject::connect(m_encryption[2], &QCheckBox::clicked, &m_form, [this] { m_edits.onEncryptionSecureKey(); });
    QObject::connect(m_codec, &QComboBox::activated, &m_form, [this](int i) { m_edits.onCodec(i); });
    QObject::connect(m_bal, &QComboBox::activated, &m_form, [this](int i) { m_edits.onBal(i); });
    // Unlike the signals above, valueChanged also fires when code sets the value, which is why
    // ShowUnbal blocks the spin box's signals.
    QObject::connect(m_unbalSpin, &QSpinBox::valueChanged, &m_form, [this](int v) { m_edits.onUnbal(v); });
    QObject::connect(m_ground, &QComboBox::activated, &m_form, [this](int i) { m_edits.onGroundLift(i); });
    QObject::connect(m_af, &QComboBox::activated, &m_form, [this](int i) { m_edits.onAfOutput(i); });
}

// Lists the recommended bands of the region's band block and selects the channel's current one. An
// open list is left alone, so that entries do not change under the user; a caller that must refill
// has to close it first, as Refresh does.
void ChInfoReceiverColumn::FillBandCombo(int destinationCode, int bandBlock)
{
    if (m_band->isDropped())
        return;
    m_band->ResetContent();
    const ChannelRecord* ch = m_form.channel();
    // Without a channel or a model class there is one placeholder entry, and ApplyEnableRules
    // keeps a list of fewer than two entries disabled.
    if (m_form.modelClass() == 0 || !ch) {
        m_band->addItem(kNoFunction, ChInfoReceiverEdits::kNoFunctionData);
        m_band->setCurrentIndex(0);
        return;
    }
    ChannelPlanTree& plan = m_form.m_context.frame->GetDataManager()->ChannelPlan();
    const int region = plan.FindRegionIndex(destinationCode);
    // An unknown region or block gives a negative index. The loop is then skipped and the list
    // stays empty.
    const int position = region >= 0 ? plan.FindBandBlockPosition(region, bandBlock) : -1;
    const int band = ch->channelStatus.band;
    int selected = -1;
    if (region >= 0 && position >= 0 && position < int(plan.GetRegionAt(region).bandBlocks.size()))
        for (const ChannelPlanBand& b : plan.GetRegionAt(region).bandBlocks[std::size_t(position)].bands) {
            // Bands outside the recommended plan are not offered, even if the channel is using
            // one; that case is handled after the loop.
            if (!plan.Recommended().Band(b.bandCode))
                continue;
            m_band->addItem(b.bandName, b.bandCode);
            if (b.bandCode == band)
                selected = m_band->count() - 1;
        }
    if (selected >= 0) {
        m_band->setCurrentIndex(selected);
        return;
    }
    // The current band is not in the list. If it is not recommended but its code has a name, the
    // name is shown in parentheses without becoming an entry that could be picked.
    if (!plan.Recommended().Band(band) && plan.Codes().bandCodeToName.contains(quint8(band)))
        m_band->SetDisplayText(QLatin1Char('(') + plan.Codes().bandCodeToName.value(quint8(band)) + QLatin1Char(')'),
                               band);
    m_band->SelectItem(-1);
}

// Looks up the channel's group and number in the plan for the band in use and shows name and
// frequency, in parentheses when the channel is not recommended. If the plan has no such channel,
// both labels keep their previous text.
void ChInfoReceiverColumn::ShowGpChLabels(int destinationCode)
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    ChannelPlanTree& plan = m_form.m_context.frame->GetDataManager()->ChannelPlan();
    const int band = m_form.bandInUse();
    const int group = ch->channelStatus.group;
    const int number = ch->channelStatus.channelNumber;
    const ChannelPlanChannel* c = findPlanChannel(plan, destinationCode, band, group, number);
    if (!c)
        return;
    const QString label = c->groupName + QLatin1Char('/') + planChannelName(*c);
    const QString mhz = QString::asprintf("%.3fMHz", double(c->frequency));
    const bool recommended = isRecommendedChannel(plan, band, group, number);
    m_gpch->setText(recommended ? label : QLatin1Char('(') + label + QLatin1Char(')'));
    m_frequency->setText(recommended ? mhz : QLatin1Char('(') + mhz + QLatin1Char(')'));
}

// Offers one entry for each mode from 0 to the device's maximum, with names counted from 1: a
// maximum of 2 gives MODE1, MODE2 and MODE3 with the values 0, 1 and 2.
void ChInfoReceiverColumn::FillCodecModeCombo()
{
    m_codec->clear();
    const ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    const int mode = ch->channelStatus.codecMode;
    if (m_form.modelClass() == 0) {
        m_codec->addItem(kNoFunction, mode);
        m_codec->setCurrentIndex(0);
        m_shownCodec = mode;
        return;
    }
    int max = 0;
    // When the maximum cannot be had, the combo stays empty and m_shownCodec keeps its old value.
    if (!m_form.m_context.frame->GetDataManager()->GetMaxCodecMode(m_form.m_address, max))
        return;
    for (int m = 0; m <= max; ++m)
        m_codec->addItem(QStringLiteral("MODE%1").arg(m + 1), m);
    // A mode above the maximum shows as MODE1, but m_shownCodec keeps the real value, so Refresh
    // does not take the mismatch for a new change.
    m_codec->setCurrentIndex(mode <= max ? mode : 0);
    m_shownCodec = mode;
}

// Fills the lists whose entries depend on the model, and fits the layout to it. It also writes to
// the record: an attenuation or ground lift out of range is set to 0 there.
void ChInfoReceiverColumn::FillSimpleLists()
{
    ReceiverRecord* rx = m_form.receiver();
    ChannelRecord* ch = m_form.channel();
    if (!rx || !ch)
        return;
    ChannelStatusBlock& cs = ch->channelStatus;
    const int model = rx->modelCode;
    if (model == kModelDezH07CK)
        m_bal->setItems({kNoFunction}, {ChInfoReceiverEdits::kNoFunctionData});
    else
        m_bal->setItems({QStringLiteral("MIC"), QStringLiteral("LINE")}, {0, 1});
    // A level that is not in the list falls back to the first entry, MIC.
    m_bal->setCurrentIndex(model == kModelDezH07CK ? 0 : std::max(0, m_bal->indexOfValue(cs.balOutLevel)));
    m_shownBal = cs.balOutLevel;
    // This must come before ShowUnbal, which reads the same field and does no range check of its
    // own.
    if (cs.unbalOutAtt > CChInfoForm::kUnbalMax)
        cs.unbalOutAtt = 0;
    ShowUnbal();
    if (cs.groundLift > 1)
        cs.groundLift = 0;
    if (model == kModelDezM08C || model == kModelDezM08CK) {
        m_ground->setItems({QStringLiteral("GROUND"), QStringLiteral("LIFT")}, {0, 1});
        m_ground->setCurrentIndex(cs.groundLift);
    } else {
        m_ground->setItems({kNoFunction}, {ChInfoReceiverEdits::kNoFunctionData});
        m_ground->setCurrentIndex(0);
    }
    m_shownGround = cs.groundLift;
    // Offline there is no device to ask, so the output is taken as supported and can be edited in
    // the records.
    const bool af = !m_form.m_context.frame->IsOnline() || m_form.m_context.frame->GetDataManager()->IsAfOutputSupported(m_form.m_address);
    if (af) {
        m_af->setItems({QStringLiteral("MUTING"), QStringLiteral("UNMUTING")}, {0, ChInfoReceiverEdits::kAfUnmuting});
        m_af->setCurrentIndex(cs.afOutput == ChInfoReceiverEdits::kAfUnmuting ? 1 : 0);
    } else {
        m_af->setItems({kNoFunction}, {ChInfoReceiverEdits::kNoFunctionData});
        m_af->setCurrentIndex(0);
    }
    m_shownAf = cs.afOutput;
    // The portable receiver has neither balanced nor unbalanced output.
    const bool portable = model == kModelDezH07CK;
    for (QWidget* w : {static_cast<QWidget*>(m_bal), static_cast<QWidget*>(m_unbal), static_cast<QWidget*>(m_unbalSpin),
                       static_cast<QWidget*>(m_ground)})
        w->setVisible(!portable);
    // On the portable receiver this combo moves up into the row of the hidden balanced output; on
    // other models it goes back to its own row.
    m_af->move(117, portable ? 306 : 396);
    m_form.update();
}

// Shows the attenuation step as dB, 3 dB a step: step 4 reads "12dB" and the highest, 7, reads
// "21dB". Only kModelDezM08C has this setting.
void ChInfoReceiverColumn::ShowUnbal()
{
    const ReceiverRecord* rx = m_form.receiver();
    const ChannelRecord* ch = m_form.channel();
    if (!rx || !ch)
        return;
    const int value = ch->channelStatus.unbalOutAtt;
    m_shownUnbal = value;
    if (rx->modelCode != kModelDezM08C) {
        m_unbal->setText(kNoFunction);
        return;
    }
    // While the user is typing, the text is left alone; FilterEvent writes the record's value back
    // when focus leaves.
    if (!m_unbal->hasFocus())
        m_unbal->setText(QStringLiteral("%1dB").arg(value * CChInfoForm::kUnbalStepDb));
    // Without the blocker, setValue would fire valueChanged and a value just read from the records
    // would reach onUnbal as a user edit.
    const QSignalBlocker block(m_unbalSpin);
    m_unbalSpin->setValue(value);
}

// Ticks the one box that matches the mode; mode 2, for example, ticks index 1, Password. A mode
// out of range changes neither the boxes nor m_shownMode. The check boxes are in no button group,
// so the other two have to be cleared here.
void ChInfoReceiverColumn::ShowEncryption(int mode)
{
    if (mode < ChInfoReceiverEdits::kEncryptionOff || mode > ChInfoReceiverEdits::kEncryptionSecureKey)
        return;
    m_shownMode = mode;
    for (int i = 0; i < 3; ++i)
        m_encryption[std::size_t(i)]->setChecked(i + 1 == mode);
}

void ChInfoReceiverColumn::ShowRfRemote()
{
    const ChannelRecord* ch = m_form.channel();
    if (!ch)
        return;
    m_shownRemote = ch->transmitterStatus.rfRemoteState;
    // A pairing scan shows OFF.
    (m_shownRemote == ChInfoReceiverEdits::kRemoteOn ? m_remoteOn : m_remoteOff)->setChecked(true);
}

// Band block, band, group and channel are noted here because FillBandCombo and ShowGpChLabels do
// not note them; the other fills set their own m_shown values. A missed one would make the next
// Refresh see a change that is not there.
void ChInfoReceiverColumn::Load(const ReceiverRecord& rx, const ChannelRecord& ch)
{
    FillBandCombo(rx.destinationCode, rx.receiverBlock.bandBlock);
    ShowGpChLabels(rx.destinationCode);
    m_shownBandBlock = rx.receiverBlock.bandBlock;
    m_shownBand = ch.channelStatus.band;
    m_shownGroup = ch.channelStatus.group;
    m_shownChannel = ch.channelStatus.channelNumber;
    ShowEncryption(ch.channelStatus.encryptionMode);
    FillCodecModeCombo();
    FillSimpleLists();
    ShowRfRemote();
}

// The fills called from here read the form's own channel record, not `cs`, so both must hold the
// same values when this runs.
void ChInfoReceiverColumn::Refresh(const ReceiverRecord& receiver, const ChannelStatusBlock& cs)
{
    const ReceiverRecord* rx = &receiver;
    if (rx->receiverBlock.bandBlock != m_shownBandBlock) {
        m_shownBandBlock = rx->receiverBlock.bandBlock;
        // FillBandCombo does nothing while the list is open. The old block's bands no longer
        // apply, so the list is closed first.
        if (m_band->isDropped())
            m_band->hidePopup();
        FillBandCombo(rx->destinationCode, rx->receiverBlock.bandBlock);
        m_shownBand = cs.band;
        FillCodecModeCombo();
    } else if (cs.band != m_shownBand) {
        m_shownBand = cs.band;
        if (m_form.modelClass() != 0)
            FillBandCombo(rx->destinationCode, rx->receiverBlock.bandBlock);
    }
    if (cs.group != m_shownGroup || cs.channelNumber != m_shownChannel) {
        m_shownGroup = cs.group;
        m_shownChannel = cs.channelNumber;
        ShowGpChLabels(rx->destinationCode);
    }
    if (cs.encryptionMode != m_shownMode)
        ShowEncryption(cs.encryptionMode);
    // With the list open, the change is neither shown nor noted in m_shownCodec, so it is still
    // found by the first call after the list closes. The balanced output and ground lift below
    // work the same way.
    if (!m_codec->droppedDown() && cs.codecMode != m_shownCodec && m_form.modelClass() != 0) {
        m_shownCodec = cs.codecMode;
        const int at = m_codec->indexOfValue(cs.codecMode);
        m_codec->setCurrentIndex(at < 0 ? 0 : at);
    }
    if (!m_bal->droppedDown() && cs.balOutLevel != m_shownBal && rx->modelCode != kModelDezH07CK) {
        m_shownBal = cs.balOutLevel;
        m_bal->setCurrentIndex(std::max(0, m_bal->indexOfValue(cs.balOutLevel)));
    }
    if (rx->modelCode == kModelDezM08C && cs.unbalOutAtt != m_shownUnbal)
        ShowUnbal();
    if (!m_ground->droppedDown() && cs.groundLift != m_shownGround
        && (rx->modelCode == kModelDezM08C || rx->modelCode == kModelDezM08CK)) {
        m_shownGround = cs.groundLift;
        m_ground->setCurrentIndex(cs.groundLift > 1 ? 0 : cs.groundLift);
    }
    if (!m_form.m_context.frame->GetDataManager()->IsAfOutputSupported(m_form.m_address)) {
        m_af->setItems({kNoFunction}, {ChInfoReceiverEdits::kNoFunctionData});
        m_af->setCurrentIndex(0);
    } else if (!m_af->droppedDown() && (m_af->count() < 2 || cs.afOutput != m_shownAf)) {
        m_af->setItems({QStringLiteral("MUTING"), QStringLiteral("UNMUTING")}, {0, ChInfoReceiverEdits::kAfUnmuting});
        m_af->setCurrentIndex(cs.afOutput == ChInfoReceiverEdits::kAfUnmuting ? 1 : 0);
        m_shownAf = cs.afOutput;
    }
}

// Enables the controls by lock state, connection, running scan and model. Offline, the settings
// can still be edited, but the scans and pairing need a connected device. Returns whether the gate
// is closed, which leaves the whole column disabled.
bool ChInfoReceiverColumn::ApplyEnableRules(const ReceiverRecord& receiver, int locked)
{
    const ReceiverRecord* rx = &receiver;
    const bool online = m_form.m_context.frame->IsOnline();
    const bool lost = online && m_form.disconnected();
    const int model = rx->modelCode;
    const int klass = m_form.modelClass();
    const bool scanning = online && m_form.m_context.shell && m_form.m_context.shell->IsReceiverScanning(m_form.m_address);
    const bool connected = online && !lost;
    // The portable receiver's slot may hold no channel here.
    const int bit = m_form.m_channel == 1 && connected ? 0 : 1;
    const bool gateClosed = model == kModelDezH07CK && !((rx->receiverBlock.channelPresence >> bit) & 1);
    const bool usable = !locked && !lost;
    CDataManager* data = m_form.m_context.frame->GetDataManager();
    const bool af = !online || data->IsAfOutputSupported(m_form.m_address);
    // Online the answer depends on the receiver and host; offline only the model decides.
    const bool codec = online ? IsCodecModeSettable(rx, data->host(), true)
                              : (model == kModelDezM08CK || model == kModelDezH07CK);
    // A running scan blocks the band, the group/channel selection and the start of another scan,
    // but not codec or output settings.
    bool band = usable && (klass == 1 || klass == 2) && !(connected && scanning);
    bool select = usable && !(connected && scanning);
    bool scans = usable && connected && !scanning;
    bool codecOn = usable && codec;
    bool afOn = usable && af;
    bool bal = usable && model != kModelDezH07CK;
    bool unbal = usable && model == kModelDezM08C;
    bool ground = usable && (model == kModelDezM08C || model == kModelDezM08CK);
    if (model == kModelDezH07CK) {
        if (gateClosed)
            band = select = scans = codecOn = afOn = false;
        bal = unbal = ground = false;
    }
    // With fewer than two entries there is nothing to choose: the list is empty, holds the
    // placeholder or has a single band.
    if (m_band->count() < 2)
        band = false;
    m_band->setEnabled(band);
    m_select->setEnabled(select);
    m_activeScan->setEnabled(scans);
    m_clearScan->setEnabled(scans);
    m_codec->setEnabled(codecOn);
    m_bal->setEnabled(bal);
    m_unbal->setEnabled(unbal);
    m_unbalSpin->setEnabled(unbal);
    m_ground->setEnabled(ground);
    m_af->setEnabled(afOn);
    const bool encryption = !gateClosed && usable;
    for (QCheckBox* b : m_encryption)
        b->setEnabled(encryption);
    const bool remote = !gateClosed && !locked && !lost;
    m_remoteOn->setEnabled(remote);
    m_remoteOff->setEnabled(remote);
    m_pairing->setEnabled(remote && connected);
    return gateClosed;
}

// Returning true swallows the event; false lets the control handle it as usual.
bool ChInfoReceiverColumn::FilterEvent(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        const QWidget* w = qobject_cast<QWidget*>(watched);
        // Qt changes a combo or spin box value on the wheel, so scrolling across the page could
        // alter a setting by accident.
        if (w == m_band || w == m_codec || w == m_bal || w == m_unbal || w == m_unbalSpin || w == m_ground 
            || m_form.m_tx->isCombo(w))
            return true;
        return false;
    }
    // When the transmitter column claims the focus change, the unbalanced entry's handling is
    // skipped, but the event still reaches its control.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && m_form.m_tx->transmitterFocus(watched, event->type() == QEvent::FocusIn))
        return false;
    if (event->type() == QEvent::FocusIn && watched == m_unbal) {
        QString t = m_unbal->text();
        if (t != kNoFunction) {
            // The unit is taken off for editing, "12dB" becoming "12", and the rest is selected so
            // that typing replaces it.
            t.remove(QLatin1Char('d')).remove(QLatin1Char('B'));
            m_unbal->setText(t);
            m_unbal->selectAll();
        }
        return false;
    }
    // Leaving the field shows the record's value again, so a number typed but not confirmed with
    // Return is dropped: with step 4 in the record, a typed "15" goes back to "12dB".
    if (event->type() == QEvent::FocusOut && watched == m_unbal) {
        const ChannelRecord* ch = m_form.channel();
        const ReceiverRecord* rx = m_form.receiver();
        if (ch && rx && rx->modelCode == kModelDezM08C)
            m_unbal->setText(QStringLiteral("%1dB").arg(ch->channelStatus.unbalOutAtt * CChInfoForm::kUnbalStepDb));
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // The order of the key checks matters, as the first match ends the search. In the
    // two-character limit, selected text does not count because typing replaces it: "12" fully
    // selected counts as 0 and accepts a digit, while unselected it counts as 2 and the key is
    // swallowed.
    auto* e = static_cast<QKeyEvent*>(event);
    if (watched == m_unbal && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        m_edits.onUnbalEntered();
        return true;
    }
    // At most two characters are typed.
    if (watched == m_unbal && !e->text().isEmpty() && e->text().at(0).isPrint()
        && m_unbal->text().size() - m_unbal->selectedText().size() >= 2)
        return true;
    if (watched == m_unbal && e->key() == Qt::Key_Escape) {
        // Moving the focus away triggers the FocusOut branch, which is what undoes the typed text.
        m_ground->setFocus();
        return true;
    }
    // The transmitter column must be asked before the general Escape rule below, or it would not
    // get that key.
    if (m_form.m_tx->transmitterKey(watched, e))
        return true;
    // Escape stops here instead of passing on to a parent widget.
    if (e->key() == Qt::Key_Escape)
        return true;
    for (int i = 0; i < 3; ++i) {
        if (watched != m_encryption[std::size_t(i)])
            continue;
        // Arrow keys move only the focus, not the tick, and wrap around: (0 + 2) % 3 goes from OFF
        // to Secure Key, and (2 + 1) % 3 goes back to OFF.
        if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Up) {
            m_encryption[std::size_t((i + 2) % 3)]->setFocus();
            return true;
        }
        if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Down) {
            m_encryption[std::size_t((i + 1) % 3)]->setFocus();
            return true;
        }
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (watched == m_select || watched == m_activeScan || watched == m_clearScan || watched == m_pairing)) {
        // click() takes the same path as a mouse click and does nothing on a disabled button.
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    return false;
}
