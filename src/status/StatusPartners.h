#pragma once
// What the status rows and pages need of the windows around them. Each
// partner is a small interface: the program's frame gives the real panes,
// tests and benchmarks recording doubles of their own.
#include "platform/MessageTarget.h"

#include <QString>
#include <cstdint>

class ChannelFeed;
class SelectionFeed;
class CQKBBaseForm;
class DeviceFrame;
class QMenu;
struct ChannelRecord;
struct ReceiverRecord;

// The property list (rows of the visible status page).
class StatusPropertyList {
public:
    virtual ~StatusPropertyList() = default;
    virtual platform::Handle Handle() const = 0;
    // The channel a grid row holds; null past its rows.
    virtual ChannelRecord* GetRowRecord(int row) const = 0;
    // The list asked for the row's next status to refresh it whole.
    virtual bool RowNeedsFullRefresh(int row) const = 0;
    virtual void ClearRowNeedsFullRefresh(int row) = 0;
    // While an edit or a multi-row change runs it takes no notices.
    virtual bool CellChangeBusy() const = 0;
    virtual bool MultiChangeBusy() const = 0;
    // True while the list is closed: it takes no statuses then, and shows
    // every row's current values once it is shown again.
    virtual bool DeferStatusWhileHidden() = 0;
};

class StatusAlertViewer {
public:
    virtual ~StatusAlertViewer() = default;
    // The channel was renamed: its entries show the receiver's new name.
    virtual void RelabelChannelRows(const ChannelRecord& channel) = 0;
    // The base unit was renamed: its entries show the new name.
    virtual void RelabelBaseUnitRows(std::uint32_t address) = 0;
};

// The RF chart recorder's live form and the grapher's view.
class StatusRecorder {
public:
    virtual ~StatusRecorder() = default;
    virtual platform::Handle FormHandle() const = 0;
    virtual platform::Handle ViewHandle() const = 0;
    virtual bool IsCapturing() const = 0;
    // A status while capturing (recordSample), or a rename: the channel's chart row follows.
    virtual void OnChannelStatus(const ReceiverRecord& receiver, const ChannelRecord& channel, bool recordSample) = 0;
};

class StatusAnalyzer {
public:
    virtual ~StatusAnalyzer() = default;
    virtual bool IsReceiverScanning(std::uint32_t address) const = 0;
    // Told when page 0 was refilled.
    virtual platform::Handle Handle() const = 0;
};

class StatusDeviceList {
public:
    virtual ~StatusDeviceList() = default;
    virtual platform::Handle Handle() const = 0;
    // The text the device tree shows after the channel's label.
    virtual void SetChannelStateText(std::int32_t channelId, const QString& text) = 0;
    // Announces its selection again (another status page was chosen).
    virtual void ResendSelection() = 0;
};

// The group-control buttons' actions and enabling rule.
class StatusGroupControl {
public:
    virtual ~StatusGroupControl() = default;
    virtual void OnGroupControlCommand(int buttonId) = 0;
    virtual void ApplyEnablingRule() = 0;
};

// The status viewer's pages and blink phases.
class StatusPages {
public:
    virtual ~StatusPages() = default;
    virtual int VisiblePageIndex() const = 0;
    // Null when no page has that index.
    virtual CQKBBaseForm* GetPage(int index) const = 0;
    virtual platform::Handle SimpleStatusViewerHandle() const = 0;
};

// What the receiver property window is opened with ("Property").
struct ReceiverPropertyRequest {
    QString title;
    std::uint32_t address = 0;
    QString ch1Caption, ch2Caption;
    std::int32_t ch1Id = -1, ch2Id = -1;
    int firstPage = 0;
    bool peaksGiven = false;
    int ch1Peak = 0, ch2Peak = 0;
};

// The main frame's services to the rows.
class StatusShell {
public:
    virtual ~StatusShell() = default;
    virtual QString FormatGpChLabel(int destinationCode, int bandCode, int group, int channel) = 0;
    virtual void SetOpenPopupMenu(QMenu* menu, platform::Handle owner) = 0;
    virtual void CloseOpenPopupMenu() = 0;
    // Runs the receiver property window modally.
    virtual void RunReceiverProperty(const ReceiverPropertyRequest& request) = 0;
    // Calendar time in whole seconds (the 2-second peak hold).
    virtual std::int64_t CurrentSecond() const = 0;
    // Shows the popup menu and returns the chosen command (0 none).
    virtual int TrackPopupMenu(QMenu& menu) = 0;
    // The frame's blink counter m, stepping every 500 ms through 0..m.
    virtual int BlinkPhase(int m) const = 0;
    // Puts a receiver that reports no band on the region's default band.
    virtual void ResetReceiverBand(std::uint32_t address) = 0;
    virtual platform::Handle SimpleStatusViewerHandle() const = 0;
    // Whether the simple status viewer can be seen (or will be with the main
    // window). Hidden, it is sent only the statuses that step its level
    // graphs; the rows send it the rest once it is shown.
    virtual bool SimpleStatusViewerShown() const = 0;
    // The load engine runs (the link then works offline too).
    virtual bool IsLoadingSettings() const = 0;
};

// Everything a page hands its rows. All pointers must outlive the page.
struct StatusContext {
    DeviceFrame* frame = nullptr;
    StatusShell* shell = nullptr;
    StatusPages* pages = nullptr;
    StatusPropertyList* propertyList = nullptr;
    StatusRecorder* recorder = nullptr;
    StatusAnalyzer* analyzer = nullptr;
    StatusDeviceList* deviceList = nullptr;
    StatusGroupControl* groupControl = nullptr;
    // Where the all-tuners rows announce what they show; null announces nothing.
    ChannelFeed* feed = nullptr;
    // Where a selection made here is announced; null announces nothing.
    SelectionFeed* selection = nullptr;
};
