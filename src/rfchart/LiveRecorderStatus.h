#pragma once
// The live recorder as the status rows see it: each row hands its channel's
// status to the main chart of the ZU Radav Orevize.
#include "status/StatusPartners.h"

class CStatusRecoderForm;
class RecorderFrame;

class LiveRecorderStatus final : public StatusRecorder {
public:
    LiveRecorderStatus(CStatusRecoderForm& mainChart, const RecorderFrame& frame);

    platform::Handle FormHandle() const override;
    platform::Handle ViewHandle() const override;
    bool IsCapturing() const override;
    int SubMonitorCount() const override;
    void OnChannelStatus(const ChannelRecord& channel, int row, bool recordSample) override;

private:
    CStatusRecoderForm& m_form;
    const RecorderFrame& m_frame;
};
