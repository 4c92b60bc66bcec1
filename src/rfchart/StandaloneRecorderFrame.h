#pragma once
// The recorder's services when no main frame is around it (a pane made on
// its own): event texts from the program's table, the recorder's own day
// folders, only the frame of the pane it serves to report to, nothing open,
// offline.
#include "rfchart/RecorderFrame.h"

class StandaloneRecorderFrame : public RecorderFrame {
public:
    QString GetEventMessageText(int code) const override;
    platform::Handle ChartViewHandle(int) const override { return platform::kNoHandle; }
    platform::Handle ChartFrameHandle(int mode) const override { return m_frames[mode ? 1 : 0]; }
    void ChartFrameCreated(int mode, platform::Handle frame) override { m_frames[mode ? 1 : 0] = frame; }
    bool IsOnline() const override { return false; }
    QString GetMessageLogDayFolder(const SystemTime& when) const override;
    QString GetMessageLogFolder() const override;
    void SetMessageLogFolder(const QString& folder) override { m_folder = folder; }
    QString FormatGpChLabel(int, int, int, int) const override { return {}; }
    void CloseOpenPopupMenu() override {}
    void SetOpenPopupMenu(QMenu*, platform::Handle) override {}
    bool IsReceiverDisconnected(std::uint32_t) const override { return false; }
    void UpdateGroupControlState() override {}
    void SendSelectionSync(int, std::int32_t) override {}

private:
    QString m_folder;
    platform::Handle m_frames[2] = {platform::kNoHandle, platform::kNoHandle};
};
