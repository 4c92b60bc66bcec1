/*
 * Turns the model index of a channel's transmitter into a type name through one global table, and
 * can carry that name into the channel's record. TransmitterTypeName only reads, while
 * ResolveTransmitterType rewrites the channel when its stored name differs from the table's. Both
 * rely on HasOnlineTransmitterType for the bounds, so an index outside the table gives "Unknown".
 */
#include "model/TransmitterTypes.h"

#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/FirmwareGates.h"
#include "model/ModelTables.h"
#include "platform/AnsiText.h"

#include <cstring>

std::vector<OnlineTransmitterTypeEntry> g_onlineTransmitterTypes;

bool HasOnlineTransmitterType(int index)
{
    // The emptiness test must come first because front() needs an entry. The index is held below
    // both the stored count and the real size: with a count of 40 but 30 entries, index 35 is
    // refused.
    return !g_onlineTransmitterTypes.empty() && index >= 0 && index < g_onlineTransmitterTypes.front().count
        && index < int(g_onlineTransmitterTypes.size());
}

QString OnlineTransmitterTypeName(int index)
{
    if (!HasOnlineTransmitterType(index))
        return QStringLiteral("Unknown");
    return platform::ansiFieldToString(g_onlineTransmitterTypes[std::size_t(index)].name);
}

QString TransmitterTypeName(const ChannelRecord& channel, const CDataManager& manager)
{
    const TransmitterSettingsBlock& tx = channel.transmitterSettings;
    const std::uint32_t address = manager.Devices().FindReceiverIpByChannel(channel.id);
    if (manager.host().customSettingState(address)) {
        if (tx.batteryValid != 1)
            return QStringLiteral("NO DATA");
        return tx.switches >= 64 ? OnlineTransmitterTypeName(tx.transmitterModel) : QStringLiteral("Unknown");
    }
    return OnlineTransmitterTypeName(tx.transmitterModel);
}

QString ResolveTransmitterType(ChannelRecord& channel, const CDataManager& manager, DeviceDefinitions& definitions)
{
    const int index = channel.transmitterSettings.transmitterModel;
    if (!HasOnlineTransmitterType(index))
        return QStringLiteral("Unknown");
    const QString name = OnlineTransmitterTypeName(index);
    TransmitterTypeBlock& type = channel.transmitterType;
    // An unchanged name ends the work here, so the type file is not read again and the channel's
    // settings stay as they are.
    if (AnsiFieldToString(16, type.typeName).trimmed() == name)
        return name;

    std::memset(type.typeName, 0, sizeof type.typeName);
    platform::stringToAnsiField(name, type.typeName, 100);
    channel.transmitterSettings.transmitterModel = std::uint8_t(TransmitterModelCode(name));

    // The loop ends at the first match or at the null past the last record. Without a match, only
    // the type name and model code have changed.
    for (int i = 0; const TransmitterTypeRecord* record = manager.TransmitterTypes().GetTransmitterTypeAt(i); ++i) {
        if (AnsiFieldToString(16, record->typeName) != name)
            continue;
        std::memcpy(type.typeName, record->typeName, sizeof type.typeName);
        std::memcpy(type.typeFileName, record->fileName, sizeof type.typeFileName);
        // The upper four bits are kept from before ReadRuvFile so they can be put back afterwards.
        // With 0x21 before and 0x13 after, the result is 0x23: the old upper half with the new
        // lower half. If either upper half is 0, the new value stands.
        const std::uint8_t oldPhantom = channel.transmitterSettings.phantomSwitch >> 4;
        definitions.ReadRuvFile(channel);
        const std::uint8_t newPhantom = channel.transmitterSettings.phantomSwitch >> 4;
        // A +48 V choice already made survives a type file that offers another one.
        if (oldPhantom != 0 && newPhantom != 0 && oldPhantom != newPhantom)
            channel.transmitterSettings.phantomSwitch =
                std::uint8_t((oldPhantom << 4) | (channel.transmitterSettings.phantomSwitch & 0x0F));
        break;
    }
    return name;
}
