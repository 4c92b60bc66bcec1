#include "rfchart/LiveRecorderStatus.h"

#include "rfchart/RecorderFrame.h"
#include "rfchart/StatusRecoderForm.h"

LiveRecorderStatus::LiveRecorderStatus(CStatusRecoderForm& mainChart, const RecorderFrame& frame)
    : m_form(mainChart), m_frame(frame)
{
}

platform::Handle LiveRecorderStatus::FormHandle() const { return m_form.handle(); }

platform::Handle LiveRecorderStatus::ViewHandle() const
{
    return m_frame.ChartViewHandle(CStatusRecoderForm::LiveMode);
}

bool LiveRecorderStatus::IsCapturing() const { return m_form.capture().captureRunning(); }

int LiveRecorderStatus::SubMonitorCount() const { return m_form.sync().chartsShown() - 1; }

void LiveRecorderStatus::OnChannelStatus(const ChannelRecord& channel, int row, bool recordSample)
{
    m_form.intake().OnChannelStatus(channel, row, recordSample);
}
