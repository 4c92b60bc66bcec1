#pragma once
// The window of the simple status viewer's pane: a header with the page
// list, the scale slider and the maximize button (and, when the simple
// viewer is the main display, the group-control buttons), and the grid.
#include "app/PaneInterfaces.h"
#include "app/StatusViewerWindow.h"
#include "platform/MessageTarget.h"

#include <QWidget>
#include <array>
#include <map>

class CMainFrame;
class CSimpleStatusViewForm;
class CThemeButton;
class QComboBox;
class QLabel;
class QSlider;

// Where the group-control buttons go for a client width and a setting word.
struct SimpleGroupLayout {
    bool laidOut = false;   // false: later rows hold no button, nothing moves
    int firstRow = 1;       // setting buttons in the first row (at least 1)
    int laterRows = 0;      // setting buttons in every later row
    int rows = 1;
    std::array<QRect, 9> settingButtons{}; // by bit; empty when hidden
    QRect allMuting, allUnmuting, clearPeak;
};
SimpleGroupLayout ComputeSimpleGroupLayout(int width, std::uint16_t word);

// The floating rectangle as the window settings keep it: empty texts when it
// is malformed or too small to keep.
struct SimpleStatusRectKeys {
    QString start, end;
};
SimpleStatusRectKeys SimpleStatusRectToKeys(const QRect& rect);

// No Q_OBJECT: the partners come first, and the frame adds no signals.
// It takes the group-control setting messages of the tool bar and the
// display settings.
class CSimpleStatusViewFrame final : private FrameStatusPartners,
                                     public QWidget,
                                     public platform::MessageTarget,
                                     public SimpleStatusViewPane {
public:
    static constexpr int kIdScale = 2001, kIdPageList = 2002, kIdPageText = 2007, kIdScaleText = 2008;
    // Lays the group-control buttons out once a preview word came.
    static constexpr int kTimerGroupLayout = 100;
    static constexpr int kGroupLayoutMs = 50;
    static constexpr int kIdMaximize = 60206;
    static constexpr int kBitmapMaximize = 271, kBitmapRestore = 272;

    CSimpleStatusViewFrame(CMainFrame& frame, QWidget* parent);
    ~CSimpleStatusViewFrame() override;

    // SimpleStatusViewPane
    void ShowTitleDialog(bool show) override;
    void StoreRect(const QRect& rect) override { m_floatingRect = rect; }
    QRect StoredRect() const override { return m_floatingRect; }
    void LoadStoredRect() override;
    void SaveWindowSettings() override;
    void SetMaximizedState(bool maximized) override;
    bool IsMaximizedState() const override { return m_maximizeState == 0; }
    platform::Handle FormHandle() const override;
    void UpdateGroupControlState() override;
    void RelabelChannel(std::int32_t channelId) override;
    void SelectPage(int page, bool select) override;
    int SelectedPage() const override;

    CSimpleStatusViewForm& grid() const { return *m_grid; }
    QComboBox& pageList() const { return *m_pageList; }
    QSlider& scaleSlider() const { return *m_slider; }
    CThemeButton& maximizeButton() const { return *m_maximize; }
    CThemeButton* groupButton(int id) const;
    // The group-control word a preview set: in the simple main display the
    // buttons follow it shortly, in the detail one they stay hidden.
    void PreviewGroupControl(std::uint16_t word);
    void OnMaximizeButton();

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void resizeEvent(QResizeEvent* event) override;
    // The status rows held back what the hidden viewer showed: they send it
    // now. The frame's blink tick follows whether the viewer can be seen.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void arrange();
    // The header and the grid for the group-control word in hand.
    void placeControls();
    void layoutGroupButtons(int width);
    void hideGroupButtons();
    void onPageChosen(int index);
    void onPageListChanged(const QStringList& names, int current);
    void updateMaximizeLook();
    bool floating() const;

    CMainFrame& m_frame;
    CSimpleStatusViewForm* m_grid = nullptr;
    QLabel* m_pageText = nullptr;
    QLabel* m_scaleText = nullptr;
    QComboBox* m_pageList = nullptr;
    QSlider* m_slider = nullptr;
    CThemeButton* m_maximize = nullptr;
    std::map<int, CThemeButton*> m_groupButtons;
    int m_maximizeState = 2; // 2 not maximized, 0 maximized
    QRect m_floatingRect;
    std::uint16_t m_groupWord = 1024;
    int m_buttonRows = 1;
    bool m_titleShown = false;
    bool m_filling = false;
};
