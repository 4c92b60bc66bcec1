#pragma once
// The message log's list: every alert raise with a text and every program
// message, each with its local time; the same entries go to the day's CSV
// file, flushed once a second.
#include "platform/MessageTarget.h"
#include "status/EventListForm.h"
#include "status/MessageLogFile.h"

#include <QStringList>
#include <cstdint>

class EventListCtrl;
class MessageLogHost;
struct AlertEvent;

namespace platform {
class TimerService;
class WallClock;
}

class CMessageForm : public EventListForm, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kListId = 32808;
    static constexpr int kTimerFlush = 9999;
    static constexpr std::uint32_t kFlushMs = 1000;

    CMessageForm(MessageLogHost& host, QWidget* parent);
    ~CMessageForm() override;

    // The flush timer's service and the local time of the rows and files;
    // the system's unless a test gives others.
    void setClocks(platform::TimerService& timers, const platform::WallClock& clock);

    void OnAlertEvent(int kind, const AlertEvent& event);
    void OnLogMessage(const QString& device, const QString& message);
    void SortList(int column, bool ascending) override;
    void ClearLog();

    void EnsureLogFolder(const platform::SystemTime& date) { m_file.EnsureLogFolder(date); }
    QString GetLogFolder() const { return m_file.GetLogFolder(); }
    void FlushLog();
    MessageLogFile& logFile() { return m_file; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;

private:
    void startFreshIfFull();
    void queueEntry(const QString& entry);
    void putRow(const QString& dateTime, const QString& device, const QStringList& lines);
    void passToRecorder(int kind, const AlertEvent& event);

    MessageLogFile m_file;
};

// The lines a program message takes: split at line feeds into the first
// line and at least `continuations` more (missing ones empty); one line when
// it holds no line feed.
QStringList splitLogMessage(const QString& message, int continuations);
