// Following the status viewer's pages, mirroring the other panes' row
// selection and clearing the marks of settings that were not applied.
#include "proplist/SettingTableForm.h"

#include "controls/XListCtrl.h"
#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "status/QKBBaseForm.h"
#include "status/StatusMessages.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <cstring>

namespace {

// In pixels; showPageName shortens a name whose drawn text is wider than this.
constexpr int kPageLabelWidth = 140;
// Bytes of a receiver's not-applied flags: address, two unit bytes, five per channel.
constexpr std::size_t kReceiverNotAppliedBytes = 13;

// The name cut to at most `width` pixels with "..." when it does not fit whole.
QString cutToWidth(const QString& name, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(name) <= width)
        return name;
    const QString dots = QStringLiteral("...");
    // Tries the longest prefix first, so the first one that fits together with the dots is the
    // longest possible. When not even one character fits, the dots are returned alone, whatever
    // their own width.
    for (qsizetype n = name.size(); n > 0; --n) {
        const QString cut = name.left(n) + dots;
        if (metrics.horizontalAdvance(cut) <= width)
            return cut;
    }
    return dots;
}

} // namespace

// Does nothing in either direction while m_bRedrawFrozen is set. A handler that brackets its work
// with false and true therefore cannot end a freeze started by OnRebuildPropertyList.
void CSettingTableForm::SetGridRedraw(bool on)
{
    if (!m_bRedrawFrozen)
        m_grid->setUpdatesEnabled(on);
}

void CSettingTableForm::showPageName(const CQKBBaseForm& page)
{
    const QString name = page.GetPageName();
    m_pageLabel->setText(cutToWidth(name, QFontMetrics(m_pageLabel->font()), kPageLabelWidth));
    // The tooltip keeps the whole name, so a name cut on the label can still be read. remove()
    // edits in place, hence the temporary.
    m_pageLabel->setToolTip(QString(name).remove(QLatin1Char('&')));
}

QString CSettingTableForm::pageLabelText() const { return m_pageLabel->text(); }
QString CSettingTableForm::pageLabelToolTip() const { return m_pageLabel->toolTip(); }

// The grid and the per-row arrays must be emptied together. An incremental refresh compares
// records with m_copies, so a copy left from an earlier row could match the next record and leave
// its cell unwritten.
void CSettingTableForm::emptyAllRows()
{
    m_grid->ResetEditedRows();
    ClearRfPowerChoices();
    m_copies.fill(RowSettingCopy{});
    m_rowBandBlock.fill(-1);
    m_rowRefreshDeferred.fill(false);
}

const CQKBBaseForm* CSettingTableForm::pageAt(int index) const
{
    return m_context.pages ? m_context.pages->GetPage(index) : nullptr;
}

// Switches the pane to another page: clears the selection in the panes, empties the rows, then
// binds again each channel that has a row on the new page. An unknown page index changes nothing.
platform::Result CSettingTableForm::OnStatusPageSelected(int pageIndex)
{
    const CQKBBaseForm* page = pageAt(pageIndex);
    if (!page)
        return 0;
    m_grid->CloseInPlaceControls();
    showPageName(*page);

    const platform::Handle self = handle();
    // This pane's own handle is in the list too, so the same message clears its current cell.
    const platform::Handle panes[] = {
        self,
        m_context.frame ? m_context.frame->GetDeviceListWnd() : platform::kNoHandle,
        m_context.pages ? m_context.pages->SimpleStatusViewerHandle() : platform::kNoHandle,
        m_context.frame ? m_context.frame->GetStatusViewerWnd() : platform::kNoHandle,
    };
    for (platform::Handle pane : panes)
        if (pane != platform::kNoHandle)
            platform::sendMessage(pane, xlist::WM_SELECTION_SYNC, kSelClear, 0);

    SetGridRedraw(false);
    emptyAllRows();
    SetGridRedraw(true);
    // Must precede the loop below, which uses it to pick each channel's row. It takes the page's
    // own index, not the argument that looked the page up.
    m_pageIndex = page->pageIndex();

    bool bound = false;
    if (CDataManager* d = data(); d && m_pageIndex >= 0 && m_pageIndex < 17) {
        for (const auto& ch : d->Channels()) {
            if (ch->pageRows[m_pageIndex] == -1)
                continue;
            // A procedure that gave up left the records half set; the status rows bind them later.
            if (g_deviceProcedureGaveUp)
                continue;
            const std::uint32_t address = d->FindReceiverIpByChannel(ch->id);
            platform::sendMessage(self, WM_BIND_CHANNEL, platform::WParam(ch->id), address);
            bound = true;
        }
    }
    // Reached with no row bound: no data manager, an index outside 0 to 16, no channel on this
    // page, or a procedure that gave up.
    if (!bound)
        ApplyDisplaySetting(-1);
    update();
    return 0;
}

// Only the label and the index follow a rename; the rows stay bound as they are.
platform::Result CSettingTableForm::OnStatusPageRenamed(int pageIndex)
{
    const CQKBBaseForm* page = pageAt(pageIndex);
    if (!page)
        return 0;
    showPageName(*page);
    m_pageIndex = page->pageIndex();
    return 0;
}

platform::Result CSettingTableForm::OnRebuildPropertyList()
{
    m_grid->CloseInPlaceControls();
    const CQKBBaseForm* all = pageAt(0);
    // Sets the flag and stops painting directly, because SetGridRedraw has no effect once the flag
    // is set. The freeze is still on when this handler returns, on the early return as well, so
    // whoever clears the flag must also turn the grid's updates on again.
    if (!m_bRedrawFrozen) {
        m_grid->setUpdatesEnabled(false);
        m_bRedrawFrozen = true;
    }
    emptyAllRows();
    m_pageIndex = all ? all->pageIndex() : 0;
    CDataManager* d = data();
    if (!d || g_deviceProcedureGaveUp)
        return 0;
    const platform::Handle self = handle();
    for (const auto& ch : d->Channels()) {
        if (ch->pageRows[m_pageIndex] == -1)
            continue;
        const std::int32_t id = ch->id;
        // Binding comes first: OnChannelStatusChanged ignores a channel whose row does not yet
        // hold its record.
        platform::sendMessage(self, WM_BIND_CHANNEL, platform::WParam(id), d->FindReceiverIpByChannel(id));
        platform::sendMessage(self, linkmsg::WM_CHANNEL_STATUS_CHANGED, platform::WParam(id), 0);
    }
    return 0;
}

platform::Result CSettingTableForm::OnRemoveRow(int row)
{
    if (row < 0 || row >= kPropertyListRowCount)
        return 0;
    SetGridRedraw(false);
    EmptyRow(row);
    m_grid->SetItemText(row, 0, QString());
    SetGridRedraw(true);
    return 0;
}

// Carries out one selection step sent by another pane. Only kSelClear works without a valid row;
// the other codes ignore a row out of range, and unknown codes do nothing.
platform::Result CSettingTableForm::OnSelectionSync(int code, int row)
{
    const bool inRange = row >= 0 && row < kPropertyListRowCount;
    switch (code) {
    case kSelClear:
        m_grid->ClearCurrentCell();
        break;
    case kSelSelect:
        if (inRange)
            m_grid->SelectRow(row, 1, 1);
        break;
    case kSelDeselect:
        if (inRange && m_grid->IsRowSelected(row))
            m_grid->SelectRow(row, 0, 0);
        break;
    case kSelScroll:
        // A row already partly in view is left where it is.
        if (inRange) {
            const QModelIndex index = m_grid->model()->index(row, 0);
            if (!m_grid->viewport()->rect().intersects(m_grid->visualRect(index)))
                m_grid->scrollTo(index);
        }
        break;
    case kSelRangeStep:
        // Differs from kSelSelect only in the last argument, 0 instead of 1.
        if (inRange)
            m_grid->SelectRow(row, 1, 0);
        break;
    default:
        break;
    }
    return 0;
}

// Clears the marks in the records and then in the cells, and does nothing unless m_bUnlocked is
// set.
void CSettingTableForm::OnClearIndication()
{
    if (!m_bUnlocked)
        return;
    m_grid->CloseInPlaceControls();
    SetGridRedraw(false);
    if (CDataManager* d = data()) {
        for (int i = 0; i < g_baseUnitCount; ++i)
            if (BaseUnitRecord* bu = d->FindBaseUnit(g_baseUnitIps[i]))
                bu->compareMarks = 0;
        // The 13 bytes are 1 for the address, 2 for the unit and 2 x 5 for the two channels.
        for (int i = 0; i < g_receiverCount; ++i)
            if (ReceiverRecord* rx = d->FindReceiver(g_receiverIps[i]))
                std::memset(rx->compareMarks, 0, kReceiverNotAppliedBytes);
    }
    // The grid may have more or fewer rows and columns than the list's constants, so the smaller
    // count bounds each loop.
    const int rows = std::min(m_grid->GetItemCount(), kPropertyListRowCount);
    const int columns = std::min(m_grid->GetColumnCount(), kPropertyListColumnCount);
    for (int r = 0; r < rows; ++r) {
        if (!GetRowRecord(r))
            continue;
        // Column 0 keeps its colours.
        for (int c = 1; c < columns; ++c) {
            const bool on = m_grid->IsCellEnabled(r, c) != 0;
            // SetCellColors clears the failed mark and the row's selection when the colours change.
            m_grid->SetCellColors(r, c, on ? xlist::kEnabledText : xlist::kDisabledText,
                                  on ? xlist::kEnabledBack : xlist::kDisabledBack);
        }
    }
    SetGridRedraw(true);
    m_grid->viewport()->update();
}

// Finishes a refresh that was put off because a list was open in this row.
void CSettingTableForm::OnComboCloseUp(int row)
{
    if (row < 0 || row >= kPropertyListRowCount)
        return;
    m_rowNeedsFullRefresh[std::size_t(row)] = true;
    if (!m_rowRefreshDeferred[std::size_t(row)])
        return;
    // Cleared before the refresh, which may set it again if another list in the row is open.
    m_rowRefreshDeferred[std::size_t(row)] = false;
    if (const ChannelRecord* ch = GetRowRecord(row))
        OnChannelStatusChanged(ch->id, true);
}
