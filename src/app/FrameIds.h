#pragma once
// The main frame's timers, command ids and layout files, shared by the frame's
// parts and by whoever sends the frame a command.
struct FrameIds {
    // Frame timers.
    static constexpr int kTimerScreenSaver = 1000;
    static constexpr int kTimerGoOnline = 2000;
    static constexpr int kTimerAutoLoad = 2100;
    static constexpr int kTimerWaitScanEnd = 3000;
    static constexpr int kTimerTick = 4000;
    static constexpr int kTimerReadSettingFile = 5000;
    static constexpr int kTimerRefresh = 8888;
    // The blink tick's first wait; it then wakes when the phases advance.
    static constexpr int kBlinkTickMs = 20;

    // "&System version information", while online.
    static constexpr int kCommandSystemVersion = 38038;

    static constexpr const char* kNormalLayout = "NormalLayout.xml";
    static constexpr const char* kDefaultLayout = "DefaultLayout.xml";
    static constexpr const char* kBackupLayout = "BackupLayout.xml";

    // Option and About commands.
    static constexpr int kCmdExit = 57665;
    static constexpr int kCmdDefaultSizeAndLayout = 38012;
    static constexpr int kCmdReceiverChLabelSettings = 38036;
    static constexpr int kCmdGpChDisplaySetting = 39071;
    static constexpr int kCmdDisplaySettings = 39014;
    static constexpr int kCmdOtherSettings = 38035;
    static constexpr int kCmdStartupSettings = 38034;
    static constexpr int kCmdRegionSetting = 38037;
    static constexpr int kCmdLinkToMessageLog = 38028;
    static constexpr int kCmdVersionInformation = 32787;

    // Load commands.
    static constexpr int kCommandLoadAllReceivers = 38022;
    static constexpr int kCommandLoadAllWithTransmitters = 38023;
    static constexpr int kCommandLoadSelected = 39068;

    // Settings-file commands.
    static constexpr int kCmdFileNew = 32770;
    static constexpr int kCmdFileOpen = 32771;
    static constexpr int kCmdFileSave = 32797;
    static constexpr int kCmdFileSaveAs = 32773;

    // Device commands.
    static constexpr int kCmdOnline = 32781;
    static constexpr int kCmdSearchDevices = 32783;
    static constexpr int kCmdAddDevice = 32782;
    static constexpr int kCmdOmitList = 32772;
    static constexpr int kCmdPairingWizard = 32785;
    static constexpr int kCmdSettingLock = 32786;
    static constexpr int kCmdChannelPlanAdviser = 39001;
};
