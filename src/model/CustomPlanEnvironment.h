#pragma once
// What the custom channel-plan code reads of the rest of the program beyond
// the configuration values (app/Config.h): the start-up custom-plan flag, the
// data manager's channel-plan tree, the message boxes and the local time.
// The shell installs the tree at start; the defaults let the model run alone
// in tests (the shell's flag, no tree, the program's message boxes).
#include "platform/Clock.h"

#include <QString>
#include <functional>

class ChannelPlanTree;

struct CustomPlanEnvironment {
    // 0 or 1; by default g_customPlanActive, set once by the frame's custom-plan detection.
    std::function<int()> customPlanActive;
    // The channel-plan members of the data manager (band block -> destination codes, code maps, regions).
    std::function<const ChannelPlanTree*()> channelPlanTree = [] { return nullptr; };
    // Replaces ShowMessageBox(text, caption, icon style, button set) when set.
    std::function<int(const QString&, const QString&, int, int)> messageBox;
    std::function<platform::SystemTime()> localTime = [] { return platform::localTime(); };
};

CustomPlanEnvironment& customPlanEnvironment();

// The installed customPlanActive, else g_customPlanActive.
int CustomPlanActive();

// ShowMessageBox (16 error icon, 0 OK), or the installed replacement.
int CustomPlanMessageBox(const QString& text, const QString& caption, int iconStyle = 16, int buttonSet = 0);
