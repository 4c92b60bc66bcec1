/*
 * Checks the calculations behind the transmitter pane without a window or a device: the name text,
 * the alert and peak displays, the battery and sync icons and the delay texts. Most tests fill a
 * ChannelRecord, call one function and compare the result. The alert sequence and the peak hold
 * keep state between calls, so there the order of calls and the times passed in matter.
 */
#include "devconfig/SystemDelay.h"
#include "devconfig/TransmitterPaneLogic.h"
#include "model/DeviceRecords.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {
// The two names differ, so a result tells which field it came from. Both literals fill 16 bytes,
// which leaves no stray bytes behind the text.
ChannelRecord channel()
{
    ChannelRecord ch;
    std::memcpy(ch.transmitterSettings.transmitterName, "TX-1\0\0\0\0\0\0\0\0\0\0\0\0", 16);
    std::memcpy(ch.transmitterStatus.transmitterLabel, "REPORTED\0\0\0\0\0\0\0\0", 16);
    return ch;
}
} // namespace

TEST(TransmitterDisplayText, ByLinkAndPowerSave)
{
    // Offline the text passed in wins, and online with valid data the transmitter's own name does.
    // Otherwise powerSave 3 gives SLEEP, or the reported label if status4 and status3 are set and
    // status0 is 0; with status0 at 1 the same row falls to NO DATA.
    struct Case {
        bool online;
        std::uint8_t valid, linkUp, state, powerSave, statusName;
        const char* text;
        bool sleepName;
    } cases[] = {
        {false, 0, 0, 0, 5, 0, "STORED", false},
        {true, 1, 0, 0, 5, 0, "TX-1", false},
        {true, 0, 0, 0, 1, 0, "NO DATA", false},
        {true, 0, 0, 0, 3, 0, "SLEEP", false},
        {true, 0, 1, 1, 3, 1, "NO DATA", false},  // RF remote link lost
        {true, 0, 1, 0, 0, 1, "NO DATA", false},  // awake
        {true, 0, 1, 0, 3, 1, "REPORTED", true},
        {true, 0, 1, 0, 3, 0, "SLEEP", false},
    };
    for (const Case& c : cases) {
        ChannelRecord ch = channel();
        ch.transmitterSettings.batteryValid = c.valid;
        ch.transmitterStatus.status3 = c.linkUp;
        ch.transmitterStatus.status0 = c.state;
        ch.transmitterSettings.powerSave = c.powerSave;
        ch.transmitterStatus.status4 = c.statusName;
        const TransmitterDisplayText t = ComputeTransmitterDisplayText(ch, QStringLiteral("STORED"), c.online);
        EXPECT_EQ(t.text, QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(t.sleepName, c.sleepName) << c.text;
    }
}

TEST(AfAlertSequence, ModesAndSteps)
{
    ChannelRecord ch = channel();
    ch.channelStatus.afOutput = 0;
    ch.channelStatus.channelAlerts = 0x50; // encryption + codec
    // The mode is a sum: 1 for muting, 2 for codec and 4 for encryption. All three give 7; at
    // model 3 the codec part drops out, leaving 5.
    EXPECT_EQ(AfAlertMode(ch, 4), 7);
    EXPECT_EQ(AfAlertMode(ch, 3), 5); // codec only counts above model 3
    ch.channelStatus.afOutput = 1;
    ch.channelStatus.channelAlerts = 0;
    EXPECT_EQ(AfAlertMode(ch, 4), 0);

    // All three: muting, codec, encryption, dark box, then over again; only a
    // change of the phase moves on.
    AfAlertSequence seq;
    int phase = 0;
    std::vector<int> seen{seq.Advance(7, phase)};
    EXPECT_EQ(seq.Advance(7, phase), 5);
    // The phase flips on each pass, so five passes make five steps: after the first 5 come 4, 3, 2
    // and then 5, 4 again.
    for (int i = 0; i < 5; ++i)
        seen.push_back(seq.Advance(7, phase ^= 1));
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2, 5, 4}));

    AfAlertSequence muted;
    // A braced list is evaluated from left to right, so the three calls run in the order written.
    // Muting alone swaps between 5 and 1.
    std::vector<int> m{muted.Advance(1, 0), muted.Advance(1, 1), muted.Advance(1, 0)};
    EXPECT_EQ(m, (std::vector<int>{5, 1, 5}));
}

TEST(AfPeakHold, TwoSecondsAndHold)
{
    // The clock starts at 100. At 101 the 20 is one second old and stays; at 103 it is past two
    // seconds and the later 5 takes over.
    AfPeakHold hold(100);
    hold.Feed(20);
    EXPECT_EQ(hold.Marker(0, 100), 20);
    hold.Feed(5);
    EXPECT_EQ(hold.Marker(0, 101), 20);
    EXPECT_EQ(hold.Marker(0, 103), 5); // falls to the last two seconds' highest

    AfPeakHold held(0);
    held.Feed(25);
    held.Feed(3);
    // The times 0, 3, 6 and 9 go well past the two seconds, yet mode 1 keeps 25. Mode 2 below
    // gives -1, no marker.
    for (std::int64_t t = 0; t < 10; t += 3)
        EXPECT_EQ(held.Marker(1, t), 25);
    EXPECT_EQ(held.Marker(2, 0), -1);
}

TEST(BatteryIcon, LevelsBlinkAndNone)
{
    struct Case {
        bool live;
        std::uint8_t valid, battery;
        bool blink;
        BatteryIcon::Kind kind;
        int level;
    } cases[] = {
        {true, 1, 0, true, BatteryIcon::Level, 8},   {true, 1, 13, true, BatteryIcon::Level, 4},
        {true, 1, 18, true, BatteryIcon::Level, 1},  {true, 1, 20, true, BatteryIcon::None, -1},
        {true, 1, 25, true, BatteryIcon::None, -1},  {true, 0, 0, true, BatteryIcon::None, -1},
        {false, 1, 0, true, BatteryIcon::None, -1},  {true, 1, 0xC3, true, BatteryIcon::Empty, 0},
        {true, 1, 0xC3, false, BatteryIcon::None, -1},
    };
    for (const Case& c : cases) {
        ChannelRecord ch = channel();
        ch.transmitterSettings.batteryValid = c.valid;
        ch.transmitterSettings.battery = c.battery;
        const BatteryIcon icon = ComputeBatteryIcon(ch, c.live, c.blink);
        EXPECT_EQ(icon.kind, c.kind) << int(c.battery);
        // The level is compared for Level rows alone; the numbers in the other rows are fillers.
        if (c.kind == BatteryIcon::Level) {
            EXPECT_EQ(icon.level, c.level) << int(c.battery);
        }
    }
}

TEST(SyncIcon, BySettingAndReport)
{
    // The low half is the setting and the high half the report. Setting 0 follows the report, so
    // 0x10 gives External, while setting 1 gives Internal even in 0x11.
    EXPECT_EQ(ComputeSyncIcon(0x00, false, false), SyncIcon::Internal);
    EXPECT_EQ(ComputeSyncIcon(0x10, false, false), SyncIcon::External);
    EXPECT_EQ(ComputeSyncIcon(0x11, false, false), SyncIcon::Internal);
    EXPECT_EQ(ComputeSyncIcon(0x02, true, false), SyncIcon::External);
    EXPECT_EQ(ComputeSyncIcon(0x02, false, false), SyncIcon::None);  // blinks
    EXPECT_EQ(ComputeSyncIcon(0x02, false, true), SyncIcon::External); // steady while lost
    EXPECT_EQ(ComputeSyncIcon(0x03, true, false), SyncIcon::None);
}

TEST(SystemDelay, FormulaRangeMaxAndDashes)
{
    SystemDelayInput in;
    // The count is divided by 192 for code 1 and by 176.4 for code 4: 411 / 192 = 2.14 and 441 /
    // 176.4 = 2.5.
    in.channel[0].digital = {1, 411}; // 2.14 ms
    in.channel[1].digital = {1, 496}; // 2.58 ms
    in.channel[0].analog = {1, 2362}; // 12.3 ms: out of range
    in.channel[1].analog = {4, 441};  // 2.5 ms at 44.1 kHz
    in.channel[0].transmitterValid = in.channel[1].transmitterValid = true;

    auto t = ComputeDelayTexts(in);
    EXPECT_EQ(t[0], "2.1ms");
    EXPECT_EQ(t[1], "0.0ms");
    // 2.58 becomes 2.5: the text is cut to one decimal, not rounded. The out-of-range value above
    // shows as 0.0.
    EXPECT_EQ(t[2], "2.5ms");
    EXPECT_EQ(t[3], "2.5ms");

    in.delayAdjust = true;
    t = ComputeDelayTexts(in);
    // With both transmitters valid, CH1 gives up its own 2.1 and 0.0 for the longer 2.5.
    EXPECT_EQ(t[0], "2.5ms");
    EXPECT_EQ(t[2], "2.5ms");
    EXPECT_EQ(t[1], "2.5ms");

    in.channel[1].transmitterValid = false; // no longer both: own values, CH2 dashes
    t = ComputeDelayTexts(in);
    EXPECT_EQ(t[0], "2.1ms");
    EXPECT_EQ(t[2], "-.-ms");

    in.channel[1].transmitterValid = true;
    // CH1 and CH2 now show dashes for different reasons, a codec mismatch and a missing channel,
    // although both transmitters are valid again.
    in.channel[0].codecMismatch = true;
    in.channelPresence = 0x01; // CH2 absent
    t = ComputeDelayTexts(in);
    EXPECT_EQ(t[0], "-.-ms");
    EXPECT_EQ(t[2], "-.-ms");

    in.disconnected = true;
    for (const QString& s : ComputeDelayTexts(in))
        EXPECT_EQ(s, "-.-ms");
}
