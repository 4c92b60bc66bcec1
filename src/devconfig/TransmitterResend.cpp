#include "devconfig/TransmitterResend.h"

void TransmitterResend::Mark(TransmitterChoice::Setting setting, bool resetBudget)
{
    m_pending[std::size_t(setting)] = true;
    if (resetBudget)
        m_resends = kBudget;
}

void TransmitterResend::NoteSent(std::int64_t nowMs)
{
    m_lastSend = nowMs;
    m_holdOff = kHoldOffMs;
}

bool TransmitterResend::HeldOff(TransmitterChoice::Setting setting, std::int64_t nowMs) const
{
    return setting != TransmitterChoice::TxAtt && setting != TransmitterChoice::TxLcf && nowMs - m_lastSend <= m_holdOff;
}

bool TransmitterResend::TakeResend()
{
    if (m_resends <= 0)
        return false;
    --m_resends;
    return true;
}
