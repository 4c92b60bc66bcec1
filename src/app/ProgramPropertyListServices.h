#pragma once
// The property list's services in the running program: the device list's
// labels, the progress window, the load mode and the analyzer's state, all
// through the main frame. The alert and GP/CH dialogs of one row are not
// built yet: their defaults apply the change.
#include "proplist/PropertyListContext.h"

class CMainFrame;

class ProgramPropertyListServices : public PropertyListServices {
public:
    explicit ProgramPropertyListServices(CMainFrame& frame) : m_frame(frame) {}

    void SetReceiverLabel(std::uint32_t address, const QString& name) override;
    void SetChannelLabel(std::int32_t channelId, const QString& label) override;
    void ReportProgress(int percent, bool finished, const QString& title, const QString& device,
                        const QString& item) override;
    // The load engine marks what was not applied in the device records, from
    // which the list colours both channels; it keeps no flags by position.
    bool LoadResultFlag(int, int) const override { return false; }
    int LoadMode() const override;
    bool IsScanParameterVisible() const override;
    platform::Handle GrapherWnd() const override;

private:
    CMainFrame& m_frame;
};
