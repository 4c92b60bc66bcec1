/*
 * Filters the header view's mouse and tip events for the grid and keeps one tip text per column.
 * event sees each one first: a press or double-click is turned by handleAt into the column whose
 * divider was hit, and the grid decides what happens to it. The tips are rebuilt from the grid's
 * column names after a drag or a divider double-click, unless they are not kept. Stored tips are
 * indexed by logical column, so they must be rebuilt when the columns change.
 */
#include "controls/XListHeader.h"
#include "controls/XListCtrl.h"
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

namespace {
constexpr int kHeaderTipDelayMs = 50;
} // namespace

// Gives the column a divider belongs to, the one on its left. With a section at 100, 50 wide, and
// a grip of 4, x = 147 gives this column, x = 102 the nearest visible one before it, and x = 120
// gives -1.
int XListHeader::handleAt(int x) const
{
    const QHeaderView* header = m_grid.horizontalHeader();
    int visual = header->visualIndexAt(x);
    if (visual < 0)
        return -1;
    const int logical = header->logicalIndex(visual);
    const int start = header->sectionViewportPosition(logical);
    const int grip = header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
    const bool atLeft = x < start + grip;
    const bool atRight = start + header->sectionSize(logical) - grip < x;
    if (atLeft) {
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

bool XListHeader::isWidthGuarded(int column) const
{
    if (column < 0)
        return false;
    // The last column has no right neighbour, so its own shown flag decides; any other column is
    // guarded when the next one is not shown.
    if (column == m_grid.GetColumnCount() - 1) {
        const XListColumnInfo* info = m_grid.GetColumnInfo(column);
        return info && info->shown;
    }
    const XListColumnInfo* next = m_grid.GetColumnInfo(column + 1);
    return next && !next->shown;
}

bool XListHeader::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const int handle = handleAt(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        return handle >= 0 && !m_grid.OnHeaderBeginTrack(handle); // a hidden column cannot be resized
    }
    case QEvent::MouseButtonRelease:
        if (m_trackingDivider) {
            m_trackingDivider = false;
            if (m_tipsKept)
                UpdateHeaderToolTips();
        }
        // The view must still see the release to end its own drag.
        return false;
    case QEvent::MouseButtonDblClick:
        doubleClick(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        return true; // no sorting, no resizing of our own
    case QEvent::ToolTip:
        showTip(*static_cast<QHelpEvent*>(event));
        return true;
    default:
        return false;
    }
}

void XListHeader::doubleClick(int x)
{
    const int handle = handleAt(x);
    if (handle < 0)
        return;
    m_grid.OnHeaderDividerDblClick(handle);
    // The delay lets the grid's double-click handling finish before the tips are rebuilt.
    if (m_tipsKept)
        QTimer::singleShot(kHeaderTipDelayMs, &m_grid, [this] {
            UpdateHeaderToolTips();
            m_grid.viewport()->repaint();
        });
}

void XListHeader::showTip(const QHelpEvent& event)
{
    const QHeaderView* header = m_grid.horizontalHeader();
    // Beside the sections the index is -1, which gives an empty tip and hides the one showing.
    const QString tip = toolTip(header->logicalIndexAt(event.pos()));
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event.globalPos(), tip, m_grid.horizontalHeader());
}

void XListHeader::UpdateHeaderToolTips()
{
    const int columns = m_grid.GetColumnCount();
    m_tips.assign(size_t(columns), QString());
    for (int i = 0; i < columns; ++i)
        m_tips[size_t(i)] = m_grid.ColumnRoles().headerPrefix(i) + m_grid.GetColumnName(i);
}

int XListHeader::setToolTip(int column, const QString* text)
{
    const int columns = m_grid.GetColumnCount();
    if (column < 0 || column >= columns)
        return 0;
    // Only grows the list, so tips already set for other columns stay.
    if (m_tips.size() < size_t(columns))
        m_tips.resize(size_t(columns));
    // Null text falls back to the first 80 characters of the heading, while an empty string
    // removes the tip.
    m_tips[size_t(column)] = text ? *text : m_grid.listModel()->heading(column).left(80);
    return 1;
}

QString XListHeader::toolTip(int column) const
{
    return column >= 0 && column < int(m_tips.size()) ? m_tips[size_t(column)] : QString();
}

void XListHeader::autoSizeColumn(int column, bool useHeader)
{
    const int first = column < 0 ? 0 : column;
    const int last = column < 0 ? m_grid.GetColumnCount() - 1 : column;
    const QFontMetrics fm(m_grid.font());
    for (int c = first; c <= last && c < m_grid.GetColumnCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < m_grid.GetItemCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(m_grid.GetCellText(r, c)));
        if (useHeader)
            widest = std::max(widest, fm.horizontalAdvance(m_grid.listModel()->heading(c)) + 12);
        // A widest text of 40 pixels gives 52. A heading of 40 gives 64 with useHeader, as it has
        // 12 added twice; a column without rows gets 12.
        m_grid.setColumnWidth(c, widest + 12);
    }
}
