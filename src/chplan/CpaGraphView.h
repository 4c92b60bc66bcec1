#pragma once
// The adviser's frequency graph above its pages: the canvas, the
// "Frequency scale" slider (six zoom steps) and the scroll bar over the
// graph's columns, kept in step with each other.
#include <QObject>

#include <memory>

class CCPA_Graph;
class CStaticGraph;
class ChannelPlanAdviserModel;
class QScrollBar;
class QSlider;
class QWidget;

class CpaGraphView {
public:
    CpaGraphView(QWidget& dialog, ChannelPlanAdviserModel& model);
    ~CpaGraphView();

    CCPA_Graph& graph() { return *m_graph; }
    int zoom() const { return m_zoom; }
    int firstColumn() const { return m_firstColumn; }

    void SetZoom(int zoom);
    void ScrollTo(int first);
    // The available channel `index` highlighted and scrolled into view.
    void ShowChannelInGraph(int index);
    void Redraw();
    // The columns one page shows at `zoom`.
    int VisibleColumns(int zoom) const;
    int MaxColumn() const;

private:
    // A first column kept to the last page of the graph.
    int firstColumnInRange(int first) const;
    // The graph from column `first`, the scroll bar following quietly.
    void showFromColumn(int first);

    ChannelPlanAdviserModel& m_model;
    CStaticGraph* m_canvas = nullptr;
    QSlider* m_slider = nullptr;
    QScrollBar* m_scroll = nullptr;
    std::unique_ptr<CCPA_Graph> m_graph;
    int m_zoom = 0;
    int m_firstColumn = 0;
};
