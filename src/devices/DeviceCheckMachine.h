#pragma once
// Connecting and checking devices step by step, each device's whole chain of
// requests before the next device, with the reconciliation of a base unit's
// slots. One machine serves every caller; what differs between them is data
// (CheckVariant):
// - the online switch checks every registered device: base units, then
//   receivers, then remote units;
// - the search checks the devices of one kind it has found;
// - the add and reconnect dialogs check one device (a base unit followed by
//   the receivers in its slots) and end with their own evaluation.
//
// A failed step never stops the run: the device counts as failed and the next
// one is taken. So does a device whose model has no chain.
#include "devices/CheckVariant.h"
#include "devices/DeviceCheckQueue.h"
#include "devices/DeviceRegistration.h"
#include "devices/DeviceStepEngine.h"
#include "model/DeviceRecords.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CDataManager;
class CMMSocket;
class DeviceFrame;

class DeviceCheckMachine : public RegistrationCaller {
public:
    enum Step : int {
        // Base units
        ZqConnect = 0, ZqConnectPoll, ZqModelPoll, ZqVersionPoll, ZqStatusPoll, ZqSlots, ZqSlotsPoll, ZqNext,
        // Receivers
        RxStart, RxPreConnectPoll, RxConnect, RxConnectPoll, RxModelPoll, RxVersionPoll, RxDestination,
        RxDestinationPoll, RxCustomStart, RxCustomRead, RxCustomWrite, RxCustomPoll, RxUnitRead, RxCh1Read,
        RxCh2Read, RxTransmitter1, RxTransmitter2, RxStatus, RxNext, Evaluate,
        // Remote units
        ZavConnect, ZavStatus, ZavNext,
        End,
    };
    static constexpr int kZavStatusTries = 3;
    static constexpr int kMaxRetries = kZavStatusTries - 1;
    static constexpr std::uint32_t kZavStatusRetryMs = 1000; // add-check: the status request again
    static constexpr std::uint32_t kRestartMs = 500;         // reconnect: the chain again
    // How the run ends.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    static const QString kErrorText;

    // `onEnd` gets kIdOk at the end, kIdCancel when a slot receiver's
    // registration hit the receiver limit.
    DeviceCheckMachine(DeviceFrame& frame, CheckVariant variant, std::function<void(int)> onEnd);
    ~DeviceCheckMachine() override;

    // Checks every registered device. False, running nothing, when none is.
    bool Start();
    // Checks the listed devices of one kind instead (the search's found
    // devices); `onDevice` runs after each device's chain with its error
    // flag, then the next one follows; after the last the run ends with
    // kIdOk. An empty list ends it at once.
    using DeviceDone = std::function<void(std::uint32_t address, bool failed)>;
    void StartFound(std::uint8_t kind, std::vector<std::uint32_t> addresses, DeviceDone onDevice);
    // Checks one device (`address` in network order); `workingCopy`: the base
    // unit's slots as the operator entered them (add-check of a base unit only).
    void StartOne(std::uint32_t address, const BaseUnitRecord* workingCopy = nullptr);

    bool Running() const { return m_running; }
    DeviceStepEngine& Engine() { return m_engine; }
    bool Success() const { return m_success; }
    // The one device it was given (a base unit's own address once started).
    std::uint32_t Target() const { return m_queue.Target(); }

    // Told as each device's chain begins: its kind and address, its place
    // (from 0) among the `count` devices of its kind in this run.
    using DeviceStarted = std::function<void(std::uint8_t kind, std::uint32_t address, int index, int count)>;
    void SetDeviceStarted(DeviceStarted onStart) { m_onDeviceStart = std::move(onStart); }
    // The one-device checks' progress and outcome texts.
    void SetTextHook(std::function<void(const QString&)> setText) { m_setText = std::move(setText); }
    // What the dialogs show of it: "Checking DEZ-M08CK RX5 (3 of 41)";
    // a device without a name yet by its bracketed address.
    static QString CheckingText(const CDataManager& data, std::uint8_t kind, std::uint32_t address, int index,
                                int count);

    void CloseAsCancelled() override;

private:
    void runStep(int step);
    void baseUnitStep(int step);
    void receiverStep(int step);
    void receiverCustomStep(int step);
    void remoteUnitStep(int step);
    // Sends to the current device's socket window and polls the reply in `next`.
    void send(std::uint8_t command, bool isSet, int next, std::uint8_t channel = 0, std::uint8_t value = 255);
    // A wait step: true on success; re-arms itself while pending; on failure
    // sets the error flag and arms `onFailure`.
    bool replyOk(int step, int onFailure);
    void failDevice(int next);
    void arm(int step) { m_engine.Arm(step, m_variant.pollMs); }
    void receiverStarts();
    void customMismatch(CMMSocket* socket);
    void beginDevice(int step);
    // The next device of the kind, else the first of the next kind, else the end.
    void nextDevice(int first);
    void nextKind();
    void finish(int code);
    // Found mode: the device's step is done; false when the run ended meanwhile.
    bool deviceDone();
    void announceDevice();
    std::uint32_t address() const { return m_queue.Address(); }
    CMMSocket* socket() const;
    void setText(const QString& text);

    // The one-device checks: a base unit's used slots one after another, then the ending.
    void startSlot(int slot);
    void oneBaseUnitDone();
    void oneReceiverDone();
    void oneRemoteUnitDone();
    void evaluate();

    DeviceFrame& m_frame;
    CheckVariant m_variant;
    std::function<void(int)> m_onEnd;
    DeviceStepEngine m_engine;
    DeviceCheckQueue m_queue;
    bool m_error = false;
    bool m_success = true;
    bool m_running = false;
    int m_retries = 0;
    BaseUnitRecord m_slotsBefore;
    DeviceDone m_onDevice;
    DeviceStarted m_onDeviceStart;
    std::function<void(const QString&)> m_setText;
    std::vector<std::uint8_t> m_bandBlocks;
    std::size_t m_bandBlockPosition = 0;
};
