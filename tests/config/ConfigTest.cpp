/*
 * Checks how the program's settings are read from and written to an INI file: defaults, choice of
 * region, limits, the lock password and failing disks. Most tests pass bytes to load(), which
 * writes them to a file in a temporary folder and calls loadConfiguration; the values arrive in g_
 * globals, which the test compares. These globals are shared by the whole process, so the fixture
 * resets them before and after each test. The writeConfig functions take no path and go to the
 * file loaded last, so a load has to come before them.
 */
#include "config/Config.h"
#include "config/LockPassword.h"
#include "platform/IniFile.h"

#include "common/HostileFiles.h"
#include "common/LogCapture.h"
#include "common/SmallDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>

namespace {

// The folder is new for each test, as gtest builds a new fixture object every time. The reset in
// TearDown keeps settings from reaching whatever test runs next in the same program.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { resetConfiguration(); }
    void TearDown() override { resetConfiguration(); }

    // Loads a DOD_AD.ini with the given bytes.
    void load(const QByteArray& bytes)
    {
        // The file is closed before loading, so that no bytes are still in this object's buffer
        // when the loader opens the path for itself. A failed ASSERT_TRUE leaves only load(), not
        // the calling test, which then goes on with the settings it had before.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        loadConfiguration(path);
    }

    QByteArray fileBytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Built from dir, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    QString path = configFilePathIn(dir.path());
};

// Spells out the state that absent keys must lead to. A default changed in the loader has to be
// changed here as well. The column groups value of 31 holds for region 1, which is also the
// default region.
void expectAllDefaults()
{
    EXPECT_EQ(g_location, 1);
    // Compares the full length of both fields rather than stopping at the first zero byte, so text
    // left behind by an earlier load would be noticed.
    EXPECT_EQ(QByteArray(g_minFirmwareVersion, 4), QByteArray(4, '\0'));
    EXPECT_EQ(QByteArray(g_defaultTransmitterType, 260), QByteArray(260, '\0'));
    EXPECT_EQ(g_mainDisplay, 0);
    EXPECT_EQ(g_chpDbPath, QString());
    EXPECT_EQ(g_cpaDbPath, QString());
    EXPECT_EQ(g_chpDbIsCustom + g_cpaDbIsCustom + g_cpaTvChannelDbIsCustom, 0);
    EXPECT_TRUE(g_cpaTargetDbPath.isEmpty() && g_cpaScanDbPath.isEmpty() && g_cpaTvChannelDbPath.isEmpty());
    EXPECT_TRUE(g_channelNameHeader.isEmpty() && g_channelNameDelimiter.isEmpty());
    EXPECT_EQ(g_sourceCodeCount, 0);
    // Regions and sources are numbered from 1, but the loops start at 0 and include the last
    // number, so the spare slots are checked too.
    for (int r = 0; r <= kRegionCount; ++r)
        for (int i = 0; i <= kSourcesPerRegion; ++i) {
            EXPECT_EQ(g_sourceCodes[r][i], 0);
            EXPECT_TRUE(g_sourceNames[r][i].isEmpty());
        }
    EXPECT_EQ(g_settingLockOn, 0);
    EXPECT_TRUE(g_settingLockPasswordHash.isEmpty());
    EXPECT_EQ(g_startupExeFixed + g_startupExeMode + g_startupVevFixed + g_startupVevMode, 0);
    EXPECT_EQ(g_afPeakHold + g_rfLevelUnit + g_ssvMaximize, 0);
    EXPECT_TRUE(g_ssvStartPoint.isEmpty() && g_ssvEndPoint.isEmpty());
    const AutoSaveSettings& a = g_autoSaveSettings;
    EXPECT_EQ(a.autoSave + a.saveTiming + a.absoluteTimeMask + a.saveFolder, 0);
    EXPECT_EQ(a.interval, QStringLiteral("01:00"));
    for (const QString& t : a.absoluteTimes)
        EXPECT_EQ(t, QStringLiteral("00:00"));
    EXPECT_TRUE(a.customPath.isEmpty() && a.defaultFolder.isEmpty());
    EXPECT_EQ(a.afterSaving, 1);
    EXPECT_EQ(g_tcpPort, 51000);
    EXPECT_EQ(g_udpPort, 51010);
    EXPECT_EQ(g_networkTimeout, 500);
    EXPECT_EQ(g_statusInterval, 50);
    EXPECT_EQ(g_statusIntervalZq, 1000);
    EXPECT_EQ(g_retryCount, 5);
    const DisplaySettings& d = g_displaySettings;
    EXPECT_EQ(d.deviceList, 2);
    EXPECT_EQ(d.propertyList, 1);
    EXPECT_EQ(d.propertyWindow, 0);
    EXPECT_EQ(d.zuRadavOrevize, 2);
    EXPECT_EQ(d.statusViewer(), 5);
    EXPECT_EQ(d.simpleStatusViewer(), 377);
    EXPECT_EQ(g_groupControlSetting, 1024);
    EXPECT_EQ(g_otherDisplaySetting, 0);
    EXPECT_EQ(g_propertyListColumnGroups, 31);
    EXPECT_EQ(g_zuRadavOrevizeItems, 33489132);
    EXPECT_EQ(g_reDodevEduvadadItems, 33489132);
}

} // namespace

TEST_F(ConfigTest, FileWithoutKeysOrNoFileGivesEveryDefault)
{
    // Sections without keys must give the same result as no file at all.
    load("[General]\n[Port]\n[Network]\n");
    expectAllDefaults();

    // Values from a full file do not survive a later load of a missing file,
    // and the reader does not create it.
    load("[General]\nLocation=2\nLock=1\nLockPassword=x\n[Network]\nTimeout=9\n");
    // Shows that the full file took effect; otherwise the check for defaults below would pass
    // without proving that anything was reset.
    ASSERT_EQ(g_networkTimeout, 9);
    const QString missing = dir.filePath(QStringLiteral("none/DOD_AD.ini"));
    loadConfiguration(missing);
    expectAllDefaults();
    EXPECT_FALSE(QFileInfo::exists(missing));
    // The path is remembered even though there was nothing to read.
    EXPECT_EQ(configFilePath(), missing);
}

TEST_F(ConfigTest, LocationPicksTheKeyOfEachGroupOfFour)
{
    // The keys leave gaps on purpose. Only regions 2 and 4 have a source code, only region 4 has a
    // source name, and no region from 1 to 4 has its own column groups key, so that setting shows
    // its default: 31 for region 1 and 15 for the others.
    const QByteArray keys = "ChpDB1=\\c1.mdb\nChpDB2=\\c2.mdb\nChpDB3=\\c3.mdb\nChpDB4=\\c4.mdb\n"
                            "CpaDB1=\\a1.mdb\nCpaDB2=\\a2.mdb\nCpaDB3=\\a3.mdb\nCpaDB4=\\a4.mdb\n"
                            "RuvDefaultType1=T1\nRuvDefaultType2=T2\nRuvDefaultType3=T3\nRuvDefaultType4=T4\n"
                            "Loc2src1_Code=22\nLoc4src1_Code=44\nLoc4src1=\\four.src\n"
                            "Loc0_DisplaySettingOnPropertyList=7\n";
    // "stored" is what g_location must hold, and "picked" is the number of the keys that must be
    // used. Location=7, for example, is stored as 1 and so gives \c1.mdb, \a1.mdb, T1 and 31.
    struct Case { const char* location; int stored; int picked; int propertyListGroups; };
    // A region that does not exist is region 1 (its Loc0_ key is never read).
    const Case cases[] = {
        {"1", 1, 1, 31}, {"2", 2, 2, 15}, {"3", 3, 3, 15}, {"4", 4, 4, 15},
        {"0", 1, 1, 31}, {"7", 1, 1, 31}, {"-1", 1, 1, 31}, {"-2147483648", 1, 1, 31}, {"x", 1, 1, 31},
    };
    for (const Case& c : cases) {
        load("[General]\nLocation=" + QByteArray(c.location) + "\n" + keys);
        const QString n = QString::number(c.picked);
        EXPECT_EQ(g_location, c.stored) << c.location;
        EXPECT_EQ(g_chpDbPath, QStringLiteral("\\c") + n + QStringLiteral(".mdb")) << c.location;
        EXPECT_EQ(g_cpaDbPath, QStringLiteral("\\a") + n + QStringLiteral(".mdb")) << c.location;
        EXPECT_STREQ(g_defaultTransmitterType, qPrintable(QStringLiteral("T") + n)) << c.location;
        EXPECT_EQ(g_propertyListColumnGroups, c.propertyListGroups) << c.location;
        EXPECT_EQ(sourceRegion(), c.picked) << c.location;
        // Regions 1 and 3 have no code key, so they expect code 0 and a count of 0.
        const int code = c.picked == 2 ? 22 : c.picked == 4 ? 44 : 0;
        EXPECT_EQ(g_sourceCodes[c.picked][1], code) << c.location;
        EXPECT_EQ(g_sourceCodeCount, code ? 1 : 0) << c.location;
        EXPECT_EQ(g_sourceNames[c.picked][1], c.picked == 4 ? QStringLiteral("\\four.src") : QString())
            << c.location;
    }
}

TEST_F(ConfigTest, CustomDatabaseNamesMatchTheSuffixExactly)
{
    struct Case { const char* name; int custom; };
    // The flag needs the name to end in exactly "Custom.mdb", upper and lower case included.
    // "ustom.mdb" has 9 characters against the suffix's 10, which covers a name shorter than the
    // suffix, and the empty name covers the shortest of all.
    const Case cases[] = {
        {"\\ChpDB_Japan_Custom.mdb", 1}, {"Custom.mdb", 1}, {"\\ChpDB_Japan.mdb", 0},
        {"\\ChpDB_Japan_custom.mdb", 0}, {"\\CHPDB_CUSTOM.MDB", 0}, {"ustom.mdb", 0},
        {"\\Custom.mdb.bak", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        const QByteArray v(c.name);
        // One value goes through all three keys, so each row of the table checks three flags.
        load("[General]\nChpDB1=" + v + "\nCpaDB1=" + v + "\nCpaTV_CH=" + v + "\n");
        EXPECT_EQ(g_chpDbIsCustom, c.custom) << c.name;
        EXPECT_EQ(g_cpaDbIsCustom, c.custom) << c.name;
        EXPECT_EQ(g_cpaTvChannelDbIsCustom, c.custom) << c.name;
        EXPECT_EQ(g_chpDbPath, QString::fromLatin1(c.name));
    }
}

TEST_F(ConfigTest, SourceKeysPresentButEmptyCount)
{
    // A code counts by its key being present, not by its value. Key 3 is empty and key 4 holds
    // "abc"; both give code 0, yet both are counted along with key 1, which makes 3. Key 2 is
    // given for region 2 only and adds nothing.
    load("[General]\nLocation=1\n"
         "Loc1src1_Code=12\nLoc1src3_Code=\nLoc1src4_Code=abc\nLoc1src5_Code=NotFound\nLoc2src2_Code=9\n"
         "Loc1src1=/plans/a.src\nLoc1src2=\nLoc1src5=NotFound\nLoc2src1=/plans/other.src\n"
         "Loc1src4=" + QByteArray(300, 'n') + "\n");
    EXPECT_EQ(g_sourceCodeCount, 3); // 1, 3 and 4; "NotFound" reads as absent
    const std::uint8_t codes[] = {0, 12, 0, 0, 0, 0};
    for (int i = 1; i <= kSourcesPerRegion; ++i)
        EXPECT_EQ(g_sourceCodes[1][i], codes[i]) << i;
    EXPECT_EQ(g_sourceCodes[2][2], 0); // other regions are not read
    EXPECT_EQ(g_sourceNames[1][1], QStringLiteral("/plans/a.src"));
    EXPECT_TRUE(g_sourceNames[1][2].isEmpty());
    EXPECT_TRUE(g_sourceNames[1][5].isEmpty());
    EXPECT_TRUE(g_sourceNames[2][1].isEmpty());
    // 300 characters went in and 259 are kept; a longer name is cut, not refused.
    EXPECT_EQ(g_sourceNames[1][4], QString(259, QLatin1Char('n')));
}

TEST_F(ConfigTest, FixedAnsiFieldsFillWithoutTerminator)
{
    load("[General]\nVersion=1.2345\n");
    // The field has four bytes and no room for a terminator here, so "1.2345" leaves "1.23". It
    // has to be read by length, never as a C string.
    EXPECT_EQ(QByteArray(g_minFirmwareVersion, 4), QByteArray("1.23"));
    // The file's ANSI text lands in the field byte for byte.
    load("[General]\nRuvDefaultType1=RUV-\xE9\n");
    // The explicit length of 6 brings the zero byte after \xE9 into the comparison, so the end of
    // the shorter text is checked too.
    EXPECT_EQ(QByteArray(g_defaultTransmitterType, 6), QByteArray("RUV-\xE9\0", 6));
}

// A value outside what its field keeps or its choices name gives the default;
// only the bit masks of the RF chart items keep any int.
TEST_F(ConfigTest, IntegersOutsideTheirRangeGiveTheirDefault)
{
    // The value is fetched through a function so that it is read after the load, not when the
    // table is built. This also covers settings that are reached by a call, such as
    // statusViewer().
    struct Case { const char* section; const char* key; const char* text; std::function<long long()> get;
                  long long expected; };
    // Several values would look valid if they were cut to a narrower type: 258 would become 2 in a
    // byte, and 65567 would become 31 in 16 bits. Both must give the default of 0 instead. Text is
    // read as far as it is a number, so " 12" gives 12 and "+7x" gives 7. "abc" reads as 0, which
    // is then judged like any other number: RCG_Other_AfterSavingFiles accepts 0 and keeps it,
    // although its default is 1.
    const Case cases[] = {
        {"General", "DisplaySetting_GroupControlSetting", "70000", [] { return g_groupControlSetting; }, 1024},
        {"General", "DisplaySetting_GroupControlSetting", "65535", [] { return g_groupControlSetting; }, 65535},
        {"General", "DisplaySetting_OtherSetting", "65536", [] { return g_otherDisplaySetting; }, 0},
        {"General", "DisplaySetting_SimpleStatusViewerSetting", "-1", [] { return g_displaySettings.simpleStatusViewer(); }, 377},
        {"General", "DisplaySetting_DeviceListSetting", "-3", [] { return g_displaySettings.deviceList; }, 2},
        {"General", "DisplaySetting_PropertyListSetting", "256", [] { return g_displaySettings.propertyList; }, 1},
        {"General", "DisplaySetting_PropertyWindowSetting", "255", [] { return g_displaySettings.propertyWindow; }, 255},
        {"General", "DisplaySetting_ZURadavOrevizeSetting", "999", [] { return g_displaySettings.zuRadavOrevize; }, 2},
        {"General", "DisplaySetting_StatusViewerSetting", " 12", [] { return g_displaySettings.statusViewer(); }, 12},
        {"General", "Loc1_DisplaySettingOnPropertyList", "+7x", [] { return g_propertyListColumnGroups; }, 7},
        {"General", "Loc1_DisplaySettingOnPropertyList", "287", [] { return g_propertyListColumnGroups; }, 31},
        {"General", "RCG_AbsoluteTime_EnableDisable", "65567", [] { return g_autoSaveSettings.absoluteTimeMask; }, 0},
        {"General", "RCG_AbsoluteTime_EnableDisable", "31", [] { return g_autoSaveSettings.absoluteTimeMask; }, 31},
        {"General", "RCG_SaveTiming", "257", [] { return g_autoSaveSettings.saveTiming; }, 0},
        {"General", "RCG_SaveFolder", "1", [] { return g_autoSaveSettings.saveFolder; }, 1},
        {"General", "RCG_AutoSave", "-1", [] { return g_autoSaveSettings.autoSave; }, 0},
        {"General", "RCG_Other_AfterSavingFiles", "2", [] { return g_autoSaveSettings.afterSaving; }, 1},
        {"General", "RCG_Other_AfterSavingFiles", "abc", [] { return g_autoSaveSettings.afterSaving; }, 0},
        {"General", "StartupVEV", "258", [] { return g_startupVevMode; }, 0},
        {"General", "StartupVEV", "2", [] { return g_startupVevMode; }, 2},
        {"General", "StartupEXE", "2", [] { return g_startupExeMode; }, 0},
        {"General", "AFPeakHoldSetting", "257", [] { return g_afPeakHold; }, 0},
        {"General", "TheUnitofRFLevelSetting", "1", [] { return g_rfLevelUnit; }, 1},
        {"General", "TheUnitofRFLevelSetting", "2", [] { return g_rfLevelUnit; }, 0},
        {"General", "SSV_MaximizeSetting", "-2147483648", [] { return g_ssvMaximize; }, 0},
        {"General", "Loc1src1_Code", "256", [] { return g_sourceCodes[1][1]; }, 0},
        {"General", "Loc1src1_Code", "255", [] { return g_sourceCodes[1][1]; }, 255},
        {"General", "StartupEXE", "", [] { return g_startupExeMode; }, 0},
        {"General", "FlgStartupEXE", "2", [] { return g_startupExeFixed; }, 0},
        {"General", "FlgStartupEXE", "257", [] { return g_startupExeFixed; }, 0},
        {"General", "FlgStartupEXE", "1", [] { return g_startupExeFixed; }, 1},
        {"General", "FlgStartupVEV", "01", [] { return g_startupVevFixed; }, 1},
        {"General", "Main display", "1", [] { return g_mainDisplay; }, 1},
        {"General", "Main display", "2", [] { return g_mainDisplay; }, 0},
        {"General", "DisplaySettingInREDodevEduvadad", "-5", [] { return g_reDodevEduvadadItems; }, -5},
        {"Port", "TcpPort", "51001", [] { return g_tcpPort; }, 51001},
        {"Network", "Timeout", "60000", [] { return g_networkTimeout; }, 60000},
        {"Network", "StatusInterval", "1", [] { return g_statusInterval; }, 1},
        {"Network", "Retry", "0", [] { return g_retryCount; }, 0},
        {"Network", "Retry", "3", [] { return g_retryCount; }, 3},
        {"Network", "StatusIntervalforZQ", "250", [] { return g_statusIntervalZq; }, 250},
    };
    for (const Case& c : cases) {
        // The file holds a single key, so no other setting can affect the result.
        load("[" + QByteArray(c.section) + "]\n" + QByteArray(c.key) + "=" + QByteArray(c.text) + "\n");
        EXPECT_EQ(c.get(), c.expected) << c.key << "=" << c.text;
    }
}

TEST_F(ConfigTest, StringKeysAreLimitedAndPassThroughTheAnsiCodePage)
{
    QByteArray file = "[General]\n";
    file += "ChannelNameHeader=" + QByteArray(300, 'h') + "\n";
    file += "RCG_CustomPath=" + QByteArray(1100, 'p') + "\n";
    file += "RCG_IntervalTime=012:345\n";
    file += "RCG_AbsoluteTime3=\n";
    file += "SSV_StartPoint=" + QByteArray(120, '1') + "\n";
    file += "ChannelNameDelimiter=\xE9-\n"; // e acute in the file's code page
    load(file);
    // Text over a key's limit is cut, and the limits differ: 259 characters for the header, 1023
    // for the custom path, 5 for the interval and 99 for the start point. "012:345" thus becomes
    // "012:3"; the cut doesn't check that the result is a valid time.
    EXPECT_EQ(g_channelNameHeader, QString(259, QLatin1Char('h')));
    EXPECT_EQ(g_autoSaveSettings.customPath, QString(1023, QLatin1Char('p')));
    EXPECT_EQ(g_autoSaveSettings.interval, QStringLiteral("012:3"));
    // Keys count from 1 and the array from 0, so RCG_AbsoluteTime3 is element 2. An empty value
    // stays empty; only a missing key, as for element 0, gives "00:00".
    EXPECT_EQ(g_autoSaveSettings.absoluteTimes[2], QString()); // present but empty
    EXPECT_EQ(g_autoSaveSettings.absoluteTimes[0], QStringLiteral("00:00"));
    EXPECT_EQ(g_ssvStartPoint, QString(99, QLatin1Char('1')));
    // The single byte E9 of the file has become the character U+00E9, which is C3 A9 in UTF-8.
    EXPECT_EQ(g_channelNameDelimiter, QString::fromUtf8("\xC3\xA9-"));

    // A writer's text the code page cannot hold comes back as '?'.
    ASSERT_TRUE(writeConfigString(QStringLiteral("General"), QStringLiteral("SSV_EndPoint"),
                                  QString::fromUtf8("(1,\xE3\x81\x82)")));
    // The three bytes E3 81 82 are one character, so one '?' comes back, not three.
    loadConfiguration(path);
    EXPECT_EQ(g_ssvEndPoint, QStringLiteral("(1,?)"));
}

TEST_F(ConfigTest, WritersChangeOneKeyAndKeepTheRestOfTheFile)
{
    // Holds what a careless rewrite would lose: a comment line, CRLF line ends and the blank line
    // between two sections.
    const QByteArray before = "; written by hand\r\n[General]\r\nLocation=3\r\nMain display=0\r\n\r\n"
                              "[Network]\r\nTimeout=700\r\n";
    load(before);
    ASSERT_EQ(g_location, 3);
    EXPECT_TRUE(writeConfigInt(QStringLiteral("General"), QStringLiteral("Main display"), 1));
    EXPECT_TRUE(writeConfigInt(QStringLiteral("General"), propertyListColumnGroupsKey(g_location), 15));
    // The region is 3, so the key written is Loc3src2.
    EXPECT_TRUE(writeConfigString(QStringLiteral("General"), sourceNameKey(sourceRegion(), 2),
                                  QStringLiteral("/plans/b.src")));
    // An existing key is changed in its place. New keys go after the last key of their section, in
    // the order they were written and ahead of the blank line, so [Network] stays as it was.
    EXPECT_EQ(fileBytes(), QByteArray("; written by hand\r\n[General]\r\nLocation=3\r\nMain display=1\r\n"
                                      "Loc3_DisplaySettingOnPropertyList=15\r\nLoc3src2=/plans/b.src\r\n\r\n"
                                      "[Network]\r\nTimeout=700\r\n"));
    // The key is not in the file, so the default, passed as text, is turned into the number.
    EXPECT_EQ(readConfigInt(QStringLiteral("General"), QStringLiteral("ScaleSettingForSimpleStatusViewer"),
                            QStringLiteral("0")),
              0);
    // Loading again shows that the reader finds the new keys where the writers put them.
    loadConfiguration(path);
    EXPECT_EQ(g_mainDisplay, 1);
    EXPECT_EQ(g_sourceNames[3][2], QStringLiteral("/plans/b.src"));
    EXPECT_EQ(g_networkTimeout, 700);

    // Without a loaded configuration there is nowhere to write.
    resetConfiguration();
    // The reset has dropped the path, so the write is refused even though the file itself is still
    // there.
    EXPECT_FALSE(writeConfigInt(QStringLiteral("General"), QStringLiteral("Lock"), 1));
}

TEST_F(ConfigTest, ShippedFileIsForRegionOne)
{
    // The copy the build places beside the program (and this test).
    const QString shipped = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DOD_AD.ini"));
    // Has to stop the test: a missing file gives the defaults, and several checks below, such as
    // the region and the ports, would then pass without any file.
    ASSERT_TRUE(QFileInfo::exists(shipped)) << qPrintable(shipped);
    loadConfiguration(shipped);
    EXPECT_EQ(g_location, 1);
    // From here on the test is tied to the contents of the shipped file; changing its paths or
    // source codes means changing these lines.
    EXPECT_EQ(g_chpDbPath, QStringLiteral("\\ChpDB_Japan.mdb"));
    EXPECT_EQ(g_cpaDbPath, QStringLiteral("\\CpaDB_Japan.mdb"));
    EXPECT_TRUE(g_chpDbPath.startsWith(QLatin1Char('\\')) && g_cpaTargetDbPath.startsWith(QLatin1Char('\\'))
                && g_cpaScanDbPath.startsWith(QLatin1Char('\\')) && g_cpaTvChannelDbPath.startsWith(QLatin1Char('\\')));
    EXPECT_EQ(g_chpDbIsCustom + g_cpaDbIsCustom + g_cpaTvChannelDbIsCustom, 0);
    EXPECT_EQ(g_sourceCodeCount, 3);
    EXPECT_EQ(g_sourceCodes[1][1], 101);
    EXPECT_EQ(g_settingLockOn, 0);
    EXPECT_EQ(g_tcpPort, 51000);
    EXPECT_EQ(g_networkTimeout, 500);
    EXPECT_EQ(g_propertyListColumnGroups, 31);
}

TEST_F(ConfigTest, APlainLockPasswordOfAnOlderInstallationIsHashedOnceAndStillUnlocks)
{
    const QString general = QStringLiteral("General");
    auto key = [&](const char* name) {
        return platform::IniFile::readString(path, general, QString::fromLatin1(name), QStringLiteral("<none>"));
    };
    struct Case {
        const char* stored;
        const char* right;
        const char* wrong;
    };
    // Only the first 16 characters count.
    const Case cases[] = {
        {"0123456789abcdef", "0123456789abcdef", "0123456789abcde"},
        {"0123456789abcdefXYZ", "0123456789abcdefQ", "0123456789abcdeX"},
        {"Secret7", "Secret7", "secret7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Loading is the step that turns the plain password into a hash and rewrites the file.
        load("[General]\nLock=1\nLockPassword=" + QByteArray(c.stored) + "\n");
        EXPECT_EQ(key("LockPassword"), QString()); // emptied
        const QString hash = key("LockPasswordHash");
        EXPECT_TRUE(hash.startsWith(QStringLiteral("pbkdf2-sha256$")));
        // The start of the plain password must not show up in the text that replaces it.
        EXPECT_FALSE(hash.contains(QString::fromLatin1(c.stored).left(6)));
        EXPECT_EQ(g_settingLockPasswordHash, hash);
        EXPECT_TRUE(lockPasswordMatches(QString::fromLatin1(c.right)));
        EXPECT_FALSE(lockPasswordMatches(QString::fromLatin1(c.wrong)));

        // The next start reads the hash as it is.
        loadConfiguration(path);
        // The same string as before shows that the second load took the hash over and did not hash
        // again.
        EXPECT_EQ(g_settingLockPasswordHash, hash);
        EXPECT_TRUE(lockPasswordMatches(QString::fromLatin1(c.right)));
    }
    // No password at all: only the empty password matches; a broken hash matches nothing.
    load("[General]\nLock=1\n");
    EXPECT_TRUE(lockPasswordMatches(QString()));
    EXPECT_FALSE(lockPasswordMatches(QStringLiteral("a")));
    // Loading must not write a hash when there was no password to convert.
    EXPECT_FALSE(QFile(path).readAll().contains("LockPasswordHash"));
    EXPECT_FALSE(lockPasswordMatchesHash(QStringLiteral("a"), QStringLiteral("pbkdf2-sha256$1$$")));
    // Tried with the empty password, because a hash that can't be read must not be treated like
    // having no password.
    EXPECT_FALSE(lockPasswordMatchesHash(QString(), QStringLiteral("garbage")));
}

TEST_F(ConfigTest, NumbersTheProgramCannotWorkWithFallBackToTheirDefaultsAndAreLogged)
{
    // Has to exist before the load, since that is when the messages are written.
    LogCapture log("dez.config");
    // Each value breaks its key's rule in its own way. Retry=2147483647 still fits an int but is
    // far too large, and TcpPort=abc reads as 0, which is no usable port, so 51000 applies.
    load("[General]\nLocation=-2147483648\nSSV_MaximizeSetting=7\nDisplaySetting_StatusViewerSetting=65536\n"
         "[Network]\nTimeout=-1\nStatusInterval=0\nStatusIntervalforZQ=60001\nRetry=2147483647\n"
         "[Port]\nTcpPort=abc\nUdpPort=70000\n");
    EXPECT_EQ(g_location, 1);
    EXPECT_EQ(g_ssvMaximize, 0);
    EXPECT_EQ(g_displaySettings.statusViewer(), 5);
    EXPECT_EQ(g_networkTimeout, 500);
    EXPECT_EQ(g_statusInterval, 50);
    EXPECT_EQ(g_statusIntervalZq, 1000);
    EXPECT_EQ(g_retryCount, 5);
    EXPECT_EQ(g_tcpPort, 51000);
    EXPECT_EQ(g_udpPort, 51010);
    // This is the order in which the loader reports the keys, not their order in the file: the
    // status viewer setting stands third in [General] but comes last here. Reading the settings in
    // another order means reordering this list.
    const QStringList keys = {"Location", "SSV_MaximizeSetting", "TcpPort", "UdpPort", "Timeout", "StatusInterval",
                              "StatusIntervalforZQ", "Retry", "DisplaySetting_StatusViewerSetting"};
    // Stops the test on a wrong count, because the loop below uses the same index for both lists.
    ASSERT_EQ(log.lines().size(), keys.size());
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(log.lines()[i].contains(QLatin1Char(' ') + keys[i] + QLatin1Char(' '))) << log.lines()[i].toStdString();
}

TEST_F(ConfigTest, AFileLargerThanAConfigurationCanBeGivesTheDefaultsUnread)
{
    {
        // The inner block closes the file before it is loaded.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A valid setting at the very start: if the loader read even this much, g_location would
        // be 3 and the check for defaults would fail.
        f.write("[General]\nLocation=3\n");
        ASSERT_TRUE(f.resize(qint64(1) << 30)); // sparse
    }
    LogCapture log("dez.config");
    loadConfiguration(path);
    expectAllDefaults();
    // One message for the whole file, not one for each setting that fell back.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_FALSE(platform::IniFile::writeString(path, QStringLiteral("General"), QStringLiteral("Location"),
                                                QStringLiteral("2")));
    // The size is still 1 GiB, so the refused write has not cut the file short or replaced it.
    EXPECT_EQ(QFileInfo(path).size(), qint64(1) << 30);
}

TEST_F(ConfigTest, APipeOrAHugeFileGivesTheDefaultsAtOnce)
{
    // The content holds real settings that differ from the defaults, so a loader that took in any
    // of them would fail expectAllDefaults().
    expectHostileFilesRefused(path, QByteArray("[General]\nLocation=3\n[Network]\nTimeout=9\n"), [&] {
        loadConfiguration(path);
        expectAllDefaults();
    });
}

TEST_F(ConfigTest, TheLockPasswordHashIsOwnerOnlyAndAForeignHashMatchesNothing)
{
    load("[General]\nLock=1\n");
    // Opens the file to group and others first, so that the mode seen after storing the password
    // must come from storeLockPassword.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(storeLockPassword(QStringLiteral("Secret7"), path));
    // Qt also reports the rights of the user running the test, in the 0x0700 bits. If they were
    // left in, the result would not equal ReadOwner and WriteOwner alone.
    constexpr int modeBits = 0x7077; // owner, group and other; not Qt's "current user" copy
    EXPECT_EQ(QFile::permissions(path) & modeBits, QFile::ReadOwner | QFile::WriteOwner);
    const QString hash = g_settingLockPasswordHash;
    EXPECT_TRUE(lockPasswordMatches(QStringLiteral("Secret7")));

    // A file of an earlier version, readable by all, is closed at start.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // Loading alone must tighten the mode; nothing is written to the settings in between.
    loadConfiguration(path);
    EXPECT_EQ(QFile::permissions(path) & modeBits, QFile::ReadOwner | QFile::WriteOwner);
    // Other keys written later keep it closed.
    ASSERT_TRUE(writeConfigString(QStringLiteral("General"), QStringLiteral("Lock"), QStringLiteral("1")));
    EXPECT_EQ(QFile::permissions(path) & modeBits, QFile::ReadOwner | QFile::WriteOwner);

    // More rounds than the program writes, or a malformed hash: the lock
    // holds for every password, and the config category says why.
    QStringList parts = hash.split(QLatin1Char('$'));
    // The parts are the scheme name, the number of rounds and two more fields; the lines below
    // index them, so the count has to be right.
    ASSERT_EQ(parts.size(), 4);
    // Only the number of rounds differs from a hash the program made itself, so nothing else in
    // this string is malformed.
    const QString slow = QStringList{parts[0], QStringLiteral("10000000"), parts[2], parts[3]}.join(QLatin1Char('$'));
    // The second string has three parts instead of four, and the third has four but names another
    // scheme.
    for (const QString& stored : {slow, QStringLiteral("pbkdf2-sha256$100000$x"), QStringLiteral("md5$1$a$b")}) {
        SCOPED_TRACE(stored.toStdString());
        // Created anew for each string, so a message about one can't satisfy the check for the
        // next.
        LogCapture log("dez.config");
        EXPECT_FALSE(lockPasswordMatchesHash(QStringLiteral("Secret7"), stored));
        EXPECT_FALSE(lockPasswordMatchesHash(QString(), stored));
        EXPECT_FALSE(log.lines().isEmpty());
    }
}

TEST_F(ConfigTest, AWriteThatCannotReachTheDiskKeepsTheFileAndThePassword)
{
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        SmallDisk disk;
        ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
        const QString ini = disk.path(QStringLiteral("DOD_AD.ini"));
        // The file and its first password have to be stored while the disk still takes writes.
        disk.write(QStringLiteral("DOD_AD.ini"), "[General]\nLock=1\nMain display=0\n");
        loadConfiguration(ini);
        ASSERT_TRUE(storeLockPassword(QStringLiteral("Secret7"), ini));
        // Taken after the password was stored, so the comparison at the end covers the hash as
        // well as the plain settings.
        const QByteArray before = disk.read(QStringLiteral("DOD_AD.ini"));
        ASSERT_TRUE(full ? disk.fill() : disk.makeReadOnly());

        QString error;
        // Tries to replace "Secret7" with the empty password, the change that would do the most
        // harm if only half of it happened.
        EXPECT_FALSE(storeLockPassword(QString(), ini, &error));
        EXPECT_TRUE(error.contains(ini)) << error.toStdString();
        // The hash in memory must not run ahead of the file. If it were replaced before the write
        // had succeeded, the empty password would unlock now, and "Secret7" would again after the
        // next start.
        EXPECT_FALSE(lockPasswordMatches(QString())); // the empty password does not unlock
        EXPECT_TRUE(lockPasswordMatches(QStringLiteral("Secret7")));
        // Takes no path; it reaches this disk because ini was the file loaded last.
        EXPECT_FALSE(writeConfigInt(QStringLiteral("General"), QStringLiteral("Main display"), 1));
        EXPECT_EQ(disk.read(QStringLiteral("DOD_AD.ini")), before);
        // A save that gives up has to remove any temporary file it made beside the original.
        EXPECT_TRUE(disk.strayFiles({QStringLiteral("DOD_AD.ini")}).isEmpty());
    }
}
