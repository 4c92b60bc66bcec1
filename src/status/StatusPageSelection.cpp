#include "status/StatusPageSelection.h"

#include "controls/XListMessages.h"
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

platform::Handle StatusPageSelection::deviceListHandle() const
{
    return m_context.deviceList ? m_context.deviceList->Handle() : platform::kNoHandle;
}

platform::Handle StatusPageSelection::propertyListHandle() const
{
    return m_context.propertyList ? m_context.propertyList->Handle() : platform::kNoHandle;
}

platform::Handle StatusPageSelection::simpleViewerHandle() const
{
    return m_context.pages ? m_context.pages->SimpleStatusViewerHandle() : platform::kNoHandle;
}

platform::Handle StatusPageSelection::recorderHandle() const
{
    return m_context.recorder ? m_context.recorder->FormHandle() : platform::kNoHandle;
}

void StatusPageSelection::notify(platform::Handle to, bool post, int type, std::int64_t key)
{
    if (post)
        platform::postMessage(to, xlist::WM_SELECTION_SYNC, platform::WParam(type), key);
    else
        platform::sendMessage(to, xlist::WM_SELECTION_SYNC, platform::WParam(type), key);
}

void StatusPageSelection::PublishRow(const CQKBForm& row, int type)
{
    if (!row.isBound())
        return;
    const int t = row.binding().isSelected() ? type : kSelDeselect;
    notify(deviceListHandle(), true, t, row.binding().channelId());
    notify(propertyListHandle(), true, t, row.rowIndex());
    notify(simpleViewerHandle(), false, t, row.binding().channelId());
    notify(recorderHandle(), false, t, row.binding().channelId());
}

void StatusPageSelection::PublishSelection(int type)
{
    const int n = CountSelected();
    notify(deviceListHandle(), true, kSelClear, 0);
    notify(propertyListHandle(), true, kSelClear, 0);
    if (n > 1)
        notify(simpleViewerHandle(), false, kSelClear, 0);
    for (int i = 0; i < CQKBBaseForm::kRowCount; ++i) {
        const CQKBForm* row = m_page.GetRow(i);
        if (!row->isBound() || !row->binding().isSelected())
            continue;
        notify(deviceListHandle(), true, type, row->binding().channelId());
        notify(propertyListHandle(), true, type, row->rowIndex());
        const int viewerType = n > 1 ? type : kSelSingle;
        notify(simpleViewerHandle(), false, viewerType, row->binding().channelId());
        notify(recorderHandle(), false, viewerType, row->binding().channelId());
        notify(recorderHandle(), false, type, row->binding().channelId());
    }
    if (n == 0) {
        notify(simpleViewerHandle(), false, kSelClear, 0);
        notify(recorderHandle(), false, kSelClear, 0);
        return;
    }
    // The last row takes the focus: when it loses it later, only a bound row
    // is deselected there, and the rows the user selected stay selected.
    takeFocus(*m_page.GetRow(CQKBBaseForm::kFocusRowAfterPublish));
}

void StatusPageSelection::PublishCleared()
{
    notify(deviceListHandle(), true, kSelClear, 0);
    notify(propertyListHandle(), true, kSelClear, 0);
    notify(simpleViewerHandle(), false, kSelClear, 0);
}

void StatusPageSelection::PublishMenuClear()
{
    notify(deviceListHandle(), false, kSelClear, 0);
    notify(m_context.frame ? m_context.frame->GetStatusViewerWnd() : platform::kNoHandle, false, kSelClear, 0);
    notify(propertyListHandle(), false, kSelClear, 0);
}

void StatusPageSelection::takeFocus(CQKBForm& row)
{
    if (row.hasFocus())
        return;
    m_quietFocus = &row;
    row.setFocus(Qt::OtherFocusReason);
}

bool StatusPageSelection::consumeQuietFocus(const CQKBForm& row)
{
    if (m_quietFocus != &row)
        return false;
    m_quietFocus = nullptr;
    return true;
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
    notify(simpleViewerHandle(), false, type, channelId);
    notify(recorderHandle(), false, type, channelId);
}

void StatusPageSelection::extendTo(CQKBForm& row)
{
    notify(deviceListHandle(), true, kSelScroll, row.binding().channelId());
    notify(propertyListHandle(), true, kSelScroll, row.rowIndex());
    selectRange(row);
}

void StatusPageSelection::selectRange(CQKBForm& clicked)
{
    const int to = clicked.rowIndex();
    const int from = m_anchor < 0 ? 0 : m_anchor;
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    const bool downwards = to < from;
    for (int k = 0; k < CQKBBaseForm::kRowCount; ++k) {
        CQKBForm* row = m_page.GetRow(downwards ? k : CQKBBaseForm::kRowCount - 1 - k);
        if (!row->isBound())
            continue;
        const bool inRange = row->rowIndex() >= lo && row->rowIndex() <= hi;
        if (inRange == row->binding().isSelected())
            continue;
        row->binding().setSelected(inRange);
        row->RedrawNow();
        PublishRow(*row, kSelRangeStep);
    }
}
