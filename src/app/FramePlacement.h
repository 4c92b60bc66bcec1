#pragma once
// Where the main window stands: the whole window, its frame and title bar
// included, inside the work area of a screen, at a start from the stored
// placement or the created size, and at Default Size and Layout. The border
// is known only once a window manager has framed the window, so a placement
// made before is made again then, with the border of the normal window.
#include <QMargins>
#include <QRect>
#include <QSize>

class QMainWindow;

class FramePlacement {
public:
    static constexpr QSize kInitialSize{1032, 768};
    static constexpr QSize kMinimumTrackSize{1024, 580};

    explicit FramePlacement(QMainWindow& window);

    // The stored placement's normal rectangle: the client area, the border round it.
    void PlaceAt(const QRect& normal);
    // The created size, centred on the primary screen's work area.
    void PlaceCreated();
    // The default size centred on the work area of the screen the window is on.
    void PlaceDefault(QSize size);
    // Called when the window may have been framed or its state changed: the
    // minimum track size becomes the whole window's, and a placement made
    // before the border was known is made again.
    void Framed();

private:
    // The whole window at `whole`, fitted into the work area it overlaps most.
    void PlaceWhole(const QRect& whole);
    // The border of the window as it is now (none before it is framed).
    QMargins FrameMargins() const;
    // The border of the normal window: a maximized one may have another.
    QMargins NormalFrameMargins() const;

    struct Wanted {
        QRect rect;
        bool client = false; // the client area rather than the whole window
    };
    void apply();
    void followBorder(int checksLeft);

    static constexpr int kSettleMs = 1000;
    static constexpr int kBorderPollMs = 50;

    QMainWindow& m_window;
    Wanted m_wanted;
    bool m_pending = false;     // made again when the border changes
    bool m_settling = false;    // framed: the border may still change a moment
    int m_placements = 0;
    QMargins m_placedMargins;   // the border it was made with
    QMargins m_normalMargins;   // the normal window's, once seen
};
