/*
 * Keeps the names of a row's receiver and transmitter as text, beside the raw bytes they came
 * from. bind converts unconditionally; update first compares the bytes and converts only on a
 * difference, then reports whether the text differs too.
 */
#include "status/StatusRowNames.h"

#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"

#include <QHostAddress>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {
// QHostAddress takes the number in host order, so the bytes are turned first.
QString dotted(std::uint32_t networkOrder) { return QHostAddress(qFromBigEndian(networkOrder)).toString(); }
} // namespace

void StatusRowNames::bind(const ReceiverRecord& rx, const ChannelRecord& ch, std::uint32_t address)
{
    // Makes the next update convert whatever the bytes are, since m_rawNames is not filled here.
    m_namesSeen = false;
    m_receiverName = platform::ansiFieldToString(rx.receiverBlock.name);
    if (std::all_of(std::begin(rx.receiverBlock.name), std::end(rx.receiverBlock.name), [](char c) { return c == 0; }))
        m_receiverName = dotted(address);
    m_channelName = platform::ansiFieldToString(ch.transmitterSettings.transmitterName);
}

bool StatusRowNames::update(const ReceiverRecord& rx, const ChannelRecord& ch, std::uint32_t address)
{
    const auto& rxName = rx.receiverBlock.name;
    const auto& txName = ch.transmitterSettings.transmitterName;
    // Both names lie end to end in m_rawNames, the receiver's first.
    static_assert(sizeof rxName + sizeof txName <= std::tuple_size_v<decltype(m_rawNames)>);
    if (m_namesSeen && std::memcmp(m_rawNames.data(), rxName, sizeof rxName) == 0
        && std::memcmp(m_rawNames.data() + sizeof rxName, txName, sizeof txName) == 0)
        return false;
    const QString channelName = platform::ansiFieldToString(txName);
    QString receiverName = platform::ansiFieldToString(rxName);
    if (receiverName.isEmpty())
        receiverName = dotted(address);
    // The texts are compared, so changed bytes that read the same do not count as a rename.
    const bool renamed = receiverName != m_receiverName || channelName != m_channelName;
    m_receiverName = receiverName;
    m_channelName = channelName;
    std::memcpy(m_rawNames.data(), rxName, sizeof rxName);
    std::memcpy(m_rawNames.data() + sizeof rxName, txName, sizeof txName);
    m_namesSeen = true;
    return renamed;
}
