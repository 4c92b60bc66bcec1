// The message log's list: alert raises with their texts, what goes on to the
// RF chart recorder, program messages of several lines, sorting that keeps
// their lines together, "Clear Event log" and the "Current state" box.
#include "AlertLogFixture.h"
#include "common/Screenshot.h"

#include "controls/LogMessage.h"

#include <QFile>
#include <QPushButton>

namespace alertlog {
namespace {

// Checks the log pane, which lists an alert as the message arrives: tests read the rows without
// advancing the timers, unlike those of the viewer. The recorder's messages are read back from the
// host's RecordingWindow.
class MessageLog : public AlertLogTest {
protected:
    std::vector<std::string> rows() const { return rowsOf(logList()); }
    void message(const QString& device, const QString& text) { sendLogMessage(frame->MessageLogHandle(), device, text); }
    std::vector<std::int32_t> recorderChannels() const
    {
        std::vector<std::int32_t> out;
        for (const auto& g : host.recorder.got) {
            // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function
            // that returns a value.
            EXPECT_EQ(g.id, linkmsg::WM_ALERT_EVENT);
            out.push_back(g.event.channelId);
        }
        return out;
    }
};

TEST_F(MessageLog, RaisesAreListedAndChartAlertsGoToTheRecorder)
{
    // The blanks around the name are stored in the record but do not appear in the row.
    ReceiverRecord* rx = addReceiver(2, " VOCAL ");
    const std::int32_t ch1 = rx->channelIds[0], ch2 = rx->channelIds[1];
    alert(1, rxEvent(*rx, 2, 13));
    alert(1, rxEvent(*rx, 2, 13 + 17)); // a release: no trace
    EXPECT_EQ(rows(), std::vector<std::string>{"T|VOCAL[CH-2]|Rf level is low."});
    EXPECT_EQ(logList().text(0, EventListCtrl::DateTime), QStringLiteral("2026/12/12  10:30:15"));
    EXPECT_EQ(recorderChannels(), std::vector<std::int32_t>{ch2});
    // The kind given to alert() reaches the recorder unchanged.
    EXPECT_EQ(host.recorder.got[0].wParam, 1u);

    // A time-out: logged once, marked on both channels.
    host.recorder.got.clear();
    alert(1, rxEvent(*rx, 0, 1));
    EXPECT_EQ(rows().back(), "T|VOCAL|Communication time-out occurred.");
    // The event itself has channel id 0. The recorder gets one message for each of the receiver's
    // two channels instead.
    EXPECT_EQ(recorderChannels(), (std::vector<std::int32_t>{ch1, ch2}));

    // Unit alerts without a chart text, base units and remote units' returns.
    host.recorder.got.clear();
    BaseUnitRecord* zq = addBaseUnit(5, "ZQ");
    const std::uint32_t zav = addRemoteUnit(9);
    // Of the alerts from here on, just this one and the base unit's time-out below are logged.
    // With the two rows from before, that makes four.
    alert(1, rxEvent(*rx, 0, 2));
    alert(6, event(zq->baseUnitBlock.name, zq->address, 0, 0, 0));
    for (int release = 4; release <= 7; ++release)
        alert(6, event(zq->baseUnitBlock.name, zq->address, 0, 0, release));
    alert(2, event(rx->receiverBlock.name, zav, 0, 0, 18));
    alert(1, rxEvent(*rx, 0, 40)); // outside the tables
    EXPECT_TRUE(host.recorder.got.empty());
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[3], "T|ZQ|Communication time-out occurred.");
    // The timers have not moved, so nothing has been written yet and the file's waiting entries
    // match the rows one for one.
    EXPECT_EQ(log().logFile().pending().size(), 4u);
}

TEST_F(MessageLog, AMessageOfSeveralLinesTakesItsRowsInEveryRegion)
{
    // One message with the region it is sent under and the non-blank rows it should give.
    struct Case {
        int location;
        QString text;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {2, QStringLiteral("Load finished.\nRX1 failed."), {"T|PC|Load finished.", "||RX1 failed."}},
        {1, QStringLiteral("a\nb"), {"T|PC|a", "||b"}},
        {2, QStringLiteral("one line"), {"T|PC|one line"}},
        {2, QStringLiteral("ends\r\n"), {"T|PC|ends\r"}},
        {2, QStringLiteral("1\n2\n3\n4\n5"), {"T|PC|1", "||2", "||3", "||4", "||5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        g_location = c.location;
        logList().deleteAllRows();
        // Puts back the blank rows that deleteAllRows took away, so each case starts from an
        // ordinary empty list.
        logList().appendFillerRows();
        message(QStringLiteral("PC"), c.text);
        EXPECT_EQ(rows(), c.rows);
        // The rows a message took: at least the first line and k more.
        const int k = c.location == 1 ? 3 : 2;
        int taken = 1;
        // The message begins in row 0 of the emptied list. Blank continuation rows count here,
        // though rows() leaves them out.
        while (logList().isContinuation(taken))
            ++taken;
        // "a\nb" in region 1 takes max(4, 2) = 4 rows, the five-line text in region 2 takes max(3,
        // 5) = 5, and a text without a line break takes one.
        EXPECT_EQ(taken, c.text.contains(u'\n') ? std::max<int>(k + 1, int(c.rows.size())) : 1);
    }
    // A full list starts afresh.
    while (logList().rowCount() <= EventListCtrl::kMaxRows)
        logList().insertRow(logList().rowCount(), {QStringLiteral("t"), QStringLiteral("d"), QStringLiteral("e")});
    message(QStringLiteral("PC"), QStringLiteral("fresh"));
    EXPECT_EQ(rows(), std::vector<std::string>{"T|PC|fresh"});
}

TEST_F(MessageLog, SortingKeepsEachMessagesLinesUnderIt)
{
    ReceiverRecord* rx = addReceiver(2, "BETA");
    message(QStringLiteral("GAMMA"), QStringLiteral("g1\ng2"));
    alert(1, rxEvent(*rx, 1, 13));
    message(QStringLiteral("ALPHA"), QStringLiteral("a1\na2\na3"));
    // Continuation rows have no device text, so sorting row by row would tear them away from their
    // message.
    log().SortList(EventListCtrl::Device, true);
    EXPECT_EQ(rows(), (std::vector<std::string>{"T|ALPHA|a1", "||a2", "||a3", "T|BETA[CH-1]|Rf level is low.",
                                                "T|GAMMA|g1", "||g2"}));
    log().SortList(EventListCtrl::Device, false);
    // Descending order turns the messages round but not the lines within one: a1 still comes
    // before a2 and a3.
    EXPECT_EQ(rows(), (std::vector<std::string>{"T|GAMMA|g1", "||g2", "T|BETA[CH-1]|Rf level is low.", "T|ALPHA|a1",
                                                "||a2", "||a3"}));
    EXPECT_GE(logList().rowCount(), logList().visibleRowCount());
    // An alert after a sort joins it.
    alert(1, rxEvent(*rx, 2, 10));
    // Rows 0 and 1 are GAMMA's two lines. In descending order CH-2 then comes ahead of CH-1.
    EXPECT_EQ(rows()[2], "T|BETA[CH-2]|Rf level is excessive.");
}

TEST_F(MessageLog, ClearEmptiesTheListWhileTheFileKeepsGrowing)
{
    message(QStringLiteral("PC"), QStringLiteral("first"));
    timers.advance(CMessageForm::kFlushMs);
    const QString file = log().logFile().currentFilePath();
    ASSERT_TRUE(QFile::exists(file));
    // Taken after the flush, so it includes the first message. The later check builds a new
    // QFileInfo, which reads the size afresh.
    const qint64 before = QFileInfo(file).size();
    frame->clearButton()->click();
    EXPECT_TRUE(rows().empty());
    // Clearing leaves blank rows, not a control without rows.
    EXPECT_GE(logList().rowCount(), 1);
    message(QStringLiteral("PC"), QStringLiteral("second"));
    timers.advance(CMessageForm::kFlushMs);
    EXPECT_GT(QFileInfo(file).size(), before);
    EXPECT_EQ(rows(), std::vector<std::string>{"T|PC|second"});
}

TEST_F(MessageLog, DisplayModesAndTheCurrentStateBox)
{
    ReceiverRecord* rx = addReceiver(2, "VOCAL");
    frame->show();
    EXPECT_TRUE(frame->currentState().text.isEmpty()) << "event log mode shows no box";
    EXPECT_TRUE(logList().isVisibleTo(frame.get()));
    // Index 1 shows the alert viewer in place of the event log and disables the clear button;
    // index 0 goes back.
    frame->modeCombo()->setCurrentIndex(1);
    EXPECT_FALSE(frame->clearButton()->isEnabled());
    EXPECT_FALSE(logList().isVisibleTo(frame.get()));
    EXPECT_TRUE(viewerList().isVisibleTo(frame.get()));

    goOnline();
    EXPECT_EQ(frame->currentState().text, QStringLiteral("No problem"));
    EXPECT_EQ(frame->currentState().fill, QColor(Qt::green));
    saveScreenshot(*frame, QStringLiteral("message-frame-online"));
    alert(1, rxEvent(*rx, 1, 13));
    // The release check's first pass and then two drain intervals of 100 ms, enough to list the
    // one alert that turns the box red.
    timers.advance(CAlertViewerForm::kReleaseCheckMs + 200);
    EXPECT_EQ(frame->currentState().text, QStringLiteral("Alert exist"));
    EXPECT_EQ(frame->currentState().fill, QColor(Qt::red));
    saveScreenshot(*frame, QStringLiteral("message-frame-alert"));
    goOffline();
    // The box changes with the state message itself; the timers have not been advanced since.
    EXPECT_EQ(frame->currentState().text, QStringLiteral("---"));
    EXPECT_EQ(frame->currentState().fill, QColor(Qt::black));
    saveScreenshot(*frame, QStringLiteral("message-frame-offline"));

    // Narrow panes put the button under the combo box.
    frame->modeCombo()->setCurrentIndex(0);
    frame->resize(500, 300);
    // At 500 wide the button ends at 35 + 26 = 61 and the list starts two pixels lower. The list
    // is 500 - 12 = 488 wide and ends at 63 + 231 = 294, six above the bottom.
    EXPECT_EQ(frame->clearButton()->geometry(), QRect(6, 35, 100, 26));
    EXPECT_EQ(logList().parentWidget()->geometry(), QRect(6, 63, 488, 231));
    frame->resize(800, 300);
    // With room beside the combo box the button sits six pixels from the right edge, and the list
    // moves up to 34 while still ending at 294.
    EXPECT_EQ(frame->clearButton()->geometry(), QRect(800 - 106, 6, 100, 26));
    EXPECT_EQ(logList().parentWidget()->geometry(), QRect(6, 34, 788, 260));
}

} // namespace
} // namespace alertlog
