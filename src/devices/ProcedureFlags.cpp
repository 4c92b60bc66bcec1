/*
 * Defines the shared procedure flags, all zero at program start, with one function that reports a
 * give-up and one that clears them.
 */
#include "devices/ProcedureFlags.h"

#include "devices/DeviceMessages.h"

std::uint8_t g_devicesConnected = 0;
std::uint8_t g_onlineProcRunning = 0;
std::uint8_t g_deviceProcessRunning = 0;
std::uint8_t g_versionInfoRunning = 0;
std::uint8_t g_pairingWizardRunning = 0;
std::uint8_t g_reconnectRunning = 0;
std::uint8_t g_reconnectPausesRecording = 0;
std::uint8_t g_deviceProcedureGaveUp = 0;

// The flag is set before the message goes out, so a handler that reads it finds it set.
void ReportDeviceProcedureGaveUp(platform::Handle deviceList)
{
    g_deviceProcedureGaveUp = 1;
    platform::sendMessage(deviceList, WM_DEVICE_BUSY);
}

void ResetProcedureFlags()
{
    g_devicesConnected = g_onlineProcRunning = g_deviceProcessRunning = g_versionInfoRunning = 0;
    g_pairingWizardRunning = g_reconnectRunning = g_reconnectPausesRecording = 0;
    g_deviceProcedureGaveUp = 0;
}
