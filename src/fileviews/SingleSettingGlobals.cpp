/*
 * Defines the state shared by the single-setting views, starting in save mode.
 */
#include "fileviews/SingleSettingGlobals.h"

std::uint8_t g_singleSettingMode = kSingleSettingSave;
ReceiverRecord* g_singleScratchReceiver = nullptr;
ChannelRecord* g_singleScratchCh1 = nullptr;
ChannelRecord* g_singleScratchCh2 = nullptr;
