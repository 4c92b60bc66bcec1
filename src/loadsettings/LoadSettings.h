#pragma once
// The "Load settings" dialog: owns a load run, starts it when shown, shows
// its status line and progress, and asks the run's questions.
#include "controls/SequenceDialog.h"
#include "loadsettings/LoadRun.h"
#include "loadsettings/LoadRunView.h"

class LoadSettingsFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class CLoadSettings : public SequenceDialog, private LoadRunView {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 403;
    static constexpr int kIdStatusText = 1549;
    static constexpr int kIdProgress = 1550;
    static constexpr int kIdOk = LoadRunView::kEndOk;
    static constexpr int kIdCancel = LoadRunView::kEndCancelled;

    CLoadSettings(LoadSettingsFrame& frame, LoadSequences sequences = DefaultLoadSequences(),
                  QWidget* parent = nullptr);
    ~CLoadSettings() override;

    LoadRun& run() { return m_run; }
    // Starts the run without showing the dialog modally (exec() does it too).
    void OnInitDialog();
    void OnBnClickedCancel();
    int progressPosition() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override;

private:
    void ShowStatus(const QString& text) override;
    void ShowProgress(int position) override;
    void HideCancel() override;
    void EnableCancel(bool enabled) override;
    void Repaint() override;
    int Ask(const QString& text, int icon, int buttons) override;
    void End(int how) override;

    QLabel* m_statusLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_initialised = false;
    LoadRun m_run;
};
