#pragma once
// What the device list's single-setting commands set before they run a
// single-setting view: save (0) or load (1), and in load mode the scratch
// records the receiver file was read into (null after a save command).
// The target device is g_loadTargetAddress (and g_loadTargetChannel).
#include <cstdint>

struct ChannelRecord;
struct ReceiverRecord;

inline constexpr std::uint8_t kSingleSettingSave = 0;
inline constexpr std::uint8_t kSingleSettingLoad = 1;

extern std::uint8_t g_singleSettingMode;
extern ReceiverRecord* g_singleScratchReceiver;
extern ChannelRecord* g_singleScratchCh1;
extern ChannelRecord* g_singleScratchCh2;
