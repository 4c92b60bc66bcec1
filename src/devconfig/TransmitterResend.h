#pragma once
// The transmitter settings that still wait for the record to agree after a
// change. One budget of resends serves them all, and each resend waits out
// the hold-off after the previous send, except ATT and LCF.
#include "devconfig/TransmitterChoice.h"

#include <array>
#include <cstdint>

class TransmitterResend {
public:
    static constexpr int kBudget = 4;
    static constexpr std::uint32_t kHoldOffMs = 1500;

    void Mark(TransmitterChoice::Setting setting, bool resetBudget);
    void Clear(TransmitterChoice::Setting setting) { m_pending[std::size_t(setting)] = false; }
    bool IsPending(TransmitterChoice::Setting setting) const { return m_pending[std::size_t(setting)]; }
    // Times are ticks of the pane's clock (they wrap like platform::tickCount()).
    void NoteSent(std::uint32_t now);
    // Too soon after the previous send for the setting to go again.
    bool HeldOff(TransmitterChoice::Setting setting, std::uint32_t now) const;
    // Takes one resend from the budget; false when it is spent.
    bool TakeResend();

private:
    std::array<bool, TransmitterChoice::TxCount> m_pending{};
    int m_resends = 0;
    std::uint32_t m_lastSend = 0;
    bool m_sent = false;
};
