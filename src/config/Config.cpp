/*
 * Holds the program's settings as globals and fills them from an INI file. loadConfiguration
 * resets the globals, records the state of the file and then reads the keys through a Reader,
 * which replaces unusable numbers with defaults. Several key names contain the region number, so
 * the location has to be known before they are composed. The small functions at the end compose
 * those names and read or write single keys in the file whose path the last load or
 * setConfigFilePath left behind.
 */
#include "config/Config.h"
#include "config/ConfigLog.h"
#include "config/LockPassword.h"

#include "platform/AnsiText.h"
#include "platform/CheckedOpen.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <vector>

using platform::IniFile;

// The initial values here are repeated in resetConfiguration(), and for keys in the file once more
// as the fallback in loadConfiguration(). A changed default has to be changed in each place; the
// TCP port 51000, for example, appears three times.
int g_location = 1;
char g_minFirmwareVersion[4] = {};
char g_defaultTransmitterType[260] = {};
int g_mainDisplay = 0;
QString g_chpDbPath;
int g_chpDbIsCustom = 0;
QString g_cpaDbPath;
int g_cpaDbIsCustom = 0;
QString g_cpaTargetDbPath;
QString g_cpaScanDbPath;
QString g_cpaTvChannelDbPath;
int g_cpaTvChannelDbIsCustom = 0;
QString g_channelNameHeader;
QString g_channelNameDelimiter;
// Regions and sources are numbered from 1, hence the extra row and column: loadConfiguration
// leaves row 0 and column 0 unused.
std::uint8_t g_sourceCodes[kRegionCount + 1][kSourcesPerRegion + 1] = {};
QString g_sourceNames[kRegionCount + 1][kSourcesPerRegion + 1];
int g_sourceCodeCount = 0;
int g_settingLockOn = 0;
std::uint8_t g_startupExeFixed = 0;
std::uint8_t g_startupExeMode = 0;
std::uint8_t g_startupVevFixed = 0;
std::uint8_t g_startupVevMode = 0;
std::uint8_t g_afPeakHold = 0;
std::uint8_t g_rfLevelUnit = 0;
std::uint8_t g_ssvMaximize = 0;
QString g_ssvStartPoint;
QString g_ssvEndPoint;
AutoSaveSettings g_autoSaveSettings;
int g_tcpPort = 51000;
int g_udpPort = 51010;
int g_networkTimeout = 500;
int g_statusInterval = 50;
int g_statusIntervalZq = 1000;
int g_retryCount = 5;
DisplaySettings g_displaySettings;
std::uint16_t g_groupControlSetting = 1024;
std::uint16_t g_otherDisplaySetting = 0;
// 31 goes with the initial location 1; for other locations loadConfiguration falls back to 15.
std::uint8_t g_propertyListColumnGroups = 31;
int g_zuRadavOrevizeItems = 33489132;
int g_reDodevEduvadadItems = 33489132;

namespace {

QString g_configFilePath;
ConfigFileState g_loadedState;

// Handed over as the default text of a read, so that an absent key can be told from one that is
// present but empty.
const QString kNotFound = QStringLiteral("NotFound");

// Time-outs and poll periods longer than a minute, or more tries than this,
// would leave the program waiting as if hung.
constexpr int kMaxNetworkMs = 60000;
constexpr int kMaxRetries = 100;
// A custom source's code, a byte; a present but empty key gives 0, as does
// one out of range.
std::uint8_t sourceCode(const QString& text, const QString& key)
{
    const int code = IniFile::toInt(text);
    // Checked before the cast, which would keep just the low byte: 300 would otherwise turn into
    // 44.
    if (code >= 0 && code <= 0xFF)
        return std::uint8_t(code);
    qCInfo(lcConfig, "[General] %s is outside 0..255: 0 is used", qPrintable(key));
    return 0;
}

QString str(const char* s) { return QString::fromLatin1(s); }

// Typed reads on one IniFile::Snapshot, adding the ANSI conversion, range checks and defaults. One
// load makes one Reader and uses it for its keys, except for the lock password, which
// readLockPassword gets by path.
class Reader {
public:
    explicit Reader(const QString& file) : m_ini(file) {}

    int integer(const char* section, const QString& key, const char* defaultText) const
    {
        return m_ini.readInt(str(section), key, str(defaultText));
    }

    // Text held as a string: passes through an ANSI buffer of `chars`
    // characters, so what the code page cannot hold is lost.
    QString text(const char* section, const QString& key, const char* defaultText, int chars) const
    {
        const QString value = m_ini.readString(str(section), key, str(defaultText), chars);
        std::vector<char> buffer(std::size_t(chars), '\0');
        platform::stringToAnsiField(value, buffer.data(), buffer.size());
        // The size goes along because a value that fills the buffer leaves no terminator: "01:00"
        // read with 5 characters takes all five bytes.
        return platform::ansiFieldToString(buffer.data(), buffer.size());
    }

    // Text into a fixed ANSI field: no terminator when the value fills it.
    void field(const char* section, const QString& key, char* out, int width) const
    {
        const QString value = m_ini.readString(str(section), key, QString(), width);
        // g_minFirmwareVersion, for one, has 4 bytes, so a text like "1.10" fills it completely.
        // Code that uses such a field must stop at its size and not count on a terminator.
        platform::stringToAnsiField(value, out, std::size_t(width));
    }

    // A number the program cannot work with (a zero time-out, a port past
    // 65535, a region or choice that does not exist, a value wider than the
    // field that keeps it) gives the default instead; the value itself is
    // not logged.
    int bounded(const char* section, const QString& key, int low, int high, int defaultValue) const
    {
        const int value = integer(section, key, QByteArray::number(defaultValue).constData());
        if (value >= low && value <= high)
            return value;
        qCInfo(lcConfig, "[%s] %s is outside %d..%d: the default %d is used", section, qPrintable(key), low, high,
               defaultValue);
        return defaultValue;
    }
    // Takes the key constants directly; the QString form above serves names composed at run time.
    int bounded(const char* section, const char* key, int low, int high, int defaultValue) const
    {
        return bounded(section, str(key), low, high, defaultValue);
    }
    // A choice among `count` values 0..count-1.
    std::uint8_t choice(const char* section, const char* key, int count, int defaultValue) const
    {
        // The calls below pass a count of 2 or 3, so the checked value fits the byte.
        return std::uint8_t(bounded(section, key, 0, count - 1, defaultValue));
    }

    // Unlike text(), this skips the ANSI round trip and gives kNotFound for an absent key.
    QString raw(const char* section, const QString& key, int chars) const
    {
        return m_ini.readString(str(section), key, kNotFound, chars);
    }

private:
    IniFile::Snapshot m_ini;
};

} // namespace

// Covers each global that loadConfiguration assigns, plus the path, the file state and the
// password hash, so a second load inherits nothing from the first. A new setting needs a line here
// too: source names, for instance, are assigned only when their key exists, and an old name would
// otherwise survive.
void resetConfiguration()
{
    g_configFilePath.clear();
    g_loadedState = {};
    g_location = 1;
    std::memset(g_minFirmwareVersion, 0, sizeof g_minFirmwareVersion);
    std::memset(g_defaultTransmitterType, 0, sizeof g_defaultTransmitterType);
    g_mainDisplay = 0;
    g_chpDbPath.clear();
    g_chpDbIsCustom = 0;
    g_cpaDbPath.clear();
    g_cpaDbIsCustom = 0;
    g_cpaTargetDbPath.clear();
    g_cpaScanDbPath.clear();
    g_cpaTvChannelDbPath.clear();
    g_cpaTvChannelDbIsCustom = 0;
    g_channelNameHeader.clear();
    g_channelNameDelimiter.clear();
    std::memset(g_sourceCodes, 0, sizeof g_sourceCodes);
    // QString objects own memory and cannot be zeroed with memset as the codes are, so they are
    // cleared one by one.
    for (auto& row : g_sourceNames)
        for (QString& name : row)
            name.clear();
    g_sourceCodeCount = 0;
    g_settingLockOn = 0;
    g_settingLockPasswordHash.clear();
    g_startupExeFixed = 0;
    g_startupExeMode = 0;
    g_startupVevFixed = 0;
    g_startupVevMode = 0;
    g_afPeakHold = 0;
    g_rfLevelUnit = 0;
    g_ssvMaximize = 0;
    g_ssvStartPoint.clear();
    g_ssvEndPoint.clear();
    // This also empties defaultFolder, which loadConfiguration does not fill again: it has to be
    // set after a load, not before.
    g_autoSaveSettings = AutoSaveSettings{};
    g_tcpPort = 51000;
    g_udpPort = 51010;
    g_networkTimeout = 500;
    g_statusInterval = 50;
    g_statusIntervalZq = 1000;
    g_retryCount = 5;
    g_displaySettings = DisplaySettings{};
    g_groupControlSetting = 1024;
    g_otherDisplaySetting = 0;
    g_propertyListColumnGroups = 31;
    g_zuRadavOrevizeItems = 33489132;
    g_reDodevEduvadadItems = 33489132;
}

// A missing or unreadable file does not stop the load; the outcome is kept for
// loadedConfigFileState(), and the reads go ahead with their defaults.
void loadConfiguration(const QString& iniPath)
{
    using namespace ConfigKey;
    resetConfiguration();
    // Set after the reset, which clears it. From here on the single-key functions below work on
    // this file.
    g_configFilePath = iniPath;
    g_loadedState = checkConfigFile(iniPath);
    if (QFileInfo(iniPath).size() > IniFile::kMaxFileBytes)
        qCWarning(lcConfig) << iniPath << "is larger than a configuration file can be: every default is used";
    const Reader r(iniPath);

    // Read first, because the key names for the transmitter type, the databases, the sources and
    // the column groups depend on it. A location that does not exist becomes 1, and those keys are
    // then the ones of location 1.
    g_location = r.bounded(General, Location, 1, kRegionCount, 1);
    const int regionKey = regionKeyIndex(g_location);
    r.field(General, str(Version), g_minFirmwareVersion, int(sizeof g_minFirmwareVersion));
    r.field(General, numberedKey(RuvDefaultType, regionKey), g_defaultTransmitterType,
            int(sizeof g_defaultTransmitterType));
    g_mainDisplay = r.choice(General, MainDisplay, 2, 0);

    g_chpDbPath = r.text(General, numberedKey(ChpDB, regionKey), "", 259);
    g_cpaDbPath = r.text(General, numberedKey(CpaDB, regionKey), "", 259);
    // The custom flags are derived from the file name and have no key of their own, so they must
    // be worked out again whenever the path changes.
    g_chpDbIsCustom = isCustomDatabaseName(g_chpDbPath) ? 1 : 0;
    g_cpaDbIsCustom = isCustomDatabaseName(g_cpaDbPath) ? 1 : 0;
    g_cpaTargetDbPath = r.text(General, str(CpaTARGET), "", 259);
    g_cpaScanDbPath = r.text(General, str(CpaSCAN), "", 259);
    g_cpaTvChannelDbPath = r.text(General, str(CpaTV_CH), "", 259);
    g_cpaTvChannelDbIsCustom = isCustomDatabaseName(g_cpaTvChannelDbPath) ? 1 : 0;
    g_channelNameHeader = r.text(General, str(ChannelNameHeader), "", 259);
    g_channelNameDelimiter = r.text(General, str(ChannelNameDelimiter), "", 259);

    // A present key counts even when empty (its code is then 0).
    const int region = sourceRegion();
    g_sourceCodeCount = 0;
    for (int i = 1; i <= kSourcesPerRegion; ++i) {
        const QString code = r.raw(General, sourceCodeKey(region, i), 99);
        if (code != kNotFound) {
            // Counts the keys present, not the highest number: with sources 1, 2 and 5 the count
            // is 3, while the last code sits at index 5. Code that walks the table must not take
            // the count for an end index.
            ++g_sourceCodeCount;
            g_sourceCodes[region][i] = sourceCode(code, sourceCodeKey(region, i));
        }
    }
    // Names are read apart from the codes: a name may exist without a code, does not add to the
    // count, and stays empty when its key is absent.
    for (int i = 1; i <= kSourcesPerRegion; ++i) {
        const QString name = r.raw(General, sourceNameKey(region, i), 259);
        if (name != kNotFound)
            g_sourceNames[region][i] = name;
    }

    g_settingLockOn = r.integer(General, str(Lock), "0");
    readLockPassword(iniPath);
    // Only the value 1 sets the flag; an absent key, an empty one or another number gives 0,
    // without a log line.
    g_startupExeFixed = r.integer(General, str(FlgStartupEXE), "") == 1 ? 1 : 0;
    g_startupExeMode = r.choice(General, StartupEXE, 2, 0);
    g_startupVevFixed = r.integer(General, str(FlgStartupVEV), "") == 1 ? 1 : 0;
    g_startupVevMode = r.choice(General, StartupVEV, 3, 0);
    g_afPeakHold = r.choice(General, AFPeakHoldSetting, 2, 0);
    g_rfLevelUnit = r.choice(General, TheUnitofRFLevelSetting, 2, 0);
    g_ssvMaximize = r.choice(General, SSV_MaximizeSetting, 2, 0);
    g_ssvStartPoint = r.text(General, str(SSV_StartPoint), "", 99);
    g_ssvEndPoint = r.text(General, str(SSV_EndPoint), "", 99);

    AutoSaveSettings& a = g_autoSaveSettings;
    a.autoSave = r.choice(General, RCG_AutoSave, 2, 0);
    a.saveTiming = r.choice(General, RCG_SaveTiming, 2, 0);
    a.interval = r.text(General, str(RCG_IntervalTime), "01:00", 5);
    a.absoluteTimeMask = std::uint16_t(r.bounded(General, RCG_AbsoluteTime_EnableDisable, 0, 0xFFFF, 0));
    // Keys count from 1 and the array from 0: time 5 goes into absoluteTimes[4] and is enabled by
    // bit 4 of the mask.
    for (int n = 1; n <= 5; ++n)
        a.absoluteTimes[std::size_t(n - 1)] = r.text(General, numberedKey(RCG_AbsoluteTime, n), "00:00", 5);
    a.saveFolder = r.choice(General, RCG_SaveFolder, 2, 0);
    a.customPath = r.text(General, str(RCG_CustomPath), "", 1023);
    a.afterSaving = r.choice(General, RCG_Other_AfterSavingFiles, 2, 1);

    g_tcpPort = r.bounded(Port, TcpPort, 1, 65535, 51000);
    g_udpPort = r.bounded(Port, UdpPort, 1, 65535, 51010);
    g_networkTimeout = r.bounded(Network, Timeout, 1, kMaxNetworkMs, 500);
    g_statusInterval = r.bounded(Network, StatusInterval, 1, kMaxNetworkMs, 50);
    g_statusIntervalZq = r.bounded(Network, StatusIntervalforZQ, 1, kMaxNetworkMs, 1000);
    // Zero is accepted here, unlike for the ports and periods above.
    g_retryCount = r.bounded(Network, Retry, 0, kMaxRetries, 5);
    // [Network] VirtualIP and [WindowStatus] have no effect: not read.

    DisplaySettings& d = g_displaySettings;
    // Bit sets: wider than their field, they would lose their high bits.
    d.deviceList = std::uint8_t(r.bounded(General, DisplaySetting_DeviceListSetting, 0, 0xFF, 2));
    d.propertyList = std::uint8_t(r.bounded(General, DisplaySetting_PropertyListSetting, 0, 0xFF, 1));
    d.propertyWindow = std::uint8_t(r.bounded(General, DisplaySetting_PropertyWindowSetting, 0, 0xFF, 0));
    d.zuRadavOrevize = std::uint8_t(r.bounded(General, DisplaySetting_ZURadavOrevizeSetting, 0, 0xFF, 2));
    d.setStatusViewer(std::uint16_t(r.bounded(General, DisplaySetting_StatusViewerSetting, 0, 0xFFFF, 5)));
    d.setSimpleStatusViewer(
        std::uint16_t(r.bounded(General, DisplaySetting_SimpleStatusViewerSetting, 0, 0xFFFF, 377)));
    g_groupControlSetting = std::uint16_t(r.bounded(General, DisplaySetting_GroupControlSetting, 0, 0xFFFF, 1024));
    g_otherDisplaySetting = std::uint16_t(r.bounded(General, DisplaySetting_OtherSetting, 0, 0xFFFF, 0));
    // The key is composed from the location itself, not from regionKeyIndex(). The default has
    // five bits set for location 1 (31) and four for the others (15).
    g_propertyListColumnGroups = std::uint8_t(
        r.bounded(General, propertyListColumnGroupsKey(g_location), 0, 0xFF, g_location == 1 ? 31 : 15));
    // The target is an int like the value read, so no bits can be lost and no bound is applied.
    // The default is given as text and has to match the number in resetConfiguration().
    g_zuRadavOrevizeItems = r.integer(General, str(DisplaySettingInZURadavOrevize), "33489132");
    g_reDodevEduvadadItems = r.integer(General, str(DisplaySettingInREDodevEduvadad), "33489132");
}

QString configFilePathIn(const QString& programFolder)
{
    return QDir(programFolder).filePath(str(kConfigFileName));
}

ConfigFileState checkConfigFile(const QString& iniPath)
{
    if (!QFileInfo::exists(iniPath))
        return {ConfigFileState::Missing, {}};
    // Opened as its reader opens it: a pipe is looked at, never opened.
    QFile file;
    QString why;
    if (platform::openForReading(file, iniPath, IniFile::kMaxFileBytes, &why) != platform::OpenCheck::Opened)
        return {ConfigFileState::Unreadable, why};
    // The default state stands for a file that could be opened; the QFile closes itself on return.
    return {};
}

ConfigFileState loadedConfigFileState() { return g_loadedState; }

int regionKeyIndex(int location)
{
    // Locations 1 to 3 have key numbers of their own; any other value, be it 4, 7 or 0, shares
    // number 4.
    return (location == 1 || location == 2 || location == 3) ? location : 4;
}

// Follows g_location, so during a load it is valid only once the location has been read.
int sourceRegion() { return regionKeyIndex(g_location); }

bool isCustomDatabaseName(const QString& name)
{
    // A test of the ending, case included: "MyCustom.mdb" counts as custom, "custom.mdb" does not.
    return name.endsWith(QLatin1String("Custom.mdb"), Qt::CaseSensitive);
}

QString numberedKey(const char* pattern, int number) { return str(pattern).arg(number); }

QString sourceNameKey(int region, int source)
{
    // Each arg() fills the lowest marker still open, so the region must come before the source;
    // swapping the calls would swap the two numbers in the key.
    return str(ConfigKey::SourceName).arg(region).arg(source);
}

QString sourceCodeKey(int region, int source)
{
    return str(ConfigKey::SourceCode).arg(region).arg(source);
}

QString propertyListColumnGroupsKey(int region)
{
    return str(ConfigKey::PropertyListColumnGroups).arg(region);
}

QString configFilePath() { return g_configFilePath; }

// Redirects later single-key reads and writes only; the settings already loaded stay as they are.
void setConfigFilePath(const QString& iniPath) { g_configFilePath = iniPath; }

bool writeConfigString(const QString& section, const QString& key, const QString& value)
{
    // Without a path nothing is written and the caller gets false. A write changes the file alone:
    // the matching global keeps its value until it is assigned or the file is loaded again.
    if (g_configFilePath.isEmpty())
        return false;
    return IniFile::writeString(g_configFilePath, section, key, value);
}

bool writeConfigInt(const QString& section, const QString& key, int value)
{
    return writeConfigString(section, key, QString::number(value));
}

int readConfigInt(const QString& section, const QString& key, const QString& defaultText)
{
    // Without a path the default text is converted by toInt, so the caller still gets a number.
    // Otherwise the value comes from the file, not from the loaded globals, and is not
    // range-checked here.
    if (g_configFilePath.isEmpty())
        return IniFile::toInt(defaultText);
    return IniFile::readInt(g_configFilePath, section, key, defaultText);
}
