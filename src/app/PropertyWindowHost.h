#pragma once
// The main frame's side of the receiver property window: what the window asks
// of the frame, and running it for the openers (device list, status rows,
// simple status viewer).
#include "devconfig/PropertyWindowContext.h"

class CMainFrame;
struct ReceiverPropertyRequest;

class FramePropertyWindowShell final : public PropertyWindowShell {
public:
    explicit FramePropertyWindowShell(CMainFrame& frame) : m_frame(frame) {}
    QString FormatGpChLabel(int destinationCode, int bandCode, int group, int channel) override;
    bool IsSettingLockOn() const override;
    bool RunSettingLockAccess(QWidget* parent) override;
    void SetReceiverLabel(std::uint32_t address, const QString& text) override;
    void SetBaseUnitLabel(std::uint32_t address, const QString& text) override;
    void SetChannelLabel(std::int32_t channelId, const QString& text) override;
    bool IsReceiverScanning(std::uint32_t address) const override;
    bool IsSpectrumAnalyzerVisible() const override;
    bool RowQualityHistory(std::int32_t channelId, std::deque<int>& history, int& counter) const override;

private:
    CMainFrame& m_frame;
};

// The window's context over the frame's panes.
PropertyWindowContext propertyWindowContext(CMainFrame& frame, PropertyWindowShell& shell);
// Runs the window modally with what the opener gives (the dialog result).
int RunReceiverPropertyWindow(CMainFrame& frame, const ReceiverPropertyRequest& request);
