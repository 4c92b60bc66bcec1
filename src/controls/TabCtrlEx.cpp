/*
 * Draws a tab strip in the dark theme's colours and removes pages on request. The bar in the
 * anonymous namespace measures and paints the tabs, reading fonts, colours and padding from the
 * owning CTabCtrlEx each time, so the setters only store a value and ask for a new layout or
 * repaint. OnCloseTab asks first and then relies on CloseCurrentTab, which checks the limits,
 * removes the page, picks the next tab and reports the removal last.
 */
#include "controls/TabCtrlEx.h"

#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTabBar>

namespace {

// Measuring and painting both cut the label here, so a long title cannot be drawn longer than it
// was measured.
QString tabLabel(const QString& text)
{
    return text.left(CTabCtrlEx::kMaxTabText);
}

// Draws the tabs itself; every tab is as wide as the widest.
class TabBarEx : public QTabBar {
public:
    explicit TabBarEx(CTabCtrlEx* owner)
        : QTabBar(owner)
        , m_owner(owner)
    {
        setDrawBase(false);
        setExpanding(false);
        setElideMode(Qt::ElideNone);
        setUsesScrollButtons(true);
        // After a removal the tab before the removed one is current.
        setSelectionBehaviorOnRemove(QTabBar::SelectLeftTab);
    }

protected:
    // With padding 6 x 3, a 40 pixel text needs 40 + 2 * 6 = 52 pixels; a 16 pixel icon and a 4
    // pixel space raise that to 72. The frame width is added to the height only, for the strip
    // paintEvent leaves free above the tab.
    QSize naturalSize(int index) const
    {
        const QFont font = fontFor(index == currentIndex());
        const QFontMetrics fm(font);
        int w = fm.horizontalAdvance(tabLabel(tabText(index)));
        if (!tabIcon(index).isNull())
            w += fm.horizontalAdvance(QLatin1Char(' ')) + iconSize().width();
        const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        return {w + 2 * m_owner->padding().width(), fm.height() + 2 * m_owner->padding().height() + edge};
    }

    QSize tabSizeHint(int index) const override
    {
        QSize size = naturalSize(index);
        // Width and height grow separately: 52 x 20 and 40 x 24 give 52 x 24. The current tab is
        // measured in the selected font, so changing the selection can change the common size.
        for (int i = 0; i < count(); ++i)
            size = size.expandedTo(naturalSize(i));
        return size;
    }

    // The minimum equals the wanted size, so tabs do not shrink when space runs out and the scroll
    // buttons take over.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    QFont fontFor(bool selected) const
    {
        const auto& chosen = selected ? m_owner->selectedFont() : m_owner->normalFont();
        return chosen ? *chosen : font();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        for (int i = 0; i < count(); ++i) {
            const bool selected = i == currentIndex();
            QRect r = tabRect(i);
            painter.save();
            r.setTop(r.top() + edge);
            painter.fillRect(r, selected ? QColor(58, 58, 58) : theme::kBackground);
            painter.setPen(QColor(75, 75, 75));
            // A one-pixel outline covers one pixel more to the right and below than its rectangle,
            // hence the smaller size.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            const QFont font = fontFor(selected);
            painter.setFont(font);
            const QIcon icon = tabIcon(i);
            if (!icon.isNull()) {
                // The left edge moves past the space and then the icon, so the label is centred in
                // what remains.
                r.setLeft(r.left() + QFontMetrics(font).horizontalAdvance(QLatin1Char(' ')));
                icon.paint(&painter, QRect(r.topLeft(), iconSize()));
                r.setLeft(r.left() + iconSize().width());
            }
            const QString text = tabLabel(tabText(i));
            if (selected) {
                painter.setPen(m_owner->selectedTextColor());
                // The selected label gets the free strip at the top back before centring, so it
                // sits higher than the others, which rest on the bottom.
                r.setTop(r.top() - edge);
                painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
            } else {
                painter.setPen(m_owner->textColor());
                painter.drawText(r, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, text);
            }
            painter.restore();
        }
    }

private:
    CTabCtrlEx* m_owner;
};

} // namespace

CTabCtrlEx::CTabCtrlEx(QWidget* parent)
    : QTabWidget(parent)
    // Readable on the dark face: the strip follows the skin's colours.
    , m_selectedText(theme::kText)
    , m_text(QColor(150, 150, 150))
{
    // The bar must be replaced before the filter is installed on tabBar(), or the filter would sit
    // on the bar that is thrown away.
    setTabBar(new TabBarEx(this));
    installEventFilter(this);
    tabBar()->installEventFilter(this);
}

void CTabCtrlEx::OnCloseTab()
{
    if (m_firstTabFixed && currentIndex() == 0)
        return;
    if (ShowMessageBox(QStringLiteral("Are you sure want to delete this page?"), QStringLiteral("Status Viewer"),
                       MsgIconWarning, MsgButtonsYesNo) == 2)
        return;
    CloseCurrentTab();
}

void CTabCtrlEx::CloseCurrentTab()
{
    // Besides its pages the strip holds the "+" tab: two tabs is one page.
    if (count() == 2) {
        ShowMessageBox(QStringLiteral("Cannot remove last page."), QStringLiteral("Status Viewer"), MsgIconWarning,
                       MsgButtonsOk);
        return;
    }
    const int index = currentIndex();
    // The fixed first tab is checked again because this method can be called without OnCloseTab;
    // the index is -1 when no tab is current.
    if (index < 0 || (m_firstTabFixed && index == 0))
        return;
    // removeTab takes the page out without deleting it, and afterwards the index may belong to
    // another page, so the pointer is fetched first.
    QWidget* page = widget(index);
    removeTab(index);
    if (page)
        page->deleteLater(); // the request may come from inside the page
    // The tab before the removed one becomes current: removing 3 selects 2, removing 0 selects the
    // new 0.
    if (count() > 0)
        setCurrentIndex(index > 0 ? index - 1 : 0);
    emit tabClosed(index);
}

void CTabCtrlEx::setSelectedTextColor(QColor c)
{
    m_selectedText = c;
    tabBar()->update();
}

void CTabCtrlEx::setTextColor(QColor c)
{
    m_text = c;
    tabBar()->update();
}

void CTabCtrlEx::setSelectedFont(const QFont& f)
{
    m_selectedFont = f;
    tabBar()->updateGeometry();
    tabBar()->update();
}

void CTabCtrlEx::setNormalFont(const QFont& f)
{
    m_normalFont = f;
    tabBar()->updateGeometry();
    tabBar()->update();
}

void CTabCtrlEx::setPadding(QSize padding)
{
    m_padding = padding;
    tabBar()->updateGeometry();
    tabBar()->update();
}

bool CTabCtrlEx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // With Shift held, Tab arrives as Key_Backtab, so both directions of Ctrl+Tab switching
        // are swallowed.
        const bool ctrlTab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && (key->modifiers() & Qt::ControlModifier);
        if (enter || ctrlTab)
            return true;
    }
    return QTabWidget::eventFilter(watched, event);
}
