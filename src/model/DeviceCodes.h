#pragma once
// The numbers that name device models, device kinds and ports, as devices
// report them and records and files keep them: one place for the model, the
// link and the windows. Unscoped where records hold the raw byte and compare
// against it; the kind of a request is scoped, as the link names its own.
#include <cstdint>

// A receiver's or base unit's model code (ReceiverRecord::modelCode,
// MODEL_CODE of the definition files).
enum ModelCode : std::uint8_t {
    kModelDezM07C = 1,
    kModelDezM08C = 3,
    kModelDezM08CK = 4,
    kModelZq51 = 5,     // the base unit
    kModelDezH07CK = 6, // the portable receiver, housed in a base unit's slot
};

// The receivers before the M08CK tune both channels in one band: the band
// is the unit's, not each channel's.
constexpr bool hasUnitBand(std::uint8_t model) { return model < kModelDezM08CK; }

// CDataManager::GetDeviceType: a registered receiver's model code, or one of
// these. An unregistered address answers as a DEZ-M07C would.
enum DeviceTypeCode : int {
    kDeviceTypeNotRegistered = 1,
    kDeviceTypeRemoteUnit = 2,
    kDeviceTypeBaseUnit = kModelZq51,
};

// The transmitter model code a receiver reports for its paired transmitter
// (TransmitterSettingsBlock::transmitterModel); also the online table's index.
enum TransmitterModel : std::uint8_t {
    kTransmitterUnknown = 0,
    kTransmitterRuvF07 = 1,
    kTransmitterRuvJ07 = 2,
    kTransmitterRuvF07G = 3,
    kTransmitterRuvJ07G = 4,
    kTransmitterZov31 = 5,
    kTransmitterZov32 = 6,
    kTransmitterRuvF07K = 7,
    kTransmitterZov32K = 8,
    kTransmitterZov33K = 9,
    kTransmitterRuvJ07K = 10,
};

constexpr bool isTransmitterModel(std::uint8_t model)
{
    return model >= kTransmitterRuvF07 && model <= kTransmitterRuvJ07K;
}

// The kind of device a request and a frame address (DeviceRequest::kind,
// the frame's first byte).
enum DeviceKindCode : std::uint8_t {
    kKindReceiver = 1,
    kKindRemoteUnit = 2,
    kKindBaseUnit = 6,
};

// Ports of each kind: receivers use the configured pair (these are its
// defaults), remote units and base units their own.
constexpr std::uint16_t kReceiverTcpPort = 51000;
constexpr std::uint16_t kRemoteUnitTcpPort = 51001;
constexpr std::uint16_t kBaseUnitTcpPort = 51002;
constexpr std::uint16_t kReceiverUdpPort = 51010;
constexpr std::uint16_t kRemoteUnitUdpPort = 51011;
constexpr std::uint16_t kBaseUnitUdpPort = 51012;
