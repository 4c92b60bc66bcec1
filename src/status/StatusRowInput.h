#pragma once
// A status row's mouse, wheel and keys: presses, drags and the wheel go to
// the page, which keeps the selection and scrolls; the right button opens
// the row's menu, Delete removes the selected rows.
#include <QObject>

class CQKBBaseForm;
class CQKBForm;
class QEvent;
class QKeyEvent;
class StatusRowCommands;

class StatusRowInput final : public QObject {
public:
    // Watches the row's events from its construction on.
    StatusRowInput(CQKBForm& row, CQKBBaseForm& page, StatusRowCommands& commands);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(QKeyEvent& event);

    CQKBForm& m_row;
    CQKBBaseForm& m_page;
    StatusRowCommands& m_commands;
};
