#pragma once
// The input a chart form hands to its parts: the pointer on the chart
// (picking and dragging marks, the mark menu, a mark's name as a tool tip)
// and the keys on its controls.
#include <QObject>

#include <initializer_list>

class CStatusRecoderForm;
class QHelpEvent;
class QWidget;

class ChartInput : public QObject {
public:
    explicit ChartInput(CStatusRecoderForm& form);
    ChartInput(const ChartInput&) = delete;
    ChartInput& operator=(const ChartInput&) = delete;

    // Watches the form itself and each of `controls` (null ones skipped).
    void Watch(std::initializer_list<QWidget*> controls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onChartEvent(QEvent* event);
    bool onControlEvent(QObject* watched, QEvent* event);
    void showMarkToolTip(QHelpEvent& help);

    CStatusRecoderForm& m_form;
};
