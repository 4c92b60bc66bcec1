#pragma once
// What the alert viewer and the message log share: a pane filled by one
// event list that sorts on a header click, follows the pane's width and
// tells the frame when it takes the focus.
#include <QWidget>

class EventListCtrl;
class MessageLogHost;

namespace platform {
class WallClock;
}

class EventListForm : public QWidget {
public:
    EventListCtrl* list() const { return m_list; }
    virtual void SortList(int column, bool ascending) = 0;

protected:
    // The list's id and the column whose empty text marks a free row.
    EventListForm(MessageLogHost& host, int listId, int freeColumn, QWidget* parent);

    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void announceSelectionClear();

    MessageLogHost& m_host;
    EventListCtrl* m_list;
    const platform::WallClock* m_clock;
    bool m_initialised = false;
};
