/*
 * Places a chart form's controls and works out the plot area from the form's size and the display
 * options. UpdateGeometry turns the surface size into a growth over the nominal size and a zoom,
 * and the rectangles are fixed nominal numbers plus that growth and the room given up by hidden
 * lists or rows. OnResize drives it for size changes and FollowDisplayOption for option changes. A
 * request flag lets the paint code have the controls arranged once more. The growth must be
 * current before ArrangeControls or the rectangles are used.
 */
#include "rfchart/ChartFormLayout.h"

#include "controls/ThemeButton.h"
#include "rfchart/ChartDisplayOptions.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartTimers.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

namespace {

// Top of the mark list at nominal height when both lists show. The alert list above ends at 25 +
// 86 = 111, which leaves 22 pixels between them.
constexpr int kMarkListHeightGap = 133;

} // namespace


void ChartFormLayout::PlaceInitialControls()
{
    const ChartFormControls& c = m_shell.controls();
    if (m_model.isMainChart()) {
        c.channelList()->setGeometry(9, 31, 222, 162 + m_dy);
        c.addChartButton()->setGeometry(65, 198 + m_dy, 108, 26);
        // Switched off until other code enables it; ArrangeControls moves the button later but
        // leaves this state alone.
        c.addChartButton()->setEnabled(false);
    } else {
        c.channelList()->setGeometry(9, 39, 222, c.channelList()->textTooWide() ? 57 : 40);
        c.moveUpButton()->setGeometry(138, 7, 28, 26);
        c.moveDownButton()->setGeometry(165, 7, 28, 26);
        c.addChartButton()->setGeometry(203, 7, 28, 26);
        c.addChartButton()->setEnabled(true);
    }
    c.markButton()->setGeometry(249, 8, 70, 26);
}

void ChartFormLayout::ArrangeControls()
{
    const ChartFormControls& c = m_shell.controls();
    const DisplayOptions& options = m_display.displayOptions();
    const bool live = m_model.mode() == ChartModel::LiveMode;
    const int w = options.hiddenListsWidth();
    if (m_model.isMainChart()) {
        c.channelList()->setGeometry(9, 31, 222, 162 + m_dy);
        c.addChartButton()->setGeometry(65, 198 + m_dy, 108, 26);
    } else {
        c.channelList()->setGeometry(9, 39, 222, c.channelList()->textTooWide() ? 57 : 40);
        c.addChartButton()->setGeometry(203, 7, 28, 26);
        c.moveUpButton()->setGeometry(138, 7, 28, 26);
        c.moveDownButton()->setGeometry(165, 7, 28, 26);
    }
    c.markButton()->setGeometry(249, 8, 70, 26);
    c.markButton()->setVisible(options[DisplayOptions::MarkHoldRow] != 0);
    // In live mode the bar starts at 343, just right of the check box that ends at 251 + 88 = 339.
    // Otherwise the box is hidden and the bar takes its room, starting at 251.
    if (live)
        c.scrollBar()->setGeometry(343, 200 + m_dy, 203 + w + m_dx, 18);
    else
        c.scrollBar()->setGeometry(251, 200 + m_dy, 301 + w + m_dx, 18);
    c.autoScrollBox()->setGeometry(251, 200 + m_dy, 88, 18);
    c.autoScrollBox()->setVisible(live);

    const bool alerts = options[DisplayOptions::AlertList] != 0;
    const bool marks = options[DisplayOptions::MarkList] != 0;
    const int listX = 727 + m_dx;
    if (alerts && marks) {
        // Each list gets half the growth. With a growth of 40 both are 106 high and the lower one
        // ends at 153 + 106 = 259, the same bottom as a single list: 25 + 194 + 40.
        const int h = m_dy / 2 + 86;
        c.alertList()->setGeometry(listX, 25, 308, h);
        c.markList()->setGeometry(listX, m_dy / 2 + kMarkListHeightGap, 308, h);
    } else if (alerts) {
        c.alertList()->setGeometry(listX, 25, 308, 194 + m_dy);
    } else if (marks) {
        c.markList()->setGeometry(listX, 25, 308, 194 + m_dy);
    }
    c.alertList()->setVisible(alerts);
    c.markList()->setVisible(marks);
    // Right of the painted "Zoom" and centred on it, level with the scroll bar.
    c.slider()->setGeometry(591 + w + m_dx, 195 + m_dy, 127, 27);
}

void ChartFormLayout::OnResize()
{
    // Laying out can itself cause a resize. The inner call only leaves a note and returns, and the
    // outer loop makes another pass with the size then current.
    if (m_inSize) {
        m_sizeAgain = true;
        return;
    }
    m_inSize = true;
    do {
        // Cleared before the size is read, so a resize arriving during the pass is not lost.
        m_sizeAgain = false;
        UpdateGeometry();
        emit m_model.resizeLaidOut();
        m_shell.surface().update();
    } while (m_sizeAgain);
    m_inSize = false;
}

void ChartFormLayout::UpdateGeometry()
{
    const DisplayOptions& options = m_display.displayOptions();
    const int width = m_shell.surface().width();
    const int height = m_shell.surface().height();
    const int w = options.hiddenListsWidth();
    const int h = options.hiddenRowsHeight();
    // Below the nominal size the growth stays 0: the layout does not shrink.
    m_dx = width > kNominalWidth ? width - kNominalWidth : 0;
    // 408 is the nominal plot width, 682 - 274. A form 1254 wide with no hidden lists grows by
    // 204, giving zoom 1.5 and a plot 612 wide, as plotRect returns. The height below works alike
    // with 110 = 182 - 72.
    m_zx = 1.0f + float(m_dx) / float(408 + w);
    m_dy = height > kNominalHeight ? height - kNominalHeight : 0;
    m_zy = 1.0f + float(m_dy) / float(110 + h);
    if (width != m_lastWidth || height != m_lastHeight) {
        // Stored before plotResized is emitted, so a slot that comes back here with the size
        // unchanged does not emit it again.
        m_lastWidth = width;
        m_lastHeight = height;
        m_relayout = true;
        ArrangeControls();
        emit m_model.plotResized();
    }
    m_shell.armTimer(chartTimer::kResize, 100);
    // Needs the new growth, so it comes last; a band set through SetHighlightBand is replaced.
    ResetHighlightBand();
}

void ChartFormLayout::FollowDisplayOption(int option)
{
    // Showing or hiding a list leaves the form's size alone, and UpdateGeometry arranges controls
    // only on a new size, hence the direct call. The mark row and legends wait for the requested
    // relayout, and other options change nothing here.
    switch (option) {
    case DisplayOptions::AlertList:
    case DisplayOptions::MarkList: ArrangeControls(); break;
    case DisplayOptions::MarkHoldRow:
    case DisplayOptions::GraphLegends: break;
    default: return;
    }
    UpdateGeometry();
    RequestRelayout();
}

void ChartFormLayout::RelayoutIfRequested()
{
    if (m_relayout) {
        m_relayout = false;
        ArrangeControls();
    }
}

void ChartFormLayout::ResetHighlightBand()
{
    const ChartRect plot = plotRect();
    // Half the plot's width. The band is 14 wide around the plot's middle: at nominal size the
    // half is 204 and the band runs from 471 to 485, around 478 = (274 + 682) / 2.
    const int centre = (408 + m_display.displayOptions().hiddenListsWidth() + m_dx) / 2;
    m_highlightBand = {centre + 267, plot.top, centre + 281, plot.bottom};
}

ChartRect ChartFormLayout::plotRect() const
{
    const DisplayOptions& options = m_display.displayOptions();
    // Hidden rows move the top edge up while the bottom stays: 20 pixels freed give a top of 52
    // and a height of 130.
    return {274, 72 - options.hiddenRowsHeight(), 682 + options.hiddenListsWidth() + m_dx, 182 + m_dy};
}

ChartRect ChartFormLayout::graphRect() const
{
    // The plot widened by 70 on the left, 100 on the right, 10 above and 20 below; both rectangles
    // must change together to keep these margins.
    const DisplayOptions& options = m_display.displayOptions();
    return {204, 62 - options.hiddenRowsHeight(), 782 + options.hiddenListsWidth() + m_dx, 202 + m_dy};
}
