/*
 * Defines the mode flags, start-up state and build stamp that the shell shares as plain globals.
 */
#include "app/ShellGlobals.h"

int g_online = 0;
int g_loadingSettings = 0;
int g_busy = 0;
int g_loadMode = 0;

std::uint8_t g_openFileAtStart = 0;
int g_startupDone = 0;
std::uint8_t g_abortStartup = 0;
int g_restartPending = 0;

int g_customPlanActive = 0;

platform::SingleInstance* g_instanceMutex = nullptr;

BuildStamp g_buildStamp;
std::uint8_t g_programVersion[4] = {4, 51, 3, 9};

QString formatBuildStamp(const BuildStamp& stamp)
{
    // %02d pads but never cuts: month 3 gives "03", while a year of 2017 would print all four
    // digits.
    return QString::asprintf("%02d%02d%02d%s", stamp.year, stamp.month, stamp.day, stamp.letter);
}
