/*
 * Checks a list of marks and a list of alerts directly, with no window or form involved. Entries
 * are built at offsets in seconds from one base time and added to a list that belongs to the test;
 * the result is then read back as a compact string or as such offsets. The mark tests cover order,
 * numbering, limits, edits and range searches, the alert tests the cap and the split into time
 * buckets. Steps within a test build on the state left by the step before, so their order matters.
 */
#include "RecorderFixture.h"

#include "rfchart/MyTime.h"
#include "rfchart/SRAlert.h"
#include "rfchart/SRMark.h"

namespace {

const SystemTime kBase = at(2024, 5, 1, 12, 0, 0);

// The number is left alone here because the list assigns it on insertion. Milliseconds are set
// after the addition of seconds, so two marks in one second can still differ.
SrMark mark(int kind, std::int64_t second, const char* name = "", int ms = 0)
{
    SrMark m;
    m.kind = kind;
    m.time = CMyTime(kBase).AddSeconds(second);
    m.time.milliseconds = std::uint16_t(ms);
    std::strncpy(m.name, name, kSrMarkNameBytes);
    return m;
}

// "kind:number@second" of every mark, deleted ones as "x".
std::string listOf(const CSRMark& marks)
{
    std::string s;
    for (const SrMark& m : marks.marks()) {
        if (!s.empty())
            s += ' ';
        // A deleted record stays in the list, so it has to show up in the text; its kind, number
        // and time are left out.
        if (m.state == 0) {
            s += 'x';
            continue;
        }
        // The offset is counted in whole seconds, so milliseconds do not appear in the text.
        s += std::to_string(m.kind) + ':' + std::to_string(m.number) + '@'
           + std::to_string(timeToSeconds(m.time) - timeToSeconds(kBase));
        if (m.name[0])
            s += std::string("'") + m.name;
    }
    return s;
}

SrAlertRecord alert(std::int64_t second, int code = 12)
{
    SrAlertRecord a;
    a.time = CMyTime(kBase).AddSeconds(second);
    a.code = std::uint8_t(code);
    return a;
}

} // namespace

TEST(Marks, AreKeptInTimeOrderAndNumberedPerKind)
{
    CSRMark marks;
    // The own marks go in as 10, 5, 7 and come out numbered 0, 1, 2 by time, so an insertion in
    // the middle shifts the numbers behind it.
    marks.AddMark(mark(SrMarkOwn, 10));
    marks.AddMark(mark(SrMarkOwn, 5));
    marks.AddMark(mark(SrMarkAll, 7, "a"));
    marks.AddMark(mark(SrMarkOwn, 7));
    marks.AddMark(mark(SrMarkAll, 7, "b"));
    // Equal times keep the earlier mark first.
    EXPECT_EQ(listOf(marks), "0:0@5 1:0@7'a 0:1@7 1:1@7'b 0:2@10");
    EXPECT_EQ(marks.countOwn(), 3);
    EXPECT_EQ(marks.countAll(), 2);
}

TEST(Marks, AKindHoldsAtMost240AndADeletionMakesRoom)
{
    CSRMark marks;
    for (int i = 0; i < CSRMark::kMaxPerKind; ++i)
        marks.AddMark(mark(SrMarkOwn, i));
    // The 241st own mark is refused: the list keeps its 240 records, and number 239 is still the
    // last one.
    marks.AddMark(mark(SrMarkOwn, 1000));
    EXPECT_EQ(marks.countOwn(), 240);
    EXPECT_EQ(marks.marks().size(), 240u);
    EXPECT_EQ(marks.FindMark(239, SrMarkOwn).state, 1);

    marks.AddMark(mark(SrMarkAll, 1000, "all"));
    EXPECT_EQ(marks.countAll(), 1) << "the other kind has its own limit";

    // With number 3 gone the later marks close up to 0..238, so a search for 239 yields a record
    // carrying kSrNoMarkNumber.
    marks.DeleteMark(marks.FindMark(3, SrMarkOwn));
    EXPECT_EQ(marks.countOwn(), 239);
    EXPECT_EQ(marks.FindMark(239, SrMarkOwn).number, kSrNoMarkNumber) << "renumbered";
    // The mark at 1000 s was refused earlier and is not in the list, so the newcomer at 1001 s
    // takes number 239.
    marks.AddMark(mark(SrMarkOwn, 1001));
    EXPECT_EQ(marks.countOwn(), 240);
    EXPECT_EQ(timeToSeconds(marks.FindMark(239, SrMarkOwn).time) - timeToSeconds(kBase), 1001);
}

TEST(Marks, MoveRenameAndDelete)
{
    CSRMark marks;
    marks.AddMark(mark(SrMarkOwn, 1));
    marks.AddMark(mark(SrMarkOwn, 2));
    marks.AddMark(mark(SrMarkAll, 3, "all"));
    marks.AddMark(mark(SrMarkAll, 3, "all")); // set twice at the same moment

    // Moving own mark 0 behind the others renumbers.
    SrMark moved = marks.FindMark(0, SrMarkOwn);
    moved.time = CMyTime(kBase).AddSeconds(9);
    // The old-mark argument already holds the new time, yet the own mark is found, so its old time
    // is not needed to identify it.
    marks.ReinsertMark(CSRMark::ReinsertMove, moved, moved);
    EXPECT_EQ(listOf(marks), "0:0@2 1:0@3'all 1:1@3'all 0:1@9");

    // A "Mark all" that matched twice moves as two marks.
    const SrMark old = marks.FindMark(0, SrMarkAll);
    SrMark later = old;
    later.time = CMyTime(kBase).AddSeconds(20);
    // Here the old record must be passed unchanged: both marks at 3 s named "all" match it, and
    // both land at 20 s.
    marks.ReinsertMark(CSRMark::ReinsertMove, later, old);
    EXPECT_EQ(listOf(marks), "0:0@2 0:1@9 1:0@20'all 1:1@20'all");
    EXPECT_EQ(marks.countAll(), 2);

    // A rename changes the first match only.
    SrMark renamed = later;
    std::strcpy(renamed.name, "new");
    marks.ReinsertMark(CSRMark::ReinsertRename, renamed, later);
    EXPECT_EQ(listOf(marks), "0:0@2 0:1@9 1:0@20'all 1:1@20'new");

    // Deleting keeps the record, marked, and renumbers the rest.
    marks.DeleteMark(mark(SrMarkAll, 20, "all"));
    marks.DeleteMark(marks.FindMark(0, SrMarkOwn));
    EXPECT_EQ(listOf(marks), "x 0:0@9 x 1:0@20'new");
    EXPECT_EQ(marks.countOwn(), 1);
    EXPECT_EQ(marks.countAll(), 1);

    // Records are dropped by time whether deleted or not: the deleted one at 2 s and the live one
    // at 9 s go, the deleted one at 20 s stays.
    marks.RemoveMarksBefore(CMyTime(kBase).AddSeconds(10));
    EXPECT_EQ(listOf(marks), "x 1:0@20'new");
    EXPECT_EQ(marks.countOwn(), 0);
    marks.ClearMarks();
    EXPECT_TRUE(marks.marks().empty());
    EXPECT_EQ(marks.countAll(), 0);
}

TEST(Marks, FindsLookInTheRangeFromEitherEnd)
{
    CSRMark marks;
    marks.AddMark(mark(SrMarkOwn, 1, "", 500));
    marks.AddMark(mark(SrMarkAll, 4, "x"));
    marks.AddMark(mark(SrMarkOwn, 6));
    marks.AddMark(mark(SrMarkOwn, 8));
    const auto t = [](std::int64_t s, int ms = 0) {
        SystemTime r = CMyTime(kBase).AddSeconds(s);
        r.milliseconds = std::uint16_t(ms);
        return r;
    };
    const auto secondOf = [](const SrMark& m) {
        // A search without a result is recognised by the number, not by the time, and becomes -1.
        return m.number == kSrNoMarkNumber ? -1 : timeToSeconds(m.time) - timeToSeconds(kBase);
    };
    EXPECT_EQ(secondOf(marks.FindFirstMarkInRange(t(1, 500), t(7))), 1) << "bounds included, milliseconds count";
    EXPECT_EQ(secondOf(marks.FindFirstMarkInRange(t(1, 501), t(7))), 4);
    EXPECT_EQ(secondOf(marks.FindLastMarkInRange(t(0), t(7))), 6);
    EXPECT_EQ(secondOf(marks.FindLastMarkInRange(t(9), t(20))), -1);
    // The starting mark is given by number and kind: own 0 lies at 1.5 s, and the next in time is
    // the other kind's mark at 4 s.
    EXPECT_EQ(secondOf(marks.FindNextMarkInRange(0, SrMarkOwn, t(0), t(20))), 4) << "either kind follows";
    EXPECT_EQ(secondOf(marks.FindNextMarkInRange(0, SrMarkAll, t(0), t(7))), 6);
    EXPECT_EQ(secondOf(marks.FindNextMarkInRange(0, SrMarkAll, t(7), t(20))), 8) << "skips marks outside";
    // Own number 2 is the mark at 8 s, the last in the list, so nothing follows it.
    EXPECT_EQ(secondOf(marks.FindNextMarkInRange(2, SrMarkOwn, t(0), t(20))), -1);
    EXPECT_EQ(secondOf(marks.FindMark(5, SrMarkOwn)), -1);
}

TEST(Alerts, AreCappedAndDroppedFromTheOldestEnd)
{
    CSRAlert alerts;
    // The loop bound is inclusive and adds one alert more than fits, which pushes out the one at
    // second 0.
    for (int i = 0; i <= CSRAlert::kMaxAlerts; ++i)
        alerts.AddAlert(alert(i));
    ASSERT_EQ(alerts.alerts().size(), std::size_t(CSRAlert::kMaxAlerts));
    EXPECT_EQ(timeToSeconds(alerts.alerts().front().time), timeToSeconds(kBase) + 1);
    // Seconds 1 to 99 go, which is 99 alerts; the one exactly at the limit stays.
    alerts.RemoveAlertsBefore(CMyTime(kBase).AddSeconds(100));
    EXPECT_EQ(timeToSeconds(alerts.alerts().front().time), timeToSeconds(kBase) + 100);
    EXPECT_EQ(alerts.alerts().size(), std::size_t(CSRAlert::kMaxAlerts) - 99);
}

TEST(Alerts, BucketsSplitTheVisibleWindowByDivision)
{
    // Scale 3: five seconds per division. Alerts at these seconds before the
    // end; each bucket lists the newest first.
    const int ago[] = {31, 30, 28, 27, 12, 6, 5, 3, 1, 0};
    CSRAlert alerts;
    for (int a : ago)
        alerts.AddAlert(alert(1000 - a));
    const SystemTime end = CMyTime(kBase).AddSeconds(1000);
    const auto buckets = [&]() {
        std::string s;
        for (int b = 0; b < CSRAlert::kBuckets; ++b) {
            s += '[';
            // Ages are printed instead of times, which lets the expected strings be compared with
            // the bounds directly.
            for (const SrAlertRecord& r : alerts.bucket(b))
                s += std::to_string(timeToSeconds(end) - timeToSeconds(r.time)) + ' ';
            s += ']';
        }
        return s;
    };
    struct Case {
        int position;
        const char* expected;
    };
    const Case cases[] = {
        // A whole newest division: the window is the last 30 s, bounds at 5, 10, ... 30.
        {60, "[1 3 5 ][6 ][12 ][][][27 28 30 ][]"},
        // Two seconds of the newest division shown: bounds at 2, 7, ... 27, then 30.
        {62, "[1 ][3 5 6 ][12 ][][][27 ][28 30 ]"},
    };
    for (const Case& c : cases) {
        alerts.FillBuckets(3, c.position, end);
        EXPECT_EQ(buckets(), c.expected) << c.position;
    }
    // Scale 11 yields empty buckets although the alerts are still there, and the contents of the
    // previous fill are gone too.
    alerts.FillBuckets(11, 60, end);
    EXPECT_EQ(buckets(), "[][][][][][][]");
    alerts.ClearAlerts();
    alerts.FillBuckets(3, 60, end);
    EXPECT_EQ(buckets(), "[][][][][][][]");
}
