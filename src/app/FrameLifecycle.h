#pragma once
// How the main frame ends: the questions a close asks, the arrangement and
// placement it keeps, the order in which the program's objects go, and the
// restart after a region change.
#include "app/FrameIds.h"

class CMainFrame;

class FrameLifecycle : public FrameIds {
public:
    explicit FrameLifecycle(CMainFrame& frame) : m_frame(frame) {}

    void MarkCreated() { m_created = true; }
    bool IsCreated() const { return m_created; }
    bool IsDestroyed() const { return m_destroyed; }
    // A forced close asks nothing.
    void SetForcedClose(bool forced) { m_forcedClose = forced; }
    bool IsForcedClose() const { return m_forcedClose; }

    // The frame's close; false when the user keeps the frame open.
    bool OnClose();
    // Ends the panes, the device side and the display setting, then the program.
    void Destroy();
    void RestartProgram();

private:
    bool userAllowsClose(); // the recorders and the settings file are asked, in this order
    void saveArrangement() const;

    CMainFrame& m_frame;
    bool m_forcedClose = false;
    bool m_created = false;
    bool m_destroyed = false;
};
