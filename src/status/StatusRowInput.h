#pragma once
// A status row's mouse, wheel and keys: presses, drags and the wheel go to
// the page, which keeps the selection and scrolls; the right button opens
// the row's menu, Delete removes the selected rows. A plain part the row's
// own event() asks first: a filter object per row would cost every row a
// QObject.

class CQKBBaseForm;
class CQKBForm;
class QEvent;
class QKeyEvent;
class StatusRowCommands;

class StatusRowInput {
public:
    StatusRowInput(CQKBForm& row, CQKBBaseForm& page, StatusRowCommands& commands);
    StatusRowInput(const StatusRowInput&) = delete;
    StatusRowInput& operator=(const StatusRowInput&) = delete;

    // True when the event was taken; others go on to the row's own handling.
    bool handle(QEvent* event);

private:
    bool keyPress(QKeyEvent& event);

    CQKBForm& m_row;
    CQKBBaseForm& m_page;
    StatusRowCommands& m_commands;
};
