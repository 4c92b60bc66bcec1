/*
 * Fixes the chart's mode at construction, tells whether a row with data is charted, and emits
 * recordingChanged only when the recording state really changes.
 */
#include "rfchart/ChartModel.h"

#include "rfchart/XListBox.h"

ChartModel::ChartModel(int mode, int chartNumber)
    : m_mode(mode == LiveMode ? LiveMode : FileMode), m_chartNumber(chartNumber)
{
}

bool ChartModel::hasChartedRows() const
{
    return m_chartedSlot < CXListBox::kSlots && m_dataList && m_dataList->CountRows() > 0;
}

void ChartModel::setRecording(bool recording)
{
    if (recording == m_capture.recording)
        return;
    m_capture.recording = recording;
    emit recordingChanged(recording);
}
