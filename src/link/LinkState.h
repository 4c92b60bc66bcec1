#pragma once
// What a device's socket window knows about its link beyond the records:
// the check flags the reply parser sets, the list fields of commands 28/29,
// the values cached for change detection and the alert bit sets.
#include "platform/MessageTarget.h"

#include <cstdint>

struct LinkState {
    std::uint32_t address = 0;        // the device, network order
    bool linkLost = true;             // the creator clears it
    platform::Handle propertyWindow = platform::kNoHandle; // registered with the socket window

    // Check flags of the device procedures.
    std::uint8_t versionOk = 1;
    std::uint8_t customSettingMode = 0;
    std::uint8_t customSettingSupported = 1;
    std::uint8_t regionOk = 1;
    std::uint8_t destinationKnown = 1;
    std::uint8_t customSettingOk = 1;
    std::uint8_t transmitterInfoMatch = 0;
    std::uint8_t statusOnce = 0;      // next status reply refreshes the receiver block only
    std::uint8_t destination = 0;     // copy of the last destination code

    // Commands 28 and 29.
    std::uint8_t listBlock = 0;
    std::uint8_t listIndex = 0;
    std::uint8_t listCount = 0;
    std::uint16_t listValue = 0;

    // Points of the spectrum scan started last (command 37, sub-code 3).
    std::uint16_t spectrumPointCount = 0;

    // Change detection; 255 means not seen since the last reset.
    std::uint8_t unitBand = 255;
    std::uint8_t channelBand[2] = {255, 255};
    std::uint8_t group[2] = {255, 255};
    std::uint16_t channelNumber[2] = {255, 255};
    std::uint8_t transmitterModel[2] = {255, 255};
    std::uint8_t channelPresence[2] = {255, 255};
    bool transmitterTypeChanged[2] = {false, false};

    // Alert bits: receivers 25, base units 4 (bit 0 / bit 1 = link lost is
    // set by the socket window), with the set of the previous derivation.
    std::uint32_t alerts = 0;
    std::uint32_t previousAlerts = 0;

    // Back to the state of a fresh link (caches and alert sets).
    void resetCaches()
    {
        unitBand = 255;
        for (int i = 0; i < 2; ++i) {
            channelBand[i] = group[i] = transmitterModel[i] = channelPresence[i] = 255;
            channelNumber[i] = 255;
            transmitterTypeChanged[i] = false;
        }
        alerts = previousAlerts = 0;
    }
};
