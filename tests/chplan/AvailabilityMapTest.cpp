/*
 * Tests how selected bands, TV channels, other devices and scan peaks block frequencies in a map
 * with one byte per 25 kHz step, where 0 means blocked. Inputs are first entered into the model,
 * then ComputeAvailabilityMap builds the map, and only after that can it be read. Peaks and
 * devices are keyed by their step from 470 MHz, and each TV channel also has a slot pointing to
 * its lowest entry. The last test covers the rounding to kHz that such steps rely on.
 */
#include "AdviserFixture.h"

#include <gtest/gtest.h>

using namespace adviserfixture;

namespace {

// The blocked runs of the map, as [first, last] index pairs.
std::vector<std::pair<int, int>> blockedRuns(const std::vector<quint8>& map)
{
    // A blocked index extends the last run if it follows directly, else it opens a new one: 1 0 0
    // 1 0 gives {1, 2} and {4, 4}. No blocked byte gives an empty list.
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < static_cast<int>(map.size()); ++i) {
        if (map[static_cast<size_t>(i)] != 0)
            continue;
        if (!runs.empty() && runs.back().second == i - 1)
            runs.back().second = i;
        else
            runs.push_back({i, i});
    }
    return runs;
}

using Runs = std::vector<std::pair<int, int>>;

} // namespace

TEST(AvailabilityMap, GridOfTheRange)
{
    Adviser a;
    // From 470 to 714 MHz there are 244000 / 25 = 9760 steps, plus one for the end point. The map
    // adds 40 bytes in front and 41 behind, so that guards can reach past the range.
    EXPECT_EQ(a.params->gridPoints, 9761);
    EXPECT_EQ(a.params->availabilityMap.size(), 9842u);
    a.model->ComputeAvailabilityMap(); // nothing selected: all usable
    EXPECT_TRUE(blockedRuns(a.params->availabilityMap).empty());
}

TEST(AvailabilityMap, BlocksOfEveryInput)
{
    // Index = 40 (margin) + step from 470 MHz.
    struct Case {
        const char* name;
        std::function<void(ChannelPlanAdviserModel&)> enter;
        Runs blocked;
    };
    // The ticks are copied into the returned function, which runs later in the loop. Ticks alone
    // have no effect until CollectSelectedBands turns them into selected bands.
    const auto bands = [](std::vector<bool> ticks) {
        return [ticks](ChannelPlanAdviserModel& m) {
            m.pages.bandTicks = ticks;
            m.CollectSelectedBands();
        };
    };
    // Ticks channel 0, 470 to 476 MHz, which is 240 steps or indexes 40 to 279; the step at 476
    // MHz belongs to the next channel.
    const auto tv = [](quint16 guard) {
        return [guard](ChannelPlanAdviserModel& m) {
            m.header().tvFlag = 1;
            m.header().tvGuardKhz = guard;
            m.pages.tvTicks.assign(40, false);
            m.pages.tvTicks[0] = true;
            m.CollectSelectedTvChannels();
        };
    };
    // Around TV channels, devices and peaks a guard blocks one step less per side than it holds.
    // 250 kHz is 10 steps and blocks 9, from 31 to 288; 500 kHz blocks 19 per side, 39 with the
    // centre. Guards of 0 and 25 therefore give the same result. A band edge counts its own step,
    // so 125 kHz blocks five, 9800 to 9804.
    const std::vector<Case> cases{
        {"start guard 25: the first step", bands({true, false}), {{40, 40}}},
        {"end guard 125: five steps from the end step", bands({false, true}), {{9800, 9804}}},
        {"TV guard 25: exactly the width", tv(25), {{40, 279}}},
        {"TV guard 250: 225 kHz each side", tv(250), {{31, 288}}},
        {"TV guard 0: exactly the width", tv(0), {{40, 279}}},
        {"TV without the check", [&](ChannelPlanAdviserModel& m) { tv(250)(m); m.header().useTvChannels = 0; }, {}},
        {"other device, guard 500: 39 steps",
         [](ChannelPlanAdviserModel& m) {
             m.header().otherDeviceFlag = 1;
             m.availability.AddOtherDevice(520000);
         },
         {{40 + 2000 - 19, 40 + 2000 + 19}}},
        {"peak above the threshold, guard 125: 9 steps",
         [](ChannelPlanAdviserModel& m) {
             m.header().scanFlag = 1;
             // The threshold is 20 and the level must exceed it: 21 blocks and 20 in the next case
             // does not.
             m.availability.AddScanPeak(530000, 21);
         },
         {{40 + 2400 - 4, 40 + 2400 + 4}}},
        {"peak at the threshold: nothing",
         [](ChannelPlanAdviserModel& m) {
             m.header().scanFlag = 1;
             m.availability.AddScanPeak(530000, 20);
         },
         {}},
        {"peak without the scan flag: nothing", [](ChannelPlanAdviserModel& m) { m.availability.AddScanPeak(530000, 90); }, {}},
    };
    for (const Case& c : cases) {
        // A new adviser for each case keeps the inputs of one from blocking steps in the next.
        Adviser a;
        c.enter(*a.model);
        a.model->ComputeAvailabilityMap();
        EXPECT_EQ(blockedRuns(a.params->availabilityMap), c.blocked) << c.name;
    }
}

TEST(AvailabilityMap, HugeGuardsStayInsideTheMap)
{
    // 65,535 kHz guards from a file: 2,620 steps each side, clipped.
    Adviser a;
    ChannelPlanAdviserModel& m = *a.model;
    CpaFileHeader& h = m.header();
    h.tvFlag = h.otherDeviceFlag = h.scanFlag = 1;
    h.tvGuardKhz = h.otherDeviceGuardKhz = h.spectrumGuardKhz = 65535;
    m.pages.tvTicks.assign(40, false);
    m.pages.tvTicks[39] = true; // 704-710 MHz, near the top
    m.CollectSelectedTvChannels();
    m.availability.AddOtherDevice(470000);
    m.availability.AddScanPeak(713975, 200);
    m.pages.bandTicks = {true, true};
    m.CollectSelectedBands();
    // The guards are overwritten after CollectSelectedBands, which fills the list, and before the
    // map is computed from it.
    m.selectedBands[0].startGuard = m.selectedBands[1].endGuard = 65535;
    m.ComputeAvailabilityMap();
    // Band start and the device at 470 MHz from index 0; the TV channel and
    // the peak up to the last byte.
    EXPECT_EQ(blockedRuns(a.params->availabilityMap), (Runs{{0, 40 + 2620}, {40 + 9360 - 2620, 9841}}));
}

TEST(AvailabilityMap, ChannelAvailability)
{
    Adviser a;
    ChannelPlanAdviserModel& m = *a.model;
    m.header().otherDeviceFlag = 1;
    m.availability.AddOtherDevice(520000);
    m.ComputeAvailabilityMap();
    // With the guard of 500 kHz the device blocks 19 steps per side: 520475 is step 19 and
    // blocked, 520500 is step 20 and free.
    EXPECT_FALSE(m.availability.IsFrequencyAvailable(520000));
    EXPECT_FALSE(m.availability.IsFrequencyAvailable(520475));
    EXPECT_TRUE(m.availability.IsFrequencyAvailable(520500));
    // The end point of the range is still a usable frequency.
    EXPECT_TRUE(m.availability.IsFrequencyAvailable(714000));
    EXPECT_FALSE(m.availability.IsFrequencyAvailable(469000)); // below the range: the unsigned step wraps
    EXPECT_FALSE(m.availability.IsFrequencyAvailable(400000)); // wraps far beyond the map
    EXPECT_FALSE(m.availability.IsFrequencyAvailable(800000));
}

TEST(AvailabilityMap, ScanPeaksPerStep)
{
    Adviser a;
    ChannelPlanAdviserModel& m = *a.model;
    struct Step { quint32 kHz; quint8 level; quint32 keptKHz; quint8 keptLevel; };
    // All on step 2400 (530,000 kHz): equal levels keep the first frequency,
    // only a strictly higher level replaces it.
    for (const Step& s : {Step{530010, 30, 530010, 30}, Step{530000, 30, 530010, 30}, Step{530020, 29, 530010, 30},
                          Step{530000, 31, 530000, 31}, Step{530005, 255, 530000, 31}}) {
        // All five frequencies fall on one step, since 60010 / 25 is cut to 2400. The last entry
        // is an exception to the level rule: 255 is higher than 31 but does not replace it.
        m.availability.AddScanPeak(s.kHz, s.level);
        ASSERT_EQ(m.availability.peaks.size(), 1u);
        EXPECT_EQ(m.availability.peaks.at(2400).kHz, s.keptKHz) << s.kHz;
        EXPECT_EQ(m.availability.peaks.at(2400).level, s.keptLevel) << s.kHz;
    }
    m.availability.AddScanPeak(900000, 50); // outside the adviser's range
    m.availability.AddScanPeak(400000, 50);
    EXPECT_EQ(m.availability.peaks.size(), 1u);

    // A TV channel's slot holds its lowest peak (position + 1).
    m.availability.AddScanPeak(532000, 10);
    // The peak at 532 MHz is step 2480, in the same TV channel as step 2400, so the slot keeps the
    // lower one. The added 1 leaves 0 free for an empty slot.
    EXPECT_EQ(a.params->peakSlots[10], 2400 + 1);
    m.availability.AddScanPeak(537000, 10);
    EXPECT_EQ(a.params->peakSlots[11], 2680 + 1);
    m.availability.AddScanPeak(536500, 10);
    // 536.5 MHz is step 2660, below the 2680 stored so far, so a lower peak arriving later takes
    // over the slot.
    EXPECT_EQ(a.params->peakSlots[11], 2660 + 1);
}

TEST(AvailabilityMap, OtherDevicesOfStep4)
{
    Adviser a;
    ChannelPlanAdviserModel& m = *a.model;
    // A result of zero or more is the step of the new entry, 61000 / 25 = 2440 for 531 MHz. -2
    // stands for a TV channel that cannot be selected, -1 for a duplicate or a frequency outside
    // the range.
    EXPECT_EQ(m.availability.AddOtherDevice(478000), -2); // TV channel 1 cannot be selected
    EXPECT_EQ(m.availability.AddOtherDevice(531000), 2440);
    EXPECT_EQ(m.availability.AddOtherDevice(531000), -1);
    EXPECT_EQ(m.availability.AddOtherDevice(530500), 2420);
    // 535975 and 536000 are neighbouring steps on both sides of a TV channel border, which the
    // removals below depend on.
    EXPECT_EQ(m.availability.AddOtherDevice(535975), 2639);
    EXPECT_EQ(m.availability.AddOtherDevice(536000), 2640); // TV channel 11
    EXPECT_EQ(m.availability.AddOtherDevice(900000), -1);
    EXPECT_EQ(a.params->otherDeviceSlots[10], 2420 + 1);

    // Removing the slot's entry hands the slot on within the TV channel only.
    m.availability.RemoveOtherDevice(2420);
    EXPECT_EQ(a.params->otherDeviceSlots[10], 2440 + 1);
    m.availability.RemoveOtherDevice(2440);
    EXPECT_EQ(a.params->otherDeviceSlots[10], 2639 + 1);
    m.availability.RemoveOtherDevice(2639);
    // The next remaining entry is step 2640, but it belongs to channel 11. Slot 10 must become
    // empty instead of pointing across the border.
    EXPECT_EQ(a.params->otherDeviceSlots[10], 0);
    EXPECT_EQ(a.params->otherDeviceSlots[11], 2640 + 1);
    m.availability.RemoveAllOtherDevices();
    EXPECT_TRUE(m.availability.otherDevices.empty());
    EXPECT_EQ(a.params->otherDeviceSlots[11], 0);
}

TEST(AvailabilityMap, FrequencyHelpers)
{
    struct Case { double mhz; qint64 kHz; };
    // Rounds to the nearest kHz, negative values included: 470024.9 becomes 470025 and 0.4 becomes
    // 0. Cutting off instead would turn the float 512.050, stored slightly below that value, into
    // 512049, which is off the 25 kHz grid.
    for (const Case& c : {Case{512.050, 512050}, Case{470.025, 470025}, Case{470.0249, 470025}, Case{0.0004, 0},
                          Case{-0.001, -1}, Case{606.5, 606500}})
        EXPECT_EQ(MhzToKhz(c.mhz), c.kHz) << c.mhz;
    // The float of a channel plan, too.
    EXPECT_EQ(MhzToKhz(512.050f), 512050);
    struct Snap { quint32 in, out; };
    // Only a value exactly 1 kHz below a multiple of 25 is raised, which repairs a truncated
    // 512049. Two below or one above stays as it is, so real off-grid input is not hidden.
    for (const Snap& s : {Snap{512049, 512050}, Snap{512050, 512050}, Snap{512048, 512048}, Snap{512051, 512051}})
        EXPECT_EQ(SnapTruncatedKhz(s.in), s.out) << s.in;
}
