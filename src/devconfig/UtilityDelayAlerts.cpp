/*
 * Builds the delay radios, delay labels and alert checks as children of the page and keeps them in
 * step with the receiver's record. Show copies the record into the controls; a click goes the
 * other way, through the page's set with a writer that changes one field. CreateDelayLabels has to
 * run before Place, Show or UpdateDelayTexts, since those use the labels without a test. Show and
 * UpdateDelayTexts also need the page to have a record.
 */
#include "devconfig/UtilityDelayAlerts.h"

#include "devconfig/PaneControls.h"
#include "devconfig/SystemDelay.h"
#include "devconfig/UtilForm.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "model/ModelTables.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace {
constexpr std::uint8_t kCmdDelayAdjust = 23, kCmdAlerts = 25;
// The four tables run in parallel, and their index is also the index into alertFunctions. Id 1606
// stands before 1605, so an id can't be computed from the index.
const int kAlertIds[8] = {1601, 1602, 1603, 1604, 1606, 1605, 1607, 1608};
const char* const kAlertTexts[8] = {"RF low", "RF over", "QL low", "AF Peak", "Transmitter Battery low",
                                    "Encryption unmatch", "External word sync unlock", "Codec mode unmatch"};
const int kAlertY[8] = {74, 102, 130, 158, 186, 214, 242, 270};
const int kAlertWidth[8] = {65, 70, 65, 70, 150, 135, 170, 150};

// Reads three bytes: one single value, then a 16-bit number with its high byte first. Bytes 2, 1,
// 44 give {2, 300}.
DelayPair pairAt(const std::uint8_t* b) { return {b[0], std::uint16_t(b[1] << 8 | b[2])}; }
} // namespace

UtilityDelayAlerts::UtilityDelayAlerts(CUtilForm& form) : m_form(form)
{
    m_delayTexts.fill(QStringLiteral("-.-ms"));
    m_delayOn = new QRadioButton(QStringLiteral("ON"), &m_form);
    m_delayOn->setObjectName(QStringLiteral("50008"));
    m_delayOn->setGeometry(122, 345, 50, 20);
    m_delayOff = new QRadioButton(QStringLiteral("OFF"), &m_form);
    m_delayOff->setObjectName(QStringLiteral("50009"));
    m_delayOff->setGeometry(175, 345, 50, 20);
    for (int i = 0; i < 8; ++i) {
        m_alerts[i] = static_cast<QCheckBox*>(
            makeCheck(&m_form, kAlertIds[i], QString::fromLatin1(kAlertTexts[i]), 294, kAlertY[i], kAlertWidth[i]));
        // Qt emits clicked for a user's action but not for setChecked, so Show can fill the
        // controls without sending anything to the device.
        QObject::connect(m_alerts[i], &QCheckBox::clicked, &m_form, [this, i] { onAlert(i); });
    }
    QObject::connect(m_delayOn, &QRadioButton::clicked, &m_form, [this] { onDelayAdjust(1); });
    QObject::connect(m_delayOff, &QRadioButton::clicked, &m_form, [this] { onDelayAdjust(0); });
}

void UtilityDelayAlerts::CreateDelayLabels()
{
    const int delayIds[4] = {1421, 1422, 1423, 1424};
    const QPoint delayAt[4] = {{161, 391}, {229, 391}, {161, 411}, {229, 411}};
    for (int i = 0; i < 4; ++i) {
        m_delayLabels[i] = new QLabel(&m_form);
        m_delayLabels[i]->setObjectName(QString::number(delayIds[i]));
        m_delayLabels[i]->setTextFormat(Qt::PlainText);
        // A value reaches to the next heading ("A: " 18 pixels left of its own value).
        m_delayLabels[i]->setGeometry(delayAt[i].x(), delayAt[i].y(), i % 2 ? 60 : 48, kDelayLabelHeight);
        m_delayLabels[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// Positions are worked out from fixed coordinates, so repeated calls don't add up. With shift 30,
// label 3 lands at x 229 and y 391 + 20 - 30 = 381.
void UtilityDelayAlerts::Place(int shift)
{
    m_delayOn->move(122, 345 - shift);
    m_delayOff->move(175, 345 - shift);
    for (int i = 0; i < 4; ++i)
        m_delayLabels[i]->move(i % 2 ? 229 : 161, 391 + 20 * (i / 2) - shift);
}

void UtilityDelayAlerts::UpdateDelayTexts()
{
    ReceiverRecord* rx = m_form.record();
    SystemDelayInput in;
    in.disconnected = m_form.disconnected();
    in.delayAdjust = rx->receiverBlock.delayAdjust == 1;
    in.channelPresence = rx->receiverBlock.channelPresence;
    for (int c = 0; c < 2; ++c) {
        ChannelDelayInput& d = in.channel[c];
        // Each channel takes six bytes of status32, the digital pair first: channel 1 reads its
        // digital pair at 6 and its analog pair at 9.
        d.digital = pairAt(rx->receiverBlock.status32 + 6 * c);
        d.analog = pairAt(rx->receiverBlock.status32 + 6 * c + 3);
        if (const ChannelRecord* ch = m_form.channelRecord(c)) {
            d.transmitter = pairAt(ch->transmitterSettings.status13);
            d.transmitterValid = ch->transmitterSettings.batteryValid == 1;
            d.codecMismatch = (rx->modelCode == kModelDezM08CK || rx->modelCode == kModelDezH07CK)
                              && ch->channelStatus.codecMode != GetChannelVersionClass(*ch);
        }
    }
    m_delayTexts = ComputeDelayTexts(in);
    for (int i = 0; i < 4; ++i)
        m_delayLabels[i]->setText(m_delayTexts[i]);
}

void UtilityDelayAlerts::Show()
{
    const ReceiverRecord* rx = m_form.record();
    m_delayOn->setChecked(rx->receiverBlock.delayAdjust == 1);
    // Qt refuses to uncheck the checked radio of an exclusive group. If ON is checked and
    // delayAdjust is now 0, the call on ON does nothing, and checking OFF here is what clears it.
    m_delayOff->setChecked(rx->receiverBlock.delayAdjust != 1);
    UpdateDelayTexts();
    for (int i = 0; i < 8; ++i)
        m_alerts[i]->setChecked(rx->receiverBlock.alertFunctions[i] != 0);
}

void UtilityDelayAlerts::Enable(bool enabled, bool extended, bool codecAlert)
{
    m_delayOn->setEnabled(enabled);
    m_delayOff->setEnabled(enabled);
    for (int i = 0; i < 7; ++i)
        m_alerts[i]->setEnabled(enabled && extended);
    m_alerts[7]->setEnabled(enabled && extended && codecAlert);
}

void UtilityDelayAlerts::ShowCodecAlert(bool shown)
{
    m_alerts[7]->setVisible(shown);
}

void UtilityDelayAlerts::HideAlerts()
{
    // Disabling matters as well as hiding, because IsLastControl asks whether alert 6 is enabled,
    // not whether it is visible.
    for (QCheckBox* c : m_alerts) {
        c->hide();
        c->setEnabled(false);
    }
}

bool UtilityDelayAlerts::IsLastControl(const QObject* watched) const
{
    const QObject* last = m_alerts[7]->isVisible() ? static_cast<QObject*>(m_alerts[7])
                          : m_alerts[6]->isEnabled() ? static_cast<QObject*>(m_alerts[6])
                                                     : nullptr;
    // With no alert check to end on, either radio counts as the last control, since the focus can
    // be on either one.
    return last ? watched == last : (watched == m_delayOn || watched == m_delayOff);
}

void UtilityDelayAlerts::onDelayAdjust(int value)
{
    // A click on the radio that already matches the record sends nothing.
    ReceiverRecord* rx = m_form.record();
    if (!rx || rx->receiverBlock.delayAdjust == value)
        return;
    m_form.set(kCmdDelayAdjust, change::kAny, [&](ReceiverRecord& r) { r.receiverBlock.delayAdjust = std::uint8_t(value); });
}

void UtilityDelayAlerts::onAlert(int flag)
{
    // The box has already toggled when clicked arrives, so this is the new state.
    const std::uint8_t v = m_alerts[flag]->isChecked() ? 1 : 0;
    m_form.set(kCmdAlerts, change::kAny, [&](ReceiverRecord& r) { r.receiverBlock.alertFunctions[flag] = v; });
}
