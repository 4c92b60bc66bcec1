#pragma once
// One channel in the list of the multi-channel secure-key run.
#include <QString>

#include <cstdint>

struct SecureKeyChannel {
    int key = -1;                 // the caller's (the property list's row)
    std::int32_t channelId = 0;   // even: CH1, odd: CH2 of its receiver
    QString receiverName;
    QString suffix;               // " [CH1] ..." or " [CH2] ..."
    std::uint8_t result = 0;      // 1: secure key acquired
};
