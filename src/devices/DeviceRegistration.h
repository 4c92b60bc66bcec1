#pragma once
// Registering a device: its socket window in the socket manager, its records
// in the data manager and its address in the sorted table of its kind. The
// paths that register a receiver (the operator's add, the search, the add
// and reconnect checks, the online sequence) differ only in the rules of
// their RegistrationPath; remote units and base units are added by the
// operator only. Every call runs inside the modal dialog of its path.
#include "model/DeviceRecords.h"

#include <QString>

#include <cstdint>

class DeviceFrame;

enum class RegistrationPath {
    ManualAdd,        // the add dialog
    Search,           // the device search, for receivers in a base unit's slots
    AddCheckSequence, // the add and reconnect check sequences, likewise
    OnlineSequence,   // the online-mode connect sequence, likewise
    DeviceInformation, // the device information dialog, offline only
};

// The dialog a registration runs in.
class RegistrationCaller {
public:
    virtual ~RegistrationCaller() = default;
    // A limit was reached: the dialog ends as cancelled.
    virtual void CloseAsCancelled() = 0;
};

// The operator's add dialog: online, the device it adds is checked at once.
class OperatorAddCaller : public RegistrationCaller {
public:
    // The add-check sequence for the new device, run modally; `workingCopy`
    // is the base unit's record with the slots the operator entered (null for
    // the other kinds).
    virtual void RunAddCheck(std::uint32_t address, const BaseUnitRecord* workingCopy) = 0;
};

// A slot of the operator's base-unit add: its check box and its address field.
struct BaseUnitSlotEntry {
    bool checked = false;
    std::uint32_t hostAddress = 0; // host order, as the address field gives it
};

class DeviceRegistration {
public:
    // Any path but the operator's add.
    DeviceRegistration(DeviceFrame& frame, RegistrationCaller& caller, RegistrationPath path);
    // The operator's add.
    DeviceRegistration(DeviceFrame& frame, OperatorAddCaller& caller);

    // Each returns true when the device is (or, for the search, already was)
    // registered, false when it was refused. Addresses in network order.
    // `housed` (a receiver in a base unit's slot) forces model 6; the
    // sequences and the search register only such receivers.
    bool RegisterReceiver(std::uint32_t address, bool housed = true, std::uint8_t model = kModelDezH07CK);
    bool RegisterRemoteUnit(std::uint32_t address);
    bool RegisterBaseUnit(std::uint32_t address, const BaseUnitSlotEntry (&slotEntries)[3]);

    // The caption of the path's messages.
    QString Caption() const;

private:
    enum class Kind { Receiver, RemoteUnit, BaseUnit };
    // Limit, duplicate and the polling pause, in this order; false when the
    // registration stops, with `accepted` its result.
    bool admit(Kind kind, std::uint32_t address, bool pausesPolling, bool& accepted);
    void refuseAtLimit(Kind kind);
    void runAddCheck(std::uint32_t address, const BaseUnitRecord* workingCopy);
    // Online, a remote unit or base unit is checked, then its kind polled again.
    void checkUnitOnline(Kind kind, std::uint32_t address, const BaseUnitRecord* workingCopy);

    DeviceFrame& m_frame;
    RegistrationCaller& m_caller;
    // Set on the operator's add only, the one path that checks what it adds.
    OperatorAddCaller* m_adder = nullptr;
    RegistrationPath m_path;
};

// Moves a registered receiver to a new address: record, load selection and
// socket window (whose firmware version counts as valid again), then the
// table is sorted again and the panes are told. False, changing and sending
// nothing, when `oldAddress` is not in the receiver table.
bool ChangeReceiverAddress(DeviceFrame& frame, std::uint32_t oldAddress, std::uint32_t newAddress,
                           bool notifyRecorder);
