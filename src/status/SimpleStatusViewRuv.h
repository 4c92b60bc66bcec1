#pragma once
// One tile of the simple status viewer's grid: a receiver channel drawn from
// the update its status row sent and from the channel's own records. The
// panel is not a widget: the grid's canvas paints it into its rectangle and
// hands it the clicks there, so that a frame costs the grid one paint. It
// keeps what the screen shows, and on the grid's tick asks for a repaint of
// the parts that changed.
#include "platform/MessageTarget.h"
#include "status/SimplePanelBinding.h"
#include "status/SimplePanelGeometry.h"
#include "status/SimplePanelMuteButton.h"
#include "status/SimplePanelPainter.h"
#include "status/SimplePanelView.h"
#include "status/StatusPartners.h"
#include "status/StatusRecords.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <span>
#include <vector>

class QPainter;
class QWidget;

class CSimpleStatusViewRuv : public platform::MessageTarget {
public:
    // `host` is the widget the panel is painted on; its Mute button is a
    // child of `buttons`, the layer over it.
    CSimpleStatusViewRuv(const StatusContext& context, int slot, QWidget* host, QWidget* buttons);
    ~CSimpleStatusViewRuv() override;

    int Slot() const { return m_slot; }
    // The update and histories stay the grid's; they outlive the panel's binding.
    void Bind(std::uint32_t address, std::int32_t channelId, const SimpleStatusUpdate* update,
              const SimpleHistories* histories);
    void Unbind();
    bool IsBound() const { return m_binding.isBound(); }
    std::int32_t ChannelId() const { return m_binding.channelId(); }
    std::uint32_t Address() const { return m_binding.address(); }
    // The channel's row on the "All tuners" page (the number it shows), -1 none.
    int AllTunersRow() const { return m_binding.allTunersRow(); }

    // Where the panel sits on its host, and whether it is drawn there.
    QRect Rect() const { return QRect(m_origin, m_geometry.size()); }
    void SetOrigin(const QPoint& origin);
    void Show();
    void Hide();
    bool IsShown() const { return m_shown; }

    void SetScale(int scale);
    int Scale() const { return m_geometry.scale(); }
    void SetDisplayWord(std::uint16_t word);
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    // A change of connection blanks or restores the live parts at once.
    void SetDisconnected(int disconnected);
    // Something the panel shows may have changed; the next tick looks.
    void MarkDirty() { m_dirty = true; }
    // The grid's one timer: takes the blink phases and, when the panel is
    // dirty or a phase moved, adds the parts whose values changed (host
    // coordinates) to `changes`, for one repaint of all. True when it added any.
    bool Tick(bool batteryPhase, bool sleepPhase, std::vector<QRect>& changes);
    // The live parts are drawn: online, no switch running, channel connected and present.
    bool IsLive() const { return m_binding.isLive(); }

    // Paints `parts`, disjoint rectangles in panel coordinates, with the
    // painter's origin at the panel's top left, on a device of pixel ratio
    // `ratio`. Nothing is drawn outside the panel's rectangle; within it, the
    // painter's clip keeps the drawing to `parts`.
    void Paint(QPainter& p, std::span<const QRect> parts, qreal ratio);
    // A whole fresh paint of the panel on its own, its Mute button included:
    // the picture the checks compare with what the grid shows.
    QImage Render();
    // The label under `pos` (panel coordinates) and its full text.
    bool ToolTipAt(const QPoint& pos, QString& text, QRect& area) const;

    void OnMuteButton();

    using Painted = SimplePanelPainter::Painted;
    const Painted& painted() const { return m_painter.painted(); }
    QString RowLabelToolTip() const { return m_painter.rowToolTip(); }
    CThemeButton* MuteButton() const { return m_mute.button(); }

protected:
    platform::Result onMessage(platform::Message&) override { return 0; }

private:
    void repaint(const QRegion& region);
    void repaintAll() { repaint(QRegion(m_geometry.rect())); }
    void setGeometry(const SimplePanelGeometry& geometry);
    bool updateMuteButton() { return m_mute.update(m_geometry, m_origin, m_binding, m_shown); }

    int m_slot;
    QWidget* m_host;
    SimplePanelBinding m_binding;
    SimplePanelGeometry m_geometry;
    QPoint m_origin;
    bool m_shown = false;
    bool m_selected = false;
    bool m_batteryPhase = false;
    bool m_sleepPhase = false;
    int m_lastKey = -1;
    bool m_dirty = true;
    SimplePanelView m_view; // what the screen shows, or is about to once the pending repaint runs
    bool m_viewValid = false;
    SimplePanelPainter m_painter;
    SimplePanelMuteButton m_mute;
};
