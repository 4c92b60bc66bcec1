#include "status/SimpleStatusCanvas.h"

#include "controls/BandedRects.h"
#include "controls/RegionCutSkipped.h"
#include "status/ButtonLayer.h"
#include "status/SimpleStatusViewRuv.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QTransform>
#include <algorithm>

namespace {
constexpr int kPanelGapX = 16;
constexpr int kPanelGapY = 32;
} // namespace

SimpleStatusCanvas::SimpleStatusCanvas(const StatusContext& context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("simpleStatusCanvas"));
    // Every pixel is painted here: the panels, and black between them.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* buttons = new ButtonLayer(*this);
    for (int s = 0; s < kSlots; ++s)
        m_panels[std::size_t(s)] = std::make_unique<CSimpleStatusViewRuv>(context, s, this, buttons);
}

SimpleStatusCanvas::~SimpleStatusCanvas() = default;

int SimpleStatusCanvas::slotAt(const QPoint& pos) const
{
    for (const auto& p : m_panels)
        if (p->IsShown() && p->Rect().contains(pos))
            return p->Slot();
    return -1;
}

int SimpleStatusCanvas::selectedCount() const
{
    int n = 0;
    for (const auto& p : m_panels)
        n += p->IsSelected() ? 1 : 0;
    return n;
}

void SimpleStatusCanvas::setScale(int scale)
{
    m_scale = std::clamp(scale, 0, kSimpleScaleCount - 1);
    for (const auto& p : m_panels)
        p->SetScale(m_scale);
}

void SimpleStatusCanvas::setDisplayWord(std::uint16_t word)
{
    m_word = word;
    for (const auto& p : m_panels)
        p->SetDisplayWord(word);
}

void SimpleStatusCanvas::layOut(int count, int clientWidth, int clientHeight)
{
    ++m_layoutCount;
    const int width = SimplePanelWidth(m_scale);
    const int height = ComputeSimpleStack(m_word, m_scale).height;
    m_columns = std::max(1, (clientWidth + 10) / (width + kPanelGapX));
    m_pitch = QSize(width + kPanelGapX, height + kPanelGapY);
    const int rows = (count + m_columns - 1) / m_columns;
    const int virtualHeight = rows < 2 ? rows * height + 7 : rows * (height + kPanelGapY) - 25;
    resize(std::max(clientWidth, 1), std::max(virtualHeight, clientHeight));
    for (int s = 0; s < kSlots; ++s)
        panel(s).SetOrigin(
            QPoint((s % m_columns) * (width + kPanelGapX) + 3, (s / m_columns) * (height + kPanelGapY) + 4));
    update();
}

int SimpleStatusCanvas::slotNear(const QPoint& pos) const
{
    if (m_pitch.width() <= 0 || m_pitch.height() <= 0 || pos.x() < 0 || pos.y() < 0)
        return -1;
    const int column = pos.x() / m_pitch.width();
    const int slot = (pos.y() / m_pitch.height()) * m_columns + column;
    return column < m_columns && slot < kSlots ? slot : -1;
}

void SimpleStatusCanvas::paintEvent(QPaintEvent* event)
{
    // A frame's region holds a few small rectangles of most panels. Each is
    // handed to the panel it lies in, found by the layout's arithmetic; only
    // a rectangle that reaches past one panel is cut against them all.
    m_parts.clear();
    QPainter p(this);
    for (const QRect& r : event->region()) {
        const int slot = slotNear(r.topLeft());
        if (slot >= 0 && panel(slot).IsShown() && panel(slot).Rect().contains(r)) {
            m_parts.emplace_back(slot, r);
            continue;
        }
        QRegion rest(r);
        for (const auto& panel : m_panels) {
            if (!panel->IsShown() || !panel->Rect().intersects(r))
                continue;
            m_parts.emplace_back(panel->Slot(), r & panel->Rect());
            rest -= panel->Rect();
        }
        for (const QRect& b : rest)
            p.fillRect(b, Qt::black);
    }
    std::stable_sort(m_parts.begin(), m_parts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each panel clips itself to each of its parts in turn: drawn under the
    // whole frame's region alone, every fill would be cut against the
    // rectangles of a whole row of panels.
    const qreal ratio = devicePixelRatioF();
    std::vector<QRect> rects;
    BandedRects share;
    // Each part lies in one rectangle of the event's region.
    const RegionCutSkipped cut(p);
    for (auto run = m_parts.begin(); run != m_parts.end();) {
        CSimpleStatusViewRuv& shown = panel(run->first);
        const QRect rect = shown.Rect();
        // The region cuts a part where a neighbour's part begins or ends:
        // banded again on its own, the pieces join, so each is drawn once (a
        // graph's line is stroked once per piece).
        for (; run != m_parts.end() && run->first == shown.Slot(); ++run)
            share.add(run->second.translated(-rect.topLeft()));
        const QRegion joined = share.take();
        rects.assign(joined.begin(), joined.end());
        p.setTransform(QTransform::fromTranslate(rect.x(), rect.y()));
        shown.Paint(p, rects, ratio);
        p.resetTransform();
        p.setClipping(false); // the next panel starts from the region alone
    }
}

void SimpleStatusCanvas::mousePressEvent(QMouseEvent* event)
{
    const int slot = slotAt(event->position().toPoint());
    if (slot < 0) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton)
        emit panelClicked(slot, event->modifiers());
}

void SimpleStatusCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    const int slot = slotAt(event->pos());
    if (slot < 0) {
        event->ignore();
        return;
    }
    if (panel(slot).IsBound() && event->reason() == QContextMenuEvent::Mouse)
        emit panelMenuAsked(slot, event->globalPos());
}

bool SimpleStatusCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int slot = slotAt(help->pos());
        QString text;
        QRect area;
        if (slot >= 0) {
            const CSimpleStatusViewRuv& p = panel(slot);
            const QPoint origin = p.Rect().topLeft();
            if (p.ToolTipAt(help->pos() - origin, text, area)) {
                QToolTip::showText(help->globalPos(), text, this, area.translated(origin));
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
