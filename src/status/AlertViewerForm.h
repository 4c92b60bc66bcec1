#pragma once
// The alert viewer: one row per alert present now. Raises add rows, releases
// take them out 5 seconds later, a lost device keeps one time-out row, and
// going offline clears everything. Events are queued and drained one per
// 100 ms on the form's timers.
#include "platform/MessageTarget.h"
#include "platform/TimerService.h"
#include "status/AlertListEntry.h"
#include "status/EventListForm.h"
#include "status/StatusPartners.h"

#include <cstdint>

class CDataManager;
class EventListCtrl;
class MessageLogHost;
class QDateTime;
struct AlertEvent;
struct ChannelRecord;

namespace platform {
class WallClock;
}

class CAlertViewerForm : public EventListForm, public platform::MessageTarget, public StatusAlertViewer {
    Q_OBJECT
public:
    static constexpr int kListId = 32812;
    static constexpr int kTimerReleaseCheck = 9000;
    static constexpr int kTimerOffline = 9001;
    static constexpr int kTimerDrain = 9002;
    static constexpr std::uint32_t kReleaseCheckMs = 1000;
    static constexpr std::uint32_t kOfflineMs = 500;
    static constexpr std::uint32_t kDrainMs = 100;
    static constexpr std::uint32_t kReleaseHoldMs = 5000;

    CAlertViewerForm(MessageLogHost& host, QWidget* parent);
    ~CAlertViewerForm() override;

    // The timers' service (its clock times the release hold) and the local
    // time of the rows; the system's unless a test gives others.
    void setClocks(platform::TimerService& timers, const platform::WallClock& clock)
    {
        setTimerService(timers);
        m_clock = &clock;
    }

    // WM_ALERT_EVENT, WM_ONLINE_STATE_CHANGED.
    void OnAlertEvent(int kind, const AlertEvent& event);
    void OnOnlineStateChanged(int state);
    // The channel's rows show its receiver's present name, the base unit's its own.
    void RelabelChannelRows(const ChannelRecord& channel) override;
    void RelabelBaseUnitRows(std::uint32_t address) override;
    bool HasAlertRows() const;
    void SortList(int column, bool ascending) override;

    void ProcessAlertEvent(const AlertEvent& event);
    void RemoveReleasedAlert(int code, std::uint32_t address, int block);
    void RemoveDeviceRows(std::uint32_t address);
    void RecordAlertEntry(const AlertEvent& event, const QString& label);

signals:
    // The "Current state" box changes.
    void alertRowsChanged(bool present);

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;

private:
    CDataManager* data() const;
    std::uint32_t tickNow() const;
    void addRow(const QString& dateTime, const QString& label, const QString& text, const AlertEvent& event);
    void afterRemoval();
    void resortIfNeeded();
    void clearAllSlots();
    void releaseCheck();
    void clearForOffline();
    // Entries whose rows are gone are dropped.
    void pruneEntries();

    bool m_adding = false;
    bool m_hadAlertRows = false;
};

// Walks the entries from the newest back: the first of the event's address
// and channel with this text is erased, and the first row showing it is
// returned (-1 when none, or no entry matched).
int FindAlertEntryRow(const EventListCtrl& list, const AlertEvent& event, const QString& text);
