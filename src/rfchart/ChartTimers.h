#pragma once
// The timers of a chart form, by the ids its clock knows them, and their
// intervals. The capture, load, save and auto-save parts arm them on the form.

namespace chartTimer {
inline constexpr int kCaptureStop = 11;
inline constexpr int kRefreshTick = 22;
inline constexpr int kCaptureSecond = 23;
inline constexpr int kCaptureStart = 24;
inline constexpr int kResize = 25;
inline constexpr int kScheduleCheck = 26;
inline constexpr int kScheduleTrigger = 27;
inline constexpr int kLoadStart = 40;
inline constexpr int kLoadFile = 41;
inline constexpr int kLoadEnd = 42;
inline constexpr int kSaveStart = 50;
inline constexpr int kSaveFile = 51;
inline constexpr int kSaveEnd = 52;
inline constexpr int kIntervalMs = 1000;
// The load and save chains' pause between files, and before their end.
inline constexpr int kChainStepMs = 50;
inline constexpr int kChainEndMs = 10;
} // namespace chartTimer
