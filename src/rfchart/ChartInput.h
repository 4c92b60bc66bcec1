#pragma once
// The input a chart's widget hands to its parts: the pointer on the chart
// (picking and dragging marks, the mark menu, a mark's name as a tool tip)
// and the keys on its controls.
#include <QObject>

#include <initializer_list>

class ChartEventLists;
class ChartNavigation;
class ChartShell;
class ChartWindow;
class QHelpEvent;
class QWidget;

class ChartInput : public QObject {
public:
    ChartInput(ChartShell& shell, ChartWindow& window, ChartNavigation& navigation, ChartEventLists& lists);
    ChartInput(const ChartInput&) = delete;
    ChartInput& operator=(const ChartInput&) = delete;

    // Watches the chart's widget itself and each of `controls` (null ones skipped).
    void Watch(std::initializer_list<QWidget*> controls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onChartEvent(QEvent* event);
    bool onControlEvent(QObject* watched, QEvent* event);
    void showMarkToolTip(QHelpEvent& help);

    ChartShell& m_shell;
    ChartWindow& m_window;
    ChartNavigation& m_navigation;
    ChartEventLists& m_lists;
};
