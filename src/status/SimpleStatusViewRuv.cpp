/*
 * Draws one receiver channel's tile on a shared host widget and works out how little of it has to
 * be repainted. Bind attaches a channel; changes of selection, scale, display word or connection
 * then ask for a whole repaint, while changed values wait for Tick, which compares a fresh view
 * with m_view and reports the parts that differ. Paint draws from that stored m_view, so Tick has
 * to update it before the host paints. The mute button is a separate widget over the picture,
 * which is why it is moved, hidden and refreshed on its own.
 */
#include "status/SimpleStatusViewRuv.h"

#include "devices/DeviceFrame.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"
#include "status/MuteRequests.h"

#include <QPainter>
#include <QWidget>

CSimpleStatusViewRuv::CSimpleStatusViewRuv(const StatusContext& context, int slot, QWidget* host, QWidget* buttons)
    : m_slot(slot), m_host(host), m_binding(context), m_mute(buttons, [this] { OnMuteButton(); })
{
}

CSimpleStatusViewRuv::~CSimpleStatusViewRuv()
{
    // Done while the members still exist; the base class's destructor runs only after they are
    // gone.
    closeHandle();
}

void CSimpleStatusViewRuv::repaint(const QRegion& region)
{
    if (m_shown && m_host)
        m_host->update(region.translated(m_origin));
}

void CSimpleStatusViewRuv::Bind(std::uint32_t address, std::int32_t channelId, const SimpleStatusUpdate* update,
                                const SimpleHistories* histories)
{
    m_binding.bind(address, channelId, update, histories);
    // Nothing known of the previous channel may survive: with m_viewValid left true, the next Tick
    // would compare against the old channel's view and report only the differences.
    m_lastKey = -1;
    m_viewValid = false;
    updateMuteButton();
    repaintAll();
}

void CSimpleStatusViewRuv::Unbind()
{
    m_binding.unbind();
    m_selected = false;
    m_painter.forgetToolTips();
    m_mute.hide();
    Hide();
}

void CSimpleStatusViewRuv::SetOrigin(const QPoint& origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    // The button does not follow the painted panel by itself. No repaint is asked for here.
    m_mute.move(m_origin + m_geometry.muteButtonRect().topLeft());
}

void CSimpleStatusViewRuv::Show()
{
    if (m_shown)
        return;
    m_shown = true;
    updateMuteButton();
    repaintAll();
}

void CSimpleStatusViewRuv::Hide()
{
    if (!m_shown)
        return;
    repaintAll(); // the host's background shows where the panel was
    m_shown = false;
    m_mute.hide();
}

void CSimpleStatusViewRuv::setGeometry(const SimplePanelGeometry& geometry)
{
    // The first repaint covers the old rectangle, part of which a smaller scale would leave
    // uncovered; the one at the end covers the new rectangle.
    repaintAll();
    m_geometry = geometry;
    m_mute.forgetPicture();
    updateMuteButton();
    repaintAll();
}

void CSimpleStatusViewRuv::SetScale(int scale)
{
    setGeometry(SimplePanelGeometry(m_geometry.word(), scale));
}

void CSimpleStatusViewRuv::SetDisplayWord(std::uint16_t word)
{
    setGeometry(SimplePanelGeometry(word, m_geometry.scale()));
}

void CSimpleStatusViewRuv::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    repaintAll();
}

void CSimpleStatusViewRuv::SetDisconnected(int disconnected)
{
    if (m_binding.setDisconnected(disconnected))
        repaintAll();
}

bool CSimpleStatusViewRuv::Tick(bool batteryPhase, bool sleepPhase, std::vector<QRect>& changes)
{
    // m_dirty is left as it is, so a change marked while the panel is hidden is still pending when
    // it is shown.
    if (!IsBound() || !m_shown)
        return false;
    if (IsLive()) {
        m_batteryPhase = batteryPhase;
        m_sleepPhase = sleepPhase;
    } else {
        // Not live: both phases rest, and the panel is drawn once more without its live parts.
        m_batteryPhase = m_sleepPhase = false;
    }
    const int key = m_binding.phaseKey(m_geometry, m_batteryPhase, m_sleepPhase);
    if (!m_dirty && key == m_lastKey)
        return false;
    m_dirty = false;
    m_lastKey = key;
    updateMuteButton();
    const SimplePanelView now = m_binding.view(m_geometry, m_batteryPhase, m_sleepPhase);
    // A dirty mark or a moved phase need not alter a value; equal views cost no repaint.
    if (m_viewValid && now == m_view)
        return false;
    if (m_viewValid)
        SimplePanelPainter::changedParts(m_geometry, m_view, now, m_origin, changes);
    else
        changes.push_back(Rect());
    // Replaced only after changedParts has read the old view.
    m_view = now;
    m_viewValid = true;
    return true;
}

void CSimpleStatusViewRuv::Paint(QPainter& p, std::span<const QRect> parts, qreal ratio)
{
    const bool bound = IsBound();
    // A paint of the whole panel draws what holds now; a partial one draws
    // the view the tick compared, whose other parts are on screen already.
    // The parts are disjoint and inside the panel: they cover it when their
    // areas add up to its own.
    const QSize size = m_geometry.size();
    // Two parts of 100x20 and 100x30 add up to 5000, the area of a 100x50 panel, and count as a
    // whole paint. Overlapping parts would break this: the same 100x25 part given twice also makes
    // 5000 but covers half.
    qint64 area = 0;
    for (const QRect& r : parts)
        area += qint64(r.width()) * r.height();
    if (bound && (!m_viewValid || area == qint64(size.width()) * size.height())) {
        m_view = m_binding.view(m_geometry, m_batteryPhase, m_sleepPhase);
        m_viewValid = true;
        m_dirty = false;
        m_lastKey = m_binding.phaseKey(m_geometry, m_batteryPhase, m_sleepPhase);
    }
    m_painter.paint(p, parts, ratio, m_geometry, bound ? &m_view : nullptr, m_selected);
}

QImage CSimpleStatusViewRuv::Render()
{
    // Paint leaves the button out, so it is rendered on top afterwards. Being a whole paint, this
    // also refreshes m_view and clears m_dirty when the panel is bound.
    const bool button = updateMuteButton();
    QImage image(m_geometry.size(), QImage::Format_RGB32);
    QPainter p(&image);
    const QRect whole = m_geometry.rect();
    Paint(p, std::span<const QRect>(&whole, 1), image.devicePixelRatioF());
    if (button)
        m_mute.render(p, m_geometry.muteButtonRect().topLeft());
    return image;
}

bool CSimpleStatusViewRuv::ToolTipAt(const QPoint& pos, QString& text, QRect& area) const
{
    return IsBound() && m_painter.toolTipAt(m_geometry, pos, text, area);
}

void CSimpleStatusViewRuv::OnMuteButton()
{
    ChannelRecord* ch = m_binding.channel();
    ReceiverRecord* rx = m_binding.receiver();
    if (!ch || !rx)
        return;
    const QString text = ToggleAfOutput(ch->channelStatus.afOutput);
    if (!text.isEmpty()) {
        updateMuteButton();
        m_binding.announceAfOutput(text);
    }
    // Unlike a status row, a panel sends even when the output was neither.
    if (m_binding.online() && IsAfOutputSupported(rx)) {
        // Without a manager or a matching socket the request still goes out, with kNoHandle as its
        // socket handle.
        const CMSocketManager* sockets = m_binding.context().frame->GetSocketManager();
        const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(Address()) : nullptr;
        SendAfOutputRequest(socket ? socket->handle() : platform::kNoHandle, handle(), Address(), ChannelId());
    }
    repaintAll();
}
