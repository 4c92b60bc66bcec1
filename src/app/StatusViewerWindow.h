#pragma once
// The status viewer of the client area: the status subsystem's viewer with
// the main frame as its shell, and the panes around it reached through the
// frame. Panes whose own subsystems are not built yet answer as empty ones.
#include "app/FrameGroupControl.h"
#include "app/PaneInterfaces.h"
#include "devices/StatusPageTarget.h"
#include "status/QKBBaseForm.h"
#include "status/StatusViewForm.h"

#include <vector>

class CMainFrame;

class FramePropertyList final : public StatusPropertyList {
public:
    explicit FramePropertyList(CMainFrame& frame) : m_frame(frame) {}
    platform::Handle Handle() const override;
    ChannelRecord* GetRowRecord(int row) const override;
    bool RowNeedsFullRefresh(int) const override { return false; }
    void ClearRowNeedsFullRefresh(int) override {}
    bool CellChangeBusy() const override { return false; }
    bool MultiChangeBusy() const override { return false; }

private:
    CMainFrame& m_frame;
};

class FrameDeviceList final : public StatusDeviceList {
public:
    explicit FrameDeviceList(CMainFrame& frame) : m_frame(frame) {}
    platform::Handle Handle() const override;
    void SetChannelStateText(std::int32_t, const QString&) override {}
    void ResendSelection() override {}

private:
    CMainFrame& m_frame;
};

class FrameRecorder final : public StatusRecorder {
public:
    explicit FrameRecorder(CMainFrame& frame) : m_frame(frame) {}
    platform::Handle FormHandle() const override;
    platform::Handle ViewHandle() const override { return platform::kNoHandle; }
    bool IsCapturing() const override { return false; }
    int SubMonitorCount() const override { return 0; }
    void OnChannelStatus(const ChannelRecord&, int, bool) override {}

private:
    CMainFrame& m_frame;
};

class FrameAnalyzer final : public StatusAnalyzer {
public:
    explicit FrameAnalyzer(CMainFrame& frame) : m_frame(frame) {}
    bool IsReceiverScanning(std::uint32_t) const override { return false; }
    platform::Handle Handle() const override;

private:
    CMainFrame& m_frame;
};

class NullAlertViewer final : public StatusAlertViewer {
public:
    void RelabelChannelRows(const ChannelRecord&) override {}
};

// Made before the viewer, which keeps a reference to the context.
struct FrameStatusPartners {
    explicit FrameStatusPartners(CMainFrame& frame);
    FramePropertyList propertyList;
    FrameDeviceList deviceList;
    FrameRecorder recorder;
    FrameAnalyzer analyzer;
    NullAlertViewer alertViewer;
    FrameGroupControl groupControl;
    StatusContext context;
};

// No Q_OBJECT: the partners come first, and the viewer adds no signals.
class StatusViewerWindow final : private FrameStatusPartners,
                                 public CStatusViewForm,
                                 public StatusViewerPane,
                                 public StatusPageTarget {
public:
    StatusViewerWindow(CMainFrame& frame, QWidget* parent);

    // The device tree drops channels on the rows of the visible page.
    int GetPageCount() const override { return pageCount(); }
    int GetVisiblePageIndex() const override { return CStatusViewForm::GetVisiblePageIndex(); }
    int FindFreeRowAfter(int row) const override;
    // The page measures its name column again from its own rows' labels.
    void ApplyDisplaySetting(const QStringList&) override;
    int RowAtGlobal(const QPoint& globalPos) const override;
    platform::Handle RowHandle(int row) const override;

    QString GetPageName(int page) const override { return CStatusViewForm::GetPageName(page); }
    platform::Handle PageRowHandle(int page, int row) const override
    {
        const CQKBBaseForm* p = FindPage(page);
        return p ? p->GetRowWindow(row) : platform::kNoHandle;
    }
    // Kept for the frame's tests, then handed to group control.
    void SendGroupControl(int column, int value, const QString& label) override
    {
        groupControls.push_back({column, value, label});
        groupControl.SendGroupControl(column, value, label);
    }
    struct GroupControl {
        int column;
        int value;
        QString label;
    };
    std::vector<GroupControl> groupControls;
};
