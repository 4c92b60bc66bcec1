/*
 * Works out which items of a channel's paired transmitter have no data, and which RF power list
 * the channel offers. For the items, a connected receiver is judged by the transmitter settings,
 * while a disconnected one keeps the bits stored in the channel. For the power list, a region-1
 * default is tried first and the list in the channel's transmitter type is the fallback. Applying
 * a default list also rewrites the channel's power word and type entries.
 */
#include "model/PairedTransmitters.h"

#include "model/DeviceLists.h"
#include "model/ModelHost.h"
#include "model/TransmitterTypeList.h"

#include <algorithm>

namespace {

constexpr int kFirstTransmitterColumn = 35;
constexpr int kLastTransmitterColumn = 46;

// Column 36 lies inside the range but is not tested for data, so it never counts as "no data".
bool isTransmitterColumn(int column)
{
    return column >= kFirstTransmitterColumn && column <= kLastTransmitterColumn && column != 36;
}

// A connected receiver's item: what the transmitter settings leave unknown.
bool noDataFromSettings(const TransmitterSettingsBlock& tx, int column)
{
    // With 1, columns 44 to 46 are unknown while switches is below 64. With 0, column 37 is the
    // only tested item that still has data. Other values leave no item unknown.
    switch (tx.batteryValid) {
    case 1: return column >= 44 && tx.switches < 64;
    case 0: return column == 35 || column >= 38;
    default: return false;
    }
}

// A disconnected receiver's item keeps the bit it had.
bool keptNoDataBit(const ChannelRecord& channel, int column)
{
    // Column 35 is bit 0, so column 40 is bit 5. Callers check the column first, since a lower one
    // would give a negative shift.
    return (channel.noDataBits >> (column - kFirstTransmitterColumn)) & 1;
}

} // namespace

PairedTransmitters::PairedTransmitters(const ModelHost& host, const DeviceLists& lists,
                                       const TransmitterTypeList& types)
    : m_host(host), m_lists(lists), m_types(types)
{
}

bool PairedTransmitters::IsTransmitterItemNoData(const ChannelRecord& channel, int column) const
{
    if (!isTransmitterColumn(column))
        return false;
    if (m_host.isReceiverDisconnected(m_lists.FindReceiverIpByChannel(channel.id)))
        return keptNoDataBit(channel, column);
    return noDataFromSettings(channel.transmitterSettings, column);
}

void PairedTransmitters::UpdateTransmitterNoDataBits(ChannelRecord& channel) const
{
    // Bits 12 to 15 belong to no item and are kept. The twelve item bits start clear and stay
    // clear when the program is not online.
    std::uint16_t bits = channel.noDataBits & 0xF000;
    if (m_host.online()) {
        // The receiver is looked up once for all twelve items.
        const bool disconnected = m_host.isReceiverDisconnected(m_lists.FindReceiverIpByChannel(channel.id));
        for (int column = kFirstTransmitterColumn; column <= kLastTransmitterColumn; ++column)
            if (isTransmitterColumn(column)
                && (disconnected ? keptNoDataBit(channel, column)
                                 : noDataFromSettings(channel.transmitterSettings, column)))
                bits |= std::uint16_t(1u << (column - kFirstTransmitterColumn));
    }
    // Stored only at the end, because the loop still reads the old bits for a disconnected
    // receiver.
    channel.noDataBits = bits;
}

// Band 3 has its own lists, used online and offline. For other bands a default exists only when
// not online; online the result is false and the caller falls back to the type's list.
bool PairedTransmitters::GetDefaultRfPowerTable(int transmitterModel, int band, RfPowerTable& out) const
{
    const char* name = nullptr;
    if (band == 3)
        name = transmitterModel == kTransmitterRuvF07K ? "RUV-F07K_10.ruv"
            : transmitterModel == kTransmitterZov32K   ? "ZOV-32K_10.ruv"
                                                       : nullptr;
    else if (!m_host.online())
        name = transmitterModel == kTransmitterRuvF07K ? "RUV-F07K_50.ruv"
            : transmitterModel == kTransmitterZov32K   ? "ZOV-32K_50.ruv"
                                                       : nullptr;
    if (!name)
        return false;
    const RfPowerTable* table = m_types.FindDefaultRfPowerTable(name);
    if (!table)
        return false;
    // The caller's room is three entries, whatever count the file gave.
    out.count = std::min<std::uint8_t>(table->count, 3);
    std::copy_n(table->entries, out.count, out.entries);
    // An empty list counts as a failure, so the caller does not replace the channel's entries with
    // nothing.
    return out.count > 0;
}

void PairedTransmitters::ApplyRfPowerTable(ChannelRecord& channel, RfPowerTable& out) const
{
    const ReceiverRecord* receiver = m_lists.FindReceiver(m_lists.FindReceiverIpByChannel(channel.id));
    TransmitterSettingsBlock& tx = channel.transmitterSettings;
    TransmitterTypeBlock& type = channel.transmitterType;
    const bool defaultListed = tx.transmitterModel == kTransmitterRuvF07K || tx.transmitterModel == kTransmitterZov32K;
    if (receiver && m_host.location() == 1 && defaultListed) {
        RfPowerTable table;
        bool ok = false;
        // These two models take the band from the channel, the DEZ-M07C from the receiver. A
        // DEZ-M08C matches neither branch and uses the type's list.
        if (receiver->modelCode == kModelDezM08CK || receiver->modelCode == kModelDezH07CK)
            ok = GetDefaultRfPowerTable(tx.transmitterModel, channel.channelStatus.band, table);
        else if (receiver->modelCode == kModelDezM07C)
            ok = GetDefaultRfPowerTable(tx.transmitterModel, receiver->receiverBlock.band, table);
        if (ok) {
            const std::uint16_t w = tx.rfPower;
            for (int i = 0; i < table.count; ++i) {
                const std::uint16_t e = table.entries[i];
                // The first entry that agrees in the low ten bits or in the top four supplies the
                // other part, and bits 10 and 11 stay. With the word 0x200A, entry 0x400A matches
                // in the low bits and gives 0x400A, while entry 0x2014 matches in the top bits and
                // gives 0x2014. Without a match the word is unchanged.
                if ((e & 0x03FF) == (w & 0x03FF)) {
                    tx.rfPower = std::uint16_t((e & 0xF000) | (w & 0x0FFF));
                    break;
                }
                if ((e & 0xF000) == (w & 0xF000)) {
                    tx.rfPower = std::uint16_t((w & 0xFC00) | (e & 0x03FF));
                    break;
                }
            }
            // The type block takes over the default list too, so it agrees with what the caller
            // receives.
            type.rfPowerEntries.assign(table.entries, table.entries + table.count);
            type.rfPowerCount = table.count;
            out = table;
            return;
        }
    }
    out = RfPowerTable{};
    // The smallest of the stated count, the entries really held and the room for three: a stated 5
    // with two entries copies two.
    out.count = std::uint8_t(std::min<std::size_t>({type.rfPowerCount, type.rfPowerEntries.size(), 3}));
    std::copy_n(type.rfPowerEntries.begin(), out.count, out.entries);
}
