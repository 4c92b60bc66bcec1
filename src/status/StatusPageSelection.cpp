/*
 * Works out a status page's selection from its rows, where each binding holds its own selected
 * flag; only the range anchor is kept here. A change made on this page goes out through announce()
 * to the selection feed. A change made elsewhere comes in through OnSelectionSync(), which alters
 * flags and anchor but announces nothing. Flags are changed first and published afterwards, since
 * PublishRow() and PublishSelection() read them to decide what to send.
 */
#include "status/StatusPageSelection.h"

#include "controls/SelectionFeed.h"
#include "devices/DeviceFrame.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"
#include "status/StatusPartners.h"

#include <algorithm>

bool StatusPageSelection::HasSelection() const { return CountSelected() > 0; }

int StatusPageSelection::CountSelected() const
{
    int n = 0;
    for (int i = 0; i < CQKBBaseForm::kRowCount; ++i)
        n += IsRowSelected(i) ? 1 : 0;
    return n;
}

bool StatusPageSelection::IsRowSelected(int index) const
{
    const CQKBForm* row = m_page.GetRow(index);
    return row && row->isBound() && row->binding().isSelected();
}

platform::Handle StatusPageSelection::propertyListHandle() const
{
    return m_context.propertyList ? m_context.propertyList->Handle() : platform::kNoHandle;
}

// The device list and the property list hear of a change made with the mouse
// once it has been handled; the simple viewer and the recorder at once.
void StatusPageSelection::announce(int type, std::int32_t channelId, std::optional<int> row, bool single,
                                   bool queued)
{
    if (m_context.selection)
        m_context.selection->Announce(
            {SelectionNotice::From::StatusViewer, type, channelId, row, single, queued});
}

// The type counts only for a selected row: a bound row whose flag is off goes out as kSelDeselect
// whatever the caller passed.
void StatusPageSelection::PublishRow(const CQKBForm& row, int type)
{
    if (!row.isBound())
        return;
    announce(row.binding().isSelected() ? type : kSelDeselect, row.binding().channelId(), row.rowIndex());
}

void StatusPageSelection::PublishSelection(int type)
{
    const int n = CountSelected();
    // With three rows selected the feed gets a clear and then three notices with single false;
    // with one, just that row with single true; with none, the clear alone.
    if (n != 1)
        announce(kSelClear, 0, 0);
    CQKBForm* last = nullptr;
    for (int i = 0; i < CQKBBaseForm::kRowCount; ++i) {
        CQKBForm* row = m_page.GetRow(i);
        if (row->isBound() && row->binding().isSelected()) {
            announce(type, row->binding().channelId(), row->rowIndex(), n == 1);
            last = row;
        }
    }
    // The focus stays with what the user selected: a row given it back (a
    // menu or a window closed) is one the user chose, and the focus selects nothing.
    if (last)
        takeFocus(*last);
}

void StatusPageSelection::PublishCleared() { announce(kSelClear, 0, 0); }

void StatusPageSelection::PublishMenuClear()
{
    // The page drops its own flags and anchor before the others are told, and the notice goes
    // unqueued, unlike PublishCleared().
    OnSelectionSync(kSelClear, 0);
    announce(kSelClear, 0, 0, false, false);
}

void StatusPageSelection::takeFocus(CQKBForm& row)
{
    if (!row.hasFocus())
        row.setFocus(Qt::OtherFocusReason);
}

void StatusPageSelection::clear()
{
    for (int i = 0; i < CQKBBaseForm::kRowCount; ++i)
        m_page.GetRow(i)->binding().setSelected(false);
}

void StatusPageSelection::clearAndPublish()
{
    clear();
    m_page.RedrawAllRows();
    PublishSelection(kSelSelect);
}

void StatusPageSelection::OnSelectionSync(int type, std::int32_t channelId)
{
    CQKBForm* row = m_page.FindRowByChannel(channelId);
    switch (type) {
    case kSelClear:
        clear();
        m_anchor = -1;
        break;
    case kSelSelect:
    case kSelRangeStep:
        if (row) {
            row->binding().setSelected(true);
            m_anchor = row->rowIndex();
            // A range arrives as one notice per changed row, so scrolling is left to the
            // kSelScroll that extendTo() sends ahead of it.
            if (type == kSelSelect)
                m_page.scroller().scrollRowIntoView(row->rowIndex());
        }
        break;
    case kSelDeselect:
        if (row)
            row->binding().setSelected(false);
        m_anchor = -1;
        break;
    case kSelScroll:
        if (row)
            m_page.scroller().scrollRowIntoView(row->rowIndex());
        break;
    default:
        break;
    }
    platform::sendMessage(m_page.handle(), WM_REDRAW_STATUS);
}

void StatusPageSelection::extendTo(CQKBForm& row)
{
    announce(kSelScroll, row.binding().channelId(), row.rowIndex());
    selectRange(row);
}

void StatusPageSelection::selectRange(CQKBForm& clicked)
{
    const int to = clicked.rowIndex();
    const int from = m_anchor < 0 ? 0 : m_anchor;
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    const bool downwards = to < from;
    // Rows outside the range are visited too, to be deselected. The walk meets the clicked row
    // before the anchor: anchor 2 and a click on 5 goes from the last row down, so 5, 4, 3, 2;
    // anchor 5 and a click on 2 goes from 0 up.
    for (int k = 0; k < CQKBBaseForm::kRowCount; ++k) {
        CQKBForm* row = m_page.GetRow(downwards ? k : CQKBBaseForm::kRowCount - 1 - k);
        if (!row->isBound())
            continue;
        const bool inRange = row->rowIndex() >= lo && row->rowIndex() <= hi;
        // A row already in the right state is skipped, so the feed hears only of changes.
        if (inRange == row->binding().isSelected())
            continue;
        row->binding().setSelected(inRange);
        row->RedrawNow();
        PublishRow(*row, kSelRangeStep);
    }
}
