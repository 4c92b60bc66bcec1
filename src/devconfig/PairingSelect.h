#pragma once
// "Pairing...": pairs the entry's receiver channel with the transmitter
// chosen in the entry, waits until the receiver reports RF remote on, reads
// the transmitter's information and checks its band, group and channel.
#include "devconfig/PairingExchangeDialog.h"

class CPairingSelect : public PairingExchangeDialog {
public:
    static constexpr int kTemplate = 321;
    // Status reads, one second apart, until the receiver reports RF remote on.
    static constexpr int kStatusPollLimit = 30;
    static constexpr std::uint32_t kStatusPollMs = 1000;

    explicit CPairingSelect(DeviceFrame& frame, QWidget* parent = nullptr);

    void SetEndOnly(bool endOnly) { m_endOnly = endOnly; }

protected:
    void OnOpen() override;
    void OnStep(int step) override;

private:
    void check(const ChannelRecord& ch);

    bool m_endOnly = false;
    int m_polls = 0;
};
