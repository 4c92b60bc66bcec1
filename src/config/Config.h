#pragma once
// The program's configuration: every key of "DOD_AD.ini" is read once at
// start-up into the program-wide values below; option dialogs and panes write
// their own keys back through the helpers at the end.
#include "config/AutoSaveSettings.h"
#include "config/DisplaySettings.h"

#include <QString>
#include <cstdint>

// ---- File, sections and keys ---------------------------------------------

inline constexpr char kConfigFileName[] = "DOD_AD.ini";

namespace ConfigKey {
inline constexpr char General[] = "General";
inline constexpr char Port[] = "Port";
inline constexpr char Network[] = "Network";

// [General]
inline constexpr char Location[] = "Location";
inline constexpr char Version[] = "Version";
inline constexpr char RuvDefaultType[] = "RuvDefaultType%1"; // 1..4
inline constexpr char MainDisplay[] = "Main display";
inline constexpr char ChpDB[] = "ChpDB%1";                   // 1..4
inline constexpr char CpaDB[] = "CpaDB%1";                   // 1..4
inline constexpr char CpaTARGET[] = "CpaTARGET";
inline constexpr char CpaSCAN[] = "CpaSCAN";
inline constexpr char CpaTV_CH[] = "CpaTV_CH";
inline constexpr char ChannelNameHeader[] = "ChannelNameHeader";
inline constexpr char ChannelNameDelimiter[] = "ChannelNameDelimiter";
inline constexpr char Lock[] = "Lock";
inline constexpr char LockPassword[] = "LockPassword";         // plain, older installations: migrated
inline constexpr char LockPasswordHash[] = "LockPasswordHash"; // config/LockPassword.h
inline constexpr char FlgStartupEXE[] = "FlgStartupEXE";
inline constexpr char StartupEXE[] = "StartupEXE";
inline constexpr char FlgStartupVEV[] = "FlgStartupVEV";
inline constexpr char StartupVEV[] = "StartupVEV";
inline constexpr char AFPeakHoldSetting[] = "AFPeakHoldSetting";
inline constexpr char TheUnitofRFLevelSetting[] = "TheUnitofRFLevelSetting";
inline constexpr char SSV_MaximizeSetting[] = "SSV_MaximizeSetting";
inline constexpr char SSV_StartPoint[] = "SSV_StartPoint";
inline constexpr char SSV_EndPoint[] = "SSV_EndPoint";
inline constexpr char RCG_AutoSave[] = "RCG_AutoSave";
inline constexpr char RCG_SaveTiming[] = "RCG_SaveTiming";
inline constexpr char RCG_IntervalTime[] = "RCG_IntervalTime";
inline constexpr char RCG_AbsoluteTime_EnableDisable[] = "RCG_AbsoluteTime_EnableDisable";
inline constexpr char RCG_AbsoluteTime[] = "RCG_AbsoluteTime%1"; // 1..5
inline constexpr char RCG_SaveFolder[] = "RCG_SaveFolder";
inline constexpr char RCG_CustomPath[] = "RCG_CustomPath";
inline constexpr char RCG_Other_AfterSavingFiles[] = "RCG_Other_AfterSavingFiles";
inline constexpr char DisplaySetting_DeviceListSetting[] = "DisplaySetting_DeviceListSetting";
inline constexpr char DisplaySetting_PropertyListSetting[] = "DisplaySetting_PropertyListSetting";
inline constexpr char DisplaySetting_PropertyWindowSetting[] = "DisplaySetting_PropertyWindowSetting";
inline constexpr char DisplaySetting_ZURadavOrevizeSetting[] = "DisplaySetting_ZURadavOrevizeSetting";
inline constexpr char DisplaySetting_StatusViewerSetting[] = "DisplaySetting_StatusViewerSetting";
inline constexpr char DisplaySetting_SimpleStatusViewerSetting[] = "DisplaySetting_SimpleStatusViewerSetting";
inline constexpr char DisplaySetting_GroupControlSetting[] = "DisplaySetting_GroupControlSetting";
inline constexpr char DisplaySetting_OtherSetting[] = "DisplaySetting_OtherSetting";
inline constexpr char DisplaySettingInZURadavOrevize[] = "DisplaySettingInZURadavOrevize";
inline constexpr char DisplaySettingInREDodevEduvadad[] = "DisplaySettingInREDodevEduvadad";
inline constexpr char ScaleSettingForSimpleStatusViewer[] = "ScaleSettingForSimpleStatusViewer";
inline constexpr char SourceName[] = "Loc%1src%2";           // region, source 1..5
inline constexpr char SourceCode[] = "Loc%1src%2_Code";      // region, source 1..5
inline constexpr char PropertyListColumnGroups[] = "Loc%1_DisplaySettingOnPropertyList"; // region

// [Port]
inline constexpr char TcpPort[] = "TcpPort";
inline constexpr char UdpPort[] = "UdpPort";

// [Network]
inline constexpr char Timeout[] = "Timeout";
inline constexpr char StatusInterval[] = "StatusInterval";
inline constexpr char StatusIntervalforZQ[] = "StatusIntervalforZQ";
inline constexpr char Retry[] = "Retry";
} // namespace ConfigKey

// ---- Application profile (per-user store, platform/AppProfile.h) ----------

inline constexpr char kProfileSettingsSection[] = "Settings";
inline constexpr char kProfileWindowPositionEntry[] = "Window Position"; // 44-byte placement
inline constexpr char kProfileCommandBarsSection[] = "CommandBars";      // written, never read
inline constexpr char kProfileNormalLayoutSection[] = "NormalLayout";    // written, never read
inline constexpr char kProfileLayoutRestoreSection[] = "LayoutRestore";  // the layout restore's crash guard

// ---- Program-wide values ---------------------------------------------------

// Regions: 1 Japan, 2 North America, 3 Europe, 4 China.
inline constexpr int kRegionCount = 4;
inline constexpr int kSourcesPerRegion = 5;

extern int g_location;                        // Location, 1..kRegionCount (else 1)
extern char g_minFirmwareVersion[4];          // Version (ANSI, no terminator when full)
extern char g_defaultTransmitterType[260];    // RuvDefaultType<region>
extern int g_mainDisplay;                     // Main display: 0 status viewer, 1 simple status viewer
extern QString g_chpDbPath;                   // ChpDB<region>, appended to the program folder
extern int g_chpDbIsCustom;
extern QString g_cpaDbPath;                   // CpaDB<region>
extern int g_cpaDbIsCustom;
extern QString g_cpaTargetDbPath;             // CpaTARGET
extern QString g_cpaScanDbPath;               // CpaSCAN
extern QString g_cpaTvChannelDbPath;          // CpaTV_CH
extern int g_cpaTvChannelDbIsCustom;
extern QString g_channelNameHeader;
extern QString g_channelNameDelimiter;
// Custom channel-plan sources, indexed [region 1..4][source 1..5]; index 0
// of either is unused. Only the row of sourceRegion() is read.
extern std::uint8_t g_sourceCodes[kRegionCount + 1][kSourcesPerRegion + 1];
extern QString g_sourceNames[kRegionCount + 1][kSourcesPerRegion + 1];
extern int g_sourceCodeCount;                 // Loc<r>src<i>_Code keys present
extern int g_settingLockOn;                   // Lock
// The lock password: g_settingLockPasswordHash (config/LockPassword.h).
extern std::uint8_t g_startupExeFixed;        // FlgStartupEXE == 1
extern std::uint8_t g_startupExeMode;         // StartupEXE
extern std::uint8_t g_startupVevFixed;        // FlgStartupVEV == 1
extern std::uint8_t g_startupVevMode;         // StartupVEV
extern std::uint8_t g_afPeakHold;             // AFPeakHoldSetting: 0 "2sec", 1 "HOLD"
extern std::uint8_t g_rfLevelUnit;            // TheUnitofRFLevelSetting: 0 "dBuVemf", 1 "dBm"
extern std::uint8_t g_ssvMaximize;            // SSV_MaximizeSetting
extern QString g_ssvStartPoint;               // SSV_StartPoint "(%d,%d)"
extern QString g_ssvEndPoint;                 // SSV_EndPoint "(%d,%d)"
extern AutoSaveSettings g_autoSaveSettings;   // RCG_*
extern int g_tcpPort;                         // [Port] TcpPort
extern int g_udpPort;                         // [Port] UdpPort
extern int g_networkTimeout;                  // [Network] Timeout, ms
extern int g_statusInterval;                  // [Network] StatusInterval, ms
extern int g_statusIntervalZq;                // [Network] StatusIntervalforZQ, ms
extern int g_retryCount;                      // [Network] Retry
extern DisplaySettings g_displaySettings;     // DisplaySetting_* (six of them)
extern std::uint16_t g_groupControlSetting;   // DisplaySetting_GroupControlSetting
extern std::uint16_t g_otherDisplaySetting;   // DisplaySetting_OtherSetting
extern std::uint8_t g_propertyListColumnGroups; // Loc<g_location>_DisplaySettingOnPropertyList
extern int g_zuRadavOrevizeItems;             // DisplaySettingInZURadavOrevize
extern int g_reDodevEduvadadItems;            // DisplaySettingInREDodevEduvadad

// ---- Reading ---------------------------------------------------------------

// Sets every value above to its default (as if the file had no keys) and
// forgets the configuration file path.
void resetConfiguration();

// Resets, then reads every key of `iniPath` once and remembers the path for
// the writers. A missing file gives the defaults; the file is not created.
void loadConfiguration(const QString& iniPath);

// "<programFolder>/DOD_AD.ini".
QString configFilePathIn(const QString& programFolder);

// How a configuration file can be read: as a file, not at all (missing), or
// not (refused or unreadable; `why` in a few words, "not a regular file").
struct ConfigFileState {
    enum Kind { Readable, Missing, Unreadable };
    Kind kind = Readable;
    QString why;
};
ConfigFileState checkConfigFile(const QString& iniPath);
// The state of configFilePath() when loadConfiguration read it: what its
// values came from, even once a writer has made the file since.
ConfigFileState loadedConfigFileState();

// The region key index of a group of four keys (RuvDefaultType<n>, ChpDB<n>,
// CpaDB<n>): 1, 2 or 3 as given, anything else 4.
int regionKeyIndex(int location);

// The row of g_sourceCodes / g_sourceNames and the region in the
// Loc<r>src<i> keys for the current g_location (a location outside 1 to 4
// uses 4, so the tables are never indexed out of range).
int sourceRegion();

// True when the last 10 characters of a database file name are exactly
// "Custom.mdb" (case-sensitive).
bool isCustomDatabaseName(const QString& name);

// Key names with their numbers filled in.
QString sourceNameKey(int region, int source);            // "Loc<r>src<i>"
QString sourceCodeKey(int region, int source);            // "Loc<r>src<i>_Code"
QString propertyListColumnGroupsKey(int region);          // "Loc<r>_DisplaySettingOnPropertyList"
QString numberedKey(const char* pattern, int number);     // e.g. numberedKey(ConfigKey::ChpDB, 2)

// ---- Writing (the option dialogs and panes) --------------------------------

// The file read by loadConfiguration (empty before it ran).
QString configFilePath();
void setConfigFilePath(const QString& iniPath);

// Write one key into the configuration file, as text or as a decimal number.
// Failures are returned but the callers need not report them.
bool writeConfigString(const QString& section, const QString& key, const QString& value);
bool writeConfigInt(const QString& section, const QString& key, int value);

// Reads one integer key of the configuration file now (for the few keys a
// pane reads itself, such as ScaleSettingForSimpleStatusViewer).
int readConfigInt(const QString& section, const QString& key, const QString& defaultText);
