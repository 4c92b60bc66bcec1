#pragma once
// "Active Channel": the receiver channel searches its band for an active
// transmitter; the channel found is set on the receiver channel, scanned
// again, or dropped (the values of before are set back). Run a second time
// in stop mode, the same object stops a scan the operator cancelled.
#include "devconfig/ChannelScanDialog.h"

class CChannelScanActive : public ChannelScanDialog {
public:
    static constexpr int kTemplate = 109;
    // Status polls, one second apart, before "Active Scan Time Over!".
    static constexpr int kPollLimit = 240;

    explicit CChannelScanActive(DeviceFrame& frame, QWidget* parent = nullptr);

protected:
    void OnStep(int step) override;

private:
    void ShowResult();
};
