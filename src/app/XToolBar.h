#pragma once
// The main tool bar in the top pane: which status display is the main one,
// online or offline, the display settings and loading the stored settings
// with a chosen scope. Every action is a command of the main frame.
#include "platform/MessageTarget.h"

#include <QWidget>

class CMainFrame;
class QComboBox;
class QPushButton;

class CXToolBar : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    // Images of the state buttons: the current state and the other one.
    static constexpr int kImageCurrent = 223;
    static constexpr int kImageOther = 224;

    static constexpr int kDetail = 37013;
    static constexpr int kSimple = 37014;
    static constexpr int kOffline = 37010;
    static constexpr int kOnline = 37011;
    static constexpr int kDisplaySettings = 1984;
    static constexpr int kLoadSettings = 1822;
    static constexpr int kLoadScope = 2028;

    explicit CXToolBar(CMainFrame& frame, QWidget* parent = nullptr);
    ~CXToolBar() override;

    void ApplyMainDisplay();
    void ShowMainDisplay(int mode);
    void ShowOnlineButtons();
    void FillLoadModeCombo();

    // Button handlers (also what a click runs).
    void OnDetail();
    void OnSimple();
    void OnOffline();
    void OnOnline();
    void OnDisplaySettings();
    void OnLoadSettings();
    void OnLoadScopeChanged(int index);

    // The image a state button shows (223 or 224).
    static int imageOf(const QPushButton* button);
    QPushButton* button(int id) const;
    QComboBox* loadScope() const { return m_combo; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    QPushButton* makeStateButton(int id, const QString& caption);
    static void setImage(QPushButton* button, int image);
    void showOnlineState(bool online); // the offline and online buttons' images

    CMainFrame& m_frame;
    bool m_initialized = false;
    QPushButton* m_detail = nullptr;
    QPushButton* m_simple = nullptr;
    QPushButton* m_offline = nullptr;
    QPushButton* m_online = nullptr;
    QPushButton* m_displaySettings = nullptr;
    QPushButton* m_loadSettings = nullptr;
    QComboBox* m_combo = nullptr;
};
