/*
 * Fills a pane with one event list: a header click goes through clickedSort to the derived class's
 * SortList, a resize refits the list, and focus on the pane or the list makes the host announce a
 * selection clear.
 */
#include "status/EventListForm.h"

#include "platform/WallClock.h"
#include "status/EventListCtrl.h"
#include "status/MessageLogHost.h"

#include <QHeaderView>
#include <QResizeEvent>

EventListForm::EventListForm(MessageLogHost& host, int listId, int freeColumn, QWidget* parent)
    : QWidget(parent),
      m_host(host),
      m_list(new EventListCtrl(listId, freeColumn, this)),
      m_clock(&platform::WallClock::real())
{
    setFocusPolicy(Qt::StrongFocus);
    m_list->appendFillerRows();
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        const auto [c, ascending] = m_list->clickedSort(column);
        SortList(c, ascending);
    });
    connect(m_list, &EventListCtrl::focusEntered, this, &EventListForm::announceSelectionClear);
}

void EventListForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Until a derived class sets the flag, resizes leave the list's geometry and fillers alone.
    if (!m_initialised)
        return;
    m_list->setGeometry(rect());
    m_list->applyWidth(width());
}

void EventListForm::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    announceSelectionClear();
}

void EventListForm::announceSelectionClear()
{
    m_host.AnnounceSelectionClear();
}
