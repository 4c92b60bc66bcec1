#pragma once
// The layer a viewer's mute buttons stand on: a child of the widget the rows
// or panels are painted on, as large as it and above them, whose mask is the
// buttons' own rectangles, so that elsewhere the widget under it takes the
// mouse. Qt checks a frame's region (a few rectangles for every changed row
// or panel) against each child of the widget that paints: against the one
// layer, not against 82 buttons.
#include <QWidget>

class ButtonLayer : public QWidget {
public:
    explicit ButtonLayer(QWidget& host);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The mask follows the buttons at once: a click right after a scroll
    // finds the button where it now stands.
    void fitMask();
};
