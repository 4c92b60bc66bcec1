#pragma once
// Every pause of the load engine, in one place: tests against the emulator
// over loopback shrink them. Counts of polls, cycles and retries are fixed
// in the sequences and never live here.
#include <cstdint>

struct LoadDelays {
    std::uint32_t next = 1;         // go on with the next step at once
    std::uint32_t poll = 10;        // a wait step looks again
    std::uint32_t fastPoll = 1;     // the quick re-send of a rejected power-save read
    std::uint32_t powerSaveRead = 100;
    std::uint32_t itemPause = 300;
    std::uint32_t settle = 500;
    std::uint32_t resultPoll = 1000;
    std::uint32_t longPause = 2000;
    std::uint32_t itemWait = 250;     // a transmitter setting's reply, the final read of a channel
    std::uint32_t rfPowerWait = 350;
};

// The one table the engine reads.
LoadDelays& loadDelays();
