/*
 * Checks that a reply belongs to its request and spreads its payload over the device's records,
 * the link state and, through the host, the rest of the program. parseFrame decodes and hands on
 * to parse, which filters the reply, copies its payload into a zeroed buffer of fixed size and
 * branches by kind. The method for the kind finds the record by the link's address and switches on
 * the command. The link state also remembers values last seen in a status, so that a change is
 * reported when it happens and not again with each reply.
 */
#include "link/ReplyParser.h"

#include "link/AlertDerivation.h"
#include "link/CommandTable.h"
#include "model/AddressTables.h"
#include "model/FirmwareGates.h"
#include "model/DeviceCodes.h"
#include "model/ModelTables.h"

#include <algorithm>
#include <cstring>

namespace {

// A network-order address from four wire bytes, first octet first.
std::uint32_t addressAt(const std::uint8_t* at)
{
    // The bytes stay in wire order in memory, which is network order on any host, so nothing is
    // swapped. The copy also spares the source from having to be aligned.
    std::uint32_t a;
    std::memcpy(&a, at, 4);
    return a;
}

// A 16-bit field copied raw from the wire holds big-endian bytes.
// (Taken by address: the fields sit unaligned in packed blocks.)
void fromWire16(void* field)
{
    // Must run exactly once after each copy from the wire: 01 2C becomes 300, and a second run on
    // a little-endian host would swap it back.
    std::uint8_t b[2];
    std::memcpy(b, field, 2);
    const std::uint16_t host = readBe16(b);
    std::memcpy(field, &host, 2);
}

// Overwrites the first n bytes of the block and leaves the rest as it was, which lets a short
// status fill part of a block. The cap at the block's size keeps a larger n from writing past its
// end.
template <typename Block>
void copyInto(Block& block, const std::uint8_t* from, std::size_t n)
{
    static_assert(std::is_trivially_copyable_v<Block>);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&block), from, std::min(n, sizeof(Block)));
}

// Digits among the first four characters: "1.12" gives 112.
int versionDigits(const char* text)
{
    // Four characters are read whatever they hold, so the text must have that many. Characters
    // that are no digits leave no gap in the number, so two results compare as versions only when
    // both texts have the same count of digits.
    int v = 0;
    for (int i = 0; i < 4; ++i)
        if (text[i] >= '0' && text[i] <= '9')
            v = v * 10 + (text[i] - '0');
    return v;
}

// Byte offsets and sizes of the parts of a status payload, with two offsets where each channel has
// its own part. The parts adjoin: in the extended form the unit ends at 52, the first channel's
// status (44 bytes) at 96 and its transmitter status (26) at 122, and the second channel repeats
// this 114 bytes later. In the short form the second channel follows after 70 bytes. Both forms
// leave 44 bytes for the first channel's transmitter settings.
struct StatusLayout {
    std::size_t unit, unitSize, status[2], statusSize, txStatus[2], txStatusSize, tx[2];
};
constexpr StatusLayout kExtended{0, 52, {52, 166}, 44, {96, 210}, 26, {122, 236}};
constexpr StatusLayout kShort{0, 24, {24, 94}, 23, {47, 117}, 3, {50, 120}};

} // namespace

bool TransmitterInfoMatches(const TransmitterInfo& info, const TransmitterTypeBlock& b)
{
    const std::size_t n = info.rfPower.size();
    // A type with more RF power entries matches on its first n.
    if (b.rfPowerCount < n || b.rfPowerEntries.size() < n)
        return false;
    if (!std::equal(info.rfPower.begin(), info.rfPower.end(), b.rfPowerEntries.begin()))
        return false;
    if (info.inputLevel != b.inputLevel || info.attStep != b.attStep || info.attMax != b.attMax
        || info.attMin != b.attMin)
        return false;
    // Unlike the RF power list, this one must agree in length as well. The size tests come before
    // std::equal, which reads as many entries from the block as the info has and does not check
    // that they exist.
    if (b.lcfCount != info.lcf.size() || b.lcfEntries.size() < info.lcf.size()
        || !std::equal(info.lcf.begin(), info.lcf.end(), b.lcfEntries.begin()))
        return false;
    // 2 and 3 both count as 2 and everything else as 0. StoreTransmitterInfo writes the same
    // reduced value, so a block matches the info it was just filled from.
    const std::uint8_t phantom = (info.phantom == 2 || info.phantom == 3) ? 2 : 0;
    return phantom == b.phantom;
}

void StoreTransmitterInfo(const TransmitterInfo& info, TransmitterTypeBlock& b)
{
    b.rfPowerCount = std::uint8_t(info.rfPower.size());
    b.rfPowerEntries = info.rfPower;
    b.inputLevel = info.inputLevel;
    b.attStep = info.attStep;
    b.attMax = info.attMax;
    b.attMin = info.attMin;
    b.lcfCount = std::uint8_t(info.lcf.size());
    b.lcfEntries = info.lcf;
    b.phantom = (info.phantom == 2 || info.phantom == 3) ? 2 : 0;
}

ReplyOutcome ReplyParser::parseFrame(const DeviceRequest& request, std::span<const std::uint8_t> frame)
{
    DevicePacket reply;
    if (DevicePacket::decode(frame, reply) != FrameError::None)
        return ReplyOutcome::Malformed;
    return parse(request, reply);
}

ReplyOutcome ReplyParser::parse(const DeviceRequest& request, const DevicePacket& reply)
{
    // Only the reply to this request is written into its records.
    if (reply.command != request.command || reply.kind != request.kind || reply.channel != request.channel)
        return ReplyOutcome::OtherRequest;
    if (!reply.accepted())
        return ReplyOutcome::Ignored;
    // A set took its value from the records, so its reply brings nothing to store. Connect goes on
    // even when it was sent as a set.
    if (request.isSet && reply.command != cmd::Connect)
        return ReplyOutcome::Ignored;
    // Bytes beyond the payload read as zero, as from a cleared receive buffer.
    Buffer p{};
    // The shorter length bounds the copy. n is handed on to the methods that must tell received
    // bytes from the zeros behind them.
    const std::size_t n = std::min(reply.payload.size(), p.size());
    std::copy_n(reply.payload.begin(), n, p.begin());

    switch (reply.kind) {
    case kKindReceiver: return parseReceiver(request, reply, p, n);
    case kKindBaseUnit: return parseBaseUnit(reply, p, n);
    case kKindRemoteUnit: return parseRemoteUnit(reply, p);
    }
    return ReplyOutcome::Ignored;
}

void ReplyParser::connectCheck(const DeviceRequest& request, const DevicePacket& reply, const Buffer& p)
{
    // receiverStatus compares against these two values, so after a connect the next status with a
    // transmitter model other than 255 counts as a change, even if the same transmitter is still
    // there.
    m_state.transmitterModel[0] = m_state.transmitterModel[1] = 255;
    if (reply.kind != kKindReceiver)
        return;
    const std::uint32_t a = addressAt(&p[0]);
    // The reply names the device of this link (its socket window exists).
    if (a != request.address || a != m_state.address)
        return;
    if (ReceiverRecord* rx = m_data.Devices().FindReceiver(a)) {
        rx->connectTime = m_host.now();
        rx->inUse = 1;
    }
}

void ReplyParser::versionCheck(const ReceiverRecord& rx, const Buffer& p)
{
    const LinkFlags f = m_host.flags();
    const int v = versionDigits(reinterpret_cast<const char*>(&p[0]));
    const int m = versionDigits(f.minFirmwareVersion);
    auto set = [&](std::uint8_t mode, std::uint8_t supported) {
        m_state.customSettingMode = mode;
        m_state.customSettingSupported = supported;
    };
    // Only the last branch below can clear this again, so the host's minimum version is not
    // applied to the models picked out before it. A kModelDezM08CK or kModelDezH07CK whose
    // location does not fit falls through to that branch too. Version "1.12" reads as 112: for
    // kModelDezM08C that reaches 103 and gives mode 1 with support, while in the last branch it is
    // below 123 and gives mode 4 without, and versionOk drops to 0 if the minimum is "1.20".
    m_state.versionOk = 1;
    const std::uint8_t model = rx.modelCode;
    if (model == kModelDezM08CK && f.location >= 1 && f.location <= 4)
        set(11, 1);
    else if (model == kModelDezM08C)
        v >= 103 ? set(1, 1) : set(4, 0);
    else if (model == kModelDezH07CK && f.location == 1)
        set(1, 1);
    else {
        if (v < m)
            m_state.versionOk = 0;
        v >= 123 ? set(1, 1) : set(4, 0);
    }
}

ReplyOutcome ReplyParser::parseReceiver(const DeviceRequest& request, const DevicePacket& reply, const Buffer& p, std::size_t n)
{
    ReceiverRecord* rx = m_data.Devices().FindReceiver(m_state.address);
    ChannelRecord* channels[2] = {rx ? m_data.Devices().FindChannel(rx->channelIds[0]) : nullptr,
                                  rx ? m_data.Devices().FindChannel(rx->channelIds[1]) : nullptr};
    // Both channel records must exist even for a command that touches only the unit, because the
    // references below are bound before the command is looked at.
    if (!rx || !channels[0] || !channels[1])
        return ReplyOutcome::Ignored;
    // Channels 0 and 1 give index 0 and channel 2 gives 1; any other number falls back to 0, so
    // the index stays within the two-element arrays.
    const int index = (reply.channel == 0 ? 0 : reply.channel - 1) == 1 ? 1 : 0;
    ChannelRecord& c = *channels[index];
    ReceiverBlock& rb = rx->receiverBlock;
    ChannelStatusBlock& cs = c.channelStatus;
    TransmitterSettingsBlock& tx = c.transmitterSettings;

    switch (reply.command) {
    case cmd::ModelCode: rx->modelCode = p[0]; break;
    case cmd::Version:
        std::memcpy(rx->version, &p[0], 8);
        versionCheck(*rx, p);
        break;
    case cmd::Destination:
        rx->destinationCode = p[0];
        m_state.destination = p[0];
        m_state.regionOk = m_host.hasRegion(p[0]) ? 1 : 0;
        m_state.destinationKnown = m_host.isKnownDestinationCode(p[0]) ? 1 : 0;
        break;
    case cmd::ChannelRead:
        std::memcpy(rx->channelReadBlocks[index], &p[0], 6);
        // With one band for the whole unit, a reply for channel 0 stands for both channels, so the
        // block just stored at index 0 is repeated at index 1.
        if (hasUnitBand(rx->modelCode) && reply.channel == 0)
            std::memcpy(rx->channelReadBlocks[1], &p[0], 6);
        break;
    case cmd::Connect: connectCheck(request, reply, p); break;
    case cmd::PreConnect:
        // No other model is taken from this reply; the stored code then stays as it was.
        if (p[0] == kModelDezH07CK)
            rx->modelCode = kModelDezH07CK;
        break;
    case cmd::Status: receiverStatus(*rx, channels, p); break;
    case cmd::Band:
        if (rx->modelCode == kModelDezM08CK) {
            channels[0]->channelStatus.band = channels[1]->channelStatus.band = p[0];
        } else {
            rb.band = p[0];
            channels[0]->currentBand = channels[1]->currentBand = p[0];
        }
        break;
    case cmd::AntAtt: rb.antAttA = p[0]; rb.antAttB = p[1]; break;
    case cmd::AntDcOutput: rb.antDcOutput = p[0]; break;
    // Only the low four bits are the setting. The high four belong to the record and must survive,
    // and PacketBuilder masks them off when it sends.
    case cmd::SyncSource: rb.syncSource = std::uint8_t((rb.syncSource & 0xF0) | (p[0] & 0x0F)); break;
    case cmd::ReceiverName:
        std::memcpy(rb.name, &p[0], 16);
        m_host.setDeviceLabel(rx->address, rb.name);
        break;
    case cmd::DelayAdjust: rb.delayAdjust = p[0]; break;
    case cmd::AlertFunctions:
        for (int i = 0; i < 8; ++i)
            if (p[i] <= 1)
                rb.alertFunctions[i] = p[i];
        break;
    case cmd::CustomPlanCheck: {
        bool ok;
        // A reply of fewer than six bytes is not compared; it passes only while the host has no
        // custom plan active. From six bytes on, the host's check decides, and 0 means a match.
        if (n < 6) {
            ok = !m_host.flags().customPlanActive;
        } else {
            // A database error counts as a mismatch, never escapes the link.
            try {
                ok = m_host.checkDeviceCustomPlan(std::span(p.data(), n), m_state.destination) == 0;
            } catch (...) {
                ok = false;
            }
        }
        // Stored before the return, so the state already shows the mismatch when the caller sees
        // Rejected.
        m_state.customSettingOk = ok ? 1 : 0;
        if (!ok)
            return ReplyOutcome::Rejected;
        break;
    }
    case cmd::CustomListHeader:
        if (!customListHeader(p, n))
            return ReplyOutcome::Rejected;
        break;
    case cmd::QlSensitivity: rb.qlAlertSensitivity = p[0]; break;
    case cmd::EncryptionMode: cs.encryptionMode = p[0]; break;
    case cmd::EncryptionPassword: std::memcpy(cs.encryptionPassword, &p[0], 8); break;
    case cmd::BalOutLevel:
        if (p[0] <= 1)
            cs.balOutLevel = p[0];
        break;
    case cmd::Scan: scanResult(reply, p, n); break;
    case cmd::SecureKeyStatus: std::memcpy(rx->secureKeyStatus[index], &p[0], 2); break;
    case cmd::UnbalOutAtt: cs.unbalOutAtt = p[0]; break;
    case cmd::GroundLift: cs.groundLift = p[0]; break;
    case cmd::CodecMode: cs.codecMode = p[0]; break;
    case cmd::AfOutput: cs.afOutput = p[0]; break;
    case cmd::PairingList: pairingList(index, p); break;
    case cmd::TransmitterInfo: transmitterInformation(*rx, c, index, p, n); break;
    case cmd::PairingSelect: pairingResult(index, p); break;
    case cmd::TxPowerSave: tx.powerSave = p[0]; break;
    case cmd::TxRfPower: tx.rfPower = readBe16(&p[0]); break;
    case cmd::TxLcf: tx.lcf = p[0]; break;
    case cmd::TxPhantom: tx.phantomSwitch = std::uint8_t((tx.phantomSwitch & 0x0F) | ((p[0] & 0x0F) << 4)); break;
    case cmd::TxAtt: tx.att = p[0]; break;
    case cmd::TxGroupChannelResult: std::memcpy(c.gpChResult, &p[0], 2); break;
    case cmd::TxCodecResult: std::memcpy(c.codecResult, &p[0], 2); break;
    }
    return ReplyOutcome::Parsed;
}

void ReplyParser::receiverStatus(ReceiverRecord& rx, ChannelRecord* channels[2], const Buffer& p)
{
    const LinkFlags f = m_host.flags();
    const bool extended = IsExtendedStatusReceiver(&rx);
    const StatusLayout& L = extended ? kExtended : kShort;
    ReceiverBlock& rb = rx.receiverBlock;
    // Saved before the block is overwritten; otherwise the comparison further down would find the
    // new name equal to itself.
    char oldName[16];
    std::memcpy(oldName, rb.name, 16);

    // A one-shot request: this reply refreshes the unit block alone and clears the flag, and the
    // channels, alerts and change reports wait for the next status.
    if (m_state.statusOnce) {
        m_state.statusOnce = 0;
        copyInto(rb, &p[L.unit], L.unitSize);
        return;
    }
    copyInto(rb, &p[L.unit], L.unitSize);
    if (!extended)
        std::fill_n(rb.alertFunctions, 7, std::uint8_t(1));

    const int receiverType = GetReceiverTypeOfModel(rx.modelCode);
    // For a model without a known type the unit block is all that is taken; the channel records
    // keep their earlier contents.
    if (receiverType == 255)
        return;

    // Bit i of channelPresence belongs to channel i, so binary 10 means the first is absent and
    // the second present. While devices are connected or settings load, the remembered state is
    // left alone as well, so a change that lasts is reported by the first status afterwards.
    if (rx.modelCode == kModelDezH07CK && !f.devicesConnected && !f.loadingSettings) {
        for (int i = 0; i < 2; ++i) {
            const std::uint8_t present = (rb.channelPresence >> i) & 1;
            if (present != m_state.channelPresence[i]) {
                m_state.channelPresence[i] = present;
                m_host.channelConnection(channels[i]->id, present != 0);
            }
        }
    }

    const SystemTime now = m_host.now();
    for (int i = 0; i < 2; ++i) {
        ChannelRecord& c = *channels[i];
        copyInto(c.channelStatus, &p[L.status[i]], L.statusSize);
        copyInto(c.transmitterStatus, &p[L.txStatus[i]], L.txStatusSize);
        copyInto(c.transmitterSettings, &p[L.tx[i]], sizeof(TransmitterSettingsBlock));
        m_data.Transmitters().UpdateTransmitterNoDataBits(c);
        const std::uint8_t model = c.transmitterSettings.transmitterModel;
        // The new model is remembered whatever the flags say; they only decide whether the change
        // is marked. The reply with the transmitter information clears the mark.
        if (isTransmitterModel(model) && model != m_state.transmitterModel[i]) {
            m_state.transmitterModel[i] = model;
            if (!f.loadingSettings && !f.devicesConnected && !f.deviceProcessRunning)
                m_state.transmitterTypeChanged[i] = true;
        }
        // The block copies above brought these three fields in as big-endian bytes. Each pass
        // copies them afresh, so each pass converts them once.
        fromWire16(&c.transmitterSettings.rfPower);
        fromWire16(&c.channelStatus.meterWord);
        fromWire16(&c.channelStatus.channelNumber);
        c.statusTime = now;
        c.currentBand = receiverType != 0 ? c.channelStatus.band : rb.band;
        c.statusValid = 1;
    }

    // Takes both channels together, so it has to wait until the loop has refreshed the two of
    // them.
    DeriveReceiverAlerts(m_state, rx, *channels[0], *channels[1], m_host);

    if (std::memcmp(oldName, rb.name, 16) != 0) {
        m_host.setDeviceLabel(rx.address, rb.name);
        if (m_host.isScanParameterVisible())
            m_host.deviceListChanged();
    }

    // Changes of band, group and channel number are gathered here first, so a channel is reported
    // at most once for each status even if all three changed. A changed unit band marks both
    // channels. The link state takes the new value at once, so an equal status that follows
    // reports nothing.
    bool marked[2] = {false, false};
    if (receiverType != 0) {
        for (int i = 0; i < 2; ++i) {
            const std::uint8_t band = channels[i]->channelStatus.band;
            if (band != m_state.channelBand[i]) {
                m_state.channelBand[i] = band;
                marked[i] = true;
            }
        }
    } else if (rb.band != m_state.unitBand) {
        m_state.unitBand = rb.band;
        marked[0] = marked[1] = true;
    }
    for (int i = 0; i < 2; ++i) {
        const ChannelStatusBlock& cs = channels[i]->channelStatus;
        if (cs.group != m_state.group[i]) {
            m_state.group[i] = cs.group;
            marked[i] = true;
        }
        if (cs.channelNumber != m_state.channelNumber[i]) {
            m_state.channelNumber[i] = cs.channelNumber;
            marked[i] = true;
        }
    }
    for (int i = 0; i < 2; ++i)
        if (marked[i])
            m_host.groupChannelChanged(rx.address, channels[i]->id, m_state.propertyWindow);
}

// Receivers and base units answer it alike; any other length is refused.
bool ReplyParser::customListHeader(const Buffer& p, std::size_t n)
{
    if (n != 3)
        return false;
    // One count byte and a big-endian word: 05 01 2C gives a count of 5 and a value of 300.
    m_state.listCount = p[0];
    m_state.listValue = readBe16(&p[1]);
    return true;
}

void ReplyParser::scanResult(const DevicePacket& reply, const Buffer& p, std::size_t n)
{
    ScanResult* r = m_host.channelScanResult();
    // Any scan reply clears the previous result, including those that do not fill it, such as
    // spectrum data or a leading 255.
    if (r)
        *r = ScanResult{};
    switch (p[0]) {
    case 1: {
        if (!r)
            return;
        r->kind = 1;
        r->band = p[1];
        r->group = p[2];
        // A stopped scan reports its own count, with no entries.
        if (p[3] == ScanResult::kCancelledCount) {
            r->count = ScanResult::kCancelledCount;
            return;
        }
        // The count comes from the device: never more than the table holds
        // or the payload carries.
        const std::size_t carried = n > 4 ? (n - 4) / 3 : 0;
        // Four bytes lead and each entry takes three, so a payload of 13 bytes carries (13 - 4) /
        // 3 = 3 entries. An announced count of 20 then becomes 3, given a table with room for
        // them.
        const std::size_t count = std::min<std::size_t>({p[3], std::size_t(ScanResult::kMaxEntries), carried});
        r->count = std::uint8_t(count);
        // Fills the whole table, not just the counted entries, so the buffer must be at least 4 +
        // 3 * kMaxEntries bytes long. Readers have to go by count.
        for (int i = 0; i < ScanResult::kMaxEntries; ++i) {
            r->entries[i].channel = readBe16(&p[4 + 3 * i]);
            r->entries[i].level = p[6 + 3 * i];
        }
        // Sorts the counted entries by rising level: 30, 10, 20 becomes 10, 30, 20 after the first
        // round and 10, 20, 30 after the second. Entries past the count stay out, or zero levels
        // among them would move to the front.
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t j = i + 1; j < count; ++j)
                if (r->entries[j].level < r->entries[i].level)
                    std::swap(r->entries[i], r->entries[j]);
        return;
    }
    case 2:
        if (!r)
            return;
        r->kind = 2;
        r->band = p[1];
        r->group = p[2];
        r->channel = readBe16(&p[3]);
        return;
    case 255: return;
    // Any other leading byte is treated as spectrum data, which the host gets as a complete
    // encoded frame with the device's address. This path does not need the result table.
    default: {
        const std::vector<std::uint8_t> packet = reply.encode();
        m_host.spectrumData(packet, m_state.address);
        return;
    }
    }
}

void ReplyParser::pairingList(int index, const Buffer& p)
{
    for (PairingEntry& e : m_host.pairingEntries()) {
        if (std::uint32_t(e.address) != m_state.address || e.channelIndex != index)
            continue;
        // Room for eight names, whatever the count announces.
        const int count = std::min<int>(p[0], 8);
        // Names follow the count byte at 16 bytes each: the first starts at 1, the second at 17,
        // and the eighth ends at 128. Slots past the count keep their earlier names, so only
        // detectedCount tells which are current.
        e.detectedCount = std::uint8_t(count);
        for (int i = 0; i < count; ++i)
            std::memcpy(e.detectedNames[i], &p[1 + 16 * i], 16);
    }
}

void ReplyParser::pairingResult(int index, const Buffer& p)
{
    for (PairingEntry& e : m_host.pairingEntries()) {
        if (std::uint32_t(e.address) != m_state.address || e.channelIndex != index)
            continue;
        // The entry holds the reply in another order: its first 2 bytes go to positions 8 and 9,
        // the next 8 to the front and the last 14 behind them, 24 bytes in all without overlap.
        std::memcpy(&e.selectReply[8], &p[0], 2);
        std::memcpy(&e.selectReply[0], &p[2], 8);
        std::memcpy(&e.selectReply[10], &p[10], 14);
    }
}

void ReplyParser::transmitterInformation(ReceiverRecord& rx, ChannelRecord& ch, int index, const Buffer& p, std::size_t received)
{
    const LinkFlags f = m_host.flags();
    // From payload byte 1; at most 1 + 1 + 510 + 4 + 1 + 255 + 1 bytes, within the buffer.
    TransmitterInfo info;
    // The offset has to be walked, since two lists of variable length lie in the way. With n = 2
    // and m = 3 the powers take bytes 2 to 5, the four single values 6 to 9, m is at 10, the lcf
    // entries at 11 to 13 and phantom at 14, and the name starts at 15.
    std::size_t at = 1;
    const int n = p[at++];
    for (int i = 0; i < n; ++i, at += 2)
        info.rfPower.push_back(readBe16(&p[at]));
    info.inputLevel = p[at++];
    info.attStep = p[at++];
    info.attMax = p[at++];
    info.attMin = p[at++];
    const int m = p[at++];
    info.lcf.assign(p.begin() + at, p.begin() + at + m);
    at += m;
    info.phantom = p[at++];
    // The kind byte leads; the transmitter's name and version follow the
    // type values when the receiver sends them.
    TransmitterInformation& shown = ch.transmitterInformation;
    shown.kind = p[0];
    // Both fields must have arrived whole. Otherwise the earlier ones stay, where a plain copy
    // would overwrite them with the buffer's zeros.
    if (at + sizeof shown.name + sizeof shown.version <= received) {
        std::memcpy(shown.name, &p[at], sizeof shown.name);
        std::memcpy(shown.version, &p[at + sizeof shown.name], sizeof shown.version);
    }

    m_state.transmitterTypeChanged[index] = false;
    // While settings load, the reply is only compared: the result goes into the link state, and
    // the channel's transmitter type stays untouched.
    if (f.loadingSettings) {
        m_state.transmitterInfoMatch = TransmitterInfoMatches(info, ch.transmitterType) ? 1 : 0;
        return;
    }
    bool taken = false;
    // When the channel's type no longer fits, the known types are tried in order and the first
    // match wins. Its names are copied, but the values come from the reply, because a type can
    // match on its leading RF powers alone: a type with three powers can match a reply with two,
    // and the channel then gets two.
    if (!TransmitterInfoMatches(info, ch.transmitterType)) {
        for (int i = 0; i < m_data.TransmitterTypes().TransmitterTypeCount() && !taken; ++i) {
            const TransmitterTypeRecord* type = m_data.TransmitterTypes().GetTransmitterTypeAt(i);
            TransmitterTypeBlock scratch;
            if (!type || !m_host.readTransmitterType(*type, scratch) || !TransmitterInfoMatches(info, scratch))
                continue;
            std::memcpy(ch.transmitterType.typeFileName, type->fileName, sizeof(type->fileName));
            std::memcpy(ch.transmitterType.typeName, type->typeName, sizeof(type->typeName));
            StoreTransmitterInfo(info, ch.transmitterType);
            taken = true;
        }
        if (!taken)
            return;
    }
    // Offline, a newly matched type is still stored above, but nothing is reported.
    if (!f.online)
        return;
    if (taken)
        m_host.transmitterTypeChangedToPropertyWindow(m_state.propertyWindow, index + 1);
    // This part also runs when the channel's type already matched; only the property window's
    // message depends on a new one. During the online procedure the change is marked again in
    // place of the report.
    if (f.onlineProcRunning)
        m_state.transmitterTypeChanged[index] = true;
    else if (!f.devicesConnected && m_host.channelOnVisiblePage(ch.id))
        m_host.transmitterTypeChangedToPropertyList(ch.id, rx.address);
}

ReplyOutcome ReplyParser::parseBaseUnit(const DevicePacket& reply, const Buffer& p, std::size_t n)
{
    BaseUnitRecord* zq = m_data.Devices().FindBaseUnit(m_state.address);
    if (!zq)
        return ReplyOutcome::Ignored;
    BaseUnitBlock& b = zq->baseUnitBlock;
    switch (reply.command) {
    case cmd::ModelCode: zq->modelCode = p[0]; break;
    case cmd::Version: std::memcpy(zq->version, &p[0], 8); break;
    case cmd::SlotAddresses: slotUpdate(*zq, p, n); break;
    case cmd::Connect: m_state.transmitterModel[0] = m_state.transmitterModel[1] = 255; break;
    case cmd::Status: {
        char oldName[16];
        std::memcpy(oldName, b.name, 16);
        // Replaces the whole block, so a payload shorter than the block leaves zeros in its tail.
        // The old name had to be saved first to notice a new one.
        copyInto(b, &p[0], sizeof(BaseUnitBlock));
        if (std::memcmp(oldName, b.name, 16) != 0)
            m_host.setDeviceLabel(zq->address, b.name);
        DeriveBaseUnitAlerts(m_state, *zq, m_host);
        break;
    }
    case cmd::zq::AntAtt: b.antAttA = p[0]; b.antAttB = p[1]; break;
    case cmd::zq::AntDcOutput: b.antDcOutput = p[0]; break;
    case cmd::zq::AnalogOutLevel: b.analogOutLevel = p[0]; break;
    case cmd::zq::AesEbuLevel: b.aesEbuLevel = p[0]; break;
    case cmd::zq::SyncSource: b.syncSource = p[0]; break;
    case cmd::zq::PhonesOutput: b.phonesOutput = p[0]; break;
    case cmd::zq::Name: std::memcpy(b.name, &p[0], 16); break;
    case cmd::zq::AlertFunctions:
        for (int i = 0; i < 8; ++i)
            if (p[i] <= 1)
                b.alertFunctions[i] = p[i];
        break;
    case cmd::zq::Setting25: b.setting25 = p[0]; break;
    case cmd::zq::QlSensitivity: b.qlAlertSensitivity = p[0]; break;
    case cmd::CustomListHeader:
        if (!customListHeader(p, n))
            return ReplyOutcome::Rejected;
        break;
    }
    return ReplyOutcome::Parsed;
}

void ReplyParser::slotUpdate(BaseUnitRecord& zq, const Buffer& p, std::size_t n)
{
    // One byte leads, then each slot takes five, a flag and an address: 16 bytes give 3 slots, 14
    // give 2, as a slot cut short is not counted. Slots that are not carried keep their address.
    const std::size_t count = n >= 1 ? std::min<std::size_t>((n - 1) / 5, 3) : 0;
    // Changes are gathered in a copy, so that the tests in the loop see the slots as they were
    // before this reply.
    std::uint32_t nextSlots[3] = {zq.slotAddresses[0], zq.slotAddresses[1], zq.slotAddresses[2]};
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t flag = p[1 + 5 * i];
        const std::uint32_t a = addressAt(&p[2 + 5 * i]);
        // An address to be omitted is handled like an empty slot. A flag other than 0 or 1 leaves
        // the slot as it is.
        if (IsOmitAddress(a))
            flag = 0;
        if (flag == 0) {
            if (zq.slotUsed[i]) {
                nextSlots[i] = 0;
                zq.slotsChanged = 1;
            }
        } else if (flag == 1) {
            // An unchanged slot is passed over before the search for other users of its address,
            // so it neither counts as a change nor gets queued as a conflict.
            if (zq.slotUsed[i] && zq.slotAddresses[i] == a)
                continue;
            zq.slotsChanged = 1;
            // An address already in use is queued as a conflict and its slot is left empty;
            // slotsChanged stays set in that case too.
            if (m_data.Devices().IsAddressInUse(a, zq.address, true)) {
                m_data.Queues().AddConflictAddress(a);
                nextSlots[i] = 0;
            } else {
                nextSlots[i] = a;
            }
        }
    }
    // slotUsed is derived from the address and written together with it, so a zero address and a
    // free slot mean the same after this loop.
    for (int i = 0; i < 3; ++i) {
        zq.slotAddresses[i] = nextSlots[i];
        zq.slotUsed[i] = nextSlots[i] != 0 ? 1 : 0;
    }
    // Each pass empties a slot, so three passes are the most there can be.
    for (int k, pass = 0; pass < 3 && (k = FindDuplicateSlot(zq)) >= 0; ++pass) {
        // The address is queued before the slot is cleared, since afterwards it would read as
        // zero.
        m_data.Queues().AddConflictAddress(zq.slotAddresses[k]);
        zq.slotAddresses[k] = 0;
        zq.slotUsed[k] = 0;
    }
}

ReplyOutcome ReplyParser::parseRemoteUnit(const DevicePacket& reply, const Buffer& p)
{
    RemoteUnitRecord* u = m_data.Devices().FindRemoteUnit(m_state.address);
    if (!u)
        return ReplyOutcome::Ignored;
    switch (reply.command) {
    case cmd::Version:
        // The version takes the first 4 bytes of the payload and the version information the 16
        // after them.
        std::memcpy(u->version, &p[0], 4);
        std::memcpy(u->versionInfo, &p[4], 16);
        break;
    case cmd::Connect: m_state.transmitterModel[0] = m_state.transmitterModel[1] = 255; break;
    case cmd::Status:
        std::memcpy(u->name, &p[0], 16);
        // Set with every status, without the comparison of old and new name that receivers and
        // base units make.
        m_host.setRemoteUnitLabel(u->address, u->name);
        break;
    }
    // A command without a case above also counts as parsed, as it does for the other two kinds.
    return ReplyOutcome::Parsed;
}
