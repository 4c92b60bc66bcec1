#pragma once
// Program-wide mode flags and start-up state of the shell.
#include <QString>
#include <cstdint>

namespace platform {
class SingleInstance;
}

inline constexpr char kProductName[] = "Dezodazizevedar";

// Modes every subsystem reads.
extern int g_online;          // 1 while online
extern int g_loadingSettings; // 1 while the load engine runs (the link works offline too)
extern int g_busy;            // 1 while a device procedure runs
extern int g_loadMode;        // 0 all receivers, 1 with transmitters, 2 selected devices

// Start-up and shut-down.
extern std::uint8_t g_openFileAtStart; // a settings file was named on the command line
extern int g_startupDone;              // 0 while the frame is being created
extern std::uint8_t g_abortStartup;    // a start-up dialog was cancelled, a close or restart runs
extern int g_restartPending;           // a restart has been asked for

// 1 while the custom channel plan is in force (detected at start).
extern int g_customPlanActive;

// The single-instance lock; released only before a restart.
extern platform::SingleInstance* g_instanceMutex;

struct BuildStamp {
    int year = 17;
    int month = 3;
    int day = 9;
    char letter[2] = {'A', 0};
};
extern BuildStamp g_buildStamp;
extern std::uint8_t g_programVersion[4]; // {4, 51, month, day}

inline constexpr char kVersionText[] = "Ver. 4.51";

// "170309A": year, month, day and letter of the build stamp.
QString formatBuildStamp(const BuildStamp& stamp = g_buildStamp);
