#pragma once
// The Utility page's system delay: per channel the digital and the analog
// audio delay from transmitter input to receiver output.
#include <QString>
#include <array>
#include <cstdint>

struct DelayPair {
    std::uint8_t rateCode = 0;
    std::uint16_t count = 0;
};

struct ChannelDelayInput {
    DelayPair transmitter, digital, analog;
    bool transmitterValid = false;
    bool codecMismatch = false; // model 4 or 6 and codec mode != transmitter's version class
};

struct SystemDelayInput {
    ChannelDelayInput channel[2];
    bool delayAdjust = false;
    std::uint8_t channelPresence = 0xFF;
    bool disconnected = false;
};

// Sample rate of a rate code, in Hz.
int DelayRateHz(std::uint8_t code);
// CH1 digital, CH1 analog, CH2 digital, CH2 analog: "%.1fms" or "-.-ms".
std::array<QString, 4> ComputeDelayTexts(const SystemDelayInput& in);
