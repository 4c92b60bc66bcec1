/*
 * Builds the child widgets of a chart form, gives them ids, fonts and colours, and keeps plain
 * pointers through which the form's other parts reach them. The constructor makes the widgets but
 * leaves the two event lists without columns. PrepareEventLists adds those and has to run before
 * FillListColours, which colours cell by cell over the columns and sizes the event column.
 * FillListColours sees only the rows present, so it is called after a list has been filled.
 */
#include "rfchart/ChartFormControls.h"

#include "controls/ThemeButton.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

namespace {

constexpr QColor kButtonText{213, 213, 213};

constexpr QColor kButtonTextDisabled{108, 108, 108};

constexpr QColor kListText{215, 215, 215};

constexpr QColor kListEven{59, 59, 59};

constexpr QColor kListOdd{48, 48, 48};

constexpr int kEventColumnWidth = 370;

// Column positions shared by both event lists; the alert list has just the first two.
enum MarkColumn : int { ColDateTime = 0, ColEvent = 1, ColNumber = 2, ColKind = 3 };

} // namespace

// Each widget is created as a child of the form, so Qt deletes it with the form. Nothing is freed
// here, and the pointers must not be used after the form is gone.
ChartFormControls::ChartFormControls(QWidget& form, const CDataManager& manager, const platform::WallClock& clock,
                                     bool mainChart)
{
    m_listFont = QFont(QStringLiteral("Arial"));
    m_listFont.setPixelSize(14);
    m_listFont.setWeight(QFont::Normal);
    m_listFont.setStyleHint(QFont::SansSerif);

    m_channelList = new CXListBox(manager, &form, clock);
    // The object name is the id in decimal, "1569" for this list, so findChild can look a control
    // up by its number.
    m_channelList->setObjectName(QString::number(IdChannelList));
    m_alertList = new QTreeWidget(&form);
    m_alertList->setObjectName(QString::number(IdAlertList));
    m_markList = new QTreeWidget(&form);
    m_markList->setObjectName(QString::number(IdMarkList));
    m_scrollBar = new QScrollBar(Qt::Horizontal, &form);
    m_scrollBar->setObjectName(QString::number(IdScrollBar));
    m_slider = new QSlider(Qt::Horizontal, &form);
    m_slider->setObjectName(QString::number(IdSlider));
    m_autoScroll = new QCheckBox(QStringLiteral("Auto Scroll"), &form);
    m_autoScroll->setObjectName(QString::number(IdAutoScroll));
    // Light text on the panel; the slider on the panel's colour.
    QPalette light = m_autoScroll->palette();
    // palette() hands out a constant reference, so a copy is changed in one role and set again;
    // the other roles keep their colours.
    light.setColor(QPalette::WindowText, kListText);
    m_autoScroll->setPalette(light);
    QPalette panel = m_slider->palette();
    panel.setColor(QPalette::Window, QColor(37, 37, 37));
    m_slider->setPalette(panel);

    // Common look of the working buttons. A bitmap number of 0 leaves the button without a
    // picture.
    const auto makeButton = [&form](int id, int bitmap, const QString& text) {
        auto* b = new CThemeButton(&form, id);
        if (bitmap)
            b->SetBitmap(bitmap);
        b->SetButtonText(text);
        b->SetTextColors(kButtonText, kButtonText, kButtonText, kButtonTextDisabled);
        // Reached with the Tab key, but a mouse click does not take the focus away from the list
        // in use.
        b->setFocusPolicy(Qt::TabFocus);
        b->show();
        return b;
    };
    m_markButton = makeButton(IdMark, 225, QStringLiteral("Mark"));
    if (mainChart) {
        m_addChartButton = makeButton(IdAddChart, 225, QStringLiteral("Add chart"));
    } else {
        m_addChartButton = makeButton(IdAddChart, 281, QString());
        m_moveUpButton = makeButton(IdMoveUp, 283, QString());
        m_moveDownButton = makeButton(IdMoveDown, 282, QString());
    }
    // Kept for their ids; nothing is done with them.
    for (int id : {1141, 1139, 1126, 1103})
        (new CThemeButton(&form, id, QRect()))->hide();
}

void ChartFormControls::PrepareEventLists()
{
    prepareList(m_alertList, false);
    prepareList(m_markList, true);
}

void ChartFormControls::prepareList(QTreeWidget* list, bool markColumns)
{
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFont(m_listFont);
    // Qt then measures one row and uses its height for the rest, which is quicker on long lists
    // but wants rows of equal height.
    list->setUniformRowHeights(true);
    QStringList headings{QStringLiteral("Date Time"), QStringLiteral("Event")};
    if (markColumns)
        headings << QStringLiteral("No") << QStringLiteral("Kind");
    // Comes before the widths, because setting the labels also creates the columns that the calls
    // below refer to.
    list->setHeaderLabels(headings);
    list->setColumnWidth(ColDateTime, 120);
    list->setColumnWidth(ColEvent, kEventColumnWidth);
    if (markColumns) {
        // Zero-width columns carry each mark's number and kind.
        list->setColumnWidth(ColNumber, 0);
        list->setColumnWidth(ColKind, 0);
        // A hidden column is out of the user's sight and reach, yet its item text can still be
        // read by column number.
        list->setColumnHidden(ColNumber, true);
        list->setColumnHidden(ColKind, true);
    }
    QPalette p = list->palette();
    p.setColor(QPalette::Text, kListText);
    // The base colour shows below the last row; the rows themselves get their own brushes in
    // FillListColours.
    p.setColor(QPalette::Base, kListOdd);
    list->setPalette(p);
}

// The colours are stored in the items and do not follow a row that moves. If row 0 is deleted, the
// old row 1 becomes row 0 but keeps the odd colour until this runs again.
void ChartFormControls::FillListColours(QTreeWidget* list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        for (int c = 0; c < list->columnCount(); ++c) {
            item->setForeground(c, kListText);
            item->setBackground(c, i % 2 == 0 ? kListEven : kListOdd);
        }
    }
    // Fit first, then apply the lower limit: texts needing 300 pixels give 370, texts needing 520
    // give 520.
    list->resizeColumnToContents(ColEvent);
    if (list->columnWidth(ColEvent) < kEventColumnWidth)
        list->setColumnWidth(ColEvent, kEventColumnWidth);
}

// update() only queues a paint event, so several calls in a row end in one repaint once control
// returns to the event loop.
void ChartFormControls::Redraw() const
{
    QWidget* const controls[] = {m_channelList, m_markButton, m_slider, m_scrollBar, m_autoScroll, m_alertList,
                                 m_markList};
    for (QWidget* w : controls)
        if (w)
            w->update();
}
