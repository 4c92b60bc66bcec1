/*
 * Runs the single drop-down list that the grids share for in-place editing. A changed index is
 * sent to the grid at once and then closes the box, while Tab, Enter, Escape and the wheel post a
 * close for the next pass of the event loop. Opening and closing the popup are sent to the grid as
 * well. One flag keeps a second close from being posted and another keeps a closed box from
 * reporting or closing again.
 */
#include "controls/XListComboBox.h"
#include "controls/XListCtrl.h"
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

namespace {
QPointer<CXComboBox> g_comboBox;
} // namespace

CXComboBox* GetInPlaceComboBox() { return g_comboBox; }

void DestroyInPlaceComboBox()
{
    if (CXComboBox* combo = g_comboBox) {
        // The shared pointer is cleared and the grid detached before destruction, so nothing run
        // by the teardown can find this box or report through it.
        g_comboBox = nullptr;
        combo->detachGrid();
        combo->life.destroy();
    }
}

CXComboBox* CreateInPlaceComboBox(CXListCtrl* grid, QWidget* parent)
{
    DestroyInPlaceComboBox();
    g_comboBox = new CXComboBox(grid, parent);
    return g_comboBox;
}

CXComboBox::CXComboBox(CXListCtrl* grid, QWidget* parent) : QComboBox(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("XComboBox"));
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { OnSelChange(); });
}

void CXComboBox::postClose()
{
    if (m_closePosted)
        return;
    m_closePosted = true;
    // The delay lets the current key or wheel event finish before the box is released. With the
    // box as context, the call is dropped if the box dies first.
    QTimer::singleShot(0, this, [this] { handleClose(); });
}

void CXComboBox::handleClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // Calling the base version bypasses the override, so closing this way posts no close-up
    // message.
    if (view() && view()->isVisible())
        QComboBox::hidePopup();
    // A newer box may already be registered; it must stay so.
    if (g_comboBox == this)
        g_comboBox = nullptr;
    life.release();
}

void CXComboBox::OnSelChange()
{
    if (m_closed)
        return;
    if (m_grid)
        life.report([&] {
            platform::sendMessage(m_grid->handle(), xlist::message(xlist::WM_XCOMBOBOX_CHANGE),
                                  platform::WParam(lastKey));
        });
    handleClose();
}

void CXComboBox::WidenDroppedList()
{
    const QFontMetrics fm(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(itemText(i)));
    // Room for a scroll bar is added to the longest text, and the list is never narrower than the
    // box: a text of 120 with a bar of 17 gives 137 over a box of 80.
    widest += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (view())
        view()->setMinimumWidth(std::max(widest, width()));
}

void CXComboBox::showPopup()
{
    WidenDroppedList();
    if (m_grid)
        platform::sendMessage(m_grid->handle(), xlist::message(xlist::WM_XCOMBOBOX_DROPDOWN));
    QComboBox::showPopup();
}

void CXComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // Reported after a choice made in the list, so a choice never counts as a plain close.
    QPointer<CXListCtrl> grid(m_grid);
    QTimer::singleShot(0, grid, [grid] {
        if (grid)
            platform::sendMessage(grid->handle(), xlist::message(xlist::WM_XCOMBOBOX_CLOSEUP));
    });
}

void CXComboBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
        // The key is only recorded here. It reaches the grid as wParam if an index change is
        // reported before the posted close runs.
        lastKey = 9;
        postClose();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        lastKey = 13;
        postClose();
        break;
    case Qt::Key_Escape:
        lastKey = 27;
        postClose();
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Stops Right and Down at the last entry. An empty list ends here too, because its index
        // -1 equals count() - 1.
        if (currentIndex() == count() - 1) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        event->accept(); // never reaches the dialog's default buttons
}

void CXComboBox::wheelEvent(QWheelEvent* event)
{
    // The wheel closes the box instead of stepping through entries, since each step would count as
    // a choice.
    postClose();
    event->accept();
}
