/*
 * Runs a spectrum scan behind a small progress dialog. The first time the dialog is shown it hands
 * the targets to the scan sequence, which reports back through the display callbacks: status text,
 * progress, the state of the Abort button and the scan windows that go on to the advisor. An abort
 * by the user asks the sequence to stop and does not close the dialog; that happens when
 * ScanFinished ends it with Accepted or Rejected.
 */
#include "chplan/CPA_Step5_Scan.h"

#include "chplan/ChannelPlanAdvisor.h"
#include "controls/DarkTheme.h"
#include "platform/Paths.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

CCPA_Step5_Scan::CCPA_Step5_Scan(CChannelPlanAdvisor& advisor, DeviceFrame& frame, std::vector<ScanTargetEntry> targets,
                                 bool sleepOption, QWidget* parent)
    : QDialog(parent), m_advisor(advisor), m_targets(std::move(targets)), m_sleep(sleepOption),
      m_sequence(SpectrumScanSequence::Kind::Adviser, frame, *this)
{
    setObjectName(QStringLiteral("221"));
    setWindowTitle(QStringLiteral("Spectrum Scan"));
    setFixedSize(333, 161);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("1761"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setGeometry(53, 23, 260, 33);
    m_status->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("1760"));
    m_progress->setGeometry(30, 66, 270, 10);
    m_progress->setTextVisible(false);
    m_abort = new QPushButton(QStringLiteral("Abort"), this);
    m_abort->setObjectName(QStringLiteral("2"));
    m_abort->setGeometry(116, 94, 100, 26);
    m_abort->setAutoDefault(false);
    // Without auto-default Enter does not press Abort, though the button holds the focus; Space
    // still does.
    m_abort->setFocus();
    connect(m_abort, &QPushButton::clicked, this, &CCPA_Step5_Scan::OnAbort);
    const QString skin = platform::programFolder() + QStringLiteral("/skin/Main/");
    m_failedImage.load(skin + QStringLiteral("se.png"));
    m_abortedImage.load(skin + QStringLiteral("info.png"));
}

CCPA_Step5_Scan::~CCPA_Step5_Scan() = default;

void CCPA_Step5_Scan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown again after it was hidden; the flag keeps the sequence from starting
    // twice, the second time with a moved-out target list.
    if (m_started)
        return;
    m_started = true;
    m_sequence.Begin(std::move(m_targets), m_sleep);
}

void CCPA_Step5_Scan::OnAbort()
{
    // Escape and the close box also arrive here through reject(), so a disabled button blocks them
    // too.
    if (!m_abort->isEnabled())
        return;
    m_status->setText(QStringLiteral("Scan sequence is aborted."));
    m_abort->setEnabled(false);
    m_abortRequested = true;
    m_sequence.RequestStop();
    update();
}

void CCPA_Step5_Scan::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::fillDialogClient(p, rect());
    theme::drawFrame3d(p, rect().adjusted(6, 6, -6, -6));
    p.fillRect(rect().adjusted(7, 7, -7, -7), theme::kBackground);
    // A failure outranks the user's abort: with both set the failed picture is drawn. An abort
    // that runs without the user's request counts as a failure here.
    if (m_sequence.failed || (m_sequence.abortRunning && !m_abortRequested)) {
        if (!m_failedImage.isNull())
            p.drawPixmap(14, 15, m_failedImage);
    } else if (m_abortRequested && !m_abortedImage.isNull()) {
        p.drawPixmap(14, 15, m_abortedImage);
    }
}

void CCPA_Step5_Scan::ScanStatus(const QString& text)
{
    m_status->setText(text);
    update();
}

void CCPA_Step5_Scan::ScanProgress(int position, int maximum, bool)
{
    // At least 1, because QProgressBar turns into a busy indicator when both ends are 0. Position
    // 5 with maximum 0 is shown as 1 of 1.
    m_progress->setRange(0, std::max(maximum, 1));
    m_progress->setValue(std::clamp(position, 0, std::max(maximum, 1)));
}

void CCPA_Step5_Scan::ScanButtonEnabled(bool enabled) { m_abort->setEnabled(enabled); }

void CCPA_Step5_Scan::ScanWindowWritten(std::uint32_t address, std::uint8_t band, std::uint8_t group, int count)
{
    m_advisor.SetReceiverScan(address, SpectrumScanWindow{band, group, count});
}

void CCPA_Step5_Scan::ScanWindowsCleared() { m_advisor.ClearReceiverScans(); }

void CCPA_Step5_Scan::ScanFinished()
{
    // The caller does not use the result: Cancel after an abort or a failure.
    done(m_abortRequested || m_sequence.failed ? QDialog::Rejected : QDialog::Accepted);
}
