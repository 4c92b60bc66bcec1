#pragma once
// The read-out under the pointer on the analyzer's graph: frequency and
// level, or the receivers scanning there (highlighted). It follows the
// pointer at once, then at most once a tick while the pointer moves.
#include <QPoint>
#include <QString>

class CSA_Graph;
class CStaticGraph;
namespace platform {
class MessageTarget;
}

class AnalyzerReadout {
public:
    // The tick's timer id on the pane's timers.
    static constexpr int kTimer = 410;
    static constexpr int kTickMs = 350;

    AnalyzerReadout(CSA_Graph& graph, CStaticGraph& canvas, platform::MessageTarget& timers);

    // The pointer at `point` on the canvas.
    void OnHover(QPoint point);
    void OnTick();
    // The tooltip text of the last read-out ("\r\n" between lines).
    const QString& text() const { return m_text; }

private:
    void readout();

    CSA_Graph& m_graph;
    CStaticGraph& m_canvas;
    platform::MessageTarget& m_timers;
    QPoint m_hover;
    QPoint m_last{-1, -1};
    bool m_ready = true;
    QString m_text;
};
