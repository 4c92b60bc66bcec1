/*
 * Lets the user pick a group and channel for rows of receiver channels, then writes the choices to
 * the device records and, online, to the receivers and on request their transmitters. AddChannel
 * must build the entries before the dialog is first shown, because OnInitDialog makes the table
 * from them and table row r stands for entry r. Assign and Clear edit an entry's choice; OK starts
 * a chain of delayed steps on m_current. OnStep routes a step to settingStep, transferStep or
 * closingStep, which arm the next one. After unmatched transfers the dialog stays open for new
 * choices.
 */
#include "proplist/SetTblGpChSelection.h"

#include "config/Config.h"
#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "controls/MultiChangeProgress.h"
#include "controls/ThemeButton.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "proplist/SetTblSettingChange.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

const QString kCaption = QStringLiteral("GP/CH");
const QString kProgressTitle = QStringLiteral("Group/Channel Change");
constexpr int kGpChColumn = 3;
// Counts busy replies for one transfer: the sixth in a row ends the polling.
constexpr int kTransferPolls = 6;
constexpr std::uint32_t kTransferPollMs = 1000;
// Kept apart from Qt::UserRole, which holds the channel index on the same items.
constexpr int kMarkedRole = Qt::UserRole + 1;

// The numbers matter beyond being distinct: OnStep treats the range from kGpChSent to
// kEndTransferSent, except kAsk, as steps that need a reachable receiver. A step added with a
// value between 211 and 261 falls under that check too.
enum Step {
    kStart = 10, kSteps = 20, kBandBlock = 50, kBandBlockSent = 60, kBand = 100, kBandSent = 110, kGpCh = 200,
    kGpChSend = 210, kGpChSent = 211, kRead = 220, kReadSent = 221, kAsk = 230, kTransfer = 240,
    kTransferSent = 241, kPoll = 250, kPolled = 251, kEndTransfer = 260, kEndTransferSent = 261, kEnded = 270,
    kFailed = 299, kNext = 300, kDone = 400, kCheck = 500, kEnd = 1000
};

// Display type 0 shows the plan's name as it is; other types put the global header before it and
// the delimiter after it.
QString channelName(const ChannelPlanChannel& c)
{
    return c.chNameDispType == 0 ? c.channelName : g_channelNameHeader + c.channelName + g_channelNameDelimiter;
}

// Alternates two greys by row parity. With evenLight true, row 0 gets 59,59,59 and row 1 gets
// 48,48,48.
void colourRows(QTreeWidget& list, bool evenLight)
{
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = list.topLevelItem(r);
        const QColor back = (r % 2 == 0) == evenLight ? QColor(59, 59, 59) : QColor(48, 48, 48);
        for (int c = 0; c < list.columnCount(); ++c) {
            item->setForeground(c, QColor(215, 215, 215));
            item->setBackground(c, back);
        }
    }
}

QTreeWidget* makeList(QWidget* parent, int id, const QRect& geometry, const QStringList& headings,
                      const std::vector<int>& widths)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::number(id));
    list->setGeometry(geometry);
    list->setColumnCount(int(headings.size()));
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->header()->setSectionsClickable(false);
    list->header()->setEnabled(false);
    for (std::size_t i = 0; i < widths.size(); ++i)
        list->setColumnWidth(int(i), widths[i]);
    QPalette p = list->palette();
    p.setColor(QPalette::Base, QColor(48, 48, 48));
    p.setColor(QPalette::Text, QColor(215, 215, 215));
    list->setPalette(p);
    return list;
}

} // namespace

CSetTblGpChSelection::CSetTblGpChSelection(DeviceFrame& frame, QWidget* parent)
    : ReceiverStepDialog(frame, QRect(), parent),
      m_progress(std::make_unique<CSetTblSettingChange>(this))
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(QStringLiteral("GP/CH Selection"));
    // Its own client size: its controls are laid out to fill it.
    setFixedSize(761, 339);
    // Comes after setFixedSize because the base class was given an empty rectangle, so the final
    // size is known only here.
    recentre();
    m_table = makeList(this, 1544, QRect(31, 45, 436, 248),
                       {QStringLiteral("Receiver Name"), QString(), QStringLiteral("Band"),
                        QStringLiteral("GP/CH [Frequency]")},
                       {150, 50, 78, 158});
    makeText(1545, QStringLiteral("GP"), QRect(581, 15, 30, 23));
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("1542"));
    m_groups->setGeometry(621, 15, 95, 23);
    m_channels = makeList(this, 1541, QRect(558, 45, 158, 248), {QStringLiteral("Channel")}, {140});
    m_ok = makeButton(1, QStringLiteral("OK"), QRect(511, 304, 105, 23));
    makeButton(2, QStringLiteral("Cancel"), QRect(630, 304, 105, 23));
    m_assign = new CThemeButton(this, 1543, QRect(493, 114, 42, 34));
    m_assign->SetBitmap(214);
    m_clear = new CThemeButton(this, 1012, QRect(493, 193, 42, 34));
    m_clear->SetBitmap(215);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_assign, &QAbstractButton::clicked, this, [this] { OnAssign(); });
    connect(m_clear, &QAbstractButton::clicked, this, [this] { OnClear(); });
    // Qt emits activated for a user's pick but not for setCurrentIndex, so fillGroups does not
    // trigger this and its callers fill the channels themselves. The region and band come from the
    // selected table row; without one there is nothing to list.
    connect(m_groups, &QComboBox::activated, this, [this](int) {
        const int row = selectedRow();
        if (row < 0 || row >= int(m_entries.size()))
            return;
        const GpChSelectionEntry& e = m_entries[std::size_t(row)];
        fillChannels(e.receiver.destinationCode, entryBand(e));
        markUsedFrequencies();
        m_assign->setEnabled(true);
    });
    // Selections made by code fire this as well, which is why several callers of selectRow put a
    // QSignalBlocker on the table first.
    connect(m_table, &QTreeWidget::itemSelectionChanged, this, [this] {
        onRowSelected();
        m_assign->setEnabled(true);
    });
    // A click on either list, the selected row of the table included, offers Assign again.
    for (QTreeWidget* list : {m_table, m_channels})
        connect(list, &QTreeWidget::itemClicked, this, [this] { m_assign->setEnabled(true); });
}

// The engine is stopped before the handle is closed, so no armed step can run into a dialog that
// is being taken down.
CSetTblGpChSelection::~CSetTblGpChSelection()
{
    m_engine->Stop();
    closeHandle();
}

// Looks up the type of the region that the destination code belongs to. An unknown code gives 0,
// the same as a region of type 0, and entryBand then reads the band from the receiver block.
int CSetTblGpChSelection::receiverType(int destinationCode) const
{
    const ChannelPlanTree& plan = m_frame.GetDataManager()->ChannelPlan();
    const int region = plan.FindRegionIndex(destinationCode);
    return region < 0 ? 0 : plan.GetRegionAt(region).receiverType;
}

// Type 0 receivers have one band for the whole device, in the receiver block; with other types
// each channel has its own band in its channel status. The kBand step makes the same split when it
// writes.
int CSetTblGpChSelection::entryBand(const GpChSelectionEntry& e) const
{
    return receiverType(e.receiver.destinationCode) == 0 ? e.receiver.receiverBlock.band
                                                         : e.record.channelStatus.band;
}

// Appends one row for one channel of a receiver. The index is taken before the push, so it equals
// the entry's position, which OnOK and the final check rely on when they use it as a table row.
void CSetTblGpChSelection::AddChannel(const ReceiverRecord& receiver, int key, const ChannelRecord& channel)
{
    GpChSelectionEntry e;
    e.key = key;
    e.index = int(m_entries.size());
    e.receiver = receiver;
    e.record = channel;
    CDataManager* data = m_frame.GetDataManager();
    const ChannelRecord* ch1 = data ? data->Devices().FindChannel(receiver.channelIds[0]) : nullptr;
    // The channel is number 1 if its id matches the receiver's first channel id, otherwise 2, also
    // when that first channel cannot be found. The number is later sent in the requests and shown
    // as CH1 or CH2.
    e.channel = ch1 && ch1->id == channel.id ? 1 : 2;
    e.bandList.index = e.index;
    e.bandList.destinationCode = receiver.destinationCode;
    e.bandList.bandBlockCode = receiver.receiverBlock.bandBlock;
    if (data) {
        const ChannelPlanTree& plan = data->ChannelPlan();
        const int region = plan.FindRegionIndex(receiver.destinationCode);
        const int block = region < 0 ? -1 : plan.FindBandBlockPosition(region, receiver.receiverBlock.bandBlock);
        // With an unknown region or band block the list stays empty, and the table then shows a
        // blank band name.
        if (block >= 0)
            for (const ChannelPlanBand& b : plan.GetRegionAt(region).bandBlocks[std::size_t(block)].bands)
                e.bandList.bands.emplace_back(b.bandCode, b.bandName);
    }
    m_entries.push_back(std::move(e));
}

// The first entry with this key decides; 0 means either a failed entry or no such key.
std::uint8_t CSetTblGpChSelection::GetResult(int key) const
{
    for (const GpChSelectionEntry& e : m_entries)
        if (e.key == key)
            return e.result;
    return 0;
}

// An index without an item counts as unmarked.
bool CSetTblGpChSelection::IsMarked(const QTreeWidget& list, int item)
{
    const QTreeWidgetItem* i = list.topLevelItem(item);
    return i && i->data(0, kMarkedRole).toBool();
}

// Spontaneous show events come from the window system, for example on restoring a minimized
// window. They and a return from a message must not run the setup again, because it would clear
// the table and the texts of the choices made so far.
void CSetTblGpChSelection::showEvent(QShowEvent* event)
{
    ReceiverStepDialog::showEvent(event);
    if (!event->spontaneous() && !ComingBack())
        OnInitDialog();
}

// Rebuilds the table from the entries and shows the groups and channels for the first one. OK
// stays disabled until OnAssign enables it.
void CSetTblGpChSelection::OnInitDialog()
{
    StartRun();
    m_table->clear();
    for (const GpChSelectionEntry& e : m_entries) {
        QString name = platform::ansiFieldToString(e.receiver.receiverBlock.name);
        if (name.isEmpty())
            name = QStringLiteral("<") + IpAddressEdit::toDotted(e.receiver.address) + QStringLiteral(">");
        QString band;
        const int code = entryBand(e);
        for (const auto& [c, n] : e.bandList.bands)
            if (c == code)
                band = n;
        new QTreeWidgetItem(m_table, {name, QStringLiteral("CH%1").arg(e.channel), band, QString()});
    }
    colourRows(*m_table, true);
    m_ok->setEnabled(false);
    m_progress->SetNotifyWindow(handle());
    m_progress->SetShowAbort(true);
    if (m_entries.empty())
        return;
    const GpChSelectionEntry& first = m_entries.front();
    m_destination = first.receiver.destinationCode;
    m_receiverType = receiverType(m_destination);
    m_currentBand = entryBand(first);
    {
        // The groups and channels are filled explicitly just below, so the selection handler is
        // kept out.
        const QSignalBlocker block(m_table);
        selectRow(0);
    }
    fillGroups(m_destination, m_currentBand, -1);
    fillChannels(m_destination, m_currentBand);
    markUsedFrequencies();
}

// Lists the groups of a band that the recommended set allows and selects wantedGroup if it is
// among them, otherwise the first. Passing -1 therefore asks for the first group. With no group
// left the index is -1, and fillChannels then shows an empty list.
void CSetTblGpChSelection::fillGroups(int destinationCode, int band, int wantedGroup)
{
    m_groups->clear();
    ChannelPlanTree& plan = m_frame.GetDataManager()->ChannelPlan();
    const int region = plan.FindRegionIndex(destinationCode);
    if (region < 0)
        return;
    const ChannelPlanBand& node = plan.GetBandNode(plan.FindBandIndex(region, band), region);
    int selected = -1;
    for (const ChannelPlanGroup& g : node.groups) {
        if (!plan.Recommended().Group(band, g.groupIndex))
            continue;
        m_groups->addItem(g.groupName, g.groupIndex);
        if (g.groupIndex == wantedGroup)
            selected = m_groups->count() - 1;
    }
    m_groups->setCurrentIndex(m_groups->count() == 0 ? -1 : std::max(selected, 0));
}

// Must follow fillGroups, since it reads the group from the combo box. It also discards the marks
// along with the old items, so callers run markUsedFrequencies afterwards.
void CSetTblGpChSelection::fillChannels(int destinationCode, int band)
{
    m_channels->setUpdatesEnabled(false);
    m_channels->clear();
    ChannelPlanTree& plan = m_frame.GetDataManager()->ChannelPlan();
    const int region = plan.FindRegionIndex(destinationCode);
    if (region >= 0 && m_groups->currentIndex() >= 0) {
        const int group = m_groups->currentData().toInt();
        const ChannelPlanGroup& node = plan.GetGroupNode(plan.FindBandIndex(region, band), region, group);
        for (const auto& [number, c] : node.channels) {
            if (!plan.Recommended().Channel(band, group, c.channelIndex))
                continue;
            // The text in brackets doubles as the key for used frequencies: a channel shown as "A
            // [512.125MHz]" is later compared as "512.125MHz". The two-argument form of arg fills
            // both places at once, so a percent sign in a channel name is not taken for a
            // placeholder.
            auto* item = new QTreeWidgetItem(m_channels,
                                             {QStringLiteral("%1 [%2]")
                                                  .arg(channelName(c), QString::asprintf("%.3fMHz", double(c.frequency)))});
            item->setData(0, Qt::UserRole, c.channelIndex);
        }
        colourRows(*m_channels, true);
        if (QTreeWidgetItem* first = m_channels->topLevelItem(0)) {
            m_channels->setCurrentItem(first);
            m_channels->scrollToItem(first);
        }
    }
    m_channels->setUpdatesEnabled(true);
}

// Underlines and flags the listed channels whose frequency has already failed in a transfer. It
// cuts the frequency out of the item text the same way OnAssign does, so both yield equal strings.
// Marks are only added here; refilling the list removes them.
void CSetTblGpChSelection::markUsedFrequencies()
{
    for (int i = 0; i < m_channels->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_channels->topLevelItem(i);
        const QString text = item->text(0);
        const int open = text.indexOf(QLatin1Char('['));
        const QString frequency = open < 0 ? QString() : text.mid(open + 1).remove(QLatin1Char(']'));
        if (!m_usedFrequencies.contains(frequency))
            continue;
        item->setData(0, kMarkedRole, true);
        QFont font = item->font(0);
        font.setUnderline(true);
        item->setFont(0, font);
    }
}

// Gives -1 when the table has no current item.
int CSetTblGpChSelection::selectedRow() const
{
    const QTreeWidgetItem* item = m_table->currentItem();
    return item ? m_table->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

void CSetTblGpChSelection::selectRow(int row)
{
    QTreeWidgetItem* item = m_table->topLevelItem(row);
    if (!item)
        return;
    m_table->setCurrentItem(item);
    item->setSelected(true);
    m_table->scrollToItem(item);
}

// Refills groups and channels when the new row has another band; with the same band the lists
// stay, and so does the position in the channel list. Once the question has been asked the online
// run moves the selection itself, and the lists must not follow it.
void CSetTblGpChSelection::onRowSelected()
{
    const int row = selectedRow();
    if (m_questionAsked || row < 0 || row >= int(m_entries.size()))
        return;
    const GpChSelectionEntry& e = m_entries[std::size_t(row)];
    const int band = entryBand(e);
    if (band == m_currentBand || m_currentBand == -1)
        return;
    m_currentBand = band;
    fillGroups(e.receiver.destinationCode, band, -1);
    fillChannels(e.receiver.destinationCode, band);
    markUsedFrequencies();
}

// Gives the current channel to the selected row, then moves both lists on, so that repeated clicks
// hand successive channels to successive rows.
void CSetTblGpChSelection::OnAssign()
{
    int row = selectedRow();
    const int count = m_channels->topLevelItemCount();
    if (count > 0) {
        QTreeWidgetItem* current = m_channels->currentItem();
        int chosen = current ? m_channels->indexOfTopLevelItem(current) : 0;
        const auto nextUnmarked = [this, count](int from) {
            for (int i = from + 1; i < count; ++i)
                if (!IsMarked(*m_channels, i))
                    return i;
            return -1;
        };
        // A marked frequency failed with its transmitter: the next unmarked one instead.
        if (IsMarked(*m_channels, chosen) && nextUnmarked(chosen) >= 0)
            chosen = nextUnmarked(chosen);
        // The cursor goes to the next unmarked channel, else simply one down, stopping at the
        // last. Example: of five channels, 1 and 2 are marked and 1 is current; channel 3 is
        // assigned and the cursor lands on 4.
        const int after = nextUnmarked(chosen);
        QTreeWidgetItem* next = m_channels->topLevelItem(after >= 0 ? after : std::min(chosen + 1, count - 1));
        m_channels->setCurrentItem(next);
        m_channels->scrollToItem(next);
        if (row < 0) {
            row = 0;
            selectRow(0);
        }
        const QTreeWidgetItem* item = m_channels->topLevelItem(chosen);
        GpChSelectionEntry& e = m_entries[std::size_t(row)];
        m_table->topLevelItem(row)->setText(kGpChColumn, m_groups->currentText() + QStringLiteral("/") + item->text(0));
        // Band block and band are taken from the entry as it was added; the steps compare them
        // with the live records and send a request where these differ.
        e.bandBlock = e.receiver.receiverBlock.bandBlock;
        e.band = entryBand(e);
        e.group = m_groups->currentData().toInt();
        const QVariant channel = item->data(0, Qt::UserRole);
        e.channelIndex = channel.isValid() ? channel.toInt() : 0;
        const QString text = item->text(0);
        e.frequency = text.mid(text.indexOf(QLatin1Char('[')) + 1).remove(QLatin1Char(']'));
        if (!m_usedFrequencies.isEmpty()) {
            // On to the row before the next one still without a GP/CH.
            int target = int(m_entries.size()) - 1;
            // After a failed transfer some rows are still filled, and those are to be passed over.
            // Example: with row 1 just assigned, row 2 filled and row 3 empty, target becomes 2
            // and the code below selects row 3. With no empty row left, target is the last row and
            // Assign is disabled.
            for (int r = row + 1; r < int(m_entries.size()); ++r)
                if (m_table->topLevelItem(r)->text(kGpChColumn).isEmpty()) {
                    target = r - 1;
                    break;
                }
            row = target;
        }
    }
    if (row >= 0 && row + 1 < int(m_entries.size())) {
        // The signal handler would be redundant here, because onRowSelected is called directly
        // below.
        const QSignalBlocker block(m_table);
        selectRow(row + 1);
    } else {
        m_assign->setEnabled(false);
    }
    onRowSelected();
    m_ok->setEnabled(true);
}

// Sets the choice back to -1, which OnOK and settingStep read as nothing chosen. Resetting done
// matters as well: an entry that was already transferred would otherwise be skipped after a new
// assignment.
void CSetTblGpChSelection::OnClear()
{
    const int row = selectedRow();
    if (row < 0 || row >= int(m_entries.size()))
        return;
    m_table->topLevelItem(row)->setText(kGpChColumn, QString());
    GpChSelectionEntry& e = m_entries[std::size_t(row)];
    e.bandBlock = e.band = e.group = e.channelIndex = -1;
    e.result = 0;
    e.state = 1;
    e.done = 0;
    if (row > 0)
        selectRow(row - 1);
    else
        m_ok->setEnabled(false);
    m_assign->setEnabled(true);
}

// Copies the complete, unfinished choices into the entries' records and starts the run. Cancel is
// locked meanwhile; it is released at once if there is nothing to do, or by the final check if the
// user has to choose again.
void CSetTblGpChSelection::OnOK()
{
    m_button2->setEnabled(false);
    bool first = true;
    for (GpChSelectionEntry& e : m_entries) {
        if (e.band < 0 || e.group < 0 || e.channelIndex < 0 || e.done)
            continue;
        e.record.channelStatus.group = std::uint8_t(e.group);
        e.record.channelStatus.channelNumber = std::uint16_t(e.channelIndex);
        if (first) {
            // Online the run begins at the first entry that has something to send; the entries
            // before it are not visited.
            m_current = std::size_t(e.index);
            selectRow(e.index);
            first = false;
        }
    }
    if (first) {
        m_button2->setEnabled(true);
        return;
    }
    m_processed = 0;
    m_aborted = false;
    m_success = false;
    m_ok->setEnabled(false);
    // Online the progress window is started later, in kAsk, because the question about the
    // transmitters has to be answered first.
    if (m_frame.IsOnline()) {
        Arm(kStart, 1);
        return;
    }
    m_current = 0;
    // Offline the first step is armed before Run, and the dialog finishes when Run returns. This
    // is why kEnd calls Finish only when online.
    Arm(kStart, 1);
    m_progress->Run();
    Finish(1);
}

// Cancelling before a transfer has noted a failed frequency reports 1 for all entries. After that,
// the results gathered by the run stand.
void CSetTblGpChSelection::OnButton2()
{
    if (m_usedFrequencies.isEmpty())
        for (GpChSelectionEntry& e : m_entries)
            e.result = 1;
    Finish(2);
}

platform::Result CSetTblGpChSelection::onMessage(platform::Message& message)
{
    if (message.id != platform::registerMessage(kMultiChangeAbortName))
        return MessageTarget::onMessage(message);
    // The flag and the stop come before the message, so no further step acts on the entries while
    // the user reads it.
    m_aborted = true;
    m_engine->Stop();
    // The entry being sent and every later one count as applied.
    for (std::size_t i = m_current; i < m_entries.size(); ++i)
        m_entries[i].result = 1;
    MessageAside(QStringLiteral("      Aborted.      "), kCaption, MsgIconError, MsgButtonsOk);
    Finish(2);
    return 0;
}

// Prefers the name in the live record to the one stored with the entry and falls back to the
// address in angle brackets. An ampersand is doubled because a label would take a single one as a
// shortcut mark: "A&B" becomes "A&&B".
QString CSetTblGpChSelection::deviceName() const
{
    const GpChSelectionEntry& e = m_entries[m_current];
    const ReceiverRecord* rx = m_frame.GetDataManager()->Devices().FindReceiver(e.receiver.address);
    QString name = platform::ansiFieldToString(rx ? rx->receiverBlock.name : e.receiver.receiverBlock.name);
    if (name.isEmpty())
        name = QStringLiteral("<") + IpAddressEdit::toDotted(e.receiver.address) + QStringLiteral(">");
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Names the device of m_current, so nextEntry calls it before moving on and thereby reports the
// entry just finished.
void CSetTblGpChSelection::sendProgress(int percent, bool finished)
{
    m_progress->SendProgress(percent, finished, kProgressTitle, deviceName(),
                             QStringLiteral("CH%1").arg(m_entries[m_current].channel));
}

// Stores the outcome of the current entry and starts the next one, or the closing steps after the
// last. Offline there is no reply that could fail, so the entry counts as successful.
void CSetTblGpChSelection::nextEntry()
{
    ++m_processed;
    if (!m_frame.IsOnline())
        m_success = true;
    m_entries[m_current].result = m_success ? 1 : 0;
    std::size_t next = m_current + 1;
    // In a second round, after unmatched transfers, the entries finished earlier are not sent
    // again.
    while (next < m_entries.size() && m_entries[next].done)
        ++next;
    if (next >= m_entries.size()) {
        Arm(kDone, kPollMs);
        return;
    }
    // The share is taken of all entries, in floating point because integer division would give 0:
    // with one of four processed it is 25.
    sendProgress(int(float(m_processed) / float(m_entries.size()) * 100.0f), false);
    m_current = next;
    // The next entry must earn its own success; if left set, the previous one's would hide a
    // failure that does not clear it.
    if (m_frame.IsOnline())
        m_success = false;
    selectRow(int(next));
    Arm(kStart, kPollMs);
}

// Runs one step for the current entry. The live records are looked up again for each step by
// address and id, so no pointer is kept between steps.
void CSetTblGpChSelection::OnStep(int step)
{
    if (Finished() || m_aborted || m_entries.empty())
        return;
    GpChSelectionEntry& e = m_entries[m_current];
    CDataManager* data = m_frame.GetDataManager();
    ReceiverRecord* rx = data->Devices().FindReceiver(e.receiver.address);
    ChannelRecord* ch = data->Devices().FindChannel(e.record.id);
    const bool online = m_frame.IsOnline();
    // A receiver whose record or channel record has gone counts as lost, like one that is
    // disconnected. While online, the reply steps can therefore use the channel record without
    // testing it.
    const bool lost = online && (m_frame.IsReceiverDisconnected(e.receiver.address) || !rx || !ch);
    // Steps that talk to the receiver give up on it once it is lost.
    const bool talking = step == kBandBlockSent || step == kBandSent || step == kGpCh
                      || (step >= kGpChSent && step <= kEndTransferSent && step != kAsk);
    if (talking && lost) {
        Arm(kNext, kPollMs);
        return;
    }
    const StepRow row{e, rx, ch, online, lost};
    switch (step) {
    case kNext: case kDone: case kCheck: case kEnd:
        closingStep(step, online);
        return;
    case kGpChSent: case kRead: case kReadSent: case kTransfer: case kTransferSent: case kPoll: case kPolled:
    case kEndTransfer: case kEndTransferSent: case kEnded: case kFailed:
        transferStep(step, row);
        return;
    default:
        settingStep(step, row);
        return;
    }
}

// Band block, band and GP/CH of the receiver's channel.
void CSetTblGpChSelection::settingStep(int step, const StepRow& row)
{
    GpChSelectionEntry& e = row.e;
    ReceiverRecord* rx = row.rx;
    ChannelRecord* ch = row.ch;
    const bool online = row.online;
    const bool lost = row.lost;
    const bool chosen = e.band >= 0 && e.group >= 0 && e.channelIndex >= 0;
    const auto channelByte = std::uint8_t(e.channel);
    switch (step) {
    case kStart:
        // Offline goes straight to the band, past the question, the progress report and the band
        // block step.
        if (!online)
            Arm(kBand, kPollMs);
        else
            Arm(lost ? kNext : kAsk, kPollMs);
        return;
    case kAsk:
        // The question is asked once per run; later entries use the same answer.
        if (m_questionAsked) {
            Arm(kSteps, kPollMs);
            return;
        }
        m_questionAsked = true;
        m_transmitterSync =
            MessageAside(QStringLiteral("Do you want to synchronize transmitter's GP/CH setting with receiver?"),
                         kCaption, MsgIconQuestion, MsgButtonsYesNo)
            == 1;
        if (!m_transmitterSync)
            e.state = 1;
        // Armed before Run, so that the next step is already pending when the progress window
        // starts.
        Arm(kSteps, kPollMs);
        m_progress->Run();
        return;
    case kSteps:
        sendProgress(int(float(m_processed) / float(m_entries.size()) * 100.0f), false);
        m_receiverType = receiverType(e.receiver.destinationCode);
        Arm(m_receiverType != 0 ? kBandBlock : kBand, kPollMs);
        return;
    case kBandBlock:
        // Without a choice, or if the live record already has this band block, no request is
        // needed. Otherwise it must go out before the band, which is picked from that block.
        if (!chosen || !rx || rx->receiverBlock.bandBlock == std::uint8_t(e.bandBlock)) {
            Arm(kBand, kPollMs);
            return;
        }
        rx->receiverBlock.bandBlock = std::uint8_t(e.bandBlock);
        if (!online)
            Arm(kBand, kPollMs);
        else if (lost)
            Arm(kNext, kPollMs);
        else
            SendRequest(e.receiver.address, 0, true, cmd::BandBlock, kBandBlockSent);
        return;
    case kBandSent:
    case kBandBlockSent:
        if (!StillWaiting(step))
            Arm(step == kBandSent ? kGpCh : kBand, kPollMs);
        return;
    case kBand: {
        if (!chosen || !rx || !ch) {
            Arm(kGpCh, kPollMs);
            return;
        }
        const bool perChannel = receiverType(e.receiver.destinationCode) != 0;
        // The record that is compared and written is the one entryBand reads for this type: the
        // channel's with a band per channel, otherwise the receiver's. The request names the
        // channel accordingly, or 0 for the whole device.
        std::uint8_t& live = perChannel ? ch->channelStatus.band : rx->receiverBlock.band;
        if (live == std::uint8_t(e.band)) {
            Arm(kGpCh, kPollMs);
            return;
        }
        live = std::uint8_t(e.band);
        ch->currentBand = std::uint8_t(e.band);
        if (!online)
            Arm(kGpCh, kPollMs);
        else if (lost)
            Arm(kNext, kPollMs);
        else
            SendRequest(e.receiver.address, perChannel ? channelByte : 0, true, cmd::Band, kBandSent);
        return;
    }
    case kGpCh:
        Arm(kGpChSend, kPollMs);
        return;
    case kGpChSend:
        if (!chosen || !ch) {
            // Nothing chosen for it: nothing sent, nothing failed.
            m_success = chosen ? m_success : true;
            Arm(kNext, kPollMs);
            return;
        }
        // The record is written even if the request cannot be sent. Offline that is the whole job;
        // for a lost receiver m_success stays false and the entry gets result 0.
        ch->channelStatus.group = e.record.channelStatus.group;
        ch->channelStatus.channelNumber = e.record.channelStatus.channelNumber;
        if (!online || lost)
            Arm(kNext, kPollMs);
        else
            SendRequest(e.receiver.address, channelByte, true, cmd::GroupChannel, kGpChSent);
        return;
    default: return;
    }
}

// The receiver's reply, then the transfer of the GP/CH to the transmitter.
void CSetTblGpChSelection::transferStep(int step, const StepRow& row)
{
    GpChSelectionEntry& e = row.e;
    ChannelRecord* ch = row.ch;
    const auto channelByte = std::uint8_t(e.channel);
    switch (step) {
    case kGpChSent:
        if (StillWaiting(step))
            return;
        // A good reply leads to the status read. Engine result 3 goes to the end-of-transfer
        // request, anything else to kFailed.
        Arm(ReplyOk() ? kRead : m_engine->Result() == 3 ? kEndTransfer : kFailed, kPollMs);
        return;
    case kRead:
        SendRequest(e.receiver.address, 0, false, cmd::Status, kReadSent);
        return;
    case kReadSent:
        if (StillWaiting(step))
            return;
        if (!ReplyOk()) {
            Arm(kFailed, kPollMs);
        } else if (!m_transmitterSync) {
            m_success = true;
            e.state = 1;
            e.done = 1;
            Arm(kNext, kPollMs);
        } else if (IsTransmitterLinkUp(*ch)) {
            Arm(kTransfer, kPollMs);
        } else {
            // With no link to the transmitter the entry is finished without setting m_success, so
            // its result is 0, yet done keeps it out of a later round.
            e.state = 1;
            e.done = 1;
            Arm(kNext, kPollMs);
        }
        return;
    case kTransfer:
        // Every channel's transfer gets its own polls.
        m_polls = 0;
        SendRequest(e.receiver.address, channelByte, true, cmd::TxSendGroupChannel, kTransferSent);
        return;
    case kTransferSent:
        if (!StillWaiting(step))
            Arm(ReplyOk() ? kPoll : kEndTransfer, kPollMs);
        return;
    case kPoll:
        SendRequest(e.receiver.address, channelByte, false, cmd::TxGroupChannelResult, kPolled);
        return;
    case kPolled: {
        if (StillWaiting(step))
            return;
        if (!ReplyOk()) {
            Arm(kFailed, kPollMs);
            return;
        }
        // The first byte tells whether the transfer is still running, the second how it ended; the
        // second is used only once the first is 0.
        const std::uint8_t busy = ch->gpChResult[0];
        const std::uint8_t outcome = ch->gpChResult[1];
        if (busy != 1)
            m_polls = 0;
        if (busy == 1) {
            // Busy replies 1 to 5 each lead to another poll after 1000 ms. The sixth gives up and
            // ends the transfer with m_success still false.
            ++m_polls;
            Arm(m_polls < kTransferPolls ? kPoll : kEndTransfer, m_polls < kTransferPolls ? kTransferPollMs : kPollMs);
        } else if (busy == 0) {
            if (outcome == 1) {
                e.state = 1;
                e.done = 1;
                m_success = true;
            } else if (outcome == 0 || outcome <= 4) {
                e.state = outcome;
                if (!e.frequency.isEmpty() && !m_usedFrequencies.contains(e.frequency))
                    m_usedFrequencies << e.frequency;
            }
            Arm(kEndTransfer, kPollMs);
        } else {
            Arm(kNext, kPollMs);
        }
        return;
    }
    case kEndTransfer:
        SendRequest(e.receiver.address, channelByte, true, cmd::TxCommand90, kEndTransferSent);
        return;
    case kEndTransferSent:
        // The reply's outcome is not examined, so the success or failure settled earlier stands.
        if (!StillWaiting(step))
            Arm(kEnded, kPollMs);
        return;
    case kEnded:
        Arm(kNext, kPollMs);
        return;
    case kFailed:
        m_success = false;
        Arm(kNext, kPollMs);
        return;
    default: return;
    }
}

// The next channel, and the end with its check for unmatched channels.
void CSetTblGpChSelection::closingStep(int step, bool online)
{
    switch (step) {
    case kNext:
        nextEntry();
        return;
    case kDone:
        sendProgress(100, false);
        m_processed = 0;
        Arm(kCheck, kPollMs);
        return;
    case kCheck: {
        bool mismatch = false;
        // Only states 2 to 4, set by a finished but unmatched transfer, bring the user back; other
        // failures just show in the entry's result.
        for (const GpChSelectionEntry& x : m_entries)
            mismatch = mismatch || (x.state >= 2 && x.state <= 4);
        if (!mismatch) {
            Arm(kEnd, kPollMs);
            return;
        }
        MessageAside(QStringLiteral("Because the unmatching error occurred, return to the GP/CH setting stage again."),
                     kCaption, MsgIconError, MsgButtonsOk);
        markUsedFrequencies();
        int last = -1;
        for (GpChSelectionEntry& x : m_entries) {
            // Blanks the unmatched rows and selects the last of them. With states 1, 3, 1, 4, rows
            // 1 and 3 are emptied and row 3 is selected. All states return to 1, so an old
            // mismatch cannot trigger the check again in the next round.
            if (x.state >= 2 && x.state <= 4) {
                m_table->topLevelItem(x.index)->setText(kGpChColumn, QString());
                last = x.index;
            }
            x.state = 1;
        }
        {
            const QSignalBlocker block(m_table);
            selectRow(last);
        }
        sendProgress(100, true);
        m_assign->setEnabled(true);
        m_button2->setEnabled(true);
        // Lets onRowSelected refill the lists again and makes the next OK ask anew, which is also
        // where the progress window is started.
        m_questionAsked = false;
        return;
    }
    case kEnd:
        sendProgress(100, true);
        // Offline, OnOK itself finishes the dialog after Run returns.
        if (online)
            Finish(1);
        return;
    default: return;
    }
}
