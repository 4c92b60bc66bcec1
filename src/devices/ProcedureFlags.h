#pragma once
// The flags set around the device procedures (the online switch, the search,
// add, reconnect, version query and pairing), which the link and the panes
// read, and the state a procedure leaves when it gave up.
#include "platform/MessageTarget.h"

#include <cstdint>

extern std::uint8_t g_devicesConnected;        // from the start of the switch to online to its end
extern std::uint8_t g_onlineProcRunning;       // around the modal online sequence
extern std::uint8_t g_deviceProcessRunning;    // around a modal device process
extern std::uint8_t g_versionInfoRunning;      // around the system version query
extern std::uint8_t g_pairingWizardRunning;    // around the pairing wizard
extern std::uint8_t g_reconnectRunning;        // around the reconnect dialog
extern std::uint8_t g_reconnectPausesRecording; // the RF chart recorder takes no samples

// A device procedure gave up and took the program offline. Unlike the busy
// flag it blocks nothing that would lose the configuration (saving, closing
// with the save question); going offline clears it.
extern std::uint8_t g_deviceProcedureGaveUp;

// Sets the gave-up state and tells the device list (WM_DEVICE_BUSY).
void ReportDeviceProcedureGaveUp(platform::Handle deviceList);

// Back to the start values (nothing runs, nothing gave up).
void ResetProcedureFlags();
