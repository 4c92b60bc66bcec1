#pragma once
// What the receiver property window and its panes need of the rest of the
// program. The main frame provides it; tests hand a recording one.
#include "platform/MessageTarget.h"

#include <QString>
#include <cstdint>
#include <deque>

class DeviceDefinitions;
class DeviceFrame;
class QWidget;

// Sent to the property window by its panes: wParam 0 device, 1 CH1, 2 CH2;
// lParam the change code.
inline constexpr platform::MessageId WM_OFFLINE_SETTING_CHANGED = platform::WM_USER + 5420;
// To a transmitter pane: wParam receiver address, lParam channel-record id.
inline constexpr platform::MessageId WM_RELOAD_CHANNEL_TEXTS = platform::WM_USER + 4400;

// Change codes of WM_OFFLINE_SETTING_CHANGED.
namespace change {
inline constexpr int kAny = 0;
inline constexpr int kBaseUnitName = 4;
inline constexpr int kFirstBaseUnitSetting = 2;
inline constexpr int kLastBaseUnitSetting = 13;
inline constexpr int kBaseUnitAlerts = 12;
inline constexpr int kBaseUnitQl = 13;
inline constexpr int kReceiverType = 14;
inline constexpr int kDestination = 15;
inline constexpr int kReceiverName = 16;
inline constexpr int kBandBlock = 17;
inline constexpr int kBand = 18;
inline constexpr int kGpCh = 27;
inline constexpr int kAfOutput = 34;
inline constexpr int kTransmitterName = 36;
inline constexpr int kRfPower = 38;
} // namespace change

class PropertyWindowShell {
public:
    virtual ~PropertyWindowShell() = default;
    virtual QString FormatGpChLabel(int destinationCode, int bandCode, int group, int channel) = 0;
    virtual bool IsSettingLockOn() const = 0;
    // The administrator password prompt; true for OK.
    virtual bool RunSettingLockAccess(QWidget* parent) = 0;
    // Device-tree labels.
    virtual void SetReceiverLabel(std::uint32_t address, const QString& text) = 0;
    virtual void SetBaseUnitLabel(std::uint32_t address, const QString& text) = 0;
    virtual void SetChannelLabel(std::int32_t channelId, const QString& text) = 0;
    // The receiver is being scanned by the spectrum analyzer.
    virtual bool IsReceiverScanning(std::uint32_t address) const = 0;
    virtual bool IsSpectrumAnalyzerVisible() const = 0;
    // The quality history (meter bars, oldest first) and notification counter
    // of the channel's row on the status viewer's first page; false for none.
    virtual bool RowQualityHistory(std::int32_t channelId, std::deque<int>& history, int& counter) const = 0;
};

struct PropertyWindowContext {
    DeviceFrame* frame = nullptr;
    PropertyWindowShell* shell = nullptr;
    platform::Handle propertyList = platform::kNoHandle;
    platform::Handle statusViewer = platform::kNoHandle;
    platform::Handle simpleStatusViewer = platform::kNoHandle;
    platform::Handle recorderForm = platform::kNoHandle;
    platform::Handle spectrumAnalyzer = platform::kNoHandle;
    // The program folder's definition files (the transmitter type list).
    DeviceDefinitions* definitions = nullptr;
};

