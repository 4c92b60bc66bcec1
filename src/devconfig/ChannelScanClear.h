#pragma once
// "Clear Channel": the receiver channel measures its band and reports its
// quietest channels; the one the operator picks is set on the receiver
// channel and offered to the transmitter, and a transmitter that does not
// take it brings the list back with the next entry proposed. Run a second
// time in stop mode, the same object stops a scan the operator cancelled.
#include "devconfig/ChannelScanDialog.h"

class CChannelScanClear : public ChannelScanDialog {
public:
    static constexpr int kTemplate = 113;
    // Status polls, one second apart, before the scan counts as failed.
    static constexpr int kPollLimit = 60;
    static constexpr std::uint8_t kNoChoice = 255;

    explicit CChannelScanClear(DeviceFrame& frame, QWidget* parent = nullptr);

    int ChosenIndex() const { return m_chosen; }
    int PreselectedIndex() const { return m_preselected; }

protected:
    void OnOpen() override;
    void OnStep(int step) override;
    // CSendGPCH with the channel record's values: 0 when the transmitter reported a mismatch.
    virtual std::uint8_t SendToTransmitter();

private:
    void ShowList();

    int m_chosen = 0;
    int m_preselected = 0;
};
