#pragma once
// Moving through a chart: the time-per-division slider, the time scroll bar
// with its sticky live end, Auto Scroll, marks picked and dragged on the plot,
// the alerts of a clicked division, the mark menu and the Tab order.
#include "rfchart/ChartPart.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/SrRecords.h"

#include <QPoint>
#include <QString>
#include <Qt>

class QEvent;
class QObject;

class ChartNavigation : ChartPart {
public:
    using ChartPart::ChartPart;

    void UpdateScrollBar();
    static QString ZoomToolTipText(int position);
    void OnZoomPosition(int position);
    void OnTimeScroll(int request, int track = 0);
    void OnAutoScroll();
    // The last mark within 7 pixels of x; number 255 when none.
    SrMark HitTestMark(int x) const;
    void SelectAlertsAtPoint(int x, int y);
    void OnChartButtonDown(const QPoint& p);
    void OnChartMouseMove(const QPoint& p, Qt::MouseButtons buttons);
    void OnChartButtonUp(const QPoint& p);
    void OnChartRightButtonDown(const QPoint& p);
    void OnEditMark();
    void OnDeleteMark();
    // Edit or Delete of the mark the right button picked.
    void ShowMarkMenu(const QPoint& globalPos);
    bool contextMenuArmed() const { return m_menuArmed; }
    bool leftDragging() const { return m_leftDrag; }
    // The control Tab moves to from `from` (0 when it leaves the chart).
    int NextTabControl(int from) const;
    QString selectedAlertText() const { return m_selectedAlertText; }
    int selectedMarkIndex() const { return m_selectedMarkIndex; }
    // The end of a window of `total` samples (r per screen) moved to the same
    // relative place among n samples (p per screen).
    static int scaledEnd(int end, int total, int r, int p, int n);

private:
    // The form wires the parts; they share its state through it.
    friend class CStatusRecoderForm;
    friend class ChartDisplayOptions;
    friend class ChartWindow;
    friend class ChartEventLists;
    friend class ChartMarks;
    friend class ChartCapture;
    friend class ChartIntake;
    friend class ChartAutoSave;
    friend class ChartSaver;
    friend class ChartSync;
    friend class ChartPainter;
    friend class ChartInput;

    // Selections.
    int m_selectedMarkIndex = -1;
    SystemTime m_selectedMarkTime;
    int m_selectedMarkNumber = -1;
    int m_selectedMarkKind = 0;
    bool m_rightClickHighlight = false;
    bool m_leftHighlight = false;
    QString m_selectedAlertText;
    bool m_buttonDown = false;
    bool m_leftDrag = false;
    bool m_menuArmed = false;
    ChartRect m_grab;
    int m_stickyTrack = 0;
    bool m_stickyEnd = false;
    bool inPlot(const QPoint& p) const;
    void forgetSelectedMark();
    void afterMarkEdit(int kind);
    // Space, Enter and the arrows on the chart's controls; true when consumed.
    bool onControlKey(QObject* watched, QEvent* event);
};
