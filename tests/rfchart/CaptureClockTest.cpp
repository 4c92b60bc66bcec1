// The capture clock and the live intake: rows in device order, a sample per
// second per channel, no-data events, alerts, rebuilds, going offline, and
// the file viewer's loading chain.
#include "LiveRecorderFixture.h"

#include "controls/PaneMessages.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/LiveRecorderStatus.h"

#include <QFileInfo>

namespace {

// Adds three more receivers to the fixture's one and wraps the steps the tests repeat: feeding
// status, letting a second pass, and reading a row's samples or alerts through its slot.
class CaptureClock : public LiveRecorderFixture {
protected:
    // Receivers at 127.0.0.2 (the fixture's), .3, .4 and .5, named A to D.
    void registerFour()
    {
        nameReceiver(*receiver, "A");
        for (int i = 1; i < 4; ++i) {
            const std::uint32_t address = kAddress + (std::uint32_t(i) << 24);
            ReceiverRecord* r = manager.RegisterReceiver(address, g_nextChannelId);
            const char name[2] = {char('A' + i), 0};
            nameReceiver(*r, name);
            // A receiver needs both its record in the manager and an entry in the device address
            // list. The tests later remove the list entry alone to take a receiver away.
            AddDeviceAddress(kAddressReceiver, address);
            // others[0] is B, others[1] is C and others[2] is D; A stays the fixture's receiver.
            others.push_back(r);
        }
    }
    QStringList rowNames(Form& form)
    {
        QStringList names;
        // A row's text has several lines; only the first, such as A[CH-1], is compared.
        for (int row = 0; row < form.channelList()->CountRows(); ++row)
            names << form.channelList()->GetRowText(row).section(QLatin1Char('\n'), 0, 0);
        return names;
    }
    // Status polls for every channel of the receivers, then one second.
    void second(Form& form, const std::vector<ReceiverRecord*>& talking)
    {
        // The polls come before the clock moves, so the tick inside that second finds fresh
        // levels. Receivers left out of the list get no status and count as silent.
        for (int poll = 0; poll < 5; ++poll)
            for (ReceiverRecord* r : talking)
                for (int n = 0; n < 2; ++n) {
                    ChannelRecord* c = manager.Devices().FindChannel(r->channelIds[n]);
                    c->channelStatus.rfLevelA = c->channelStatus.rfLevelB = c->channelStatus.rfLevelDiversity = 60;
                    form.intake().OnChannelStatus(*r, *c, true);
                }
        run(1000);
    }
    const CSRData& rowData(Form& form, int row)
    {
        // Samples belong to a slot, not to a row position. After a removal the two numbers differ,
        // so reading by row number would show another channel's data.
        return form.channelList()->SlotData(form.channelList()->GetRowSlot(row));
    }
    int alertCount(Form& form, int row, int code)
    {
        int n = 0;
        for (const SrAlertRecord& a : form.channelList()->SlotAlerts(form.channelList()->GetRowSlot(row)).alerts())
            n += a.code == code;
        return n;
    }

    std::vector<ReceiverRecord*> others;
};

TEST_F(CaptureClock, FourReceiversGiveRowsInDeviceOrderAndASamplePerSecond)
{
    registerFour();
    live.online = true;
    auto form = makeChart();
    form->intake().RebuildChannelRows();
    EXPECT_EQ(rowNames(*form), (QStringList{"A[CH-1]", "A[CH-2]", "B[CH-1]", "B[CH-2]", "C[CH-1]", "C[CH-2]",
                                            "D[CH-1]", "D[CH-2]"}));
    form->capture().CaptureOrOpen();
    ASSERT_TRUE(form->capture().captureRunning());
    // This second yields the start time rather than data, so it is spent before the samples are
    // counted.
    run(1000); // the first tick takes the start time

    // D stays silent.
    const std::vector<ReceiverRecord*> talking{receiver, others[0], others[1]};
    for (int s = 0; s < 3; ++s)
        second(*form, talking);
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        const SrSampleRing& samples = rowData(*form, row).Samples();
        ASSERT_GE(samples.size(), 3);
        // Two rows per receiver make rows 6 and 7 those of D, the one left out of the polls.
        const bool silent = row >= 6;
        EXPECT_EQ(samples.last().flags, silent ? 0 : SrData);
        // D is silent for three seconds but gets a single event, as the event marks the start of a
        // gap and is not repeated each second.
        EXPECT_EQ(alertCount(*form, row, EventNoDataBeforeUpdate), silent ? 1 : 0) << "once per gap";
    }

    // A code-10 alert of C's CH1 is kept by its capturing row only.
    AlertEvent event;
    // Row 4 is C's first channel, as A and B take rows 0 to 3. Row 5 is the same receiver's other
    // channel and must not pick the alert up.
    event.channelId = others[1]->channelIds[0];
    event.eventCode = EventRfLevelExcessive;
    form->capture().OnAlertEvent(1, event);
    EXPECT_EQ(alertCount(*form, 4, EventRfLevelExcessive), 1);
    EXPECT_EQ(alertCount(*form, 5, EventRfLevelExcessive), 0);
    form->channelList()->SetRowState(4, SrRowStopped);
    form->capture().OnAlertEvent(1, event);
    EXPECT_EQ(alertCount(*form, 4, EventRfLevelExcessive), 1) << "not recorded when not capturing";
}

TEST_F(CaptureClock, TheSampleGoesToTheRowOfItsChannel)
{
    registerFour();
    live.online = true;
    auto form = makeChart();
    LiveRecorderStatus rows(form->handle(), form->model(), form->intake(), live);
    form->intake().RebuildChannelRows();
    form->capture().CaptureOrOpen();
    EXPECT_TRUE(rows.IsCapturing());
    run(1000);
    // Only D's second channel, the last row, gets a status here. Its sample must land in row 7,
    // while row 0 gets a no-data sample for the same second.
    ChannelRecord* c = manager.Devices().FindChannel(others[2]->channelIds[1]);
    c->channelStatus.rfLevelA = c->channelStatus.rfLevelB = c->channelStatus.rfLevelDiversity = 70;
    rows.OnChannelStatus(*others[2], *c, true);
    run(1000);
    EXPECT_EQ(rowData(*form, 7).Samples().last().flags, SrData);
    EXPECT_EQ(rowData(*form, 0).Samples().last().flags, 0);
}

TEST_F(CaptureClock, RemovingAReceiverKeepsTheOthersDataAndSlots)
{
    registerFour();
    RemoveDeviceAddress(kAddressReceiver, others[2]->address); // three receivers: A, B, C
    auto form = makeChart();
    form->intake().RebuildChannelRows();
    ASSERT_EQ(form->channelList()->CountRows(), 6);
    std::vector<int> rowSlots;
    for (int row = 0; row < 6; ++row) {
        rowSlots.push_back(form->channelList()->GetRowSlot(row));
        // Each row gets its own number of samples, 10 to 15, so the count shows later which old
        // row the data came from.
        fillRow(*form, row, 10 + row, at(2024, 3, 31, 1, 0, 0));
    }

    RemoveDeviceAddress(kAddressReceiver, others[0]->address);
    // The removal is announced before the rows are rebuilt, the same order as for an added device
    // below.
    form->intake().OnRecorderDeviceRemoved();
    form->intake().RebuildChannelRows();

    EXPECT_EQ(rowNames(*form), (QStringList{"A[CH-1]", "A[CH-2]", "C[CH-1]", "C[CH-2]"}));
    // The old rows that survive: A had 0 and 1, C had 4 and 5. Their sample counts must therefore
    // read 10, 11, 14 and 15, still in the slots they had before.
    const int expected[] = {0, 1, 4, 5};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(form->channelList()->GetRowSlot(row), rowSlots[std::size_t(expected[row])]);
        EXPECT_EQ(rowData(*form, row).Samples().size(), 10 + expected[row]);
    }
    EXPECT_TRUE(form->channelList()->SlotData(rowSlots[2]).Samples().empty()) << "B's data went with it";
}

TEST_F(CaptureClock, AReceiverAddedDuringACaptureJoinsItFilledFromTheCaptureStart)
{
    live.online = true;
    auto form = makeChart();
    form->intake().RebuildChannelRows();
    form->capture().CaptureOrOpen();
    run(1000);
    for (int s = 0; s < 5; ++s)
        second(*form, {receiver});
    // Row 0's length before the change is the measure for both checks at the end: old rows may not
    // shrink, and new rows must reach back as far.
    const int before = rowData(*form, 0).Samples().size();

    ReceiverRecord* added = manager.RegisterReceiver(kAddress + (1u << 24), g_nextChannelId);
    nameReceiver(*added, "B");
    AddDeviceAddress(kAddressReceiver, added->address);
    form->intake().OnRecorderDevicesAdded();
    form->intake().RebuildChannelRows();
    // The rebuild only leaves a restart request; the capture of the new rows begins when the timer
    // runs. Once served, the request goes back to the operator's, as the last check shows.
    EXPECT_EQ(form->capture().captureRequester(), Form::RequesterRestart);
    run(1000); // timer 24 starts the capture of the new rows

    ASSERT_EQ(form->channelList()->CountRows(), 4);
    EXPECT_EQ(form->channelList()->GetRowState(2), SrRowCapturing);
    EXPECT_GE(rowData(*form, 0).Samples().size(), before) << "the old rows kept their data";
    // The new rows are filled with no-data seconds back to the capture start.
    EXPECT_GE(rowData(*form, 2).Samples().size(), before);
    // The oldest sample of a new row has no flags: it is filler for a second before the receiver
    // was there.
    EXPECT_EQ(rowData(*form, 2).Samples().first().flags, 0);
    EXPECT_EQ(form->capture().captureRequester(), Form::RequesterOperator);
}

TEST_F(CaptureClock, BaseUnitReceiversComeAfterTheStandAloneOnes)
{
    registerFour();
    // B sits in a base unit's second slot.
    const std::uint32_t unitAddress = 0x0900007Fu;
    // The housing is recorded on both sides, by address in the unit's slot and by the flag on the
    // receiver, and the unit needs its own entry in the address list.
    BaseUnitRecord* unit = manager.Devices().RegisterBaseUnit(unitAddress);
    unit->slotAddresses[1] = others[0]->address;
    others[0]->housedInBaseUnit = 1;
    AddDeviceAddress(kAddressBaseUnit, unitAddress);
    auto form = makeChart();
    form->intake().RebuildChannelRows();
    // The first four rows are skipped as they belong to A and C. B drops from second place to last
    // because it is reached through its base unit.
    EXPECT_EQ(rowNames(*form).mid(4), (QStringList{"D[CH-1]", "D[CH-2]", "B[CH-1]", "B[CH-2]"}));
}

TEST_F(CaptureClock, GoingOfflineStopsTheCaptureWithinASecond)
{
    live.online = true;
    auto form = makeChart();
    form->intake().RebuildChannelRows();
    form->capture().CaptureOrOpen();
    run(2000);
    ASSERT_TRUE(form->capture().captureRunning());
    live.online = false; // no offline message
    run(1000);
    EXPECT_FALSE(form->capture().captureRunning());
    EXPECT_EQ(form->channelList()->GetRowState(0), SrRowStopped);
    // Starts at -1, a value that differs from the expected 0, so the check fails if no flag
    // message came at all. The loop keeps the last one, as the earlier start of the capture may
    // have sent its own.
    platform::LParam lastFlag = -1;
    for (const SyncRecord& r : live.views[1].received)
        if (r.code == SyncRecordingFlag)
            lastFlag = r.lParam;
    EXPECT_EQ(lastFlag, 0) << "the view was told";
}

TEST_F(CaptureClock, CaptureAfterStoppedDataAsksAndCancelLeavesEverything)
{
    live.online = true;
    auto form = makeChart();
    form->intake().RebuildChannelRows();
    fillRow(*form, 0, 30, at(2024, 3, 31, 1, 0, 0));
    form->channelList()->SetRowState(0, SrRowStopped);
    // The first answer is Cancel. In the second round Save is chosen but the file chooser is
    // cancelled, and that must also leave the 30 samples in place and start nothing.
    boxAnswers = {Form::AnswerCancel};
    form->capture().CaptureOrOpen();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(form->capture().captureRunning());
    EXPECT_EQ(rowData(*form, 0).Samples().size(), 30);

    boxAnswers = {Form::AnswerSave};
    cancelChooser = true;
    form->capture().CaptureOrOpen();
    EXPECT_FALSE(form->capture().captureRunning());
    EXPECT_EQ(rowData(*form, 0).Samples().size(), 30);
}

TEST_F(CaptureClock, OnlineSwitchRebuildStartsTheCaptureByItself)
{
    live.online = true;
    auto form = makeChart();
    // The three messages are sent in this order: state 2, state 1, then the restart. Nothing calls
    // CaptureOrOpen, so the capture can only come from handling them.
    platform::sendMessage(form->handle(), WM_ONLINE_STATE_CHANGED, 2, 0);
    platform::sendMessage(form->handle(), WM_ONLINE_STATE_CHANGED, 1, 0);
    platform::sendMessage(form->handle(), WM_RESTART_MONITORING, 0, 0);
    // Running is already set here, but the row turns to capturing only after the timer has done
    // the start.
    EXPECT_TRUE(form->capture().captureRunning());
    run(2000); // timer 24 runs the start
    EXPECT_EQ(form->channelList()->GetRowState(0), SrRowCapturing);
    EXPECT_EQ(form->capture().captureRequester(), Form::RequesterOperator);
}

TEST_F(CaptureClock, OpeningTakesAtMost82FilesAndStopsAtOneAlreadyOpen)
{
    // One small file, copied.
    auto writer = makeChart(Form::FileMode);
    const int slot = addFileRow(*writer, 5);
    const QString source = docs.path() + QStringLiteral("/source.srd2");
    ASSERT_TRUE(WriteChartFile(*writer->channelList(), source, slot));
    // The writer is finished before its file is copied a hundred times under the names f000 to
    // f099.
    writer.reset();
    for (int i = 0; i < 100; ++i)
        openFiles << docs.path() + QStringLiteral("/f%1.srd2").arg(i, 3, 10, QLatin1Char('0'));
    for (const QString& f : openFiles)
        ASSERT_TRUE(QFile::copy(source, f));

    auto form = makeChart(Form::FileMode);
    form->capture().CaptureOrOpen();
    // A batch of 100 into an empty list is cut at 82 without a message, unlike the last case
    // below.
    EXPECT_EQ(form->channelList()->CountRows(), 82);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(progressTexts.value(0), QStringLiteral("Now loading ..."));
    EXPECT_EQ(live.GetMessageLogFolder(), docs.path());

    // A batch whose second file is open already stops there.
    form->saver().ClearAll();
    ASSERT_EQ(form->channelList()->CountRows(), 0);
    openFiles = {openFiles[0]};
    form->capture().CaptureOrOpen();
    // f050 loads, f000 is the open one and stops the batch, so f051 is never reached: two rows,
    // f000 and f050.
    openFiles = {docs.path() + QStringLiteral("/f050.srd2"), docs.path() + QStringLiteral("/f000.srd2"),
                 docs.path() + QStringLiteral("/f051.srd2")};
    form->capture().CaptureOrOpen();
    EXPECT_EQ(form->channelList()->CountRows(), 2);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("This file is already loaded.\nf000.srd2"));

    // With 80 open, the third file of a batch finds the list full.
    form->saver().ClearAll();
    openFiles.clear();
    for (int i = 0; i < 80; ++i)
        openFiles << docs.path() + QStringLiteral("/f%1.srd2").arg(i, 3, 10, QLatin1Char('0'));
    form->capture().CaptureOrOpen();
    ASSERT_EQ(form->channelList()->CountRows(), 80);
    // f090 and f091 fill places 81 and 82, so f092 brings up the message. The boxes are emptied
    // first because the case above left one.
    openFiles = {docs.path() + QStringLiteral("/f090.srd2"), docs.path() + QStringLiteral("/f091.srd2"),
                 docs.path() + QStringLiteral("/f092.srd2")};
    boxes.clear();
    form->capture().CaptureOrOpen();
    EXPECT_EQ(form->channelList()->CountRows(), 82);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The maximum number of files is 82.\n")));
}

} // namespace
