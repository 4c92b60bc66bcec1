#include "app/DockPane.h"

#include <QCloseEvent>

DockPane::DockPane(int id, const QString& title, QWidget* parent) : QDockWidget(title, parent), m_id(id)
{
    setObjectName(QString::number(id));
}

void DockPane::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed(m_id);
}
