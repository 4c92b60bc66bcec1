/*
 * Keeps the books for resending transmitter settings; the caller asks HeldOff and TakeResend,
 * sends, and reports back through NoteSent.
 */
#include "devconfig/TransmitterResend.h"

#include "platform/Clock.h"

void TransmitterResend::Mark(TransmitterChoice::Setting setting, bool resetBudget)
{
    m_pending[std::size_t(setting)] = true;
    if (resetBudget)
        m_resends = kBudget;
}

void TransmitterResend::NoteSent(std::uint32_t now)
{
    m_lastSend = now;
    m_sent = true;
}

bool TransmitterResend::HeldOff(TransmitterChoice::Setting setting, std::uint32_t now) const
{
    // Without m_sent the initial zero in m_lastSend would count as a send.
    return m_sent && setting != TransmitterChoice::TxAtt && setting != TransmitterChoice::TxLcf &&
           platform::ticksBetween(m_lastSend, now) <= kHoldOffMs;
}

bool TransmitterResend::TakeResend()
{
    if (m_resends <= 0)
        return false;
    --m_resends;
    return true;
}
