/*
 * Appends a value; when full, shifts the others down and drops the oldest.
 */
#include "status/MeterHistory.h"

#include <algorithm>

void MeterHistory::append(int bars)
{
    if (m_size == kCapacity) {
        std::move(m_values.begin() + 1, m_values.end(), m_values.begin());
        --m_size;
    }
    m_values[std::size_t(m_size++)] = bars;
}
