#pragma once
// The recorder's records: one status poll of a channel, one recorded second,
// a mark and an alert. A sample is exactly the 12-byte record of the RF chart
// files; its time follows from its place in the day (SrSampleRing).
#include "platform/Clock.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using SystemTime = platform::SystemTime;

// Sample flags.
enum SrSampleFlags : std::uint8_t {
    SrNoData = 0,
    SrData = 1,
    SrDataDstBegan = 2, // the clock went forward one hour since the previous data second
    SrDataDstEnded = 3, // the clock went back one hour
};

constexpr std::uint8_t kSrNoLevel = 255;
constexpr std::uint16_t kSrNoQl = 0xFFFF;

#pragma pack(push, 1)
struct SrSample {
    std::uint8_t flags = SrNoData;
    std::uint8_t avgA = 0;
    std::uint8_t maxA = 0;
    std::uint8_t minA = kSrNoLevel;
    std::uint8_t avgB = 0;
    std::uint8_t maxB = 0;
    std::uint8_t minB = kSrNoLevel;
    std::uint8_t avgC = 0;
    std::uint8_t maxC = 0;
    std::uint8_t minC = kSrNoLevel;
    std::uint16_t qlMin = kSrNoQl;
    friend bool operator==(const SrSample&, const SrSample&) = default;
};
#pragma pack(pop)
static_assert(sizeof(SrSample) == 12);
static_assert(offsetof(SrSample, avgA) == 1 && offsetof(SrSample, avgB) == 4 && offsetof(SrSample, avgC) == 7
              && offsetof(SrSample, qlMin) == 10);

// A second without data: every level 255, no QL.
constexpr SrSample kSrNoDataSample{SrNoData, 255, 255, 255, 255, 255, 255, 255, 255, 255, kSrNoQl};

// One status poll of a channel.
struct SrRawEvent {
    SystemTime time;                  // local time, milliseconds 0
    std::int64_t second = 0;          // the forward-only second it was taken in
    std::uint8_t levelA = kSrNoLevel;
    std::uint8_t levelB = kSrNoLevel;
    std::uint8_t levelC = kSrNoLevel; // diversity
    std::uint8_t maxA = 0, minA = kSrNoLevel;
    std::uint8_t maxB = 0, minB = kSrNoLevel;
    std::uint8_t maxC = 0, minC = kSrNoLevel;
    std::uint16_t ql = kSrNoQl;
    std::int32_t isDst = -1;
};

enum SrMarkKind : std::int32_t {
    SrMarkOwn = 0, // "Mark": this row only
    SrMarkAll = 1, // "Mark all": set on every row at once
};

constexpr std::uint8_t kSrNoMarkNumber = 0xFF;
constexpr std::size_t kSrMarkNameBytes = 64;

struct SrMark {
    std::uint8_t number = kSrNoMarkNumber; // 0-based within its kind, in time order
    std::int32_t state = 0;                // 1 valid, 0 deleted
    std::int32_t kind = SrMarkOwn;
    SystemTime time;                       // milliseconds kept
    char name[kSrMarkNameBytes + 1] = {};  // ANSI, NUL-terminated
};

struct SrAlertRecord {
    SystemTime time;
    QString timeText;  // "%04d/%02d/%02d  %02d:%02d:%02d"
    QString eventText;
    std::uint16_t year = 0;
    std::uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::uint8_t code = 0; // the message-log event code
};
