#pragma once
// What the main frame needs of the windows of later subsystems. A pane window
// is any QWidget; one that receives numbered messages also derives from
// platform::MessageTarget, and the RF charts and the simple status viewer
// frame implement the small interfaces below. The frame gets every window from
// a PaneFactory, so a subsystem's real window replaces its stand-in there.
#include "devices/DeviceListPane.h"
#include "platform/MessageTarget.h"
#include "status/MessageLogPane.h" // the message frame of pane 1520
#include "proplist/PropertyListPane.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <span>

class QDateTime;
class StatusRecorder;
class QWidget;
struct ChannelRecord;

// The RF chart frame of panes 1521 and 1523.
class RecorderPane {
public:
    virtual ~RecorderPane() = default;
    virtual void SetMode(int mode) = 0;       // 1 live recording, 0 recorded files
    virtual void SetCloseMode(int mode) = 0;  // 2 during the question at program close
    // FALSE when the user chose to keep the program running.
    virtual bool QueryClose() = 0;
    virtual void ArrangeControls() = 0;
    // Repaints the charts, e.g. after the RF level unit changed.
    virtual void RedrawCharts() = 0;
    // The chart form that gets the recorder messages.
    virtual platform::Handle ChartHandle() const = 0;
    // The sub monitors the chart shows below its main chart.
    virtual int SubMonitorCount() const = 0;
    // The live chart as the status rows feed it.
    virtual StatusRecorder& LiveStatus() = 0;
};

// The simple status viewer frame of pane 1982.
class SimpleStatusViewPane {
public:
    virtual ~SimpleStatusViewPane() = default;
    virtual void ShowTitleDialog(bool show) = 0;
    virtual void StoreRect(const QRect& rect) = 0;
    virtual QRect StoredRect() const = 0;
    // Loads the rectangle saved with the window settings.
    virtual void LoadStoredRect() = 0;
    virtual void SaveWindowSettings() = 0;
    // Marks the frame maximized or not; the maximize setting follows.
    virtual void SetMaximizedState(bool maximized) = 0;
    virtual bool IsMaximizedState() const = 0;
    // The simple status viewer's form, which gets the display and page messages.
    virtual platform::Handle FormHandle() const = 0;
    // The setting lock changed: its group-control buttons follow it.
    virtual void UpdateGroupControlState() = 0;
    // A channel was renamed: its panel shows its labels again.
    virtual void RelabelChannel(std::int32_t channelId) = 0;
    // With `select`, `page` is chosen in its list and grid first; the
    // property list is then told the page the list has chosen.
    virtual void SelectPage(int page, bool select) = 0;
    // The page chosen in its list.
    virtual int SelectedPage() const = 0;
};

// The status viewer form of the client area.
class StatusViewerPane {
public:
    virtual ~StatusViewerPane() = default;
    // The name of page n (0 is "All tuners"); the frame keeps n below g_statusPageCount.
    virtual QString GetPageName(int page) const = 0;
    // A group-control command (a property-list column, its value and label)
    // for the selected channels of the current page.
    virtual void SendGroupControl(int column, int value, const QString& label) = 0;
    // Settings files: the number of pages, a page's name, a row's channel,
    // every row emptied, the end of a file's pages (the "+" tab, the redraw).
    virtual void SetPageCount(int pages) = 0;
    virtual void SetPageName(int page, const QString& name) = 0;
    virtual void BindRow(int page, int row, std::uint32_t address, std::int32_t channelId) = 0;
    virtual void UnbindAllRows() = 0;
    virtual void PagesBuilt(int pages) = 0;
    // The row window of a page that binds a channel (WM_BIND_CHANNEL); none when absent.
    virtual platform::Handle PageRowHandle(int page, int row) const = 0;
};

// The spectrum analyzer of pane 1525.
class SpectrumAnalyzerPane {
public:
    virtual ~SpectrumAnalyzerPane() = default;
    virtual bool IsScanParameterVisible() const = 0;
    // A receiver of the running scan (its status rows offer no property window then).
    virtual bool IsReceiverScanning(std::uint32_t address) const = 0;
    // The scan pauses while the online Save As runs.
    virtual void PauseScan(bool pause) = 0;
    // The scan goes on after adding a device.
    virtual void ResumeScan() = 0;
    virtual bool IsScanning() const = 0;
    // A receiver's spectrum reply while no adviser takes it.
    virtual void SpectrumData(std::span<const std::uint8_t> packet, std::uint32_t address) = 0;
    // Whether the pane's tab is on top: behind another tab it is shown but
    // not seen, and its idle refresh rests.
    virtual void SetOnScreen(bool onScreen) = 0;
};

// The device list of pane 1500: DeviceListPane (devices/DeviceListPane.h).

class PaneFactory {
public:
    virtual ~PaneFactory() = default;
    // The window of a docking pane (not the tool bar), parented to `parent`.
    virtual QWidget* CreatePane(int paneId, QWidget* parent) = 0;
    // The status viewer form of the client view.
    virtual QWidget* CreateStatusViewer(QWidget* parent) = 0;
    // The settings-change progress window, shown while a settings file is read;
    // it gets WM_MULTI_CHANGE_PROGRESS with a MultiChangeProgress payload.
    virtual QWidget* CreateSettingChangeProgress(QWidget* parent) = 0;
};

// The numbered-message handle of a window, 0 when it takes no messages.
platform::Handle handleOf(QWidget* window);
