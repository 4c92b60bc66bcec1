#pragma once
// The child controls of a chart form, made with their ids and looks: the
// channel list, the alert and mark lists, the time scroll bar, the zoom
// slider, "Auto Scroll" and the buttons. The form wires them to its parts.
#include "platform/WallClock.h"

#include <QFont>

class CDataManager;
class CThemeButton;
class CXListBox;
class QCheckBox;
class QScrollBar;
class QSlider;
class QTreeWidget;
class QWidget;

class ChartFormControls {
public:
    enum ControlId : int {
        IdChannelList = 1569,
        IdAlertList = 1571,
        IdMarkList = 1574,
        IdScrollBar = 1411,
        IdSlider = 1127,
        IdAutoScroll = 1572,
        IdMark = 1140,
        IdAddChart = 1142,
        IdMoveUp = 1143,
        IdMoveDown = 1144,
    };

    // A main chart has "Add chart"; a sub chart has add, up and down arrows.
    ChartFormControls(QWidget& form, const CDataManager& manager, const platform::WallClock& clock, bool mainChart);
    ChartFormControls(const ChartFormControls&) = delete;
    ChartFormControls& operator=(const ChartFormControls&) = delete;

    // The alert list's and the mark list's columns, font and colours.
    void PrepareEventLists();
    // Alternate row colours, and the event column wide enough for its texts.
    void FillListColours(QTreeWidget* list);
    // Every control paints again.
    void Redraw() const;

    CXListBox* channelList() const { return m_channelList; }
    QTreeWidget* alertList() const { return m_alertList; }
    QTreeWidget* markList() const { return m_markList; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    QSlider* slider() const { return m_slider; }
    QCheckBox* autoScrollBox() const { return m_autoScroll; }
    CThemeButton* markButton() const { return m_markButton; }
    CThemeButton* addChartButton() const { return m_addChartButton; }
    // Null on a main chart.
    CThemeButton* moveUpButton() const { return m_moveUpButton; }
    CThemeButton* moveDownButton() const { return m_moveDownButton; }

private:
    void prepareList(QTreeWidget* list, bool markColumns);

    QFont m_listFont;
    CXListBox* m_channelList = nullptr;
    QTreeWidget* m_alertList = nullptr;
    QTreeWidget* m_markList = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QSlider* m_slider = nullptr;
    QCheckBox* m_autoScroll = nullptr;
    CThemeButton* m_markButton = nullptr;
    CThemeButton* m_addChartButton = nullptr;
    CThemeButton* m_moveUpButton = nullptr;
    CThemeButton* m_moveDownButton = nullptr;
};
