#pragma once
// The main frame as the message log and the alert viewer see it.
#include "status/MessageLogHost.h"

#include <QPointer>

class CMainFrame;
class QWidget;

class FrameMessageLogHost final : public MessageLogHost {
public:
    // No frame: no devices, offline, nobody to tell.
    explicit FrameMessageLogHost(CMainFrame* frame);
    // The frame that holds `pane` (its dock's main window); null when none does.
    static CMainFrame* frameOf(QWidget* pane);

    CDataManager* GetDataManager() const override;
    CMSocketManager* GetSocketManager() const override;
    bool IsOnline() const override;
    bool IsRestartPending() const override;
    platform::Handle GetRecorderFormWnd() const override;
    SelectionFeed* Selection() const override;

private:
    QPointer<CMainFrame> m_frame;
};
