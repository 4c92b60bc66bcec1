#pragma once
// One chart of a chart stack as the stack's view drives it: its widget, its
// state and the parts the view passes the other charts' notices to. The
// chart form implements it; the view knows its charts only through it.
#include "platform/MessageTarget.h"
#include "platform/WallClock.h"

class CDataManager;
class CStatusRecoderForm;
class ChartCapture;
class ChartEventLists;
class ChartFormControls;
class ChartModel;
class ChartNavigation;
class ChartSync;
class ChartWindow;
class QWidget;
class RecorderChart;
class RecorderFrame;

class StackedChart {
public:
    virtual QWidget& surface() = 0;
    virtual platform::Handle surfaceHandle() const = 0;
    virtual ChartModel& model() = 0;
    virtual ChartFormControls& controls() = 0;
    virtual ChartSync& sync() = 0;
    virtual ChartCapture& capture() = 0;
    virtual ChartWindow& chartWindow() = 0;
    virtual ChartEventLists& eventLists() = 0;
    virtual ChartNavigation& navigation() = 0;

    // A chart made for a stack, synchronised and initialised; `recorder` is
    // the same chart as its pane drives it, `form` for those who hold the
    // form itself.
    struct Made {
        CStatusRecoderForm* form = nullptr;
        StackedChart* chart = nullptr;
        RecorderChart* recorder = nullptr;
    };
    // `chartNumber` is ChartModel::kMainChart or 0 to 10.
    static Made make(const CDataManager& manager, RecorderFrame& frame, int mode, int chartNumber, QWidget* parent,
                     const platform::WallClock& clock);

protected:
    ~StackedChart() = default;
};
