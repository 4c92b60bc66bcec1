#pragma once
// The main frame's services to the RF chart recorder: event texts, the
// message log's folders, GP/CH labels, the open popup menu, lost receivers
// and the selection shared with the other panes.
#include "rfchart/RecorderFrame.h"

class CMainFrame;

class MainFrameRecorder final : public RecorderFrame {
public:
    explicit MainFrameRecorder(CMainFrame& frame) : m_frame(frame) {}

    QString GetEventMessageText(int code) const override;
    bool IsOnline() const override;
    platform::Handle ChartViewHandle(int mode) const override;
    platform::Handle ChartFrameHandle(int mode) const override;
    void ChartFrameCreated(int mode, platform::Handle frame) override { m_building[mode ? 1 : 0] = frame; }
    QString GetMessageLogDayFolder(const SystemTime& when) const override;
    QString GetMessageLogFolder() const override;
    void SetMessageLogFolder(const QString& folder) override;
    QString FormatGpChLabel(int destinationCode, int bandCode, int group, int channel) const override;
    void CloseOpenPopupMenu() override;
    void SetOpenPopupMenu(QMenu* menu, platform::Handle owner) override;
    bool IsReceiverDisconnected(std::uint32_t address) const override;
    void SendSelectionSync(int operation, std::int32_t channelId) override;
    void UpdateGroupControlState() override;

private:
    CMainFrame& m_frame;
    // The pane this serves while it is built, before the main frame holds it.
    platform::Handle m_building[2] = {platform::kNoHandle, platform::kNoHandle};
};
