#pragma once
// The power-save transaction of the transmitter phases: a transmitter's
// power-save mode set through its receiver channel, then status read until
// the transmitter reports it, in up to four cycles of set and reads.
#include <cstdint>

class LoadRun;

class LoadPowerSave {
public:
    explicit LoadPowerSave(LoadRun& load);

    // One step of the transaction (a send step or its wait step) towards
    // `value` on `channel` (1 or 2): 0 pending, 1 failed, 2 done, 3 nothing
    // to restore, 5 did not wake.
    int Step(int step, int value, int channel);
    // The next transaction starts at its first cycle.
    void Restart();
    // The power-save byte of the current receiver's channel record.
    std::uint8_t& Byte(int channel);

private:
    void reset();

    LoadRun& m_load;
    int m_state = 0;
    int m_pollCount = 0;
    int m_cycleCount = 0;
};
