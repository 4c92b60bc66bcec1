/*
 * Shows and edits the settings of one receiver, found by its address in the shared device records.
 * Refresh fills the lists, SetLockState decides what may be used, and while online a one-shot
 * timer runs refreshTick, which follows changes in the record and arms itself again. The combo
 * handlers write the record and send a command; offline they also fill in the dependent channel
 * values and tell the window. The receiver type in m_receiverType steers much of this: it is set
 * from the model first, and the region, band and band block lists depend on it.
 */
#include "devconfig/UtilForm.h"

#include "config/Config.h"
#include "controls/MessageBox.h"
#include "controls/Skin.h"
#include "devconfig/PaneControls.h"
#include "devconfig/SystemDelay.h"
#include "devconfig/UtilityDelayAlerts.h"
#include "devices/DeviceFrame.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "model/FirmwareGates.h"
#include "model/ModelTables.h"
#include "platform/AnsiText.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

namespace {
constexpr std::uint8_t kCmdStatus = 16, kCmdBand = 18, kCmdAntAtt = 19, kCmdAntDc = 20, kCmdSync = 21,
                       kCmdName = 22, kCmdBandBlock = 27, kCmdQl = 30;
// Item code of the "NO FUNCTION" band block entry; applyDestination stores the same 255 in the
// band block of a receiver that has just become one without blocks.
constexpr int kNoFunction = 255;
const QString kNoFunctionText = QStringLiteral("NO FUNCTION");
const QString kBandBlockQuestion =
    QStringLiteral("Changing to this setting, Codec mode will change to \"Mode 1\". Are you sure?");

bool qlModel(int model) { return model == kModelDezM07C || model == kModelDezM08C || model == kModelDezM08CK; }

} // namespace

CUtilForm::CUtilForm(const PropertyWindowContext& context, QWidget* parent, platform::Handle window,
                     bool baseUnitWindow)
    : QWidget(parent), m_context(context), m_window(window), m_baseUnitWindow(baseUnitWindow),
      m_requester(*this, *context.frame)
{
    setObjectName(QStringLiteral("30004"));
    m_type = new PaneCombo(this, 1628, {122, 16, 150, 23});
    m_destination = new PaneCombo(this, 50001, {394, 16, 140, 23});
    m_name = new PaneNameEdit(this, 50002, {122, 75, 150, 23});
    m_bandBlock = new PaneCombo(this, 50010, {122, 135, 150, 23});
    m_band = new PaneCombo(this, 50003, {122, 165, 150, 23});
    m_attA = new PaneCombo(this, 50005, {141, 195, 131, 23});
    m_attB = new PaneCombo(this, 50006, {141, 225, 131, 23});
    m_dc = new PaneCombo(this, 50004, {122, 255, 150, 23});
    m_sync = new PaneCombo(this, 50007, {122, 315, 150, 23});
    m_delayAlerts = std::make_unique<UtilityDelayAlerts>(*this);
    m_ql = new PaneCombo(this, 2045, {394, 270, 140, 23});
    m_delayAlerts->CreateDelayLabels();
    m_name->placeholder = [this] { return AddressPlaceholder(m_address); };
    // The commit goes through a timer, so commitName runs after the key handling has returned.
    m_name->onEnter = [this] { setOneShotTimer(kPaneCommitTimer, 1); };
    // Focus goes to the first of the three that can take it. Band block and band are not enabled
    // together, so which one is reached depends on the receiver type.
    m_name->afterKey = [this] {
        for (QWidget* w : {static_cast<QWidget*>(m_bandBlock), static_cast<QWidget*>(m_band),
                           static_cast<QWidget*>(m_attA)})
            if (w->isEnabled() && w->isVisible()) {
                w->setFocus();
                return;
            }
    };
    // The activated signal comes from the user's choice and not from setCurrentIndex, so filling
    // or following a list from the record sends nothing back to the device.
    connect(m_type, &QComboBox::activated, this, &CUtilForm::onReceiverType);
    connect(m_destination, &QComboBox::activated, this, &CUtilForm::onDestination);
    connect(m_bandBlock, &QComboBox::activated, this, &CUtilForm::onBandBlock);
    connect(m_band, &QComboBox::activated, this, &CUtilForm::onBand);
    connect(m_attA, &QComboBox::activated, this, [this](int i) { onSimple(0, i); });
    connect(m_attB, &QComboBox::activated, this, [this](int i) { onSimple(1, i); });
    connect(m_dc, &QComboBox::activated, this, [this](int i) { onSimple(2, i); });
    connect(m_sync, &QComboBox::activated, this, [this](int i) { onSimple(3, i); });
    connect(m_ql, &QComboBox::activated, this, &CUtilForm::onQl);
    // Done last, because the filter reaches only the children that exist by now. A control made
    // later would miss the wheel and Tab handling of eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

CUtilForm::~CUtilForm() { closeHandle(); }

// Looked up afresh on each call instead of being kept in a member. The result can be null, for
// instance before an address is set, so callers that may run then have to check it.
ReceiverRecord* CUtilForm::record() const
{
    return m_context.frame->GetDataManager()->Devices().FindReceiver(m_address);
}

// The index is 0 or 1, the receiver's channel. Null if either the receiver or its channel is not
// found.
ChannelRecord* CUtilForm::channelRecord(int index) const
{
    const ReceiverRecord* rx = record();
    return rx ? m_context.frame->GetDataManager()->Devices().FindChannel(rx->channelIds[index]) : nullptr;
}

// Without a socket the handle is kNoHandle, but the address is still filled in, so the offline
// path can name its device too.
PaneDevice CUtilForm::device() const
{
    CMMSocket* s = m_context.frame->GetSocketManager()->FindReceiverSocket(m_address);
    return {s ? s->handle() : platform::kNoHandle, m_address, kKindReceiver};
}

// Offline this is false, so that a receiver that is merely not connected can still be edited.
bool CUtilForm::disconnected() const
{
    return m_context.frame->IsOnline() && m_context.frame->IsReceiverDisconnected(m_address);
}

// Both conditions count: the same model in a window that is not a base unit's keeps the full
// layout.
bool CUtilForm::portable() const
{
    const ReceiverRecord* rx = record();
    return m_baseUnitWindow && rx && rx->modelCode == kModelDezH07CK;
}

// The committed text is set along with the shown one, so a name loaded from outside does not look
// like an edit in progress.
void CUtilForm::SetNameText(const QString& text)
{
    m_name->setText(text);
    m_name->committed = text;
}

QString CUtilForm::nameText() const { return m_name->text(); }

// The common way for a changed setting: the caller gives the command and a function that alters
// the record, and the requester gets both. Nothing is sent when the receiver is not found.
void CUtilForm::set(std::uint8_t command, int changeCode, const std::function<void(ReceiverRecord&)>& write)
{
    ReceiverRecord* rx = record();
    if (!rx)
        return;
    m_requester.Change(device(), 0, command, m_window, changeCode, [&] { write(*rx); });
}

void CUtilForm::fillTypeList()
{
    ReceiverRecord* rx = record();
    // The location decides how many rows at the head of the model table are offered: four for 1,
    // three for 2 to 4, two for the others. Within them the window kind picks portable or fixed
    // models.
    const int rows = g_location == 1 ? 4 : (g_location >= 2 && g_location <= 4) ? 3 : 2;
    QStringList names;
    QList<int> codes;
    for (int i = 0; i < rows; ++i) {
        const ModelTableEntry& m = g_receiverModels[i];
        if (m.available && m.portable == (m_baseUnitWindow ? 1 : 0)) {
            names << m.modelName;
            codes << m.modelCode;
        }
    }
    m_type->setItems(names, codes);
    // Taken from the whole table, not from the offered rows, so a model not on offer still gets
    // its type. It must be known before the destination, band block and band lists are filled, as
    // they depend on it.
    m_receiverType = 0;
    for (const ModelTableEntry& m : g_receiverModels)
        if (m.modelCode == rx->modelCode)
            m_receiverType = m.receiverType;
    m_type->setCurrentIndex(m_type->indexOfValue(rx->modelCode));
}

void CUtilForm::fillDestinationList()
{
    ReceiverRecord* rx = record();
    const ChannelPlanTree& plan = m_context.frame->GetDataManager()->ChannelPlan();
    QStringList names;
    QList<int> codes;
    for (const ChannelPlanRegion& r : plan.regions)
        if (r.receiverType == m_receiverType) {
            names << r.simukeName;
            codes << r.destinationCode;
        }
    m_destination->setItems(names, codes);
    int i = m_destination->indexOfValue(rx->destinationCode);
    // A destination that belongs to another receiver type is not in the list. It is added at the
    // end in parentheses, so the list still shows what the record holds.
    if (i < 0) {
        m_destination->addItem(QLatin1Char('(') + plan.Codes().codeToSimukeName.value(rx->destinationCode)
                                   + QLatin1Char(')'),
                               rx->destinationCode);
        i = m_destination->count() - 1;
    }
    m_destination->setCurrentIndex(i);
}

void CUtilForm::fillBandBlockList()
{
    ReceiverRecord* rx = record();
    // Type 0 has bands but no band blocks, so the list shrinks to one entry without a function.
    if (m_receiverType == 0) {
        m_bandBlock->setItems({kNoFunctionText}, {kNoFunction});
        m_bandBlock->setCurrentIndex(0);
        return;
    }
    const ChannelPlanTree& plan = m_context.frame->GetDataManager()->ChannelPlan();
    QStringList names;
    QList<int> codes;
    if (plan.HasRegion(rx->destinationCode))
        for (const ChannelPlanBandBlock& b : plan.GetRegion(rx->destinationCode).bandBlocks) {
            names << b.bandBlockName;
            codes << b.bandBlockCode;
        }
    m_bandBlock->setItems(names, codes);
    int i = m_bandBlock->indexOfValue(rx->receiverBlock.bandBlock);
    // As with the destination, a block outside the region is added in parentheses, but only if the
    // plan knows a name for it. Otherwise the index stays -1 and the list shows no selection.
    if (i < 0 && plan.Codes().bandBlockCodeToNameAll.contains(rx->receiverBlock.bandBlock)) {
        m_bandBlock->addItem(QLatin1Char('(') + plan.Codes().bandBlockCodeToNameAll.value(rx->receiverBlock.bandBlock)
                                 + QLatin1Char(')'),
                             rx->receiverBlock.bandBlock);
        i = m_bandBlock->count() - 1;
    }
    m_bandBlock->setCurrentIndex(i);
}

void CUtilForm::fillBandList()
{
    ReceiverRecord* rx = record();
    if (m_receiverType == 1) {
        // The single entry carries the record's own band code, so its data agrees with the record
        // although the band is not chosen here.
        m_band->setItems({kNoFunctionText}, {rx->receiverBlock.band});
        m_band->setCurrentIndex(0);
        return;
    }
    const ChannelPlanTree& plan = m_context.frame->GetDataManager()->ChannelPlan();
    QStringList names;
    QList<int> codes;
    if (plan.HasRegion(rx->destinationCode)) {
        // Receivers without band blocks keep each band in a block of its own.
        for (const ChannelPlanBandBlock& block : plan.GetRegion(rx->destinationCode).bandBlocks)
            for (const ChannelPlanBand& b : block.bands) {
                names << b.bandName;
                codes << b.bandCode;
            }
    }
    m_band->setItems(names, codes);
    m_band->setCurrentIndex(m_band->indexOfValue(rx->receiverBlock.band));
}

void CUtilForm::fillQl()
{
    ReceiverRecord* rx = record();
    if (m_baseUnitWindow || !qlModel(rx->modelCode))
        return;
    if (IsQlAlertSensSupported(rx, m_context.frame->GetDataManager()->host()))
        showQl(m_ql, rx->receiverBlock.qlAlertSensitivity);
    else
        showNoQl(m_ql);
    // The list sits lower for types 1 and 2, which get the codec alert in this window. The label
    // in paintEvent moves by the same condition, so change the two together.
    m_ql->move(394, m_receiverType == 1 || m_receiverType == 2 ? 298 : 270);
}

// The portable receiver lacks these settings. Refresh and SetLockState call this at their end,
// since their earlier steps show or enable some of the same controls again.
void CUtilForm::hidePortableControls()
{
    if (!portable())
        return;
    for (QWidget* w : {static_cast<QWidget*>(m_bandBlock), static_cast<QWidget*>(m_band),
                       static_cast<QWidget*>(m_dc), static_cast<QWidget*>(m_sync), static_cast<QWidget*>(m_ql),
                       static_cast<QWidget*>(m_attB)}) {
        w->hide();
        w->setEnabled(false);
    }
    m_delayAlerts->HideAlerts();
}

// Rebuilds the page from the record. The type list comes first because it sets m_receiverType for
// the lists after it. Enabling is only roughly set here; SetLockState has the full rules.
void CUtilForm::Refresh()
{
    ReceiverRecord* rx = record();
    if (!rx)
        return;
    // A portable receiver has one attenuator row and no RF rows below it.
    const int shift = portable() ? 146 : 0;
    // The portable layout puts the one attenuator where the band block row would be, next to the
    // labels that paintEvent draws for it.
    m_attA->setGeometry(portable() ? QRect(156, 137, 116, 23) : QRect(141, 195, 131, 23));
    m_delayAlerts->Place(shift);
    fillTypeList();
    fillDestinationList();
    if (!m_baseUnitWindow) {
        fillBandBlockList();
        fillBandList();
    }
    const QStringList att{"0dB", "5dB", "10dB"};
    m_dc->setItems({"OFF", "9V", "12V"}, {});
    m_attA->setItems(att, {});
    m_attB->setItems(att, {});
    m_sync->setItems({"AUTO", "INTERNAL", "EXTERNAL"}, {});
    m_attB->setVisible(rx->modelCode != kModelDezH07CK);
    m_dc->setCurrentIndex(rx->receiverBlock.antDcOutput);
    m_attA->setCurrentIndex(rx->receiverBlock.antAttA);
    m_attB->setCurrentIndex(rx->receiverBlock.antAttB);
    // The low nibble is the chosen source; the high nibble is no part of the choice and would push
    // the index out of the list.
    m_sync->setCurrentIndex(rx->receiverBlock.syncSource & 0x0F);
    m_delayAlerts->Show();
    fillQl();
    const bool online = m_context.frame->IsOnline();
    m_type->setEnabled(!online);
    m_destination->setEnabled(!online);
    // Offline the record changes through this window's own handlers, so no refresh is started.
    if (online)
        setOneShotTimer(kPaneRefreshTimer, kPaneRefreshMs);
    if (!m_baseUnitWindow)
        m_delayAlerts->ShowCodecAlert(m_receiverType == 1 || m_receiverType == 2);
    hidePortableControls();
}

// Applies the lock together with what the receiver allows at the moment. refreshTick calls it
// again with the stored value, so a scan or a lost connection shows without a new lock command.
// The value is stored before the record is looked up, so it is kept even if there is no receiver
// yet.
void CUtilForm::SetLockState(int locked)
{
    m_locked = locked;
    ReceiverRecord* rx = record();
    if (!rx)
        return;
    const bool online = m_context.frame->IsOnline();
    const bool none = locked || (online && disconnected());
    const bool scanning = online && m_context.shell->IsReceiverScanning(m_address);
    // Offline the extended settings count as supported, since there is no device status to ask.
    const bool extended = !online || IsExtendedStatusReceiver(rx);
    const bool ql = qlModel(rx->modelCode) && IsQlAlertSensSupported(rx, m_context.frame->GetDataManager()->host());
    // Type and destination can be changed offline only; the handlers check the same again.
    m_type->setEnabled(!none && !online);
    m_destination->setEnabled(!none && !online);
    m_name->setEnabled(!none);
    // Type 0 chooses a band and the other types a band block, so one of the two lists is off at
    // any time. A scan switches off both.
    m_bandBlock->setEnabled(!none && m_receiverType != 0 && !scanning);
    m_band->setEnabled(!none && m_receiverType == 0 && !scanning);
    for (QWidget* w : {static_cast<QWidget*>(m_dc), static_cast<QWidget*>(m_attA), static_cast<QWidget*>(m_attB),
                       static_cast<QWidget*>(m_sync)})
        w->setEnabled(!none);
    m_delayAlerts->Enable(!none, extended, m_receiverType == 1 || m_receiverType == 2);
    m_ql->setEnabled(!none && ql);
    hidePortableControls();
}

void CUtilForm::onSimple(int combo, int index)
{
    ReceiverRecord* rx = record();
    if (!rx || index < 0)
        return;
    ReceiverBlock& b = rx->receiverBlock;
    // The order must match the combo numbers given in the constructor: 0 and 1 the attenuators, 2
    // the DC output, 3 the sync source. The activated signal also comes when the entry already
    // shown is picked again, and the comparison keeps that from sending a command.
    const int current[4] = {b.antAttA, b.antAttB, b.antDcOutput, b.syncSource & 0x0F};
    if (index == current[combo])
        return;
    const std::uint8_t v = std::uint8_t(index);
    switch (combo) {
    case 0:
        set(kCmdAntAtt, change::kAny, [&](ReceiverRecord& r) {
            r.receiverBlock.antAttA = v;
            // The portable receiver has one attenuator setting for both branches.
            if (r.modelCode == kModelDezH07CK)
                r.receiverBlock.antAttB = v;
        });
        break;
    case 1:
        set(kCmdAntAtt, change::kAny, [&](ReceiverRecord& r) { r.receiverBlock.antAttB = v; });
        break;
    case 2:
        set(kCmdAntDc, change::kAny, [&](ReceiverRecord& r) { r.receiverBlock.antDcOutput = v; });
        break;
    default:
        set(kCmdSync, change::kAny, [&](ReceiverRecord& r) {
            // Keeps the high nibble: 0x12 with entry 1 chosen becomes 0x11.
            r.receiverBlock.syncSource = std::uint8_t((r.receiverBlock.syncSource & 0xF0) | (v & 0x0F));
        });
        break;
    }
}

void CUtilForm::onQl(int index)
{
    ReceiverRecord* rx = record();
    // The sensitivity list has three entries; with another count it is the list shown for a
    // receiver without the function, and its index means nothing.
    if (!rx || index < 0 || m_ql->count() != 3)
        return;
    // The list runs against the stored value: entry 0 is stored as 2, entry 2 as 0.
    const std::uint8_t v = std::uint8_t(2 - index);
    if (v == rx->receiverBlock.qlAlertSensitivity)
        return;
    set(kCmdQl, change::kAny, [&](ReceiverRecord& r) { r.receiverBlock.qlAlertSensitivity = v; });
}

// Sends one message per channel. Callers write group and channel number first, so whoever handles
// the message finds the new values in the records.
void CUtilForm::gpChChanged()
{
    const ReceiverRecord* rx = record();
    for (int c = 0; c < 2; ++c)
        platform::sendMessage(m_window, linkmsg::WM_GPCH_CHANGED, m_address, rx->channelIds[c]);
}

void CUtilForm::onBand(int index)
{
    ReceiverRecord* rx = record();
    if (!rx || index < 0)
        return;
    const int band = m_band->itemData(index).toInt();
    if (band == rx->receiverBlock.band)
        return;
    // Online the change goes out as a command, and the channel values are left to the device.
    if (m_context.frame->IsOnline()) {
        set(kCmdBand, -1, [&](ReceiverRecord& r) { r.receiverBlock.band = std::uint8_t(band); });
        return;
    }
    {
        std::lock_guard lock(m_requester.lock());
        rx->receiverBlock.band = std::uint8_t(band);
    }
    // Offline no device picks a new group and channel, so the plan's default for the band is put
    // into both channels here.
    int group = -1, channel = -1;
    m_context.frame->GetDataManager()->ChannelPlan().GetDefaultGroupChannel(rx->destinationCode, band, group,
                                                                             channel);
    if (group < 0 || channel < 0)
        return;
    for (int c = 0; c < 2; ++c)
        if (ChannelRecord* ch = channelRecord(c)) {
            ch->channelStatus.group = std::uint8_t(group);
            ch->channelStatus.channelNumber = std::uint16_t(channel);
            ch->currentBand = std::uint8_t(band);
        }
    gpChChanged();
    platform::sendMessage(m_window, WM_OFFLINE_SETTING_CHANGED, 0, change::kBand);
}

// Runs events in place until onMessage notes a reply. Clear m_replyArrived before sending the
// request, or an earlier reply ends the wait at once. Other handlers can run during the wait, so
// state read before it may have changed after it.
bool CUtilForm::waitForReply()
{
    // Other windows and timers go on while the device answers.
    while (!m_replyArrived) {
        // A device that went away will not answer; leaving here keeps the handler from waiting for
        // good.
        if (!m_context.frame->IsOnline() || m_context.frame->IsReceiverDisconnected(m_address))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A band block change waits for the device online and is worked out from the channel plan offline.
// Block 3 is special: it goes together with codec mode 0, so the operator may be asked first.
void CUtilForm::onBandBlock(int index)
{
    ReceiverRecord* rx = record();
    if (!rx || index < 0)
        return;
    const int block = m_bandBlock->itemData(index).toInt();
    if (block == rx->receiverBlock.bandBlock)
        return;
    // While the exchange runs, the periodic refresh could set the list back to the old block, and
    // onMessage must not hand the replies to the requester. Each way out of the online branch has
    // to call resume.
    m_autoRefresh = false;
    stopTimer(kPaneRefreshTimer);
    const auto resume = [this] {
        m_autoRefresh = true;
        setOneShotTimer(kPaneRefreshTimer, kPaneRefreshMs);
    };
    if (m_context.frame->IsOnline()) {
        if (block == 3) {
            m_replyArrived = false;
            // Preset to a value other than 0, so that only a real reply with result 0 passes the
            // test below.
            m_replyResult = 4;
            // Asks for the status first, so that the question rests on the codec modes the device
            // has now.
            m_requester.Request(device(), 0, false, kCmdStatus);
            if (waitForReply() && m_replyResult == 0) {
                const ChannelRecord* ch1 = channelRecord(0);
                const ChannelRecord* ch2 = channelRecord(1);
                const bool codec = (ch1 && ch1->channelStatus.codecMode != 0)
                                   || (ch2 && ch2->channelStatus.codecMode != 0);
                const double version = ParseReceiverVersion(rx);
                // The question comes for this model below version 1.12 with a codec mode other
                // than 0 on either channel: 1.11 asks, 1.12 does not. An answer other than 1
                // leaves the record as it was.
                if (codec && version < 1.12 && rx->modelCode == kModelDezM08CK
                    && ShowMessageBox(kBandBlockQuestion, QStringLiteral("Band Block"), MsgIconQuestion, MsgButtonsYesNo)
                           != 1) {
                    resume();
                    return;
                }
            }
        }
        {
            // The request carries only the command, so the new block has to be in the record
            // before it is sent.
            std::lock_guard lock(m_requester.lock());
            rx->receiverBlock.bandBlock = std::uint8_t(block);
        }
        m_replyArrived = false;
        m_replyResult = 4;
        m_requester.Request(device(), 0, true, kCmdBandBlock);
        waitForReply();
        resume();
        return;
    }
    ChannelPlanTree& plan = m_context.frame->GetDataManager()->ChannelPlan();
    // Offline the band follows from the block, and group and channel from the band.
    const int band = plan.GetBandCodeFiltered(rx->destinationCode, 0, block);
    int group = -1, channel = -1;
    plan.GetDefaultGroupChannel(rx->destinationCode, band, group, channel);
    m_autoRefresh = true;
    // Without a default channel for the band nothing is written, so block, band and channels do
    // not drift apart.
    if (group < 0 || channel < 0)
        return;
    rx->receiverBlock.bandBlock = std::uint8_t(block);
    for (int c = 0; c < 2; ++c)
        if (ChannelRecord* ch = channelRecord(c)) {
            ch->channelStatus.channelNumber = std::uint16_t(channel);
            ch->channelStatus.group = std::uint8_t(group);
            ch->currentBand = std::uint8_t(band);
            ch->channelStatus.band = std::uint8_t(band);
            // The offline counterpart of the question above: block 3 sets the codec mode to 0
            // without asking.
            if (block == 3)
                ch->channelStatus.codecMode = 0;
        }
    gpChChanged();
    platform::sendMessage(m_window, WM_OFFLINE_SETTING_CHANGED, 0, change::kBandBlock);
}

// Offline only. The order counts: the model goes into the record first, then the codec modes, then
// the type with a destination that suits it, and only then are the window and the lock state
// brought up to date.
void CUtilForm::onReceiverType(int index)
{
    ReceiverRecord* rx = record();
    if (!rx || index < 0 || m_context.frame->IsOnline())
        return;
    const int model = m_type->itemData(index).toInt();
    if (model == rx->modelCode)
        return;
    rx->modelCode = std::uint8_t(model);
    // The two models named here start with codec mode 0; for the others 255 is stored.
    for (int c = 0; c < 2; ++c)
        if (ChannelRecord* ch = channelRecord(c))
            ch->channelStatus.codecMode = (model == kModelDezM08CK || model == kModelDezH07CK) ? 0 : 255;
    int type = 0;
    for (const ModelTableEntry& m : g_receiverModels)
        if (m.modelCode == model)
            type = m.receiverType;
    if (type != m_receiverType) {
        m_receiverType = type;
        const int code = m_context.frame->GetDataManager()->ChannelPlan().GetDestinationCodeForReceiverType(type);
        // Filled twice on purpose: first with the regions of the new type, where the old
        // destination may appear in parentheses, and after applyDestination again, so that the new
        // one is selected and the extra entry is gone.
        fillDestinationList();
        applyDestination(code);
        fillDestinationList();
    }
    platform::sendMessage(m_window, WM_OFFLINE_SETTING_CHANGED, 0, change::kReceiverType);
    if (!m_baseUnitWindow) {
        m_delayAlerts->ShowCodecAlert(type == 1 || type == 2);
        m_ql->move(394, type == 1 || type == 2 ? 298 : 270);
    }
    // Which of band and band block may be used depends on the type, so the enabling has to be
    // worked out again.
    SetLockState(m_locked);
    platform::sendMessage(m_context.spectrumAnalyzer, linkmsg::WM_DEVICE_LIST_CHANGED, 0, 0);
    m_type->setFocus();
    update();
}

void CUtilForm::onDestination(int index)
{
    if (index < 0 || m_context.frame->IsOnline())
        return;
    applyDestination(m_destination->itemData(index).toInt());
    platform::sendMessage(m_window, WM_OFFLINE_SETTING_CHANGED, 0, change::kDestination);
    platform::sendMessage(m_context.spectrumAnalyzer, linkmsg::WM_DEVICE_LIST_CHANGED, 0, 0);
}

// Stores a new destination and what hangs on it: band or band block, then group and channel of
// both channels. An unchanged or negative code does nothing. Callers send the setting message
// themselves afterwards.
void CUtilForm::applyDestination(int code)
{
    ReceiverRecord* rx = record();
    if (!rx || code == rx->destinationCode || m_context.frame->IsOnline() || code < 0)
        return;
    ChannelPlanTree& plan = m_context.frame->GetDataManager()->ChannelPlan();
    // The old type is read from the region of the old destination, because m_receiverType may
    // already hold the new one. An unknown region gives -1 and so counts as a change. This must
    // run before the new code is stored.
    const int typeBefore = [&] {
        for (const ChannelPlanRegion& r : plan.regions)
            if (r.destinationCode == rx->destinationCode)
                return int(r.receiverType);
        return -1;
    }();
    const bool typeChanged = typeBefore != m_receiverType;
    const int band = plan.GetBandCodeFiltered(code, g_location == 1 && code == 6 ? 4 : 0, 0);
    rx->destinationCode = std::uint8_t(code);
    // Types 1 and 2 keep a band block and type 0 a band. When the type changes, the field that no
    // longer applies is set to 255, and its list is filled again to show that.
    if (m_receiverType == 1 || m_receiverType == 2) {
        rx->receiverBlock.bandBlock = std::uint8_t(plan.GetBandBlockCodeOfBand(code, band));
        if (!m_baseUnitWindow)
            fillBandBlockList();
        if (typeChanged) {
            rx->receiverBlock.band = 255;
            if (!m_baseUnitWindow)
                fillBandList();
        }
    } else {
        if (typeChanged) {
            rx->receiverBlock.bandBlock = 255;
            if (!m_baseUnitWindow)
                fillBandBlockList();
        }
        rx->receiverBlock.band = std::uint8_t(band);
        if (!m_baseUnitWindow)
            fillBandList();
    }
    int group = -1, channel = -1;
    plan.GetDefaultGroupChannel(code, band, group, channel);
    if (group < 0 || channel < 0)
        return;
    for (int c = 0; c < 2; ++c)
        if (ChannelRecord* ch = channelRecord(c)) {
            ch->channelStatus.group = std::uint8_t(group);
            ch->channelStatus.channelNumber = std::uint16_t(channel);
            ch->currentBand = std::uint8_t(band);
            // For type 0 the status band is 255, while currentBand holds the real band for all
            // types.
            ch->channelStatus.band = m_receiverType == 0 ? 255 : std::uint8_t(band);
        }
    gpChChanged();
}

// Reached through the commit timer. The name is written to the record before Send, which is given
// only the command and not the text.
void CUtilForm::commitName()
{
    m_name->update();
    const QString text = m_name->committedName();
    if (ReceiverRecord* rx = record()) {
        {
            std::lock_guard lock(m_requester.lock());
            stopTimer(kPaneRefreshTimer);
            platform::stringToAnsiField(text, rx->receiverBlock.name);
        }
        m_requester.Send(device(), 0, kCmdName, m_window, -1);
    }
    m_name->committed = text;
    // An empty name is stored as empty, but the title shows the address placeholder in its place.
    if (titleChanged)
        titleChanged(text.isEmpty() ? AddressPlaceholder(m_address) : text);
    if (!m_context.frame->IsOnline())
        platform::sendMessage(m_window, WM_OFFLINE_SETTING_CHANGED, 0, change::kReceiverName);
    if (m_context.shell->IsSpectrumAnalyzerVisible())
        platform::sendMessage(m_context.spectrumAnalyzer, linkmsg::WM_DEVICE_LIST_CHANGED, 0, 0);
}

// One round of following the record while online. Lists are compared with the record and refilled
// only where they differ, and an open list is left alone so that its entries do not change under
// the operator's hand.
void CUtilForm::refreshTick()
{
    ReceiverRecord* rx = record();
    if (!rx)
        return;
    if (disconnected()) {
        m_delayAlerts->UpdateDelayTexts();
        SetLockState(m_locked);
        return;
    }
    if (!m_destination->droppedDown() && m_destination->currentData().toInt() != rx->destinationCode)
        fillDestinationList();
    const QString rawName = platform::ansiFieldToString(rx->receiverBlock.name);
    const QString name = rawName.isEmpty() ? AddressPlaceholder(m_address) : rawName;
    // The title follows only when the name field took the new name.
    if (m_name->follow(name) && titleChanged)
        titleChanged(name);
    m_dc->follow(rx->receiverBlock.antDcOutput);
    if (m_receiverType == 1 && !m_bandBlock->droppedDown()
        && m_bandBlock->currentData().toInt() != rx->receiverBlock.bandBlock && !m_baseUnitWindow)
        fillBandBlockList();
    if (m_receiverType == 0 && !m_band->droppedDown() && m_band->currentData().toInt() != rx->receiverBlock.band
        && !m_baseUnitWindow)
        fillBandList();
    m_attA->follow(rx->receiverBlock.antAttA);
    m_attB->follow(rx->receiverBlock.antAttB);
    m_sync->follow(rx->receiverBlock.syncSource & 0x0F);
    m_delayAlerts->Show();
    // The count is checked as in onQl: without the three sensitivity entries there is nothing to
    // select.
    if (qlModel(rx->modelCode) && IsQlAlertSensSupported(rx, m_context.frame->GetDataManager()->host())
        && !m_ql->droppedDown() && m_ql->count() == 3)
        m_ql->setCurrentIndex(qlIndex(rx->receiverBlock.qlAlertSensitivity));
    // Lock, scan and connection state can change without a change in the settings, so the enabling
    // is renewed on each round.
    SetLockState(m_locked);
    // Armed at the end of the round, so the next one cannot start before this one is done.
    setOneShotTimer(kPaneRefreshTimer, kPaneRefreshMs);
}

void CUtilForm::onTimer(int id)
{
    if (id == kPaneCommitTimer) {
        stopTimer(kPaneCommitTimer);
        commitName();
    } else if (id == kPaneRefreshTimer) {
        stopTimer(kPaneRefreshTimer);
        if (m_context.frame->IsOnline())
            refreshTick();
    }
}

// Takes the device's replies. Storing the result and setting the flag ends a waitForReply in
// progress, whose event loop delivers this message.
platform::Result CUtilForm::onMessage(platform::Message& message)
{
    if (message.id == linkmsg::WM_DEVICE_REPLY) {
        m_replyResult = int(message.lParam);
        m_replyArrived = true;
        // Off while onBandBlock runs its own exchange; the reply is then for the waiting handler
        // and not for the requester.
        if (m_autoRefresh)
            m_requester.OnReply();
        return 0;
    }
    return MessageTarget::onMessage(message);
}

// Returning true keeps the event from the control. The filter sits on all children found in the
// constructor.
bool CUtilForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // A combo box changes its selection when the wheel turns over it, which would send a setting
    // by accident.
    case QEvent::Wheel:
        return true;
    case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() != Qt::Key_Tab)
            return false;
        // Tab on the last control leaves the page through tabOut, if one is set; elsewhere Qt's
        // own tab order applies.
        if (m_delayAlerts->IsLastControl(watched) && tabOut) {
            tabOut();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Draws the labels and icons; the controls beside them are child widgets with positions of their
// own. Moving a row means changing both. The 12 added to each y turns the top of a line into the
// baseline that drawText expects.
void CUtilForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(37, 37, 37));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    const bool port = portable();
    p.setPen(QColor(215, 215, 215));
    font.setBold(true);
    p.setFont(font);
    p.drawText(12, 51 + 12, QStringLiteral("Network setting"));
    p.drawText(12, 111 + 12, QStringLiteral("RF settings"));
    p.drawText(12, (port ? 291 - 117 : 291) + 12, QStringLiteral("Audio settings"));
    if (!port)
        p.drawText(294, 52 + 12, QStringLiteral("Alert function settings"));
    font.setBold(false);
    p.setFont(font);
    p.drawText(22, 21 + 12, QStringLiteral("Receiver Type"));
    p.drawText(22, 80 + 12, QStringLiteral("Receiver Name"));
    p.drawText(294, 21 + 12, QStringLiteral("Receiver Model"));
    if (port) {
        p.drawText(22, 200 - 58 + 12, QStringLiteral("Rx ANT ATT"));
        p.drawImage(123, 199 - 58, skin::load(QStringLiteral("skin//Property//a.png")));
        p.drawImage(138, 199 - 58, skin::load(QStringLiteral("skin//Property//b.png")));
    } else {
        p.drawText(22, 140 + 12, QStringLiteral("Band Block"));
        p.drawText(22, 170 + 12, QStringLiteral("Band"));
        p.drawText(22, 200 + 12, QStringLiteral("ANT ATT"));
        p.drawText(22, 260 + 12, QStringLiteral("ANT DC Output"));
        p.drawText(22, 320 + 12, QStringLiteral("Sync Source"));
        // Uses the same type test as fillQl, which puts the list at 298 or 270.
        p.drawText(294, (m_receiverType == 1 || m_receiverType == 2 ? 300 : 273) + 12, QStringLiteral("QL Alert SENS"));
        p.drawImage(123, 199, skin::load(QStringLiteral("skin//Property//a.png")));
        p.drawImage(123, 229, skin::load(QStringLiteral("skin//Property//b.png")));
    }
    // The same shift goes to UtilityDelayAlerts::Place in Refresh, so labels and values move
    // together: "Delay Adjust" goes from 349 up to 203 for a portable receiver.
    const int shift = port ? 146 : 0;
    p.drawText(22, 349 - shift + 12, QStringLiteral("Delay Adjust"));
    p.setPen(QColor(165, 165, 165));
    p.drawText(121, 373 - shift + 12, QStringLiteral("System Delay"));
    p.setPen(QColor(215, 215, 215));
    for (int row = 0; row < 2; ++row) {
        const int y = 395 + 20 * row - shift;
        // Centred on the rows of the values beside them, whatever their font.
        const int top = y - 4;
        p.drawText(QRect(142, top, 19, UtilityDelayAlerts::kDelayLabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("D: "));
        p.drawText(QRect(211, top, 18, UtilityDelayAlerts::kDelayLabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("A: "));
        const QImage icon = skin::load(row == 0 ? QStringLiteral("skin//Property//icon_1.png")
                                                : QStringLiteral("skin//Property//icon_2.png"));
        p.drawImage(123, top + (UtilityDelayAlerts::kDelayLabelHeight - icon.height()) / 2, icon);
    }
}
