#pragma once
// The receiver's and the transmitter's names as a status row last saw them,
// for the receiver-property title and the RF chart recorder. The names are
// converted again only when their bytes change: statuses come 20 times a
// second per receiver.
#include <QString>

#include <array>
#include <cstdint>

struct ChannelRecord;
struct ReceiverRecord;

class StatusRowNames {
public:
    // The names of a newly bound channel; a receiver without a name shows its address.
    void bind(const ReceiverRecord& rx, const ChannelRecord& ch, std::uint32_t address);
    // Takes the names of a status; true when either changed.
    bool update(const ReceiverRecord& rx, const ChannelRecord& ch, std::uint32_t address);
    const QString& receiverName() const { return m_receiverName; }

private:
    QString m_receiverName;
    QString m_channelName;
    // The bytes of the receiver's and the transmitter's names last converted.
    std::array<char, 32> m_rawNames{};
    bool m_namesSeen = false;
};
