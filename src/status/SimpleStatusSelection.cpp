/*
 * Applies clicks and other panes' selection messages to the panels' selected flags, which are the
 * only record of what is selected. click() compares the flags before and after and broadcasts the
 * differences, while sync() changes flags without broadcasting. m_broadcasting makes sync() ignore
 * what comes back during an announcement. reveal() scrolls to a panel selected from elsewhere, at
 * once or, during a band, when setBand() ends it.
 */
#include "status/SimpleStatusSelection.h"

#include "controls/SelectionFeed.h"
#include "status/SimpleStatusCanvas.h"
#include "status/SimpleStatusViewRuv.h"
#include "status/StatusMessages.h"

#include <QScrollArea>
#include <QScrollBar>
#include <vector>

SimpleStatusSelection::SimpleStatusSelection(const StatusContext& context, SimpleStatusCanvas& canvas,
                                             QScrollArea& view)
    : m_context(context), m_canvas(canvas), m_view(view)
{
}

void SimpleStatusSelection::forget()
{
    m_band = false;
    m_anchor = -1;
}

void SimpleStatusSelection::clear(bool tellOthers)
{
    for (int s = 0; s < SimpleStatusCanvas::kSlots; ++s)
        m_canvas.panel(s).SetSelected(false);
    m_anchor = -1;
    if (tellOthers)
        broadcast(kSelClear, 0);
}

void SimpleStatusSelection::broadcast(int code, std::int32_t channelId)
{
    if (!m_context.selection)
        return;
    // The panes that follow answer at once: what they send back is this selection's echo.
    m_broadcasting = true;
    m_context.selection->Announce({SelectionNotice::From::SimpleViewer, code, channelId});
    m_broadcasting = false;
}

void SimpleStatusSelection::click(int slot, Qt::KeyboardModifiers modifiers)
{
    constexpr int kSlots = SimpleStatusCanvas::kSlots;
    CSimpleStatusViewRuv& clicked = m_canvas.panel(slot);
    std::vector<bool> before(kSlots);
    for (int s = 0; s < kSlots; ++s)
        before[std::size_t(s)] = m_canvas.panel(s).IsSelected();
    if (modifiers & Qt::ShiftModifier) {
        if (m_anchor < 0)
            m_anchor = slot;
        // The anchor stays put, so further Shift-clicks pivot on it: anchor 5 and a click on 2
        // select the bound panels 2 to 5 and drop the rest.
        const int lo = std::min(m_anchor, slot), hi = std::max(m_anchor, slot);
        for (int s = 0; s < kSlots; ++s)
            m_canvas.panel(s).SetSelected(s >= lo && s <= hi && m_canvas.panel(s).IsBound());
    } else if (modifiers & Qt::ControlModifier) {
        clicked.SetSelected(!clicked.IsSelected());
        if (m_anchor < 0)
            m_anchor = slot;
    } else {
        for (int s = 0; s < kSlots; ++s)
            m_canvas.panel(s).SetSelected(false);
        clicked.SetSelected(true);
        m_anchor = slot;
        broadcast(kSelClear, 0);
        // The clear just announced emptied the other panes, so the old state counts as empty;
        // otherwise a panel that was already selected would not be announced again.
        std::fill(before.begin(), before.end(), false);
    }
    for (int s = 0; s < kSlots; ++s) {
        CSimpleStatusViewRuv& p = m_canvas.panel(s);
        if (p.IsSelected() != before[std::size_t(s)] && p.IsBound())
            broadcast(p.IsSelected() ? kSelSelect : kSelDeselect, p.ChannelId());
    }
}

void SimpleStatusSelection::sync(int code, std::int32_t channelId)
{
    if (m_broadcasting)
        return;
    // Stays null when no bound panel holds the channel, for example when it is not on the page
    // shown; kSelSingle then deselects every panel.
    CSimpleStatusViewRuv* panel = nullptr;
    for (int s = 0; s < SimpleStatusCanvas::kSlots && !panel; ++s)
        if (m_canvas.panel(s).IsBound() && m_canvas.panel(s).ChannelId() == channelId)
            panel = &m_canvas.panel(s);
    switch (code) {
    // Clearing without telling the others keeps a clear from another pane from being announced
    // back to it.
    case kSelClear:
        clear(false);
        break;
    case kSelSelect:
    case kSelRangeStep:
        if (panel) {
            panel->SetSelected(true);
            if (!m_band)
                reveal(*panel);
            else
                m_bandPanel = panel; // scrolled to once the band ends
        }
        break;
    case kSelDeselect:
        if (panel)
            panel->SetSelected(false);
        break;
    case kSelSingle:
        for (int s = 0; s < SimpleStatusCanvas::kSlots; ++s)
            m_canvas.panel(s).SetSelected(&m_canvas.panel(s) == panel);
        break;
    default:
        break;
    }
}

void SimpleStatusSelection::setBand(bool running)
{
    // The band may have shrunk back over its last panel, so only one still selected is scrolled
    // to.
    m_band = running;
    if (!m_band && m_bandPanel && m_bandPanel->IsSelected())
        reveal(*m_bandPanel);
    if (!m_band)
        m_bandPanel = nullptr;
}

// Scrolls the least that shows the panel whole; a panel taller than the
// view shows from its top, where its number and name are.
void SimpleStatusSelection::reveal(const CSimpleStatusViewRuv& panel)
{
    // The canvas position moves with scrolling, so this gives viewport coordinates. In a view 300
    // tall, a panel 100 tall at y 250 has its bottom at 349, and the bar moves by 349 - 299 = 50.
    const QRect area = panel.Rect().translated(m_canvas.pos());
    const QRect visible(QPoint(0, 0), m_view.viewport()->size());
    if (visible.contains(area))
        return;
    QScrollBar* bar = m_view.verticalScrollBar();
    if (area.height() > visible.height())
        bar->setValue(bar->value() + area.top());
    else if (area.bottom() > visible.bottom())
        bar->setValue(bar->value() + area.bottom() - visible.bottom());
    else if (area.top() < visible.top())
        bar->setValue(bar->value() + area.top());
}
