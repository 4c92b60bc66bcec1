/*
 * Writes and reads the files of a single device: a receiver, a base unit or one channel's
 * transmitter. The writers look the device up by address, fill a packed record and send header,
 * record and, for a receiver, the custom plan blocks. The body readers expect the first 16 bytes
 * to be consumed already, keep the file's version in g_openedFileVersion and return the raw
 * record; the Copy and Read record functions then put a receiver's or transmitter's record into
 * the model. CheckSingleFileCustomBlocks finds its own place in the file.
 */
#include "files/SingleSettingFile.h"

#include "files/FileRecordFields.h"
#include "files/SettingsFileWriter.h"

#include "model/ChannelPlanDatabase.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"
#include "model/ModelHost.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint16_t kRfWordBits1011 = 0x0C00;
constexpr std::uint8_t kQlHighest = 2;
using namespace filerec;
constexpr char kNoDataMark[] = "<NO DATA>";
constexpr char kNoDataDefault[16] = {'N', 'O', ' ', 'D', 'A', 'T', 'A'};





bool readExactly(QIODevice& file, void* to, qint64 length)
{
    // A short read counts as failure just as an error does, but the target may then be partly
    // filled; the body readers therefore read into a local record.
    return file.read(static_cast<char*>(to), length) == length;
}

bool writeAll(QIODevice& file, const QByteArray& bytes)
{
    qint64 done = 0;
    // A device may take fewer bytes than offered, so the rest is offered again. A result of 0 ends
    // the loop as a failure, since repeating it might never finish.
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

template <typename T>
void append(QByteArray& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The header's count, the custom count and the rest up to the version bytes.
bool readHeaderRest(QIODevice& file, SingleSettingFileHeader& header)
{
    // Cleared before the read, so a file that ends too early leaves version zero behind and not
    // the version of the file opened before it.
    std::memset(g_openedFileVersion, 0, sizeof g_openedFileVersion);
    std::memset(&header, 0, sizeof header);
    // Reads from byte 16 of the header on, so the device must stand there. The first 16 bytes of
    // `header` stay zero.
    if (!readExactly(file, reinterpret_cast<char*>(&header) + 16, sizeof header - 16))
        return false;
    std::memcpy(g_openedFileVersion, header.version, sizeof g_openedFileVersion);
    return true;
}

// A channel record's transmitter as the settings file fills it.
void fillTransmitter(const ChannelRecord& ch, SingleTransmitterFileRecord& r)
{
    const TransmitterTypeBlock& type = ch.transmitterType;
    const TransmitterSettingsBlock& t = ch.transmitterSettings;
    r.transmitterBand = type.band;
    // The count written is the smallest of the stated count, the table's room and the entries
    // really held: a stated 3 with two entries held gives 2. Table places beyond it are not
    // touched, so the caller has to clear the record first.
    const int rfCount = std::min<int>({type.rfPowerCount, kMaxRfPowerEntries, int(type.rfPowerEntries.size())});
    r.rfPowerCount = std::uint8_t(rfCount);
    for (int i = 0; i < rfCount; ++i)
        put16(r.rfPowerTable[i], type.rfPowerEntries[std::size_t(i)]);
    r.inputLevelTable = type.inputLevel;
    r.attStep = type.attStep;
    r.attMax = type.attMax;
    r.attMin = type.attMin;
    const int lcfCount = std::min<int>({type.lcfCount, kMaxLcfEntries, int(type.lcfEntries.size())});
    r.lcfCount = std::uint8_t(lcfCount);
    std::copy_n(type.lcfEntries.begin(), lcfCount, r.lcfTable);
    r.phantomTable = type.phantom;
    r.transmitterModel = t.transmitterModel;
    std::memcpy(r.name, t.transmitterName, sizeof r.name);
    r.powerSave = t.powerSave;
    // Bits 10 and 11 do not go into the file: 0x4C0A is stored as 0x400A.
    put16(r.rfPower, std::uint16_t(t.rfPower & ~kRfWordBits1011));
    // Just the high nibble is kept, so 0x35 becomes 0x30; the phantom value below is cut the same
    // way.
    r.inputLevel = std::uint8_t(t.inputLevel & 0xF0);
    r.att = t.att;
    r.lcf = t.lcf;
    r.phantom = std::uint8_t(t.phantomSwitch & 0xF0);
    r.transmitterExtra[0] = t.status5[0];
    r.transmitterExtra[1] = t.status5[1];
    // The three low bits become a byte each: switches of 5 (binary 101) give internalSg 1,
    // powerSwitchLock 0 and powerSwitch 1.
    r.internalSg = (t.switches >> 2) & 1;
    r.powerSwitchLock = (t.switches >> 1) & 1;
    r.powerSwitch = t.switches & 1;
}

} // namespace

// The upper-case form of this text is also the word at the start of the file's header, so changing
// an extension changes the file format.
QString SingleFileExtension(SingleFileKind kind)
{
    switch (kind) {
    case SingleFileKind::Receiver: return QStringLiteral("vaza");
    case SingleFileKind::BaseUnit: return QStringLiteral("dov");
    case SingleFileKind::Transmitter: break;
    }
    return QStringLiteral("rove");
}

SingleSettingFileHeader MakeSingleSettingFileHeader(SingleFileKind kind, const std::uint8_t version[4], int customCount)
{
    SingleSettingFileHeader header;
    std::memset(&header, 0, sizeof header);
    // Pads the word with spaces up to byte 14, while byte 15 keeps the zero from the clearing: a
    // base unit's header starts with DOV, twelve spaces and a zero.
    std::memset(header.magic, ' ', 15);
    const QByteArray word = SingleFileExtension(kind).toUpper().toLatin1();
    std::memcpy(header.magic, word.constData(), std::size_t(word.size()));
    header.recordCount = 1;
    // Blocks follow a receiver's record alone, so the other kinds announce none whatever the
    // caller passes.
    header.customCount = kind == SingleFileKind::Receiver ? customCount : 0;
    std::memcpy(header.version, version, sizeof header.version);
    return header;
}

void FillSingleReceiverFileRecord(const ReceiverRecord& receiver, const ChannelRecord& ch1, const ChannelRecord& ch2,
                                  ReceiverFileRecord& out, const ModelHost& host)
{
    ReceiverFileRecord work;
    // The fill leaves the position and the AF output unset, so the work record must not start with
    // stray bytes.
    std::memset(&work, 0, sizeof work);
    // The settings file's fill, then everything of the transmitters cleared:
    // a single receiver file keeps only the receiver's own settings.
    FillReceiverFileRecord(receiver, work, ch1, ch2, host);
    std::memset(&out, 0, sizeof out);
    out.receiver = work.receiver;
    out.receiver.position = 0;
    const std::uint8_t ql = receiver.receiverBlock.qlAlertSensitivity;
    // The sensitivity is stored for a non-portable model that supports it and for values 0 to 2; a
    // 3, or another model, gives 0.
    out.receiver.qlAlertSens =
        (!isPortable(receiver.modelCode) && IsQlAlertSensSupported(&receiver, host) && ql <= kQlHighest) ? ql : 0;
    const ChannelRecord* channels[2] = {&ch1, &ch2};
    for (int k = 0; k < 2; ++k) {
        const ReceiverFileChannel& from = work.channels[k];
        ReceiverFileChannel& to = out.channels[k];
        to.group = from.group;
        std::memcpy(to.channel, from.channel, sizeof to.channel);
        to.encryptionMode = from.encryptionMode;
        std::memcpy(to.password, from.password, sizeof to.password);
        to.balOutLevel = from.balOutLevel;
        to.unbalOutAtt = from.unbalOutAtt;
        to.groundLift = from.groundLift;
        to.codecMode = from.codecMode;
        to.band = from.band;
        // Taken from the channel itself, because FillReceiverFileRecord does not set the AF output
        // and the work record holds zero there.
        to.afOutput = channels[k]->channelStatus.afOutput;
        to.rfRemoteState = from.rfRemoteState;
    }
}

void CopySingleReceiverFileRecord(const ReceiverFileRecord& record, ReceiverRecord& receiver, ChannelRecord& ch1,
                                  ChannelRecord& ch2)
{
    // ApplyReceiverFilePart leaves inUse alone, so it is reset here.
    receiver.inUse = 0;
    ApplyReceiverFilePart(record.receiver, receiver);
    ChannelRecord* channels[2] = {&ch1, &ch2};
    for (int k = 0; k < 2; ++k) {
        const ReceiverFileChannel& c = record.channels[k];
        ApplyReceiverFileChannelStatus(record.receiver.model, c, channels[k]->channelStatus);
        // The status apply skips the AF output, so it is copied separately. Of the transmitter's
        // data just rfRemoteState is taken over, matching what FillSingleReceiverFileRecord
        // stores.
        channels[k]->channelStatus.afOutput = c.afOutput;
        channels[k]->transmitterStatus.rfRemoteState = c.rfRemoteState;
    }
}

void FillSingleBaseUnitFileRecord(const BaseUnitRecord& baseUnit, ZqFileRecord& out, const ModelHost& host)
{
    ClearZqFileRecord(out);
    // Any mode but the settings file's: no slot count and no slot positions.
    BaseUnitToZqFileRecord(baseUnit, out, 0, host);
}

void FillSingleTransmitterFileRecord(const ChannelRecord& channel, SingleTransmitterFileRecord& out, bool defaults,
                                     int location)
{
    std::memset(&out, 0, sizeof out);
    SingleTransmitterFileRecord full;
    std::memset(&full, 0, sizeof full);
    fillTransmitter(channel, full);
    if (!defaults) {
        out = full;
        return;
    }
    // The defaults form keeps the real band and tables, which are the fields lying before
    // transmitterModel. This relies on the member order: a field moved across that point changes
    // sides between kept and preset.
    std::memcpy(&out, &full, offsetof(SingleTransmitterFileRecord, transmitterModel));
    out.transmitterModel = kTransmitterRuvF07;
    // Compares the nine characters of the mark without its terminating zero, so a name that merely
    // begins with the mark is replaced as well. The replacement fills all 16 bytes, the rest being
    // zeros.
    if (std::memcmp(full.name, kNoDataMark, sizeof kNoDataMark - 1) == 0)
        std::memcpy(out.name, kNoDataDefault, sizeof out.name);
    else
        std::memcpy(out.name, full.name, sizeof out.name);
    // Locations other than 1 to 4 keep an RF word of 0. The low byte 0x0A is the 10 of the power
    // in mW.
    std::uint16_t word = 0;
    if (location == 1 || location == 4)
        word = 0x400A; // High, 10 mW
    else if (location == 2 || location == 3)
        word = 0x200A; // Mid, 10 mW
    put16(out.rfPower, word);
    // The level sits in the high nibble, so this is level 1. Fields not set in this branch, such
    // as att, lcf and phantom, stay zero from the clearing.
    out.inputLevel = 0x10;
    out.transmitterExtra[0] = full.transmitterExtra[0];
    out.transmitterExtra[1] = full.transmitterExtra[1];
    out.powerSwitch = full.powerSwitch;
}

void ReadSingleTransmitterFileRecord(const SingleTransmitterFileRecord& r, ChannelRecord& channel)
{
    applyTransmitterFields(r, r.name, channel);
}

bool WriteSingleReceiverFile(QIODevice& file, const CDataManager& data, std::uint32_t address,
                             const std::uint8_t version[4])
{
    const ReceiverRecord* receiver = data.Devices().FindReceiver(address);
    // An unknown address fails before anything is written. A missing channel does not: a blank one
    // for the host's location takes its place.
    if (!receiver)
        return false;
    const ModelHost& host = data.host();
    const ChannelRecord blank(host.location());
    const ChannelRecord* ch1 = data.Devices().FindChannel(receiver->channelIds[0]);
    const ChannelRecord* ch2 = data.Devices().FindChannel(receiver->channelIds[1]);

    // The blocks first, so that the header counts what really follows.
    QByteArray blocks;
    const int customCount = CustomPlanBlocksForFile(data, blocks);
    ReceiverFileRecord record;
    FillSingleReceiverFileRecord(*receiver, ch1 ? *ch1 : blank, ch2 ? *ch2 : blank, record, host);
    // Header, record and blocks are joined in memory and sent together; a failure in writeAll can
    // still leave part of them in the device.
    QByteArray out;
    append(out, MakeSingleSettingFileHeader(SingleFileKind::Receiver, version, customCount));
    append(out, record);
    out.append(blocks);
    return writeAll(file, out);
}

bool WriteSingleBaseUnitFile(QIODevice& file, const CDataManager& data, std::uint32_t address,
                             const std::uint8_t version[4])
{
    const BaseUnitRecord* unit = data.Devices().FindBaseUnit(address);
    if (!unit)
        return false;
    ZqFileRecord record;
    FillSingleBaseUnitFileRecord(*unit, record, data.host());
    QByteArray out;
    // The custom count is left to its default, as no blocks follow a base unit.
    append(out, MakeSingleSettingFileHeader(SingleFileKind::BaseUnit, version));
    append(out, record);
    return writeAll(file, out);
}

bool WriteSingleTransmitterFile(QIODevice& file, const CDataManager& data, std::uint32_t address, int selector,
                                bool defaults, const std::uint8_t version[4])
{
    const ReceiverRecord* receiver = data.Devices().FindReceiver(address);
    const ChannelRecord* channel
        = receiver ? data.Devices().FindChannel(receiver->channelIds[selector == 1 ? 1 : 0]) : nullptr;
    if (!channel)
        return false;
    SingleTransmitterFileRecord record;
    FillSingleTransmitterFileRecord(*channel, record, defaults, data.host().location());
    QByteArray out;
    append(out, MakeSingleSettingFileHeader(SingleFileKind::Transmitter, version));
    append(out, record);
    return writeAll(file, out);
}

bool ReadSingleReceiverFileBody(QIODevice& file, ReceiverFileRecord& out)
{
    SingleSettingFileHeader header;
    if (!readHeaderRest(file, header))
        return false;
    ReceiverFileRecord record;
    if (!readExactly(file, &record, sizeof record))
        return false;
    // Assigned after both reads have succeeded, so a short file leaves the caller's record as it
    // was. The device then stands right behind the record, where custom blocks begin.
    out = record;
    return true;
}

bool ReadSingleBaseUnitFileBody(QIODevice& file, ZqFileRecord& out)
{
    SingleSettingFileHeader header;
    if (!readHeaderRest(file, header))
        return false;
    ZqFileRecord record;
    if (!readExactly(file, &record, sizeof record))
        return false;
    out = record;
    return true;
}

bool ReadSingleTransmitterFileBody(QIODevice& file, SingleTransmitterFileRecord& out)
{
    SingleSettingFileHeader header;
    if (!readHeaderRest(file, header))
        return false;
    SingleTransmitterFileRecord record;
    if (!readExactly(file, &record, sizeof record))
        return false;
    out = record;
    return true;
}

bool CheckSingleFileCustomBlocks(QIODevice& file, const CDataManager& data)
{
    SingleSettingFileHeader header;
    std::memset(&header, 0, sizeof header);
    // Seeks by itself, so the device may stand anywhere, and reads the header without
    // readHeaderRest, which would overwrite g_openedFileVersion. The position is not restored
    // afterwards.
    if (!file.seek(16) || !readExactly(file, reinterpret_cast<char*>(&header) + 16, sizeof header - 16))
        return false;
    if (header.customCount <= 0 || header.recordCount < 0)
        return false;
    // Custom blocks start behind the records: with one record that is 596 bytes after the header.
    // The 64-bit product keeps a large count from overflowing before it is compared with the file
    // size.
    const qint64 first = qint64(sizeof header) + qint64(header.recordCount) * qint64(sizeof(ReceiverFileRecord));
    if (first > file.size() || !file.seek(first))
        return false;
    ChannelPlanDatabase database(data);
    database.Open(true, false); // a closed database still tells whether a block marks a plan in use
    int flags = 0;
    // Stops at the first block that does not compare as Same. The answer is bit 0 of the flags as
    // they stand then, so stopping early does not by itself mean false.
    for (int i = 0; i < header.customCount; ++i)
        if (database.ReadCustomBlocks(flags, file, i, true, true, false) != PlanComparison::Same)
            break;
    return (flags & 1) != 0;
}
