#pragma once
// What building the configuration of a settings file needs of the program
// around the data manager: socket windows, the status pages, the progress
// window, the load-scope choice, the analyzer and the pairing table. The
// main frame is the one host; tests hand a recording one.
#include <QString>

#include <cstdint>

class CDataManager;
class DeviceDefinitions;

class SettingsFileReadHost {
public:
    virtual ~SettingsFileReadHost() = default;

    virtual CDataManager& data() = 0;
    // Null: transmitter-type files are not read.
    virtual DeviceDefinitions* definitions() = 0;
    virtual int location() const = 0;
    virtual bool isBusy() const = 0;

    // Socket windows, not connected; an old file gives a receiver's link-up flag.
    virtual void addReceiverSocket(std::uint32_t address, bool linkUp) = 0;
    virtual void addRemoteUnitSocket(std::uint32_t address) = 0;
    virtual void addBaseUnitSocket(std::uint32_t address) = 0;
    virtual void removeReceiverSocket(std::uint32_t address) = 0;
    virtual void removeRemoteUnitSocket(std::uint32_t address) = 0;
    // The first pairing-table entry of the address goes, the later ones move up.
    virtual void removePairingEntry(std::uint32_t address) = 0;

    // The status viewer: the number of pages, a row's channel, a page's name,
    // and the end of the building (the "+" tab, the redraw).
    virtual void setStatusPageCount(int pages) = 0;
    virtual void bindStatusRow(int page, int row, std::uint32_t address, std::int32_t channelId) = 0;
    virtual void setStatusPageName(int page, const QString& name) = 0;
    virtual void statusPagesBuilt(int pages) = 0;

    // g_loadMode, and the tool bar's scope list when `scopeEntry` >= 0.
    virtual void setLoadMode(int mode, int scopeEntry) = 0;
    virtual void reloadAnalyzerReceivers() = 0;

    // WM_MULTI_CHANGE_PROGRESS to the progress window (nothing while busy).
    virtual void progress(int percent, bool finished) = 0;
    // Lets queued work run; `ms` is at most how long.
    virtual void waitWithMessages(int ms) = 0;
    // Busy for good, the device list told, the region message shown once.
    virtual void reportRegionError() = 0;
};
