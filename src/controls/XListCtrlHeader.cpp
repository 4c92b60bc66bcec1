// The grid's header: divider drags and their guards, and the column tips.
#include "controls/XListCtrl.h"
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

namespace {
// Wait between a divider double-click and the refresh of tips and viewport in headerDoubleClick.
constexpr int kHeaderTipDelayMs = 50;
} // namespace

// Returns the logical column whose right-hand divider lies at x, or -1. With a grip of 4 and a
// section from 100 to 149, x from 100 to 103 belongs to the previous visible column and x from 147
// to this one.
int CXListCtrl::headerHandleAt(int x) const
{
    const QHeaderView* header = horizontalHeader();
    int visual = header->visualIndexAt(x);
    if (visual < 0)
        return -1;
    const int logical = header->logicalIndex(visual);
    const int start = header->sectionViewportPosition(logical);
    const int grip = header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
    const bool atLeft = x < start + grip;
    const bool atRight = start + header->sectionSize(logical) - grip < x;
    if (atLeft) {
        // Hidden sections are stepped over. Left of the first visible column the index runs down
        // to -1, which means there is no divider to drag.
        while (visual > -1) {
            const int l = header->logicalIndex(--visual);
            if (!header->isSectionHidden(l))
                break;
        }
    } else if (!atRight) {
        visual = -1;
    }
    return visual < 0 ? -1 : header->logicalIndex(visual);
}

// False refuses the drag, and headerEvent then swallows the press. Open editors are closed because
// they were placed by the cell's rectangle at opening and would not follow the new width.
bool CXListCtrl::OnHeaderBeginTrack(int column)
{
    const XListColumnInfo* info = GetColumnInfo(column);
    if (info && !info->shown)
        return false;
    m_trackingDivider = true;
    CloseInPlaceControls();
    return true;
}

void CXListCtrl::OnHeaderEndTrack(int)
{
    m_trackingDivider = false;
}

void CXListCtrl::OnHeaderDividerDblClick(int column)
{
    const XListColumnInfo* info = GetColumnInfo(column);
    if (info && info->shown)
        AutoSizeColumn(column);
}

// The last column is guarded while it is itself shown, any other while its right neighbour is
// hidden. Of five columns, column 2 depends on column 3, but column 4 on itself.
bool CXListCtrl::IsColumnWidthGuarded(int column) const
{
    if (column < 0)
        return false;
    if (column == GetColumnCount() - 1) {
        const XListColumnInfo* info = GetColumnInfo(column);
        return info && info->shown;
    }
    const XListColumnInfo* next = GetColumnInfo(column + 1);
    return next && !next->shown;
}

void CXListCtrl::onSectionResized(int column, int, int newSize)
{
    if (!m_trackingDivider || newSize >= 20)
        return;
    // Column 1 is held at 19 regardless of its neighbour. The timer keeps the width from being set
    // inside the header's own resize signal. The correction reports 19 and may queue one more
    // call, which changes nothing because the width already matches.
    if (column == 1 || (column < GetColumnCount() && IsColumnWidthGuarded(column)))
        QTimer::singleShot(0, this, [this, column] { setColumnWidth(column, 19); });
}

bool CXListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // A header view receives its mouse and help events on its viewport, so that is the object to
    // compare with.
    if (watched == horizontalHeader()->viewport() && headerEvent(event))
        return true;
    return QTableView::eventFilter(watched, event);
}

// True keeps the event from the header, false lets it through. The press starts the tracking that
// onSectionResized relies on, and the release ends it but still returns false so that the header
// can finish its own drag.
bool CXListCtrl::headerEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const int handle = headerHandleAt(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        return handle >= 0 && !OnHeaderBeginTrack(handle); // a hidden column cannot be resized
    }
    case QEvent::MouseButtonRelease:
        if (m_trackingDivider) {
            OnHeaderEndTrack(-1);
            if (m_headerTipsEnabled)
                UpdateHeaderToolTips();
        }
        return false;
    case QEvent::MouseButtonDblClick:
        headerDoubleClick(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        return true; // no sorting, no resizing of our own
    case QEvent::ToolTip:
        showHeaderTip(*static_cast<QHelpEvent*>(event));
        return true;
    default:
        return false;
    }
}

void CXListCtrl::headerDoubleClick(int x)
{
    const int handle = headerHandleAt(x);
    if (handle < 0)
        return;
    OnHeaderDividerDblClick(handle);
    if (m_headerTipsEnabled)
        QTimer::singleShot(kHeaderTipDelayMs, this, [this] {
            UpdateHeaderToolTips();
            viewport()->repaint();
        });
}

void CXListCtrl::showHeaderTip(const QHelpEvent& event)
{
    const QString tip = GetHeaderToolTip(horizontalHeader()->logicalIndexAt(event.pos()));
    // An empty tip also takes down the one left over from a neighbouring column.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event.globalPos(), tip, horizontalHeader());
}

// Rebuilds every tip from prefix and name, so texts given through SetHeaderToolTip are replaced.
void CXListCtrl::UpdateHeaderToolTips()
{
    m_headerTips.assign(size_t(GetColumnCount()), QString());
    for (int i = 0; i < GetColumnCount(); ++i)
        m_headerTips[size_t(i)] = m_columnRoles.headerPrefix(i) + GetColumnName(i);
}

// A null text falls back to the first 80 characters of the model's heading. Returns 0 for a column
// out of range, otherwise 1.
int CXListCtrl::SetHeaderToolTip(int column, const QString* text)
{
    if (column < 0 || column >= GetColumnCount())
        return 0;
    if (m_headerTips.size() < size_t(GetColumnCount()))
        m_headerTips.resize(size_t(GetColumnCount()));
    m_headerTips[size_t(column)] = text ? *text : m_model->heading(column).left(80);
    return 1;
}

QString CXListCtrl::GetHeaderToolTip(int column) const
{
    return column >= 0 && column < int(m_headerTips.size()) ? m_headerTips[size_t(column)] : QString();
}
