#include "app/ChildView.h"

#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"

#include <QResizeEvent>

CChildView::CChildView(PaneFactory& factory, QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(pane::StatusViewer));
    // The form covers everything; nothing of the view itself is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    form_ = factory.CreateStatusViewer(this);
    if (form_) {
        form_->setGeometry(rect());
        form_->show();
    }
}

CChildView::~CChildView()
{
    destroyStatusViewer();
}

void CChildView::destroyStatusViewer()
{
    delete form_;
    form_ = nullptr;
}

void CChildView::setMainDisplayWindow(QWidget* window)
{
    main_ = window;
    if (main_) {
        main_->setParent(this);
        main_->setGeometry(rect());
        main_->show();
        if (form_)
            form_->hide();
    } else if (form_) {
        form_->setGeometry(rect());
        form_->show();
    }
}

void CChildView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimised frame gives an empty client area: the form keeps its size.
    const QRect area(QPoint(0, 0), event->size());
    if (area.isEmpty())
        return;
    if (form_) {
        form_->setGeometry(area);
        if (!main_)
            form_->show();
    }
    if (main_)
        main_->setGeometry(area);
}
