#pragma once
// Where a chart form's controls go: the growth over the nominal size (dx,
// dy) and the zoom it gives the plot (zx, zy), the controls' places for it,
// and the highlighted band of a grabbed or chosen mark.
#include "rfchart/ChartPart.h"
#include "rfchart/ChartRect.h"
#include "rfchart/DisplayOptions.h"

class ChartDisplayOptions;
class ChartModel;
class ChartShell;

class ChartFormLayout : ChartPart {
public:
    static constexpr int kNominalWidth = 1050;
    static constexpr int kNominalHeight = 235;
    static constexpr int kListsWidth = DisplayOptions::kListsWidth;

    ChartFormLayout(ChartModel& model, ChartShell& shell, ChartDisplayOptions& display)
        : ChartPart(model, shell), m_display(display)
    {
    }

    // The places of the lists and buttons when the form is first shown.
    void PlaceInitialControls();
    void ArrangeControls();
    void UpdateGeometry();
    // A resize that arrives while one is laid out is laid out after it.
    void OnResize();
    // Controls are arranged again at the next paint.
    void RequestRelayout() { m_relayout = true; }
    void RelayoutIfRequested();
    // The lists, the mark row and the legends take or give room.
    void FollowDisplayOption(int option);
    void ResetHighlightBand();
    void SetHighlightBand(const ChartRect& band) { m_highlightBand = band; }
    const ChartRect& highlightBand() const { return m_highlightBand; }

    int dx() const { return m_dx; }
    int dy() const { return m_dy; }
    float zx() const { return m_zx; }
    float zy() const { return m_zy; }
    // The plot, and the plot with its axes and labels, for the form's size and the display options.
    ChartRect plotRect() const;
    ChartRect graphRect() const;

private:
    ChartDisplayOptions& m_display;
    int m_dx = 0, m_dy = 0;
    float m_zx = 1.0f, m_zy = 1.0f;
    bool m_relayout = false;
    int m_lastWidth = 0, m_lastHeight = 0;
    ChartRect m_highlightBand;
    bool m_inSize = false, m_sizeAgain = false;
};
