#pragma once
// Connecting and checking every registered device in turn: base units, then
// receivers, then remote units, each device's whole chain of requests before
// the next device, with the reconciliation of a base unit's slots. The online
// switch runs it in its connect dialog; the search and the add and reconnect
// checks run the same chains with their CheckVariant.
//
// A failed step never stops the run: the device counts as failed and the next
// one is taken. So does a device whose model has no chain.
#include "devices/DeviceRegistration.h"
#include "devices/DeviceStepEngine.h"
#include "model/DeviceRecords.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CDataManager;
class CMMSocket;
class DeviceFrame;

// Where the callers' chains differ.
struct CheckVariant {
    RegistrationPath path = RegistrationPath::OnlineSequence;
    bool readChannels = true;          // command 8 after the version, when the firmware is supported
    bool notifyRecorderOnMove = false; // a moved slot receiver's address change tells the RF chart
    std::uint32_t pollMs = 1;          // interval of the wait steps
    std::uint32_t zavRetryMs = 1000;   // before a remote unit's status request is sent again
    // After a failed custom check: the wait before the status request (0:
    // the poll interval), and whether the mismatch entry marks a receiver
    // that is not in the table yet as not registered.
    std::uint32_t mismatchStatusMs = 0;
    bool mismatchMarksNew = false;
    // False: the caller reconciles a base unit's slots in its own per-device step.
    bool reconcileSlots = true;
    // A receiver that takes the band-block path (custom-plan write mode)
    // checks one code after another: the timer before each check, and a wait
    // that blocks the thread before each is sent (0: none).
    std::uint32_t customWriteSpacingMs = 500;
    std::uint32_t customWriteBlockMs = 500;
};

class DeviceCheckChain : public RegistrationCaller {
public:
    // Steps: base units 0-10, receivers 11-29, remote units 30-32.
    enum Step : int {
        ZqConnect = 0, ZqModel = 2, ZqVersion = 4, ZqStatus = 6, ZqSlots = 8, ZqSlotsPoll = 9, ZqNext = 10,
        RxStart = 11, RxPreConnectPoll = 12, RxConnect = 13, RxConnectPoll = 14, RxModelPoll = 15,
        RxVersionPoll = 16, RxDestination = 17, RxDestinationPoll = 18, RxCustomStart = 19, RxCustomRead = 20,
        RxCustomWrite = 21, RxCustomPoll = 22, RxUnitRead = 23, RxCh1Read = 24, RxCh2Read = 25,
        RxTransmitter1 = 26, RxTransmitter2 = 27, RxStatus = 28, RxNext = 29,
        ZavConnect = 30, ZavStatus = 31, ZavNext = 32,
    };
    static constexpr int kZavStatusTries = 3;
    // How the run ends (the dialog's result).
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    // `onEnd` gets kIdOk after the last device, kIdCancel when a slot
    // receiver's registration hit the receiver limit.
    DeviceCheckChain(DeviceFrame& frame, CheckVariant variant, std::function<void(int)> onEnd);
    ~DeviceCheckChain() override;

    // False, running nothing, when no device is registered.
    bool Start();
    // Checks the listed devices of one kind instead of the registered ones
    // (the search's found devices); `onDevice` runs after each device's chain
    // with its error flag, then the next one follows; after the last the run
    // ends with kIdOk. An empty list ends it at once.
    using DeviceDone = std::function<void(std::uint32_t address, bool failed)>;
    void StartFound(std::uint8_t kind, std::vector<std::uint32_t> addresses, DeviceDone onDevice);
    bool Running() const { return m_running; }
    DeviceStepEngine& Engine() { return m_engine; }
    // Told as each device's chain begins: its kind and address, its place
    // (from 0) among the `count` devices of its kind in this run.
    using DeviceStarted = std::function<void(std::uint8_t kind, std::uint32_t address, int index, int count)>;
    void SetDeviceStarted(DeviceStarted onStart) { m_onDeviceStart = std::move(onStart); }
    // What the dialogs show of it: "Checking DEZ-M08CK RX5 (3 of 41)";
    // a device without a name yet by its bracketed address.
    static QString CheckingText(const CDataManager& data, std::uint8_t kind, std::uint32_t address, int index,
                                int count);

    // Brings the device list, status viewer and RF chart up to date with a
    // base unit's slots as reported (`unit`) against those it had (`before`,
    // which is updated as slots are taken over).
    static void ReconcileSlots(DeviceFrame& frame, const CheckVariant& variant, RegistrationCaller& caller,
                               const BaseUnitRecord& unit, BaseUnitRecord& before);

    void CloseAsCancelled() override;

private:
    void runStep(int step);
    void baseUnitStep(int step);
    void receiverStep(int step);
    void remoteUnitStep(int step);
    // Sends to the current device's socket window and polls the reply in `next`.
    void send(std::uint8_t command, bool isSet, int next, std::uint8_t channel = 0, std::uint8_t value = 255);
    // A wait step: true on success; re-arms itself while pending; on failure
    // sets the error flag and arms `onFailure`.
    bool replyOk(int step, int onFailure);
    void failDevice(int next);
    void nextBaseUnit();
    void nextReceiver();
    void nextRemoteUnit();
    void startReceivers();
    void startRemoteUnits();
    void finish(int code);
    // Found mode: the device's step is done; false when the run ended meanwhile.
    bool deviceDone();
    void announceDevice();
    int count() const;
    std::uint32_t address() const;

    DeviceFrame& m_frame;
    CheckVariant m_variant;
    std::function<void(int)> m_onEnd;
    DeviceStepEngine m_engine;
    std::uint8_t m_kind = 0;
    int m_index = 0;
    bool m_error = false;
    bool m_running = false;
    CMMSocket* m_socket = nullptr;
    int m_zavRetries = 0;
    BaseUnitRecord m_slotsBefore;
    bool m_foundMode = false;
    std::vector<std::uint32_t> m_found;
    DeviceDone m_onDevice;
    DeviceStarted m_onDeviceStart;
    std::vector<std::uint8_t> m_bandBlocks;
    std::size_t m_bandBlockPosition = 0;
};
