/*
 * The folding only ever lowers the run's totals, so one bad device settles them for the run,
 * whatever later devices answer.
 */
#include "loadsettings/LoadVerdict.h"

bool LoadVerdict::TakeStepFailure()
{
    const bool failed = m_stepFailed;
    m_stepFailed = false;
    return failed;
}

void LoadVerdict::StartReceiver()
{
    m_deviceResponded = m_modelMatches = m_destinationMatches = true;
    m_ch1TransmitterMatches = m_ch2TransmitterMatches = true;
}

void LoadVerdict::CloseReceiver(bool destination)
{
    // Taken before the response is folded: the failure then lowers the run's total through
    // m_deviceResponded and can't be charged to the next receiver.
    if (TakeStepFailure())
        m_deviceResponded = false;
    if (!m_deviceResponded)
        m_allReceiversResponded = false;
    if (destination && !m_destinationMatches)
        m_allDestinationsMatch = false;
    if (!m_modelMatches)
        m_allModelsMatch = false;
}

void LoadVerdict::CloseBaseUnit()
{
    if (!m_baseUnitResponded)
        m_allBaseUnitsRespond = false;
    if (!m_baseUnitModelMatches)
        m_allBaseUnitModelsMatch = false;
}

bool LoadVerdict::ComparedClean() const
{
    return m_allReceiversResponded && m_allDestinationsMatch && m_allModelsMatch && m_allBaseUnitsRespond
           && m_allBaseUnitModelsMatch && m_noRegionError;
}
