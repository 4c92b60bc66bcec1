#pragma once
// The in-memory device records. Blocks marked "wire" are filled byte for byte
// from device replies and read back into requests, so their layouts are fixed.
// Integers are host order (little-endian); addresses are network order.
#include "model/DeviceCodes.h"
#include "platform/Clock.h"
#include "platform/MessageTarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The region of a model that runs alone, where no host names one.
constexpr int kStandaloneLocation = 1;

// Local time as the devices' records and settings files keep it.
using SystemTime = platform::SystemTime;
#pragma pack(push, 1)
static_assert(sizeof(SystemTime) == 16);

// Alert/event record of the message log and the alert viewer.
struct AlertEvent {
    char deviceName[16] = {};
    std::uint32_t address = 0;
    std::int32_t channelId = 0;
    std::uint8_t channel = 0;
    std::int32_t eventCode = 0;
};
static_assert(sizeof(AlertEvent) == 29);
static_assert(offsetof(AlertEvent, address) == 16 && offsetof(AlertEvent, channelId) == 20
              && offsetof(AlertEvent, channel) == 24 && offsetof(AlertEvent, eventCode) == 25);

// Alert-viewer bookkeeping: n raised flags, n times, n event copies.
template <std::size_t N>
struct AlertStateBlock {
    std::uint8_t raised[N] = {};
    std::int32_t times[N] = {};
    AlertEvent events[N] = {};
};
static_assert(sizeof(AlertStateBlock<17>) == 17 + 17 * 4 + 17 * 29);
static_assert(sizeof(AlertStateBlock<4>) == 4 + 4 * 4 + 4 * 29);

// Wire: receiver as a unit (status reply, set payloads).
struct ReceiverBlock {
    std::uint8_t status0 = 0;
    std::uint8_t hardwareAlerts = 0;
    std::uint8_t syncSource = 0;
    std::uint8_t antAttA = 0;
    std::uint8_t antAttB = 0;
    std::uint8_t antDcOutput = 0;
    std::uint8_t band = 255;
    std::uint8_t delayAdjust = 0;
    char name[16] = {};
    std::uint8_t alertFunctions[8] = {0, 0, 1, 0, 0, 0, 0, 0};
    std::uint8_t status32[12] = {};
    std::uint8_t wordSyncStatus = 0;
    std::uint8_t bandBlock = 255;
    std::uint8_t channelPresence = 255;
    std::uint8_t qlAlertSensitivity = 0;
    std::int32_t status48 = -1;
};
static_assert(sizeof(ReceiverBlock) == 52);
static_assert(offsetof(ReceiverBlock, hardwareAlerts) == 1 && offsetof(ReceiverBlock, syncSource) == 2
              && offsetof(ReceiverBlock, antAttA) == 3 && offsetof(ReceiverBlock, antAttB) == 4
              && offsetof(ReceiverBlock, antDcOutput) == 5 && offsetof(ReceiverBlock, band) == 6
              && offsetof(ReceiverBlock, delayAdjust) == 7 && offsetof(ReceiverBlock, name) == 8
              && offsetof(ReceiverBlock, alertFunctions) == 24 && offsetof(ReceiverBlock, wordSyncStatus) == 44
              && offsetof(ReceiverBlock, bandBlock) == 45 && offsetof(ReceiverBlock, channelPresence) == 46
              && offsetof(ReceiverBlock, qlAlertSensitivity) == 47 && offsetof(ReceiverBlock, status48) == 48);

// Wire: one receiver channel's status.
struct ChannelStatusBlock {
    std::uint8_t status0 = 0;
    std::uint8_t pllStatus = 0;
    std::uint8_t status2 = 4;
    std::uint8_t status3 = 1;
    std::uint8_t status4 = 0;
    std::uint8_t rfLevelA = 0;
    std::uint8_t rfLevelB = 0;
    std::uint16_t meterWord = 0;     // the QL word of the status meter and the RF chart; big-endian on the wire
    std::uint8_t afLevel = 0;
    std::uint8_t group = 0;
    std::uint16_t channelNumber = 0; // big-endian on the wire
    std::uint8_t encryptionMode = 1;
    char encryptionPassword[8] = {};
    std::uint8_t balOutLevel = 0;
    // From here on only in the extended status. Levels in dBuV EMF, 255 none;
    // the extremes are the receiver's own over its last measuring interval.
    std::uint8_t status23 = 0;        // AF peak level
    std::uint8_t rfLevelDiversity = 0;
    std::uint8_t rfMaxDiversity = 0;
    std::uint8_t rfMinDiversity = 0;
    std::uint8_t rfMaxA = 0;
    std::uint8_t rfMinA = 0;
    std::uint8_t rfMaxB = 0;
    std::uint8_t rfMinB = 0;
    std::uint8_t status31[3] = {};
    std::uint8_t unbalOutAtt = 0;
    std::uint8_t groundLift = 0;
    std::uint8_t channelAlerts = 0;
    std::uint8_t codecMode = 255;
    std::uint8_t band = 255;
    std::uint8_t afOutput = 255;
    std::int32_t status40 = -1;
};
static_assert(sizeof(ChannelStatusBlock) == 44);
static_assert(offsetof(ChannelStatusBlock, pllStatus) == 1 && offsetof(ChannelStatusBlock, rfLevelA) == 5
              && offsetof(ChannelStatusBlock, rfLevelB) == 6 && offsetof(ChannelStatusBlock, meterWord) == 7
              && offsetof(ChannelStatusBlock, afLevel) == 9 && offsetof(ChannelStatusBlock, group) == 10
              && offsetof(ChannelStatusBlock, channelNumber) == 11 && offsetof(ChannelStatusBlock, encryptionMode) == 13
              && offsetof(ChannelStatusBlock, encryptionPassword) == 14 && offsetof(ChannelStatusBlock, balOutLevel) == 22
              && offsetof(ChannelStatusBlock, rfLevelDiversity) == 24 && offsetof(ChannelStatusBlock, rfMaxDiversity) == 25
              && offsetof(ChannelStatusBlock, rfMinDiversity) == 26 && offsetof(ChannelStatusBlock, rfMaxA) == 27
              && offsetof(ChannelStatusBlock, rfMinA) == 28 && offsetof(ChannelStatusBlock, rfMaxB) == 29
              && offsetof(ChannelStatusBlock, rfMinB) == 30
              && offsetof(ChannelStatusBlock, unbalOutAtt) == 34 && offsetof(ChannelStatusBlock, groundLift) == 35
              && offsetof(ChannelStatusBlock, channelAlerts) == 36 && offsetof(ChannelStatusBlock, codecMode) == 37
              && offsetof(ChannelStatusBlock, band) == 38 && offsetof(ChannelStatusBlock, afOutput) == 39
              && offsetof(ChannelStatusBlock, status40) == 40);

// Wire: the paired transmitter's link state.
struct TransmitterStatusBlock {
    std::uint8_t status0 = 0;
    std::uint8_t linkQuality = 0;
    std::uint8_t rfRemoteState = 0;
    std::uint8_t status3 = 1;
    std::uint8_t status4 = 0;
    char transmitterLabel[16] = {'N', 'O', ' ', 'D', 'A', 'T', 'A'};
    std::uint8_t status21[5] = {};
};
static_assert(sizeof(TransmitterStatusBlock) == 26);
static_assert(offsetof(TransmitterStatusBlock, linkQuality) == 1 && offsetof(TransmitterStatusBlock, rfRemoteState) == 2
              && offsetof(TransmitterStatusBlock, transmitterLabel) == 5);

// Wire: the paired transmitter's settings (status reply and command 80).
struct TransmitterSettingsBlock {
    std::uint8_t inputLevel = 0x10;
    std::uint8_t battery = 0;
    std::uint8_t status2[2] = {};
    std::uint8_t lcf = 0;
    std::uint8_t status5[2] = {};
    std::uint8_t att = 0;
    std::uint8_t switches = 0;
    std::uint8_t transmitterModel = kTransmitterRuvF07;
    std::uint8_t status10 = 0;
    std::uint8_t phantomSwitch = 1;
    std::uint8_t status12 = 1;
    std::uint8_t status13[3] = {};
    char transmitterName[16] = {'<', 'N', 'O', ' ', 'D', 'A', 'T', 'A', '>'};
    std::uint8_t status32[4] = {};
    char transmitterVersion[4] = {};
    std::uint16_t rfPower = 0;       // big-endian on the wire; bits 10-11 always 0
    std::uint8_t powerSave = 1;
    std::uint8_t batteryValid = 0;
};
static_assert(sizeof(TransmitterSettingsBlock) == 44);
static_assert(offsetof(TransmitterSettingsBlock, battery) == 1 && offsetof(TransmitterSettingsBlock, lcf) == 4
              && offsetof(TransmitterSettingsBlock, att) == 7 && offsetof(TransmitterSettingsBlock, switches) == 8
              && offsetof(TransmitterSettingsBlock, transmitterModel) == 9
              && offsetof(TransmitterSettingsBlock, phantomSwitch) == 11
              && offsetof(TransmitterSettingsBlock, transmitterName) == 16
              && offsetof(TransmitterSettingsBlock, transmitterVersion) == 36
              && offsetof(TransmitterSettingsBlock, rfPower) == 40 && offsetof(TransmitterSettingsBlock, powerSave) == 42
              && offsetof(TransmitterSettingsBlock, batteryValid) == 43);

// Wire: a base unit's whole status payload.
struct BaseUnitBlock {
    std::uint8_t status0 = 0;
    std::uint8_t hardwareAlerts = 0;
    std::uint8_t antAttA = 0;
    std::uint8_t antAttB = 0;
    std::uint8_t antDcOutput = 1;
    std::uint8_t analogOutLevel = 1;
    std::uint8_t aesEbuLevel = 0;
    std::uint8_t syncSource = 0;
    std::uint8_t phonesOutput = 0;
    char name[16] = {};
    std::uint8_t alertFunctions[8] = {0, 0, 1, 0, 0, 0, 0, 0};
    std::uint8_t status33[12] = {};
    std::uint8_t setting25 = 0;
    std::uint8_t status46 = 0;
    std::uint8_t qlAlertSensitivity = 0;
    std::uint8_t status48[16] = {};
};
static_assert(sizeof(BaseUnitBlock) == 64);
static_assert(offsetof(BaseUnitBlock, hardwareAlerts) == 1 && offsetof(BaseUnitBlock, antAttA) == 2
              && offsetof(BaseUnitBlock, antAttB) == 3 && offsetof(BaseUnitBlock, antDcOutput) == 4
              && offsetof(BaseUnitBlock, analogOutLevel) == 5 && offsetof(BaseUnitBlock, aesEbuLevel) == 6
              && offsetof(BaseUnitBlock, syncSource) == 7 && offsetof(BaseUnitBlock, phonesOutput) == 8
              && offsetof(BaseUnitBlock, name) == 9 && offsetof(BaseUnitBlock, alertFunctions) == 25
              && offsetof(BaseUnitBlock, setting25) == 45 && offsetof(BaseUnitBlock, qlAlertSensitivity) == 47);

struct ReceiverRecord {
    std::uint8_t inUse = 0;
    std::uint32_t address = 0;
    std::uint8_t destinationCode = 0;
    std::uint8_t housedInBaseUnit = 0;
    std::uint8_t modelCode = kModelDezM07C;
    std::uint8_t channelReadBlocks[2][6] = {};
    std::uint8_t secureKeyMode = 1;
    std::uint8_t secureKeyStatus[2][2] = {};
    SystemTime connectTime;
    ReceiverBlock receiverBlock;
    std::uint8_t compareMarks[15] = {};
    AlertStateBlock<17> alertStates[3];
    std::int32_t channelIds[2] = {};
    char version[8] = {};            // a blank first character: not yet reported
};
static_assert(sizeof(ReceiverRecord) == 1 + 4 + 3 + 12 + 1 + 4 + 16 + 52 + 15 + 3 * 578 + 8 + 8);

struct BaseUnitRecord {
    AlertStateBlock<4> alertState;
    BaseUnitBlock baseUnitBlock;
    std::uint32_t address = 0;
    std::uint8_t modelCode = kModelZq51;
    std::uint32_t slotAddresses[3] = {};
    std::uint8_t slotUsed[3] = {};
    char version[8] = {};
    std::uint8_t slotsChanged = 0;
    std::uint16_t compareMarks = 0;
    std::int32_t loadSelected = 1;
};
static_assert(sizeof(BaseUnitRecord) == 136 + 64 + 4 + 1 + 12 + 3 + 8 + 1 + 2 + 4);

struct RemoteUnitRecord {
    std::uint8_t inUse = 0;
    std::uint32_t address = 0;
    char name[16] = {};
    char version[4] = {};
    std::uint8_t versionInfo[2][8] = {};
};
static_assert(sizeof(RemoteUnitRecord) == 41);

// One transmitter-type definition file known to the program.
struct TransmitterTypeRecord {
    char typeName[260] = {};
    char fileName[260] = {};
};
static_assert(sizeof(TransmitterTypeRecord) == 520);

// Per registered receiver; the dialog sets the last four bytes from one 32-bit value.
struct LoadSelection {
    std::int32_t address = 0;
    std::uint8_t reserved = 0;
    std::uint8_t receiverSelected = 1;
    std::uint8_t ch1TransmitterSelected = 1;
    std::uint8_t ch2TransmitterSelected = 1;
};
static_assert(sizeof(LoadSelection) == 8 && offsetof(LoadSelection, reserved) == 4);

// One name of the online transmitter table; the index is the transmitter type code.
struct OnlineTransmitterTypeEntry {
    std::uint8_t count = 0;
    char name[260] = {};
};
static_assert(sizeof(OnlineTransmitterTypeEntry) == 261);

// A request to one device, handed to its socket window.
struct DeviceRequest {
    std::int32_t timeout = 0;
    std::uint32_t address = 0;
    std::uint8_t kind = 0;           // DeviceKind
    std::uint8_t zero = 0;
    std::uint8_t channel = 0;        // 0 unit, 1 CH1, 2 CH2
    std::uint8_t isSet = 0;
    std::uint8_t command = 0;
    std::uint8_t subCode = 4;
    std::uint8_t value = 255;
    std::uint8_t extra[14] = {};
};
static_assert(sizeof(DeviceRequest) == 29);
static_assert(offsetof(DeviceRequest, address) == 4 && offsetof(DeviceRequest, kind) == 8
              && offsetof(DeviceRequest, zero) == 9 && offsetof(DeviceRequest, channel) == 10
              && offsetof(DeviceRequest, isSet) == 11 && offsetof(DeviceRequest, command) == 12
              && offsetof(DeviceRequest, subCode) == 13 && offsetof(DeviceRequest, value) == 14
              && offsetof(DeviceRequest, extra) == 15);
#pragma pack(pop)

// The channel's copy of its transmitter-type file. Its two tables are held
// by value, so copies and comparisons cover the tables, not pointers.
struct TransmitterTypeBlock {
    std::uint8_t locationCodes[4] = {};
    char typeFileName[260] = {};
    char typeName[260] = {};
    std::uint8_t band = 0;           // kept for the settings files; the type reader leaves it
    std::uint8_t rfPowerCount = 0;
    std::vector<std::uint16_t> rfPowerEntries;
    std::uint8_t inputLevel = 0;
    std::uint8_t attStep = 0;
    std::uint8_t attMax = 0;
    std::uint8_t attMin = 0;
    std::uint8_t lcfCount = 0;
    std::vector<std::uint8_t> lcfEntries;
    std::uint8_t phantom = 0;

    bool operator==(const TransmitterTypeBlock& other) const = default;
};

// An RF power list with the room every caller has: three entries.
struct RfPowerTable {
    std::uint8_t count = 0;
    std::uint16_t entries[3] = {};
};

using RequesterHandle = platform::Handle; // the requester window, 0 when no reply is wanted

// A queued request with the window that wants the reply.
struct PendingRequest {
    DeviceRequest request;
    RequesterHandle requester = 0;
};

// What a receiver reported of a channel's transmitter with command 50,
// beyond the values its type is compared on.
struct TransmitterInformation {
    std::uint8_t kind = 0;           // 1: the name and version are valid
    char name[16] = {};
    char version[4] = {};
};

struct ChannelRecord {
    // Defaults of a new channel in the region (the RF power word follows it).
    explicit ChannelRecord(int location = kStandaloneLocation);

    std::int32_t statusValid = 0;
    std::int32_t id = 0;
    std::int32_t pageRows[17];
    std::uint8_t currentBand = 0;
    SystemTime statusTime;
    ChannelStatusBlock channelStatus;
    TransmitterStatusBlock transmitterStatus;
    TransmitterSettingsBlock transmitterSettings;
    TransmitterTypeBlock transmitterType;
    std::uint8_t gpChResult[2] = {};
    std::uint8_t fileBlock[31] = {};
    std::uint8_t codecResult[2] = {};
    std::uint16_t noDataBits = 0;    // bits 0-11 per transmitter item; 12-15 unused
    TransmitterInformation transmitterInformation;
};

// Initialisers of whole records and of single blocks (the status viewer and the
// load engine reset one block at a time).
void InitReceiverRecord(ReceiverRecord& record);
void InitReceiverStatusBlock(ReceiverBlock& block);
void InitChannelStatusBlock(ChannelStatusBlock& block);
void InitChannelTransmitterBlock(TransmitterStatusBlock& block);
// Transmitter settings; rfPower follows the region (other regions keep it), bits 10-11 cleared.
void InitChannelReceiverBlock(TransmitterSettingsBlock& block, int location = kStandaloneLocation);
void InitBaseUnitRecord(BaseUnitRecord& record);
void InitRemoteUnitRecord(RemoteUnitRecord& record);
void InitDeviceRequest(DeviceRequest& request, std::int32_t timeoutMs);


// The rfPower default of a new channel in a region; -1 keeps the word as found.
int DefaultRfPowerForRegion(int location);
