#include "chplan/CPA_Step8.h"

#include "chplan/CPA_Graph.h"
#include "chplan/ChannelPlanAdvisor.h"
#include "chplan/CpaGpChText.h"
#include "controls/CustomXTListCtrl.h"
#include "controls/MessageBox.h"
#include "controls/MultiChangeProgress.h"
#include "controls/PaneMessages.h"
#include "controls/ThemeButton.h"
#include "controls/XListHelpers.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceStepEngine.h"
#include "link/CommandTable.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/ChannelPlanTree.h"
#include "model/CpaPresetDatabase.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "platform/AnsiText.h"
#include "proplist/ReceiverStepDialog.h"
#include "proplist/SetTblSettingChange.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QtEndian>
#include <optional>

namespace {

const QString kAdviserCaption = QStringLiteral("Channel Plan Adviser");
constexpr int kBandColumn = 3;
constexpr int kGpChColumn = 4;
constexpr int kChannelBandColumn = 1;
constexpr int kChannelGpChColumn = 2;

const QRect kReceiverListRect(0, 26, 450, 250);
const QRect kChannelListRect(512, 26, 295, 250);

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
    const bool known = std::any_of(tree->regions.begin(), tree->regions.end(),
                                   [&](const ChannelPlanRegion& r) { return r.destinationCode == destination; });
    if (!known)
        return std::nullopt;
    const ChannelPlanChannel& last = tree->GetLastChannelNode(destination);
    if (last.channelIndex < 0)
        return std::nullopt;
    return last.frequency;
}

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

int rowOf(const CCustomXTListCtrl& list)
{
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.indexOfTopLevelItem(selected.first());
}

} // namespace

CCPA_Step8::CCPA_Step8(CChannelPlanAdvisor& advisor, DeviceFrame* frame, QWidget* parent)
    : CCPA_Page(advisor, QStringLiteral("Assign channels to receivers"), parent), m_frame(frame)
{
    setObjectName(QString::number(kTemplate));
    m_receivers = new CCustomXTListCtrl(this, 1786);
    m_receivers->setGeometry(kReceiverListRect);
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
    m_assign = new CThemeButton(this, 1543, QRect(QPoint(460, 143), QPoint(502, 177)));
    m_assign->SetBitmap(214);
    m_clear = new CThemeButton(this, 1012, QRect(QPoint(460, 183), QPoint(502, 217)));
    m_clear->SetBitmap(215);
    m_auto->setEnabled(false);
    m_assign->setEnabled(false);
    m_clear->setEnabled(false);

    connect(m_auto, &QPushButton::clicked, this, &CCPA_Step8::AutoAssign);
    connect(m_assign, &QPushButton::clicked, this, &CCPA_Step8::OnAssign);
    connect(m_clear, &QPushButton::clicked, this, &CCPA_Step8::OnClearAssignment);
    connect(m_receivers, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { OnReceiverClick(i.row()); });
    connect(m_channels, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { OnChannelClick(i.row()); });
    connect(m_channels, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        OnChannelChanged(current ? m_channels->indexOfTopLevelItem(current) : -1);
    });
    m_receivers->viewport()->installEventFilter(this);
    m_channels->viewport()->installEventFilter(this);

    m_engine = std::make_unique<DeviceStepEngine>([this](int state) { OnTimer(state); });
    m_progress = std::make_unique<CSetTblSettingChange>(this);
    m_progress->SetNotifyWindow(handle());
}

CCPA_Step8::~CCPA_Step8()
{
    m_engine.reset();
    m_progress.reset();
    closeHandle();
}

int CCPA_Step8::selectedReceiverRow() const
{
    return rowOf(*m_receivers);
}

int CCPA_Step8::selectedChannelRow() const
{
    return rowOf(*m_channels);
}

void CCPA_Step8::SelectReceiverRow(int row)
{
    if (QTreeWidgetItem* item = m_receivers->topLevelItem(row)) {
        m_receivers->setCurrentItem(item);
        m_receivers->scrollToItem(item);
    } else {
        m_receivers->clearSelection();
    }
}

void CCPA_Step8::SelectChannelRow(int row)
{
    if (QTreeWidgetItem* item = m_channels->topLevelItem(row)) {
        m_channels->setCurrentItem(item);
        m_channels->scrollToItem(item);
    } else {
        m_channels->clearSelection();
    }
}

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

void CCPA_Step8::RefreshAssignments()
{
    ChannelPlanAdviserModel& model = m_advisor.model();
    if (!model.step8Rebuild)
        return;
    model.step8Rebuild = false;
    m_engine->Stop();
    m_currentRow = -1;
    m_processed = m_rowsToSend = 0;
    m_asked = m_synchronise = m_aborted = m_done = 0;
    m_retries = 0;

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
    const auto greater = [](const Entry& a, const Entry& b) {
        if (!a.last)
            return b.last.has_value();
        return b.last && *a.last > *b.last;
    };
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (greater(entries[i], entries[j]))
                std::swap(entries[i], entries[j]);

    const CDataManager* data = params.dataManager();
    for (const Entry& e : entries) {
        const ReceiverRecord* rx = data ? data->FindReceiver(e.receiver.address) : nullptr;
        const QString name =
            e.receiver.name.isEmpty() ? QStringLiteral("<%1>").arg(dotted(e.receiver.address)) : e.receiver.name;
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
    graph.markingMode = false;
    graph.markedIndex = -1;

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

void CCPA_Step8::clearReceiverRow(int row)
{
    m_assignRows[static_cast<size_t>(row)].clear();
    if (QTreeWidgetItem* item = m_receivers->topLevelItem(row)) {
        item->setText(kBandColumn, QString());
        item->setText(kGpChColumn, QString());
    }
}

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
    int count = 0;
    // Both channels of a receiver from one band (or band block) where it can.
    for (size_t pair = 0; pair + 1 < m_assignRows.size() && count < channels; pair += 2) {
        const CpaAssignRow& rx = m_assignRows[pair];
        for (int j = 0; j + 1 < channels; ++j) {
            CpaChannelRow& a = m_channelRows[size_t(j)];
            CpaChannelRow& b = m_channelRows[size_t(j + 1)];
            if (!presets->MapCodeB(rx.destinationCode, a.bandCode) || a.used || b.used)
                continue;
            if (rx.modelCode == kModelDezM08CK) {
                if (a.bandBlockCode != b.bandBlockCode)
                    continue;
            } else if (rx.modelCode != kModelDezH07CK && a.bandCode != b.bandCode) {
                continue;
            }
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
            if (c.used || !presets->MapCodeB(rx.destinationCode, c.bandCode))
                continue;
            const int block = rx.modelCode == kModelDezM08CK ? presets->MapCodeB(rx.destinationCode, c.bandCode) : -1;
            assign(int(r), j, block);
            c.used = 1;
            ++count;
            break;
        }
    }
    UpdateButtons();
    UpdateNextButton();
}

void CCPA_Step8::OnAssign()
{
    const CpaPresetDatabase* presets = m_advisor.presets();
    const int r = selectedReceiverRow();
    const int c = selectedChannelRow();
    if (!presets || r < 0 || c < 0)
        return;
    const int p = r ^ 1; // the other channel of the same receiver
    const CpaAssignRow& rx = m_assignRows[size_t(r)];
    const CpaAssignRow& partner = m_assignRows[size_t(p)];
    const CpaChannelRow& ch = m_channelRows[size_t(c)];
    const int partnerNumber = (partner.channelId & 1) == 0 ? 1 : 2;
    int block = -1;
    QString question;
    if (rx.modelCode == kModelDezM08CK) {
        block = presets->MapCodeB(rx.destinationCode, ch.bandCode);
        if (block == 0)
            return;
        if (hasAssignment(p) && partner.bandBlock != block)
            question = QStringLiteral("Selected frequency is not matched with frequency band-block of this "
                                      "receiver's CH-%1.\nAre you sure that this receiver's CH-%1 setting will be "
                                      "cleared?")
                           .arg(partnerNumber);
    } else if (rx.modelCode != kModelDezH07CK) {
        if (hasAssignment(p) && partner.band != ch.bandCode)
            question = QStringLiteral("Selected frequency is not matched with frequency band of this receiver's "
                                      "CH-%1.\nAre you sure that this receiver's CH-%1 setting will be cleared?")
                           .arg(partnerNumber);
    }
    if (!question.isEmpty()) {
        if (ShowMessageBox(question, kAdviserCaption, MsgIconQuestion, MsgButtonsYesNo) != 1)
            return;
        clearReceiverRow(p);
    }
    assign(r, c, block);

    const bool lastChannel = c == m_channels->topLevelItemCount() - 1;
    const bool lastReceiver = r == m_receivers->topLevelItemCount() - 1;
    if (lastChannel) {
        m_channels->clearSelection();
        m_assign->setEnabled(false);
    }
    if (lastReceiver) {
        m_assign->setEnabled(false);
    } else if (!lastChannel) {
        const CpaAssignRow& next = m_assignRows[size_t(r + 1)];
        int found = -1;
        for (int j = c + 1; j < static_cast<int>(m_channelRows.size()) && found < 0; ++j)
            if (presets->MapCodeB(next.destinationCode, m_channelRows[size_t(j)].bandCode))
                found = j;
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

void CCPA_Step8::OnClearAssignment()
{
    const int r = selectedReceiverRow();
    if (r < 0)
        return;
    clearReceiverRow(r);
    int select = 0;
    for (int i = r - 1; i >= 1; --i)
        if (hasAssignment(i)) {
            select = i;
            break;
        }
    SelectReceiverRow(select);
    UpdateButtons();
    UpdateNextButton();
}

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

void CCPA_Step8::UpdateNextButton()
{
    m_advisor.nextButton().setEnabled(anyAssigned());
}

void CCPA_Step8::OnReceiverClick(int row)
{
    const CpaPresetDatabase* presets = m_advisor.presets();
    if (row < 0 || row >= static_cast<int>(m_assignRows.size())) {
        m_assign->setEnabled(false);
        m_clear->setEnabled(false);
        return;
    }
    SelectReceiverRow(row);
    for (int j = 0; presets && j < static_cast<int>(m_channelRows.size()); ++j)
        if (presets->MapCodeB(m_assignRows[size_t(row)].destinationCode, m_channelRows[size_t(j)].bandCode)) {
            SelectChannelRow(j);
            break;
        }
    UpdateButtons();
}

void CCPA_Step8::OnChannelClick(int row)
{
    if (row < 0 || row >= static_cast<int>(m_channelRows.size())) {
        m_assign->setEnabled(false);
        return;
    }
    UpdateButtons();
    CCPA_Graph& graph = m_advisor.graph();
    graph.markingMode = true;
    graph.markedIndex = row;
    m_advisor.ShowChannelInGraph(row);
}

void CCPA_Step8::OnChannelChanged(int row)
{
    if (row < 0) {
        m_assign->setEnabled(false);
        return;
    }
    CCPA_Graph& graph = m_advisor.graph();
    if (!graph.markingMode)
        return;
    graph.markedIndex = row;
    m_advisor.ShowChannelInGraph(row);
}

bool CCPA_Step8::eventFilter(QObject* watched, QEvent* event)
{
    // A click beside the rows: the list control's NM_CLICK without an item.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == m_receivers->viewport() && !m_receivers->indexAt(mouse->position().toPoint()).isValid())
            OnReceiverClick(-1);
        else if (watched == m_channels->viewport() && !m_channels->indexAt(mouse->position().toPoint()).isValid())
            OnChannelClick(-1);
    }
    return CCPA_Page::eventFilter(watched, event);
}

void CCPA_Step8::paintEvent(QPaintEvent* event)
{
    CCPA_Page::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(0, 0, 0));
    for (const QRect& r : {kReceiverListRect, kChannelListRect}) {
        const QRect f = r.adjusted(-1, 0, 1, 1);
        p.drawLine(f.topLeft(), f.bottomLeft());
        p.drawLine(f.topRight(), f.bottomRight());
        p.drawLine(f.bottomLeft(), f.bottomRight());
    }
}

// Step 8's run over the assigned rows: band block, band and GP/CH to each
// receiver channel, then the transmitter synchronised or left alone; offline
// the records only.

namespace {

const QString kCaption = QStringLiteral("Assign channels to receivers");

enum State {
    kBegin = 10,
    kBandBlock = 20,
    kBandBlockSet = 30,
    kBand = 100,
    kBandSet = 110,
    kGpChBegin = 200,
    kGpCh = 210,
    kGpChSet = 211,
    kReadStatus = 220,
    kStatusRead = 221,
    kAsk = 230,
    kLeaveTransmitter = 240,
    kTransmitterLeft = 241,
    kSendTransmitter = 250,
    kTransmitterSent = 251,
    kReadTransmitter = 260,
    kTransmitterRead = 261,
    kRowFailed = 299,
    kRowDone = 300,
    kEnd = 400,
};

constexpr int kResultBusy = 3; // the receiver did not take the request

bool keepsChannelBand(std::uint8_t model)
{
    return !hasUnitBand(model);
}

} // namespace

int CCPA_Step8::nextRowToSend(int after) const
{
    for (int r = after + 1; r < m_receivers->topLevelItemCount(); ++r)
        if (!m_receivers->topLevelItem(r)->text(4).isEmpty())
            return r;
    return -1;
}

void CCPA_Step8::StartSending()
{
    m_currentRow = nextRowToSend(-1);
    m_rowsToSend = 0;
    for (int r = m_currentRow; r >= 0; r = nextRowToSend(r))
        ++m_rowsToSend;
    m_processed = 0;
    m_retries = 0;
    m_aborted = 0;
    m_done = 0;
    m_rowFailed = false;
    m_failures.clear();
    if (m_rowsToSend == 0) {
        m_done = 1;
        return;
    }
    m_engine->Resume();
    m_engine->Arm(kBegin, 1);
}

QString CCPA_Step8::receiverName(const ReceiverRecord* rx, std::uint32_t address) const
{
    QString name = rx ? platform::ansiFieldToString(rx->receiverBlock.name) : QString();
    if (name.isEmpty()) {
        const std::uint32_t a = qFromBigEndian(address);
        name = QStringLiteral("<%1.%2.%3.%4>").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
    }
    return DoubleAmpersands(name);
}

void CCPA_Step8::sendProgress(int percent, bool finished)
{
    if (m_currentRow < 0)
        return;
    const CpaAssignRow& row = m_assignRows[size_t(m_currentRow)];
    const CDataManager* data = m_advisor.model().params().dataManager();
    if (m_frame && m_frame->GetDataManager())
        data = m_frame->GetDataManager();
    auto record = std::make_unique<MultiChangeProgress>();
    record->percent = percent;
    record->finished = finished ? 1 : 0;
    record->title = kCaption;
    record->deviceName = receiverName(data ? data->FindReceiver(row.address) : nullptr, row.address);
    record->item = (row.channelId & 1) == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2");
    // The record goes with the message and is freed after it.
    platform::sendMessage(m_progress->handle(),
                          platform::Message(platform::registerMessage(kMultiChangeProgressName), 0, 0,
                                            std::move(record)));
}

void CCPA_Step8::send(std::uint32_t address, std::uint8_t channel, bool isSet, std::uint8_t command)
{
    CMSocketManager* sockets = m_frame ? m_frame->GetSocketManager() : nullptr;
    const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(address) : nullptr;
    m_engine->Send(socket ? socket->handle() : platform::kNoHandle, address, kKindReceiver, channel, isSet, command);
}

bool CCPA_Step8::waiting(int state)
{
    if (m_engine->Poll() != DeviceStepEngine::Reply::Pending)
        return false;
    m_engine->Arm(state, kStepMs);
    return true;
}

platform::Handle CCPA_Step8::statusViewer() const
{
    if (m_notify.statusViewer != platform::kNoHandle || !m_frame)
        return m_notify.statusViewer;
    return m_frame->GetStatusViewerWnd();
}

void CCPA_Step8::failRow()
{
    m_rowFailed = true;
}

void CCPA_Step8::writeBandField(ReceiverRecord& rx, ChannelRecord& ch, int band)
{
    if (keepsChannelBand(rx.modelCode))
        ch.channelStatus.band = std::uint8_t(band);
    else
        rx.receiverBlock.band = std::uint8_t(band);
}

void CCPA_Step8::showFailures()
{
    if (m_failures.isEmpty())
        return;
    ShowMessageBox(QStringLiteral("These channels were not set:\n") + m_failures.join(QLatin1Char('\n')), kCaption,
                   MsgIconError, MsgButtonsOk);
}

void CCPA_Step8::OnTimer(int state)
{
    if (m_currentRow < 0 || m_currentRow >= static_cast<int>(m_assignRows.size()))
        return;
    RowContext r{m_assignRows[size_t(m_currentRow)]};
    const CDataManager* data = m_frame && m_frame->GetDataManager() ? m_frame->GetDataManager()
                                                                      : m_advisor.model().params().dataManager();
    r.rx = data ? data->FindReceiver(r.row.address) : nullptr;
    r.ch = data ? data->FindChannel(r.row.channelId) : nullptr;
    r.online = m_frame && m_frame->IsOnline();
    r.n = (r.row.channelId & 1) == 0 ? 1 : 2;
    r.blockModel = r.row.modelCode == kModelDezM08CK;
    // A receiver gone from the list since the rows were built counts as lost.
    const bool disconnected = r.online && (m_frame->IsReceiverDisconnected(r.row.address) || !r.rx || !r.ch);

    // A lost receiver, or offline one no longer registered: nothing to write.
    const bool gone = (disconnected && state != kRowFailed) || (!r.online && (!r.rx || !r.ch));
    if (gone && state != kRowDone && state != kEnd) {
        failRow();
        m_engine->Arm(kRowDone, kStepMs);
        return;
    }
    if (state == kBegin || state == kAsk)
        rowStartStep(state, r);
    else if (state < kGpChBegin)
        bandStep(state, r);
    else if (state <= kStatusRead)
        gpChStep(state, r);
    else if (state < kRowFailed)
        transmitterStep(state, r);
    else
        rowEndStep(state);
}

int CCPA_Step8::progressPercent() const
{
    return static_cast<int>(static_cast<float>(m_processed) / static_cast<float>(m_rowsToSend) * 100.0f);
}

void CCPA_Step8::runProgress()
{
    m_progressOpen = true;
    m_progress->Run();
    m_progressOpen = false;
    m_done = 1;
}

// A band block or band request; offline only the record changes and GP/CH follows.
void CCPA_Step8::sendBand(const RowContext& r, std::uint8_t channel, std::uint8_t command, int answered)
{
    if (!r.online) {
        m_engine->Arm(kGpChBegin, kStepMs);
        return;
    }
    send(r.row.address, channel, true, command);
    m_engine->Arm(answered, kStepMs);
}

// A row begins: online the synchronise question first (asked once per run).
void CCPA_Step8::rowStartStep(int state, const RowContext& r)
{
    switch (state) {
    case kBegin:
        if (r.online) {
            m_engine->Arm(kAsk, kStepMs);
            return;
        }
        m_engine->Arm(kBand, kStepMs);
        if (!m_progressOpen) {
            m_progress->SetShowAbort(false);
            runProgress();
        }
        return;
    case kAsk:
        if (m_asked) {
            m_engine->Arm(r.blockModel ? kBandBlock : kBand, kStepMs);
            return;
        }
        m_asked = 1;
        m_synchronise = ShowMessageBox(QStringLiteral("Do you want to synchronize transmitter's GP/CH setting with "
                                                      "receiver?"),
                                       kCaption, MsgIconQuestion, MsgButtonsYesNo)
                                == 1
                            ? 1
                            : 0;
        m_engine->Arm(r.blockModel ? kBandBlock : kBand, kStepMs);
        m_progress->SetShowAbort(true);
        runProgress();
        return;
    }
}

void CCPA_Step8::bandStep(int state, const RowContext& r)
{
    switch (state) {
    case kBandBlock:
        {
            std::lock_guard lock(m_recordLock);
            r.rx->receiverBlock.bandBlock = std::uint8_t(r.row.bandBlock);
        }
        sendBand(r, 0, cmd::BandBlock, kBandBlockSet);
        return;
    case kBand:
        sendProgress(progressPercent(), false);
        {
            std::lock_guard lock(m_recordLock);
            writeBandField(*r.rx, *r.ch, r.row.band);
        }
        sendBand(r, keepsChannelBand(r.row.modelCode) ? r.n : 0, cmd::Band, kBandSet);
        return;
    case kBandBlockSet:
    case kBandSet:
        if (waiting(state))
            return;
        if (m_engine->Result() != 0)
            failRow();
        m_engine->Arm(state == kBandBlockSet ? kBand : kGpChBegin, kStepMs);
        return;
    }
}

void CCPA_Step8::gpChStep(int state, const RowContext& r)
{
    switch (state) {
    case kGpChBegin: m_engine->Arm(kGpCh, kStepMs); return;
    case kGpCh: {
        {
            std::lock_guard lock(m_recordLock);
            writeBandField(*r.rx, *r.ch, r.row.band);
            r.ch->channelStatus.group = std::uint8_t(r.row.group);
            r.ch->channelStatus.channelNumber = std::uint16_t(r.row.channel);
            if (!r.online) {
                if (r.blockModel)
                    r.rx->receiverBlock.bandBlock = std::uint8_t(r.row.bandBlock);
                r.ch->currentBand = std::uint8_t(r.row.band);
            }
        }
        if (!r.online) {
            platform::sendMessage(statusViewer(), linkmsg::WM_GPCH_CHANGED, r.row.address,
                                  platform::LParam(r.row.channelId));
            platform::sendMessage(m_notify.propertyList, linkmsg::WM_CHANNEL_STATUS_CHANGED,
                                  platform::WParam(r.row.channelId), 0);
            m_engine->Arm(kRowDone, kStepMs);
            return;
        }
        send(r.row.address, r.n, true, cmd::GroupChannel);
        m_engine->Arm(kGpChSet, kStepMs);
        return;
    }
    case kGpChSet:
        if (waiting(state))
            return;
        if (m_engine->Result() == 0) {
            m_engine->Arm(kReadStatus, kStepMs);
        } else if (m_engine->Result() == kResultBusy) {
            failRow();
            m_engine->Arm(kLeaveTransmitter, kStepMs);
        } else {
            failRow();
            m_engine->Arm(kRowFailed, kStepMs);
        }
        return;
    case kReadStatus:
        send(r.row.address, 0, false, cmd::Status);
        m_engine->Arm(kStatusRead, kStepMs);
        return;
    case kStatusRead: {
        if (waiting(state))
            return;
        if (m_engine->Result() != 0) {
            failRow();
            m_engine->Arm(kRowFailed, kStepMs);
            return;
        }
        const int band = keepsChannelBand(r.rx->modelCode) ? r.ch->channelStatus.band : r.rx->receiverBlock.band;
        const bool taken = band == r.row.band && r.ch->channelStatus.group == r.row.group
                           && r.ch->channelStatus.channelNumber == r.row.channel;
        if (!taken) {
            failRow();
            m_engine->Arm(kRowDone, kStepMs);
        } else if (!m_synchronise) {
            m_engine->Arm(kLeaveTransmitter, kStepMs);
        } else {
            m_engine->Arm(IsTransmitterLinkUp(*r.ch) ? kSendTransmitter : kRowDone, kStepMs);
        }
        return;
    }
    }
}

// The transmitter synchronised with its receiver channel, or left alone.
void CCPA_Step8::transmitterStep(int state, const RowContext& r)
{
    switch (state) {
    case kLeaveTransmitter:
        send(r.row.address, r.n, true, cmd::TxCommand90);
        m_engine->Arm(kTransmitterLeft, kStepMs);
        return;
    case kTransmitterLeft:
        if (waiting(state))
            return;
        m_engine->Arm(kRowDone, kStepMs);
        return;
    case kSendTransmitter:
        send(r.row.address, r.n, true, cmd::TxSendGroupChannel);
        m_engine->Arm(kTransmitterSent, kStepMs);
        return;
    case kTransmitterSent:
        if (waiting(state))
            return;
        if (m_engine->Result() != 0)
            failRow();
        m_engine->Arm(m_engine->Result() == 0 ? kReadTransmitter : kRowDone, kStepMs);
        return;
    case kReadTransmitter:
        send(r.row.address, r.n, false, cmd::TxGroupChannelResult);
        m_engine->Arm(kTransmitterRead, kStepMs);
        return;
    case kTransmitterRead:
        if (waiting(state))
            return;
        if (m_engine->Result() != 0) {
            failRow();
            m_engine->Arm(kRowFailed, kStepMs);
        } else if (r.ch->gpChResult[0] == 1 && ++m_retries < kTransmitterReads) {
            m_engine->Arm(kReadTransmitter, kTransmitterReadMs);
        } else {
            m_engine->Arm(kRowDone, kStepMs);
        }
        return;
    }
}

void CCPA_Step8::rowEndStep(int state)
{
    switch (state) {
    case kRowFailed: m_engine->Arm(kRowDone, kStepMs); return;
    case kRowDone: {
        ++m_processed;
        if (m_rowFailed) {
            const QTreeWidgetItem* item = m_receivers->topLevelItem(m_currentRow);
            m_failures << item->text(1) + QLatin1Char(' ') + item->text(2);
        }
        m_rowFailed = false;
        m_retries = 0;
        if (m_aborted) {
            sendProgress(progressPercent(), false);
            m_engine->Arm(kEnd, kAbortedEndMs);
            return;
        }
        const int next = nextRowToSend(m_currentRow);
        if (next < 0) {
            m_engine->Arm(kEnd, kStepMs);
            return;
        }
        m_currentRow = next;
        sendProgress(progressPercent(), false);
        m_engine->Arm(kBegin, kStepMs);
        return;
    }
    case kEnd:
        sendProgress(100, true);
        m_done = 1;
        platform::sendMessage(statusViewer(), WM_ONLINE_STATE_CHANGED, 0, 0);
        platform::sendMessage(statusViewer(), WM_REDRAW_STATUS, 0, 0);
        showFailures();
        return;
    }
}

platform::Result CCPA_Step8::onMessage(platform::Message& message)
{
    if (message.id == platform::registerMessage(kMultiChangeAbortName)) {
        m_aborted = 1;
        ShowMessageBox(QStringLiteral("      Aborted.      "), kCaption, MsgIconError, MsgButtonsOk);
        return 0;
    }
    return platform::MessageTarget::onMessage(message);
}
