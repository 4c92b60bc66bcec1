// The emulator reports what the recorder reads of a channel's status.
#include "devsim/Layout.h"
#include "devsim/ReceiverModel.h"
#include "link/DevicePacket.h"
#include "model/DeviceRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <cstring>

TEST(EmulatedStatus, ReportsDiversityLevelAndIntervalExtremes)
{
    devsim::ReceiverModel rx(0x0200007Fu, 3); // a model with extended status
    ASSERT_TRUE(rx.extendedStatus());
    // Polled several times because the levels move: the bounds must hold at each poll, and the
    // spread between minimum and maximum needs an earlier poll to compare with.
    for (int poll = 0; poll < 5; ++poll) {
        DevicePacket request;
        request.kind = 1;
        request.command = 16;
        request.payload = {0xFF};
        const auto reply = rx.handle(request.encode());
        DevicePacket status;
        ASSERT_EQ(DevicePacket::decode(reply, status), FrameError::None);
        ChannelStatusBlock s;
        // Checked before the copy so that memcpy stays inside the payload; the first channel's
        // block follows the unit block.
        ASSERT_GE(status.payload.size(), devsim::layout::unit::Size + sizeof s);
        std::memcpy(&s, status.payload.data() + devsim::layout::unit::Size, sizeof s);
        EXPECT_EQ(s.rfLevelDiversity, std::max(s.rfLevelA, s.rfLevelB)) << poll;
        for (auto [level, max, min] : {std::tuple{s.rfLevelA, s.rfMaxA, s.rfMinA},
                                       std::tuple{s.rfLevelB, s.rfMaxB, s.rfMinB},
                                       std::tuple{s.rfLevelDiversity, s.rfMaxDiversity, s.rfMinDiversity}}) {
            EXPECT_LE(min, level) << poll;
            EXPECT_GE(max, level) << poll;
            EXPECT_GT(level, 0) << poll;
        }
        if (poll > 0) {
            EXPECT_LT(s.rfMinA, s.rfMaxA) << "the level moved between polls";
        }
        // Swaps the two bytes of a word read on a little-endian machine: 0D D4 on the wire is read
        // as 0xD40D and turns into 0x0DD4, which is 3540, the least value allowed below.
        const int ql = (s.meterWord >> 8) | ((s.meterWord & 0xFF) << 8); // big-endian on the wire
        EXPECT_GE(ql, 3540) << "a quality word on the meter's scale";
        EXPECT_LT(ql, 5100);
    }
}

TEST(EmulatedStatus, ASilentChannelIsReportedAbsent)
{
    devsim::ReceiverModel rx(0x0200007Fu, 3);
    // Counted from 0, so 1 silences CH2.
    rx.silentChannel = 1;
    DevicePacket request;
    request.kind = 1;
    request.command = 16;
    request.payload = {0xFF};
    DevicePacket status;
    ASSERT_EQ(DevicePacket::decode(rx.handle(request.encode()), status), FrameError::None);
    // One bit for each channel, CH1 in the lowest: 0x01 has CH1's bit set and CH2's clear.
    EXPECT_EQ(status.payload[devsim::layout::unit::ChannelPresence], 0x01) << "CH2 absent, CH1 present";
}
