#pragma once
// The one path of a selection between the panes that list channels: the
// pane where the operator selected announces it here, once, and sends no
// other pane a message; the frame lists the panes that follow it where it
// wires the channel feed.
#include <QObject>

#include <cstdint>

struct SelectionNotice {
    enum class From { SimpleViewer, StatusViewer, DeviceList, PropertyList };
    From from = From::SimpleViewer;
    // What WM_SELECTION_SYNC's wParam says (clear, select, deselect, ...).
    int code = 0;
    // The channel selected or deselected; none with a clear.
    std::int32_t channelId = 0;
};

class SelectionFeed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void Announce(const SelectionNotice& notice) { emit selectionChanged(notice); }

signals:
    void selectionChanged(const SelectionNotice& notice);
};
