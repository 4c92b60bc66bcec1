#include "status/ChannelLabelCache.h"

#include "model/DeviceRecords.h"

#include <cstring>

ChannelLabelCache::Inputs ChannelLabelCache::inputsOf(const ChannelRecord& channel, bool online)
{
    const TransmitterSettingsBlock& settings = channel.transmitterSettings;
    const TransmitterStatusBlock& tx = channel.transmitterStatus;
    Inputs in{};
    static_assert(sizeof settings.transmitterName == sizeof in.transmitterName
                  && sizeof tx.transmitterLabel == sizeof in.transmitterLabel);
    std::memcpy(in.transmitterName.data(), settings.transmitterName, in.transmitterName.size());
    std::memcpy(in.transmitterLabel.data(), tx.transmitterLabel, in.transmitterLabel.size());
    in.batteryValid = settings.batteryValid;
    in.powerSave = settings.powerSave;
    in.status0 = tx.status0;
    in.status3 = tx.status3;
    in.status4 = tx.status4;
    in.online = online;
    return in;
}

const ChannelLabel& ChannelLabelCache::get(ChannelRecord& channel, bool online)
{
    if (m_built && inputsOf(channel, online) == m_inputs)
        return m_label;
    m_label = BuildChannelLabel(channel, online);
    // Taken after the build, which may have written "<NO DATA>" into the name:
    // an empty name in a later status differs from it and is filled again.
    m_inputs = inputsOf(channel, online);
    m_built = true;
    return m_label;
}
