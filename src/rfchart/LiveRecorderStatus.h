#pragma once
// The live recorder as the status rows see it: each row hands its channel's
// status to the main chart of the ZU Radav Orevize.
#include "status/StatusPartners.h"

class ChartIntake;
class ChartModel;
class RecorderFrame;

class LiveRecorderStatus final : public StatusRecorder {
public:
    // The main chart: its window, its state and its intake of statuses.
    LiveRecorderStatus(platform::Handle chart, const ChartModel& model, ChartIntake& intake, const RecorderFrame& frame);

    platform::Handle FormHandle() const override { return m_chart; }
    platform::Handle ViewHandle() const override;
    bool IsCapturing() const override;
    void OnChannelStatus(const ReceiverRecord& receiver, const ChannelRecord& channel, bool recordSample) override;

private:
    const platform::Handle m_chart;
    const ChartModel& m_model;
    ChartIntake& m_intake;
    const RecorderFrame& m_frame;
};
