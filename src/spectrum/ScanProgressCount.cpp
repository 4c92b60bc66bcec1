/*
 * Keeps a position no higher than the maximum and reports each change to the display.
 */
#include "spectrum/ScanProgressCount.h"

#include "spectrum/SpectrumScanSequence.h"

#include <algorithm>

void ScanProgressCount::Begin(bool continuous)
{
    m_continuous = continuous;
    m_position = 0;
    // The reported maximum is at least 1, so a first run, whose m_maximum is still 0, does not
    // show an empty range.
    m_display.ScanProgress(0, std::max(m_maximum, 1), m_continuous);
}

void ScanProgressCount::SetMaximum(int maximum)
{
    m_maximum = maximum;
    m_position = 0;
    m_display.ScanProgress(0, m_maximum, m_continuous);
}

void ScanProgressCount::Step()
{
    m_position = m_position < m_maximum ? m_position + 1 : m_maximum;
    m_display.ScanProgress(m_position, m_maximum, m_continuous);
}

void ScanProgressCount::Set(int position)
{
    m_position = std::min(position, m_maximum);
    m_display.ScanProgress(m_position, m_maximum, m_continuous);
}
