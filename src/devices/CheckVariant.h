#pragma once
// Where the check machine's callers differ: the online switch, the search,
// the add check and the reconnect run the same chains with these settings.
#include "devices/DeviceRegistration.h"
#include "devices/SlotReconcile.h"

#include <cstdint>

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
