#pragma once
// The status viewer of the client area: the status subsystem's viewer with
// the main frame as its shell, and the panes around it reached through the
// frame. Panes whose own subsystems are not built yet answer as empty ones.
#include "app/FrameGroupControl.h"
#include "app/FrameStatusShell.h"
#include "app/PaneInterfaces.h"
#include "devices/StatusPageTarget.h"
#include "status/QKBBaseForm.h"
#include "status/StatusViewForm.h"

class CMainFrame;

// The panes around the status rows, each reached through the frame when it
// is asked: a pane may be made, closed or made again while the viewer lives.
// A pane that does not exist answers as an idle one.
class FramePropertyList final : public StatusPropertyList {
public:
    explicit FramePropertyList(CMainFrame& frame) : m_frame(frame) {}
    platform::Handle Handle() const override;
    ChannelRecord* GetRowRecord(int row) const override;
    bool RowNeedsFullRefresh(int row) const override;
    void ClearRowNeedsFullRefresh(int row) override;
    bool CellChangeBusy() const override;
    bool MultiChangeBusy() const override;
    bool DeferStatusWhileHidden() override;

private:
    CMainFrame& m_frame;
};

class FrameDeviceList final : public StatusDeviceList {
public:
    explicit FrameDeviceList(CMainFrame& frame) : m_frame(frame) {}
    platform::Handle Handle() const override;
    void SetChannelStateText(std::int32_t channelId, const QString& text) override;
    void ResendSelection() override;

private:
    CMainFrame& m_frame;
};

class FrameRecorder final : public StatusRecorder {
public:
    explicit FrameRecorder(CMainFrame& frame) : m_frame(frame) {}
    platform::Handle FormHandle() const override;
    platform::Handle ViewHandle() const override;
    bool IsCapturing() const override;
    void OnChannelStatus(const ReceiverRecord& receiver, const ChannelRecord& channel, bool recordSample) override;
    // The live chart's sub monitors.
    int SubMonitorCount() const;

private:
    StatusRecorder* live() const;
    CMainFrame& m_frame;
};

class FrameAnalyzer final : public StatusAnalyzer {
public:
    explicit FrameAnalyzer(CMainFrame& frame) : m_frame(frame) {}
    bool IsReceiverScanning(std::uint32_t address) const override;
    platform::Handle Handle() const override;

private:
    CMainFrame& m_frame;
};

class FrameAlertViewer final : public StatusAlertViewer {
public:
    explicit FrameAlertViewer(CMainFrame& frame) : m_frame(frame) {}
    void RelabelChannelRows(const ChannelRecord& channel) override;
    void RelabelBaseUnitRows(std::uint32_t address) override;

private:
    CMainFrame& m_frame;
};

// Made before the viewer, which keeps a reference to the context.
struct FrameStatusPartners {
    explicit FrameStatusPartners(CMainFrame& frame);
    FramePropertyList propertyList;
    FrameDeviceList deviceList;
    FrameRecorder recorder;
    FrameAnalyzer analyzer;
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
    void SendGroupControl(int column, int value, const QString& label) override
    {
        groupControl.SendGroupControl(column, value, label);
    }

    // Settings files rebuild the pages through these.
    void SetPageCount(int pages) override { CStatusViewForm::SetPageCount(pages); }
    void SetPageName(int page, const QString& name) override;
    void BindRow(int page, int row, std::uint32_t address, std::int32_t channelId) override;
    void UnbindAllRows() override { CStatusViewForm::UnbindAllRows(); }
    void PagesBuilt(int pages) override;

protected:
    // The frame's blink tick follows whether the viewer can be seen.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    FrameStatusShell& m_shell;
};
