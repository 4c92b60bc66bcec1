#include "status/StatusSnapshots.h"

#include <cstring>
#include <tuple>

namespace {
template <class T>
void zero(T& block)
{
    std::memset(static_cast<void*>(&block), 0, sizeof block);
}

// Copies `from` with bytes [first, last] zeroed into `masked`; true when it
// differs from `snapshot`, which then takes it.
template <class T, std::size_t N>
bool takeMasked(const T& from, T& snapshot, const std::pair<int, int> (&ranges)[N])
{
    T masked;
    std::memcpy(static_cast<void*>(&masked), &from, sizeof masked);
    auto* bytes = reinterpret_cast<unsigned char*>(&masked);
    for (const auto& [first, last] : ranges)
        std::memset(bytes + first, 0, std::size_t(last - first + 1));
    if (std::memcmp(&masked, &snapshot, sizeof masked) == 0)
        return false;
    std::memcpy(static_cast<void*>(&snapshot), &masked, sizeof masked);
    return true;
}

// The type as far as it shows: its names up to their ends. Compared whole,
// its two 260-byte name fields were most of what every status read.
bool sameShownType(const TransmitterTypeBlock& a, const TransmitterTypeBlock& b)
{
    static_assert(sizeof(TransmitterTypeBlock) == 592, "a field added to the type is compared here too");
    const auto rest = [](const TransmitterTypeBlock& t) {
        return std::tie(t.band, t.rfPowerCount, t.rfPowerEntries, t.inputLevel, t.attStep, t.attMax, t.attMin,
                        t.lcfCount, t.lcfEntries, t.phantom);
    };
    return rest(a) == rest(b) && std::memcmp(a.locationCodes, b.locationCodes, sizeof a.locationCodes) == 0
           && std::strncmp(a.typeName, b.typeName, sizeof a.typeName) == 0
           && std::strncmp(a.typeFileName, b.typeFileName, sizeof a.typeFileName) == 0;
}
} // namespace

void StatusSnapshots::clear()
{
    zero(m_receiver);
    zero(m_status);
    zero(m_transmitter);
    zero(m_settings);
    m_type = TransmitterTypeBlock{};
}

bool StatusSnapshots::Compare(const ReceiverRecord& receiver, const ChannelRecord& channel, StatusChangeMask& mask)
{
    bool any = false;
    if (std::memcmp(&receiver.receiverBlock, &m_receiver, sizeof m_receiver) != 0) {
        std::memcpy(static_cast<void*>(&m_receiver), &receiver.receiverBlock, sizeof m_receiver);
        mask.words[0] |= kMaskReceiverStatus | kMaskRowSettings;
        any = true;
    }
    // The levels: RF, meter word, AF; the AF peak and the extended RF levels
    // (up to the last of them, the B antenna's minimum).
    bool channelChanged = takeMasked(channel.channelStatus, m_status, {std::pair{3, 9}, std::pair{23, 30}});
    // Link quality and the tail of the label bytes.
    channelChanged |= takeMasked(channel.transmitterStatus, m_transmitter, {std::pair{1, 1}, std::pair{21, 23}});
    // Battery and the bytes after it.
    channelChanged |= takeMasked(channel.transmitterSettings, m_settings, {std::pair{1, 3}});
    if (!sameShownType(channel.transmitterType, m_type)) {
        m_type = channel.transmitterType;
        channelChanged = true;
    }
    if (channelChanged) {
        mask.words[0] |= kMaskRowSettings | kMaskChannelBlocks;
        mask.words[1] |= kMaskWord1Channel;
        any = true;
    }
    return any;
}
