/*
 * Works out the tooltip for the pointer on the graph and limits how often that happens. OnHover
 * reads out at once when m_ready is set and starts the timer; until the pointer rests, OnTick does
 * the reading.
 */
#include "spectrum/AnalyzerReadout.h"

#include "platform/MessageTarget.h"
#include "spectrum/SA_Graph.h"
#include "spectrum/StaticGraph.h"

#include <QToolTip>

AnalyzerReadout::AnalyzerReadout(CSA_Graph& graph, CStaticGraph& canvas, platform::MessageTarget& timers)
    : m_graph(graph), m_canvas(canvas), m_timers(timers)
{
}

void AnalyzerReadout::OnHover(QPoint point)
{
    m_hover = point;
    if (m_ready) {
        readout();
        m_ready = false;
        m_timers.setTimer(kTimer, kTickMs);
    }
}

void AnalyzerReadout::OnTick()
{
    // Moves at 0, 100 and 300 ms give read-outs at 0 and 350; the tick at 700 finds no change and
    // stops the timer.
    if (m_hover != m_last) {
        readout();
    } else {
        m_ready = true;
        m_timers.stopTimer(kTimer);
    }
}

void AnalyzerReadout::readout()
{
    m_last = m_hover;
    const QString frequency = m_graph.FrequencyAt(m_hover.x());
    const QString level = m_graph.LevelAt(m_hover.y());
    if (!frequency.isEmpty() && !level.isEmpty()) {
        m_text = frequency + QStringLiteral("\r\n") + level;
    } else {
        const QString receivers = m_graph.ReceiversAt(m_hover.x(), m_hover.y());
        // The frequency is needed too, since the highlight is derived from its text.
        if (!receivers.isEmpty() && !frequency.isEmpty()) {
            m_text = receivers;
            m_graph.highlightKHz = CSA_Graph::HighlightFromFrequencyText(frequency);
        } else {
            m_text.clear();
            m_graph.highlightKHz = -1;
        }
    }
    QString shown = m_text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.isEmpty())
        QToolTip::hideText();
    else if (m_canvas.isVisible())
        QToolTip::showText(m_canvas.mapToGlobal(m_hover), shown, &m_canvas);
}
