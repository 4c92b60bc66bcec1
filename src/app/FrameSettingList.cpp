// "SettingList.csv": the frame gathers the property list's rows and the
// status viewer's "All tuners" texts and hands them to the writer.
#include "app/FrameSettingList.h"

#include "app/MainFrame.h"
#include "app/PaneCast.h"

#include "config/Config.h"
#include "controls/SaveFailure.h"
#include "controls/XListCtrl.h"
#include "files/SettingListExport.h"
#include "proplist/PropertyListPane.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusPartners.h"

#include <QDir>

namespace {

// Collects what "SettingList.csv" needs and passes it to the writer as one set of sources.
// Property list rows go in as records with a function for their cell texts, and tuner texts as
// functions that look up a channel's row on status page 0 when called. A missing page or row gives
// an empty text instead of an error.
const CQKBForm* allTunersRow(const StatusPages* pages, std::int32_t channelId)
{
    const CQKBBaseForm* page = pages ? pages->GetPage(0) : nullptr;
    return page ? page->FindRowByChannel(channelId) : nullptr;
}

} // namespace

void FrameSettingList::ExportSettingList()
{
    const QString folder = [this] {
        auto* log = dynamic_cast<MessageLogPane*>(m_frame.paneWindow(pane::MessageLog));
        return log ? log->GetLogFolder() : QString();
    }();
    // Without a message log pane there is no folder; the export then ends silently.
    if (folder.isEmpty() || !m_frame.devices().GetDataManager())
        return;

    SettingListSources sources;
    sources.data = m_frame.devices().GetDataManager();
    sources.location = g_location;
    if (auto* list = paneAs<PropertyListPane>(m_frame.paneWindow(pane::PropertyList)); list && list->grid()) {
        CXListCtrl* grid = list->grid();
        // The cell function keeps the grid pointer and row number and reads the text only when
        // called, so the sources must be used while the grid exists and its rows stay put.
        for (int row = 0; row < grid->GetItemCount(); ++row)
            sources.rows.push_back({list->GetRowRecord(row),
                                    [grid, row](int column) { return grid->GetCellText(row, column); }});
    }
    const auto* pages = dynamic_cast<const StatusPages*>(m_frame.GetStatusViewer());
    // Without status pages this counts as visible, while the lookups below return empty texts.
    sources.allTunersVisible = !pages || pages->VisiblePageIndex() == 0;
    sources.allTunersGpCh = [pages](std::int32_t id) {
        const CQKBForm* row = allTunersRow(pages, id);
        return row ? row->GetGpChText() : QString();
    };
    sources.allTunersFrequency = [pages](std::int32_t id) {
        const CQKBForm* row = allTunersRow(pages, id);
        return row ? row->GetFrequencyText() : QString();
    };
    QString error;
    if (!ExportSettingListFile(QDir(folder).filePath(QStringLiteral("SettingList.csv")), sources, &error))
        ShowSaveFailure(error);
}
