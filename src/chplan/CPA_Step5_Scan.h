/*
 * Declares a dialog that serves as the display of its own scan sequence: the private base brings
 * the callbacks in, and the members hold what is shown or passed on. The advisor is kept by
 * reference and must outlive the dialog.
 */
#pragma once
// The adviser's "Spectrum Scan" dialog: runs the scan of step 5 on the
// shared scan sequence and shows its progress; Abort stops the receivers
// and restores them.
#include "spectrum/SpectrumScanSequence.h"

#include <QDialog>
#include <QPixmap>

#include <vector>

class CChannelPlanAdvisor;
class DeviceFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class CCPA_Step5_Scan final : public QDialog, private SpectrumScanDisplay {
    Q_OBJECT
public:
    CCPA_Step5_Scan(CChannelPlanAdvisor& advisor, DeviceFrame& frame, std::vector<ScanTargetEntry> targets,
                    bool sleepOption, QWidget* parent = nullptr);
    ~CCPA_Step5_Scan() override;

    SpectrumScanSequence& sequence() { return m_sequence; }
    void OnAbort();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Does not call the base, so Escape leaves the dialog open until ScanFinished calls done().
    void reject() override { OnAbort(); }

private:
    void ScanStatus(const QString& text) override;
    void ScanProgress(int position, int maximum, bool marquee) override;
    void ScanButtonEnabled(bool enabled) override;
    void ScanWindowWritten(std::uint32_t address, std::uint8_t band, std::uint8_t group, int count) override;
    void ScanWindowsCleared() override;
    void ScanFinished() override;

    CChannelPlanAdvisor& m_advisor;
    // Filled until the first showEvent moves it into the sequence.
    std::vector<ScanTargetEntry> m_targets;
    bool m_sleep;
    bool m_started = false;
    bool m_abortRequested = false;
    // Receives *this during construction, before the widgets below exist; the callbacks can be
    // used once the constructor body has created them.
    SpectrumScanSequence m_sequence;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_abort = nullptr;
    QPixmap m_failedImage;
    QPixmap m_abortedImage;
};
