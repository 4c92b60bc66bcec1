/*
 * Moves a load run through the receiver and base unit tables; an index equal to the table's count
 * means the walk is over.
 */
#include "loadsettings/LoadPosition.h"

#include "model/AddressTables.h"
#include "model/DeviceRecords.h"

void LoadPosition::Start()
{
    // The base unit index stays; Rewind() zeroes it.
    m_receiver = m_channel = 0;
    m_targetConnected = false;
    ClearSlots();
}

bool LoadPosition::NextReceiver()
{
    return ++m_receiver < g_receiverCount;
}

void LoadPosition::PassAllReceivers()
{
    m_receiver = g_receiverCount;
}

bool LoadPosition::NextBaseUnit()
{
    return ++m_baseUnit < g_baseUnitCount;
}

void LoadPosition::KeepStoredCodes(const ReceiverRecord& rx)
{
    m_savedModelCode = rx.modelCode;
    m_savedDestinationCode = rx.destinationCode;
}
