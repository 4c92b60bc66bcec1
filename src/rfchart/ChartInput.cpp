/*
 * Routes Qt events from the chart's surface and its controls to the chart's parts through one
 * event filter. Watch comes first, because no event arrives before the filter is installed.
 * Presses, moves and releases on the surface go to the navigation in widget coordinates and then
 * on to the widget, while the context menu and the tool tip end here. Keys on the other watched
 * objects are offered to the navigation first and then, for the two event lists, to the list part.
 */
#include "rfchart/ChartInput.h"

#include "rfchart/ChartEventLists.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartNavigation.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartWindow.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QTreeWidget>

ChartInput::ChartInput(ChartShell& shell, ChartWindow& window, ChartNavigation& navigation, ChartEventLists& lists)
    : m_shell(shell), m_window(window), m_navigation(navigation), m_lists(lists)
{
}

void ChartInput::Watch(std::initializer_list<QWidget*> controls)
{
    m_shell.surface().installEventFilter(this);
    for (QWidget* w : controls)
        if (w)
            w->installEventFilter(this);
}

bool ChartInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_shell.surface())
        return onChartEvent(event);
    return onControlEvent(watched, event);
}

// The form's own handling of each event still follows, as before: only the
// menu and the tool tip end here.
bool ChartInput::onChartEvent(QEvent* event)
{
    ChartNavigation& navigation = m_navigation;
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // A left double click reaches OnChartButtonDown twice: once here and once more through the
        // press case it falls into.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            navigation.OnChartButtonDown(static_cast<QMouseEvent*>(event)->position().toPoint());
        // A double click is a press too, as the widget's own handling makes it.
        [[fallthrough]];
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            navigation.OnChartButtonDown(mouse->position().toPoint());
        else if (mouse->button() == Qt::RightButton)
            navigation.OnChartRightButtonDown(mouse->position().toPoint());
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        navigation.OnChartMouseMove(mouse->position().toPoint(), mouse->buttons());
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            navigation.OnChartButtonUp(mouse->position().toPoint());
        return false;
    }
    case QEvent::ContextMenu:
        // The event is consumed even when the menu is not armed, so the surface's own context menu
        // handling does not run.
        if (navigation.contextMenuArmed())
            navigation.ShowMarkMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    case QEvent::ToolTip: showMarkToolTip(*static_cast<QHelpEvent*>(event)); return true;
    default: return false;
    }
}

void ChartInput::showMarkToolTip(QHelpEvent& help)
{
    const ChartRect plot = m_window.plotRect();
    const QPoint pos = help.pos();
    // A marker is hit within 7 pixels to either side at any height of the plot: one at x = 100
    // answers from 93 to 107. Where two overlap, the first in the list wins.
    for (const MarkMarker& m : m_window.markers())
        if (pos.x() >= m.x - 7 && pos.x() <= m.x + 7 && pos.y() >= plot.top && pos.y() <= plot.bottom) {
            // Mark names come from files: shown as plain text.
            QToolTip::showText(help.globalPos(),
                               QStringLiteral("<p style='white-space:pre'>") + m.name.toHtmlEscaped()
                                   + QStringLiteral("</p>"),
                               &m_shell.surface());
            return;
        }
    QToolTip::hideText();
    // An ignored help event lets Qt offer the tool tip to the parent widget.
    help.ignore();
}

bool ChartInput::onControlEvent(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && m_navigation.onControlKey(watched, event))
        return true;
    const ChartFormControls& c = m_shell.controls();
    if (event->type() == QEvent::KeyPress && (watched == c.alertList() || watched == c.markList())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The tree still gets the key afterwards, as this function returns false, so onListKey
        // runs before the tree's own handling moves its current item.
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            m_lists.onListKey(static_cast<QTreeWidget*>(watched), key);
    }
    return false;
}
