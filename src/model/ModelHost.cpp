/*
 * Answers the model's questions as for a model that runs alone; a program's host overrides them,
 * and only the message text and the clock reach the platform.
 */
#include "model/ModelHost.h"

#include "model/DeviceRecords.h"
#include "platform/DebugOutput.h"

int ModelHost::location() const { return kStandaloneLocation; }
bool ModelHost::online() const { return false; }
bool ModelHost::loadingSettings() const { return false; }
bool ModelHost::isReceiverDisconnected(std::uint32_t) const { return true; }
bool ModelHost::customSettingState(std::uint32_t) const { return false; }
bool ModelHost::customPlanActive() const { return false; }

int ModelHost::messageBox(const QString& text, const QString& caption, int, int) const
{
    // Without the program's box the text is not lost.
    platform::debugOutput(caption + QStringLiteral(": ") + text);
    // Reported as the chosen button whatever button set was asked for.
    return 1;
}

platform::SystemTime ModelHost::localTime() const { return platform::localTime(); }

const ModelHost& ModelHost::standalone()
{
    // Built on the first call and shared by reference afterwards.
    static const StandaloneModelHost host;
    return host;
}
