#pragma once
// The layer a status page's mute buttons stand on: a child of the page as
// large as it, above the rows, whose mask is the buttons' own rectangles, so
// that elsewhere the rows under it take the mouse. Qt checks a frame's
// region (a few rectangles for every changed row) against each child of the
// page that paints: against the one layer, not against 82 buttons.
#include <QWidget>

class StatusPageButtons : public QWidget {
public:
    explicit StatusPageButtons(QWidget& page);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The mask follows the buttons at once: a click right after a scroll
    // finds the button where it now stands.
    void fitMask();
};
