#pragma once
// The engine under every device sequence (online connect, search, add,
// reconnect, version query, and the sequences of the status, property and
// load subsystems). A sequence is a set of numbered steps run by one-shot
// timers whose id is the step; a send step hands one request to a device's
// socket window and a wait step looks for its reply, re-armed at the
// sequence's interval until it has come.
//
// The link answers every request it takes, but the engine does not rely on
// it alone, so that no sequence can hang: a request to a socket window that
// does not exist fails at once, one whose window goes away before it
// answers fails then, and one without an answer within ReplyGuardMs()
// fails, all with kLinkTimeout.
#include "platform/MessageTarget.h"

struct DeviceRequest;

#include <QObject>

#include <cstdint>
#include <functional>

struct DeviceRequest;

class DeviceStepEngine : public QObject, public platform::MessageTarget {
public:
    // Margin beyond the link's own worst case.
    static constexpr std::uint32_t kGuardMarginMs = 1000;

    using StepHandler = std::function<void(int step)>;
    explicit DeviceStepEngine(StepHandler onStep, QObject* parent = nullptr);
    ~DeviceStepEngine() override;

    // The longest the link can take to answer one request, plus the margin:
    // every try of the request runs to its time-out (the datagram connect's
    // wait at least), the tries are spaced by the resend spacing and each
    // failed try costs one receive-again read; an exchange already running
    // on the socket window (a poll) may take as long again before it.
    static std::uint32_t ReplyGuardMs();

    // Runs `step` once after ms (at least 1); arming a step again replaces it.
    void Arm(int step, std::uint32_t ms);
    // No step runs afterwards and a late reply is ignored.
    void Stop();
    // Steps run again after Stop (a sequence started once more).
    void Resume() { m_stopped = false; }

    // Clears the reply flag, presets the result to 4 and hands a request
    // (time-out g_networkTimeout) to the socket window. No window: result 5 at once.
    void Send(platform::Handle socket, std::uint32_t address, std::uint8_t kind, std::uint8_t channel, bool isSet,
              std::uint8_t command, std::uint8_t value = 255);
    // The same for a request the caller filled (sub-code, extra bytes, its
    // own time-out; none given: g_networkTimeout).
    void Send(platform::Handle socket, const DeviceRequest& prepared);

    enum class Reply { Pending, Ok, Failed };
    // The reply flag and result of the last request: only result 0 is success.
    // A request past the guard is failed here.
    Reply Poll();
    bool ReplyArrived() const { return m_replyArrived; }
    int Result() const { return m_result; }
    // Takes the last request as answered with `result` (a step that passes
    // over a request, or retries one as if it had succeeded).
    void SetReply(int result);

    // Requests handed to the link so far.
    int RequestCount() const { return m_requests; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;

private:
    StepHandler m_onStep;
    bool m_replyArrived = true;
    bool m_outstanding = false; // a request waits for its reply
    int m_result = 0;
    std::uint8_t m_command = 0;
    platform::Handle m_socket = platform::kNoHandle;
    std::uint32_t m_sentAt = 0;
    int m_requests = 0;
    bool m_stopped = false;
};
