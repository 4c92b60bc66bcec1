/*
 * Checks how polled events become one sample per second and how the sample ring keeps their times.
 * A test starts the cursor with a first tick, adds events, advances the manual clock and ticks
 * again; that tick closes the seconds passed since the cursor. Elapsed time comes from the
 * monotonic second, while local time only supplies the stamps, so clock jumps and daylight saving
 * can be tested apart from the sample count. The last test works on the ring alone.
 */
#include "RecorderFixture.h"

#include "rfchart/MyTime.h"

namespace {

class Samples : public RecorderFixture {
protected:
    Samples() { data.SetDevice(std::int32_t(kAddress), manager); }

    // Starts the cursor: the first tick closes nothing.
    void start() { ASSERT_TRUE(data.Tick()); }
    // One digit per sample, oldest first: 0 for no data, 1 for plain data, 2 and 3 for data after
    // the daylight-saving switch to on and to off.
    std::string flagsOf() const
    {
        std::string s;
        for (int i = 0; i < data.Samples().size(); ++i)
            s += char('0' + data.Samples()[i].flags);
        return s;
    }

    CSRData data{clock};
};

} // namespace

TEST_F(Samples, ATickInTheSameSecondClosesNothingAndKeepsTheEvents)
{
    start();
    poll(data, 40, 41, 42);
    // The current second is still open, so the tick reports true but leaves the event waiting for
    // a later one.
    EXPECT_TRUE(data.Tick());
    EXPECT_EQ(data.Samples().size(), 0);
    EXPECT_EQ(data.EventCount(), 1);
}

TEST_F(Samples, ASecondWithoutEventsIsANoDataSample)
{
    start();
    clock.advance(1);
    EXPECT_FALSE(data.Tick());
    ASSERT_EQ(data.Samples().size(), 1);
    EXPECT_EQ(data.Samples()[0], kSrNoDataSample);
    // Compares the raw bytes, which fixes the layout of a sample: flags first, nine levels, then
    // the two bytes of the quality minimum.
    const std::uint8_t expected[12] = {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0xFF, 0xFF};
    EXPECT_EQ(0, std::memcmp(&data.Samples()[0], expected, sizeof expected));
    // The sample bears the second that was closed, not the one in which the tick ran.
    EXPECT_TRUE(sameSecond(data.Samples().timeAt(0), at(2024, 3, 31, 1, 59, 50)));
}

TEST_F(Samples, TwentyEventsGiveTheTruncatedMeanAndTheFirmwaresExtremes)
{
    struct Case {
        const char* version;
        std::uint8_t maxA, minA, maxC, minC;
    };
    // 1.1 follows the polled levels; 1.2 takes the receiver's reported extremes (level +-10).
    const Case cases[] = {{"1.10", 59, 40, 79, 60}, {"1.19", 59, 40, 79, 60}, {"1.20", 69, 30, 89, 50}};
    for (const Case& c : cases) {
        setVersion(c.version);
        CSRData d(clock);
        d.SetDevice(std::int32_t(kAddress), manager);
        ASSERT_TRUE(d.Tick());
        // The sum of 40..59 is 990, and 990 / 20 = 49.5 is cut to 49.
        for (int i = 0; i < 20; ++i)
            poll(d, std::uint8_t(40 + i), std::uint8_t(50 + i), std::uint8_t(60 + i), std::uint16_t(4000 + i));
        clock.advance(1);
        EXPECT_TRUE(d.Tick()) << c.version;
        ASSERT_EQ(d.Samples().size(), 1) << c.version;
        const SrSample& s = d.Samples()[0];
        EXPECT_EQ(s.flags, SrData);
        EXPECT_EQ(s.avgA, 49) << "40..59 average 49.5";
        EXPECT_EQ(s.avgB, 59);
        EXPECT_EQ(s.avgC, 69);
        EXPECT_EQ(s.maxA, c.maxA) << c.version;
        EXPECT_EQ(s.minA, c.minA) << c.version;
        EXPECT_EQ(s.maxC, c.maxC) << c.version;
        EXPECT_EQ(s.minC, c.minC) << c.version;
        EXPECT_EQ(s.qlMin, 4000);
        EXPECT_EQ(d.EventCount(), 0);
    }
}

TEST_F(Samples, AGapBetweenDataSecondsIsFilledWithNoDataSamples)
{
    start();
    poll(data, 40, 40, 40);
    clock.advance(3);
    poll(data, 50, 50, 50);
    poll(data, 50, 50, 50);
    poll(data, 50, 50, 50);
    clock.advance(1);
    // One late tick closes four seconds. Events are sorted by the second they arrived in, so the
    // first and fourth have data and the two between are filled. The tick reports false although
    // its last second has data.
    EXPECT_FALSE(data.Tick());
    EXPECT_EQ(flagsOf(), "1001");
    EXPECT_EQ(data.Samples()[3].avgA, 50);
    EXPECT_EQ(data.EventCount(), 0);
}

TEST_F(Samples, ADayIsKeptAndTheNextSecondDropsTheOldest)
{
    start();
    // One tick has to fill the ring to the brim, so the next second must push out the oldest
    // sample.
    clock.advance(SrSampleRing::kCapacity);
    EXPECT_FALSE(data.Tick());
    ASSERT_EQ(data.Samples().size(), SrSampleRing::kCapacity);
    const std::int64_t firstBefore = data.Samples().secondsAt(0);

    poll(data, 40, 40, 40);
    clock.advance(1);
    EXPECT_TRUE(data.Tick());
    ASSERT_EQ(data.Samples().size(), SrSampleRing::kCapacity);
    EXPECT_EQ(data.Samples().last().flags, SrData);
    // Dropping one sample moves the start by one second, so the remaining samples keep their
    // times.
    EXPECT_EQ(data.Samples().secondsAt(0), firstBefore + 1);
    EXPECT_EQ(data.Samples().secondsAt(SrSampleRing::kCapacity - 1), firstBefore + SrSampleRing::kCapacity);
}

TEST_F(Samples, DaylightSavingFlagsTheNextDataSampleWithoutFillingOrRepeatingAnHour)
{
    start();
    poll(data, 40, 40, 40);
    clock.advance(1);
    data.Tick();
    // Spring forward: local time jumps an hour, the data go on second by second.
    clock.setDst(1);
    poll(data, 41, 41, 41);
    clock.advance(1);
    EXPECT_TRUE(data.Tick());
    // Fall back.
    clock.setDst(0);
    poll(data, 42, 42, 42);
    clock.advance(1);
    EXPECT_TRUE(data.Tick());

    EXPECT_EQ(flagsOf(), "123");
    const SrSampleRing& s = data.Samples();
    EXPECT_TRUE(sameSecond(s.timeAt(0), at(2024, 3, 31, 1, 59, 50)));
    // The second after 1:59:50 is stamped an hour ahead, 2:59:51, and the next one is back at
    // 1:59:52: three samples, no hour filled in.
    EXPECT_TRUE(sameSecond(s.timeAt(1), at(2024, 3, 31, 2, 59, 51)));
    EXPECT_TRUE(sameSecond(s.timeAt(2), at(2024, 3, 31, 1, 59, 52)));
}

TEST_F(Samples, AClockCorrectionChangesNoSampleCount)
{
    start();
    // Unlike a daylight-saving switch, a jump of the local clock leaves plain data flags and
    // exactly one sample per elapsed second, even when it goes back a day.
    for (std::int64_t jump : {-3600, 7200, -86400}) {
        poll(data, 40, 40, 40);
        clock.jumpLocal(jump);
        clock.advance(1);
        EXPECT_TRUE(data.Tick()) << jump;
    }
    EXPECT_EQ(flagsOf(), "111");
}

TEST_F(Samples, FillingUntilNowCountsElapsedSecondsUpToADay)
{
    struct Case {
        std::int64_t elapsed;
        int expected;
    };
    // The last case exceeds the ring, so only its newest kCapacity seconds remain.
    const Case cases[] = {{0, 0}, {100, 100}, {2 * 86400 + 5, SrSampleRing::kCapacity}};
    for (const Case& c : cases) {
        CSRData d(clock);
        const platform::WallClockReading begin = clock.read();
        clock.advance(c.elapsed);
        // A clock correction meanwhile changes nothing.
        clock.jumpLocal(-3600);
        d.FillNoDataUntilNow(begin);
        ASSERT_EQ(d.Samples().size(), c.expected) << c.elapsed;
        EXPECT_TRUE(d.gapFilled());
        EXPECT_EQ(d.cursor(), clock.read().monotonicSecond);
        if (c.expected == 0)
            continue;
        // Times are counted from the local time at the beginning, so the correction of an hour
        // does not appear in them. The last filled second is the one before now.
        EXPECT_EQ(d.Samples().secondsAt(d.Samples().size() - 1), timeToSeconds(begin.local) + c.elapsed - 1);
        // The first tick after a fill reports data even for a second without.
        clock.advance(1);
        EXPECT_TRUE(d.Tick());
        EXPECT_FALSE(d.gapFilled());
        EXPECT_EQ(d.Samples().size(), std::min(c.expected + 1, SrSampleRing::kCapacity));
    }
}

TEST_F(Samples, ClearEmptiesTheDataAndTheNextTickStartsAFreshCursor)
{
    start();
    poll(data, 40, 40, 40);
    clock.advance(5);
    data.Tick();
    // The row state is set before clearing to show that Clear leaves it alone while samples,
    // events and cursor go.
    data.setRowState(SrRowCapturing);
    data.Clear();
    EXPECT_EQ(data.Samples().size(), 0);
    EXPECT_EQ(data.EventCount(), 0);
    EXPECT_FALSE(data.started());
    EXPECT_EQ(data.rowState(), SrRowCapturing);
    clock.advance(100);
    // The cursor starts afresh here, so the 100 seconds before this tick leave no samples.
    EXPECT_TRUE(data.Tick());
    EXPECT_EQ(data.Samples().size(), 0);
    clock.advance(1);
    data.Tick();
    EXPECT_EQ(data.Samples().secondsAt(0), timeToSeconds(clock.read().local) - 1);
}

TEST(SampleRing, TimesFollowTheShiftsAndSurviveDroppingThem)
{
    SrSampleRing ring;
    ring.setStart(at(2024, 10, 27, 2, 59, 58));
    SrSample s = kSrNoDataSample;
    s.flags = SrData;
    ring.push(s);
    s.flags = SrDataDstEnded;
    ring.push(s); // back one hour
    s.flags = SrData;
    ring.push(s);
    s.flags = SrDataDstBegan;
    ring.push(s); // forward again
    const std::int64_t t0 = timeToSeconds(at(2024, 10, 27, 2, 59, 58));
    // A flagged sample shifts itself and those after it: the second goes back 3600 s, the fourth
    // forward again, which cancels out to t0 + 3.
    const std::int64_t expected[] = {t0, t0 + 1 - 3600, t0 + 2 - 3600, t0 + 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ring.secondsAt(i), expected[i]) << i;
    EXPECT_EQ(ring.startSeconds(), t0);

    // The sample that carried the shift back is among those dropped, so the start time has to take
    // over its 3600 s.
    ring.dropOldest(2);
    EXPECT_EQ(ring.secondsAt(0), expected[2]);
    EXPECT_EQ(ring.secondsAt(1), expected[3]);
    EXPECT_EQ(ring.startSeconds(), t0 + 2 - 3600);

    // More samples than the ring can hold: the old ones are pushed out, but the time of the last
    // still counts all those added.
    ring.pushNoData(SrSampleRing::kCapacity + 10);
    EXPECT_EQ(ring.size(), SrSampleRing::kCapacity);
    EXPECT_EQ(ring.secondsAt(ring.size() - 1), expected[3] + SrSampleRing::kCapacity + 10);
    // The ring may wrap around in its storage, so a range comes back as two pieces that together
    // cover it.
    const auto runs = ring.runs(0, ring.size());
    EXPECT_EQ(runs[0].size() + runs[1].size(), std::size_t(SrSampleRing::kCapacity));
}
