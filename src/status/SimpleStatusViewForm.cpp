#include "status/SimpleStatusViewForm.h"

#include "config/Config.h"
#include "controls/PaneMessages.h"
#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "status/MenuCommand.h"
#include "status/SimpleStatusViewRuv.h"
#include "status/StatusConversions.h"
#include "status/StatusMessages.h"
#include "status/StatusPageCount.h"
#include "status/StatusViewForm.h"

#include <QHostAddress>
#include <QKeyEvent>
#include <QMenu>
#include <QtEndian>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

namespace {
// Sent by the receiver property window and the group commands; their
// headers sit in layers above this one.
constexpr platform::MessageId kSsvNameChanged = platform::WM_USER + 7580;
constexpr platform::MessageId kSsvRedrawActive = platform::WM_USER + 7620;
constexpr int kMaxPages = 17; // a channel record keeps a row for each
constexpr int kPanelGapX = 16;
constexpr int kPanelGapY = 32;

void emptyUpdate(SimpleStatusUpdate& u)
{
    u = SimpleStatusUpdate{};
}
} // namespace

CSimpleStatusViewForm::CSimpleStatusViewForm(const StatusContext& context, QWidget* parent)
    : QScrollArea(parent), m_context(context)
{
    setObjectName(QStringLiteral("simpleStatusGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus);
    m_canvas = new QWidget;
    m_canvas->setAutoFillBackground(true);
    QPalette pal = m_canvas->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_canvas->setPalette(pal);
    setPalette(pal);
    setWidget(m_canvas);
    setWidgetResizable(false);
    m_rowOfSlot.fill(-1);
    m_slotOfRow.fill(-1);
    for (int s = 0; s < kSlots; ++s) {
        m_panels[std::size_t(s)] = std::make_unique<CSimpleStatusViewRuv>(m_context, s, m_canvas);
        connect(m_panels[std::size_t(s)].get(), &CSimpleStatusViewRuv::clicked, this,
                &CSimpleStatusViewForm::onPanelClicked);
        connect(m_panels[std::size_t(s)].get(), &CSimpleStatusViewRuv::contextMenuAsked, this,
                &CSimpleStatusViewForm::onPanelMenu);
    }
    // One timer for every panel's blink phases and state display.
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CSimpleStatusViewForm::Tick);
}

CSimpleStatusViewForm::~CSimpleStatusViewForm()
{
    m_timer.stop();
    if (m_created)
        writeConfigInt(QStringLiteral("General"), QLatin1String(ConfigKey::ScaleSettingForSimpleStatusViewer), m_scale);
    closeHandle();
    for (auto& p : m_panels)
        p.reset();
}

int CSimpleStatusViewForm::pageCount() const
{
    return std::clamp(g_statusPageCount, 1, kMaxPages);
}

int CSimpleStatusViewForm::panelHeight() const
{
    return ComputeSimpleStack(m_word, m_scale).height;
}

void CSimpleStatusViewForm::Create()
{
    // An edited file may hold any number: keep to the three scales.
    m_scale = std::clamp(readConfigInt(QStringLiteral("General"),
                                       QLatin1String(ConfigKey::ScaleSettingForSimpleStatusViewer), QStringLiteral("0")),
                         0, kSimpleScaleCount - 1);
    m_word = g_displaySettings.simpleStatusViewer();
    for (auto& p : m_panels) {
        p->SetDisplayWord(m_word);
        p->SetScale(m_scale);
    }
    for (int s = 0; s < kSlots; ++s)
        emptySlot(s);
    for (auto& u : m_updates)
        emptyUpdate(u);
    refillPageList();
    layoutPanels();
    m_created = true;
    if (isVisible())
        m_timer.start();
}

void CSimpleStatusViewForm::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (m_created && !m_timer.isActive()) {
        Tick();
        m_timer.start();
    }
}

void CSimpleStatusViewForm::hideEvent(QHideEvent* event)
{
    QScrollArea::hideEvent(event);
    m_timer.stop();
}

void CSimpleStatusViewForm::SetScale(int scale)
{
    scale = std::clamp(scale, 0, kSimpleScaleCount - 1);
    if (scale == m_scale)
        return;
    m_scale = scale;
    for (auto& p : m_panels)
        p->SetScale(m_scale);
    layoutPanels();
}

void CSimpleStatusViewForm::SelectPage(int page)
{
    if (page < 0 || page >= pageCount() || page == m_page)
        return;
    m_page = page;
    verticalScrollBar()->setValue(0);
    clearSelection(true);
    rebuildSlotMap();
}

void CSimpleStatusViewForm::refillPageList()
{
    if (m_page < 0 || m_page >= pageCount())
        m_page = 0;
    QStringList names;
    for (int p = 0; p < pageCount(); ++p)
        names << (m_pageName ? m_pageName(p) : (p == 0 ? QStringLiteral("All tuners") : QStringLiteral("Page-%1").arg(p)));
    emit pageListChanged(names, m_page);
}

void CSimpleStatusViewForm::emptySlot(int slot)
{
    const int row = m_rowOfSlot[std::size_t(slot)];
    if (row >= 0)
        m_slotOfRow[std::size_t(row)] = -1;
    m_rowOfSlot[std::size_t(slot)] = -1;
    m_panels[std::size_t(slot)]->Unbind();
}

void CSimpleStatusViewForm::bindSlot(int slot, int row)
{
    m_rowOfSlot[std::size_t(slot)] = row;
    m_slotOfRow[std::size_t(row)] = slot;
    const SimpleStatusUpdate& u = m_updates[std::size_t(row)];
    m_panels[std::size_t(slot)]->Bind(std::uint32_t(u.address), u.channelId, &u, &m_histories[std::size_t(row)]);
}

void CSimpleStatusViewForm::bindUpdate(const SimpleStatusUpdate& update)
{
    const CDataManager* data = m_context.frame ? m_context.frame->GetDataManager() : nullptr;
    const ChannelRecord* ch = data ? data->Devices().FindChannel(update.channelId) : nullptr;
    if (!ch)
        return;
    const int r = ch->pageRows[0];
    // A channel bound on another page before page 0 was refilled has no row yet.
    if (r < 0 || r >= kSlots)
        return;
    bool emptied = false;
    SimpleStatusUpdate& record = m_updates[std::size_t(r)];
    if (record.channelId != -1 && record.channelId != update.channelId) {
        m_histories[std::size_t(r)].clear();
        if (const int s = m_slotOfRow[std::size_t(r)]; s >= 0) {
            emptySlot(s);
            emptied = true;
        }
    }
    static_cast<SimpleStatusUpdate&>(record) = update;
    for (int row = 0; row < kSlots; ++row) {
        SimpleStatusUpdate& u = m_updates[std::size_t(row)];
        const bool gone = u.channelId != -1 && !data->Devices().FindChannel(u.channelId);
        const bool duplicate = row > r && u.channelId == update.channelId;
        if (gone || duplicate) {
            emptyUpdate(u);
            m_histories[std::size_t(row)].clear();
            if (const int s = m_slotOfRow[std::size_t(row)]; s >= 0) {
                emptySlot(s);
                emptied = true;
            }
        }
    }
    for (int s = 0; s < kSlots; ++s)
        if (m_rowOfSlot[std::size_t(s)] == r)
            emptySlot(s);
    const int slot = m_page < kMaxPages ? ch->pageRows[m_page] : -1;
    if (slot >= 0 && slot < kSlots)
        bindSlot(slot, r);
    if (emptied && m_page != 0)
        rebuildSlotMap();
    else
        showBound();
}

void CSimpleStatusViewForm::statusUpdate(const SimpleStatusUpdate& update, int r)
{
    if (r < 0 || r >= kSlots)
        return;
    SimpleStatusUpdate& record = m_updates[std::size_t(r)];
    const bool labelChanged = record.label != update.label;
    const bool changed = labelChanged || record.indicator != update.indicator || record.rfA != update.rfA
                         || record.rfB != update.rfB || record.af != update.af || record.battery != update.battery
                         || record.afPeak != update.afPeak || record.disconnected != update.disconnected
                         || record.active != update.active;
    const int meterWord = update.meterWord;
    if (meterWord == -1 && !changed)
        return;
    const int keptMeter = record.meterWord;
    static_cast<SimpleStatusUpdate&>(record) = update;
    record.meterWord = keptMeter;
    if (meterWord != -1) {
        int values[kSimpleScaleCount];
        for (int s = 0; s < kSimpleScaleCount; ++s)
            values[s] = SimpleMeterScale(meterWord & 0xFFFF, s);
        record.meterWord = values[0];
        m_histories[std::size_t(r)].push(values);
    }
    if (const int s = m_slotOfRow[std::size_t(r)]; s >= 0) {
        // Stored only: the grid's tick repaints what changed, at most once a tick.
        CSimpleStatusViewRuv& panel = *m_panels[std::size_t(s)];
        panel.SetDisconnected(update.disconnected);
        panel.MarkDirty();
    }
}

void CSimpleStatusViewForm::connection(int lost, std::uint32_t address)
{
    if (lost != 0 && lost != 1)
        return;
    const CDataManager* data = m_context.frame ? m_context.frame->GetDataManager() : nullptr;
    const ReceiverRecord* rx = data ? data->Devices().FindReceiver(address) : nullptr;
    if (!rx)
        return;
    for (int n = 0; n < 2; ++n) {
        const ChannelRecord* ch = data->Devices().FindChannel(rx->channelIds[n]);
        const int r = ch ? ch->pageRows[0] : -1;
        if (r < 0 || r >= kSlots)
            continue;
        m_updates[std::size_t(r)].disconnected = lost;
        if (const int s = m_slotOfRow[std::size_t(r)]; s >= 0)
            m_panels[std::size_t(s)]->SetDisconnected(lost);
    }
}

void CSimpleStatusViewForm::rebuildSlotMap()
{
    for (int s = 0; s < kSlots; ++s)
        m_rowOfSlot[std::size_t(s)] = -1;
    m_slotOfRow.fill(-1);
    const CDataManager* data = m_context.frame ? m_context.frame->GetDataManager() : nullptr;
    if (data && m_page < kMaxPages) {
        for (int i = 0; i < std::min(g_receiverCount, kAddressTableSize); ++i) {
            const ReceiverRecord* rx = data->Devices().FindReceiver(g_receiverIps[i]);
            if (!rx)
                continue;
            for (int n = 0; n < 2; ++n) {
                const std::int32_t id = rx->channelIds[n]; // the record is packed
                const ChannelRecord* ch = data->Devices().FindChannel(id);
                if (!ch)
                    continue;
                const int s = ch->pageRows[m_page];
                const int r = ch->pageRows[0];
                if (s < 0 || s >= kSlots || r < 0 || r >= kSlots)
                    continue;
                // A row whose channel sent nothing yet still shows it.
                SimpleStatusUpdate& u = m_updates[std::size_t(r)];
                if (u.channelId != id) {
                    emptyUpdate(u);
                    u.channelId = id;
                    u.address = std::int32_t(g_receiverIps[i]);
                }
                m_rowOfSlot[std::size_t(s)] = r;
                m_slotOfRow[std::size_t(r)] = s;
            }
        }
    }
    for (int s = 0; s < kSlots; ++s) {
        const int r = m_rowOfSlot[std::size_t(s)];
        if (r >= 0)
            bindSlot(s, r);
        else
            m_panels[std::size_t(s)]->Unbind();
    }
    showBound();
}

void CSimpleStatusViewForm::showBound()
{
    m_slotsLaidOut = 0;
    for (int s = 0; s < kSlots; ++s)
        if (m_rowOfSlot[std::size_t(s)] >= 0)
            m_slotsLaidOut = s + 1;
    layoutPanels();
    if (m_holdLayout)
        return;
    for (int s = 0; s < kSlots; ++s) {
        CSimpleStatusViewRuv& panel = *m_panels[std::size_t(s)];
        if (m_rowOfSlot[std::size_t(s)] >= 0)
            panel.show();
        else if (panel.IsBound())
            panel.Unbind();
        else
            panel.hide();
    }
}

void CSimpleStatusViewForm::layoutPanels()
{
    if (m_holdLayout)
        return;
    ++m_layoutCount;
    const int width = SimplePanelWidth(m_scale);
    const int height = panelHeight();
    const int client = viewport()->width();
    m_columns = std::max(1, (client + 10) / (width + kPanelGapX));
    const int rows = (m_slotsLaidOut + m_columns - 1) / m_columns;
    const int virtualHeight = rows < 2 ? rows * height + 7 : rows * (height + kPanelGapY) - 25;
    m_canvas->resize(std::max(client, 1), std::max(virtualHeight, viewport()->height()));
    for (int s = 0; s < kSlots; ++s) {
        CSimpleStatusViewRuv& panel = *m_panels[std::size_t(s)];
        panel.SetFrozen(true);
        panel.move((s % m_columns) * (width + kPanelGapX) + 3, (s / m_columns) * (height + kPanelGapY) + 4);
        panel.SetFrozen(false);
    }
    m_canvas->update();
}

void CSimpleStatusViewForm::applyDisplayWord(std::uint16_t word)
{
    m_word = word;
    for (auto& p : m_panels)
        p->SetDisplayWord(word);
    layoutPanels();
}

void CSimpleStatusViewForm::pageCommand(int code, int page)
{
    switch (code) {
    case kSsvPageAdded:
    case kSsvPageRenamed:
        refillPageList();
        break;
    case kSsvPageDeleted:
        if (page == m_page)
            m_page = 0;
        else if (page < m_page)
            --m_page;
        rebuildSlotMap();
        refillPageList();
        break;
    case kSsvPagesReset:
        m_page = 0;
        rebuildSlotMap();
        break;
    case kSsvPagesLoaded:
        m_holdLayout = false;
        m_page = 0;
        refillPageList();
        rebuildSlotMap();
        break;
    default:
        break;
    }
}

void CSimpleStatusViewForm::reset(int code)
{
    for (int s = 0; s < kSlots; ++s)
        emptySlot(s);
    for (int r = 0; r < kSlots; ++r) {
        emptyUpdate(m_updates[std::size_t(r)]);
        m_histories[std::size_t(r)].clear();
    }
    verticalScrollBar()->setValue(0);
    m_page = 0;
    refillPageList();
    m_band = false;
    m_anchor = -1;
    m_batteryPhase = m_sleepPhase = false;
    m_slotsLaidOut = 0;
    layoutPanels();
    if (code == kSsvPagesLoaded)
        m_holdLayout = true;
}

// The last registered receiver gone empties every slot; leaving online mode
// shows the bound panels again, their live parts blank.
void CSimpleStatusViewForm::watchSystem()
{
    const CDataManager* data = m_context.frame ? m_context.frame->GetDataManager() : nullptr;
    const bool anyReceiver = data && !data->Devices().Receivers().empty();
    const bool online = m_context.frame && m_context.frame->IsOnline();
    if (m_hadReceivers && !anyReceiver) {
        for (int s = 0; s < kSlots; ++s)
            emptySlot(s);
        showBound();
        m_canvas->update();
    } else if (m_wasOnline && !online) {
        showBound();
        m_canvas->update();
    }
    m_hadReceivers = anyReceiver;
    m_wasOnline = online;
}

void CSimpleStatusViewForm::Tick()
{
    ++m_ticks;
    watchSystem();
    if (m_ticks % (500 / kTickMs) == 0)
        m_batteryPhase = !m_batteryPhase;
    if (m_ticks % (1000 / kTickMs) == 0)
        m_sleepPhase = !m_sleepPhase;
    for (int s = 0; s < m_slotsLaidOut; ++s)
        m_panels[std::size_t(s)]->Tick(m_batteryPhase, m_sleepPhase);
}

void CSimpleStatusViewForm::clearSelection(bool tellOthers)
{
    for (auto& p : m_panels)
        p->SetSelected(false);
    m_anchor = -1;
    if (tellOthers)
        broadcastSelection(kSelClear, 0);
}

void CSimpleStatusViewForm::broadcastSelection(int code, std::int32_t channelId)
{
    m_broadcasting = true;
    const platform::Handle deviceList = m_context.deviceList ? m_context.deviceList->Handle() : platform::kNoHandle;
    const platform::Handle viewer = m_context.frame ? m_context.frame->GetStatusViewerWnd() : platform::kNoHandle;
    platform::sendMessage(deviceList, xlist::WM_SELECTION_SYNC, platform::WParam(code), platform::LParam(channelId));
    platform::sendMessage(viewer, xlist::WM_SELECTION_SYNC, platform::WParam(code), platform::LParam(channelId));
    if (StatusPropertyList* list = m_context.propertyList) {
        if (code == kSelClear) {
            platform::sendMessage(list->Handle(), xlist::WM_SELECTION_SYNC, platform::WParam(code), 0);
        } else {
            // The list's rows are the status viewer's visible page.
            const CDataManager* data = m_context.frame ? m_context.frame->GetDataManager() : nullptr;
            const ChannelRecord* ch = data ? data->Devices().FindChannel(channelId) : nullptr;
            for (int row = 0; ch && row < kSlots; ++row)
                if (list->GetRowRecord(row) == ch) {
                    platform::sendMessage(list->Handle(), xlist::WM_SELECTION_SYNC, platform::WParam(code), platform::LParam(row));
                    break;
                }
        }
    }
    m_broadcasting = false;
}

void CSimpleStatusViewForm::onPanelClicked(int slot, Qt::KeyboardModifiers modifiers)
{
    if (!m_created || slot < 0 || slot >= kSlots)
        return;
    setFocus();
    CSimpleStatusViewRuv& clicked = *m_panels[std::size_t(slot)];
    std::vector<bool> before(kSlots);
    for (int s = 0; s < kSlots; ++s)
        before[std::size_t(s)] = m_panels[std::size_t(s)]->IsSelected();
    if (modifiers & Qt::ShiftModifier) {
        if (m_anchor < 0)
            m_anchor = slot;
        const int lo = std::min(m_anchor, slot), hi = std::max(m_anchor, slot);
        for (int s = 0; s < kSlots; ++s)
            m_panels[std::size_t(s)]->SetSelected(s >= lo && s <= hi && m_panels[std::size_t(s)]->IsBound());
    } else if (modifiers & Qt::ControlModifier) {
        clicked.SetSelected(!clicked.IsSelected());
        if (m_anchor < 0)
            m_anchor = slot;
    } else {
        for (auto& p : m_panels)
            p->SetSelected(false);
        clicked.SetSelected(true);
        m_anchor = slot;
        broadcastSelection(kSelClear, 0);
        std::fill(before.begin(), before.end(), false);
    }
    for (int s = 0; s < kSlots; ++s) {
        CSimpleStatusViewRuv& p = *m_panels[std::size_t(s)];
        if (p.IsSelected() != before[std::size_t(s)] && p.IsBound())
            broadcastSelection(p.IsSelected() ? kSelSelect : kSelDeselect, p.ChannelId());
    }
}

void CSimpleStatusViewForm::FillPanelMenu(QMenu& menu) const
{
    menu.setObjectName(QString::number(kIdPanelMenu));
    QAction* property = addMenuCommand(menu, kCmdProperty, "Property");
    QAction* sub = addMenuCommand(menu, kCmdAddSubMonitor, "Add to sub monitor for ZU Radav Orevize");
    int selected = 0;
    for (const auto& p : m_panels)
        selected += p->IsSelected() ? 1 : 0;
    const bool enabled = !(m_busy && m_busy()) && selected < 2;
    property->setEnabled(enabled);
    sub->setEnabled(enabled && !(m_context.recorder && m_context.recorder->SubMonitorCount() >= kMaxSubMonitors));
}

void CSimpleStatusViewForm::onPanelMenu(int slot, const QPoint&)
{
    CSimpleStatusViewRuv& panel = *m_panels[std::size_t(slot)];
    if (!panel.IsBound())
        return;
    int selected = 0;
    for (const auto& p : m_panels)
        selected += p->IsSelected() ? 1 : 0;
    if (!(selected > 1 && panel.IsSelected()))
        onPanelClicked(slot, Qt::NoModifier);
    QMenu menu(this);
    FillPanelMenu(menu);
    int command = 0;
    if (m_context.shell) {
        m_context.shell->SetOpenPopupMenu(&menu, handle());
        command = m_context.shell->TrackPopupMenu(menu);
        m_context.shell->SetOpenPopupMenu(nullptr, platform::kNoHandle);
    }
    if (command)
        OnPanelCommand(slot, command);
}

void CSimpleStatusViewForm::OnPanelCommand(int slot, int command)
{
    if (slot < 0 || slot >= kSlots)
        return;
    const CSimpleStatusViewRuv& panel = *m_panels[std::size_t(slot)];
    CDataManager* data = m_context.frame ? m_context.frame->GetDataManager() : nullptr;
    ChannelRecord* ch = data && panel.IsBound() ? data->Devices().FindChannel(panel.ChannelId()) : nullptr;
    const ReceiverRecord* rx = ch ? data->Devices().FindReceiver(panel.Address()) : nullptr;
    if (!ch || !rx)
        return;
    if (command == kCmdProperty && m_context.shell) {
        const bool online = m_context.frame->IsOnline();
        ReceiverPropertyRequest r;
        r.title = platform::ansiFieldToString(rx->receiverBlock.name);
        if (r.title.trimmed().isEmpty())
            r.title = QHostAddress(qFromBigEndian(panel.Address())).toString();
        r.address = panel.Address();
        r.ch1Id = rx->channelIds[0];
        r.ch2Id = rx->channelIds[1];
        if (ChannelRecord* c1 = data->Devices().FindChannel(r.ch1Id))
            r.ch1Caption = BuildChannelLabel(*c1, online).text;
        if (ChannelRecord* c2 = data->Devices().FindChannel(r.ch2Id))
            r.ch2Caption = BuildChannelLabel(*c2, online).text;
        r.firstPage = panel.ChannelId() == r.ch1Id   ? kPropertyPageCh1
                      : panel.ChannelId() == r.ch2Id ? kPropertyPageCh2
                                                     : kPropertyPageUtility;
        m_context.shell->RunReceiverProperty(r);
    } else if (command == kCmdAddSubMonitor && m_context.recorder) {
        SubMonitorRequest request;
        request.row = ch->pageRows[0];
        request.channelId = ch->id;
        request.address = std::int32_t(panel.Address());
        platform::Message m(WM_SR_SYNC, 1, 0);
        m.payload = std::make_unique<SubMonitorRequest>(request);
        platform::sendMessage(m_context.recorder->ViewHandle(), m);
    }
}

void CSimpleStatusViewForm::selectionSync(int code, std::int32_t channelId)
{
    if (m_broadcasting)
        return;
    CSimpleStatusViewRuv* panel = nullptr;
    for (int s = 0; s < m_slotsLaidOut && !panel; ++s)
        if (m_panels[std::size_t(s)]->IsBound() && m_panels[std::size_t(s)]->ChannelId() == channelId)
            panel = m_panels[std::size_t(s)].get();
    switch (code) {
    case kSelClear:
        clearSelection(false);
        break;
    case kSelSelect:
    case kSelRangeStep:
        if (panel) {
            panel->SetSelected(true);
            if (!m_band)
                ensureWidgetVisible(panel, 0, 0);
            else
                m_bandPanel = panel; // scrolled to once the band ends
        }
        break;
    case kSelDeselect:
        if (panel)
            panel->SetSelected(false);
        break;
    case kSelSingle:
        for (auto& p : m_panels)
            p->SetSelected(p.get() == panel);
        break;
    default:
        break;
    }
}

platform::Result CSimpleStatusViewForm::onMessage(platform::Message& m)
{
    const auto* update = dynamic_cast<const SimpleStatusUpdate*>(m.payload.get());
    if (m.id == WM_SSV_BIND_SLOT && update) {
        bindUpdate(*update);
    } else if (m.id == WM_SSV_STATUS_UPDATE && update) {
        statusUpdate(*update, int(m.lParam));
    } else if (m.id == WM_SSV_RELAYOUT) {
        rebuildSlotMap();
    } else if (m.id == WM_SSV_CONNECTION) {
        connection(int(m.wParam), std::uint32_t(m.lParam));
    } else if (m.id == WM_SSV_PAGE_COMMAND) {
        pageCommand(int(m.wParam), int(m.lParam));
    } else if (m.id == WM_SSV_RESET) {
        reset(int(m.wParam));
    } else if (m.id == WM_SSV_DRAG_STATE) {
        m_band = m.wParam == 1;
        if (!m_band && m_bandPanel && m_bandPanel->IsSelected())
            ensureWidgetVisible(m_bandPanel, 0, 0);
        if (!m_band)
            m_bandPanel = nullptr;
    } else if (m.id == kSsvNameChanged) {
        const int r = int(m.lParam);
        const CDataManager* data = m_context.frame ? m_context.frame->GetDataManager() : nullptr;
        const ChannelRecord* ch = data ? data->Devices().FindChannel(std::int32_t(m.wParam)) : nullptr;
        if (ch && r >= 0 && r < kSlots) {
            m_updates[std::size_t(r)].label = platform::ansiFieldToString(ch->transmitterSettings.transmitterName);
            if (const int s = m_slotOfRow[std::size_t(r)]; s >= 0)
                m_panels[std::size_t(s)]->MarkDirty();
        }
    } else if (m.id == WM_SSV_MUTE_CHANGED) {
        const int r = int(m.lParam);
        if (r >= 0 && r < kSlots)
            if (const int s = m_slotOfRow[std::size_t(r)]; s >= 0)
                m_panels[std::size_t(s)]->MarkDirty();
    } else if (m.id == kSsvRedrawActive) {
        for (auto& p : m_panels)
            if (p->IsBound())
                p->MarkDirty();
    } else if (m.id == WM_DISPLAY_SETTING_RELOAD) {
        applyDisplayWord(g_displaySettings.simpleStatusViewer());
    } else if (m.id == WM_DISPLAY_SETTING_PREVIEW) {
        applyDisplayWord(std::uint16_t(m.lParam));
    } else if (m.id == xlist::WM_SELECTION_SYNC) {
        selectionSync(int(m.wParam), std::int32_t(m.lParam));
    }
    return 0;
}

void CSimpleStatusViewForm::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutPanels();
}

void CSimpleStatusViewForm::mousePressEvent(QMouseEvent* event)
{
    // The background: the selection goes, here and in the other panes.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        clearSelection(true);
}

void CSimpleStatusViewForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QScrollArea::keyPressEvent(event);
}
