#pragma once
// What the custom channel-plan code reads of the rest of the program beyond
// the configuration values (app/Config.h): the start-up custom-plan flag, the
// data manager's channel-plan tree, the message boxes and the local time.
// The frame installs all of them at start; without them the model runs alone
// (flag 0, no tree, message texts to the debugger output).
#include "platform/Clock.h"

#include <QString>
#include <functional>

class ChannelPlanTree;

struct CustomPlanEnvironment {
    // 0 or 1, set once by the frame's custom-plan detection (0 until installed).
    std::function<int()> customPlanActive;
    // The channel-plan members of the data manager (band block -> destination codes, code maps, regions).
    std::function<const ChannelPlanTree*()> channelPlanTree = [] { return nullptr; };
    // Replaces ShowMessageBox(text, caption, icon style, button set) when set.
    std::function<int(const QString&, const QString&, int, int)> messageBox;
    std::function<platform::SystemTime()> localTime = [] { return platform::localTime(); };
};

CustomPlanEnvironment& customPlanEnvironment();

// The installed customPlanActive, else 0.
int CustomPlanActive();

// The installed message box (16 error icon, 0 OK).
int CustomPlanMessageBox(const QString& text, const QString& caption, int iconStyle = 16, int buttonSet = 0);
