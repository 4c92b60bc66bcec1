#pragma once
// A simple-viewer panel's Mute button. The panel is not a widget, so the
// button stands on the button layer over the widget the panel is painted on,
// placed over the panel; its picture and tool tip follow the channel's AF
// output.
#include "controls/ThemeButton.h"
#include "status/SimplePanelGeometry.h"

#include <QPointer>
#include <functional>

class QPainter;
class SimplePanelBinding;

class SimplePanelMuteButton {
public:
    SimplePanelMuteButton(QWidget* host, std::function<void()> pressed);
    ~SimplePanelMuteButton();
    SimplePanelMuteButton(const SimplePanelMuteButton&) = delete;
    SimplePanelMuteButton& operator=(const SimplePanelMuteButton&) = delete;

    // Places the button over the panel at `origin`, or hides it when the
    // panel has none; it shows only while the panel is shown. True when the
    // panel has a button.
    bool update(const SimplePanelGeometry& g, const QPoint& origin, const SimplePanelBinding& binding, bool shown);
    void move(const QPoint& to);
    void hide();
    // The picture changes with the scale: the next update sets it again.
    void forgetPicture() { m_image = -1; }
    void render(QPainter& p, const QPoint& at) const;
    CThemeButton* button() const { return m_button; }

private:
    QWidget* m_host;
    std::function<void()> m_pressed;
    QPointer<CThemeButton> m_button;
    int m_image = -1;
    // What the button was last given: panels update 20 times a second, and
    // reading or setting a widget costs more than the rest of an update.
    QRect m_geometry;
    bool m_enabled = true;
    bool m_visible = false;
};
