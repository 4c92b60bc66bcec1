#pragma once
// One docking pane of the main frame: reports closing, floating and docking
// to the frame as the pane notifications.
#include <QDockWidget>

class DockPane : public QDockWidget {
    Q_OBJECT
public:
    DockPane(int id, const QString& title, QWidget* parent);
    int id() const { return m_id; }

signals:
    void closed(int id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int m_id;
};
