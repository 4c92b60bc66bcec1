#pragma once
// The transmitter phase of modes 1 and 2, which the single transmitter loads
// share from its load pass on: each transmitter is put to sleep, woken one at
// a time to take its settings, and its power-save mode restored at the end.
#include "loadsettings/LoadTransmitterSecureKey.h"

#include <QString>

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
    // The transmitter name the load pass took from the records.
    const QString& StoredTransmitterName() const { return m_storedName; }

    // What the phase found of the transmitters.
    void TransmitterNotApplied() { m_allApplied = false; }
    void PowerSaveNotRestored(int channel) { m_powerSaveRestored[std::size_t(channel == 1 ? 0 : 1)] = false; }
    // Every transmitter took its settings and its encryption, and slept and woke as stored.
    bool TransmittersClean() const;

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

    // The settings of the transmitter being loaded, as the records held them.
    std::array<std::uint8_t, 16> m_storedValues{};
    QString m_storedName;
    std::uint8_t m_confirmReadSent = 0; // a setting's confirming status read is out
    std::array<int, 4> m_transferWait{}; // re-send, on-rejected, on-success, on-failure
    int m_retryCount = 0;
    int m_pairingPollCount = 0;
    std::uint8_t m_gpChSyncOk = 0, m_codecSyncOk = 0;
    bool m_allApplied = true;
    bool m_encryptionApplied = true;
    std::array<bool, 2> m_powerSaveRestored{true, true};
};
