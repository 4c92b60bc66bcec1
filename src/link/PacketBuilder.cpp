/*
 * Works out the payload of a request frame in two steps: build sets a default for the kind and
 * command, then the receiver or base unit part replaces it where the command needs something else.
 * Where no case applies or a record is missing, the default stays. The values of most sets come
 * from the records found by the link's address, so a new setting must be in the record before the
 * frame is built. Building also has effects outside the packet: device labels, the link's lost
 * flag, the spectrum point count and the stored rfPower.
 */
#include "link/PacketBuilder.h"

#include "link/CommandTable.h"
#include "model/DeviceCodes.h"

namespace {

using Payload = std::vector<std::uint8_t>;

// Takes n bytes as they lie in memory and looks for no terminator, so a name goes out at its full
// field width; the field must hold at least n bytes.
Payload bytesOf(const void* field, std::size_t n)
{
    const auto* b = static_cast<const std::uint8_t*>(field);
    return Payload(b, b + n);
}

Payload be16(std::uint16_t v) { return {std::uint8_t(v >> 8), std::uint8_t(v)}; }

// Little-endian 16-bit word of the request's extra bytes (in-memory order).
std::uint16_t extraWord(const DeviceRequest& r, int at) { return std::uint16_t(r.extra[at] | (r.extra[at + 1] << 8)); }

// Gets whose payload is the request's value rather than 0xFF.
bool getCarriesValue(std::uint8_t kind, std::uint8_t code)
{
    if (kind == kKindReceiver) {
        switch (code) {
        case cmd::ModelCode: case cmd::Version: case cmd::Destination: case cmd::ChannelRead:
        case cmd::PreConnect: case cmd::Status: case cmd::CustomPlanCheck: case cmd::PairingList:
            return true;
        }
        return false;
    }
    if (kind == kKindBaseUnit)
        return code == cmd::ModelCode || code == cmd::Version || code == cmd::LoadEngine3
            || code == cmd::SlotAddresses || code == cmd::Status;
    // Kinds other than receiver and base unit keep the request's value in their gets.
    return true;
}

} // namespace

DevicePacket PacketBuilder::build(const DeviceRequest& r)
{
    DevicePacket p{r.kind, 0, r.channel, r.isSet, r.command, {r.value}};
    // 0xFF replaces the value only when the command table lists the command for this kind; a get
    // it does not list goes out with the request's value.
    if (!r.isSet && findCommand(r.kind, r.command) && !getCarriesValue(r.kind, r.command))
        p.payload = {0xFF};
    if (r.kind == kKindReceiver)
        buildReceiver(r, p);
    else if (r.kind == kKindBaseUnit)
        buildBaseUnit(r, p);
    if (r.command == cmd::Connect)
        m_state.linkLost = true; // the next good TCP exchange announces the device back
    return p;
}

void PacketBuilder::buildReceiver(const DeviceRequest& r, DevicePacket& p)
{
    ReceiverRecord* rx = m_data.Devices().FindReceiver(m_state.address);
    // Channel 2 selects the second channel record; any other number, 0 included, selects the
    // first.
    ChannelRecord* ch = rx ? m_data.Devices().FindChannel(rx->channelIds[r.channel == 2 ? 1 : 0]) : nullptr;

    if (!r.isSet) {
        // Only the gets whose payload differs from build's default are listed. The list block and
        // count come from the link state, not from the request.
        switch (r.command) {
        case cmd::CustomListHeader: p.payload = {m_state.listBlock}; break;
        case cmd::CustomListEntry: p.payload = {m_state.listBlock, m_state.listBlock, m_state.listCount}; break;
        case cmd::Scan: p.payload = {r.subCode}; break;
        }
        return;
    }
    // Scan, pairing select and the four commands answered with 0xFF can be built without a
    // receiver record, so they come before the test that returns when there is none.
    if (r.command == cmd::Scan) {
        buildScan(r, p, rx, ch);
        return;
    }
    if (r.command == cmd::PairingSelect) {
        // The last matching entry of the pairing table wins.
        const int index = r.channel == 2 ? 1 : 0;
        // Each match assigns the payload afresh, one number byte and 16 name bytes, so nothing of
        // an earlier match is left in it. Without a match the request's value goes out.
        for (const PairingEntry& e : m_host.pairingEntries()) {
            if (std::uint32_t(e.address) == m_state.address && e.channelIndex == index) {
                p.payload = {e.chosenNumber};
                const Payload name = bytesOf(e.chosenName, 16);
                p.payload.insert(p.payload.end(), name.begin(), name.end());
            }
        }
        return;
    }
    switch (r.command) {
    case cmd::TxSendGroupChannel: case cmd::TxCommand90: case cmd::TxTimeReset: case cmd::TxSendCodecMode:
        p.payload = {0xFF};
        return;
    }
    if (!rx)
        return;
    const ReceiverBlock& rb = rx->receiverBlock;
    switch (r.command) {
    case cmd::AntAtt: p.payload = {rb.antAttA, rb.antAttB}; return;
    case cmd::AntDcOutput: p.payload = {rb.antDcOutput}; return;
    case cmd::SyncSource: p.payload = {std::uint8_t(rb.syncSource & 0x0F)}; return;
    case cmd::ReceiverName:
        p.payload = bytesOf(rb.name, 16);
        m_host.setDeviceLabel(rx->address, rb.name);
        return;
    case cmd::DelayAdjust: p.payload = {rb.delayAdjust}; return;
    case cmd::AlertFunctions:
        p.payload = bytesOf(rb.alertFunctions, 8);
        // The 8 stored bytes are followed by 12 of 0xFF to make 20; a base unit fills the same gap
        // with zeros.
        p.payload.resize(20, 0xFF);
        return;
    case cmd::BandBlock: p.payload = {rb.bandBlock}; return;
    case cmd::QlSensitivity: p.payload = {rb.qlAlertSensitivity}; return;
    case cmd::SecureKey: p.payload = {rx->secureKeyMode}; return;
    case cmd::Band:
        if (r.channel == 0)
            p.payload = {rb.band};
        else if (ch)
            p.payload = {ch->channelStatus.band};
        return;
    }
    if (!ch)
        return;
    ChannelStatusBlock& cs = ch->channelStatus;
    TransmitterSettingsBlock& tx = ch->transmitterSettings;
    switch (r.command) {
    case cmd::GroupChannel: {
        // Models with one band for the whole unit send that band, the others the channel's own.
        // Band 2, group 5 and channel number 300 (0x012C) give 02 05 01 2C.
        const std::uint8_t band = hasUnitBand(rx->modelCode) ? rb.band : cs.band;
        p.payload = {band, cs.group, std::uint8_t(cs.channelNumber >> 8), std::uint8_t(cs.channelNumber)};
        return;
    }
    case cmd::EncryptionMode: p.payload = {cs.encryptionMode}; return;
    case cmd::EncryptionPassword: p.payload = bytesOf(cs.encryptionPassword, 8); return;
    // A stored level above 1 is not sent; the request's value takes its place.
    case cmd::BalOutLevel: p.payload = {cs.balOutLevel <= 1 ? cs.balOutLevel : r.value}; return;
    case cmd::UnbalOutAtt: p.payload = {cs.unbalOutAtt}; return;
    case cmd::GroundLift: p.payload = {cs.groundLift}; return;
    case cmd::CodecMode: p.payload = {cs.codecMode}; return;
    case cmd::AfOutput: p.payload = {cs.afOutput}; return;
    case cmd::RfRemote: p.payload = {ch->transmitterStatus.rfRemoteState}; return;
    case cmd::TxPowerSave: p.payload = {tx.powerSave}; return;
    case cmd::TxRfPower:
        // The bits are cleared in the record itself and not just in the frame: 0x0C32 is stored as
        // 0x0032 and goes out as 00 32.
        tx.rfPower = std::uint16_t(tx.rfPower & ~0x0C00); // bits 10-11 never leave the host
        p.payload = be16(tx.rfPower);
        return;
    case cmd::TxLcf: p.payload = {tx.lcf}; return;
    // The value sits in the high four bits of the record, so 0x20 goes out as 2. ReplyParser
    // shifts it back when it reads the setting.
    case cmd::TxPhantom: p.payload = {std::uint8_t(tx.phantomSwitch >> 4)}; return;
    case cmd::TxAtt: p.payload = {tx.att}; return;
    case cmd::TxName: p.payload = bytesOf(tx.transmitterName, 16); return;
    case cmd::TxInputLevel: p.payload = {std::uint8_t(tx.inputLevel >> 4)}; return;
    case cmd::TxInternalSg: p.payload = {std::uint8_t((tx.switches >> 2) & 1)}; return;
    case cmd::TxPowerLock: p.payload = {std::uint8_t((tx.switches >> 1) & 1)}; return;
    }
}

void PacketBuilder::buildScan(const DeviceRequest& r, DevicePacket& p, const ReceiverRecord* rx, const ChannelRecord* ch)
{
    // A missing receiver or channel record gives band 0 or group 0, so the payload keeps its four
    // bytes.
    const std::uint8_t band = !rx ? 0 : hasUnitBand(rx->modelCode) ? rx->receiverBlock.band : ch ? ch->channelStatus.band : 0;
    const std::uint8_t group = ch ? ch->channelStatus.group : 0;
    switch (r.subCode) {
    case cmd::scan::ClearChannel: p.payload = {1, 1, band, group}; break;
    case cmd::scan::ActiveChannel: p.payload = {2, 2, band, group}; break;
    case cmd::scan::Spectrum: {
        // extra: u32 unused, band, group, 1, start, end, point count, interval.
        p.payload = {3, 1, r.extra[4], r.extra[5]};
        // The words lie at odd offsets in the extra bytes and are little-endian there, big-endian
        // in the frame: 2C 01 is read as 300 and sent as 01 2C.
        const Payload start = be16(extraWord(r, 7)), end = be16(extraWord(r, 9));
        p.payload.insert(p.payload.end(), start.begin(), start.end());
        p.payload.insert(p.payload.end(), end.begin(), end.end());
        // The point count is not part of the payload; it is only kept in the link state.
        m_state.spectrumPointCount = extraWord(r, 11);
        break;
    }
    case cmd::scan::Stop: p.payload = {4, 0, r.extra[4], r.extra[5]}; break;
    case cmd::scan::Five: p.payload = {5}; break;
    }
}

void PacketBuilder::buildBaseUnit(const DeviceRequest& r, DevicePacket& p)
{
    if (!r.isSet)
        return;
    BaseUnitRecord* zq = m_data.Devices().FindBaseUnit(m_state.address);
    if (!zq)
        return;
    const BaseUnitBlock& b = zq->baseUnitBlock;
    switch (r.command) {
    case cmd::zq::AntAtt: p.payload = {b.antAttA, b.antAttB}; break;
    case cmd::zq::AntDcOutput: p.payload = {b.antDcOutput}; break;
    case cmd::zq::AnalogOutLevel: p.payload = {b.analogOutLevel}; break;
    case cmd::zq::AesEbuLevel: p.payload = {b.aesEbuLevel}; break;
    case cmd::zq::SyncSource: p.payload = {std::uint8_t(b.syncSource & 0x0F)}; break;
    case cmd::zq::PhonesOutput: p.payload = {b.phonesOutput}; break;
    case cmd::zq::Name:
        p.payload = bytesOf(b.name, 16);
        m_host.setDeviceLabel(zq->address, b.name);
        break;
    case cmd::zq::AlertFunctions:
        p.payload = bytesOf(b.alertFunctions, 8);
        p.payload.resize(20, 0x00);
        break;
    case cmd::zq::Setting25: p.payload = {b.setting25}; break;
    case cmd::zq::QlSensitivity: p.payload = {b.qlAlertSensitivity}; break;
    }
}
