/*
 * Fills and empties the property list as the visible status page, the device list and the display
 * settings change. A page change empties the rows, stores the new page index and then sends one
 * bind message per channel on that page; the index has to be stored before that, because it
 * selects the channel's entry in pageRows. The other handlers work on rows already bound in the
 * model and skip the unbound ones. Changes to many cells are bracketed by switching the grid's
 * redraw off and on.
 */
#include "proplist/PropertyListPages.h"

#include "proplist/RowCells.h"
#include "proplist/TransmitterCells.h"

#include "config/Config.h"
#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/SelectionFeed.h"
#include "controls/XListCtrl.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceStepEngine.h"
#include "devices/ProcedureFlags.h"
#include "devices/DeviceTreeTexts.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/FirmwareGates.h"
#include "model/ModelTables.h"
#include "model/NotAppliedMarks.h"
#include "model/TransmitterTypes.h"
#include "platform/AnsiText.h"
#include "platform/TimerService.h"
#include "proplist/PropertyListMessages.h"
#include "proplist/SecureKeyWaitMulti.h"
#include "proplist/SetPwdForm.h"
#include "proplist/SetTblAlertSetting.h"
#include "proplist/SetTblGpChSelection.h"
#include "proplist/SetTblSettingChange.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"
#include "status/StatusViewForm.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

using proplist::kNoFunction;

namespace {

constexpr int kPageLabelWidth = 140;
// Bytes of a receiver's not-applied flags: address, two unit bytes, five per channel.
constexpr std::size_t kReceiverNotAppliedBytes = 13;

// The name cut to at most `width` pixels with "..." when it does not fit whole.
QString cutToWidth(const QString& name, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(name) <= width)
        return name;
    const QString dots = QStringLiteral("...");
    // Longest prefix first, so the first one that fits loses the fewest characters. If none fits,
    // the dots are returned alone, even when they are wider than the limit.
    for (qsizetype n = name.size(); n > 0; --n) {
        const QString cut = name.left(n) + dots;
        if (metrics.horizontalAdvance(cut) <= width)
            return cut;
    }
    return dots;
}

} // namespace

// Marks the settings a load did not apply, finding each row's receiver by the address text in its
// cell. Rows whose text is not a dotted IPv4 address, empty ones included, are passed over.
platform::Result PropertyListPages::OnLoadSettingsResult()
{
    CDataManager* d = m_model.data();
    if (!d)
        return 0;
    for (int row = 0; row < std::min(m_grid->GetItemCount(), kPropertyListRowCount); ++row) {
        in_addr parsed{};
        if (inet_pton(AF_INET, m_grid->GetCellText(row, col::IpAddress).toLatin1().constData(), &parsed) != 1)
            continue;
        const ReceiverRecord* rx = d->Devices().FindReceiver(parsed.s_addr);
        if (!rx)
            continue;
        // 0 stands for channel 1 only, 1 for channel 2 only and 2 for both. Without services, or
        // in load mode 5, the flags are not asked and both channels are handled.
        int which = 2;
        if (m_context.services && m_context.services->LoadMode() != 5) {
            // A receiver takes two rows here, so rows 4 and 5 both ask for position 2.
            const bool ch1 = m_context.services->LoadResultFlag(row / 2, 1);
            const bool ch2 = m_context.services->LoadResultFlag(row / 2, 2);
            // Both flags set and neither flag set give the same result, 2: both channels have
            // their colours reset and their marks worked out again.
            which = ch1 && !ch2 ? 0 : !ch1 && ch2 ? 1 : 2;
            ApplyLoadResultMarks(rx, which, row);
            // With only channel 1 concerned, the following row is skipped. In the other cases it
            // is visited too and repeats the same call.
            if (which == 0)
                ++row;
            continue;
        }
        ApplyLoadResultMarks(rx, which, row);
    }
    m_view.SetGridRedraw(true);
    m_grid->viewport()->update();
    return 0;
}

// Works from the receiver's channel ids and looks the rows up by channel record, so it can colour
// a row other than the one the caller stands on. A channel that is not in the grid is left out.
void PropertyListPages::ApplyLoadResultMarks(const ReceiverRecord* rx, int which, int)
{
    CDataManager* d = m_model.data();
    if (!rx || !d)
        return;
    // The base unit's record is looked up for this one model; for others the column search gets
    // null.
    const BaseUnitRecord* bu = rx->modelCode == kModelDezH07CK ? d->Devices().FindBaseUnit(rx->address) : nullptr;
    for (int index = 0; index < 2; ++index) {
        if ((which == 0 && index == 1) || (which == 1 && index == 0))
            continue;
        const ChannelRecord* ch = d->Devices().FindChannel(rx->channelIds[index]);
        const int row = ch ? m_grid->FindRowByObject(ch) : -1;
        if (row < 0)
            continue;
        // The plain colours come first and the marks after them, because setting colours can clear
        // a cell's failed mark. In the opposite order the new marks would be lost.
        for (int c = col::IpAddress; c < kPropertyListColumnCount; ++c) {
            const bool on = m_grid->IsCellEnabled(row, c) != 0;
            m_grid->SetCellColors(row, c, on ? xlist::kEnabledText : xlist::kDisabledText,
                                  on ? xlist::kEnabledBack : xlist::kDisabledBack);
        }
        // Channels are numbered from 1 here, hence index + 1. Cells already marked and cells that
        // show the no-function text are left as they are.
        for (int column : notAppliedColumns(*rx, bu, index + 1)) {
            const XListCellData* cell = m_grid->GetCell(row, column);
            if (cell && !cell->failed && m_grid->GetCellText(row, column) != kNoFunction)
                cells().markCell(row, column, true);
        }
    }
}

// The label may show a shortened name, so the tool tip carries the whole one, without its
// ampersands: "A&B" becomes "AB" there.
void PropertyListPages::showPageName(const CQKBBaseForm& page)
{
    const QString name = page.GetPageName();
    m_pageLabel.setText(cutToWidth(name, QFontMetrics(m_pageLabel.font()), kPageLabelWidth));
    m_pageLabel.setToolTip(QString(name).remove(QLatin1Char('&')));
}

QString PropertyListPages::pageLabelText() const { return m_pageLabel.text(); }

QString PropertyListPages::pageLabelToolTip() const { return m_pageLabel.toolTip(); }

// The RF power choices are cleared separately because clearAllRows() does not touch them.
void PropertyListPages::emptyAllRows()
{
    m_grid->ResetEditedRows();
    m_model.clearRfPowerChoices();
    m_model.clearAllRows();
}

const CQKBBaseForm* PropertyListPages::pageAt(int index) const
{
    return m_context.pages ? m_context.pages->GetPage(index) : nullptr;
}

// An unknown page leaves the list as it is. Otherwise open cell editors are closed before the rows
// they belong to are emptied, and the selection is cleared both here and, through the feed, for
// the other panes.
platform::Result PropertyListPages::OnStatusPageSelected(int pageIndex)
{
    const CQKBBaseForm* page = pageAt(pageIndex);
    if (!page)
        return 0;
    m_grid->CloseInPlaceControls();
    showPageName(*page);

    OnSelectionSync(kSelClear, 0);
    announceClear();

    m_view.SetGridRedraw(false);
    emptyAllRows();
    m_view.SetGridRedraw(true);
    m_model.setPageIndex(page->pageIndex());

    bool bound = false;
    // The index is checked before it is used as a subscript of pageRows. A value of -1 in there
    // means that the channel is not on the page.
    if (CDataManager* d = m_model.data(); d && m_model.pageIndex() >= 0 && m_model.pageIndex() < 17) {
        for (const auto& ch : d->Devices().Channels()) {
            if (ch->pageRows[m_model.pageIndex()] == -1)
                continue;
            // A procedure that gave up left the records half set; the status rows bind them later.
            if (g_deviceProcedureGaveUp)
                continue;
            const std::uint32_t address = d->Devices().FindReceiverIpByChannel(ch->id);
            platform::sendMessage(m_view.listHandle(), WM_BIND_CHANNEL, platform::WParam(ch->id), address);
            bound = true;
        }
    }
    // With no channel bound, the number column's width and the display flags still have to follow
    // the new page, so they are set directly.
    if (!bound)
        ApplyDisplaySetting(-1);
    return 0;
}

// Takes over the name and page index only; the rows stay bound.
platform::Result PropertyListPages::OnStatusPageRenamed(int pageIndex)
{
    const CQKBBaseForm* page = pageAt(pageIndex);
    if (!page)
        return 0;
    showPageName(*page);
    m_model.setPageIndex(page->pageIndex());
    return 0;
}

// Fills the list from page 0, whichever page is visible. Redraw is switched off once and the model
// remembers it as frozen, so a second rebuild does not switch it off again.
platform::Result PropertyListPages::OnRebuildPropertyList()
{
    m_grid->CloseInPlaceControls();
    const CQKBBaseForm* all = pageAt(0);
    if (!m_model.redrawFrozen()) {
        m_grid->setUpdatesEnabled(false);
        m_model.freezeRedraw();
    }
    emptyAllRows();
    m_model.setPageIndex(all ? all->pageIndex() : 0);
    CDataManager* d = m_model.data();
    if (!d || g_deviceProcedureGaveUp)
        return 0;
    const platform::Handle self = m_view.listHandle();
    for (const auto& ch : d->Devices().Channels()) {
        if (ch->pageRows[m_model.pageIndex()] == -1)
            continue;
        const std::int32_t id = ch->id;
        // Each channel is refreshed straight after its bind, so its values are asked for without
        // waiting for a status; OnStatusPageSelected() sends the bind alone.
        platform::sendMessage(self, WM_BIND_CHANNEL, platform::WParam(id), d->Devices().FindReceiverIpByChannel(id));
        platform::sendMessage(self, WM_REFRESH_CHANNEL, platform::WParam(id), 0);
    }
    return 0;
}

platform::Result PropertyListPages::OnRemoveRow(int row)
{
    if (row < 0 || row >= kPropertyListRowCount)
        return 0;
    m_view.SetGridRedraw(false);
    cells().EmptyRow(row);
    m_grid->SetItemText(row, col::Number, QString());
    m_view.SetGridRedraw(true);
    return 0;
}

void PropertyListPages::announceClear() const
{
    if (m_context.selection)
        m_context.selection->Announce({SelectionNotice::From::PropertyList, kSelClear});
}

// Carries out a selection change that came from elsewhere. Suppression is on for the whole switch
// and is lifted at the single exit, so a case must break and not return, or the list would stop
// reporting the operator's own selections. Row codes with a row outside 0 to 81 do nothing;
// kSelClear ignores the row.
platform::Result PropertyListPages::OnSelectionSync(int code, int row)
{
    // Rows selected on another pane's behalf are not reported back to it.
    m_grid->selection().SetSyncSuppression(true);
    const bool inRange = row >= 0 && row < kPropertyListRowCount;
    switch (code) {
    case kSelClear:
        m_grid->ClearCurrentCell();
        break;
    case kSelSelect:
        if (inRange)
            m_grid->SelectRow(row, col::IpAddress, 1);
        break;
    case kSelDeselect:
        if (inRange && m_grid->IsRowSelected(row))
            m_grid->SelectRow(row, col::Number, 0);
        break;
    case kSelScroll:
        // A row already partly in view is left where it is.
        if (inRange) {
            const QModelIndex index = m_grid->model()->index(row, col::Number);
            if (!m_grid->viewport()->rect().intersects(m_grid->visualRect(index)))
                m_grid->scrollTo(index);
        }
        break;
    case kSelRangeStep:
        if (inRange)
            m_grid->SelectRow(row, col::IpAddress, 0);
        break;
    default:
        break;
    }
    m_grid->selection().SetSyncSuppression(false);
    return 0;
}

// Does nothing while the list is locked. The marks exist twice, in the device records and in the
// cell colours, and both are reset; clearing the colours alone would leave the records still
// saying "not applied".
void PropertyListPages::OnClearIndication()
{
    if (!m_model.unlocked())
        return;
    m_grid->CloseInPlaceControls();
    m_view.SetGridRedraw(false);
    if (CDataManager* d = m_model.data()) {
        for (int i = 0; i < g_baseUnitCount; ++i)
            if (BaseUnitRecord* bu = d->Devices().FindBaseUnit(g_baseUnitIps[i]))
                bu->compareMarks = 0;
        for (int i = 0; i < g_receiverCount; ++i)
            if (ReceiverRecord* rx = d->Devices().FindReceiver(g_receiverIps[i]))
                std::memset(rx->compareMarks, 0, kReceiverNotAppliedBytes);
    }
    const int rows = std::min(m_grid->GetItemCount(), kPropertyListRowCount);
    const int columns = std::min(m_grid->GetColumnCount(), kPropertyListColumnCount);
    for (int r = 0; r < rows; ++r) {
        if (!m_model.channelAt(r))
            continue;
        // Starts at the address column; the number column keeps its colours.
        for (int c = col::IpAddress; c < columns; ++c) {
            const bool on = m_grid->IsCellEnabled(r, c) != 0;
            // SetCellColors clears the failed mark and the row's selection when the colours change.
            m_grid->SetCellColors(r, c, on ? xlist::kEnabledText : xlist::kDisabledText,
                                  on ? xlist::kEnabledBack : xlist::kDisabledBack);
        }
    }
    m_view.SetGridRedraw(true);
    m_grid->viewport()->update();
}

// The row is always flagged for a full comparison at its next status. If a refresh was put off
// while the drop-down was open, it is also made up for at once.
void PropertyListPages::OnComboCloseUp(int row)
{
    if (row < 0 || row >= kPropertyListRowCount)
        return;
    m_model.setNeedsFullRefresh(row, true);
    if (!m_model.refreshDeferred(row))
        return;
    // Cleared before the refresh, so that a new deferral set during the refresh is not wiped out.
    m_model.setRefreshDeferred(row, false);
    if (const ChannelRecord* ch = m_model.channelAt(row))
        m_view.RefreshChannelRow(ch->id, true);
}

void PropertyListPages::showPageNameLabel()
{
    if (!m_context.pages)
        return;
    if (const CQKBBaseForm* page = m_context.pages->GetPage(m_context.pages->VisiblePageIndex()))
        showPageName(*page);
}

// Rewrites the number column's texts, width and display flags. A negative onlyRow means all bound
// rows; a single row limits the texts only, as width and flags belong to the whole column.
void PropertyListPages::ApplyDisplaySetting(int onlyRow)
{
    const CQKBBaseForm* page = nullptr;
    if (m_context.pages) {
        page = m_context.pages->GetPage(m_context.pages->VisiblePageIndex());
        if (!page)
            page = m_context.pages->GetPage(0);
    }
    const std::uint8_t flags = m_model.displaySetting();
    m_view.SetGridRedraw(false);
    for (int r = 0; r < std::min(m_grid->GetItemCount(), kPropertyListRowCount); ++r) {
        const ChannelRecord* ch = m_model.channelAt(r);
        if (!ch || (onlyRow >= 0 && r != onlyRow))
            continue;
        // The number is the channel's position on page 0, not on the visible page: a stored 6
        // shows as "7" on each page.
        QString text = QString::number(ch->pageRows[0] + 1);
        if ((flags & CXListCtrl::kShowLabel) && page)
            text += QStringLiteral("       ") + DeviceTreeTexts::ChannelLabel(*ch);
        m_grid->SetItemText(r, col::Number, text);
    }
    // With numbers and labels, the page's name width plus 25 is used, held between 55 and 175: 100
    // gives 125, 20 gives 55 and 200 gives 175. Labels alone are held between 30 and 150, numbers
    // alone use the table's 27, and with neither the column gets width 0.
    const int w = page ? page->nameColumnWidth() : 30;
    int width = 0;
    const bool numbers = flags & CXListCtrl::kShowNumber;
    const bool labels = flags & CXListCtrl::kShowLabel;
    if (numbers && labels)
        width = w > 150 ? 175 : w >= 30 ? w + 25 : 55;
    else if (numbers)
        width = g_propertyListColumns[0].width;
    else if (labels)
        width = std::clamp(w, 30, 150);
    m_grid->painter().SetDisplayFlags(flags);
    m_grid->SetColumnWidth(0, width);
    m_grid->header().UpdateHeaderToolTips();
    m_view.redrawGrid();
}

// The rows keep their channels; only the number and address texts are written again. Without a
// data manager the address is taken as 0.
platform::Result PropertyListPages::OnDeviceListChanged()
{
    CDataManager* d = m_model.data();
    m_view.SetGridRedraw(false);
    for (int r = 0; r < std::min(m_grid->GetItemCount(), kPropertyListRowCount); ++r) {
        const ChannelRecord* ch = m_model.channelAt(r);
        if (!ch)
            continue;
        m_grid->SetItemText(r, col::Number, QString::number(ch->pageRows[0] + 1));
        const std::uint32_t address = d ? d->Devices().FindReceiverIpByChannel(ch->id) : 0;
        m_grid->SetItemText(r, col::IpAddress, dottedAddress(address));
    }
    m_view.redrawGrid();
    return 0;
}

platform::Result PropertyListPages::OnTransmitterTypeChanged(std::int32_t channelId, std::uint32_t address)
{
    CDataManager* d = m_model.data();
    const ReceiverRecord* rx = d ? d->Devices().FindReceiver(address) : nullptr;
    if (!rx)
        return 0;
    // The channel id's parity picks the receiver's slot: id 7 gives slot 1, id 8 gives slot 0.
    ChannelRecord* ch = d->Devices().FindChannel(rx->channelIds[channelId % 2]);
    const int row = ch ? m_grid->FindRowByObject(ch) : -1;
    // A row whose address cell is still empty has not been filled yet, so its transmitter cells
    // are left alone.
    if (row >= 0 && !m_grid->GetCellText(row, col::IpAddress).isEmpty())
        m_transmitterCells.FillTransmitterCells(*ch);
    return 0;
}

void PropertyListPages::BuildPlanLists()
{
    if (const CDataManager* d = m_model.data())
        m_model.planLists().BuildPlanLists(d->ChannelPlan());
}

void PropertyListPages::BuildRecommendedPlanLists()
{
    if (const CDataManager* d = m_model.data())
        m_model.planLists().BuildRecommendedPlanLists(d->ChannelPlan().Recommended());
}

// The recommended lists are rebuilt before the page is selected again, so that rows bound anew
// find the current lists. The clearing is announced here as well, since without status pages no
// page message is sent.
platform::Result PropertyListPages::OnChannelNameFormatChanged()
{
    BuildRecommendedPlanLists();
    if (m_context.pages)
        platform::sendMessage(m_view.listHandle(), WM_STATUS_PAGE_SELECTED, platform::WParam(m_context.pages->VisiblePageIndex()));
    announceClear();
    return 0;
}

platform::Result PropertyListPages::OnDisplaySettingReload()
{
    return OnDisplaySettingPreview(g_displaySettings.propertyList);
}

// The setting goes into the model first, because ApplyDisplaySetting() reads its flags from there.
// The stored global setting is not changed, so OnDisplaySettingReload() can return to it after a
// preview.
platform::Result PropertyListPages::OnDisplaySettingPreview(std::uint8_t setting)
{
    m_model.setDisplaySetting(setting);
    m_grid->painter().SetDisplayFlags(setting);
    ApplyDisplaySetting(-1);
    return 0;
}
