#include "status/StatusPageButtons.h"

#include "controls/BandedRects.h"

#include <QChildEvent>
#include <QEvent>
#include <QRegion>

#include <algorithm>
#include <vector>

StatusPageButtons::StatusPageButtons(QWidget& page) : QWidget(&page)
{
    setGeometry(page.rect());
    // Nothing of its own to paint: the page shows through between the buttons.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    fitMask();
}

bool StatusPageButtons::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        break;
    case QEvent::ChildRemoved:
        fitMask();
        break;
    case QEvent::Resize:
        fitMask();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool StatusPageButtons::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        fitMask();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void StatusPageButtons::fitMask()
{
    std::vector<QRect> buttons;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden())
            buttons.push_back(w->geometry());
    std::sort(buttons.begin(), buttons.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    // Buttons stand one to a row, 25 pixels apart: their rectangles are
    // bands of their own, given in a region's order.
    BandedRects mask;
    bool banded = true;
    for (std::size_t i = 1; i < buttons.size() && banded; ++i)
        banded = buttons[i].top() > buttons[i - 1].bottom();
    QRegion region;
    if (banded) {
        for (const QRect& r : buttons)
            mask.add(r);
        region = mask.take();
    } else {
        for (const QRect& r : buttons)
            region += r;
    }
    // An empty mask is none at all: a pixel outside the layer masks every point.
    if (region.isEmpty())
        region = QRect(-1, -1, 1, 1);
    if (region != this->mask())
        setMask(region);
}
