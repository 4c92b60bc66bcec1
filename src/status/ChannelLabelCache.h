#pragma once
// A status row's channel label, built again only when what it is made of
// changed: every status of every channel asks for it, and it changes seldom.
#include "status/StatusConversions.h"

#include <array>

class ChannelLabelCache {
public:
    // As BuildChannelLabel(channel, online), the record's "<NO DATA>" name included.
    const ChannelLabel& get(ChannelRecord& channel, bool online);

private:
    struct Inputs {
        std::array<char, 16> transmitterName;
        std::array<char, 16> transmitterLabel;
        std::uint8_t batteryValid, powerSave, status0, status3, status4;
        bool online;
        bool operator==(const Inputs&) const = default;
    };
    static Inputs inputsOf(const ChannelRecord& channel, bool online);

    Inputs m_inputs{};
    ChannelLabel m_label;
    bool m_built = false;
};
