#pragma once
// What the property list needs of the windows around it, handed over when it
// is made; each pointer may be null (the service then answers "no").
#include <functional>

class ChannelPlanRecommendation;
class DeviceDefinitions;
class DeviceFrame;
class QWidget;
class StatusAnalyzer;
class StatusPages;

// The administrator password prompt of the setting lock; true when it ended with OK.
class SettingLockAccess {
public:
    virtual ~SettingLockAccess() = default;
    virtual bool RunSettingLockAccess(QWidget* parent) = 0;
};

struct PropertyListContext {
    DeviceFrame* frame = nullptr;
    StatusPages* pages = nullptr;
    StatusAnalyzer* analyzer = nullptr;
    const ChannelPlanRecommendation* recommendation = nullptr;
    DeviceDefinitions* definitions = nullptr;
    SettingLockAccess* lockAccess = nullptr;
    // CMainFrame::IsPropertyListPaneVisible.
    std::function<bool()> paneVisible;
};
