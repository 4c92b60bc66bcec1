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

class ChartCapture;
class ChartDisplayOptions;
class ChartEventLists;
class ChartFormLayout;
class ChartMarks;
class ChartModel;
class ChartShell;
class ChartSync;
class ChartWindow;

class QEvent;
class QObject;

class ChartNavigation : ChartPart {
public:
    ChartNavigation(ChartModel& model, ChartShell& shell, ChartCapture& capture, ChartDisplayOptions& display,
                    ChartFormLayout& layout, ChartEventLists& lists, ChartMarks& marks, ChartSync& sync,
                    ChartWindow& window)
        : ChartPart(model, shell), m_capture(capture), m_display(display), m_layout(layout), m_lists(lists),
          m_marks(marks), m_sync(sync), m_window(window)
    {
    }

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
    QString selectedAlertText() const;
    int selectedMarkIndex() const;
    // Space, Enter and the arrows on the chart's controls; true when consumed.
    bool onControlKey(QObject* watched, QEvent* event);

private:
    ChartCapture& m_capture;
    ChartDisplayOptions& m_display;
    ChartFormLayout& m_layout;
    ChartEventLists& m_lists;
    ChartMarks& m_marks;
    ChartSync& m_sync;
    ChartWindow& m_window;

    bool m_buttonDown = false;
    bool m_leftDrag = false;
    bool m_menuArmed = false;
    ChartRect m_grab;
    int m_stickyTrack = 0;
    bool m_stickyEnd = false;
    bool inPlot(const QPoint& p) const;
    void forgetSelectedMark();
    void afterMarkEdit(int kind);
};
