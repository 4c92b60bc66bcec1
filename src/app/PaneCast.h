#pragma once
// A pane window as one of the interfaces its pane implements. Statuses ask
// for the same few panes over a thousand times a second, and a cross cast
// costs more than the rest of what they ask: the cast is remembered for the
// window last asked about, and made again when another (or a new one at
// the same address, the first being gone) is asked about.
#include <QPointer>
#include <QWidget>

template <class Pane>
Pane* paneAs(QWidget* window)
{
    static QPointer<QWidget> last;
    static Pane* pane = nullptr;
    if (!window)
        return nullptr;
    if (window != last.data()) {
        last = window;
        pane = dynamic_cast<Pane*>(window);
    }
    return pane;
}
