#pragma once
// The spectrum analyzer's graph: the compressed TV-channel axis at a fixed
// pixels-per-MHz, the level axis, the threshold, TV channels in use, other
// devices, the two data layers, the adviser's channels and a strip with one
// tick per receiver channel. It also answers the cursor read-outs.
#include "spectrum/FrequencyAxis.h"
#include "spectrum/GraphBase.h"

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class CStaticGraph;
class QPainter;
class SpectrumGraphOwner;
class SpectrumParameterDatabase;
class SpectrumTraceMap;

// The source combos' item of the live scan.
inline const QString kNewSpectrumSource = QStringLiteral("new spectrum");

struct ReceiverLabel {
    QString receiverText; // name (or <address>) and "[CH1] " / "[CH2] "
    QString frequencyText; // "%.3f[MHz]"
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const ReceiverLabel&) const = default;
};

class CSA_Graph : public CGraphBase {
public:
    // The pixel width at which the span fills the plot; a wider plot shows more.
    static constexpr int kBaseWidth = 714;

    CSA_Graph(SpectrumGraphOwner& owner, CStaticGraph* canvas);
    ~CSA_Graph() override;

    void SetDatabase(SpectrumParameterDatabase* database) { m_db = database; }

    void Draw(int redraw) override;
    int FrequencyToX(double mhz, int b) const;
    int FrequencyToXKHz(double kHz, int b) const;
    void SetScrollPosition(int p);
    int AxisPixelWidth() const;
    int PixelsToAxisMHz(int pixels) const;
    QString FrequencyAt(int px) const;
    QString LevelAt(int py) const;
    QString ReceiversAt(int x, int y) const;
    void ClearReceiverLabels() { m_labels.clear(); }

    // The read-out text of a kHz value snapped to the nearest 25 kHz step.
    static QString SnappedFrequencyText(qint32 kHz);
    // The highlight a read-out's frequency text asks for, in kHz rounded to
    // the nearest kHz; -1 when the text holds no number.
    static qint32 HighlightFromFrequencyText(const QString& text);

    // Geometry, for the window and for tests.
    int SpanMHz() const;
    int VisibleSpanMHz() const; // the span the plot width shows
    VisibleTvRange VisibleTvPositions() const;
    int GuardPixels(int guardKHz) const;
    int LevelY(int levelDb) const; // top of a level line
    int ThresholdY() const;
    const std::vector<ReceiverLabel>& ReceiverLabels() const { return m_labels; }
    const QImage* CachedBitmap() const { return m_cachedBitmap.get(); }

    const int plotBottom = 184;
    const int plotTop = 12;
    const int plotHeight = 172;
    int plotWidth = kBaseWidth;
    const float gridPitch = 28.5f;
    const float pixelsPerDb = 170.0f / 120.0f;
    const int plotLeft = 56;
    int scrollMHz = 0;
    int firstTv = 0;
    int tvCount = 0;
    int topLayer = 1; // 1 "Data1" on top, 2 "Data2"
    qint32 highlightKHz = -1;

private:
    int x(double kHz, int k) const { return plotLeft + FrequencyToXKHz(kHz, k); }
    int drawableTvCount() const;
    void drawTvInUse(QPainter& p, int k) const;
    void drawOtherDevices(QPainter& p, int k) const;
    // A data layer's marks per pixel column of the picture: the highest
    // level drawn there, and the columns its guard lines cross.
    struct LayerMarks {
        std::vector<quint8> level;
        std::vector<bool> guard;
    };
    void collectLayer(int k, const SpectrumTraceMap* map, LayerMarks& marks) const;
    void drawLayer(QPainter& p, const LayerMarks& marks, bool data2) const;
    void drawAdviserChannels(QPainter& p, int k, bool closing) const;
    void drawReceiverTicks(QPainter& p, const VisibleTvRange& visible);

    SpectrumGraphOwner& m_owner;
    CStaticGraph* m_canvas = nullptr;
    SpectrumParameterDatabase* m_db = nullptr;
    std::unique_ptr<QImage> m_cachedBitmap;
    QString m_unitText = QStringLiteral("[dBuVemf]");
    int m_levelOffset = 0;
    std::vector<ReceiverLabel> m_labels;
};
