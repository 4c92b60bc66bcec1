/*
 * Passes the status rows' questions and channel statuses on to the main chart's model, intake and
 * frame, keeping no recording state of its own.
 */
#include "rfchart/LiveRecorderStatus.h"

#include "rfchart/ChartIntake.h"
#include "rfchart/ChartModel.h"
#include "rfchart/RecorderFrame.h"

// Only references are kept, so all three objects must outlive this one.
LiveRecorderStatus::LiveRecorderStatus(platform::Handle chart, const ChartModel& model, ChartIntake& intake,
                                       const RecorderFrame& frame)
    : m_chart(chart), m_model(model), m_intake(intake), m_frame(frame)
{
}

// Asked from the frame on each call, not stored.
platform::Handle LiveRecorderStatus::ViewHandle() const { return m_frame.ChartViewHandle(ChartModel::LiveMode); }

bool LiveRecorderStatus::IsCapturing() const { return m_model.capture().running; }

void LiveRecorderStatus::OnChannelStatus(const ReceiverRecord& receiver, const ChannelRecord& channel,
                                         bool recordSample)
{
    m_intake.OnChannelStatus(receiver, channel, recordSample);
}
