/*
 * Runs the simple status viewer: messages from the rest of the program change the row records, and
 * a timer turns the changes into repaints. Records are kept by the channel's row on page 0,
 * whatever page is shown; m_rows maps them to the slots of the current page, and panels read them
 * in place. Anything that moves channels between slots goes through rebuildSlotMap() or
 * bindUpdate(), both of which end in showBound() to lay out and show the panels. Create() has to
 * run before the timer, clicks and saving the scale take effect.
 */
#include "status/SimpleStatusViewForm.h"

#include "config/Config.h"
#include "controls/PaneMessages.h"
#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "platform/TimerService.h"
#include "status/SimpleStatusCanvas.h"
#include "status/SimpleStatusViewRuv.h"
#include "status/StatusMessages.h"
#include "model/StatusPageCount.h"
#include "status/StatusViewForm.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace {
// Sent by the receiver property window and the group commands; their
// headers sit in layers above this one.
constexpr platform::MessageId kSsvRedrawActive = platform::WM_USER + 7620;
constexpr int kMaxPages = 17; // a channel record keeps a row for each
constexpr int kTimerTick = 1;  // the panels' blink phases and state display
} // namespace

CSimpleStatusViewForm::CSimpleStatusViewForm(const StatusContext& context, QWidget* parent)
    : QScrollArea(parent), m_context(context), m_canvas(new SimpleStatusCanvas(context)),
      m_selection(context, *m_canvas, *this), m_menu(context, *m_canvas)
{
    setObjectName(QStringLiteral("simpleStatusGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus);
    QPalette pal = m_canvas->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_canvas->setPalette(pal);
    setPalette(pal);
    // The scroll area takes ownership of the canvas, which was made without a parent. It must not
    // resize it, because layOut() sets the canvas size from the number of slots.
    setWidget(m_canvas);
    setWidgetResizable(false);
    connect(m_canvas, &SimpleStatusCanvas::panelClicked, this, &CSimpleStatusViewForm::onPanelClicked);
    connect(m_canvas, &SimpleStatusCanvas::panelMenuAsked, this,
            [this](int slot, const QPoint&) { onPanelMenu(slot); });
}

CSimpleStatusViewForm::~CSimpleStatusViewForm()
{
    // Before Create() the canvas still has its default scale, and writing that would overwrite the
    // configured one. The canvas is alive here, as the base class deletes it later.
    if (m_created)
        writeConfigInt(QStringLiteral("General"), QLatin1String(ConfigKey::ScaleSettingForSimpleStatusViewer),
                       m_canvas->scale());
    closeHandle();
}

int CSimpleStatusViewForm::pageCount() const
{
    // The upper bound keeps every selectable page a valid index into a channel's pageRows; the
    // lower one keeps page 0 available even when the count is 0.
    return std::clamp(g_statusPageCount, 1, kMaxPages);
}

void CSimpleStatusViewForm::Create()
{
    // An edited file may hold any number: keep to the three scales.
    m_canvas->setDisplayWord(g_displaySettings.simpleStatusViewer());
    m_canvas->setScale(std::clamp(readConfigInt(QStringLiteral("General"),
                                                QLatin1String(ConfigKey::ScaleSettingForSimpleStatusViewer),
                                                QStringLiteral("0")),
                                  0, kSimpleScaleCount - 1));
    for (int s = 0; s < kSlots; ++s)
        emptySlot(s);
    for (int r = 0; r < kSlots; ++r)
        m_rows.update(r) = SimpleStatusUpdate{};
    refillPageList();
    layoutPanels();
    m_created = true;
    // The tick runs only while the viewer is visible; when Create() comes first, showEvent()
    // starts it.
    if (isVisible())
        setOneShotTimer(kTimerTick, kTickMs);
}

void CSimpleStatusViewForm::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // An armed timer means the ticks are already running. Ticking at once brings the panels up to
    // date without waiting a full interval after the viewer was hidden.
    if (m_created && !hasTimer(kTimerTick)) {
        Tick();
        setOneShotTimer(kTimerTick, kTickMs);
    }
}

void CSimpleStatusViewForm::hideEvent(QHideEvent* event)
{
    QScrollArea::hideEvent(event);
    stopTimer(kTimerTick);
}

void CSimpleStatusViewForm::SetScale(int scale)
{
    scale = std::clamp(scale, 0, kSimpleScaleCount - 1);
    if (scale == m_canvas->scale())
        return;
    m_canvas->setScale(scale);
    layoutPanels();
}

void CSimpleStatusViewForm::SelectPage(int page)
{
    if (page < 0 || page >= pageCount() || page == m_page)
        return;
    m_page = page;
    verticalScrollBar()->setValue(0);
    // The selection lives in the panels, not the channels, so it is cleared while the slots still
    // hold the old page's channels.
    m_selection.clear(true);
    rebuildSlotMap();
}

void CSimpleStatusViewForm::refillPageList()
{
    // The page count may have shrunk below the page shown; page 0 always exists.
    if (m_page < 0 || m_page >= pageCount())
        m_page = 0;
    QStringList names;
    for (int p = 0; p < pageCount(); ++p)
        names << (m_pageName ? m_pageName(p) : (p == 0 ? QStringLiteral("All tuners") : QStringLiteral("Page-%1").arg(p)));
    emit pageListChanged(names, m_page);
}

void CSimpleStatusViewForm::emptySlot(int slot)
{
    m_rows.unlinkSlot(slot);
    Panel(slot).Unbind();
}

void CSimpleStatusViewForm::bindSlot(int slot, int row)
{
    m_rows.link(slot, row);
    // The panel gets pointers into m_rows, so a record must be changed in place; its address stays
    // valid for as long as m_rows lives.
    const SimpleStatusUpdate& u = m_rows.update(row);
    Panel(slot).Bind(std::uint32_t(u.address), u.channelId, &u, &m_rows.histories(row));
}

void CSimpleStatusViewForm::bindUpdate(const SimpleStatusUpdate& update)
{
    const CDataManager* data = m_context.frame ? m_context.frame->GetDataManager() : nullptr;
    const ChannelRecord* ch = data ? data->Devices().FindChannel(update.channelId) : nullptr;
    if (!ch)
        return;
    // Row on page 0, which indexes the records; the slot on the page shown is looked up separately
    // below.
    const int r = ch->pageRows[0];
    // A channel bound on another page before page 0 was refilled has no row yet.
    if (r < 0 || r >= kSlots)
        return;
    bool emptied = false;
    SimpleStatusUpdate& record = m_rows.update(r);
    // The row passed to another channel: the old levels must not run on in the new channel's
    // graph, and the slot showing the old channel is released. A channelId of -1 marks an empty
    // record.
    if (record.channelId != -1 && record.channelId != update.channelId) {
        m_rows.histories(r).clear();
        if (const int s = m_rows.slotOfRow(r); s >= 0) {
            emptySlot(s);
            emptied = true;
        }
    }
    static_cast<SimpleStatusUpdate&>(record) = update;
    // Drops records whose channel no longer exists, and later rows still holding this channel
    // after it moved up. If it moved from row 6 to row 4, row 6 is emptied here.
    for (int row = 0; row < kSlots; ++row) {
        const SimpleStatusUpdate& u = m_rows.update(row);
        const bool gone = u.channelId != -1 && !data->Devices().FindChannel(u.channelId);
        const bool duplicate = row > r && u.channelId == update.channelId;
        if (gone || duplicate) {
            m_rows.emptyRow(row);
            if (const int s = m_rows.slotOfRow(row); s >= 0) {
                emptySlot(s);
                emptied = true;
            }
        }
    }
    // The row may sit in a slot it has since left, so it is released before being linked again;
    // otherwise two slots would claim it.
    for (int s = 0; s < kSlots; ++s)
        if (m_rows.rowOfSlot(s) == r)
            emptySlot(s);
    const int slot = m_page < kMaxPages ? ch->pageRows[m_page] : -1;
    if (slot >= 0 && slot < kSlots)
        bindSlot(slot, r);
    // On page 0 slot and row are the same number, as both come from pageRows[0]. On other pages an
    // emptied slot may belong to another row, which only the channel records tell, so the whole
    // map is read again.
    if (emptied && m_page != 0)
        rebuildSlotMap();
    else
        showBound();
}

void CSimpleStatusViewForm::statusUpdate(const SimpleStatusUpdate& update, int r)
{
    // store() also advances the histories, so it runs even for a row that has no slot on this
    // page; the range check has to come first.
    if (r < 0 || r >= kSlots || !m_rows.store(r, update))
        return;
    if (const int s = m_rows.slotOfRow(r); s >= 0) {
        // Stored only: the grid's tick repaints what changed, at most once a tick.
        CSimpleStatusViewRuv& panel = Panel(s);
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
    // A receiver record carries two channel ids, and each channel has its own row.
    for (int n = 0; n < 2; ++n) {
        const ChannelRecord* ch = data->Devices().FindChannel(rx->channelIds[n]);
        const int r = ch ? ch->pageRows[0] : -1;
        if (r < 0 || r >= kSlots)
            continue;
        // Recorded even when the page shown lacks the channel, so a panel bound to the row later
        // reads the right state.
        m_rows.update(r).disconnected = lost;
        if (const int s = m_rows.slotOfRow(r); s >= 0)
            Panel(s).SetDisconnected(lost);
    }
}

void CSimpleStatusViewForm::rebuildSlotMap()
{
    // This empties the map only; the panels stay bound to their old rows until the last loop binds
    // or unbinds each of them.
    m_rows.unlinkAll();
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
                // A channel at row 7 of page 0 and row 2 of page 3 gets slot 2 while page 3 is
                // shown, and that slot reads record 7. A channel without a row on either page is
                // skipped.
                const int s = ch->pageRows[m_page];
                const int r = ch->pageRows[0];
                if (s < 0 || s >= kSlots || r < 0 || r >= kSlots)
                    continue;
                // A row whose channel sent nothing yet still shows it.
                SimpleStatusUpdate& u = m_rows.update(r);
                if (u.channelId != id) {
                    u = SimpleStatusUpdate{};
                    u.channelId = id;
                    u.address = std::int32_t(g_receiverIps[i]);
                }
                m_rows.link(s, r);
            }
        }
    }
    for (int s = 0; s < kSlots; ++s) {
        const int r = m_rows.rowOfSlot(s);
        if (r >= 0)
            bindSlot(s, r);
        else
            Panel(s).Unbind();
    }
    showBound();
}

void CSimpleStatusViewForm::showBound()
{
    // Empty slots before the last used one keep their cell, so the count is not the number of
    // bound panels. Tick() visits the same range.
    m_slotsLaidOut = m_rows.slotsInUse();
    layoutPanels();
    // Between a reset with kSsvPagesLoaded and the page command of that name, slots may be bound,
    // but nothing is laid out or shown.
    if (m_holdLayout)
        return;
    for (int s = 0; s < kSlots; ++s) {
        CSimpleStatusViewRuv& panel = Panel(s);
        if (m_rows.rowOfSlot(s) >= 0)
            panel.Show();
        else if (panel.IsBound())
            panel.Unbind();
        else
            panel.Hide();
    }
}

void CSimpleStatusViewForm::layoutPanels()
{
    if (!m_holdLayout)
        m_canvas->layOut(m_slotsLaidOut, viewport()->width(), viewport()->height());
}

void CSimpleStatusViewForm::applyDisplayWord(std::uint16_t word)
{
    m_canvas->setDisplayWord(word);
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
        // Pages behind the deleted one move down: with page 4 shown and page 2 deleted, the same
        // page is now 3. The number has to be right before rebuildSlotMap() reads pageRows with
        // it.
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
        // Released before the rebuild, whose showBound() would otherwise stop short of showing the
        // panels.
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
    // Panels are unbound before their records are emptied, so no bound panel reads a wiped row.
    for (int s = 0; s < kSlots; ++s)
        emptySlot(s);
    for (int r = 0; r < kSlots; ++r)
        m_rows.emptyRow(r);
    verticalScrollBar()->setValue(0);
    m_page = 0;
    refillPageList();
    m_selection.forget();
    m_blink.rest();
    m_slotsLaidOut = 0;
    layoutPanels();
    // Set last, since layoutPanels() does nothing while the layout is held.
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
    // Acts on the change since the last tick, not on the state, so it runs once per change. Losing
    // the last receiver takes precedence when both happen in the same tick.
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
    // The steps due since the last tick; after a long pause (the viewer
    // hidden) the blink starts again from now.
    constexpr int kMostSteps = 10;
    const std::uint32_t now = timerService().now();
    // The signed difference stays right when the 32-bit clock wraps: now 5 and due 0xFFFFFFFB give
    // 10.
    if (!m_blinkTimed || std::int32_t(now - m_blinkDue) >= kMostSteps * kTickMs) {
        m_blinkDue = now;
        m_blinkTimed = true;
    }
    // Catches up so that the blink keeps its pace when ticks come late: 2.5 intervals past due
    // makes three steps and leaves the next one due half an interval ahead. Setting due to now
    // above gives exactly one step.
    while (std::int32_t(now - m_blinkDue) >= 0) {
        m_blink.advance();
        m_blinkDue += kTickMs;
    }
    // Comes before the panels' ticks because it can unbind them and change m_slotsLaidOut, which
    // bounds the loop below.
    watchSystem();
    // One repaint for the frame. Panels alike have their parts in the same
    // rows, so sorted top to bottom and left to right the parts are appended
    // to the region one after another instead of merged into it.
    m_changes.clear();
    for (int s = 0; s < m_slotsLaidOut; ++s)
        Panel(s).Tick(m_blink.battery(), m_blink.sleep(), m_changes);
    // With nothing changed no paint is requested; an idle tick costs only the panels' checks.
    if (m_changes.empty())
        return;
    std::sort(m_changes.begin(), m_changes.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    QRegion region;
    for (const QRect& r : m_changes)
        region += r;
    m_canvas->update(region);
}

void CSimpleStatusViewForm::onPanelClicked(int slot, Qt::KeyboardModifiers modifiers)
{
    if (!m_created || slot < 0 || slot >= kSlots)
        return;
    setFocus();
    m_selection.click(slot, modifiers);
}

void CSimpleStatusViewForm::onPanelMenu(int slot)
{
    CSimpleStatusViewRuv& panel = Panel(slot);
    if (!panel.IsBound())
        return;
    // A menu opened on one of several selected panels keeps the selection; anywhere else the panel
    // is first selected alone, as by a plain click.
    if (!(m_canvas->selectedCount() > 1 && panel.IsSelected()))
        onPanelClicked(slot, Qt::NoModifier);
    m_menu.Open(slot, this, handle());
}

void CSimpleStatusViewForm::RelabelChannel(std::int32_t channelId)
{
    const CDataManager* data = m_context.frame ? m_context.frame->GetDataManager() : nullptr;
    const ChannelRecord* ch = data ? data->Devices().FindChannel(channelId) : nullptr;
    const int r = ch ? ch->pageRows[0] : -1;
    // Past this check both ch and m_context.frame are non-null, since r is -1 without them; the
    // lines below rely on it.
    if (r < 0 || r >= kSlots)
        return;
    // Offline no status brings the row label: the channel's name is it.
    if (!m_context.frame->IsOnline())
        m_rows.update(r).label = platform::ansiFieldToString(ch->transmitterSettings.transmitterName);
    if (const int s = m_rows.slotOfRow(r); s >= 0)
        Panel(s).MarkDirty();
}

void CSimpleStatusViewForm::onTimer(int id)
{
    // Armed afresh at each tick, the tick draws into the wake of the device
    // polls and stays there, rather than wake the program on its own.
    if (id == kTimerTick) {
        // The timer fires once per arming, so each tick arms the next; without this the panels
        // would stop updating.
        setOneShotTimer(kTimerTick, kTickMs);
        Tick();
    }
}

platform::Result CSimpleStatusViewForm::onMessage(platform::Message& m)
{
    // Null when the message has no payload or one of another type; the two branches that need an
    // update are then passed over.
    const auto* update = dynamic_cast<const SimpleStatusUpdate*>(m.payload.get());
    if (m.id == WM_SSV_BIND_SLOT && update) {
        bindUpdate(*update);
    } else if (m.id == WM_SSV_STATUS_UPDATE && update) {
        // Here the sender names the page 0 row in lParam, whereas a bind looks it up in the
        // channel record.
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
        m_selection.setBand(m.wParam == 1);
    } else if (m.id == WM_SSV_MUTE_CHANGED) {
        const int r = int(m.lParam);
        if (r >= 0 && r < kSlots)
            if (const int s = m_rows.slotOfRow(r); s >= 0)
                Panel(s).MarkDirty();
    } else if (m.id == kSsvRedrawActive) {
        for (int s = 0; s < kSlots; ++s)
            if (Panel(s).IsBound())
                Panel(s).MarkDirty();
    } else if (m.id == WM_DISPLAY_SETTING_RELOAD) {
        applyDisplayWord(g_displaySettings.simpleStatusViewer());
    } else if (m.id == WM_DISPLAY_SETTING_PREVIEW) {
        // The previewed word travels in the message and is not written to g_displaySettings here,
        // so a later reload brings back the word held there.
        applyDisplayWord(std::uint16_t(m.lParam));
    } else if (m.id == xlist::WM_SELECTION_SYNC) {
        m_selection.sync(int(m.wParam), std::int32_t(m.lParam));
    }
    return 0;
}

void CSimpleStatusViewForm::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The number of columns follows the viewport width, so each resize places the panels anew.
    layoutPanels();
}

void CSimpleStatusViewForm::mousePressEvent(QMouseEvent* event)
{
    // The background: the selection goes, here and in the other panes.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        m_selection.clear(true);
}

void CSimpleStatusViewForm::keyPressEvent(QKeyEvent* event)
{
    // Returning without ignoring the event leaves it accepted, so these keys do not travel on to a
    // parent widget, where a dialog would take them as cancel or confirm.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QScrollArea::keyPressEvent(event);
}
