#pragma once
// Time: a wrapping millisecond tick, the local date and time as a packed
// record, and waiting with or without handling events.
#include <cstdint>

class QDateTime;

namespace platform {

// Local date and time in eight 16-bit fields, laid out as device records and
// files keep it (packed, so it sits at any offset of a packed record).
// dayOfWeek: 0 = Sunday.
#pragma pack(push, 1)
struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t dayOfWeek = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
    friend bool operator==(const SystemTime&, const SystemTime&) = default;
};
#pragma pack(pop)
static_assert(sizeof(SystemTime) == 16, "SystemTime is eight 16-bit fields");

// Milliseconds since the process started; wraps to 0 after about 49.7 days.
std::uint32_t tickCount();

// Milliseconds from `earlier` to `later`, right across a wrap of the tick.
constexpr std::uint32_t ticksBetween(std::uint32_t earlier, std::uint32_t later)
{
    return later - earlier;
}

SystemTime localTime();
SystemTime toSystemTime(const QDateTime& local);
// An invalid QDateTime when the fields are no valid date and time.
QDateTime fromSystemTime(const SystemTime& time);

// Blocks the calling thread; nothing else runs on it meanwhile.
void sleepMs(std::uint32_t ms);

// Handles every event that is waiting, then returns.
void pumpMessages();
// Handles events for ms milliseconds (returns no earlier).
void pumpMessages(std::uint32_t ms);

} // namespace platform
