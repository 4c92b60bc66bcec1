#pragma once
// The report list of the alert viewer and the message log: columns "Date
// Time", "Device" and "Event", rows coloured by index, a sort-arrow header,
// and filler rows that fill the visible height. A row is free when its text
// in the free column is empty (Date Time in the viewer, Event in the log).
#include <QStringList>
#include <QTreeWidget>

class SortHeaderView;

class EventListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    enum Column { DateTime = 0, Device = 1, Event = 2 };
    static constexpr int kWideLayoutWidth = 769; // wider: Event gets width - 370
    static constexpr int kMaxRows = 1000;        // a longer list starts afresh

    EventListCtrl(int id, int freeColumn, QWidget* parent);

    int rowCount() const { return topLevelItemCount(); }
    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    void insertRow(int row, const QStringList& texts);
    void deleteRow(int row);
    void deleteAllRows();
    bool isFreeRow(int row) const { return text(row, m_freeColumn).isEmpty(); }
    // A further line of the message in the row above (the log's multi-line messages).
    void setContinuation(int row, bool continuation);
    bool isContinuation(int row) const;
    // The first free row from the top, -1 when none.
    int firstFreeRow() const;
    // The first row with this Device and Event, -1 when none.
    int findRow(const QString& device, const QString& event) const;
    // Deletes every such row; how many went.
    int deleteRows(const QString& device, const QString& event);

    // Rows that fit the client height (at least 1).
    int visibleRowCount() const;
    // One filler row in an empty list, fillers up to the visible count, or
    // trailing fillers deleted down to it.
    void fitFillerRows();
    void appendFillerRows();

    // Rows without text in the column go; the rest sorted by that text;
    // fillers after unless the caller adds rows first.
    void sortRows(int column, bool ascending, bool appendFillers = true);
    // The sort state and its arrow.
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_ascending; }
    bool isDefaultSort() const { return m_sortColumn == 0 && m_ascending; }
    void setSortState(int column, bool ascending);
    // The column a header click sorts by and the direction, as the two lists do it.
    std::pair<int, bool> clickedSort(int column) const;

    // The list fills `width`; wide panes widen the Event column.
    void applyWidth(int width);

signals:
    // Focus came in: the other panes clear their selection.
    void focusEntered();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_freeColumn;
    int m_sortColumn = 0;
    bool m_ascending = true;
    SortHeaderView* m_header;
};
