/*
 * Works out which receiver stands behind an address and how that receiver is named. Set resolves a
 * base unit to its first occupied slot, and a slot receiver back to its base unit. The name
 * functions then use the resolved address, not the one passed in.
 */
#include "devconfig/PropertyWindowTarget.h"

#include "controls/IpAddressEdit.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"

#include <arpa/inet.h>

void PropertyWindowTarget::Set(const CDataManager& data, std::uint32_t address)
{
    m_address = address;
    if (data.Devices().GetDeviceType(address) == kDeviceTypeBaseUnit) {
        m_baseUnitAddress = address;
        // No receiver is assumed until an occupied slot turns up. With slot addresses 0, B and C
        // the target becomes B in slot 1.
        m_noReceiver = true;
        m_slot = 0;
        if (const BaseUnitRecord* unit = data.Devices().FindBaseUnit(address)) {
            for (int i = 0; i < 3; ++i) {
                if (unit->slotAddresses[i] != 0) {
                    m_address = unit->slotAddresses[i];
                    m_slot = i;
                    m_noReceiver = false;
                    break;
                }
            }
        }
    }
    // The type is looked up again because m_address may by now be a slot's receiver.
    if (data.Devices().GetDeviceType(m_address) == kModelDezH07CK) {
        for (const auto& unit : data.Devices().BaseUnits())
            for (int i = 0; i < 3; ++i)
                if (unit->slotAddresses[i] == m_address) {
                    m_slot = i;
                    m_baseUnitAddress = unit->address;
                }
    }
}

QString PropertyWindowTarget::Placeholder() const
{
    // The address is kept in network byte order, so it is converted before it is written as dotted
    // text.
    return QLatin1Char('<') + IpAddressEdit::toDotted(ntohl(m_address)) + QLatin1Char('>');
}

QString PropertyWindowTarget::NameText(const CDataManager& data) const
{
    if (data.Devices().FindBaseUnit(m_address))
        return {};
    const ReceiverRecord* rx = data.Devices().FindReceiver(m_address);
    const QString name = rx ? platform::ansiFieldToString(rx->receiverBlock.name) : QString();
    return name.isEmpty() ? Placeholder() : name;
}
