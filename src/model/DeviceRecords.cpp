/*
 * Resets device records and blocks to their declared member defaults by assigning a fresh value,
 * with the RF power word chosen by region instead.
 */
#include "model/DeviceRecords.h"

#include <algorithm>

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

ChannelRecord::ChannelRecord(int location)
{
    // pageRows has no default in its declaration, so without this fill its entries would be
    // indeterminate.
    std::fill(std::begin(pageRows), std::end(pageRows), -1);
    InitChannelReceiverBlock(transmitterSettings, location);
}

void InitReceiverRecord(ReceiverRecord& record) { record = ReceiverRecord{}; }
void InitReceiverStatusBlock(ReceiverBlock& block) { block = ReceiverBlock{}; }
void InitChannelStatusBlock(ChannelStatusBlock& block) { block = ChannelStatusBlock{}; }
void InitChannelTransmitterBlock(TransmitterStatusBlock& block) { block = TransmitterStatusBlock{}; }

void InitChannelReceiverBlock(TransmitterSettingsBlock& block, int location)
{
    // Saved before the reset, which zeroes rfPower; a region without a default gets this word
    // back.
    const std::uint16_t found = block.rfPower;
    block = TransmitterSettingsBlock{};
    const int byRegion = DefaultRfPowerForRegion(location);
    // The mask clears bits 10 and 11, so a kept word of 0x2C0A becomes 0x200A.
    block.rfPower = std::uint16_t((byRegion < 0 ? found : byRegion) & ~0x0C00);
}

void InitBaseUnitRecord(BaseUnitRecord& record) { record = BaseUnitRecord{}; }
void InitRemoteUnitRecord(RemoteUnitRecord& record) { record = RemoteUnitRecord{}; }

void InitDeviceRequest(DeviceRequest& request, std::int32_t timeoutMs)
{
    request = DeviceRequest{};
    request.timeout = timeoutMs;
}

