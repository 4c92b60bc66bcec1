#pragma once
// "Display settings": what the panes show per channel, the group-control
// buttons and the individual muting buttons, in three tabs. Every box is
// previewed in its pane at once; OK stores and writes, Cancel sets the panes
// back to the stored values.
#include "config/DisplaySettings.h"

#include <QDialog>
#include <cstdint>
#include <vector>

class CMainFrame;
class CThemeButton;
class QCheckBox;

class CGpControlSet : public QDialog {
    Q_OBJECT
public:
    enum Tab { TabDisplay = 0, TabGroupControl = 1, TabOther = 2 };
    // The value a box edits.
    enum Value { DeviceList, PropertyList, PropertyWindow, StatusViewer, ZuRadavOrevize, SimpleStatusViewer,
                 GroupControl, Other };

    // `frame` gives the panes the previews go to; may be null.
    explicit CGpControlSet(CMainFrame* frame, QWidget* parent = nullptr);

    int currentTab() const { return m_tab; }
    CThemeButton* tabButton(int tab) const { return m_tabs[std::size_t(tab)]; }
    QCheckBox* box(int id) const;
    void SelectTab(int tab);

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onBoxClicked(int index);
    int tabOf(QObject* widget) const;

    CMainFrame* m_frame;
    bool m_displayChanged = false;
    DisplaySettings m_display;
    bool m_groupChanged = false;
    std::uint16_t m_group = 0;
    bool m_otherChanged = false;
    std::uint16_t m_otherAtOpening = 0;
    int m_tab = TabDisplay;
    std::vector<CThemeButton*> m_tabs;
    std::vector<QCheckBox*> m_boxes; // in the order of the box table
};
