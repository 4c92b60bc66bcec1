/*
 * Shows two rows per receiver beside the available channels and pairs them, by hand or
 * automatically. RefreshAssignments fills both lists along with m_assignRows and m_channelRows; a
 * row's number in a list is also its index in the matching vector, so the lists must not be sorted
 * or filtered on their own. Assignments are written through assign and clearReceiverRow, which
 * change record and cell texts together, because hasAssignment judges by the text. MapCodeB tells
 * whether a receiver's destination supports a channel's band, with 0 meaning no. Selection and
 * assignment changes then set the buttons, and a clicked channel is also marked in the graph.
 */
#include "chplan/CPA_Step8.h"

#include "chplan/CPA_Graph.h"
#include "chplan/ChannelPlanAdvisor.h"
#include "chplan/CpaGpChText.h"
#include "controls/CustomXTListCtrl.h"
#include "controls/MessageBox.h"
#include "controls/ThemeButton.h"
#include "controls/XListHelpers.h"
#include "model/ChannelPlanTree.h"
#include "model/CpaPresetDatabase.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QtEndian>
#include <optional>

namespace {

const QString kAdviserCaption = QStringLiteral("Channel Plan Adviser");
// Columns of the receiver list; the next two constants are those of the channel list. The band
// column doubles as the mark of an assigned row, so a channel needs a non-empty band name to
// count.
constexpr int kBandColumn = 3;
constexpr int kGpChColumn = 4;
constexpr int kChannelBandColumn = 1;
constexpr int kChannelGpChColumn = 2;

const QRect kReceiverListRect(0, 26, 450, 250);
const QRect kChannelListRect(512, 26, 295, 250);

// The address is stored in network byte order and swapped to host order before the shifts. Bytes
// 10, 20, 30, 40 in memory become 0x0A141E28 and print in that same order on any host.
QString dotted(std::uint32_t networkOrder)
{
    const std::uint32_t a = qFromBigEndian(networkOrder);
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

// The frequency of the last channel of a destination's channel plan; none
// when the plan has no region for it (such receivers sort last).
std::optional<float> lastChannelMHz(const ChannelPlanTree* tree, quint8 destination)
{
    if (!tree)
        return std::nullopt;
    // The region is looked for first because GetLastChannelNode returns a reference and has no way
    // to say "none" by itself. A negative channelIndex on the returned node also counts as no
    // channel.
    const bool known = std::any_of(tree->regions.begin(), tree->regions.end(),
                                   [&](const ChannelPlanRegion& r) { return r.destinationCode == destination; });
    if (!known)
        return std::nullopt;
    const ChannelPlanChannel& last = tree->GetLastChannelNode(destination);
    if (last.channelIndex < 0)
        return std::nullopt;
    return last.frequency;
}

// Widths apply to the columns from the left. The header's minimum section size is set to 0 before
// them, as it would otherwise hold the hidden first column at its minimum width.
void styleList(CCustomXTListCtrl& list, const QStringList& titles, std::initializer_list<int> widths)
{
    list.setColumnCount(static_cast<int>(titles.size()));
    list.setHeaderLabels(titles);
    // The first column is there but not shown.
    list.header()->setMinimumSectionSize(0);
    int c = 0;
    for (int w : widths)
        list.setColumnWidth(c++, w);
    list.header()->setStretchLastSection(false);
    list.header()->setSectionsMovable(false);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setAllColumnsShowFocus(true);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Grid lines between the cells.
    list.setStyleSheet(QStringLiteral("QTreeView { background: rgb(22,22,22); color: rgb(215,215,215); }"
                                      "QTreeView::item { border-right: 1px solid rgb(62,62,62); "
                                      "border-bottom: 1px solid rgb(62,62,62); }"
                                      "QTreeView::item:selected { background: rgb(0,100,180); }"));
}

// Goes by the selection, not the current item: clearSelection leaves the current item in place,
// and then this must return -1.
int rowOf(const CCustomXTListCtrl& list)
{
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.indexOfTopLevelItem(selected.first());
}

} // namespace

CCPA_Step8::CCPA_Step8(CChannelPlanAdvisor& advisor, DeviceFrame* frame, QWidget* parent)
    : CCPA_Page(advisor, QStringLiteral("Assign channels to receivers"), parent)
{
    setObjectName(QString::number(kTemplate));
    m_receivers = new CCustomXTListCtrl(this, 1786);
    m_receivers->setGeometry(kReceiverListRect);
    // The widths add up to 438 of the list's 450 pixels, so the columns fit without the horizontal
    // scroll bar, which is turned off.
    styleList(*m_receivers,
              {QString(), QStringLiteral("Receiver Name"), QString(), QStringLiteral("Band"),
               QStringLiteral("GP/CH [Frequency]")},
              {0, 150, 50, 80, 158});
    m_channels = new CCustomXTListCtrl(this, 1787);
    m_channels->setGeometry(kChannelListRect);
    styleList(*m_channels, {QString(), QStringLiteral("Band"), QStringLiteral("GP/CH [Frequency]")}, {0, 80, 208});
    HideHorizontalScrollBar(m_receivers);
    HideHorizontalScrollBar(m_channels);

    m_auto = new QPushButton(QStringLiteral("Auto"), this);
    m_auto->setObjectName(QStringLiteral("1788"));
    m_auto->setGeometry(460, 103, 42, 34);
    m_auto->setAutoDefault(false);
    // A QRect made from two points includes both corners, so this button is 43 by 35 pixels, one
    // more each way than the Auto button.
    m_assign = new CThemeButton(this, 1543, QRect(QPoint(460, 143), QPoint(502, 177)));
    m_assign->SetBitmap(214);
    m_clear = new CThemeButton(this, 1012, QRect(QPoint(460, 183), QPoint(502, 217)));
    m_clear->SetBitmap(215);
    // All three stay off until RefreshAssignments has put rows in both lists.
    m_auto->setEnabled(false);
    m_assign->setEnabled(false);
    m_clear->setEnabled(false);

    connect(m_auto, &QPushButton::clicked, this, &CCPA_Step8::AutoAssign);
    connect(m_assign, &QPushButton::clicked, this, &CCPA_Step8::OnAssign);
    connect(m_clear, &QPushButton::clicked, this, &CCPA_Step8::OnClearAssignment);
    // The clicked signal comes only for a valid index; clicks on the empty part of a list arrive
    // through eventFilter instead.
    connect(m_receivers, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { OnReceiverClick(i.row()); });
    connect(m_channels, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { OnChannelClick(i.row()); });
    // Also fires for keyboard moves and for SelectChannelRow, not just the mouse. A missing
    // current item is passed on as -1.
    connect(m_channels, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        OnChannelChanged(current ? m_channels->indexOfTopLevelItem(current) : -1);
    });
    // Item views receive their mouse events on the viewport, so a filter on the list itself would
    // not see them.
    m_receivers->viewport()->installEventFilter(this);
    m_channels->viewport()->installEventFilter(this);

    // Built last, because it is handed the receiver list created above.
    m_sender = std::make_unique<CpaAssignmentSender>(*this, frame, advisor.model().params(), m_assignRows,
                                                     *m_receivers);
}

CCPA_Step8::~CCPA_Step8() = default;

int CCPA_Step8::selectedReceiverRow() const
{
    return rowOf(*m_receivers);
}

int CCPA_Step8::selectedChannelRow() const
{
    return rowOf(*m_channels);
}

// Making the item current also selects it. A row without an item, such as -1, clears the
// selection.
void CCPA_Step8::SelectReceiverRow(int row)
{
    if (QTreeWidgetItem* item = m_receivers->topLevelItem(row)) {
        m_receivers->setCurrentItem(item);
        m_receivers->scrollToItem(item);
    } else {
        m_receivers->clearSelection();
    }
}

// Works like SelectReceiverRow, but a change of the current item also runs OnChannelChanged, which
// moves the graph's mark while marking is on.
void CCPA_Step8::SelectChannelRow(int row)
{
    if (QTreeWidgetItem* item = m_channels->topLevelItem(row)) {
        m_channels->setCurrentItem(item);
        m_channels->scrollToItem(item);
    } else {
        m_channels->clearSelection();
    }
}

// A row out of range has no item and gives false, so callers may pass -1 for "nothing selected".
bool CCPA_Step8::hasAssignment(int row) const
{
    const QTreeWidgetItem* item = m_receivers->topLevelItem(row);
    return item && !item->text(kBandColumn).isEmpty();
}

bool CCPA_Step8::anyAssigned() const
{
    for (int r = 0; r < m_receivers->topLevelItemCount(); ++r)
        if (hasAssignment(r))
            return true;
    return false;
}

// Runs only when step8Rebuild was raised, so coming back to the step without a change keeps the
// assignments already made.
void CCPA_Step8::RefreshAssignments()
{
    ChannelPlanAdviserModel& model = m_advisor.model();
    if (!model.step8Rebuild)
        return;
    model.step8Rebuild = false;
    m_sender->Reset();

    m_receivers->clear();
    m_channels->clear();
    m_assignRows.clear();
    m_channelRows.clear();

    // Receivers in the order of the top of their region's plan; an exchange
    // sort, so receivers of one region keep the order it leaves them in.
    const CpaParameterDatabase& params = model.params();
    struct Entry {
        ScanReceiverEntry receiver;
        std::optional<float> last;
    };
    std::vector<Entry> entries;
    for (const ScanReceiverEntry& r : params.receivers)
        entries.push_back({r, lastChannelMHz(params.tree(), r.destinationCode)});
    // True when a belongs after b: lower frequencies come first and receivers without one last.
    // Equal frequencies, or two missing ones, give false and are not swapped.
    const auto greater = [](const Entry& a, const Entry& b) {
        if (!a.last)
            return b.last.has_value();
        return b.last && *a.last > *b.last;
    };
    // Not a stable sort: with A at 560, B at 560 and C at 520, C changes places with A and the
    // result is C, B, A. Replacing it with std::sort or std::stable_sort can change the order of
    // the rows.
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (greater(entries[i], entries[j]))
                std::swap(entries[i], entries[j]);

    const CDataManager* data = params.dataManager();
    for (const Entry& e : entries) {
        // A receiver without a device record still gets its rows, with model code 0 and channel id
        // -1, and is then treated like a model without special band rules.
        const ReceiverRecord* rx = data ? data->Devices().FindReceiver(e.receiver.address) : nullptr;
        const QString name =
            e.receiver.name.isEmpty() ? QStringLiteral("<%1>").arg(dotted(e.receiver.address)) : e.receiver.name;
        // CH-1 lands on the even index and CH-2 on the odd one after it. AutoAssign's steps of two
        // and OnAssign's r ^ 1 depend on this layout.
        for (int ch = 0; ch < 2; ++ch) {
            auto* item = new QTreeWidgetItem(m_receivers);
            item->setText(1, name);
            item->setText(2, ch == 0 ? QStringLiteral("CH-1") : QStringLiteral("CH-2"));
            CpaAssignRow row;
            row.row = static_cast<int>(m_assignRows.size());
            row.address = e.receiver.address;
            row.destinationCode = e.receiver.destinationCode;
            row.modelCode = rx ? rx->modelCode : 0;
            row.channelId = rx ? rx->channelIds[ch] : -1;
            m_assignRows.push_back(row);
        }
    }

    m_channels->setUpdatesEnabled(false);
    const CpaPresetDatabase* presets = m_advisor.presets();
    // Rows follow the order of availableChannels. AutoAssign pairs neighbouring rows, so this
    // order decides which pairs it can form.
    for (const CpaFormatRow* c : model.availableChannels) {
        auto* item = new QTreeWidgetItem(m_channels);
        item->setText(kChannelBandColumn, c->bandName);
        item->setText(kChannelGpChColumn, presets ? CpaGpChText(*presets, *c) : QString());
        CpaChannelRow row;
        row.row = static_cast<int>(m_channelRows.size());
        row.simukeCode = c->simukeCode;
        row.bandBlockCode = c->bandBlockCode;
        row.bandCode = c->bandCode;
        row.groupIndex = c->groupIndex;
        row.channelIndex = c->channelIndex;
        m_channelRows.push_back(row);
    }
    m_channels->setUpdatesEnabled(true);
    CCPA_Graph& graph = m_advisor.graph();
    // Marking goes off before the first channel is selected below; otherwise OnChannelChanged
    // would mark it in the graph without a click.
    graph.markingMode = false;
    graph.markedIndex = -1;

    // With either list empty there is nothing to pair, so no row is selected and the buttons stay
    // off.
    if (m_assignRows.empty() || m_channelRows.empty()) {
        m_auto->setEnabled(false);
        m_assign->setEnabled(false);
        m_clear->setEnabled(false);
    } else {
        SelectReceiverRow(0);
        SelectChannelRow(0);
        m_auto->setEnabled(true);
        const int c = selectedChannelRow();
        m_assign->setEnabled(c >= 0 && presets
                             && presets->MapCodeB(m_assignRows[0].destinationCode, m_channelRows[size_t(c)].bandCode));
        m_clear->setEnabled(hasAssignment(0));
    }
    m_receivers->setFocus();
}

// The row must be a valid index, as the record is reached without a check. AutoAssign reads
// destinationCode and modelCode after this call, so the record's clear() has to leave those two
// alone.
void CCPA_Step8::clearReceiverRow(int row)
{
    m_assignRows[static_cast<size_t>(row)].clear();
    if (QTreeWidgetItem* item = m_receivers->topLevelItem(row)) {
        item->setText(kBandColumn, QString());
        item->setText(kGpChColumn, QString());
    }
}

// Stores the pairing without testing it: callers check the band first and handle a conflict with
// the receiver's other channel. bandBlock is the MapCodeB result for kModelDezM08CK and -1 for
// other models.
void CCPA_Step8::assign(int receiverRow, int channelRow, int bandBlock)
{
    CpaAssignRow& r = m_assignRows[static_cast<size_t>(receiverRow)];
    const CpaChannelRow& c = m_channelRows[static_cast<size_t>(channelRow)];
    r.assigned = 1;
    r.bandBlock = bandBlock;
    r.band = c.bandCode;
    r.group = c.groupIndex;
    r.channel = c.channelIndex;
    QTreeWidgetItem* to = m_receivers->topLevelItem(receiverRow);
    const QTreeWidgetItem* from = m_channels->topLevelItem(channelRow);
    to->setText(kBandColumn, from->text(kChannelBandColumn));
    to->setText(kGpChColumn, from->text(kChannelGpChColumn));
}

// Starts over: earlier assignments, manual ones included, are dropped and all channels are free
// again. A first pass fills whole receivers, a second one gives single channels to those left
// without any.
void CCPA_Step8::AutoAssign()
{
    const CpaPresetDatabase* presets = m_advisor.presets();
    for (int r = 0; r < static_cast<int>(m_assignRows.size()); ++r)
        clearReceiverRow(r);
    for (CpaChannelRow& c : m_channelRows)
        c.used = 0;
    if (!presets)
        return;
    const int channels = static_cast<int>(m_channelRows.size());
    // Channels handed out so far; both passes stop once it reaches the number of channels.
    int count = 0;
    // Both channels of a receiver from one band (or band block) where it can.
    for (size_t pair = 0; pair + 1 < m_assignRows.size() && count < channels; pair += 2) {
        const CpaAssignRow& rx = m_assignRows[pair];
        // Only neighbouring rows are tried. With bands 3, 4, 4 and a model that needs equal bands,
        // rows 0 and 1 differ, so the receiver takes rows 1 and 2 if its destination supports band
        // 4; row 0 is left for the second pass.
        for (int j = 0; j + 1 < channels; ++j) {
            CpaChannelRow& a = m_channelRows[size_t(j)];
            CpaChannelRow& b = m_channelRows[size_t(j + 1)];
            if (!presets->MapCodeB(rx.destinationCode, a.bandCode) || a.used || b.used)
                continue;
            // kModelDezM08CK needs both channels in one band block, kModelDezH07CK takes any two
            // neighbours, and other models need the same band.
            if (rx.modelCode == kModelDezM08CK) {
                if (a.bandBlockCode != b.bandBlockCode)
                    continue;
            } else if (rx.modelCode != kModelDezH07CK && a.bandCode != b.bandCode) {
                continue;
            }
            // The block is taken from the first channel and stored for both rows, so OnAssign
            // later finds the two in agreement.
            const int block = rx.modelCode == kModelDezM08CK ? presets->MapCodeB(rx.destinationCode, a.bandCode) : -1;
            assign(int(pair), j, block);
            assign(int(pair + 1), j + 1, block);
            a.used = b.used = 1;
            count += 2;
            break;
        }
    }
    // Then any channel the destination supports for a CH-1 still empty.
    for (size_t r = 0; r < m_assignRows.size() && count < channels; r += 2) {
        const CpaAssignRow& rx = m_assignRows[r];
        if (rx.assigned)
            continue;
        for (int j = 0; j < channels; ++j) {
            CpaChannelRow& c = m_channelRows[size_t(j)];
            // The first free channel in list order wins. Band and block rules do not matter here,
            // since the receiver's other row is empty.
            if (c.used || !presets->MapCodeB(rx.destinationCode, c.bandCode))
                continue;
            const int block = rx.modelCode == kModelDezM08CK ? presets->MapCodeB(rx.destinationCode, c.bandCode) : -1;
            assign(int(r), j, block);
            c.used = 1;
            ++count;
            break;
        }
    }
    // The selection has not moved, but the selected row may have gained or lost its assignment.
    UpdateButtons();
    UpdateNextButton();
}

// Pairs the selected rows, then moves both selections on so that repeated clicks work down the
// lists. The used marks belong to AutoAssign; they are neither read nor set here.
void CCPA_Step8::OnAssign()
{
    const CpaPresetDatabase* presets = m_advisor.presets();
    const int r = selectedReceiverRow();
    const int c = selectedChannelRow();
    if (!presets || r < 0 || c < 0)
        return;
    // Flipping the lowest bit swaps the two rows of a receiver: 4 gives 5 and 5 gives 4.
    const int p = r ^ 1; // the other channel of the same receiver
    const CpaAssignRow& rx = m_assignRows[size_t(r)];
    const CpaAssignRow& partner = m_assignRows[size_t(p)];
    const CpaChannelRow& ch = m_channelRows[size_t(c)];
    // The number shown in the question comes from the channel id, not from the row: an even id
    // reads as CH-1, an odd one as CH-2.
    const int partnerNumber = (partner.channelId & 1) == 0 ? 1 : 2;
    int block = -1;
    QString question;
    if (rx.modelCode == kModelDezM08CK) {
        block = presets->MapCodeB(rx.destinationCode, ch.bandCode);
        // Block 0 means the destination does not support this band, so nothing is assigned.
        if (block == 0)
            return;
        if (hasAssignment(p) && partner.bandBlock != block)
            question = QStringLiteral("Selected frequency is not matched with frequency band-block of this "
                                      "receiver's CH-%1.\nAre you sure that this receiver's CH-%1 setting will be "
                                      "cleared?")
                           .arg(partnerNumber);
    } else if (rx.modelCode != kModelDezH07CK) {
        // Other models compare the band itself. kModelDezH07CK takes neither branch, so its two
        // channels may differ without a question.
        if (hasAssignment(p) && partner.band != ch.bandCode)
            question = QStringLiteral("Selected frequency is not matched with frequency band of this receiver's "
                                      "CH-%1.\nAre you sure that this receiver's CH-%1 setting will be cleared?")
                           .arg(partnerNumber);
    }
    if (!question.isEmpty()) {
        // Any answer but 1 leaves before a record is touched. The partner is cleared only after
        // consent, so refusing keeps both rows as they were.
        if (ShowMessageBox(question, kAdviserCaption, MsgIconQuestion, MsgButtonsYesNo) != 1)
            return;
        clearReceiverRow(p);
    }
    assign(r, c, block);

    const bool lastChannel = c == m_channels->topLevelItemCount() - 1;
    const bool lastReceiver = r == m_receivers->topLevelItemCount() - 1;
    // No channel follows the last one, so the selection is dropped and the receiver selection
    // stays where it is.
    if (lastChannel) {
        m_channels->clearSelection();
        m_assign->setEnabled(false);
    }
    if (lastReceiver) {
        m_assign->setEnabled(false);
    } else if (!lastChannel) {
        // The next row is taken even if it already has an assignment, so a further click replaces
        // that one.
        const CpaAssignRow& next = m_assignRows[size_t(r + 1)];
        int found = -1;
        // Searches forward only, from the row after the one just used. After receiver 2 took
        // channel 3, the search for receiver 3 starts at channel 4; if only channel 5 suits it,
        // rows 3 and 5 become selected.
        for (int j = c + 1; j < static_cast<int>(m_channelRows.size()) && found < 0; ++j)
            if (presets->MapCodeB(next.destinationCode, m_channelRows[size_t(j)].bandCode))
                found = j;
        // Without a suitable channel further down, the selection stays on the pair just made and
        // Assign goes off.
        if (found < 0) {
            m_assign->setEnabled(false);
        } else {
            SelectChannelRow(found);
            SelectReceiverRow(r + 1);
            m_assign->setEnabled(presets->MapCodeB(next.destinationCode, m_channelRows[size_t(found)].bandCode) != 0);
        }
    }
    m_clear->setEnabled(hasAssignment(selectedReceiverRow()));
    UpdateNextButton();
}

// Clears the selected row alone; the receiver's other channel keeps its assignment.
void CCPA_Step8::OnClearAssignment()
{
    const int r = selectedReceiverRow();
    if (r < 0)
        return;
    clearReceiverRow(r);
    int select = 0;
    // Looks upwards for the nearest row still assigned. Row 0 is not tested because it is the
    // fallback anyway: with rows 1 and 4 assigned, clearing 4 selects 1, and clearing 1 then
    // selects 0.
    for (int i = r - 1; i >= 1; --i)
        if (hasAssignment(i)) {
            select = i;
            break;
        }
    SelectReceiverRow(select);
    UpdateButtons();
    UpdateNextButton();
}

// Derives Assign and Clear from the current selection, so call it after the selection or the rows
// have changed.
void CCPA_Step8::UpdateButtons()
{
    const CpaPresetDatabase* presets = m_advisor.presets();
    const int r = selectedReceiverRow();
    const int c = selectedChannelRow();
    m_assign->setEnabled(r >= 0 && c >= 0 && presets
                         && presets->MapCodeB(m_assignRows[size_t(r)].destinationCode, m_channelRows[size_t(c)].bandCode)
                                != 0);
    m_clear->setEnabled(r >= 0 && hasAssignment(r));
}

// One assigned row is enough to go on; receivers may stay empty.
void CCPA_Step8::UpdateNextButton()
{
    m_advisor.nextButton().setEnabled(anyAssigned());
}

// Selects the receiver and jumps to the first channel its destination supports. If there is none,
// the channel selection stays and UpdateButtons turns Assign off. A row of -1, from a click beside
// the rows, only disables the buttons.
void CCPA_Step8::OnReceiverClick(int row)
{
    const CpaPresetDatabase* presets = m_advisor.presets();
    if (row < 0 || row >= static_cast<int>(m_assignRows.size())) {
        m_assign->setEnabled(false);
        m_clear->setEnabled(false);
        return;
    }
    SelectReceiverRow(row);
    // Without presets the loop does not run, and the channel selection is left alone.
    for (int j = 0; presets && j < static_cast<int>(m_channelRows.size()); ++j)
        if (presets->MapCodeB(m_assignRows[size_t(row)].destinationCode, m_channelRows[size_t(j)].bandCode)) {
            SelectChannelRow(j);
            break;
        }
    UpdateButtons();
}

// A click switches the graph's marking on. From then on OnChannelChanged lets the mark follow
// every change of the current channel, until the next rebuild turns marking off.
void CCPA_Step8::OnChannelClick(int row)
{
    if (row < 0 || row >= static_cast<int>(m_channelRows.size())) {
        m_assign->setEnabled(false);
        return;
    }
    UpdateButtons();
    CCPA_Graph& graph = m_advisor.graph();
    graph.markingMode = true;
    // The mark is set before the view is told to show the row, so both refer to the same channel.
    graph.markedIndex = row;
    m_advisor.graphView().ShowChannelInGraph(row);
}

void CCPA_Step8::OnChannelChanged(int row)
{
    if (row < 0) {
        m_assign->setEnabled(false);
        return;
    }
    CCPA_Graph& graph = m_advisor.graph();
    // Until a channel has been clicked, selection changes made by the keyboard or by this page
    // leave the graph alone.
    if (!graph.markingMode)
        return;
    graph.markedIndex = row;
    m_advisor.graphView().ShowChannelInGraph(row);
}

bool CCPA_Step8::eventFilter(QObject* watched, QEvent* event)
{
    // A click beside the rows: the list control's NM_CLICK without an item.
    if (event->type() == QEvent::MouseButtonRelease) {
        // The position is relative to the viewport, which is what indexAt expects. No valid index
        // there means the click met no item, and -1 stands for that.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == m_receivers->viewport() && !m_receivers->indexAt(mouse->position().toPoint()).isValid())
            OnReceiverClick(-1);
        else if (watched == m_channels->viewport() && !m_channels->indexAt(mouse->position().toPoint()).isValid())
            OnChannelClick(-1);
    }
    // The event is passed on, so the filter only watches and the lists still handle their own
    // clicks.
    return CCPA_Page::eventFilter(watched, event);
}

void CCPA_Step8::paintEvent(QPaintEvent* event)
{
    CCPA_Page::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(0, 0, 0));
    for (const QRect& r : {kReceiverListRect, kChannelListRect}) {
        // The lines run one pixel outside the lists, because child widgets cover what their parent
        // paints beneath them. For the channel list they are at x 511 and 807 and at y 276; no
        // line is drawn along the top.
        const QRect f = r.adjusted(-1, 0, 1, 1);
        p.drawLine(f.topLeft(), f.bottomLeft());
        p.drawLine(f.topRight(), f.bottomRight());
        p.drawLine(f.bottomLeft(), f.bottomRight());
    }
}
