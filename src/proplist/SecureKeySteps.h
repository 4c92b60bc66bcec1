#pragma once
// What the one-channel and the multi-channel secure-key runs share: their
// step numbers (the timer ids), the bytes they send and read, and their pace.
#include <cstdint>

namespace securekey {

enum Step {
    kEntry = 100, kNext = 200, kEnd = 300,   // the multi-channel run's own
    kReadStatus = 1000, kStatusRead = 1001,
    kStart = 1200, kStarted = 1201,
    kPoll = 1300, kPolled = 1301, kSetMode = 1302, kModeSet = 1303,
    kStop = 1400, kStopped = 1401,
    kStopPoll = 1500, kStopPolled = 1501,
};

// The command byte of 35.
constexpr std::uint8_t kStartCommand = 1;
constexpr std::uint8_t kStopCommand = 2;
constexpr std::uint8_t kEncryptionSecureKey = 3;

// The channel's secure-key status (38): busy flag, then result byte.
constexpr std::uint8_t kBusy = 1;
constexpr std::uint8_t kKeyLinkDown = 0;
constexpr std::uint8_t kKeyAcquired = 1;
constexpr std::uint8_t kKeyTransmitterNotSet = 2;
constexpr std::uint8_t kKeyCancelled = 3;

constexpr std::uint32_t kStatusPollMs = 1000;
constexpr int kStartPolls = 6;
constexpr int kStopPolls = 2;

} // namespace securekey
