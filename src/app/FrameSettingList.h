#pragma once
// "SettingList.csv": the frame gathers the property list's rows and the
// status viewer's "All tuners" texts and hands them to the writer.
class CMainFrame;

class FrameSettingList {
public:
    explicit FrameSettingList(CMainFrame& frame) : m_frame(frame) {}

    // Adds this close's snapshot to "SettingList.csv" in the message log's
    // folder; says nothing when it cannot.
    void ExportSettingList();

private:
    CMainFrame& m_frame;
};
