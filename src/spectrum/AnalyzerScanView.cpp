/*
 * Shows a running scan in the pane and gathers its data. Reset clears the record of the previous
 * run, ScanWindowWritten notes what each receiver address was set to scan, and TakeSpectrum uses
 * that note to turn a reply into points on the new spectrum's map. ScanFinished makes a Scan list
 * trace of the map if a point was taken, then restores the idle look. SetIdleLook has to undo
 * whatever SetScanningLook disables, shows or starts.
 */
#include "spectrum/AnalyzerScanView.h"

#include "spectrum/AnalyzerControls.h"
#include "spectrum/AnalyzerTraceLists.h"
#include "spectrum/SAScanParameter.h"
#include "spectrum/SpectrumAnalyzerForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

AnalyzerScanView::AnalyzerScanView(CSpectrumAnalyzerForm& form, const SpectrumAnalyzerContext& context,
                                   AnalyzerControls& controls, AnalyzerTraceLists& traces)
    : m_form(form), m_context(context), m_controls(controls), m_traces(traces)
{
    // With the form as context object the connection ends when the form does; the lambda uses
    // this, so the view must exist while the timer can fire.
    QObject::connect(m_controls.marquee, &QTimer::timeout, &m_form, [this] { stepMarquee(); });
}

void AnalyzerScanView::Reset()
{
    m_dataReceived = false;
    m_windows.clear();
}

void AnalyzerScanView::ApplyStartRule()
{
    // During a scan the same button stops it, and its state is left to ScanButtonEnabled.
    if (!m_form.scanning())
        m_controls.start->setEnabled(m_form.CanStartScan());
}

void AnalyzerScanView::SetIdleLook()
{
    m_controls.start->setText(QStringLiteral("Start scan"));
    // Takes effect only if the form no longer reports a scan, so that state has to change before
    // this call.
    ApplyStartRule();
    for (QWidget* w : std::initializer_list<QWidget*>{m_controls.sleep, m_controls.topLayer, m_controls.data1,
                                                      m_controls.data2, m_controls.open})
        w->setEnabled(true);
    // Save and the two Delete buttons are missing from the loop above because their state is left
    // to the trace lists.
    m_traces.UpdateButtons();
    m_controls.status->hide();
    m_controls.countBar->hide();
    m_controls.marqueeBar->hide();
    m_controls.marquee->stop();
    m_form.scanParameterDialog().SetScanState(0);
}

void AnalyzerScanView::stepMarquee()
{
    // Runs 19, 20, 0: the modulus is one more than the top value, so the full bar is shown too.
    m_controls.marqueeBar->setValue((m_controls.marqueeBar->value() + 1) % (AnalyzerControls::kMarqueeSteps + 1));
}

void AnalyzerScanView::SetScanningLook()
{
    m_controls.start->setText(QStringLiteral("Stop scan"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_controls.sleep, m_controls.topLayer, m_controls.data1,
                                                      m_controls.data2, m_controls.save, m_controls.deleteScan,
                                                      m_controls.deleteFile, m_controls.open})
        w->setEnabled(false);
    m_controls.status->show();
    const bool continuous = m_form.parameters().conditions.specifiedCount == 0;
    m_controls.countBar->setVisible(!continuous);
    m_controls.marqueeBar->setVisible(continuous);
    if (continuous) {
        m_controls.marqueeBar->setValue(0);
        m_controls.marquee->start();
    } else {
        m_controls.marquee->stop();
    }
    m_form.scanParameterDialog().SetScanState(1);
}

void AnalyzerScanView::ScanStatus(const QString& text) { m_controls.status->setText(text); }

void AnalyzerScanView::ScanProgress(int position, int maximum, bool marquee)
{
    // A continuous scan's bar is moved by the marquee timer, so reported positions are ignored.
    if (marquee)
        return;
    // A range of 0 to 0 would turn a Qt progress bar into a busy indicator, hence the least
    // maximum of 1. A position of 12 out of 10 shows as 10.
    m_controls.countBar->setRange(0, std::max(1, maximum));
    m_controls.countBar->setValue(std::clamp(position, 0, std::max(1, maximum)));
}

void AnalyzerScanView::ScanButtonEnabled(bool enabled) { m_controls.start->setEnabled(enabled); }

void AnalyzerScanView::ScanWindowWritten(std::uint32_t address, std::uint8_t band, std::uint8_t group, int count)
{
    // One window is kept for each address; a later one replaces it, so replies are read with the
    // newest settings.
    for (ScanWindow& w : m_windows)
        if (w.address == address) {
            w = {address, band, group, count};
            return;
        }
    m_windows.push_back({address, band, group, count});
}

void AnalyzerScanView::ScanFinished()
{
    // The trace comes from the map the scan filled: with both layers on
    // "new spectrum" the other one stays empty.
    if (m_dataReceived)
        m_traces.AddScanFrom(*m_form.NewSpectrumMap());
    // Follows the adding of the trace, so that the button update sees the new row.
    SetIdleLook();
    m_form.setOneShotTimer(CSpectrumAnalyzerForm::kIdleTimer, CSpectrumAnalyzerForm::kIdleMs);
    m_form.Redraw();
}

void AnalyzerScanView::TakeSpectrum(std::span<const std::uint8_t> packet, std::uint32_t address)
{
    if (!m_form.scanning() || !m_context.spectrumPoints)
        return;
    // Without a window there is no band, group or count to read the reply with, so it is dropped.
    const auto window = std::find_if(m_windows.begin(), m_windows.end(),
                                     [address](const ScanWindow& w) { return w.address == address; });
    if (window == m_windows.end())
        return;
    const SpectrumScanConditions& conditions = m_form.parameters().conditions;
    // The stored value is inverted: 0 means that peaks are held.
    const bool peakHold = conditions.peakHold == 0;
    const SpectrumParameterDatabase& parameters = m_form.parameters();
    SpectrumTraceMap* target = m_form.NewSpectrumMap();
    for (const ScanTracePoint& p :
         m_context.spectrumPoints(packet, address, window->band, window->group, window->count, conditions.intervalKHz)) {
        // A zero never raises a held peak; without peak hold it is the newest reading.
        if (peakHold && p.level == 0)
            continue;
        bool taken = false;
        target->AddPoint(p.kHz, p.level, parameters.firstMHz, parameters.columnTv, peakHold, &taken);
        // A single accepted point during the scan is enough for ScanFinished to add a trace.
        m_dataReceived = m_dataReceived || taken;
    }
    m_form.Redraw();
}
