/*
 * Supplies time helpers and a test base that puts receiver levels into a recording object. The
 * constructor registers the receiver and finds its first channel; a test then sets the version if
 * needed, polls levels into its data object and moves the clock itself.
 */
#pragma once
// A recorder under a manual wall clock, with one registered receiver whose
// firmware version a test chooses.
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/WallClock.h"
#include "rfchart/SRData.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>

// Milliseconds and weekday are not filled in from the arguments; a test that needs milliseconds
// sets them afterwards.
inline SystemTime at(int year, int month, int day, int hour, int minute, int second)
{
    SystemTime t;
    t.year = std::uint16_t(year);
    t.month = std::uint16_t(month);
    t.day = std::uint16_t(day);
    t.hour = std::uint16_t(hour);
    t.minute = std::uint16_t(minute);
    t.second = std::uint16_t(second);
    return t;
}

inline bool sameSecond(const SystemTime& a, const SystemTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute
        && a.second == b.second;
}

class RecorderFixture : public ::testing::Test {
protected:
    RecorderFixture()
    {
        // The id counter is global, so it is reset before registration to give each test the same
        // channel ids.
        g_nextChannelId = 0;
        receiver = manager.RegisterReceiver(kAddress, g_nextChannelId);
        channel = manager.Devices().FindChannel(receiver->channelIds[0]);
        setVersion("1.10");
    }

    static constexpr std::uint32_t kAddress = 0x0200007Fu; // 127.0.0.2 in network order

    void setVersion(const char* version)
    {
        // Clearing first keeps the tail of a longer earlier version from remaining behind a
        // shorter one.
        std::memset(receiver->version, 0, sizeof receiver->version);
        std::memcpy(receiver->version, version, std::strlen(version));
    }

    // One status poll with these levels; the reported extremes lie 10 around them.
    void poll(CSRData& data, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint16_t ql = 4000)
    {
        ChannelStatusBlock& s = channel->channelStatus;
        s.rfLevelA = a;
        s.rfLevelB = b;
        s.rfLevelDiversity = c;
        // The sums are cut to a byte, so levels should lie within 10..245 or the extremes wrap
        // around.
        s.rfMaxA = std::uint8_t(a + 10);
        s.rfMinA = std::uint8_t(a - 10);
        s.rfMaxB = std::uint8_t(b + 10);
        s.rfMinB = std::uint8_t(b - 10);
        s.rfMaxDiversity = std::uint8_t(c + 10);
        s.rfMinDiversity = std::uint8_t(c - 10);
        s.meterWord = ql;
        // The block must be complete before this call. It adds an event only; a sample needs a
        // tick in a later second.
        data.AddRawEvent(*channel);
    }

    platform::ManualWallClock clock{at(2024, 3, 31, 1, 59, 50), 0};
    CDataManager manager;
    ReceiverRecord* receiver = nullptr;
    ChannelRecord* channel = nullptr;
};
