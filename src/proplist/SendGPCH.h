#pragma once
// Sets a receiver channel's group and channel, reads the receiver back and,
// when the channel's transmitter is reachable and the operator agrees,
// passes the setting on to the transmitter and reports how that went. The
// dialog stays invisible until the transfer starts.
#include "proplist/ReceiverStepDialog.h"

class CSendGPCH : public ReceiverStepDialog {
public:
    static constexpr int kTemplate = 402;
    static constexpr std::uint32_t kTransferPollMs = 1000;
    static constexpr int kTransferPolls = 6;

    explicit CSendGPCH(DeviceFrame& frame, QWidget* parent = nullptr);

    // Network byte order.
    void SetAddress(std::uint32_t address) { m_address = address; }
    // 0 CH1, 1 CH2.
    void SetChannelIndex(std::uint8_t index) { m_index = index; }
    void SetBand(std::uint8_t band) { m_band = band; }
    void SetGroup(std::uint8_t group) { m_group = group; }
    void SetChannel(std::uint16_t channel) { m_channelNumber = channel; }

    // 0: not applied (the receiver refused the group/channel, or the
    // transmitter reported a mismatch); 1 otherwise.
    std::uint8_t GetResult() const { return m_result; }
    // The operator agreed to the transfer and the dialog became visible.
    bool IsShown() const { return m_shown; }

protected:
    void showEvent(QShowEvent* event) override;
    void OnStep(int step) override;

private:
    void transferPolled(const ChannelRecord& ch, bool ok);
    void reportOutcome(std::uint8_t outcome);
    void message(const QString& text, int icon);

    std::uint32_t m_address = 0;
    std::uint8_t m_index = 0;
    std::uint8_t m_band = 0;
    std::uint8_t m_group = 0;
    std::uint16_t m_channelNumber = 0;
    std::uint8_t m_result = 1;
    bool m_shown = false;
    bool m_begun = false;
    // The transmitter took the start (88): the end request (90) must follow,
    // whatever happens afterwards.
    bool m_transferOpen = false;
    int m_endCode = 1;
    int m_polls = 0;
    QLabel* m_text = nullptr;
};
