#pragma once
// Connecting and checking one device step by step: a receiver, a remote
// unit, or a base unit followed by the receivers in its slots. The add-check
// dialog runs it for a device just added online, the reconnect dialog for a
// registered device; the two differ in the retries, the slot reconciliation
// and what happens at the end (Mode).
//
// A failed step never hangs the sequence: the device is marked failed and the
// sequence goes on; so does a current address whose device type has no chain.
#include "devices/DeviceRegistration.h"
#include "devices/DeviceStepEngine.h"
#include "model/DeviceRecords.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CMMSocket;
class DeviceFrame;

class DeviceCheckSequence : public RegistrationCaller {
public:
    enum class Mode { AddCheck, Reconnect };

    enum Step : int {
        ZqConnect = 0, ZqConnectPoll = 1, ZqModel = 2, ZqModelPoll = 3, ZqVersion = 4, ZqVersionPoll = 5,
        ZqStatus = 6, ZqStatusPoll = 7, ZqSlots = 8, ZqSlotsPoll = 9, ZqNext = 10,
        RxStart = 11, RxPreConnectPoll = 12, RxConnect = 13, RxConnectPoll = 14, RxModelPoll = 15,
        RxVersionPoll = 16, RxDestinationPoll = 17, RxCustomStart = 18, RxCustomRead = 19, RxCustomWrite = 20,
        RxCustomPoll = 21, RxTransmitter1 = 22, RxTransmitter2 = 23, RxStatus = 24, RxNext = 25, Evaluate = 26,
        ZavConnect = 27, ZavStatus = 28, ZavNext = 29, End = 30,
    };
    static constexpr std::uint32_t kPollMs = 1;
    static constexpr std::uint32_t kCustomWriteSpacingMs = 500; // timer, then as much blocking
    static constexpr std::uint32_t kZavStatusRetryMs = 1000;    // add-check: the status request again
    static constexpr std::uint32_t kRestartMs = 500;            // reconnect: the chain again
    static constexpr int kMaxRetries = 2;

    struct Hooks {
        std::function<void(const QString&)> setText;
        // The sequence reached its end (step 30): kIdOk, or kIdCancel when a
        // slot receiver's registration hit the receiver limit.
        std::function<void(int)> ended;
    };
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    static const QString kErrorText;
    static const QString kEnabledText;

    // `address` in network order; `workingCopy`: the base unit's slots as the
    // operator entered them (add-check of a base unit only).
    DeviceCheckSequence(DeviceFrame& frame, Mode mode, std::uint32_t address,
                        const BaseUnitRecord* workingCopy, Hooks hooks);
    ~DeviceCheckSequence() override;

    void Start();
    bool Success() const { return m_success; }
    bool ErrorFlag() const { return m_error; }
    std::uint32_t CurrentAddress() const { return m_current; }
    // The device it was given (a base unit's own address once started).
    std::uint32_t Target() const { return m_target; }
    DeviceStepEngine& Engine() { return m_engine; }

    void CloseAsCancelled() override;

private:
    void runStep(int step);
    void baseUnitStep(int step);
    void receiverStep(int step);
    void remoteUnitStep(int step);
    void send(std::uint8_t kind, std::uint8_t command, bool isSet, int next, std::uint8_t channel = 0,
              std::uint8_t value = 255);
    // A wait step: true on success; re-arms itself while pending; a failure
    // sets the error flag and arms `onFailure`.
    bool replyOk(int step, int onFailure);
    void fail(int next);
    void reconcile(const BaseUnitRecord& unit);
    // The used slot after `after` (-1: the first) of the checked base unit; -1 when none.
    int nextUsedSlot(int after) const;
    void startSlot(int slot);
    void evaluateAddCheck();
    void evaluateReconnect();
    void logEnabled(const char* name16, std::uint32_t address);
    void finishReconnect();
    void end(int code);
    void setText(const QString& text);
    CMMSocket* receiverSocket() const;

    DeviceFrame& m_frame;
    Mode m_mode;
    std::uint32_t m_target;
    std::optional<BaseUnitRecord> m_working;
    Hooks m_hooks;
    DeviceStepEngine m_engine;
    std::uint32_t m_current = 0;
    bool m_baseUnitMode = false;
    int m_slot = -1;
    BaseUnitRecord m_snapshot;
    bool m_error = false;
    bool m_success = true;
    int m_retries = 0;
    std::vector<std::uint8_t> m_bandBlocks;
    std::size_t m_bandBlockPosition = 0;
    bool m_running = false;
};
