#include "model/DeviceRecords.h"

#include "model/ModelEnvironment.h"


#include <algorithm>

bool TransmitterTypeBlock::operator==(const TransmitterTypeBlock& o) const
{
    return std::equal(std::begin(locationCodes), std::end(locationCodes), std::begin(o.locationCodes))
        && std::equal(std::begin(typeFileName), std::end(typeFileName), std::begin(o.typeFileName))
        && std::equal(std::begin(typeName), std::end(typeName), std::begin(o.typeName))
        && band == o.band && rfPowerCount == o.rfPowerCount && rfPowerEntries == o.rfPowerEntries
        && inputLevel == o.inputLevel && attStep == o.attStep && attMax == o.attMax && attMin == o.attMin
        && lcfCount == o.lcfCount && lcfEntries == o.lcfEntries && phantom == o.phantom;
}

int DefaultRfPowerForRegion(int location)
{
    switch (location) {
    case 1: return 0x000A;
    case 2:
    case 3: return 0x200A;
    case 4: return 0x400A;
    default: return -1;
    }
}

ChannelRecord::ChannelRecord()
{
    std::fill(std::begin(pageRows), std::end(pageRows), -1);
    InitChannelReceiverBlock(transmitterSettings);
}

void InitReceiverRecord(ReceiverRecord& record) { record = ReceiverRecord{}; }
void InitReceiverStatusBlock(ReceiverBlock& block) { block = ReceiverBlock{}; }
void InitChannelStatusBlock(ChannelStatusBlock& block) { block = ChannelStatusBlock{}; }
void InitChannelTransmitterBlock(TransmitterStatusBlock& block) { block = TransmitterStatusBlock{}; }

void InitChannelReceiverBlock(TransmitterSettingsBlock& block)
{
    const std::uint16_t found = block.rfPower;
    block = TransmitterSettingsBlock{};
    const int byRegion = DefaultRfPowerForRegion(modelEnvironment().location());
    block.rfPower = std::uint16_t((byRegion < 0 ? found : byRegion) & ~0x0C00);
}

void InitBaseUnitRecord(BaseUnitRecord& record) { record = BaseUnitRecord{}; }
void InitRemoteUnitRecord(RemoteUnitRecord& record) { record = RemoteUnitRecord{}; }

void InitDeviceRequest(DeviceRequest& request, std::int32_t timeoutMs)
{
    request = DeviceRequest{};
    request.timeout = timeoutMs;
}

