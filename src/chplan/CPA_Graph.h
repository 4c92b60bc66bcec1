#pragma once
// The adviser's frequency graph: the region's TV channels side by side with
// the TV channels in use, other devices and scan peaks with their guards,
// the detection threshold, and the available and unavailable channels.
#include "spectrum/FrequencyAxis.h"
#include "spectrum/GraphBase.h"

#include <QImage>
#include <memory>
#include <vector>

class ChannelPlanAdviserModel;
class CStaticGraph;
class QPainter;
struct CpaFormatRow;

class CCPA_Graph : public CGraphBase {
public:
    CCPA_Graph(ChannelPlanAdviserModel& adviser, CStaticGraph* canvas);
    ~CCPA_Graph() override;

    void Draw(int redraw) override;
    int FrequencyToX(int mhz, int b) const;
    int FrequencyToXKHz(double kHz, int b) const;
    void SetScrollPosition(int p);
    int FrequencyToColumn(qint32 kHz) const;

    // Geometry, for the adviser and for tests.
    int SpanMHz() const;
    VisibleTvRange VisibleTvPositions() const;
    int GuardPixels(int guardKHz) const;
    int ThresholdY() const;
    const QImage* CachedBitmap() const { return m_cachedBitmap.get(); }

    int redrawOutsideAxis = 0; // the adviser redraws even for a highlight off the axis
    qint32 highlightKHz = 0;
    // Step 8 marks the channel chosen in its list.
    bool markingMode = false;
    int markedIndex = -1;
    const int plotBottom = 184;
    const int plotTop = 12;
    const int plotHeight = 172;
    const int plotWidth = 714;
    const float gridPitch = (172 - 1) / 6.0f;
    const float pixelsPerDb = 170.0f / 120.0f;
    const int plotLeft = 56;
    int scrollMHz = 0;
    int firstTv = 0;
    int tvCount = 0;
    const int* scalePosition = nullptr;

private:
    int scale() const { return scalePosition ? *scalePosition : 0; }
    int x(double kHz, int k) const { return plotLeft + FrequencyToXKHz(kHz, k); }
    int drawableTvCount() const;
    void drawTvInUse(QPainter& p, int k) const;
    void drawOtherDevices(QPainter& p, int k) const;
    void drawPeaks(QPainter& p, int k) const;
    void drawChannels(QPainter& p, int k, const std::vector<const CpaFormatRow*>& list,
                      const std::vector<qint32>& firstIndex, bool available) const;

    ChannelPlanAdviserModel& m_adviser;
    CStaticGraph* m_canvas = nullptr;
    std::unique_ptr<QImage> m_cachedBitmap;
};
