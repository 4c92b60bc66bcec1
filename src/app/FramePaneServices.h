#pragma once
// What one window asks of another through the frame: the panes' windows by
// kind and their handles, the questions only a pane can answer, and the few
// moves of the simple status viewer other windows make; the property list's
// in-place editor hands it its text. It keeps nothing of its own; every
// answer is read from the panes when asked.
#include "app/PaneInterfaces.h"
#include "controls/XListFrameServices.h"
#include "platform/MessageTarget.h"
#include "proplist/PropertyListContext.h"

#include <QRect>
#include <QString>

class CMainFrame;
class QDateTime;
class StatusPropertyList;
struct ChannelRecord;

class FramePaneServices final : public XListFrameServices {
public:
    explicit FramePaneServices(CMainFrame& frame) : m_frame(frame) {}

    platform::Handle PaneHandle(int paneId) const;
    RecorderPane* Recorder(int paneId) const;
    // The device list; null until pane 1500 was first shown, or while it is a stand-in.
    DeviceListPane* DeviceList() const;
    SimpleStatusViewPane* SimpleStatusView() const;
    platform::Handle SimpleStatusViewFrameHandle() const;
    platform::Handle GetAlertViewerWnd() const;
    platform::Handle GetPropertyListWnd() const;
    // A property-list cell's in-place editor closes before any command runs.
    void closeInPlaceEditor() const;
    void SetPropertyListEditText(const QString& text) override;

    // The channel record of a property-list row; null above row 81 or past the list.
    ChannelRecord* GetPropertyListRowRecord(int row) const;
    // The property list's row that shows the channel; -1 when none does.
    int PropertyListRowOf(std::int32_t channelId) const;
    bool IsPropertyListPaneVisible() const;
    // What the property list is made with; the status rows' partner it then is.
    PropertyListContext propertyListContext() const;
    StatusPropertyList* GetStatusPropertyList() const;
    bool IsScanParameterVisible() const;
    // Empty when the page is not below g_statusPageCount.
    QString GetStatusPageName(int page) const;
    QString GetEventMessageText(int code) const;
    // The message log makes the day's folder; the folder it uses.
    QString GetMessageLogDayFolder(const QDateTime& when) const;

    // False when the pane is closed or hidden; else its window's screen rectangle.
    bool GetPaneRect(int paneId, QRect& rect) const;
    // Right and bottom exclusive.
    void MoveSimpleStatusViewPane(int left, int top, int right, int bottom) const;
    void FitSimpleStatusViewToMonitor() const;
    // "Time Reset" for the selected channels of the status viewer's page.
    void GroupTimeReset(const QString& label) const;

private:
    CMainFrame& m_frame;
};
