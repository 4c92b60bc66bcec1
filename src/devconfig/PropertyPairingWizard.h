#pragma once
// The channel pane's pairing wizard: pairs a transmitter with the one
// receiver channel the pane hands it.
#include "devconfig/PairingSheet.h"

#include <cstdint>

class CPropertyPairingWizard : public PairingSheet {
public:
    explicit CPropertyPairingWizard(DeviceFrame& frame, QWidget* parent = nullptr);
    int FinalButtons() const override { return kFinish; }
    int LastPage() const override { return 2; }

    // Network byte order.
    void SetAddress(std::uint32_t address) { m_address = address; }
    // 0 CH1, 1 CH2.
    void SetChannelIndex(int index) { m_channelIndex = index; }
    std::uint32_t Address() const { return m_address; }
    int ChannelIndex() const { return m_channelIndex; }

private:
    std::uint32_t m_address = 0;
    int m_channelIndex = 0;
};
