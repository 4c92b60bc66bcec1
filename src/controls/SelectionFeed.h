#pragma once
// The one path of a selection between the panes that list channels: the
// pane where the operator selected announces it here, once, and sends no
// other pane a message; the frame lists the panes that follow it where it
// wires the channel feed, and tells each of them but the one it came from.
#include <QObject>

#include <cstdint>
#include <optional>

struct SelectionNotice {
    // Where it was made: the four panes that list channels, the live chart's
    // channel list, or the frame itself (a clear when a list of another
    // window takes the focus, or the program goes on or off line).
    enum class From { SimpleViewer, StatusViewer, DeviceList, PropertyList, Recorder, Frame };
    From from = From::SimpleViewer;
    // What WM_SELECTION_SYNC's wParam says (clear, select, deselect, ...).
    int code = 0;
    // The channel selected or deselected; none with a clear.
    std::int32_t channelId = 0;
    // The channel's row in the property list (the status viewer's visible
    // page), when the pane knows it; otherwise the frame looks it up.
    std::optional<int> row;
    // The channel is now the only one selected: the lists clear their
    // selection first, the simple viewer and the recorder take it as their
    // whole selection and scroll nowhere.
    bool single = false;
    // The device list and the property list hear of it once the event that
    // made it has been handled, not at once.
    bool queued = false;
};

class SelectionFeed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void Announce(const SelectionNotice& notice) { emit selectionChanged(notice); }

signals:
    void selectionChanged(const SelectionNotice& notice);
};
