#pragma once
// The program as the device link sees it: answers that need the channel plan,
// the custom-plan databases and the transmitter-type files. The socket
// windows answer flags, alerts and their own windows themselves.
#include "link/LinkServices.h"

class CDataManager;
class DeviceDefinitions;

class ProgramLinkServices : public LinkServices {
public:
    ProgramLinkServices(CDataManager& data, DeviceDefinitions& definitions);

    LinkFlags flags() const override;
    bool hasRegion(std::uint8_t destinationCode) const override;
    bool isKnownDestinationCode(std::uint8_t destinationCode) const override;
    int checkDeviceCustomPlan(std::span<const std::uint8_t> payload, std::uint8_t destination) override;
    bool readTransmitterType(const TransmitterTypeRecord& type, TransmitterTypeBlock& out) override;

private:
    CDataManager& m_data;
    DeviceDefinitions& m_definitions;
};
