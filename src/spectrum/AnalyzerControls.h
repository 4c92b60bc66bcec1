#pragma once
// The controls of the "Spectrum Analyzer" pane, each with its dialog id as
// its object name, on a surface that scrolls when the pane is smaller than
// its least size. The pane connects their signals; this places them.
class CStaticGraph;
class CXListCtrlChPlan;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSlider;
class QTimer;
class QWidget;

class AnalyzerControls {
public:
    static constexpr int kMinWidth = 821;
    static constexpr int kMinHeight = 416;
    static constexpr int kMarqueeSteps = 20;

    // Makes the controls as children of `form`.
    explicit AnalyzerControls(QWidget& form);

    // Places everything for a form of `width` x `height`; the frequency bar
    // spans `axisMHz` MHz and shows `spanMHz` of it.
    void Layout(int width, int height, int axisMHz, int spanMHz);

    QWidget* surface = nullptr; // the scrolled client area
    QScrollBar* formH = nullptr;
    QScrollBar* formV = nullptr;
    CStaticGraph* canvas = nullptr;
    QPushButton* start = nullptr;
    QPushButton* parametersButton = nullptr;
    QCheckBox* sleep = nullptr;
    QLabel* status = nullptr;
    QProgressBar* countBar = nullptr;
    QProgressBar* marqueeBar = nullptr;
    // A continuous scan has no end to count towards: the bar runs round.
    QTimer* marquee = nullptr;
    QScrollBar* frequencyBar = nullptr;
    QLabel* scaleLabel = nullptr;
    QSlider* scale = nullptr;
    CXListCtrlChPlan* scanList = nullptr;
    CXListCtrlChPlan* fileList = nullptr;
    QPushButton* save = nullptr;
    QPushButton* deleteScan = nullptr;
    QPushButton* open = nullptr;
    QPushButton* deleteFile = nullptr;
    QComboBox* topLayer = nullptr;
    QComboBox* data1 = nullptr;
    QComboBox* data2 = nullptr;
};
