#pragma once
// What a chart's widget gives the chart's parts: the surface they repaint and
// parent their dialogs on, its timers and controls, and the link to the frame,
// the devices and the clock. The chart form implements it.
#include "platform/MessageTarget.h"
#include "platform/WallClock.h"

class CDataManager;
class ChartFormControls;
class QWidget;
class RecorderFrame;
class SrProgressDialog;

class ChartShell {
public:
    virtual QWidget& surface() = 0;
    virtual platform::Handle surfaceHandle() const = 0;
    // The ids are chartTimer's.
    virtual void armTimer(int id, int ms) = 0;
    virtual void disarmTimer(int id) = 0;
    virtual ChartFormControls& controls() = 0;
    virtual SrProgressDialog& progress() = 0;
    virtual RecorderFrame& frame() = 0;
    virtual const CDataManager& manager() const = 0;
    virtual const platform::WallClock& clock() const = 0;

protected:
    ~ChartShell() = default;
};
