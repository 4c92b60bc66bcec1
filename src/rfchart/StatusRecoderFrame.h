#pragma once
// An RF chart pane: the strip of buttons, "Sync control" and the status texts
// along the top, and the chart view below it. The buttons act on the main
// chart; the charts report button states, focus moves and text changes here.
#include "platform/MessageTarget.h"
#include "platform/WallClock.h"

#include <QWidget>

#include <array>

class CDataManager;
class CStatusRecoderView;
class CThemeButton;
class QCheckBox;
class RecorderChart;
class RecorderFrame;

class CStatusRecoderFrame : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 43;
    static constexpr int kNominalWidth = 1050;
    enum Command : int {
        IdCapture = 1129, IdQuit = 1130, IdClearAll = 1131, IdSaveAllLive = 1132,
        IdOpen = 1133, IdClose = 1134, IdCloseAll = 1135, IdSaveAllFiles = 1136,
        IdMarkAll = 1137, IdSaveSettings = 1858, IdDisplaySettings = 1632, IdSyncControl = 2043,
    };

    // `mode` 1 live recording, 0 recorded files.
    CStatusRecoderFrame(const CDataManager& manager, RecorderFrame& frame, int mode, QWidget* parent = nullptr,
                        const platform::WallClock& clock = platform::WallClock::real());
    ~CStatusRecoderFrame() override;

    void SetMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    CStatusRecoderView* view() const { return m_view; }
    // The main chart, which the strip's buttons drive.
    RecorderChart* mainChart() const;
    QCheckBox* syncControl() const { return m_sync; }
    // The button of a command id, null when the mode has none.
    CThemeButton* button(int id) const;
    int rightShift() const { return m_shift; }

    void OnCommand(int id);
    void ArrangeButtons();
    // The strip's tab order for the mode.
    std::vector<int> TabOrder() const;

protected:
    platform::Result onMessage(platform::Message& message) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateButtons();
    void focusControl(QWidget* w);
    bool onStripKey(QWidget* control, int key);

    int m_mode;
    std::array<CThemeButton*, 7> m_buttons{};
    QCheckBox* m_sync = nullptr;
    CStatusRecoderView* m_view = nullptr;
    bool m_initialised = false;
    int m_shift = 0;
    int m_lastWidth = -1;
};
