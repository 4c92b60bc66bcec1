#include "status/SimpleStatusCanvas.h"

#include "status/SimpleStatusViewRuv.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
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
    for (int s = 0; s < kSlots; ++s)
        m_panels[std::size_t(s)] = std::make_unique<CSimpleStatusViewRuv>(context, s, this);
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
    const int rows = (count + m_columns - 1) / m_columns;
    const int virtualHeight = rows < 2 ? rows * height + 7 : rows * (height + kPanelGapY) - 25;
    resize(std::max(clientWidth, 1), std::max(virtualHeight, clientHeight));
    for (int s = 0; s < kSlots; ++s)
        panel(s).SetOrigin(
            QPoint((s % m_columns) * (width + kPanelGapX) + 3, (s / m_columns) * (height + kPanelGapY) + 4));
    update();
}

void SimpleStatusCanvas::paintEvent(QPaintEvent* event)
{
    const QRegion& region = event->region();
    QPainter p(this);
    QRegion background = region;
    for (const auto& panel : m_panels) {
        if (!panel->IsShown())
            continue;
        const QRect r = panel->Rect();
        if (!region.intersects(r))
            continue;
        background -= r;
        p.save();
        p.translate(r.topLeft());
        panel->Paint(p, (region & r).translated(-r.topLeft()));
        p.restore();
    }
    for (const QRect& r : background)
        p.fillRect(r, Qt::black);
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
