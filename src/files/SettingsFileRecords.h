#pragma once
// The file forms of a receiver (with both channels and their transmitters)
// and of a base unit, as settings files and single-device files store them,
// and the conversions between them and the device records. Integers are
// little-endian, addresses the four bytes in network order, texts fixed-width
// ANSI copied byte for byte.
#include "model/DeviceRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class CDataManager;
class DeviceDefinitions;
class ModelHost;

#pragma pack(push, 1)

// 80 bytes.
struct ReceiverFilePart {
    std::uint8_t position;        // the receiver's index in the file; base units refer to it
    std::uint8_t model;
    std::uint8_t address[4];
    std::uint8_t destination;
    std::uint8_t housed;          // 1 for model 6; readers go by the model
    std::uint8_t zero8[8];
    char name[16];
    std::uint8_t syncSource;
    std::uint8_t antAttA;
    std::uint8_t antAttB;
    std::uint8_t antDcOutput;
    std::uint8_t band;
    std::uint8_t delayAdjust;
    std::uint8_t alertBlock[20];  // the eight alert flags, then the rest of the block
    std::uint8_t bandBlock;
    std::uint8_t qlAlertSens;     // taken from files of version 4.50 on
    std::uint8_t zero60[20];
};
static_assert(sizeof(ReceiverFilePart) == 80);
static_assert(offsetof(ReceiverFilePart, name) == 16 && offsetof(ReceiverFilePart, syncSource) == 32
              && offsetof(ReceiverFilePart, alertBlock) == 38 && offsetof(ReceiverFilePart, bandBlock) == 58
              && offsetof(ReceiverFilePart, qlAlertSens) == 59);

// 258 bytes: a receiver channel and its transmitter.
struct ReceiverFileChannel {
    std::uint8_t text[16];        // layout A carries text here; nobody reads it
    std::uint8_t group;
    std::uint8_t channel[2];
    std::uint8_t encryptionMode;
    char password[8];
    std::uint8_t balOutLevel;
    std::uint8_t unbalOutAtt;
    std::uint8_t groundLift;
    std::uint8_t codecMode;
    std::uint8_t band;
    std::uint8_t afOutput;
    std::uint8_t zero34[31];
    std::uint8_t transmitterBand;
    std::uint8_t rfPowerCount;
    std::uint8_t rfPowerTable[3][2];
    std::uint8_t inputLevelTable;
    std::uint8_t attStep;
    std::uint8_t attMax;
    std::uint8_t attMin;
    std::uint8_t lcfCount;
    std::uint8_t lcfTable[16];
    std::uint8_t phantomTable;
    std::uint8_t transmitterModel;
    std::uint8_t zero96[33];
    char transmitterName[16];
    std::uint8_t powerSave;
    std::uint8_t rfPower[2];
    std::uint8_t inputLevel;      // high nibble only
    std::uint8_t att;
    std::uint8_t lcf;
    std::uint8_t phantom;         // +48V, high nibble only
    std::uint8_t transmitterExtra[2];
    std::uint8_t internalSg;
    std::uint8_t powerSwitchLock;
    std::uint8_t powerSwitch;
    std::uint8_t zero157[37];
    std::uint8_t rfRemoteState;
    std::uint8_t zero195[63];
};
static_assert(sizeof(ReceiverFileChannel) == 258);
static_assert(offsetof(ReceiverFileChannel, group) == 16 && offsetof(ReceiverFileChannel, encryptionMode) == 19
              && offsetof(ReceiverFileChannel, afOutput) == 33 && offsetof(ReceiverFileChannel, transmitterBand) == 65
              && offsetof(ReceiverFileChannel, rfPowerTable) == 67 && offsetof(ReceiverFileChannel, lcfCount) == 77
              && offsetof(ReceiverFileChannel, phantomTable) == 94 && offsetof(ReceiverFileChannel, transmitterName) == 129
              && offsetof(ReceiverFileChannel, rfPower) == 146 && offsetof(ReceiverFileChannel, internalSg) == 154
              && offsetof(ReceiverFileChannel, rfRemoteState) == 194);

struct ReceiverFileRecord {
    ReceiverFilePart receiver;
    ReceiverFileChannel channels[2];
};
static_assert(sizeof(ReceiverFileRecord) == 596);
// The offsets other readers and writers patch in place.
namespace receiver_file {
inline constexpr std::size_t kCh1 = 80;
inline constexpr std::size_t kCh2 = 338;
inline constexpr std::size_t kGroup[2] = {kCh1 + 16, kCh2 + 16};                 // 96, 354
inline constexpr std::size_t kChannel[2] = {kCh1 + 17, kCh2 + 17};               // 97, 355
inline constexpr std::size_t kBand[2] = {kCh1 + 32, kCh2 + 32};                  // 112, 370
inline constexpr std::size_t kAfOutput[2] = {kCh1 + 33, kCh2 + 33};              // 113, 371
inline constexpr std::size_t kTransmitterBand[2] = {kCh1 + 65, kCh2 + 65};       // 145, 403
inline constexpr std::size_t kTransmitterName[2] = {kCh1 + 129, kCh2 + 129};     // 209, 467
inline constexpr std::size_t kRfPower[2] = {kCh1 + 146, kCh2 + 146};             // 226, 484
} // namespace receiver_file
static_assert(offsetof(ReceiverFileRecord, channels[0]) == receiver_file::kCh1
              && offsetof(ReceiverFileRecord, channels[1]) == receiver_file::kCh2);
static_assert(offsetof(ReceiverFileRecord, channels[0].group) == 96
              && offsetof(ReceiverFileRecord, channels[1].group) == 354
              && offsetof(ReceiverFileRecord, channels[0].band) == 112
              && offsetof(ReceiverFileRecord, channels[1].band) == 370
              && offsetof(ReceiverFileRecord, channels[0].afOutput) == 113
              && offsetof(ReceiverFileRecord, channels[1].afOutput) == 371
              && offsetof(ReceiverFileRecord, channels[0].transmitterBand) == 145
              && offsetof(ReceiverFileRecord, channels[1].transmitterBand) == 403
              && offsetof(ReceiverFileRecord, channels[0].transmitterName) == 209
              && offsetof(ReceiverFileRecord, channels[0].rfPower) == 226
              && offsetof(ReceiverFileRecord, channels[1].rfPower) == 484);

// The older aligned form (layout A): an 84-byte receiver part and two
// 260-byte channel blocks at 84 and 344.
struct AlignedReceiverRecord {
    std::uint8_t bytes[604];
};
static_assert(sizeof(AlignedReceiverRecord) == 604);

// 80 bytes: a base unit.
struct ZqFileRecord {
    // The presets of a fresh record (kind 5, no slot receivers, ANT DC and
    // analog out 1, the QL-low alert on). The settings-file writer clears
    // the record before filling it.
    ZqFileRecord();

    std::uint8_t position;
    std::uint8_t kind;
    std::uint8_t address[4];
    std::uint8_t slotCount;       // 3 in settings files, 0 in single-device files
    std::uint8_t slotPositions[3];        // receiver positions in the file, 255 none
    std::uint8_t zero10[6];
    char name[16];
    std::uint8_t settings[7];     // ANT ATT-a, ANT ATT-b, ANT DC, analog out, AES/EBU, sync, phones
    std::uint8_t alertBlock[20];
    std::uint8_t alertOption;
    std::uint8_t qlAlertSens;     // taken from files of version 4.50 on
    std::uint8_t zero61[19];
};
static_assert(sizeof(ZqFileRecord) == 80);
static_assert(offsetof(ZqFileRecord, slotPositions) == 7 && offsetof(ZqFileRecord, name) == 16
              && offsetof(ZqFileRecord, settings) == 32 && offsetof(ZqFileRecord, alertBlock) == 39
              && offsetof(ZqFileRecord, alertOption) == 59 && offsetof(ZqFileRecord, qlAlertSens) == 60);

#pragma pack(pop)

// The four version bytes of the settings or single-device file last read.
extern std::uint8_t g_openedFileVersion[4];
// Every byte zero (the settings-file writer's start, unlike the constructor's presets).
inline void ClearZqFileRecord(ZqFileRecord& record) { std::memset(static_cast<void*>(&record), 0, sizeof record); }

// 4.50 or later: the first byte above 4, or above 3 with the second above 49.
bool IsOpenedFileVersion450OrLater();

// BaseUnitToZqFileRecord mode that writes the slot count and positions.
inline constexpr int kZqFileSettingsMode = 4;

void InitReceiverFileRecordHeader(ReceiverFilePart& part);
// Cleared for filling: zero but for byte 40, encryption OFF, RF entries and word 0x1000, bytes 148/151.
void InitReceiverFileRecord(ReceiverFileRecord& record);
void InitAlignedReceiverRecord(AlignedReceiverRecord& record);

// Every field but the position and the AF output.
void FillReceiverFileRecord(const ReceiverRecord& receiver, ReceiverFileRecord& out, const ChannelRecord& ch1,
                            const ChannelRecord& ch2, const ModelHost& host);
// Init, fill, then the AF output (255 online where the receiver lacks it).
void BuildReceiverFileRecord(const ReceiverRecord& receiver, const ChannelRecord& ch1, const ChannelRecord& ch2,
                             ReceiverFileRecord& out, const ModelHost& host);

// What applying a record needs of the program: the transmitter types known,
// the definition files (null: the tables are not read) and the region.
struct ReceiverFileContext {
    const CDataManager& data;
    DeviceDefinitions* definitions = nullptr;
    int location = kStandaloneLocation;
};

// The reverse of the fill (without the AF output): channels marked valid
// with the receiver's ids, tables rebuilt, transmitter types resolved, a
// word without level bits replaced by the region's default.
void ApplyReceiverFileRecord(const ReceiverFileRecord& record, const ReceiverFileContext& context,
                             ReceiverRecord& receiver, ChannelRecord& ch1, ChannelRecord& ch2);
// The receiver part's fields into the receiver (not its channels nor inUse).
void ApplyReceiverFilePart(const ReceiverFilePart& part, ReceiverRecord& receiver);
// A record channel's status fields (not the AF output); values the model
// lacks become the writer's fixed ones.
void ApplyReceiverFileChannelStatus(std::uint8_t model, const ReceiverFileChannel& c, ChannelStatusBlock& s);
// The current layout's form: the apply, then both AF outputs from the file.
void ApplyCurrentReceiverFileRecord(ChannelRecord& ch2, const ReceiverFileRecord& record,
                                    const ReceiverFileContext& context, ReceiverRecord& receiver, ChannelRecord& ch1);
// TRUE when a's RF power entries (count of a), ATT step/max/min, LCF table
// and phantom value equal b's; the input level is not compared.
bool CompareTransmitterTables(const TransmitterTypeBlock& a, const TransmitterTypeBlock& b);

// Layout A to the current form; `out` keeps its initial values elsewhere.
void ConvertAlignedReceiverRecord(const AlignedReceiverRecord& in, ReceiverFileRecord& out);

// Bytes 1-9 and 16-60; mode 4 writes the slot count and positions in
// g_receiverIps (255 where no receiver has the slot's address), other
// modes zero there.
void BaseUnitToZqFileRecord(const BaseUnitRecord& baseUnit, ZqFileRecord& out, int mode, const ModelHost& host);
// Kind, address, settings, name, alert block and option, gated QL; slots are the reader's.
void ZqFileRecordToBaseUnit(BaseUnitRecord& baseUnit, const ZqFileRecord& record);
