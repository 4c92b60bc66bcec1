#pragma once
// One docking pane of the main frame: reports closing, floating and docking
// to the frame as the pane notifications.
#include <QDockWidget>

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

// The docking-layout file of a main window's state: the state in base64
// under DockingLayout/Common/State, with its SHA-256.
QByteArray DockingLayoutFile(const QByteArray& state);
// Restores `frame`'s panes from a docking-layout file; false, and the panes
// left as they were, when the file is not one, its state is not the one its
// SHA-256 was taken of, or the state does not fit. Only an intact state
// reaches the window: its restore does not survive every damaged one.
bool RestoreDockingLayout(QMainWindow& frame, QIODevice& file);
