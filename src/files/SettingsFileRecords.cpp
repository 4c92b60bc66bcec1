/*
 * Translates receivers, channels and base units between the model's records and the fixed byte
 * records of a settings file. On saving, a record is first given its defaults and then filled from
 * the model; on loading, the receiver part is applied first, then each channel, whose transmitter
 * type is matched against the first entry of the type list. Both directions force the same fixed
 * values into fields a receiver model lacks, so the two sides have to be changed together. Records
 * of the older aligned layout are moved byte by byte into the packed one. Loading also depends on
 * the version of the opened file, held in a global that must be set beforehand.
 */
#include "files/SettingsFileRecords.h"

#include "files/FileRecordFields.h"

#include "config/Config.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/FirmwareGates.h"
#include "model/ModelHost.h"
#include "model/ModelTables.h"
#include "platform/AnsiText.h"

#include <algorithm>
#include <cstring>

// Version of the file being loaded, major number first and minor second. It has to be set before
// records are applied: while it is all zero the file counts as older than 4.50 and the QL alert
// sensitivities load as 0.
std::uint8_t g_openedFileVersion[4] = {};

namespace {

// Power word standing for no level. On loading, a power word below it is replaced by the default
// RF power.
constexpr std::uint16_t kNoLevelWord = 0x1000;
using namespace filerec;
// Read as a little-endian word this is 0x1000, the same value as kNoLevelWord.
constexpr std::uint8_t kUnknownRfEntry[2] = {0x00, 0x10};
// The unused tail is zero, so the whole array can be copied into a name field without leaving old
// bytes behind.
constexpr char kNoDataName[16] = {'<', 'N', 'O', ' ', 'D', 'A', 'T', 'A', '>'};




// Defaults of a channel block. Two of them outlast fillChannel in part: it replaces just the high
// nibbles of inputLevel and phantom, so the low nibbles set here (0 and 1) end up in the file.
void initChannel(ReceiverFileChannel& c)
{
    std::memset(&c, 0, sizeof c);
    c.encryptionMode = 1;
    for (auto& entry : c.rfPowerTable)
        put16(entry, kNoLevelWord);
    put16(c.rfPower, kNoLevelWord);
    c.inputLevel = 0x10;
    c.phantom = 1;
}

// Expects a channel already prepared by initChannel, because two fields are merged with what they
// hold. The AF output is not set here; BuildReceiverFileRecord adds it afterwards.
void fillChannel(std::uint8_t model, const ChannelRecord& ch, ReceiverFileChannel& c)
{
    const ChannelStatusBlock& s = ch.channelStatus;
    const TransmitterSettingsBlock& t = ch.transmitterSettings;
    const TransmitterTypeBlock& type = ch.transmitterType;
    c.group = s.group;
    put16(c.channel, s.channelNumber);
    c.encryptionMode = s.encryptionMode;
    std::memcpy(c.password, s.encryptionPassword, sizeof c.password);
    c.balOutLevel = s.balOutLevel;
    // Fields the model lacks are written as 0 whatever the channel record holds;
    // ApplyReceiverFileChannelStatus uses the same conditions on loading.
    c.unbalOutAtt = model == kModelDezM08C ? s.unbalOutAtt : 0;
    c.groundLift = (model == kModelDezM08C || model == kModelDezM08CK) ? s.groundLift : 0;
    c.codecMode = (model == kModelDezM08CK || isPortable(model)) ? s.codecMode : 0;
    // The band is kept either per unit or per channel. For unit-band models the receiver part
    // carries it and this field is 0.
    c.band = hasUnitBand(model) ? 0 : s.band;

    c.transmitterBand = type.band;
    // The stated count is cut to both the file table's size and the entries really present, so
    // neither table is overrun. With a count of 3 but two entries in the list, 2 is written.
    const int rfCount = std::min<int>({type.rfPowerCount, kMaxRfPowerEntries, int(type.rfPowerEntries.size())});
    c.rfPowerCount = std::uint8_t(rfCount);
    for (int i = 0; i < kMaxRfPowerEntries; ++i) {
        // Slots past the count get the no-level marker instead of 0, since a zero would read as a
        // power value.
        if (i < rfCount)
            put16(c.rfPowerTable[i], type.rfPowerEntries[std::size_t(i)]);
        else
            std::memcpy(c.rfPowerTable[i], kUnknownRfEntry, 2);
    }
    c.inputLevelTable = type.inputLevel;
    c.attStep = type.attStep;
    c.attMax = type.attMax;
    c.attMin = type.attMin;
    const int lcfCount = std::min<int>({type.lcfCount, kMaxLcfEntries, int(type.lcfEntries.size())});
    c.lcfCount = std::uint8_t(lcfCount);
    // Cleared first so that slots past lcfCount are 0 and not left over.
    std::fill(std::begin(c.lcfTable), std::end(c.lcfTable), std::uint8_t(0));
    std::copy_n(type.lcfEntries.begin(), lcfCount, c.lcfTable);
    c.phantomTable = type.phantom;
    c.transmitterModel = t.transmitterModel;

    // An empty name is saved as the text <NO DATA>, so the name in the file is not blank.
    if (t.transmitterName[0] == '\0')
        std::memcpy(c.transmitterName, kNoDataName, sizeof c.transmitterName);
    else
        std::memcpy(c.transmitterName, t.transmitterName, sizeof c.transmitterName);
    c.powerSave = t.powerSave;
    put16(c.rfPower, t.rfPower);
    // High nibble from the model, low nibble from the defaults: 0x35 over the initial 0x10 gives
    // 0x30.
    c.inputLevel = std::uint8_t((t.inputLevel & 0xF0) | (c.inputLevel & 0x0F));
    c.att = t.att;
    c.lcf = t.lcf;
    // Same merge as for the input level, but the default's low nibble is 1: a switch value of 0x10
    // is saved as 0x11.
    c.phantom = std::uint8_t((t.phantomSwitch & 0xF0) | (c.phantom & 0x0F));
    c.transmitterExtra[0] = t.status5[0];
    c.transmitterExtra[1] = t.status5[1];
    // Three flags share one byte, bits 2, 1 and 0. A value of 5 gives internalSg 1,
    // powerSwitchLock 0 and powerSwitch 1.
    c.internalSg = (t.switches >> 2) & 1;
    c.powerSwitchLock = (t.switches >> 1) & 1;
    c.powerSwitch = t.switches & 1;
    c.rfRemoteState = ch.transmitterStatus.rfRemoteState;
}


// Copies the file's values only. The transmitter type still has to be settled by
// resolveTransmitterType, which looks at the channel as filled here.
void applyChannel(std::uint8_t model, const ReceiverFileChannel& c, ChannelRecord& ch)
{
    ApplyReceiverFileChannelStatus(model, c, ch.channelStatus);
    applyTransmitterFields(c, c.transmitterName, ch);
    ch.transmitterStatus.rfRemoteState = c.rfRemoteState;
}

// Falls back to the default transmitter type. The file name must be in place before ReadRuvFile is
// given the channel, and the model code is set last so that it holds whatever the read did.
// Without definitions just the name and the code change.
void takeDefaultType(ChannelRecord& ch, DeviceDefinitions* definitions)
{
    std::memcpy(ch.transmitterType.typeFileName, g_defaultTransmitterType, sizeof ch.transmitterType.typeFileName);
    ch.transmitterType.typeFileName[sizeof ch.transmitterType.typeFileName - 1] = '\0';
    if (definitions)
        definitions->ReadRuvFile(ch);
    ch.transmitterSettings.transmitterModel = kTransmitterRuvF07;
}

// Copies between text fields of different sizes and guarantees a terminator: 16 bytes into a field
// of 8 keep the first 7 characters. toSize must be at least 1.
void copyText(char* to, std::size_t toSize, const char* from, std::size_t fromSize)
{
    std::memset(to, 0, toSize);
    std::memcpy(to, from, std::min(toSize, fromSize));
    to[toSize - 1] = '\0';
}

// Settles which transmitter type a loaded channel has. An empty type list gives the default type;
// a known model code keeps the channel's type and takes over the first entry's type name; an
// unknown code is resolved by comparing tables with the first entry, and a mismatch gives the
// default type.
void resolveTransmitterType(ChannelRecord& ch, const ReceiverFileContext& context)
{
    const TransmitterTypeRecord* first = context.data.TransmitterTypes().GetTransmitterTypeAt(0);
    if (!first) {
        takeDefaultType(ch, context.definitions);
        return;
    }
    TransmitterTypeBlock& type = ch.transmitterType;
    // The first entry's definition is read into a separate channel, so the tables of the channel
    // being loaded stay intact for the comparison.
    ChannelRecord probe(context.location);
    copyText(probe.transmitterType.typeFileName, sizeof probe.transmitterType.typeFileName, first->fileName,
             sizeof first->fileName);
    if (context.definitions)
        context.definitions->ReadRuvFile(probe);
    if (ch.transmitterSettings.transmitterModel != kTransmitterUnknown) {
        copyText(type.typeName, sizeof type.typeName, first->typeName, sizeof first->typeName);
        return;
    }
    // The counts are compared here because CompareTransmitterTables walks just the first table's
    // power count and would accept a longer second one.
    if (probe.transmitterType.rfPowerCount == type.rfPowerCount
        && CompareTransmitterTables(type, probe.transmitterType)) {
        copyText(type.typeFileName, sizeof type.typeFileName, first->fileName, sizeof first->fileName);
        copyText(type.typeName, sizeof type.typeName, first->typeName, sizeof first->typeName);
        // The file held no usable code, so it is derived from the name of the type whose tables
        // matched.
        ch.transmitterSettings.transmitterModel =
            std::uint8_t(TransmitterModelCode(platform::ansiFieldToString(first->typeName, 16)));
    } else {
        takeDefaultType(ch, context.definitions);
    }
}

} // namespace

// Versions 4.50 and 5.0 pass, 4.49 and 3.99 do not. The second test is reached with a major number
// of at most 4, so "greater than 3" there means exactly 4.
bool IsOpenedFileVersion450OrLater()
{
    return g_openedFileVersion[0] > 4 || (g_openedFileVersion[0] > 3 && g_openedFileVersion[1] > 49);
}

ZqFileRecord::ZqFileRecord()
{
    ClearZqFileRecord(*this);
    kind = kModelZq51;
    // 255 means that no receiver is assigned to the slot; 0 would point to the first receiver.
    std::fill(std::begin(slotPositions), std::end(slotPositions), std::uint8_t(255));
    settings[2] = 1;   // byte 34
    settings[3] = 1;   // byte 35
    alertBlock[2] = 1; // byte 41
}

void InitReceiverFileRecordHeader(ReceiverFilePart& part)
{
    std::memset(&part, 0, sizeof part);
    part.alertBlock[2] = 1; // byte 40: the QL-low alert
}

// Must run before FillReceiverFileRecord, which leaves some default bits of the channels standing.
void InitReceiverFileRecord(ReceiverFileRecord& record)
{
    InitReceiverFileRecordHeader(record.receiver);
    for (auto& c : record.channels)
        initChannel(c);
}

// Sets the same kind of defaults as initChannel, but by offset in the aligned layout, whose
// channel blocks start at 84 and 344. Each 0x10 at 69, 71 and 73 follows a zero byte, so the pair
// reads as the little-endian word 0x1000.
void InitAlignedReceiverRecord(AlignedReceiverRecord& record)
{
    std::memset(record.bytes, 0, sizeof record.bytes);
    for (std::size_t c : {std::size_t(84), std::size_t(344)}) {
        std::uint8_t* b = record.bytes + c;
        b[20] = 1;
        for (int i = 0; i < 3; ++i)
            b[69 + 2 * i] = 0x10;
        b[149] = 0x10;
        b[150] = 0x10;
        b[153] = 1;
    }
}

// Fills an initialised record from the model. AF outputs are left at their defaults for
// BuildReceiverFileRecord to set. Portable models get fixed values for sync source, antenna DC
// output and alerts, the same ones ApplyReceiverFilePart forces on loading.
void FillReceiverFileRecord(const ReceiverRecord& receiver, ReceiverFileRecord& out, const ChannelRecord& ch1,
                            const ChannelRecord& ch2, const ModelHost& host)
{
    const std::uint8_t model = receiver.modelCode;
    const ReceiverBlock& b = receiver.receiverBlock;
    ReceiverFilePart& p = out.receiver;
    p.model = model;
    std::memcpy(p.address, &receiver.address, 4);
    p.destination = receiver.destinationCode;
    p.housed = isPortable(model) ? 1 : 0;
    std::memcpy(p.name, b.name, sizeof p.name);
    p.syncSource = isPortable(model) ? 0 : b.syncSource;
    p.antAttA = b.antAttA;
    p.antAttB = b.antAttB;
    p.antDcOutput = isPortable(model) ? 255 : b.antDcOutput;
    p.band = hasUnitBand(model) ? b.band : 0;
    p.delayAdjust = b.delayAdjust;
    if (isPortable(model)) {
        std::memset(p.alertBlock, 0, sizeof p.alertBlock);
    } else {
        // The file keeps two model arrays back to back in one block; the second starts where the
        // first one's size ends, and loading splits them at the same point.
        std::memcpy(p.alertBlock, b.alertFunctions, sizeof b.alertFunctions);
        std::memcpy(p.alertBlock + sizeof b.alertFunctions, b.status32, sizeof b.status32);
    }
    p.bandBlock = model == kModelDezM08CK ? b.bandBlock : 0;
    // A sensitivity of 255 is saved as 0, as is that of a receiver which does not support the
    // setting.
    p.qlAlertSens = (!isPortable(model) && IsQlAlertSensSupported(&receiver, host) && b.qlAlertSensitivity != 255)
        ? b.qlAlertSensitivity
        : 0;
    fillChannel(model, ch1, out.channels[0]);
    fillChannel(model, ch2, out.channels[1]);
}

void BuildReceiverFileRecord(const ReceiverRecord& receiver, const ChannelRecord& ch1, const ChannelRecord& ch2,
                             ReceiverFileRecord& out, const ModelHost& host)
{
    ReceiverFileRecord work;
    std::memset(&work, 0, sizeof work);
    InitReceiverFileRecord(work);
    FillReceiverFileRecord(receiver, work, ch1, ch2, host);
    out = work;
    // 255 marks a receiver without AF output. Support is asked for only while the host is online;
    // offline, the channel's own value is saved.
    const bool noAfOutput = host.online() && !IsAfOutputSupported(&receiver);
    out.channels[0].afOutput = noAfOutput ? 255 : ch1.channelStatus.afOutput;
    out.channels[1].afOutput = noAfOutput ? 255 : ch2.channelStatus.afOutput;
}

// Compares the first type's power entries, the attenuator range, the LCF entries and the phantom
// value. The power counts are the caller's to compare. An index beyond either list counts as a
// difference and is not read.
bool CompareTransmitterTables(const TransmitterTypeBlock& a, const TransmitterTypeBlock& b)
{
    for (int i = 0; i < a.rfPowerCount; ++i) {
        const std::size_t k = std::size_t(i);
        if (k >= a.rfPowerEntries.size() || k >= b.rfPowerEntries.size() || a.rfPowerEntries[k] != b.rfPowerEntries[k])
            return false;
    }
    if (a.attStep != b.attStep || a.attMax != b.attMax || a.attMin != b.attMin || a.lcfCount != b.lcfCount)
        return false;
    for (int i = 0; i < a.lcfCount; ++i) {
        const std::size_t k = std::size_t(i);
        if (k >= a.lcfEntries.size() || k >= b.lcfEntries.size() || a.lcfEntries[k] != b.lcfEntries[k])
            return false;
    }
    return a.phantom == b.phantom;
}

void ApplyReceiverFilePart(const ReceiverFilePart& p, ReceiverRecord& receiver)
{
    const std::uint8_t model = p.model;
    const bool portable = isPortable(model);
    ReceiverBlock& b = receiver.receiverBlock;
    receiver.modelCode = model;
    std::memcpy(&receiver.address, p.address, 4);
    receiver.destinationCode = p.destination;
    // Derived from the model code, not from the record's housed byte, so a file in which the two
    // disagree still loads consistently.
    receiver.housedInBaseUnit = portable ? 1 : 0;
    std::memcpy(b.name, p.name, sizeof b.name);
    b.syncSource = portable ? 0 : p.syncSource;
    b.antAttA = p.antAttA;
    b.antAttB = p.antAttB;
    b.antDcOutput = portable ? 255 : p.antDcOutput;
    b.band = hasUnitBand(model) ? p.band : 0;
    b.delayAdjust = p.delayAdjust;
    if (portable) {
        std::memset(b.alertFunctions, 0, sizeof b.alertFunctions);
        std::memset(b.status32, 0, sizeof b.status32);
    } else {
        std::memcpy(b.alertFunctions, p.alertBlock, sizeof b.alertFunctions);
        std::memcpy(b.status32, p.alertBlock + sizeof b.alertFunctions, sizeof b.status32);
    }
    b.bandBlock = model == kModelDezM08CK ? p.bandBlock : 0;
    // Files before 4.50 load as 0 whatever the byte holds.
    b.qlAlertSensitivity = (!portable && IsOpenedFileVersion450OrLater()) ? p.qlAlertSens : 0;
}

// Leaves afOutput untouched; ApplyCurrentReceiverFileRecord copies it for the files that carry it.
void ApplyReceiverFileChannelStatus(std::uint8_t model, const ReceiverFileChannel& c, ChannelStatusBlock& s)
{
    s.group = c.group;
    s.channelNumber = get16(c.channel);
    s.encryptionMode = c.encryptionMode;
    std::memcpy(s.encryptionPassword, c.password, sizeof s.encryptionPassword);
    s.balOutLevel = c.balOutLevel;
    // Values a model lacks are stored as the writer's fixed ones.
    s.unbalOutAtt = model == kModelDezM08C ? c.unbalOutAtt : 0;
    s.groundLift = (model == kModelDezM08C || model == kModelDezM08CK) ? c.groundLift : 0;
    s.codecMode = (model == kModelDezM08CK || isPortable(model)) ? c.codecMode : 0;
    s.band = hasUnitBand(model) ? 0 : c.band;
}

// Receiver first, then both channels. The receiver's channelIds must already be assigned, since
// they are copied into the channels and are not set here.
void ApplyReceiverFileRecord(const ReceiverFileRecord& record, const ReceiverFileContext& context,
                             ReceiverRecord& receiver, ChannelRecord& ch1, ChannelRecord& ch2)
{
    const std::uint8_t model = record.receiver.model;
    ApplyReceiverFilePart(record.receiver, receiver);

    ChannelRecord* channels[2] = {&ch1, &ch2};
    for (int i = 0; i < 2; ++i) {
        ChannelRecord& ch = *channels[i];
        applyChannel(model, record.channels[i], ch);
        ch.statusValid = 1;
        ch.id = receiver.channelIds[i];
        // Has to follow applyChannel, because it decides by the model code and tables the channel
        // holds by then.
        resolveTransmitterType(ch, context);
        // 0x0FFF is replaced by the default power, 0x1000 is kept.
        if (ch.transmitterSettings.rfPower < kNoLevelWord)
            SetDefaultRfPower(ch, context.location);
    }
}

// Adds the AF outputs to ApplyReceiverFileRecord. Mind the parameter order: ch2 comes first and
// ch1 last, and since both have the same type, swapping them would compile and exchange the
// channels.
void ApplyCurrentReceiverFileRecord(ChannelRecord& ch2, const ReceiverFileRecord& record,
                                    const ReceiverFileContext& context, ReceiverRecord& receiver, ChannelRecord& ch1)
{
    const ReceiverFileRecord copy = record;
    ApplyReceiverFileRecord(copy, context, receiver, ch1, ch2);
    ch1.channelStatus.afOutput = copy.channels[0].afOutput;
    ch2.channelStatus.afOutput = copy.channels[1].afOutput;
}

// Moves an aligned record into the packed layout by offsets. Target bytes not named here, such as
// 8 to 15, keep their contents, so out must be initialised first.
void ConvertAlignedReceiverRecord(const AlignedReceiverRecord& in, ReceiverFileRecord& out)
{
    const std::uint8_t* a = in.bytes;
    auto* o = reinterpret_cast<std::uint8_t*>(&out);
    o[0] = a[0];
    o[1] = a[1];
    std::memcpy(o + 2, a + 4, 4);
    o[6] = a[8];
    o[7] = isPortable(a[1]) ? 1 : 0;
    std::memcpy(o + 16, a + 18, 16);
    std::memcpy(o + 32, a + 34, 6);

    // (source offset, target offset, length) within a channel block.
    struct Span {
        int from;
        int to;
        int length;
    };
    // The shift grows as alignment bytes drop out: 0 up to offset 16, 1 from 18 to 146, 2 from 148
    // on. Source byte 150 is left out because it is merged after the loop.
    static constexpr Span kSpans[] = {
        {0, 0, 16},   {16, 16, 1},  {18, 17, 2},  {20, 19, 1},   {21, 20, 8},   {29, 28, 1},
        {66, 65, 13}, {79, 78, 16}, {95, 94, 1},  {130, 129, 16}, {146, 145, 1}, {148, 146, 1},
        {149, 147, 1}, {151, 149, 1}, {152, 150, 1}, {153, 151, 1}, {196, 194, 1},
    };
    const std::size_t from[2] = {84, 344};
    const std::size_t to[2] = {receiver_file::kCh1, receiver_file::kCh2};
    for (int k = 0; k < 2; ++k) {
        const std::uint8_t* c = a + from[k];
        std::uint8_t* t = o + to[k];
        for (const Span& s : kSpans)
            std::memcpy(t + s.to, c + s.from, std::size_t(s.length));
        // Takes just the high nibble, as fillChannel does for the input level: 0x25 over a low
        // nibble of 0 gives 0x20.
        t[148] = std::uint8_t((c[150] & 0xF0) | (t[148] & 0x0F));
    }
}

// In settings mode the slots' receiver addresses are saved as positions in the receiver list, so
// that list must be filled and in its final order by then. In other modes the slot count and
// positions are 0.
void BaseUnitToZqFileRecord(const BaseUnitRecord& baseUnit, ZqFileRecord& out, int mode, const ModelHost& host)
{
    const BaseUnitBlock& b = baseUnit.baseUnitBlock;
    out.kind = baseUnit.modelCode;
    std::memcpy(out.address, &baseUnit.address, 4);
    if (mode == kZqFileSettingsMode) {
        out.slotCount = 3;
        for (int s = 0; s < 3; ++s) {
            out.slotPositions[s] = 255;
            const std::uint32_t address = baseUnit.slotAddresses[s];
            // The first receiver with the slot's address wins. An empty slot (address 0) is not
            // looked up, and the search ends at index 254 because 255 means no receiver.
            for (int i = 0; address != 0 && i < g_receiverCount && i < 255; ++i) {
                if (g_receiverIps[i] == address) {
                    out.slotPositions[s] = std::uint8_t(i);
                    break;
                }
            }
        }
    } else {
        out.slotCount = 0;
        std::fill(std::begin(out.slotPositions), std::end(out.slotPositions), std::uint8_t(0));
    }
    std::memcpy(out.name, b.name, sizeof out.name);
    out.settings[0] = b.antAttA;
    out.settings[1] = b.antAttB;
    out.settings[2] = b.antDcOutput;
    out.settings[3] = b.analogOutLevel;
    out.settings[4] = b.aesEbuLevel;
    out.settings[5] = b.syncSource;
    out.settings[6] = b.phonesOutput;
    std::memcpy(out.alertBlock, b.alertFunctions, sizeof b.alertFunctions);
    std::memcpy(out.alertBlock + sizeof b.alertFunctions, b.status33, sizeof b.status33);
    out.alertOption = b.setting25;
    out.qlAlertSens =
        (b.qlAlertSensitivity <= 2 && IsBaseUnitVersionSupported(&baseUnit, host)) ? b.qlAlertSensitivity : 0;
}

// Restores the unit's own settings. Slot count and positions are not read here, so slotAddresses
// stay as they were.
void ZqFileRecordToBaseUnit(BaseUnitRecord& baseUnit, const ZqFileRecord& record)
{
    BaseUnitBlock& b = baseUnit.baseUnitBlock;
    baseUnit.modelCode = record.kind;
    std::memcpy(&baseUnit.address, record.address, 4);
    b.antAttA = record.settings[0];
    b.antAttB = record.settings[1];
    b.antDcOutput = record.settings[2];
    b.analogOutLevel = record.settings[3];
    b.aesEbuLevel = record.settings[4];
    b.syncSource = record.settings[5];
    b.phonesOutput = record.settings[6];
    std::memcpy(b.name, record.name, sizeof b.name);
    std::memcpy(b.alertFunctions, record.alertBlock, sizeof b.alertFunctions);
    std::memcpy(b.status33, record.alertBlock + sizeof b.alertFunctions, sizeof b.status33);
    b.setting25 = record.alertOption;
    b.qlAlertSensitivity = IsOpenedFileVersion450OrLater() ? record.qlAlertSens : 0;
}
