#pragma once
// One docking pane of the main frame: reports closing, floating and docking
// to the frame as the pane notifications.
#include <QByteArray>
#include <QDockWidget>

#include <optional>

class QIODevice;
class QMainWindow;

class DockPane : public QDockWidget {
    Q_OBJECT
public:
    DockPane(int id, const QString& title, QWidget* parent);
    int id() const { return m_id; }
    // Where the pane is on the screen, docked or floating: a docked pane's
    // own geometry is inside the frame and would be saved as a screen place.
    QRect screenRect() const;

signals:
    void closed(int id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int m_id;
};

// The version the frame saves its state under.
inline constexpr int kDockingStateVersion = 1;

// The frame's layout file is about a kilobyte; a file of more than this is
// none of its own and is refused unread.
inline constexpr qint64 kMaxDockingLayoutBytes = 64 * 1024;

// The docking-layout file of a main window's state: the state in base64
// under DockingLayout/Common/State, with its SHA-256.
QByteArray DockingLayoutFile(const QByteArray& state);
// The SHA-256 (hex) a docking-layout file keeps of its state.
QByteArray DockingStateHash(const QByteArray& state);
// The state of a docking-layout file; none when the file is not one or its
// state is not the one its SHA-256 was taken of. What is far from the shape
// DockingLayoutFile writes (deep, many elements or attributes, not ASCII,
// over kMaxDockingLayoutBytes) is refused as soon as it shows, so the time
// grows with the file, never faster.
std::optional<QByteArray> ReadDockingLayout(const QByteArray& file);
std::optional<QByteArray> ReadDockingLayout(QIODevice& file);
// Restores `frame`'s panes from a state; false, and the panes left as they
// were, when the state is not one of this frame (DockingStateCheck) or does
// not fit.
bool RestoreDockingState(QMainWindow& frame, const QByteArray& state);
// Both of the above.
bool RestoreDockingLayout(QMainWindow& frame, QIODevice& file);
