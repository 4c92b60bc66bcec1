#pragma once
// The load engine's command table: what each transaction asks of a device.
// Each entry is a word whose bytes are, from the lowest: command code,
// device kind, a zero byte, and the get/set flag (1 set).
#include <cstdint>

constexpr int kLoadCommandCount = 59;
extern const std::uint32_t kLoadCommandTable[kLoadCommandCount];

struct LoadCommand {
    std::uint8_t code;
    std::uint8_t kind;
    std::uint8_t zero;
    bool isSet;
};
LoadCommand loadCommand(int index);

// Indices the engine names.
enum LoadCommandIndex : int {
    kLcConnect = 0,
    kLcPreConnect = 1,
    kLcModelCode = 2,
    kLcVersion = 3,
    kLcDestination = 4,
    kLcCustomCheck = 5,
    kLcTransmitterInfo = 6,
    kLcAntAtt = 7,
    kLcAntDc = 8,
    kLcSyncSource = 9,
    kLcReceiverName = 10,
    kLcDelayAdjust = 11,
    kLcBandBlock = 12,
    kLcBand = 13,
    kLcAlertFunctions = 14,
    kLcQlSensitivity = 15,
    kLcGpCh = 16,
    kLcGpChTrigger = 17,
    kLcCodecMode = 18,
    kLcBalOut = 19,
    kLcUnbalOut = 20,
    kLcGroundLift = 21,
    kLcRfRemote = 22,
    kLcEncryptionMode = 23,
    kLcPassword = 24,
    kLcStatus = 25,
    kLcPowerSaveGet = 26,
    kLcTxGpCh = 27,
    kLcTxGpChResult = 28,
    kLcTxCodec = 29,
    kLcTxCodecResult = 30,
    kLcAfOutput = 31,
    kLcTxLcf = 32,
    kLcTxInputLevel = 33,
    kLcTxAtt = 34,
    kLcTxPhantom = 35,
    kLcTxName = 36,
    kLcTxInternalSg = 37,
    kLcTxPowerLock = 38,
    kLcTxRfPower = 39,
    kLcSecureKey = 40,
    kLcPowerSaveSet = 41,
    kLcZqModelCode = 42,
    kLcZqVersion = 43,
    kLcZqSlotAddresses = 45,
    kLcZqConnect = 47,
    kLcZqStatus = 48,
    kLcZqAntAtt = 49,
    kLcZqAntDc = 50,
    kLcZqAnalogOut = 51,
    kLcZqAesEbu = 52,
    kLcZqSyncSource = 53,
    kLcZqPhones = 54,
    kLcZqName = 55,
    kLcZqAlertFunction = 56,
    kLcZqQlSensitivity = 57,
};

// Where a request goes.
enum LoadDestination : int {
    kDestReceiverAtIndex = 0, // the power-save transaction
    kDestRemoteUnit = 1,
    kDestBaseUnit = 2,
    kDestReceiver = 3,
    kDestSingleTarget = 100,
};
// Kinds 2 and 100 look among the base-unit sockets, the others among the receivers'.
constexpr bool destinationIsBaseUnit(int kind) { return kind == kDestBaseUnit || kind == kDestSingleTarget; }
