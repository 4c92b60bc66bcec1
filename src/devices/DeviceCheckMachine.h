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

// What a base unit's slot reconciliation tells the other windows.
struct SlotReconcile {
    bool listChangedOnMove = true;     // the device list, when a slot's receiver moved
    bool listChangedOnRegister = false; // ... and when a slot's receiver was registered
    bool listChangedAtEnd = true;
    bool rebuildTunersOnRemove = true; // the status viewer, when a slot was emptied
    bool previewOnRemove = true;       // the RF chart's preview; false: its devices-connected notice
    bool releaseLaterSlot = true;      // a receiver moved from a later slot is removed there first
    bool restartMonitoring = false;    // the RF chart at the end
    bool stopWhenCancelled = false;    // nothing more once a registration cancelled the run
};

// How a one-device check ends (none: the run over many devices).
enum class CheckEnding { None, AddCheck, Reconnect };

// How a receiver with a custom-setting mismatch is listed.
enum class MismatchMark { Registered, NewIfUnlisted, New };

// Where the callers' chains differ.
struct CheckVariant {
    RegistrationPath path = RegistrationPath::OnlineSequence;
    bool readChannels = true;          // command 8 after the version, when the firmware is supported
    bool notifyRecorderOnMove = false; // a moved slot receiver's address change tells the RF chart
    std::uint32_t pollMs = 1;          // interval of the wait steps
    std::uint32_t zavRetryMs = 1000;   // before a remote unit's status request is sent again
    // After a failed custom check: the wait before the status request (0:
    // the poll interval), how the receiver is listed, and whether the status
    // request is made at all.
    std::uint32_t mismatchStatusMs = 0;
    MismatchMark mismatchMark = MismatchMark::Registered;
    bool mismatchAsksStatus = true;
    // The custom-check mismatch flag is the last device's alone.
    bool mismatchPerDevice = false;
    // False: the caller reconciles a base unit's slots in its own per-device step.
    bool reconcileSlots = true;
    SlotReconcile reconcile;
    // A receiver that takes the band-block path (custom-plan write mode)
    // checks one code after another: the timer before each check, and a wait
    // that blocks the thread before each is sent (0: none).
    std::uint32_t customWriteSpacingMs = 500;
    std::uint32_t customWriteBlockMs = 500;
    // A failed last request starts the device's chain again after this wait
    // (0: never; a remote unit then sends its status request again instead).
    std::uint32_t restartMs = 0;
    // A device whose link is up already is not connected again: a base unit
    // is asked for its slots only, a slot receiver is passed over.
    bool passOverConnected = false;
    CheckEnding ending = CheckEnding::None;

    static CheckVariant AddCheck();
    static CheckVariant Reconnect();
};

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
    static const QString kEnabledText;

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
    std::uint32_t Target() const { return m_target; }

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

    // Brings the device list, status viewer and RF chart up to date with a
    // base unit's slots as reported (`unit`) against those it had (`before`,
    // which is updated as slots are taken over). False when a registration
    // ended the caller's run (`ended`) and the variant stops there.
    static bool ReconcileSlots(DeviceFrame& frame, const CheckVariant& variant, RegistrationCaller& caller,
                               const BaseUnitRecord& unit, BaseUnitRecord& before,
                               const std::function<bool()>& ended = {});

    void CloseAsCancelled() override;

private:
    enum class Plan { Registered, Found, One };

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
    void nextDevice(int first, void (DeviceCheckMachine::*after)());
    void startReceivers();
    void startRemoteUnits();
    void finish(int code);
    void finishOk();
    // Found mode: the device's step is done; false when the run ended meanwhile.
    bool deviceDone();
    void announceDevice();
    int count() const;
    std::uint32_t address() const;
    CMMSocket* socket() const;
    void setText(const QString& text);

    // The one-device checks (DeviceCheckEnding.cpp).
    void startSlot(int slot);
    int nextUsedSlot(int after) const;
    void oneBaseUnitDone();
    void oneReceiverDone();
    void oneRemoteUnitDone();
    void compareWithWorkingCopy();
    void evaluateAddCheck();
    void evaluateReconnect();
    void logEnabled(const char* name16, std::uint32_t address);
    void finishReconnect();

    DeviceFrame& m_frame;
    CheckVariant m_variant;
    std::function<void(int)> m_onEnd;
    DeviceStepEngine m_engine;
    Plan m_plan = Plan::Registered;
    std::uint8_t m_kind = 0;
    int m_index = 0;
    bool m_error = false;
    bool m_success = true;
    bool m_running = false;
    int m_retries = 0;
    BaseUnitRecord m_slotsBefore;
    std::vector<std::uint32_t> m_found;
    DeviceDone m_onDevice;
    DeviceStarted m_onDeviceStart;
    std::function<void(const QString&)> m_setText;
    std::vector<std::uint8_t> m_bandBlocks;
    std::size_t m_bandBlockPosition = 0;
    // One device: the address checked now, the one given, the slot of a base unit's receiver.
    std::uint32_t m_current = 0;
    std::uint32_t m_target = 0;
    bool m_baseUnitMode = false;
    int m_slot = -1;
    std::optional<BaseUnitRecord> m_working;
};
