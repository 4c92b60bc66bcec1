#include "model/CustomPlanEnvironment.h"

#include "platform/DebugOutput.h"

CustomPlanEnvironment& customPlanEnvironment()
{
    static CustomPlanEnvironment environment;
    return environment;
}

int CustomPlanActive()
{
    const auto& installed = customPlanEnvironment().customPlanActive;
    return installed ? installed() : 0;
}

int CustomPlanMessageBox(const QString& text, const QString& caption, int iconStyle, int buttonSet)
{
    if (customPlanEnvironment().messageBox)
        return customPlanEnvironment().messageBox(text, caption, iconStyle, buttonSet);
    // The frame installs the program's message box; without it the text is not lost.
    platform::debugOutput(caption + QStringLiteral(": ") + text);
    return 1;
}
