#pragma once
// The message-log pane: a "Display mode" combo box switching between the
// event log and the alert viewer, the "Clear Event log" button and, with the
// alert viewer, the "Current state" box.
#include "platform/MessageTarget.h"
#include "status/MessageLogHost.h"
#include "status/MessageLogPane.h"

#include <QWidget>
#include <memory>

class CAlertViewerForm;
class CMessageForm;
class QComboBox;
class QPushButton;

namespace platform {
class TimerService;
class WallClock;
}

class CMessageFrame : public QWidget, public platform::MessageTarget, public MessageLogPane {
    Q_OBJECT
public:
    static constexpr int kId = 208;
    static constexpr int kComboId = 1593;
    static constexpr int kClearButtonId = 1594;
    static constexpr int kNarrowWidth = 521; // narrower: the button goes under the combo box
    enum Mode { EventLog = 0, UnsolvedProblems = 1 };

    CMessageFrame(MessageLogHost& host, QWidget* parent);
    ~CMessageFrame() override;
    // Keeps `host` (the one given above) alive as long as the frame.
    void adoptHost(std::unique_ptr<MessageLogHost> host);

    CMessageForm* messageForm() const { return m_form; }
    CAlertViewerForm* alertViewer() const { return m_viewer; }
    QComboBox* modeCombo() const { return m_combo; }
    QPushButton* clearButton() const { return m_clear; }
    Mode mode() const;
    // The text and colours the "Current state" box shows now; empty outside "Unsolved problems".
    struct StateBox {
        QString text;
        QColor fill;
        QColor textColour;
    };
    StateBox currentState() const;
    void RepaintLists();
    // Both forms' timers and local time (tests).
    void setClocks(platform::TimerService& timers, const platform::WallClock& clock);

    // MessageLogPane
    QString EventMessageText(int code) const override;
    void EnsureLogFolder(const QDateTime& when) override;
    QString GetLogFolder() const override;
    platform::Handle MessageLogHandle() const override;
    platform::Handle AlertViewerHandle() const override;
    StatusAlertViewer* AlertViewer() override;

protected:
    platform::Result onMessage(platform::Message& message) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onModeChanged();
    void layoutChildren();

    std::unique_ptr<MessageLogHost> m_ownedHost;
    MessageLogHost& m_host;
    QComboBox* m_combo;
    QPushButton* m_clear;
    CMessageForm* m_form;
    CAlertViewerForm* m_viewer;
    bool m_initialised = false;
};
