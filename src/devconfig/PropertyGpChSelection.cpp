/*
 * Lets the user pick a group and a channel, and either stores the choice or sends it to the
 * receiver. The setters must run before DoModal, which fills both lists from the channel plan.
 * Online, a chain of steps then alternates between a status request and followRecord, which
 * carries changes made at the receiver into the dialog. OK only raises a flag that the next cycle
 * turns into a send; a refused send goes back to the cycle and moves on to the next channel.
 * m_group and m_channel hold the dialog's choice, while the m_last values hold what the receiver
 * last reported, and keeping them apart stops polling from undoing the user's choice.
 */
#include "devconfig/PropertyGpChSelection.h"

#include "controls/DspOptComboBox.h"
#include "controls/MessageBox.h"
#include "devconfig/PlanChannelText.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "proplist/SendGPCH.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {
enum Step { kCycle = 1000, kStatusRead = 1100, kSend = 2000 };
constexpr std::uint32_t kOpenMs = 10;
constexpr std::uint8_t kLastUnitBandModel = 3; // above it the channel keeps its own band
} // namespace

CPropertyGpChSelection::CPropertyGpChSelection(DeviceFrame& frame, QWidget* parent)
    : ReceiverStepDialog(frame, QRect(), parent)
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(QStringLiteral("Group/Channel Setting"));
    placeCentred(QSize(243, 460));
    makeText(1561, QStringLiteral("Group"), QRect(20, 22, 36, 15));
    m_groups = new CDspOptComboBox(this, 1560);
    m_groups->setGeometry(58, 18, 160, 23);
    m_list = makeExchangeList(this, 1562, QRect(18, 50, 200, 300), 2);
    m_list->setHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Frequency")});
    m_list->setHeaderHidden(false);
    m_list->header()->setSectionsClickable(false);
    m_list->setColumnWidth(0, 90);
    m_list->setColumnWidth(1, 92);
    m_ok = makeButton(1, QStringLiteral("OK"), QRect(33, 385, 90, 26));
    makeButton(2, QStringLiteral("Cancel"), QRect(127, 385, 90, 26));
    connect(m_ok, &QPushButton::clicked, this, [this] { onOk(); });
    // The activated signal comes only from a user's choice, so setCurrentIndex in FillGroupCombo
    // does not lead back into onGroupChanged.
    connect(m_groups, &QComboBox::activated, this, [this](int index) { onGroupChanged(index); });
}

int CPropertyGpChSelection::DoModal()
{
    StartRun();
    m_sendRequested = m_advance = false;
    enableButtons(true);
    FillGroupCombo();
    FillChannelList();
    // Offline no step is armed, so nothing is polled and the dialog just waits for a button.
    if (m_frame.IsOnline())
        Arm(kCycle, kOpenMs);
    return Run();
}

// Offers the recommended groups of the current band and selects m_group among them. The group
// index travels as item data, because skipped groups make the combo row differ from it.
void CPropertyGpChSelection::FillGroupCombo()
{
    // An open list is left alone, so that it does not change under the user's pointer.
    if (m_groups->isDropped())
        return;
    m_groups->ResetContent();
    CDataManager* data = m_frame.GetDataManager();
    if (!data)
        return;
    ChannelPlanTree& plan = data->ChannelPlan();
    const int region = plan.FindRegionIndex(m_destination);
    const int bandIndex = plan.FindBandIndex(region, m_band);
    const ChannelPlanBand& band = plan.GetBandNode(bandIndex, region);
    int selected = -1;
    for (const ChannelPlanGroup& g : band.groups) {
        if (!isRecommendedGroup(plan, m_band, g.groupIndex))
            continue;
        m_groups->addItem(g.groupName, g.groupIndex);
        if (g.groupIndex == m_group)
            selected = m_groups->count() - 1;
    }
    if (selected >= 0) {
        m_groups->setCurrentIndex(selected);
        return;
    }
    // Not offered: shown alone, as the display-only entry.
    const ChannelPlanGroup& g = plan.GetGroupNode(bandIndex, region, m_group);
    // Parentheses mark a group that is not recommended: "G1" is shown as "(G1)".
    const QString name = isRecommendedGroup(plan, m_band, m_group) ? g.groupName
                                                                   : QLatin1Char('(') + g.groupName + QLatin1Char(')');
    m_groups->SetDisplayText(name, m_group);
    m_groups->SelectItem(-1);
}

// Rebuilds the rows for m_group. Unlike the combo, the list keeps channels that are not
// recommended and puts both their texts in parentheses, so a frequency of 606.5 reads "606.500MHz"
// or "(606.500MHz)".
void CPropertyGpChSelection::FillChannelList()
{
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    CDataManager* data = m_frame.GetDataManager();
    if (data) {
        ChannelPlanTree& plan = data->ChannelPlan();
        const int region = plan.FindRegionIndex(m_destination);
        const int bandIndex = plan.FindBandIndex(region, m_band);
        const ChannelPlanGroup& group = plan.GetGroupNode(bandIndex, region, m_group);
        for (const auto& [number, c] : group.channels) {
            const bool recommended = isRecommendedChannel(plan, m_band, m_group, c.channelIndex);
            const QString name = planChannelName(c);
            const QString mhz = QString::asprintf("%.3fMHz", double(c.frequency));
            auto* item = new QTreeWidgetItem(m_list);
            item->setText(0, recommended ? name : QLatin1Char('(') + name + QLatin1Char(')'));
            item->setText(1, recommended ? mhz : QLatin1Char('(') + mhz + QLatin1Char(')'));
            // Rows are found again through this index, never through their text.
            item->setData(0, Qt::UserRole, c.channelIndex);
        }
    }
    const int row = rowOfChannel(m_channel);
    // When m_channel is not in the group, the first row is selected instead; m_channel itself
    // stays as it was.
    selectRow(row < 0 ? 0 : row);
    m_list->setUpdatesEnabled(true);
}

int CPropertyGpChSelection::rowOfChannel(int channel) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == channel)
            return i;
    return -1;
}

void CPropertyGpChSelection::selectRow(int row)
{
    // A row of -1, as rowOfChannel returns for an unknown channel, yields no item and leaves the
    // selection as it is.
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item)
        return;
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
    m_list->setFocus();
}

void CPropertyGpChSelection::onGroupChanged(int index)
{
    const QVariant group = m_groups->itemData(index);
    if (!group.isValid())
        return;
    // m_lastGroup is deliberately left alone here: the next status still matches it, so
    // followRecord does not pull the dialog back to the receiver's group.
    m_group = group.toInt();
    m_channel = 0;
    FillChannelList();
}

void CPropertyGpChSelection::enableButtons(bool on)
{
    m_ok->setEnabled(on);
    m_button2->setEnabled(on);
}

void CPropertyGpChSelection::onOk()
{
    if (!m_frame.IsOnline()) {
        CDataManager* data = m_frame.GetDataManager();
        ReceiverRecord* rx = data ? data->Devices().FindReceiver(m_address) : nullptr;
        ChannelRecord* ch
            = rx && m_index >= 0 && m_index < 2 ? data->Devices().FindChannel(rx->channelIds[m_index]) : nullptr;
        QTreeWidgetItem* item = m_list->currentItem();
        if (ch) {
            // The fields are narrowed to the record's 8-bit group and 16-bit channel number.
            // Without a selected row only the group is written.
            ch->channelStatus.group = std::uint8_t(m_group);
            if (item)
                ch->channelStatus.channelNumber = std::uint16_t(item->data(0, Qt::UserRole).toInt());
        }
        Finish(QDialog::Accepted);
        return;
    }
    // The send waits for the next kCycle, so it does not start while a status reply is still
    // awaited. The buttons stay off until the send has failed or the dialog closes.
    m_sendRequested = true;
    enableButtons(false);
}

void CPropertyGpChSelection::OnButton2()
{
    Finish(QDialog::Rejected);
}

void CPropertyGpChSelection::communicationError()
{
    MessageAside(QStringLiteral("The communication error occurred."), QStringLiteral("Group/Channel Setting"),
                 MsgIconError, MsgButtonsOk);
    Finish(QDialog::Rejected);
}

// Runs the send dialog with the current address, channel index, band and group. A result of 0
// makes the caller propose another channel.
std::uint8_t CPropertyGpChSelection::SendGpCh(int channel)
{
    CSendGPCH send(m_frame, this);
    send.SetAddress(m_address);
    send.SetChannelIndex(std::uint8_t(m_index));
    send.SetBand(std::uint8_t(m_band));
    send.SetGroup(std::uint8_t(m_group));
    send.SetChannel(std::uint16_t(channel));
    send.Run();
    return send.GetResult();
}

// The path is kCycle, kStatusRead, and back to kCycle after kFollowMs. A pending OK turns kCycle
// towards kSend instead, which ends the dialog or returns to kCycle.
void CPropertyGpChSelection::OnStep(int step)
{
    if (Finished())
        return;
    if (m_frame.IsReceiverDisconnected(m_address)) {
        communicationError();
        return;
    }
    switch (step) {
    case kCycle:
        if (m_sendRequested) {
            Arm(kSend, kPollMs);
            return;
        }
        SendRequest(m_address, 0, false, cmd::Status, kStatusRead);
        return;
    case kStatusRead:
        if (StillWaiting(step))
            return;
        if (!ReplyOk()) {
            communicationError();
            return;
        }
        followRecord();
        Arm(kCycle, kFollowMs);
        return;
    case kSend: {
        // The program may have gone offline since OK was pressed; the dialog then closes as
        // accepted without sending.
        if (!m_frame.IsOnline()) {
            Finish(QDialog::Accepted);
            return;
        }
        // Moving through the list does not update m_channel, so the selected row is read just
        // before sending.
        if (QTreeWidgetItem* item = m_list->currentItem())
            m_channel = item->data(0, Qt::UserRole).toInt();
        if (SendGpCh(m_channel)) {
            Finish(QDialog::Accepted);
            return;
        }
        // The step to the next channel waits until followRecord has run on a fresh status.
        m_advance = true;
        m_sendRequested = false;
        enableButtons(true);
        Arm(kCycle, kAfterMismatchMs);
        return;
    }
    }
}

// Compares the record with the last reported values, not with the user's choice, and reacts to
// what differs: first the band, then the group, then the channel.
void CPropertyGpChSelection::followRecord()
{
    CDataManager* data = m_frame.GetDataManager();
    ReceiverRecord* rx = data ? data->Devices().FindReceiver(m_address) : nullptr;
    ChannelRecord* ch
        = rx && m_index >= 0 && m_index < 2 ? data->Devices().FindChannel(rx->channelIds[m_index]) : nullptr;
    if (!ch)
        return;
    const int band = rx->modelCode > kLastUnitBandModel ? ch->channelStatus.band : rx->receiverBlock.band;
    const int group = ch->channelStatus.group;
    const int channel = ch->channelStatus.channelNumber;
    if (band != m_lastBand) {
        const bool open = m_groups->isDropped();
        if (open)
            m_groups->hidePopup();
        m_lastBand = m_band = band;
        m_lastGroup = m_group = group;
        m_lastChannel = m_channel = channel;
        // A proposal made for the old band has no meaning in the new one, so it is dropped.
        m_advance = false;
        if (!open)
            FillGroupCombo();
        FillChannelList();
        return;
    }
    if (group != m_lastGroup) {
        m_lastGroup = m_group = group;
        m_lastChannel = m_channel = channel;
        FillGroupCombo();
        FillChannelList();
    }
    if (channel != m_lastChannel) {
        // The receiver changed channel while the user was looking at another group, so the dialog
        // returns to the receiver's group before selecting the row.
        if (group != m_group) {
            m_group = group;
            FillGroupCombo();
            FillChannelList();
        }
        m_lastChannel = m_channel = channel;
        selectRow(rowOfChannel(channel));
    }
    if (m_advance) {
        m_advance = false;
        const int rows = m_list->topLevelItemCount();
        if (rows > 0) {
            const int at = rowOfChannel(m_channel);
            // Moves one row down and wraps at the end: with 12 rows, row 4 leads to 5 and row 11
            // to 0. An unknown channel also leads to row 0.
            const int next = at < 0 || at + 1 >= rows ? 0 : at + 1;
            selectRow(next);
            m_channel = m_list->topLevelItem(next)->data(0, Qt::UserRole).toInt();
        }
    }
}
