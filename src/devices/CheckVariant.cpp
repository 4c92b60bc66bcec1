/*
 * Builds the settings for the add check and the reconnect, each starting from the header's
 * defaults and overriding what differs, so a changed default reaches both presets unless it is set
 * here.
 */
#include "devices/CheckVariant.h"

#include "devices/DeviceCheckMachine.h"

CheckVariant CheckVariant::AddCheck()
{
    CheckVariant v;
    v.path = RegistrationPath::AddCheckSequence;
    v.readChannels = false;
    v.mismatchMark = MismatchMark::New;
    v.reconcile = {.listChangedOnMove = true, .listChangedOnRegister = true, .listChangedAtEnd = false,
                   .rebuildTunersOnRemove = false, .previewOnRemove = false, .releaseLaterSlot = false,
                   .restartMonitoring = true, .stopWhenCancelled = true};
    v.ending = CheckEnding::AddCheck;
    return v;
}

CheckVariant CheckVariant::Reconnect()
{
    CheckVariant v;
    v.path = RegistrationPath::AddCheckSequence;
    v.readChannels = false;
    v.notifyRecorderOnMove = true;
    v.mismatchAsksStatus = false;
    v.mismatchPerDevice = true;
    v.reconcile = {.listChangedOnMove = false, .listChangedOnRegister = false, .listChangedAtEnd = true,
                   .rebuildTunersOnRemove = true, .previewOnRemove = false, .releaseLaterSlot = true,
                   .restartMonitoring = true, .stopWhenCancelled = true};
    // Nonzero, so a failed last request starts the device's chain again; the add check keeps the
    // default 0 and never restarts it.
    v.restartMs = DeviceCheckMachine::kRestartMs;
    v.passOverConnected = true;
    v.ending = CheckEnding::Reconnect;
    return v;
}
