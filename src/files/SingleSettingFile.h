#pragma once
// One device's settings in a small file of its own: a receiver with both
// channels (".vaza"), a base unit (".dov") or the transmitter of one receiver
// channel (".rove"). Each file is a 64-byte header and one record; a ".vaza"
// written with a custom channel plan carries the plan's blocks after it.
// Nothing here shows a window: the frame's openers and the single-setting
// views call these with the file they opened.
#include "files/SettingsFileRecords.h"

#include <QString>

#include <cstdint>

class CDataManager;
class ModelHost;
class QIODevice;

enum class SingleFileKind { Receiver, BaseUnit, Transmitter };

#pragma pack(push, 1)

struct SingleSettingFileHeader {
    char magic[16];             // the kind word, blanks to byte 14, a NUL at 15
    std::int32_t recordCount;   // always 1
    std::int32_t customCount;   // ".vaza" only: custom blocks after the record
    std::uint8_t zero24[36];
    std::uint8_t version[4];    // the writing program's version bytes
};
static_assert(sizeof(SingleSettingFileHeader) == 64);
static_assert(offsetof(SingleSettingFileHeader, recordCount) == 16
              && offsetof(SingleSettingFileHeader, customCount) == 20
              && offsetof(SingleSettingFileHeader, version) == 60);

// Bytes 65 to 193 of a settings file's channel block: the transmitter.
struct SingleTransmitterFileRecord {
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
    std::uint8_t zero31[33];
    char name[16];
    std::uint8_t powerSave;
    std::uint8_t rfPower[2];    // bits 10-11 always zero
    std::uint8_t inputLevel;    // high nibble
    std::uint8_t att;
    std::uint8_t lcf;
    std::uint8_t phantom;       // +48V, high nibble
    std::uint8_t transmitterExtra[2];
    std::uint8_t internalSg;
    std::uint8_t powerSwitchLock;
    std::uint8_t powerSwitch;
    std::uint8_t zero92[37];
};
static_assert(sizeof(SingleTransmitterFileRecord) == 129);
static_assert(offsetof(SingleTransmitterFileRecord, transmitterModel) == 30
              && offsetof(SingleTransmitterFileRecord, name) == 64
              && offsetof(SingleTransmitterFileRecord, rfPower) == 81
              && offsetof(SingleTransmitterFileRecord, transmitterExtra) == 87
              && offsetof(SingleTransmitterFileRecord, powerSwitch) == 91);
static_assert(offsetof(ReceiverFileChannel, rfRemoteState) - offsetof(ReceiverFileChannel, transmitterBand)
              == sizeof(SingleTransmitterFileRecord));

#pragma pack(pop)

inline constexpr qint64 kSingleReceiverFileSize = 64 + 596;
inline constexpr qint64 kSingleBaseUnitFileSize = 64 + 80;
inline constexpr qint64 kSingleTransmitterFileSize = 64 + 129;
// Under a kilobyte with its custom blocks; a larger file is refused unread.
inline constexpr qint64 kMaxSingleFileBytes = 1024 * 1024;

// "vaza", "dov", "rove".
QString SingleFileExtension(SingleFileKind kind);
// The header of a file of the kind, with the version bytes and custom count.
SingleSettingFileHeader MakeSingleSettingFileHeader(SingleFileKind kind, const std::uint8_t version[4],
                                                    int customCount = 0);

// The receiver's file record: the receiver part and the channels' receiver
// settings (bytes 16-33 and 194 of each block), transmitter parts zero.
void FillSingleReceiverFileRecord(const ReceiverRecord& receiver, const ChannelRecord& ch1, const ChannelRecord& ch2,
                                  ReceiverFileRecord& out, const ModelHost& host);
// The reverse into scratch records; transmitter parts are left as they are.
void CopySingleReceiverFileRecord(const ReceiverFileRecord& record, ReceiverRecord& receiver, ChannelRecord& ch1,
                                  ChannelRecord& ch2);
// A base unit's record without a slot map.
void FillSingleBaseUnitFileRecord(const BaseUnitRecord& baseUnit, ZqFileRecord& out, const ModelHost& host);
// The transmitter record of a channel; `defaults` gives the variant saved
// when the transmitter's settings are not known.
void FillSingleTransmitterFileRecord(const ChannelRecord& channel, SingleTransmitterFileRecord& out, bool defaults,
                                     int location);
void ReadSingleTransmitterFileRecord(const SingleTransmitterFileRecord& record, ChannelRecord& channel);

// Writers: the whole file of the device at `address` (for the transmitter,
// channel CH2 when `selector` is 1, else CH1). False when the device is not
// registered or the file took fewer bytes.
bool WriteSingleReceiverFile(QIODevice& file, const CDataManager& data, std::uint32_t address,
                             const std::uint8_t version[4]);
bool WriteSingleBaseUnitFile(QIODevice& file, const CDataManager& data, std::uint32_t address,
                             const std::uint8_t version[4]);
bool WriteSingleTransmitterFile(QIODevice& file, const CDataManager& data, std::uint32_t address, int selector,
                                bool defaults, const std::uint8_t version[4]);

// Readers, positioned after the 16-byte magic. Each clears g_openedFileVersion,
// then takes the file's version bytes, and fails on a short record.
bool ReadSingleReceiverFileBody(QIODevice& file, ReceiverFileRecord& out);
bool ReadSingleBaseUnitFileBody(QIODevice& file, ZqFileRecord& out);
bool ReadSingleTransmitterFileBody(QIODevice& file, SingleTransmitterFileRecord& out);
// From offset 16: skips the records and reads the custom blocks against the
// program's plan, stopping at the first that differs. True when a block read
// marks a custom plan in use. The file's position is left anywhere.
bool CheckSingleFileCustomBlocks(QIODevice& file, const CDataManager& data);
