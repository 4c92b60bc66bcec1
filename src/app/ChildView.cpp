/*
 * Hosts a status form made by the factory and, once one is set, a main display window that covers
 * the area while the form is hidden. Resizes go to both, so either fills the view when shown.
 */
#include "app/ChildView.h"

#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"

#include <QResizeEvent>

CChildView::CChildView(PaneFactory& factory, QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(pane::StatusViewer));
    // The form covers everything; nothing of the view itself is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_form = factory.CreateStatusViewer(this);
    if (m_form) {
        m_form->setGeometry(rect());
        m_form->show();
    }
}

CChildView::~CChildView()
{
    destroyStatusViewer();
}

void CChildView::destroyStatusViewer()
{
    // The pointer is cleared so that a second call, such as the destructor's, deletes null and
    // later resizes skip the form.
    delete m_form;
    m_form = nullptr;
}

QSize CChildView::minimumSizeHint() const
{
    const QSize rows(120, 100);
    // Takes the larger of each dimension: a 200x80 minimum gives 200x100.
    return m_main ? rows.expandedTo(m_main->minimumSize()) : rows;
}

void CChildView::setMainDisplayWindow(QWidget* window)
{
    m_main = window;
    // The size hint depends on m_main, so layouts must ask again.
    updateGeometry();
    if (m_main) {
        m_main->setParent(this);
        m_main->setGeometry(rect());
        // setParent() hides the widget, so it needs showing again.
        m_main->show();
        if (m_form)
            m_form->hide();
    } else if (m_form) {
        m_form->setGeometry(rect());
        m_form->show();
    }
}

void CChildView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimised frame gives an empty client area: the form keeps its size.
    const QRect area(QPoint(0, 0), event->size());
    if (area.isEmpty())
        return;
    if (m_form) {
        m_form->setGeometry(area);
        if (!m_main)
            m_form->show();
    }
    if (m_main)
        m_main->setGeometry(area);
}
