#pragma once
// What the single-setting views need of the main frame: the load dialog's
// view of it and the launcher that runs the dialog, the load mode and flag,
// the file writers, and the analyzer's scan pause. Tests hand their own.
#include <cstdint>

class DeviceDefinitions;
class LoadLauncher;
class LoadSettingsFrame;
class QIODevice;

class SingleSettingViewHost {
public:
    virtual ~SingleSettingViewHost() = default;
    virtual LoadSettingsFrame& loadFrame() = 0;
    // Runs the load dialog.
    virtual LoadLauncher& loadLauncher() = 0;
    // g_loadMode and g_loadingSettings.
    virtual void setLoadMode(int mode) = 0;
    virtual void setLoadingSettings(bool loading) = 0;
    // Null: transmitter types are not resolved from the definition files.
    virtual DeviceDefinitions* definitions() = 0;
    // The writers of the single-device files; false on a short write.
    virtual bool writeReceiverFile(QIODevice& file, std::uint32_t address) = 0;
    virtual bool writeBaseUnitFile(QIODevice& file) = 0;
    virtual bool writeTransmitterFile(QIODevice& file, std::uint32_t address, int selector, bool defaults) = 0;
    // The spectrum analyzer's scan waits while a base unit is loaded.
    virtual void pauseAnalyzerScan(bool pause) = 0;
};
