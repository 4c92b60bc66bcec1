#pragma once
// Which panels of the simple status viewer are selected, kept in step with
// the device list, the status viewer and the property list: a click here is
// announced on the frame's selection feed, and what they select arrives as
// WM_SELECTION_SYNC.
#include "status/StatusPartners.h"

#include <QtGlobal>
#include <cstdint>

class CSimpleStatusViewRuv;
class QScrollArea;
class SimpleStatusCanvas;

class SimpleStatusSelection {
public:
    // `view` scrolls the canvas to bring a panel selected elsewhere into sight.
    SimpleStatusSelection(const StatusContext& context, SimpleStatusCanvas& canvas, QScrollArea& view);

    void click(int slot, Qt::KeyboardModifiers modifiers);
    void clear(bool tellOthers);
    void sync(int code, std::int32_t channelId);
    // While another pane drags a band, its last panel is scrolled to only when the band ends.
    void setBand(bool running);
    // A reset: no band, and the next Shift-click starts from its own panel.
    void forget();

private:
    void broadcast(int code, std::int32_t channelId);
    void reveal(const CSimpleStatusViewRuv& panel);

    StatusContext m_context;
    SimpleStatusCanvas& m_canvas;
    QScrollArea& m_view;
    int m_anchor = -1;
    bool m_broadcasting = false;
    bool m_band = false;
    CSimpleStatusViewRuv* m_bandPanel = nullptr; // last panel a band selected
};
