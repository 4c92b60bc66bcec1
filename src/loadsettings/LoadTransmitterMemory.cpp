/*
 * Stores a slot's power-save mode and clears its slept and restored flags.
 */
#include "loadsettings/LoadTransmitterMemory.h"

void LoadTransmitterMemory::Remember(std::size_t slot, std::uint8_t powerSave)
{
    m_initialPowerSave[slot] = powerSave;
    m_slept[slot] = 0;
    m_restored[slot] = 0;
}
