#pragma once
// A spectrum scan's requests and timers on the device step engine: the
// timer id of a logical step (the analyzer numbers its steps 0-48, the
// adviser one lower from its work-list step on), a request to a receiver
// through its socket window, and the poll of the reply.
#include "devices/DeviceStepEngine.h"

#include <cstdint>
#include <functional>

class DeviceFrame;

enum class ScanKind { Analyzer, Adviser };

class ScanStepLink {
public:
    // `onTick` gets the timer id of every step that comes due.
    ScanStepLink(ScanKind kind, DeviceFrame& frame, std::function<void(int timerId)> onTick);

    ScanKind kind() const { return m_kind; }
    DeviceStepEngine& engine() { return m_engine; }

    int TimerId(int step) const;
    int StepOf(int timerId) const;
    void Arm(int step, std::uint32_t ms);
    // timeoutMs < 0: the configured network time-out.
    void Send(std::uint32_t address, std::uint8_t channel, std::uint8_t command, bool isSet = true,
              std::uint8_t subCode = 4, const std::uint8_t* extra = nullptr, int timeoutMs = -1);
    // Pending, Ok or Failed; with lostIsDone a pending reply of a receiver
    // the frame lost counts as answered.
    DeviceStepEngine::Reply Poll(bool lostIsDone, std::uint32_t address);

private:
    ScanKind m_kind;
    DeviceFrame& m_frame;
    DeviceStepEngine m_engine;
};
