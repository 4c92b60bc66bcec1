/*
 * Shows the result of an export as a modal list with a single OK button. The constructor builds
 * the list and fills it from the database's names and paths, and the destructor detaches the list
 * from the path records this dialog owns.
 */
#include "fileviews/Custom_ExportComplete.h"

#include "controls/XListCtrlChPlan.h"
#include "model/ChannelPlanDatabase.h"

#include <QLabel>
#include <QPushButton>

CCustom_ExportComplete::CCustom_ExportComplete(ChannelPlanDatabase& database, const QString& text,
                                               const QString& caption, QWidget* parent)
    : CustomToolDialog(30011, caption.isEmpty() ? QStringLiteral("Export") : caption, QSize(520, 264), parent),
      m_database(database)
{
    addContentAndButtonPanels();
    addStatic(1810, text, QRect(17, 18, width() - 34, 30))->setWordWrap(true);

    m_list = addSourceList(54);

    QPushButton* ok = addButton(1, QStringLiteral("OK"), QRect(width() / 2 - 54, height() - 38, 108, 26));
    connect(ok, &QPushButton::clicked, this, &CCustom_ExportComplete::accept);
    FillList();
    installKeyFilter(EnterKey::AsSpace);
    ok->setFocus();
}

// m_paths is destroyed with this class's members, while the list is a child widget and lives on
// until the QWidget base destructor.
CCustom_ExportComplete::~CCustom_ExportComplete()
{
    // The list must not keep records that go before it.
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        m_list->SetCellUserData(r, 1, 0);
}

void CCustom_ExportComplete::FillList()
{
    for (int r = 0; r < m_database.sourceCount; ++r) {
        // Row r pairs the name and the path at the same index; an empty path leaves the "src" cell
        // blank.
        const QString& path = m_database.exportedPaths[r];
        insertSourceRow(*m_list, r, m_database.bandBlockNames[r]);
        m_list->SetItemText(r, 1, fileNameOfPath(path));
        // Each record is allocated on its own, so it stays at its address when the vector grows.
        m_paths.push_back(std::make_unique<SourceChoice>(path, QString()));
        m_list->SetCellUserData(r, 1, m_paths.back()->cellData());
    }
}
