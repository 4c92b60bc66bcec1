#include "status/ButtonLayer.h"

#include "controls/BandedRects.h"

#include <QChildEvent>
#include <QEvent>
#include <QRegion>

#include <algorithm>
#include <vector>

ButtonLayer::ButtonLayer(QWidget& host) : QWidget(&host)
{
    setGeometry(host.rect());
    // Nothing of its own to paint: the host shows through between the buttons.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    host.installEventFilter(this);
    fitMask();
}

bool ButtonLayer::event(QEvent* event)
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

bool ButtonLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            resize(parentWidget()->size());
        return QWidget::eventFilter(watched, event);
    }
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

void ButtonLayer::fitMask()
{
    std::vector<QRect> buttons;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden())
            buttons.push_back(w->geometry());
    std::sort(buttons.begin(), buttons.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    // Buttons stand one to a row, or side by side in a row of panels alike:
    // their rectangles are then bands of their own, given in a region's order.
    bool banded = true;
    for (std::size_t i = 1; i < buttons.size() && banded; ++i) {
        const QRect& a = buttons[i - 1];
        const QRect& b = buttons[i];
        banded = b.top() > a.bottom() || (b.top() == a.top() && b.bottom() == a.bottom() && b.left() > a.right());
    }
    QRegion region;
    if (banded) {
        BandedRects mask;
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
