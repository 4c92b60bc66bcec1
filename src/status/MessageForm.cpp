/*
 * Logs alerts and program messages twice: as rows of the list and as CSV entries for a file. Both
 * kinds can arrive through onMessage, get their time from m_clock, go into the list through putRow
 * and wait in m_file until the one-shot timer or the destructor flushes them. Some alerts are also
 * passed on to the recorder window. A message of several lines takes several rows, the further
 * ones marked as continuations; SortList folds them into one row before the sort and unfolds them
 * after it.
 */
#include "status/MessageForm.h"

#include "config/Config.h"
#include "controls/LogMessage.h"
#include "controls/PaneMessages.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "platform/Paths.h"
#include "platform/WallClock.h"
#include "status/AlertTexts.h"
#include "status/EventListCtrl.h"
#include "status/MessageLogHost.h"


namespace {

constexpr int kReceiverTimeout = 1;
// Lines under a message's first line: region 1 shows one more.
constexpr int kContinuationLines = 2;
constexpr int kContinuationLinesRegion1 = 3;

} // namespace

QStringList splitLogMessage(const QString& message, int continuations)
{
    if (!message.contains(u'\n'))
        return {message};
    QStringList lines = message.split(u'\n');
    // With 2 continuations a text of two lines gets one empty line more, and a text of four keeps
    // all four.
    while (lines.size() < continuations + 1)
        lines.append(QString());
    return lines;
}

CMessageForm::CMessageForm(MessageLogHost& host, QWidget* parent)
    : EventListForm(host, kListId, EventListCtrl::Event, parent), m_file(platform::documentsFolder())
{
    SortList(0, true);
    m_file.reset();
    m_file.onFolderMade = [](const QString& folder) { g_autoSaveSettings.defaultFolder = folder; };
    m_initialised = true;
}

void CMessageForm::setClocks(platform::TimerService& timers, const platform::WallClock& clock)
{
    setTimerService(timers);
    m_clock = &clock;
    // Entries already waiting need a timer on the service just given.
    if (m_file.hasPending())
        setOneShotTimer(kTimerFlush, kFlushMs);
}

CMessageForm::~CMessageForm()
{
    stopTimer(kTimerFlush);
    FlushLog();
    closeHandle();
}

platform::Result CMessageForm::onMessage(platform::Message& m)
{
    switch (m.id) {
    case linkmsg::WM_ALERT_EVENT:
        if (const AlertEvent* e = m.payloadAs<AlertEvent>())
            OnAlertEvent(int(m.wParam), *e);
        return 0;
    case WM_LOG_MESSAGE:
        if (const LogMessageText* t = m.payloadAs<LogMessageText>())
            OnLogMessage(t->device, t->message);
        return 0;
    default:
        return MessageTarget::onMessage(m);
    }
}

void CMessageForm::onTimer(int id)
{
    if (id != kTimerFlush)
        return;
    FlushLog();
    // What could not be written waits for the next flush.
    if (m_file.hasPending())
        setOneShotTimer(kTimerFlush, kFlushMs);
}

// Entries reach the file a second after they come: the flush timer runs only
// while some wait, so a quiet log never wakes the program.
void CMessageForm::queueEntry(const QString& entry)
{
    m_file.append(entry);
    // A running timer is left alone, so a steady stream of entries cannot keep putting the flush
    // off.
    if (!hasTimer(kTimerFlush))
        setOneShotTimer(kTimerFlush, kFlushMs);
}

void CMessageForm::FlushLog()
{
    m_file.FlushLog(m_clock->read().local);
}

void CMessageForm::OnAlertEvent(int kind, const AlertEvent& event)
{
    const QString name = alertDeviceName(event);
    const QString label = alertDeviceLabel(event);
    // Only the CSV entry uses this: channel 2 gives CH-2, channel 0 gives dashes.
    const QString channel = event.channel ? QStringLiteral("CH-%1").arg(event.channel) : QStringLiteral("---");
    const platform::SystemTime now = m_clock->read().local;
    const CDataManager* dm = m_host.GetDataManager();
    const bool baseUnit = dm && dm->Devices().IsBaseUnitRegistered(event.address);
    const QString text = baseUnit ? BaseUnitAlertText(event.eventCode) : AlertMessageText(event.eventCode);
    if (text.isEmpty())
        return; // releases and a remote unit's return leave no trace
    // Alerts of base units, and codes for which EventMessageText is empty, stay out of the
    // recorder.
    if (!baseUnit && !EventMessageText(event.eventCode).isEmpty())
        passToRecorder(kind, event);

    startFreshIfFull();
    putRow(listDateTimeText(now), label, {text});
    // putRow takes a free row or the end, not the sorted place, so any sort but the default is
    // applied again.
    if (!m_list->isDefaultSort())
        SortList(m_list->sortColumn(), m_list->sortAscending());
    queueEntry(alertCsvEntry(now, name, channel, text));
}

void CMessageForm::passToRecorder(int kind, const AlertEvent& event)
{
    const platform::Handle recorder = m_host.GetRecorderFormWnd();
    if (!recorder)
        return;
    auto send = [&](const AlertEvent& e) {
        platform::sendMessage(recorder, platform::Message(linkmsg::WM_ALERT_EVENT, platform::WParam(kind), 0,
                                                          platform::makePayload<AlertEvent>(e)));
    };
    if (event.channel != 0) {
        send(event);
        return;
    }
    // Of the alerts without a channel only the time-out is passed on.
    if (event.eventCode != kReceiverTimeout)
        return;
    // A receiver's time-out marks both its channels.
    const CDataManager* dm = m_host.GetDataManager();
    const ReceiverRecord* rx = dm ? dm->Devices().FindReceiver(event.address) : nullptr;
    if (!rx)
        return;
    AlertEvent copy = event;
    // The ids are copied first, so the receiver's record is not read again once the recorder has
    // begun to handle the alert.
    const std::int32_t ids[2] = {rx->channelIds[0], rx->channelIds[1]};
    for (std::int32_t id : ids) {
        copy.channelId = id;
        send(copy);
    }
}

void CMessageForm::OnLogMessage(const QString& device, const QString& message)
{
    const platform::SystemTime now = m_clock->read().local;
    const int k = g_location == 1 ? kContinuationLinesRegion1 : kContinuationLines;
    const QStringList lines = splitLogMessage(message, k);
    startFreshIfFull();
    putRow(listDateTimeText(now), device, lines);
    queueEntry(programCsvEntry(now, device, lines));
}

void CMessageForm::startFreshIfFull()
{
    // Fillers and continuation lines count too. At 1000 rows the list still takes an entry; at
    // 1001 it is emptied first.
    if (m_list->rowCount() > EventListCtrl::kMaxRows) {
        m_list->deleteAllRows();
        m_list->appendFillerRows();
    }
}

void CMessageForm::putRow(const QString& dateTime, const QString& device, const QStringList& lines)
{
    const int n = m_list->rowCount();
    int j = n;
    // A free last row means fillers are left: with entries in rows 0 to 3 of 10, a three-line
    // message takes rows 4 to 6. With all 10 taken it is added as rows 10 to 12.
    if (n > 0 && m_list->isFreeRow(n - 1)) {
        j = std::max(0, m_list->firstFreeRow());
        m_list->setText(j, EventListCtrl::DateTime, dateTime);
        m_list->setText(j, EventListCtrl::Device, device);
        m_list->setText(j, EventListCtrl::Event, lines.value(0));
        // An empty further line counts as free as well, so the row taken may still carry an
        // earlier message's mark.
        m_list->setContinuation(j, false);
    } else {
        m_list->insertRow(n, {dateTime, device, lines.value(0)});
    }
    for (int m = 1; m < lines.size(); ++m) {
        if (j + m >= m_list->rowCount())
            m_list->insertRow(j + m, {});
        m_list->setText(j + m, EventListCtrl::Event, lines[m]);
        m_list->setContinuation(j + m, true);
    }
    if (j == n)
        m_list->scrollToBottom();
}

void CMessageForm::SortList(int column, bool ascending)
{
    m_list->setUpdatesEnabled(false);
    // Fold each message's further lines into it, so they travel with it.
    for (int head = m_list->rowCount() - 1; head >= 0; --head) {
        // A continuation row gets only Event text, so a sort by date would drop it as blank if it
        // stood alone. Three rows become one text with two line feeds and unfold to the same
        // three.
        if (m_list->isContinuation(head) || !m_list->isContinuation(head + 1))
            continue;
        QStringList lines{m_list->text(head, EventListCtrl::Event)};
        while (m_list->isContinuation(head + 1)) {
            lines.append(m_list->text(head + 1, EventListCtrl::Event));
            m_list->deleteRow(head + 1);
        }
        m_list->setText(head, EventListCtrl::Event, lines.join(u'\n'));
    }
    // Further lines that lost their message (a cleared list) go as blanks do.
    for (int r = m_list->rowCount() - 1; r >= 0; --r)
        if (m_list->isContinuation(r))
            m_list->deleteRow(r);
    // Fillers wait until the messages are unfolded, since the unfolded rows take up part of the
    // visible height.
    m_list->sortRows(column, ascending, false);
    // Bottom up, so that inserted rows do not shift messages still to be unfolded.
    for (int r = m_list->rowCount() - 1; r >= 0; --r) {
        const QString event = m_list->text(r, EventListCtrl::Event);
        if (!event.contains(u'\n'))
            continue;
        const QStringList lines = event.split(u'\n');
        m_list->setText(r, EventListCtrl::Event, lines[0]);
        for (int m = 1; m < lines.size(); ++m) {
            m_list->insertRow(r + m, {QString(), QString(), lines[m]});
            m_list->setContinuation(r + m, true);
        }
    }
    m_list->appendFillerRows();
    m_list->setUpdatesEnabled(true);
}

void CMessageForm::ClearLog()
{
    // Only the list is emptied; entries waiting for the file stay queued.
    m_list->deleteAllRows();
    m_list->fitFillerRows();
}
