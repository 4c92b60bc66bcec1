#pragma once
// The main frame's client area: one plain window whose only content is the
// status viewer form, kept filling it.
#include <QWidget>

class PaneFactory;

class CChildView : public QWidget {
    Q_OBJECT
public:
    CChildView(PaneFactory& factory, QWidget* parent = nullptr);
    ~CChildView() override;

    // The status viewer form (null once destroyed).
    QWidget* statusViewer() const { return m_form; }
    void destroyStatusViewer();
    // Shows another window in place of the status viewer (the simple status
    // viewer as the main display); null brings the status viewer back.
    void setMainDisplayWindow(QWidget* window);
    QWidget* mainDisplayWindow() const { return m_main; }
    // The docks never take the whole client area: the page tabs and a row
    // or two of the status viewer keep their room, and the simple main
    // display all its controls.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent*) override {}

private:
    QWidget* m_form = nullptr;
    QWidget* m_main = nullptr;
};
