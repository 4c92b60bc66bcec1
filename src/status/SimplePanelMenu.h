#pragma once
// A simple-viewer panel's context menu: "Property" opens the receiver's
// property window on the channel's page, and the sub-monitor item hands the
// channel to the recorder. Both are off while a device procedure runs or
// when more than one panel is selected.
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
