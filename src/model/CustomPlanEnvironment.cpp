#include "model/CustomPlanEnvironment.h"

#include "app/ShellGlobals.h"
#include "controls/MessageBox.h"

CustomPlanEnvironment& customPlanEnvironment()
{
    static CustomPlanEnvironment environment;
    return environment;
}

int CustomPlanActive()
{
    const auto& installed = customPlanEnvironment().customPlanActive;
    return installed ? installed() : g_customPlanActive;
}

int CustomPlanMessageBox(const QString& text, const QString& caption, int iconStyle, int buttonSet)
{
    if (customPlanEnvironment().messageBox)
        return customPlanEnvironment().messageBox(text, caption, iconStyle, buttonSet);
    return ShowMessageBox(text, caption, iconStyle, buttonSet);
}
