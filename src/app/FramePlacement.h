#pragma once
// Where the main window stands: the whole window, its frame and title bar
// included, inside the work area of a screen, at a start from the stored
// placement or the created size, and at Default Size and Layout. A window
// manager frames the window after it is shown and tells no event of its own
// when the border becomes known, so the placement looks for the border and
// makes itself again with it, for as long as the window stands where the
// program put it: a move or size of the user's or the window manager's is
// theirs. Without a window manager the border stays none.
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <vector>

class QMainWindow;

class FramePlacement {
public:
    static constexpr QSize kInitialSize{1032, 768};
    // The whole window's; in a smaller work area the window takes the work area.
    static constexpr QSize kMinimumTrackSize{1024, 580};

    explicit FramePlacement(QMainWindow& window);

    // The stored placement's normal rectangle: the client area, the border
    // round it. Checked where it was read: within the screen coordinate limit.
    void PlaceAt(const QRect& normal);
    // The created size, centred on the primary screen's work area.
    void PlaceCreated();
    // The default size centred on the work area of the screen the window is on.
    void PlaceDefault(QSize size);
    // The window was shown: a border known by then is the one to place with.
    void Shown();
    // The window was moved, activated or changed its state: the border may be new.
    void Framed();
    // True while the placement is the program's and may be made again.
    bool IsFollowing() const { return m_pending; }

private:
    struct Wanted {
        QRect rect;
        bool client = false; // the client area rather than the whole window
    };
    // Makes the placement with the border known now; `again` keeps the earlier ones.
    void apply(bool again = false);
    void look();  // one look at the border and where the window stands
    void watch(); // looks again every kLookMs while there is something to see
    bool isNormal() const;
    QMargins FrameMargins() const;
    // The border of the normal window: a maximized one may have another.
    QMargins NormalFrameMargins() const;
    void holdMinimum(const QMargins& border);

    // A border is taken once two looks this far apart agree: right after a
    // state change the window manager may not have told the new one yet.
    static constexpr int kLookMs = 50;
    // Known and placed with, the border may still change for a while.
    static constexpr int kSettleLooks = 1000 / kLookMs;
    // No border by then: no window manager frames the window.
    static constexpr int kFrameWaitLooks = 3000 / kLookMs;
    // Looks after an event when no placement is pending.
    static constexpr int kIdleLooks = 3;
    static constexpr std::size_t kMadeKept = 3;

    QMainWindow& m_window;
    QTimer m_look;
    Wanted m_wanted;
    bool m_pending = false; // the placement is the program's
    // The client rectangles the placement asked for, with the border each was
    // made with, latest last: a window manager busy with a maximize may bring
    // the window back to an earlier one.
    struct Made {
        QRect client;
        QMargins border;
    };
    std::vector<Made> m_made;
    bool m_seen = false;        // the window stood at one of them since
    int m_looks = 0;            // since the placement, or the last event
    QMargins m_normalMargins;   // the normal window's, once seen
    QMargins m_lastMargins;     // at the last look
    bool m_lastNormal = false;
};
