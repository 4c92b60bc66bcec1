#pragma once
// A dialog placed whole: its frame and title bar included, inside the work
// area of its screen, and at the same place however often it opens. A
// window manager frames a window only after it is shown, so until then its
// border is taken from a framed window of the program (the same window
// manager frames them alike), and the window is placed by its frame.
#include <QMargins>
#include <QPoint>
#include <QSize>

#include <functional>

class QWidget;

namespace placement {

// The border round `window`: its own once framed, else that of the window
// it is opened over or of another framed window of the program; none
// without a window manager.
QMargins expectedFrameMargins(const QWidget& window);

// The middle of the window `owner` belongs to, or of the primary screen's
// work area without one: where a dialog opened over it is centred.
QPoint ownerCentre(const QWidget* owner);

// The largest client that the work area around `centre` holds with `frame`
// round it.
QSize clientRoom(QPoint centre, const QMargins& frame);

// Places `window` so that the whole of it is centred on `centre` and inside
// the work area there. Where its border was not known yet it is placed once
// more when the border the window manager gives it leaves it no longer
// whole, `refit` sizing it first for the room that border leaves.
void centreWhole(QWidget& window, QPoint centre, const std::function<void()>& refit = {});
// The same over the window it is opened over.
void centreOverOwner(QWidget& window);

} // namespace placement
