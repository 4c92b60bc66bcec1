#pragma once
// A simple-viewer panel's context menu: "Property" opens the receiver's
// property window on the channel's page, and the sub-monitor item announces
// the channel on the feed for the RF chart. Both are off while a device
// procedure runs or when more than one panel is selected; the sub-monitor
// item also when the feed counts the RF chart's sub monitors full.
#include "platform/MessageTarget.h"
#include "status/StatusPartners.h"

#include <functional>

class QMenu;
class QWidget;
class SimpleStatusCanvas;

class SimplePanelMenu {
public:
    static constexpr int kCmdProperty = 39073;
    static constexpr int kCmdAddSubMonitor = 39074;
    static constexpr int kIdPanelMenu = 30003;

    SimplePanelMenu(const StatusContext& context, const SimpleStatusCanvas& canvas);

    // Whether a device procedure runs.
    void SetBusySource(std::function<bool()> busy) { m_busy = std::move(busy); }
    void FillPanelMenu(QMenu& menu) const;
    void OnPanelCommand(int slot, int command);
    // Shows the menu for `slot` through the shell, registered to `owner`, and runs the choice.
    void Open(int slot, QWidget* parent, platform::Handle owner);

private:
    StatusContext m_context;
    const SimpleStatusCanvas& m_canvas;
    std::function<bool()> m_busy;
};
