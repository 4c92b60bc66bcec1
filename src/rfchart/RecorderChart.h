#pragma once
// The main chart of an RF chart pane as the pane and the main frame drive it:
// the strip's commands, what the strip shows of it, its close question and
// the live intake of statuses. The chart form implements it.
#include "platform/MessageTarget.h"

class ChartIntake;
class ChartModel;
class ChartSync;
class CXListBox;

class RecorderChart {
public:
    enum class Command {
        Capture, // the operator's "Capture"
        Open,
        QuitOrClose,
        ClearAll,
        SaveAll,
        MarkAll,
        AutoSaveSettings,
        DisplaySettings,
        ArrangeControls,
    };
    virtual void RunCommand(Command command) = 0;
    // The time axis shows relative times.
    virtual bool RelativeTimeLabels() const = 0;
    // Asked before the pane closes; `closeCaller` is a ChartModel::CloseCaller.
    virtual bool QueryClose(int closeCaller) = 0;

    virtual platform::Handle surfaceHandle() const = 0;
    virtual CXListBox* channelList() const = 0;
    virtual ChartModel& model() = 0;
    virtual ChartSync& sync() = 0;
    virtual ChartIntake& intake() = 0;

protected:
    ~RecorderChart() = default;
};
