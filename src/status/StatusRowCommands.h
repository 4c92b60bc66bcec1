#pragma once
// A status row's popup menu and its commands: delete the selected rows,
// open the receiver's properties, add the channel to the recorder's sub
// monitors.
class CQKBBaseForm;
class CQKBForm;
class QMenu;
struct StatusContext;

class StatusRowCommands {
public:
    StatusRowCommands(CQKBForm& row, CQKBBaseForm& page, const StatusContext& context)
        : m_row(row), m_page(page), m_context(context)
    {
    }

    // The row's popup menu (169) with its items enabled as they would be shown.
    void FillContextMenu(QMenu& menu) const;
    void ShowContextMenu();
    void OnCommand(int id);

private:
    CQKBForm& m_row;
    CQKBBaseForm& m_page;
    const StatusContext& m_context;
};
