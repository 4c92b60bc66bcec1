/*
 * Answers the device link's questions from the shell globals, the channel plan and the
 * transmitter-type files. The region and destination-code answers are looked up in the data
 * manager's channel plan, and the custom-plan check is handed to CheckDeviceCustomPlan, its result
 * passed on as an int. Reading a transmitter type goes through a throwaway channel record, so no
 * channel record in use is touched.
 */
#include "app/ProgramLinkServices.h"

#include "config/Config.h"
#include "app/ShellGlobals.h"
#include "model/ChannelPlanDatabase.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "platform/AnsiText.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <cstring>

ProgramLinkServices::ProgramLinkServices(CDataManager& data, DeviceDefinitions& definitions)
    : m_data(data), m_definitions(definitions)
{
}

LinkFlags ProgramLinkServices::flags() const
{
    LinkFlags f;
    f.online = g_online != 0;
    f.loadingSettings = g_loadingSettings != 0;
    f.customPlanActive = g_customPlanActive != 0;
    f.location = g_location;
    std::memcpy(f.minFirmwareVersion, g_minFirmwareVersion, sizeof f.minFirmwareVersion);
    return f;
}

bool ProgramLinkServices::hasRegion(std::uint8_t destinationCode) const
{
    return m_data.ChannelPlan().HasRegion(destinationCode);
}

bool ProgramLinkServices::isKnownDestinationCode(std::uint8_t destinationCode) const
{
    return m_data.ChannelPlan().codeToReceiverType.contains(destinationCode);
}

int ProgramLinkServices::checkDeviceCustomPlan(std::span<const std::uint8_t> payload, std::uint8_t destination)
{
    return int(CheckDeviceCustomPlan(m_data, payload, destination));
}

bool ProgramLinkServices::readTransmitterType(const TransmitterTypeRecord& type, TransmitterTypeBlock& out)
{
    const QString fileName = platform::ansiFieldToString(type.fileName);
    // An empty name needs its own test: the path would then be the program folder itself, which
    // exists. On false, out keeps its old contents.
    if (fileName.isEmpty() || !QFileInfo::exists(platform::programFolder() + QLatin1Char('/') + fileName))
        return false;
    ChannelRecord scratch;
    std::memcpy(scratch.transmitterType.typeFileName, type.fileName, sizeof scratch.transmitterType.typeFileName);
    m_definitions.ReadRuvFile(scratch);
    out = scratch.transmitterType;
    return true;
}
