#pragma once
// A part of a chart: one of its jobs (drawing data, lists, saving, ...). It
// keeps its own state, shares the chart's through the model, and reaches the
// widget, its controls and the frame through the shell.
class ChartModel;
class ChartShell;

class ChartPart {
public:
    ChartPart(ChartModel& model, ChartShell& shell) : m_model(model), m_shell(shell) { }
    ChartPart(const ChartPart&) = delete;
    ChartPart& operator=(const ChartPart&) = delete;

protected:
    ~ChartPart() = default;
    ChartModel& m_model;
    ChartShell& m_shell;
};
