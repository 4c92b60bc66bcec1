/*
 * Drives one status row from the messages it receives: binding, status, connection and closing.
 * Both bind messages meet in bindFree, which fills the names, label, texts and meters, announces
 * the result and then registers the row with the receiver's socket window; from then on
 * OnChannelStatusChanged refreshes those parts, and Unbind takes the steps back. The channel
 * record stores the row's index per page in pageRows, with -1 for none, so binding and freeing
 * must keep it in step. Page 0 converts the meter values itself, and rows on other pages copy them
 * from its row.
 */
#include "status/QKBForm.h"

#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"
#include "status/ChannelFeed.h"
#include "status/MuteRequests.h"
#include "status/QKBBaseForm.h"
#include "status/StatusConversions.h"
#include "status/StatusMessages.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

using platform::Message;

CQKBForm::CQKBForm(CQKBBaseForm& page, const StatusContext& context, int rowIndex, int pageIndex, QWidget* parent)
    : QWidget(parent), m_page(page), m_context(context), m_rowIndex(rowIndex), m_pageIndex(pageIndex),
      m_binding(context), m_meters(context.shell ? context.shell->CurrentSecond() : 0)
{
    setObjectName(QStringLiteral("320"));
    // The page paints its rows in one paint of its own (a paint event per
    // row and frame cost more than the rows' drawing): Qt paints no row.
    setUpdatesEnabled(false);
    // The page decides which row holds the focus.
    setFocusPolicy(Qt::NoFocus);
    resize(kWidth, kHeight);
}

// The handle is closed in the destructor's body, while the members that onMessage uses still
// exist.
CQKBForm::~CQKBForm() { closeHandle(); }

bool CQKBForm::pageVisible() const { return m_page.isVisiblePage(); }

CQKBForm* CQKBForm::allTunersRow() const
{
    // Page 0 is the all-tuners page. Callers must expect null, both without a page list and when
    // no row there holds the channel.
    CQKBBaseForm* all = m_context.pages ? m_context.pages->GetPage(0) : nullptr;
    return all ? all->FindRowByChannel(m_binding.channelId()) : nullptr;
}

// ---- Messages ----

platform::Result CQKBForm::onMessage(Message& m)
{
    switch (m.id) {
    case WM_BIND_CHANNEL:
        OnBindChannel(std::uint32_t(m.wParam), std::int32_t(m.lParam));
        return 0;
    case WM_BIND_MOVED_ROW:
        if (const auto* moved = m.payloadAs<RowMoveRecord>())
            OnBindMovedRow(*moved);
        return 0;
    case linkmsg::WM_CHANNEL_STATUS_CHANGED:
        OnChannelStatusChanged();
        return 0;
    // Only a message with the row's own address changes its connection state, and wParam 1 means
    // disconnected. The announcement and the repaint follow for any address.
    case linkmsg::WM_RECEIVER_CONNECTION:
        if (std::uint32_t(m.lParam) == m_binding.address())
            m_binding.setDisconnected(m.wParam == 1);
        if (m_context.feed)
            m_context.feed->AnnounceConnection(int(m.wParam), std::uint32_t(m.lParam));
        Invalidate();
        return 0;
    case WM_CHANNEL_ACTIVATED:
        m_binding.setActive();
        return 0;
    case platform::WM_CLOSE:
        m_meters.clearHistory();
        return 0;
    default:
        return 0;
    }
}

// ---- Binding ----

void CQKBForm::OnBindChannel(std::uint32_t address, std::int32_t channelId)
{
    if (g_deviceProcedureGaveUp)
        return;
    // A bound row ignores the address and channel in the message: it only rereads its active state
    // and, on the visible page, rebuilds its label and announces itself again.
    if (!m_binding.isBound()) {
        bindFree(address, channelId, nullptr);
        return;
    }
    m_binding.readActive();
    if (!pageVisible())
        return;
    ChannelRecord* ch = m_binding.channel();
    if (!ch)
        return;
    m_label.bind(BuildChannelLabel(*ch, m_binding.online()), true);
    announceVisibleRow(*ch, true);
}

void CQKBForm::OnBindMovedRow(const RowMoveRecord& moved)
{
    if (g_deviceProcedureGaveUp)
        return;
    if (m_binding.isBound()) {
        m_binding.readActive();
        return;
    }
    bindFree(std::uint32_t(moved.address), moved.channelId, &moved);
}

void CQKBForm::bindFree(std::uint32_t address, std::int32_t channelId, const RowMoveRecord* moved)
{
    // Both records must be found before anything is changed, so a failed look-up leaves the row
    // free.
    ReceiverRecord* rx = m_binding.data().Devices().FindReceiver(address);
    if (!rx)
        return;
    ChannelRecord* ch = m_binding.data().Devices().FindChannel(channelId);
    if (!ch)
        return;
    // The binding comes first because the label, the live test and the look-up of the all-tuners
    // row below all read it.
    m_binding.bind(address, channelId);
    m_names.bind(*rx, *ch, address);
    ch->pageRows[m_pageIndex] = m_rowIndex;

    m_label.bind(BuildChannelLabel(*ch, m_binding.online()), false);

    const GpChTexts texts = ChannelGpChTexts(m_context.shell, *rx, *ch);
    m_gpChText = texts.gpCh;
    m_frequencyText = texts.frequency;

    const bool live = m_binding.afLive(*rx);
    m_meters.bind(*ch, live);

    if (m_displayWord & 0x200)
        m_mute.update(*rx, *ch);

    // A moved row brings its selection and peak along. The peak becomes the larger of the carried
    // one and the present level: 12 carried against a level of 15 segments gives 15. Any other row
    // takes over the peak of the all-tuners row, if there is one.
    if (moved) {
        m_binding.setSelected(moved->selected != 0);
        const std::uint8_t level = ch->transmitterStatus.status3 ? ch->channelStatus.status23 : ch->channelStatus.afLevel;
        m_meters.setAfPeak(std::max<std::uint8_t>(moved->afPeak, std::uint8_t(AfLevelToSegments(level, live))));
    } else if (const CQKBForm* all = allTunersRow()) {
        m_meters.setAfPeak(all->m_meters.afPeak());
    }

    // A moved row passes -1 instead of the meter word, so the announcement doesn't count as a new
    // meter step.
    if (m_context.feed)
        m_context.feed->AnnounceBound({*rx, *ch, address, ch->pageRows[0], false,
                                       values(moved ? -1 : ch->channelStatus.meterWord)});
    RedrawNow();
    // The row registers only after it is filled and painted, so a status that arrives from here on
    // finds a complete row.
    if (const platform::Handle socket = m_binding.socketWindow())
        platform::sendMessage(socket, linkmsg::WM_REGISTER_LISTENER, handle());

    if (!moved)
        announceVisibleRow(*ch, m_binding.online());
    else if (!g_deviceProcedureGaveUp)
        announceVisibleRow(*ch, false);
}

void CQKBForm::BindWaiting(std::uint32_t address, std::int32_t channelId)
{
    if (m_binding.isBound())
        return;
    bindFree(address, channelId, nullptr);
    // bindFree reports no failure, so isBound tells whether it worked. Page 0 is left out because
    // its rows are the source of the copy.
    const CQKBForm* all = m_pageIndex != 0 && m_binding.isBound() ? allTunersRow() : nullptr;
    ChannelRecord* ch = all ? m_binding.channel() : nullptr;
    if (ReceiverRecord* rx = ch ? m_binding.receiver() : nullptr)
        m_meters.copyFrom(all->m_meters, *rx, *ch, m_binding.afLive(*rx));
}

// The panes that show the visible page's rows follow them.
void CQKBForm::announceVisibleRow(const ChannelRecord& ch, bool onlyWhenUnlisted)
{
    if (pageVisible() && m_context.feed)
        m_context.feed->AnnounceRowBound({ch.pageRows[m_pageIndex], ch.id, m_binding.address(), onlyWhenUnlisted});
}

void CQKBForm::Unbind()
{
    if (!m_binding.isBound())
        return;
    // The record is fetched while the channel id is still set, and the address is cleared only
    // after the listener is unregistered.
    ChannelRecord* ch = m_binding.channel();
    m_binding.release();
    if (ch) {
        // The announcement reads the index from pageRows, so it has to come before the index is
        // set to -1.
        if (pageVisible() && m_context.feed)
            m_context.feed->AnnounceRowFreed(ch->pageRows[m_pageIndex]);
        ch->pageRows[m_pageIndex] = -1;
    }
    m_binding.clearChannel();
    m_meters.resetAfPeak();
    if (const platform::Handle socket = m_binding.socketWindow())
        platform::sendMessage(socket, linkmsg::WM_UNREGISTER_LISTENER, handle());
    m_binding.clearAddress();
    m_mute.remove();
    Invalidate();
}

// Unlike Unbind, this leaves pageRows alone, announces nothing and asks for no repaint. The socket
// window is looked up first, while the binding still holds its address.
void CQKBForm::Release()
{
    if (const platform::Handle socket = m_binding.isBound() ? m_binding.socketWindow() : platform::kNoHandle)
        platform::sendMessage(socket, linkmsg::WM_UNREGISTER_LISTENER, handle());
    m_binding.release();
    m_binding.clearChannel();
    m_binding.clearAddress();
    m_mute.remove();
}

void CQKBForm::ClearAfPeak()
{
    m_meters.clearPeaks();
    RedrawNow();
}

void CQKBForm::Relabel()
{
    ChannelRecord* ch = m_binding.isBound() ? m_binding.channel() : nullptr;
    ReceiverRecord* rx = ch ? m_binding.receiver() : nullptr;
    if (!rx)
        return;
    m_names.update(*rx, *ch, m_binding.address());
    m_label.update(*ch, m_binding.online());
    // The name column is painted only whole: statuses repaint the live columns.
    Invalidate();
}

void CQKBForm::SetGpChTexts(const QString& gpCh, const QString& frequency)
{
    m_gpChText = gpCh;
    m_frequencyText = frequency;
    Invalidate();
}

// ---- Status ----

void CQKBForm::OnChannelStatusChanged()
{
    // Any status proves the connection is back, so the mark is cleared even when a hidden page
    // returns just below.
    m_binding.setDisconnected(false);
    const bool visible = pageVisible();
    // A row on page 0 carries on while hidden, because rows on other pages copy its meters and the
    // channel feed depends on its announcement.
    if (m_pageIndex != 0 && !visible)
        return;
    ChannelRecord* ch = m_binding.channel();
    ReceiverRecord* rx = ch ? m_binding.receiver() : nullptr;
    if (!ch || !rx)
        return;

    bool meterRefresh = false;
    bool renamed = false;
    if (m_pageIndex != 0) {
        if (const CQKBForm* all = allTunersRow())
            m_meters.copyFrom(all->m_meters, *rx, *ch, m_binding.afLive(*rx));
    } else {
        // The new values are converted before the status is counted. The count's result decides
        // whether the announcement carries the meter word or -1.
        m_meters.convert(*rx, *ch, m_binding.afLive(*rx));
        meterRefresh = m_meters.countStatus(ch->channelStatus.meterWord);
        renamed = m_names.update(*rx, *ch, m_binding.address());
    }
    // The label is brought up to date before the announcement, since values() copies its text and
    // flag.
    m_label.update(*ch, m_binding.online());

    // The all-tuners row shows every channel: it announces the status once.
    if (m_pageIndex == 0 && m_context.feed)
        m_context.feed->AnnounceStatus({*rx, *ch, m_binding.address(), ch->pageRows[0], renamed,
                                        values(meterRefresh ? ch->channelStatus.meterWord : -1)});
    // With g_afPeakHold at 0 the peak is held against the shell's clock. This has to precede the
    // repaint request below.
    if (g_afPeakHold == 0 && m_context.shell)
        m_meters.holdPeak(m_context.shell->CurrentSecond());
    // The repaint asks for the peak as held, which is what the paint shows.
    // A row out of sight (its viewer closed) asks no repaint: showing it paints it whole.
    if (visible && !isVisible())
        m_repaint.markStale();
    else if (visible)
        m_repaint.request(*rx, *ch);
}

const SimpleStatusUpdate& CQKBForm::values(std::int32_t meterWord)
{
    // One record is reused for each call, so the returned reference shows the latest values only
    // until the next call overwrites them.
    SimpleStatusUpdate& u = m_values;
    u.address = std::int32_t(m_binding.address());
    u.channelId = m_binding.channelId();
    u.meterWord = meterWord;
    u.indicator = m_meters.indicator();
    u.rfA = m_meters.rfA();
    u.rfB = m_meters.rfB();
    u.af = m_meters.af();
    u.battery = m_meters.battery();
    u.afPeak = m_meters.afPeak();
    u.disconnected = m_binding.isDisconnected();
    u.active = m_binding.isActive();
    u.nameFlag = m_label.nameFlag();
    // Shared with the row's own label nearly always: no copy per status.
    if (!u.label.isSharedWith(m_label.text()))
        u.label = m_label.text();
    return u;
}

// ---- Mute button ----

void CQKBForm::OnMuteButton()
{
    ChannelRecord* ch = m_binding.channel();
    ReceiverRecord* rx = ch ? m_binding.receiver() : nullptr;
    if (!ch || !rx)
        return;
    const QString text = ToggleAfOutput(ch->channelStatus.afOutput);
    // An empty text skips the button, the property list and the request, but the page is still
    // told to redraw. The request itself goes out only when the row is online and the receiver
    // supports it.
    if (!text.isEmpty()) {
        m_mute.update(*rx, *ch);
        m_mute.sendToPropertyList(text);
        if (m_binding.online() && IsAfOutputSupported(rx))
            SendAfOutputRequest(m_binding.socketWindow(), handle(), m_binding.address(), m_binding.channelId());
    }
    platform::sendMessage(m_page.handle(), WM_REDRAW_STATUS);
}

// ---- Painting and focus ----

void CQKBForm::RedrawNow() { m_page.repaint(geometry()); }

// The row's own updates are disabled, so both calls go to the page. update() waits for the next
// paint and merges with others, while the repaint() in RedrawNow paints before it returns if the
// page is visible.
void CQKBForm::Invalidate() { m_page.update(geometry()); }

// A row alone (a grab) paints itself.
void CQKBForm::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    m_painter.paint(p, event->region());
}

bool CQKBForm::event(QEvent* event)
{
    // The input part sees each event first, and what it consumes reaches neither the tool tip code
    // nor QWidget.
    if (m_input.handle(event))
        return true;
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = m_painter.toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

// The focus comes back to a row when a menu or a window closes or the main
// window is activated: the row shows it and the selection stays as the user
// made it. Only clicks, keys and drags select.
void CQKBForm::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    Invalidate();
}

void CQKBForm::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    Invalidate();
}
