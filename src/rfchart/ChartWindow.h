#pragma once
// The drawing data of a chart: the shown window, the decimated points, the
// holds, the time labels, the alert buckets and the mark markers.
#include "rfchart/ChartPart.h"
#include "rfchart/ChartRect.h"
#include "rfchart/SrRecords.h"

#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class ChartDisplayOptions;
class ChartFormLayout;
class ChartModel;
class ChartShell;

class CSRAlert;
class SrSampleRing;

// One drawn column point: x and y of curves 1 to 3 and of the QL curve; a y
// of kNoPoint breaks its curve there.
struct ChartPoint {
    static constexpr float kNoPoint = 65535.0f;
    float x1 = 0, y1 = kNoPoint, x2 = 0, y2 = kNoPoint, x3 = 0, y3 = kNoPoint, xq = 0, yq = kNoPoint;
};

// A mark inside the shown window, with the tooltip area that names it.
struct MarkMarker {
    std::uint8_t number = 0;
    std::uint8_t index = 0; // in its kind's time array
    std::int32_t kind = 0;
    SystemTime time;
    int x = 0;
    QString name;
};


class ChartWindow : ChartPart {
public:
    ChartWindow(ChartModel& model, ChartShell& shell, ChartDisplayOptions& display, ChartFormLayout& layout)
        : ChartPart(model, shell), m_display(display), m_layout(layout)
    {
    }

    // Drawing data.
    void RefreshChart(bool tick = false);
    // The plot is drawn again with changed display options.
    void FollowDisplayOption(int option);
    void PrepareChartData();
    void AddChartPoint(int x, float level1, float level2, float level3, float ql);
    void UpdateTimeLabels();
    void RebuildAlertBuckets();
    void RebuildMarkMarkers();
    void RedrawChart();
    void ClearChart();
    float GetSecondsPerPixel() const;
    int GetHiddenRowsHeight() const;
    int GetHiddenListsWidth() const;
    void RecountVisibleAlerts();
    ChartRect plotRect() const;
    ChartRect graphRect() const;
    int divisionWidth() const;
    int gridPhase() const;
    int verticalGridLines() const { return gridPhase() == 0 ? 5 : 6; }
    int timeDivision() const;
    int total() const;
    int end() const;
    int rightOffset() const { return total() - end(); }
    const std::vector<ChartPoint>& points() const { return m_points; }
    // Painting lets min run under max where the two meet.
    std::vector<ChartPoint>& points() { return m_points; }
    const std::vector<MarkMarker>& markers() const { return m_markers; }
    const std::array<std::array<SystemTime, 240>, 2>& markTimes() const { return m_markTimes; }
    const std::array<int, 2>& markTimeCount() const { return m_markTimeCount; }
    const std::array<QString, 3>& timeLabels() const;
    std::uint8_t maxHold() const;
    std::uint8_t minHold() const;
    const SystemTime& firstVisibleTime() const;
    const SystemTime& lastVisibleTime() const;
    bool windowAtStart() const;
    // The next paint leaves out the shading and bands once.
    bool takeSkipShading() { return std::exchange(m_skipShading, false); }
    const SrSampleRing* chartedSamples() const;
    CSRAlert* drawnAlerts() const;
    int pointsPerScreen() const;
    int secondsPerDivision() const;
    int pixelDistance(const SystemTime& t) const;

private:
    ChartDisplayOptions& m_display;
    ChartFormLayout& m_layout;

    void placeWindow(int c, int p);
    // Drawing state.
    std::vector<ChartPoint> m_points;
    std::array<std::array<SystemTime, 240>, 2> m_markTimes{};
    std::array<int, 2> m_markTimeCount{};
    std::vector<MarkMarker> m_markers;
    int m_newSamples = 0;
    bool m_skipShading = false;
};
