#pragma once
// What the property list needs of the windows around it, handed over when it
// is made; each pointer may be null (the service then answers "no").
#include "platform/MessageTarget.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class DeviceDefinitions;
class DeviceFrame;
class SelectionFeed;
class QWidget;
class StatusAnalyzer;
class StatusPages;
class StatusShell;

// The administrator password prompt of the setting lock; true when it ended with OK.
class SettingLockAccess {
public:
    virtual ~SettingLockAccess() = default;
    virtual bool RunSettingLockAccess(QWidget* parent) = 0;
};

// The windows and dialogs the cell edits reach that the list does not own.
// Without services (a list made on its own) the list reaches none of them.
class PropertyListServices {
public:
    virtual ~PropertyListServices() = default;
    // The device list's labels.
    virtual void SetReceiverLabel(std::uint32_t address, const QString& name) = 0;
    virtual void SetChannelLabel(std::int32_t channelId, const QString& label) = 0;
    // The settings-change progress display of a running sequence.
    virtual void ReportProgress(int percent, bool finished, const QString& title, const QString& device,
                                const QString& item) = 0;
    // The load engine's not-applied flag of a registered receiver's CH1 (1) or
    // CH2 (2) transmitter, by the receiver's position.
    virtual bool LoadResultFlag(int position, int channel) const = 0;
    // g_loadMode of the last load.
    virtual int LoadMode() const = 0;
    // The scan-parameter dialog of the analyzer is shown.
    virtual bool IsScanParameterVisible() const = 0;
    // The grapher of the RF chart recorder (it shows the names).
    virtual platform::Handle GrapherWnd() const = 0;
};

struct PropertyListContext {
    std::shared_ptr<PropertyListServices> services;
    DeviceFrame* frame = nullptr;
    StatusPages* pages = nullptr;
    StatusAnalyzer* analyzer = nullptr;
    // The GP/CH labels of the channel plan, as the status viewer shows them.
    StatusShell* shell = nullptr;
    DeviceDefinitions* definitions = nullptr;
    SettingLockAccess* lockAccess = nullptr;
    // Where the list announces the rows the operator selected; null announces nothing.
    SelectionFeed* selection = nullptr;
    // CMainFrame::IsPropertyListPaneVisible.
    std::function<bool()> paneVisible;
};
