#pragma once
// The shell the status rows and the status viewer reach the program through:
// GP/CH labels, the popup menu a pane is tracking, the receiver property
// window, the blink phases the frame's timers advance and the loading state.
#include "app/BlinkPhases.h"
#include "status/StatusPartners.h"

#include <QPointer>

class CMainFrame;

class FrameStatusShell final : public StatusShell {
public:
    explicit FrameStatusShell(CMainFrame& frame) : m_frame(frame) {}

    QString FormatGpChLabel(int destinationCode, int bandCode, int group, int channel) override;
    // A pane remembers its popup menu while it tracks it; message boxes close it first.
    void SetOpenPopupMenu(QMenu* menu, platform::Handle owner) override;
    void CloseOpenPopupMenu() override;
    void RunReceiverProperty(const ReceiverPropertyRequest& request) override;
    std::int64_t CurrentSecond() const override;
    int TrackPopupMenu(QMenu& menu) override;
    // A display with n states reads phase n - 1.
    int BlinkPhase(int index) const override;
    void ResetReceiverBand(std::uint32_t address) override;
    platform::Handle SimpleStatusViewerHandle() const override;
    bool SimpleStatusViewerShown() const override;
    bool IsLoadingSettings() const override;

    BlinkPhases& blinkPhases() { return m_blink; }
    // The frame's blink tick runs only while the status viewer or the simple
    // status viewer can be seen, and wakes only when the phases advance.
    void UpdateBlinkTick();

private:
    CMainFrame& m_frame;
    BlinkPhases m_blink;
    QPointer<QMenu> m_openPopupMenu;
    platform::Handle m_openPopupOwner = platform::kNoHandle;
};
