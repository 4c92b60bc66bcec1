// The auto-save schedule on a fake wall clock, its trigger against manual
// saves, and the settings dialog's times, steps and reports.
#include "LiveRecorderFixture.h"

#include "rfchart/AutoSaveSchedule.h"
#include "rfchart/MyTime.h"
#include "rfchart/SRAutoSaveSetting.h"

#include <QLineEdit>
#include "platform/IniFile.h"

namespace {

// Leaves saveTiming at its default; the interval tests depend on that default selecting the
// interval rather than the absolute times.
AutoSaveSettings intervalOf(const char* interval)
{
    AutoSaveSettings s;
    s.autoSave = 1;
    s.interval = QString::fromLatin1(interval);
    return s;
}

// Bit k of the mask switches on time k, so 0b101 uses the first and third texts. The texts of
// cleared bits are still filled in but must not fall due.
AutoSaveSettings absoluteTimes(std::uint16_t mask, std::array<const char*, 5> times)
{
    AutoSaveSettings s;
    s.autoSave = 1;
    s.saveTiming = 1;
    s.absoluteTimeMask = mask;
    for (int k = 0; k < 5; ++k)
        s.absoluteTimes[std::size_t(k)] = QString::fromLatin1(times[std::size_t(k)]);
    return s;
}

// Going through a count of seconds lets a step cross an hour, a day or a year without any carry
// handling here.
SystemTime plus(const SystemTime& t, int seconds) { return secondsToTime(timeToSeconds(t) + seconds); }

TEST(AutoSaveSchedule, IntervalFallsDueAndRestartsFromWhenItWasFound)
{
    const AutoSaveSettings s = intervalOf("01:30");
    AutoSaveSchedule schedule;
    const SystemTime armed = at(2024, 5, 6, 10, 0, 20);
    schedule.Arm(s, armed);
    EXPECT_TRUE(sameSecond(schedule.interval().nextDue, at(2024, 5, 6, 11, 30, 20)));
    EXPECT_FALSE(schedule.Check(s, at(2024, 5, 6, 11, 30, 19)));
    EXPECT_TRUE(schedule.Check(s, at(2024, 5, 6, 11, 30, 21)));
    // The next period counts from the check that found the save due, not from the due time:
    // 11:30:21 plus 01:30 is 13:00:21, one second later than a fixed grid would give.
    EXPECT_TRUE(sameSecond(schedule.interval().nextDue, at(2024, 5, 6, 13, 0, 21)));
    // Check only marks a save as pending; TakePending hands it out once and clears it, so the
    // second call finds nothing.
    EXPECT_TRUE(schedule.TakePending(s));
    EXPECT_FALSE(schedule.TakePending(s));
}

TEST(AutoSaveSchedule, AbsoluteTimesFallDueTodayOrTomorrow)
{
    const AutoSaveSettings s = absoluteTimes(1, {"08:00", "00:00", "00:00", "00:00", "00:00"});
    // Arming exactly at the named time counts as already past: armed at 08:00:00 on 31 December,
    // the save falls due the next day, which is also the next year. One second before the time, it
    // is still due today.
    struct Case {
        SystemTime armed;
        SystemTime due;
    } cases[] = {
        {at(2024, 5, 6, 9, 15, 0), at(2024, 5, 7, 8, 0, 0)},
        {at(2024, 5, 6, 7, 59, 59), at(2024, 5, 6, 8, 0, 0)},
        {at(2024, 12, 31, 8, 0, 0), at(2025, 1, 1, 8, 0, 0)},
    };
    for (const Case& c : cases) {
        AutoSaveSchedule schedule;
        schedule.Arm(s, c.armed);
        EXPECT_TRUE(sameSecond(schedule.time(0).nextDue, c.due));
    }
}

TEST(AutoSaveSchedule, OneTimeNamedTwiceSavesOnceADay)
{
    AutoSaveSettings s = absoluteTimes(0b101, {"12:00", "00:00", "12:00", "00:00", "00:00"});
    AutoSaveSchedule schedule;
    SystemTime now = at(2024, 5, 6, 11, 0, 0);
    schedule.Arm(s, now);
    // Advances the shared clock by 1440 one-minute steps, so each call covers the day after the
    // previous one. A day from 11:00 to 11:00 holds exactly one noon. The inner loop drains the
    // pending saves, so a doubled one would be counted as 2.
    const auto savesInADay = [&] {
        int saves = 0;
        for (int i = 0; i < 24 * 60; ++i) {
            now = plus(now, 60);
            schedule.Check(s, now);
            while (schedule.TakePending(s))
                ++saves;
        }
        return saves;
    };
    EXPECT_EQ(savesInADay(), 1);

    // Time 3 off: time 1 goes on.
    s.absoluteTimeMask = 0b001;
    // The mask is changed before the call, so the schedule is handed settings that already show
    // the time as off.
    schedule.DisarmAbsoluteTime(2, s);
    EXPECT_EQ(savesInADay(), 1);

    // Both again, then time 1 off while time 3 stays: entry 0 keeps serving.
    s.absoluteTimeMask = 0b101;
    // Two simulated days have passed, so the clock is at 11:00 again and the re-armed time is due
    // an hour later, together with time 1.
    schedule.ArmAbsoluteTime(2, s, now);
    s.absoluteTimeMask = 0b100;
    schedule.DisarmAbsoluteTime(0, s);
    EXPECT_EQ(savesInADay(), 1);
}

class AutoSaveForm : public LiveRecorderFixture {};

TEST_F(AutoSaveForm, ATimeDueDuringAManualSaveStartsJustAfterIt)
{
    g_autoSaveSettings = intervalOf("00:01");
    g_autoSaveSettings.afterSaving = 0;
    live.online = true;
    auto form = makeChart();
    form->intake().RebuildChannelRows();
    form->capture().CaptureOrOpen();
    // Starting the capture is what arms the schedule; without this the rest would pass or fail for
    // the wrong reason.
    ASSERT_TRUE(form->autoSave().schedule().interval().armed);
    run(3000);

    // The interval falls due while the manual save's progress window is up.
    duringProgress = [this] { run(60000); };
    // The hook lets 60 seconds pass inside the manual save, on top of the 3 seconds already run,
    // so the one-minute interval expires while the first progress window is still open.
    form->saver().SaveAllCommand();
    ASSERT_EQ(progressTexts.value(0), QStringLiteral("Now saving ..."));
    EXPECT_EQ(progressRuns, 1) << "the automatic save waited";
    // A short turn of the clock is enough: the waiting save starts right after the manual one and
    // does not wait for another interval.
    run(50);
    EXPECT_EQ(progressRuns, 2);
    EXPECT_EQ(progressTexts.value(1), QStringLiteral("Now saving automatically ..."));
}

TEST_F(AutoSaveForm, OfflineStopsTheScheduleAtTheNextCheck)
{
    g_autoSaveSettings = intervalOf("00:01");
    live.online = true;
    auto form = makeChart();
    form->intake().RebuildChannelRows();
    form->capture().CaptureOrOpen();
    live.online = false;
    // Only the flag was changed and no message was sent, so the schedule has to notice it at its
    // own check within a second.
    run(1000);
    EXPECT_FALSE(form->autoSave().schedule().interval().armed);
    // Two minutes would cover two intervals, so a schedule that was still armed would show a
    // progress window.
    run(120000);
    EXPECT_EQ(progressRuns, 0);
}

// The digits are read from the right, so "130" is 01:30 and "9" is 00:09. Minutes above 59 become
// 59. An interval is held between 00:01 and 24:00, an absolute time between 00:00 and 23:59, which
// is why "2400" and "0" depend on the flag.
TEST(AutoSaveSettingTimes, TypedTimesAreNormalised)
{
    struct Case {
        const char* typed;
        bool interval;
        const char* shown;
    } cases[] = {
        {"130", true, "01:30"},  {"9", true, "00:09"},     {"0", true, "00:01"},     {"", true, "00:01"},
        {"2500", true, "24:00"}, {"0075", true, "00:59"},  {"2400", false, "23:59"}, {"0000", false, "00:00"},
        {"", false, "00:00"},    {"12:34", false, "12:34"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSRAutoSaveSetting::NormalizeTime(QString::fromLatin1(c.typed), c.interval), QString::fromLatin1(c.shown))
            << c.typed << (c.interval ? " interval" : " absolute");
}

// Takes a time with or without the colon and returns four bare digits. Minutes carry into hours
// both ways, as 01:59 to 0200, and a step past either end of the range stays at that end.
TEST(AutoSaveSettingTimes, StepsStayInTheirRange)
{
    struct Case {
        const char* from;
        bool up;
        bool interval;
        const char* to;
    } cases[] = {
        {"23:59", true, true, "2400"},  {"2400", true, true, "2400"},   {"24:00", false, true, "2359"},
        {"00:01", false, true, "0001"}, {"01:59", true, true, "0200"},  {"02:00", false, true, "0159"},
        {"23:59", true, false, "2359"}, {"00:00", false, false, "0000"}, {"00:00", true, false, "0001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSRAutoSaveSetting::StepTime(QString::fromLatin1(c.from), c.up, c.interval), QString::fromLatin1(c.to))
            << c.from << (c.up ? " up" : " down");
}

class AutoSaveDialog : public LiveRecorderFixture {
protected:
    AutoSaveDialog()
    {
        previousIni = configFilePath();
        // The path is redirected before the form exists, so what the form or its dialog writes
        // goes to the temporary folder.
        setConfigFilePath(docs.path() + QStringLiteral("/DOD_AD.ini"));
        form = makeChart();
        dialog = form->autoSave().autoSaveSettingDialog();
    }
    ~AutoSaveDialog() override
    {
        // The form goes first, while the path still points to the temporary file; only then is the
        // earlier path put back.
        form.reset();
        setConfigFilePath(previousIni);
    }

    std::unique_ptr<Form> form;
    // Obtained from the form and not deleted here, so it must not be used after the form is reset.
    CSRAutoSaveSetting* dialog = nullptr;
    QString previousIni;
};

TEST_F(AutoSaveDialog, ShowingReportsNothingAndAStepUpFrom2359EndsAt2400)
{
    g_autoSaveSettings.interval = QStringLiteral("23:59");
    // The owner's schedule reacts to every report; count them through its arming.
    dialog->show();
    dialog->hide();
    // Showing a second time covers a dialog that is refilled from the settings, where setting the
    // controls could be mistaken for an edit by the operator.
    dialog->show();
    EXPECT_FALSE(form->autoSave().schedule().interval().armed);
    EXPECT_EQ(live.frames[1].count(SyncHeaderTexts), 0) << "no header redraw: nothing was reported";

    dialog->Step(0, true);
    EXPECT_EQ(dialog->timeEdit(0)->text(), QStringLiteral("2400"));
    dialog->Step(0, true);
    EXPECT_EQ(dialog->timeEdit(0)->text(), QStringLiteral("2400"));
    // Stepping shows bare digits; storing normalises them and writes the setting, so 2400 becomes
    // 24:00 in both places.
    dialog->StoreTime(0);
    EXPECT_EQ(dialog->timeEdit(0)->text(), QStringLiteral("24:00"));
    EXPECT_EQ(g_autoSaveSettings.interval, QStringLiteral("24:00"));
}

TEST_F(AutoSaveDialog, OnArmsTheScheduleAndCloseWritesTheTwelveKeys)
{
    live.online = true;
    dialog->show();
    dialog->OnOn();
    EXPECT_EQ(g_autoSaveSettings.autoSave, 1);
    EXPECT_TRUE(form->autoSave().schedule().interval().armed);
    EXPECT_EQ(live.frames[1].count(SyncHeaderTexts), 1);
    EXPECT_FALSE(dialog->timeEdit(0)->isEnabled()) << "settings are locked while on";

    // Switching off comes before the edit because the time fields are disabled while auto-save is
    // on.
    dialog->OnOff();
    EXPECT_FALSE(form->autoSave().schedule().interval().armed);
    dialog->timeEdit(0)->setText(QStringLiteral("130"));
    dialog->StoreTime(0);
    dialog->OnClose();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(live.frames[1].count(SyncAutoSaveSettingClosed), 1);

    const QString ini = docs.path() + QStringLiteral("/DOD_AD.ini");
    const QString general = QStringLiteral("General");
    // The fallback text "missing" is what an absent key reads as, which lets the loop below tell
    // an unwritten key from one stored empty.
    const auto value = [&](const char* key) {
        return platform::IniFile::readString(ini, general, QString::fromLatin1(key), QStringLiteral("missing"));
    };
    EXPECT_EQ(value("RCG_IntervalTime"), QStringLiteral("01:30"));
    EXPECT_EQ(value("RCG_AutoSave"), QStringLiteral("0"));
    const char* keys[] = {"RCG_AutoSave",       "RCG_SaveTiming",     "RCG_IntervalTime",  "RCG_AbsoluteTime_EnableDisable",
                          "RCG_AbsoluteTime1",  "RCG_AbsoluteTime2",  "RCG_AbsoluteTime3", "RCG_AbsoluteTime4",
                          "RCG_AbsoluteTime5",  "RCG_SaveFolder",     "RCG_CustomPath",    "RCG_Other_AfterSavingFiles"};
    for (const char* key : keys)
        EXPECT_NE(value(key), QStringLiteral("missing")) << key;
}

} // namespace
