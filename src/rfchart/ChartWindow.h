#pragma once
// The drawing data of a chart: the shown window, the decimated points, the
// holds, the time labels, the alert buckets and the mark markers.
#include "rfchart/ChartFileForm.h"
#include "rfchart/ChartPart.h"
#include "rfchart/SrRecords.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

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

// Edges of a rectangle as the chart's arithmetic uses them (right and bottom
// are the far lines themselves).
struct ChartRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class ChartWindow : ChartPart {
public:
    using ChartPart::ChartPart;

    // Drawing data.
    void RefreshChart(bool tick = false);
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
    int timeDivision() const { return m_timeDivision; }
    int total() const { return m_counts.total; }
    int end() const { return m_counts.end; }
    int rightOffset() const { return m_counts.total - m_counts.end; }
    const std::vector<ChartPoint>& points() const { return m_points; }
    const std::vector<MarkMarker>& markers() const { return m_markers; }
    const std::array<QString, 3>& timeLabels() const { return m_labels; }
    std::uint8_t maxHold() const { return m_maxHold; }
    std::uint8_t minHold() const { return m_minHold; }
    const SystemTime& firstVisibleTime() const { return m_firstVisible; }
    const SystemTime& lastVisibleTime() const { return m_lastVisible; }
    bool windowAtStart() const { return m_windowAtStart; }

private:
    // The form wires the parts; they share its state through it.
    friend class CStatusRecoderForm;
    friend class ChartDisplayOptions;
    friend class ChartEventLists;
    friend class ChartNavigation;
    friend class ChartMarks;
    friend class ChartCapture;
    friend class ChartIntake;
    friend class ChartAutoSave;
    friend class ChartSaver;
    friend class ChartSync;
    friend class ChartPainter;

    void placeWindow(int c, int p);
    const SrSampleRing* chartedSamples() const;
    CSRAlert* drawnAlerts() const;
    int pointsPerScreen() const;
    int secondsPerDivision() const;
    int pixelDistance(const SystemTime& t) const;
    // Drawing state.
    std::vector<ChartPoint> m_points;
    std::array<std::array<SystemTime, 240>, 2> m_markTimes{};
    std::array<int, 2> m_markTimeCount{};
    std::vector<MarkMarker> m_markers;
    std::uint8_t m_maxHold = 0, m_minHold = 255;
    int m_timeDivision = 6;
    bool m_timeDivisionChanging = false;
    std::array<QString, 3> m_labels;
    SystemTime m_firstVisible, m_lastVisible, m_firstSample, m_lastSample;
    ChartWindowCounts m_counts;
    int m_countUpToRight = 0; // K
    int m_previousCount = 0;
    int m_newSamples = 0;
    bool m_refreshRunning = false;
    bool m_windowAtStart = false;
    bool m_skipShading = false;
};
