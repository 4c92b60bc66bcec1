#pragma once
// The transmitter phase of modes 1 and 2, which the single transmitter loads
// share from its load pass on: each transmitter is put to sleep, woken one at
// a time to take its settings, and its power-save mode restored at the end.
#include "loadsettings/LoadTransmitterSecureKey.h"

#include <array>
#include <cstdint>

namespace loadtx {
struct Item;
enum class TransferResult;
} // namespace loadtx

class LoadTransmitterPhase : public LoadTransmitterSecureKey {
public:
    using LoadTransmitterSecureKey::LoadTransmitterSecureKey;

    // False when the step is not one of the phase's.
    bool RunStep(int step);

private:
    bool chosen(int channel);
    void sleepDecision(int channel);
    bool sleepPass(int step);
    void toRestorePass(bool fromSkip);
    void loadTake();
    std::uint16_t storedRf();
    bool storedNameIsNoData();
    bool skipped(const loadtx::Item& i);
    bool settled(const loadtx::Item& i);
    void writeStored(const loadtx::Item& i);
    void itemFailed(const loadtx::Item& i, const char* label);
    void itemStep(const loadtx::Item& i, int step);
    void sharedWait();
    void sendTransfer(int command, std::array<int, 4> continuation);
    void waitForTransmitter(int step);
    void marksReadWait();
    void nextChannel(bool failed);
    void receiverDone();
    loadtx::TransferResult awaitTransferResult(int self, int request, const std::uint8_t (&reported)[2],
                                               std::uint8_t& syncOk);
    bool transferSteps(int step);
    bool loadPass(int step);
    void restoreDecision(int channel);
    bool restorePass(int step);
};
