#pragma once
// The progress dialog of long changes: a caption, a status line, a bar and
// Abort. Whoever drives it sends WM_MULTI_CHANGE_PROGRESS records; a finished
// record closes it, Abort tells the notify window and closes it. Run modally
// by its owner, or shown by the first record when nobody runs it.
#include "controls/SequenceDialog.h"
#include "platform/MessageTarget.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CSetTblSettingChange : public SequenceDialog, public platform::MessageTarget {
public:
    static constexpr int kTemplate = 193;

    explicit CSetTblSettingChange(QWidget* parent = nullptr);
    ~CSetTblSettingChange() override;

    void SetNotifyWindow(platform::Handle window) { m_notifyWindow = window; }
    void SetShowAbort(bool show) { m_bShowAbort = show; }
    void SetFileOpenTexts();
    // Shown by the first record when nobody runs it (the frame's own dialog).
    void SetAutoShow(bool on) { m_autoShow = on; }
    // The modal run, through the seam tests answer.
    int Run();

    // Sends the dialog one progress record, as every driver does.
    void SendProgress(int percent, bool finished, const QString& title, const QString& deviceName,
                      const QString& item = QString());

    QString StatusText() const;
    int Percent() const;
    bool AbortVisible() const;

protected:
    platform::Result onMessage(platform::Message& message) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void OnInitDialog();
    void OnAbort();

    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_abort = nullptr;
    bool m_bShowAbort = true;
    QString m_title;
    QString m_statusText;
    platform::Handle m_notifyWindow = platform::kNoHandle;
    bool m_closing = false;
    bool m_autoShow = false;
};
