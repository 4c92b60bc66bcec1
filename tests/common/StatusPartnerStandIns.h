/*
 * Lets the status code run without its real windows. Code that asks a partner for its handle gets
 * that of a recording window, so messages end up in a list, while direct calls are added to plain
 * vectors and counters. The public fields serve both ways: a test sets some before the call and
 * reads others after it. The logs grow as long as the object lives, so a test that looks at a
 * single step has to clear them or allow for the earlier entries.
 */
#pragma once
// Recording stand-ins for the partners of the status rows: each keeps what
// it was told, and a test or a benchmark sets what it answers.
#include "status/StatusPartners.h"
#include "status/StatusRecords.h"

#include <QObject>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

// A window that records every numbered message with copies of the records it carried.
class RecordingStatusWindow : public QObject, public platform::MessageTarget {
    Q_OBJECT
public:
    // An optional stays empty unless the payload had that type, so a test can tell a missing
    // record from one with default values.
    struct Received {
        platform::MessageId id;
        platform::WParam wParam;
        platform::LParam lParam;
        std::optional<SimpleStatusUpdate> update;
        std::optional<StatusChangeMask> mask;
        std::optional<SubMonitorRequest> subMonitor;
        QString cellText; // a cell-change notice's text
        int cellRow = -1, cellColumn = -1;
    };
    ~RecordingStatusWindow() override;
    std::vector<Received> received;
    std::vector<Received> of(platform::MessageId id) const;
    // Builds the whole copy that of() returns just to take its size, so the cost grows with the
    // log.
    int count(platform::MessageId id) const { return int(of(id).size()); }
    void clear() { received.clear(); }

protected:
    platform::Result onMessage(platform::Message& message) override;
};

class StatusPropertyListStandIn final : public StatusPropertyList {
public:
    RecordingStatusWindow window;
    // Not owned: a record must outlive its entry here. A row without an entry answers null.
    std::map<int, ChannelRecord*> rows;
    // A row stays in the set until ClearRowNeedsFullRefresh removes it; asking about it changes
    // nothing.
    std::set<int> fullRefreshRows;   // m_rowNeedsFullRefresh
    bool cellChangeBusy = false;     // m_bCellChangeBusy
    bool multiChangeBusy = false;    // m_bMultiChangeBusy

    platform::Handle Handle() const override { return window.handle(); }
    ChannelRecord* GetRowRecord(int row) const override;
    bool RowNeedsFullRefresh(int row) const override { return fullRefreshRows.count(row) != 0; }
    void ClearRowNeedsFullRefresh(int row) override { fullRefreshRows.erase(row); }
    bool CellChangeBusy() const override { return cellChangeBusy; }
    bool hidden = false;             // the pane closed
    int deferredStatuses = 0;
    // Counts only the calls it defers: two calls while hidden and one while shown leave
    // deferredStatuses at 2.
    bool DeferStatusWhileHidden() override
    {
        deferredStatuses += hidden ? 1 : 0;
        return hidden;
    }
    bool MultiChangeBusy() const override { return multiChangeBusy; }
};

class StatusAlertViewerStandIn final : public StatusAlertViewer {
public:
    // A channel relabelled twice is listed twice, so repeated work shows up.
    std::vector<std::int32_t> relabelled; // channel ids, one per call
    std::vector<std::uint32_t> relabelledBaseUnits;
    void RelabelChannelRows(const ChannelRecord& channel) override;
    void RelabelBaseUnitRows(std::uint32_t address) override { relabelledBaseUnits.push_back(address); }
};

class StatusRecorderStandIn final : public StatusRecorder {
public:
    // Two windows, so a test can tell a message to the form from one to the view.
    RecordingStatusWindow form, view;
    bool capturing = false;
    struct Call {
        std::int32_t channelId;
        std::uint32_t address;
        bool sample;
    };
    std::vector<Call> calls;

    platform::Handle FormHandle() const override { return form.handle(); }
    platform::Handle ViewHandle() const override { return view.handle(); }
    bool IsCapturing() const override { return capturing; }
    void OnChannelStatus(const ReceiverRecord& receiver, const ChannelRecord& channel, bool recordSample) override;
};

class StatusAnalyzerStandIn final : public StatusAnalyzer {
public:
    std::set<std::uint32_t> scanning;
    RecordingStatusWindow window;
    bool IsReceiverScanning(std::uint32_t address) const override { return scanning.count(address) != 0; }
    platform::Handle Handle() const override { return window.handle(); }
};

class StatusDeviceListStandIn final : public StatusDeviceList {
public:
    RecordingStatusWindow window;
    // Keeps each text in the order it was set, not just the latest: two texts for one channel make
    // two entries.
    std::vector<std::pair<std::int32_t, QString>> stateTexts;
    platform::Handle Handle() const override { return window.handle(); }
    void SetChannelStateText(std::int32_t channelId, const QString& text) override
    {
        stateTexts.emplace_back(channelId, text);
    }
    int resends = 0;
    void ResendSelection() override { ++resends; }
};

class StatusGroupControlStandIn final : public StatusGroupControl {
public:
    std::vector<int> commands;
    // Counts the runs only; no button is enabled or disabled here.
    int enablingRuns = 0;
    void OnGroupControlCommand(int buttonId) override { commands.push_back(buttonId); }
    void ApplyEnablingRule() override { ++enablingRuns; }
};

// The status viewer's pages until the viewer exists: the pages it is given.
class StatusPagesStandIn final : public StatusPages {
public:
    RecordingStatusWindow simpleStatusViewer;
    // Not owned. A null entry is returned as it stands, so it looks to the caller like an index
    // out of range.
    std::vector<CQKBBaseForm*> pages;
    int visiblePage = 0;
    // Once set, it wins over the recording window, so messages sent to the handle given out no
    // longer show up in simpleStatusViewer.
    platform::Handle simpleStatusViewerOverride = platform::kNoHandle; // a real viewer, when set

    int VisiblePageIndex() const override { return visiblePage; }
    CQKBBaseForm* GetPage(int index) const override;
    platform::Handle SimpleStatusViewerHandle() const override
    {
        return simpleStatusViewerOverride ? simpleStatusViewerOverride : simpleStatusViewer.handle();
    }
};

class StatusShellStandIn final : public StatusShell {
public:
    // Time stands still until a test changes this value.
    std::int64_t second = 1'000'000;   // a manual clock
    QString gpChLabel;                 // what FormatGpChLabel answers
    std::vector<ReceiverPropertyRequest> propertyWindows;
    int menuChoice = 0;                // what TrackPopupMenu answers
    QStringList menuItemsEnabled;      // "id:0/1" of the last menu shown
    // A flag, not a depth: a second menu opened over the first leaves it at 1, and one close
    // brings it to 0.
    int popupOpen = 0;

    QString FormatGpChLabel(int, int, int, int) override { return gpChLabel; }
    void SetOpenPopupMenu(QMenu* menu, platform::Handle) override { popupOpen = menu ? 1 : 0; }
    void CloseOpenPopupMenu() override { popupOpen = 0; }
    void RunReceiverProperty(const ReceiverPropertyRequest& request) override { propertyWindows.push_back(request); }
    std::int64_t CurrentSecond() const override { return second; }
    int TrackPopupMenu(QMenu& menu) override;
    int blinkPhases[4] = {0, 0, 0, 0};  // the frame's counters, set by hand
    std::vector<std::uint32_t> bandResets;
    // Separate from the recorder of the same name in StatusPagesStandIn. A test has to look at the
    // one whose handle the code asked for.
    RecordingStatusWindow simpleStatusViewer;
    // An index outside 0 to 3 answers phase 0 rather than reading past the array.
    int BlinkPhase(int m) const override { return m >= 0 && m < 4 ? blinkPhases[m] : 0; }
    void ResetReceiverBand(std::uint32_t address) override { bandResets.push_back(address); }
    platform::Handle SimpleStatusViewerHandle() const override { return simpleStatusViewer.handle(); }
    bool SimpleStatusViewerShown() const override { return true; }
    bool loadingSettings = false;
    bool IsLoadingSettings() const override { return loadingSettings; }
};
